#pragma once

// The boxes of the name panel that this folder builds: the fix of one name's one misspelled word, and the
// spacing and dash group shown when several names are selected.

#include "model/types.h"

#include <QGroupBox>
#include <QList>
#include <QString>
#include <QStringList>

class CustomSpellingRow;
class PlainLabel;
class QPushButton;
class ReasonNote;
class Scanner;
class SuggestionGrid;
class WordActions;
class WordTitle;

namespace Panels {
class Coalescer;
}

// One selected name with one misspelled word: the word and how many names hold it, why it was flagged,
// the suggestions (each previewing this name's new name), a typed spelling and the word actions. Every
// choice only files a pending fix (`requestFix`); the results area confirms it, for this name or for
// every name that holds the word.
class SingleWordBox : public QGroupBox
{
    Q_OBJECT
public:
    SingleWordBox(Scanner& scanner, const Issue& issue, const Misspelling& m, QWidget* parent = nullptr);

    WordTitle* title() const { return title_; }
    ReasonNote* reasonNote() const { return reason_; }
    // "Fix using:" / "Fix using (you can fix all <n> at once):"; empty when there are no suggestions.
    QString captionText() const;
    // "No suggestions" is shown in place of the caption and the grid.
    bool showsNoSuggestions() const;
    // The same place says that the dictionary is still searching; the box is made again when it ends.
    bool showsLookingForSuggestions() const;
    SuggestionGrid* grid() const { return grid_; }
    CustomSpellingRow* spellingRow() const { return spelling_; }
    WordActions* actions() const { return actions_; }

    static QString captionFor(qsizetype count);

private:
    void refresh();

    Scanner& scanner_;
    Issue issue_;
    Misspelling m_;
    Panels::Coalescer* refresher_ = nullptr;
    WordTitle* title_ = nullptr;
    ReasonNote* reason_ = nullptr;
    PlainLabel* caption_ = nullptr;
    PlainLabel* noSuggestions_ = nullptr;
    SuggestionGrid* grid_ = nullptr;
    CustomSpellingRow* spelling_ = nullptr;
    WordActions* actions_ = nullptr;
};

// Several selected names, some with extra spaces or a dash between words: fix them all at once, and keep
// their hyphenated words whole instead.
class SpacingGroup : public QGroupBox
{
    Q_OBJECT
public:
    // `affected`: the selected names that have clean-ups, in selection order.
    SpacingGroup(Scanner& scanner, const QList<Issue>& affected, QWidget* parent = nullptr);

    QString explanationText() const;
    QPushButton* fixButton() const { return fix_; }
    // Hidden while there is no hyphenated word to keep.
    QPushButton* keepButton() const { return keep_; }

    // "Add a, b, c, d, e, f… to My Word List": at most six words, then "…".
    static QString keepToolTip(const QStringList& words);

private:
    void refresh();

    Scanner& scanner_;
    QList<Issue> affected_;
    QStringList hyphenated_;
    Panels::Coalescer* refresher_ = nullptr;
    PlainLabel* explanation_ = nullptr;
    QPushButton* fix_ = nullptr;
    QPushButton* keep_ = nullptr;
};
