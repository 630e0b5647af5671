#pragma once

// The suggested spellings of a word as large buttons (each with the word's definition and, where the panel
// gives one, the name it would lead to), a dictionary look-up beside each, and the row in which the user
// types a spelling of their own. What a click does is the embedding panel's affair: it hands in the action.

#include <QAbstractButton>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class DefinitionLine;
class ElidedLabel;
class PlainLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class QVBoxLayout;
class Scanner;

namespace Panels {
class KeyedColumn;
}

// One suggestion: its text in medium weight, its definition and the preview line, on a rounded card that
// darkens with the accent colour while pressed.
class SuggestionButton : public QAbstractButton
{
    Q_OBJECT
public:
    SuggestionButton(Scanner& scanner, const QString& suggestion, QWidget* parent = nullptr);

    QString suggestion() const { return suggestion_; }
    // "→ <new name>", or hidden when there is none.
    void setPreview(const std::optional<QString>& preview);
    QString previewText() const;
    DefinitionLine* definitionLine() const { return definition_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString suggestion_;
    PlainLabel* title_ = nullptr;
    DefinitionLine* definition_ = nullptr;
    ElidedLabel* preview_ = nullptr;
};

class SuggestionGrid : public QWidget
{
    Q_OBJECT
public:
    // The whole new name of the item if the suggestion were used.
    using Preview = std::function<QString(const QString& suggestion)>;
    using Action = std::function<void(const QString& suggestion)>;

    SuggestionGrid(Scanner& scanner, const QStringList& suggestions, Preview preview, Action action,
                   QWidget* parent = nullptr);
    ~SuggestionGrid() override;

    // Rows are kept by their suggestion's text; the previews are worked out again.
    void setSuggestions(const QStringList& suggestions);
    QStringList suggestions() const { return suggestions_; }
    SuggestionButton* button(const QString& suggestion) const;
    QToolButton* lookUpButton(const QString& suggestion) const;

    // "Click to rename to:\n<preview>" or the suggestion, then a blank line, the suggestion, ": " and its
    // definition when it has one.
    static QString toolTipFor(const QString& suggestion, const std::optional<QString>& preview,
                              const std::optional<QString>& definition);

private:
    QWidget* makeRow(const QString& suggestion);
    void refreshRows();

    Scanner& scanner_;
    QStringList suggestions_;
    Preview preview_;
    Action action_;
    QVBoxLayout* layout_ = nullptr;
    std::unique_ptr<Panels::KeyedColumn> rows_;
};

// A field for a spelling of one's own, "Use" and "Use & Add to My List". The typed text lives in the
// model (`customSpelling`, under the word as found), so it survives a rebuilt panel and comes back with
// the word. `use` gets the text trimmed of spaces and tabs, and whether it also goes to My Word List.
class CustomSpellingRow : public QWidget
{
    Q_OBJECT
public:
    using Use = std::function<void(const QString& spelling, bool addToList)>;

    CustomSpellingRow(Scanner& scanner, const QString& word, Use use, QWidget* parent = nullptr);

    QString word() const { return word_; }
    QLineEdit* field() const { return field_; }
    QPushButton* useButton() const { return use_; }
    QPushButton* useAndAddButton() const { return useAndAdd_; }

    // The stored text for the word, trimmed of spaces and tabs.
    static QString typedSpelling(const Scanner& scanner, const QString& word);

private:
    void refresh();
    void edited(const QString& text);
    void submit(bool addToList);

    Scanner& scanner_;
    QString word_;
    Use useAction_;
    QLineEdit* field_ = nullptr;
    QPushButton* use_ = nullptr;
    QPushButton* useAndAdd_ = nullptr;
};
