#pragma once

// The views of the detail area that the name panel and the All Items panel are built from: the header
// of a selection with the item actions and the whole-name row, the fix of several words, one clean-up of
// one name, and the All Items panel with the summary of the items marked for deletion.
//
// None holds model data: every choice (ticks, chosen and typed spellings, the whole-name draft, marks)
// lives in the model, and each view updates its widgets in place from it on the next turn of the event
// loop, so a field being typed in keeps its text, focus and cursor while the results grow.

#include "model/types.h"
#include "ui/panels/namedetail.h"

#include <QGroupBox>
#include <QList>
#include <QUrl>
#include <QWidget>

#include <memory>
#include <optional>

class PlainLabel;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QToolButton;
class QVBoxLayout;
class DefinitionLine;
class PathText;
class Scanner;
class WordTitle;

namespace Panels {
class Coalescer;
class KeyedColumn;
} // namespace Panels

// The factories of the detail area's views, for the main window.
PanelViews standardPanelViews();

// The selected items: their name or count, where a single one lives, Quick Look, the file manager, copying
// the names, web searches for one name, the deletion mark, the Rename Tools and, for one item, its whole
// new name.
class SelectionHeader : public QWidget
{
    Q_OBJECT
public:
    SelectionHeader(Scanner& scanner, const QList<QUrl>& urls, QWidget* parent = nullptr);

    QString titleText() const;
    QPushButton* button(const QString& objectName) const; // "quickLook", "reveal", "copy", "google",
                                                          // "private", "mark"
    QToolButton* renameToolsButton() const { return tools_; }

private:
    void refresh();

    Scanner& scanner_;
    QList<QUrl> urls_;
    PlainLabel* title_ = nullptr;
    QPushButton* mark_ = nullptr;
    QToolButton* tools_ = nullptr;
};

// One item's entirely new name, typed; its extension is shown beside the field and always kept.
class WholeNameRow : public QWidget
{
    Q_OBJECT
public:
    WholeNameRow(Scanner& scanner, const QUrl& url, QWidget* parent = nullptr);

    QLineEdit* field() const { return field_; }
    QPushButton* renameButton() const { return rename_; }
    QString captionText() const;
    QString extensionText() const; // ".pdf"; empty when there is none

private:
    void refresh();

    Scanner& scanner_;
    QUrl url_;
    Panels::Coalescer* refresher_ = nullptr;
    PlainLabel* caption_ = nullptr;
    QLineEdit* field_ = nullptr;
    PlainLabel* extension_ = nullptr;
    QPushButton* rename_ = nullptr;
};

// One word of the fix of several words: its tick, title, reason, the suggestion picker, a typed spelling
// and whether that also goes to My Word List, and the word actions.
class CheckboxWordBox : public QGroupBox
{
    Q_OBJECT
public:
    CheckboxWordBox(Scanner& scanner, const Misspelling& m, QWidget* parent = nullptr);

    QCheckBox* tick() const { return tick_; }
    QComboBox* picker() const { return picker_; }
    QLineEdit* field() const { return field_; }
    QCheckBox* addToList() const { return addToList_; }
    bool showsNoSuggestions() const;
    // Said in the same place while the dictionary is still searching; the box is made again when it ends.
    bool showsLookingForSuggestions() const;

private:
    void refresh();

    Scanner& scanner_;
    Misspelling m_;
    QString key_;
    Panels::Coalescer* refresher_ = nullptr;
    bool countStale_ = true;
    QCheckBox* tick_ = nullptr;
    WordTitle* title_ = nullptr;
    PlainLabel* noSuggestions_ = nullptr;
    QComboBox* picker_ = nullptr;
    DefinitionLine* definition_ = nullptr;
    QLineEdit* field_ = nullptr;
    PlainLabel* usingTyped_ = nullptr;
    QCheckBox* addToList_ = nullptr;
};

// The fix of several words: the explanation, bulk buttons, one box per word and the footer with the
// scope switch, the preview of a single name and the Fix button (which files a pending fix to confirm).
class CheckboxWords : public QWidget
{
    Q_OBJECT
public:
    CheckboxWords(Scanner& scanner, const QList<Issue>& issues, const QList<Misspelling>& words,
                  QWidget* parent = nullptr);

    CheckboxWordBox* box(const QString& word) const;
    QCheckBox* everywhere() const { return everywhere_; }
    QPushButton* fixButton() const { return fix_; }
    QString previewText() const; // empty while no preview is shown

private:
    void refreshFooter();

    Scanner& scanner_;
    QList<Issue> issues_;
    QList<Misspelling> words_;
    Panels::Coalescer* refresher_ = nullptr;
    std::optional<QStringList> targetsFor_; // the fixed words that extra_ was counted for
    qsizetype extra_ = 0;
    QList<QUrl> folderTargets_; // the one name's folder: the targets of the fix everywhere, in order
    QList<CheckboxWordBox*> boxes_;
    QCheckBox* everywhere_ = nullptr;
    PlainLabel* preview_ = nullptr;
    QPushButton* fix_ = nullptr;
};

// One clean-up of the one selected name: what is wrong, the name before and after, and fix it here, in
// every name with that kind, or leave it; for dashes also keep a hyphenated word whole.
class CleanupBox : public QGroupBox
{
    Q_OBJECT
public:
    CleanupBox(Scanner& scanner, const Issue& issue, const NameCleanup& cleanup, QWidget* parent = nullptr);

    QString changeText() const;
    QPushButton* fixButton() const { return fix_; }
    QPushButton* fixAllButton() const { return fixAll_; } // hidden while this name is the only one
    QPushButton* ignoreButton() const { return ignore_; }

private:
    void refresh();

    Scanner& scanner_;
    Issue issue_;
    NameCleanup cleanup_;
    Panels::Coalescer* refresher_ = nullptr;
    PlainLabel* change_ = nullptr;
    QPushButton* fix_ = nullptr;
    QPushButton* fixAll_ = nullptr;
    QPushButton* ignore_ = nullptr;
    QWidget* keepLine_ = nullptr;
    QVBoxLayout* column_ = nullptr;
};

// The items ticked for deletion (the first 30), with Move to Trash and Clear Marks. Takes no room while
// nothing is marked.
class MarkedSummary : public QGroupBox
{
    Q_OBJECT
public:
    explicit MarkedSummary(Scanner& scanner, QWidget* parent = nullptr);

    static constexpr int maxRows = 30;
    QString titleText() const;
    QStringList rowNames() const;
    QString moreText() const; // empty when every marked item has a row
    QPushButton* trashButton() const { return trash_; }
    QPushButton* clearButton() const { return clear_; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void refresh();

    Scanner& scanner_;
    Panels::Coalescer* refresher_ = nullptr;
    PlainLabel* title_ = nullptr;
    std::unique_ptr<Panels::KeyedColumn> rows_;
    PlainLabel* more_ = nullptr;
    QPushButton* trash_ = nullptr;
    QPushButton* clear_ = nullptr;
};

// The panel beside the All Items list: the selection header, or what the list is for, then the marked
// summary.
class AllItemsDetail : public QWidget
{
    Q_OBJECT
public:
    explicit AllItemsDetail(Scanner& scanner, QWidget* parent = nullptr);
    ~AllItemsDetail() override;

    void flush();
    SelectionHeader* header() const;
    bool showsIntroduction() const;
    MarkedSummary* summary() const { return summary_; }

private:
    void refresh();

    Scanner& scanner_;
    Panels::Coalescer* refresher_ = nullptr;
    QWidget* introduction_ = nullptr;
    std::unique_ptr<Panels::KeyedColumn> header_;
    MarkedSummary* summary_ = nullptr;
};
