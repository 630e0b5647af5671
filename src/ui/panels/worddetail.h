#pragma once

// The panel beside the By Word list: for the selected misspelled word, one fix for every name that holds
// it, and the list of those names (the first hundred). Updated in place on the next turn of the event
// loop after the model changes; a different word builds the panel anew.

#include "model/types.h"
#include "ui/panels/panel_support.h"

#include <QString>
#include <QWidget>

#include <memory>
#include <optional>

class CustomSpellingRow;
class PathText;
class PlainLabel;
class QVBoxLayout;
class Scanner;
class SuggestionGrid;
class WordActions;
class WordTitle;

class WordDetail : public Panels::ScrollingPanel
{
    Q_OBJECT
public:
    explicit WordDetail(Scanner& scanner, QWidget* parent = nullptr);
    ~WordDetail() override;

    static constexpr qsizetype maxRows = 100;

    // What the panel shows (for tests and accessibility).
    WordTitle* title() const { return title_; }
    PathText* headingPath() const { return headingPath_; }
    QString fixCaptionText() const;
    // What is shown in place of the suggestions when there are none yet: empty while they are shown.
    QString noSuggestionsText() const;
    SuggestionGrid* grid() const { return grid_; }
    CustomSpellingRow* spellingRow() const { return spelling_; }
    WordActions* actions() const { return actions_; }
    // One row per listed name, in order.
    QList<QWidget*> rows() const;
    QString moreText() const;

    static QString fixCaptionFor(qsizetype count);

private:
    void refresh() override;
    void buildContent(const WordGroup& group);
    void dropContent();
    void updateContent(const WordGroup& group);
    QWidget* makeRow(const Issue& issue);

    Scanner& scanner_;
    QWidget* content_ = nullptr;

    // The word the content was built for (as found), and the example name previews and fixes use.
    std::optional<QString> shownWord_;
    Issue example_;
    WordTitle* title_ = nullptr;
    PathText* headingPath_ = nullptr;
    PlainLabel* fixCaption_ = nullptr;
    PlainLabel* noSuggestions_ = nullptr;
    SuggestionGrid* grid_ = nullptr;
    CustomSpellingRow* spelling_ = nullptr;
    WordActions* actions_ = nullptr;
    QVBoxLayout* rowsLayout_ = nullptr;
    std::unique_ptr<Panels::KeyedColumn> rows_;
    PlainLabel* more_ = nullptr;
};
