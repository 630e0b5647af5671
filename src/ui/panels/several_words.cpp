// The fix of several words at once: a box per word, whose choices all live in the model, and the footer
// that files the pending fix.
#include "model/nametools_display.h"
#include "model/nametools_rename.h"
#include "model/text.h"
#include "scanner/scanner.h"
#include "ui/common/icons.h"
#include "ui/common/plain_text.h"
#include "ui/common/theme.h"
#include "ui/panels/panel_support.h"
#include "ui/panels/panel_views.h"
#include "ui/panels/word_widgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace {

// Leaves the tool tip unset when the text is empty, as for Check All and Uncheck All. Auto-default
// is off because inside a dialog Return could otherwise press the button while a spelling is being
// typed.
QPushButton* plainButton(const QString& title, const QString& toolTip, QWidget* parent)
{
    auto* button = new QPushButton(parent);
    PlainText::setText(button, title);
    if (!toolTip.isEmpty())
        PlainText::setToolTip(button, toolTip);
    button->setAutoDefault(false);
    return button;
}

// A picker that the wheel only turns once it has been clicked: scrolling the panel over it must not
// change the spelling that a fix will use.
class SuggestionPicker : public QComboBox
{
public:
    using QComboBox::QComboBox;

protected:
    void wheelEvent(QWheelEvent* event) override
    {
        // Focus gained with Tab counts as well as a click. An ignored event travels on to the
        // parent widgets, so the panel scrolls instead.
        if (hasFocus())
            QComboBox::wheelEvent(event);
        else
            event->ignore();
    }
};

QString typedFor(const Scanner& scanner, const QString& word)
{
    // A field that is empty or holds only spaces counts as no typed spelling, and so does a word
    // without an entry. The lookup uses the word as written, not its key.
    return Text::trimmed(scanner.customSpelling().value(word), Text::TrimSet::whitespace);
}

} // namespace

// --- CheckboxWordBox -----------------------------------------------------------------------------------

CheckboxWordBox::CheckboxWordBox(Scanner& scanner, const Misspelling& m, QWidget* parent)
    : QGroupBox(parent), scanner_(scanner), m_(m), key_(Text::wordKey(m.word))
{
    setObjectName(QStringLiteral("checkboxWordBox"));
    // The handlers below store the user's choice in the scanner first and then, where other
    // controls depend on it, call refresh() directly so the box follows at once. Changes made
    // elsewhere arrive through this Coalescer.
    refresher_ = new Panels::Coalescer([this] { refresh(); }, this);
    auto* column = new QVBoxLayout(this);
    column->setSpacing(Theme::points(8));

    auto* top = new QHBoxLayout;
    tick_ = new QCheckBox(this);
    tick_->setAccessibleName(m_.word);
    PlainText::setToolTip(tick_, QStringLiteral("Include this word when you click Fix Checked Words"));
    title_ = new WordTitle(m_.word, scanner_.occurrences(m_.word).size(), this);
    top->addWidget(tick_, 0, Qt::AlignTop);
    top->addWidget(title_, 1);
    column->addLayout(top);
    column->addWidget(new ReasonNote(m_, this));

    // Either noSuggestions_ exists, or picker_ and definition_ do, never both. The suggestions are
    // a copy taken at construction, so the choice holds for the life of the box and the rest of
    // the code tests these pointers for null.
    if (m_.suggestions.isEmpty()) {
        noSuggestions_ =
            Panels::label(m_.suggestionsPending ? Panels::lookingForSuggestions()
                                                : QStringLiteral("No suggestions. Type a spelling below."),
                          Theme::TextStyle::caption, Theme::Color::secondaryText, this);
        column->addWidget(noSuggestions_);
    } else {
        auto* pickRow = new QHBoxLayout;
        pickRow->addWidget(Panels::label(QStringLiteral("Change to:"), Theme::TextStyle::body,
                                         Theme::Color::primaryText, this, false));
        picker_ = new SuggestionPicker(this);
        // A combo box normally accepts focus from the wheel as well. That would give it focus just
        // by scrolling over it and defeat the test in wheelEvent().
        picker_->setFocusPolicy(Qt::StrongFocus);
        picker_->setAccessibleName(QStringLiteral("Change %1 to").arg(m_.word));
        // Entries go in the order of m_.suggestions, because the handler and refresh() use the
        // picker's index as an index into that list. Sorting the picker or adding an extra entry
        // would select the wrong spelling.
        for (const QString& suggestion : m_.suggestions)
            picker_->addItem(suggestion);
        picker_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        pickRow->addWidget(picker_, 1);
        column->addLayout(pickRow);
        // The line hides itself when the word has no definition; its holder hides it while a typed
        // spelling wins.
        auto* holder = new QWidget(this);
        auto* holding = new QVBoxLayout(holder);
        holding->setContentsMargins(0, 0, 0, 0);
        definition_ = new DefinitionLine(scanner_, m_.suggestions.first(), holder);
        holding->addWidget(definition_);
        column->addWidget(holder);
    }

    field_ = new QLineEdit(this);
    field_->setPlaceholderText(QStringLiteral("Or type your own spelling…"));
    field_->setMaximumWidth(Theme::points(260));
    field_->setAccessibleName(QStringLiteral("Your own spelling for %1").arg(m_.word));
    column->addWidget(field_);
    usingTyped_ = Panels::label(QStringLiteral("Using your typed spelling."), Theme::TextStyle::caption,
                                Theme::Color::secondaryText, this);
    column->addWidget(usingTyped_);
    addToList_ = new QCheckBox(this);
    Theme::setTextStyle(addToList_, Theme::TextStyle::caption);
    column->addWidget(addToList_);
    column->addWidget(new WordActions(scanner_, m_.word, this));

    const QPointer<Scanner> model(&scanner_);
    const QString word = m_.word;
    // clicked is sent for the user's action and not for setChecked(), so refresh() cannot be
    // mistaken for a choice.
    connect(tick_, &QCheckBox::clicked, this, [this, word](bool on) {
        scanner_.setChecked(word, on);
        refresh();
    });
    if (picker_) {
        // activated also fires when the user picks the entry already shown, so confirming the
        // first suggestion ticks the word too. The map is read afresh, changed in one entry and
        // handed back whole, which keeps the choices of the other boxes. Chosen spellings are
        // filed under key_, typed ones under the word itself, and refresh() reads them the same
        // way.
        connect(picker_, &QComboBox::activated, this, [this, word](int index) {
            Scanner::WordMap chosen = scanner_.chosenFix();
            chosen.insert(key_, m_.suggestions.value(index));
            scanner_.setChosenFix(std::move(chosen));
            scanner_.setChecked(word, true);
            refresh();
        });
    }
    connect(field_, &QLineEdit::textEdited, this, [this, word](const QString& text) {
        // Stored as typed, an emptied field included; a blank one never unticks the word.
        Scanner::WordMap custom = scanner_.customSpelling();
        // The text is stored untrimmed on purpose: refresh() compares the field with the stored
        // value, so with a trimmed copy a space typed at the end would be taken out again at once.
        // Only the decisions about it use the trimmed form.
        custom.insert(word, text);
        scanner_.setCustomSpelling(std::move(custom));
        if (!Text::trimmed(text, Text::TrimSet::whitespace).isEmpty())
            scanner_.setChecked(word, true);
        refresh();
    });
    connect(addToList_, &QCheckBox::clicked, this, [this](bool on) {
        // No direct refresh() here: the check box already shows its new state and no other control
        // in the box depends on it.
        QSet<QString> toList = scanner_.addTypedToList();
        if (on)
            toList.insert(key_);
        else
            toList.remove(key_);
        scanner_.setAddTypedToList(std::move(toList));
    });
    // One action can change several of these, as picking a suggestion sets both the choice and the
    // tick; the Coalescer turns them into one later refresh.
    for (const auto signal : {&Scanner::checkedWordsChanged, &Scanner::chosenFixChanged,
                              &Scanner::customSpellingChanged, &Scanner::addTypedToListChanged})
        connect(&scanner_, signal, refresher_, &Panels::Coalescer::schedule);
    // Counting the names that hold the word reads all the results: only when they change, not per keystroke.
    connect(&scanner_, &Scanner::issuesChanged, this, [this] {
        countStale_ = true;
        refresher_->schedule();
    });
    refresh();
}

bool CheckboxWordBox::showsNoSuggestions() const
{
    // One label carries both messages, so the pending flag decides which of the two is being
    // shown.
    return noSuggestions_ != nullptr && !m_.suggestionsPending;
}

bool CheckboxWordBox::showsLookingForSuggestions() const
{
    return noSuggestions_ != nullptr && m_.suggestionsPending;
}

void CheckboxWordBox::refresh()
{
    const QString typed = typedFor(scanner_, m_.word);
    {
        const QSignalBlocker block(tick_);
        tick_->setChecked(scanner_.isChecked(m_.word));
    }
    // Without a replacement there is nothing to tick for: a word with no suggestions becomes
    // tickable once a spelling has been typed.
    tick_->setEnabled(scanner_.replacement(m_).has_value());
    if (countStale_) {
        title_->setCount(scanner_.occurrences(m_.word).size());
        countStale_ = false;
    }
    if (picker_) {
        // Without a stored choice the first suggestion stands. A stored one that is not in this
        // list gives indexOf() -1, which max() turns into row 0; the picker then shows the first
        // suggestion while the model's entry stays untouched.
        const QString current = scanner_.chosenFix().value(key_, m_.suggestions.first());
        const int index = std::max(0, int(m_.suggestions.indexOf(current)));
        if (picker_->currentIndex() != index) {
            const QSignalBlocker block(picker_);
            picker_->setCurrentIndex(index);
        }
        PlainText::setToolTip(picker_, picker_->currentText());
        // A typed spelling wins over the picker, so the picker is disabled while one exists.
        // Emptying the field brings it back with its earlier choice.
        picker_->setEnabled(typed.isEmpty());
        definition_->setWord(picker_->currentText());
        // The parent is the holder made in the constructor. Moving the line into another widget
        // would make this call show and hide that widget instead.
        definition_->parentWidget()->setVisible(typed.isEmpty());
    }
    // Only when it differs, so that typing keeps its cursor.
    const QString stored = scanner_.customSpelling().value(m_.word);
    if (field_->text() != stored)
        field_->setText(stored);
    // Shown only when there is a picker that the typed spelling overrides; without suggestions
    // there is nothing to point out.
    usingTyped_->setVisible(!typed.isEmpty() && !m_.suggestions.isEmpty());
    addToList_->setVisible(!typed.isEmpty());
    PlainText::setText(addToList_, QStringLiteral("Also add “%1” to My Word List").arg(typed));
    {
        const QSignalBlocker block(addToList_);
        addToList_->setChecked(scanner_.addTypedToList().contains(key_));
    }
}

// --- CheckboxWords -------------------------------------------------------------------------------------

CheckboxWords::CheckboxWords(Scanner& scanner, const QList<Issue>& issues, const QList<Misspelling>& words,
                             QWidget* parent)
    : QWidget(parent), scanner_(scanner), issues_(issues), words_(words)
{
    setObjectName(QStringLiteral("checkboxWords"));
    // Only the footer is redrawn from here. Each word box listens to the scanner itself, and the
    // list of words stays fixed for the life of this widget.
    refresher_ = new Panels::Coalescer([this] { refreshFooter(); }, this);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(Theme::points(14));

    const qsizetype n = words_.size();
    const QString explanation =
        issues_.size() == 1
            ? QStringLiteral(
                  "This name has %1 misspelled words. Tick the ones to fix, choose a spelling for each, "
                  "then click Fix Checked Words.")
                  .arg(n)
            : QStringLiteral(
                  "These names have %1 misspelled %2. Tick the ones to fix, choose a spelling for each, "
                  "then click Fix Checked Words.")
                  .arg(n)
                  .arg(n == 1 ? QStringLiteral("word") : QStringLiteral("words"));
    column->addWidget(
        Panels::label(explanation, Theme::TextStyle::callout, Theme::Color::secondaryText, this));

    const QPointer<Scanner> model(&scanner_);
    // The bulk handlers keep their own copies of the words and do not touch this widget, so they
    // do not depend on it while the model reacts to the call.
    const QList<Misspelling> all = words_;
    QStringList found;
    for (const Misspelling& m : words_)
        found << m.word;
    auto* bulk = new Panels::FlowLayout(nullptr, Theme::standardSpacing(), Theme::standardSpacing());
    auto* checkAll = plainButton(QStringLiteral("Check All"), {}, this);
    auto* uncheckAll = plainButton(QStringLiteral("Uncheck All"), {}, this);
    connect(checkAll, &QPushButton::clicked, this, [model, all] {
        if (model)
            model->setAllChecked(all, true);
    });
    connect(uncheckAll, &QPushButton::clicked, this, [model, all] {
        if (model)
            model->setAllChecked(all, false);
    });
    bulk->addWidget(checkAll);
    bulk->addWidget(uncheckAll);
    column->addLayout(bulk);

    auto* accept = new Panels::FlowLayout(nullptr, Theme::standardSpacing(), Theme::standardSpacing());
    auto* ignoreAll =
        plainButton(QStringLiteral("Ignore All %1").arg(n),
                    QStringLiteral("Hide all of these words for the rest of this session"), this);
    auto* addAll = plainButton(QStringLiteral("Add All %1 to My Word List").arg(n),
                               QStringLiteral("Never flag any of these words again in this app"), this);
    // Takes every word listed, ticked or not, as does adding them all to My Word List.
    connect(ignoreAll, &QPushButton::clicked, this, [model, found] {
        if (model)
            model->ignoreWords(found);
    });
    connect(addAll, &QPushButton::clicked, this, [model, found] {
        if (model)
            model->addWordsToWordList(found);
    });
    accept->addWidget(ignoreAll);
    accept->addWidget(addAll);
    column->addLayout(accept);

    // The boxes are children of this widget and stay until it goes, which is why boxes_ can hold
    // plain pointers that box() follows without a check.
    for (const Misspelling& m : words_) {
        auto* box = new CheckboxWordBox(scanner_, m, this);
        boxes_.append(box);
        column->addWidget(box);
    }

    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    auto* footer = new QVBoxLayout;
    footer->setSpacing(Theme::points(8));
    footer->addWidget(line);
    everywhere_ = new QCheckBox(this);
    footer->addWidget(everywhere_);
    preview_ = Panels::label(QString(), Theme::TextStyle::caption, Theme::Color::secondaryText, this);
    preview_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    footer->addWidget(preview_);
    fix_ = new QPushButton(this);
    fix_->setIcon(Icons::symbol(QStringLiteral("checkmark.circle")));
    fix_->setAutoDefault(false);
    Theme::setLargeControl(fix_);
    footer->addWidget(fix_, 0, Qt::AlignLeft);
    column->addLayout(footer);

    connect(everywhere_, &QCheckBox::clicked, this, [this](bool on) { scanner_.setFixEverywhere(on); });
    // Passes all the words, not just the ticked ones; the ticks and spellings are already in the
    // model.
    connect(fix_, &QPushButton::clicked, this, [this, model] {
        if (model)
            model->confirmMulti(issues_, words_);
    });
    // The setting for adding typed words to the list is left out because nothing in the footer
    // shows it.
    for (const auto signal : {&Scanner::checkedWordsChanged, &Scanner::chosenFixChanged,
                              &Scanner::customSpellingChanged, &Scanner::fixEverywhereChanged})
        connect(&scanner_, signal, refresher_, &Panels::Coalescer::schedule);
    connect(&scanner_, &Scanner::issuesChanged, this, [this] {
        // Reset differs from an empty list. An empty list means that the targets were counted with
        // no word fixed; no value means that they must be counted again even if the same words are
        // still fixed.
        targetsFor_.reset();
        refresher_->schedule();
    });
    refreshFooter();
}

CheckboxWordBox* CheckboxWords::box(const QString& word) const
{
    for (CheckboxWordBox* box : boxes_) {
        // The tick's accessible name doubles as the lookup key and must stay exactly the word as
        // written. An unknown word gives null.
        if (box->tick()->accessibleName() == word)
            return box;
    }
    return nullptr;
}

QString CheckboxWords::previewText() const
{
    // isVisibleTo() asks whether the preview would show along with this widget, so the answer is
    // right even while the whole panel is off screen.
    return preview_->isVisibleTo(this) ? preview_->text() : QString();
}

void CheckboxWords::refreshFooter()
{
    const QList<WordFix> fixes = scanner_.checkedFixes(words_);
    // The targets depend only on which words are fixed (and on the results), not on their spellings,
    // so typing a spelling does not read all the results again.
    QStringList fixed;
    for (const WordFix& fix : fixes)
        fixed << Text::wordKey(fix.word);
    // Ticking another word changes this list and forces a recount, while going from one spelling
    // to another for the same word leaves it equal and keeps the cached targets. The comparison
    // also fails when targetsFor_ has no value, as on the first run.
    if (targetsFor_ != fixed) {
        const qsizetype here = scanner_.multiTargets(issues_, fixes, false).size();
        const QList<QUrl> everywhere = scanner_.multiTargets(issues_, fixes, true);
        // The count is of names beyond those selected: 12 targets everywhere and 1 here give "in
        // 11 other names". It is kept from going below zero.
        extra_ = std::max<qsizetype>(0, everywhere.size() - here);
        targetsFor_ = fixed;
        // The one name shown can be kept from its new name only by the names of its own folder.
        folderTargets_.clear();
        if (issues_.size() == 1) {
            // RemoveFilename keeps the path up to its last slash, so /a/b/x.txt gives /a/b/ and a
            // name in /a/b/c/ does not match. The loop keeps the order of the targets, on which
            // the clash check below depends.
            const QString folder = filePath(issues_.first().url.adjusted(QUrl::RemoveFilename));
            for (const QUrl& url : everywhere) {
                if (filePath(url.adjusted(QUrl::RemoveFilename)) == folder)
                    folderTargets_.append(url);
            }
        }
    }
    const qsizetype extra = extra_;
    PlainText::setText(everywhere_,
                       extra == 0 ? QStringLiteral("Also fix these words in other names")
                                  : QStringLiteral("Also fix these words in %1 other %2")
                                        .arg(extra)
                                        .arg(extra == 1 ? QStringLiteral("name") : QStringLiteral("names")));
    {
        const QSignalBlocker block(everywhere_);
        everywhere_->setChecked(scanner_.fixEverywhere());
    }
    // With several names selected there is no single result to show, and without a fix the name
    // would not change.
    const bool showPreview = issues_.size() == 1 && !fixes.isEmpty();
    preview_->setVisible(showPreview);
    if (showPreview) {
        const QUrl& shown = issues_.first().url;
        QString text = QStringLiteral("This name becomes:\n“%1”")
                           .arg(NameTools::oneLine(NameTools::newName(shown, fixes)));
        // Of those, only the ones renamed before it can take its new name: the rename road goes in the
        // order of the targets.
        QList<RenamePlanItem> plan;
        // New names are worked out on each refresh from the current fixes, so a changed spelling
        // shows up although the targets are cached. With the switch off, the plan holds just the
        // shown name.
        for (const QUrl& url : scanner_.fixEverywhere() ? folderTargets_ : QList<QUrl>{shown})
            plan.append({url, NameTools::newName(url, fixes)});
        for (const BatchPreviewItem& clash : scanner_.renameClashes(plan)) {
            // Clashes of other names in the plan are passed over, since the preview speaks for the
            // shown name alone.
            if (clash.url == shown)
                text += QLatin1Char('\n') + Panels::skipNote(*clash.problem);
        }
        preview_->setText(text);
    }
    // Counts words, not names: two words fixed across five names still read "Fix 2 Checked Words".
    // At zero the button loses its number and is disabled.
    const qsizetype k = fixes.size();
    PlainText::setText(fix_, k == 0 ? QStringLiteral("Fix Checked Words")
                                    : QStringLiteral("Fix %1 Checked %2")
                                          .arg(k)
                                          .arg(k == 1 ? QStringLiteral("Word") : QStringLiteral("Words")));
    fix_->setEnabled(k > 0);
}
