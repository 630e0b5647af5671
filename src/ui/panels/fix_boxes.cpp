/*
 * Builds two group boxes for the name panel from copies of the issues they are given, and wires
 * their controls to calls on the scanner. In both, the constructor makes and lays out the child
 * widgets, connects scanner signals to a Coalescer and calls refresh() once to fill in what
 * depends on the current results. Later signals only schedule that refresh, so several in one turn
 * of the event loop cost one update. What depends on the issues passed in is set in the
 * constructor and stays as it is for the life of the box.
 */
#include "ui/panels/fix_boxes.h"

#include "model/nametools_rename.h"
#include "scanner/scanner.h"
#include "ui/common/icons.h"
#include "ui/common/plain_text.h"
#include "ui/common/theme.h"
#include "ui/panels/panel_support.h"
#include "ui/panels/suggestions.h"
#include "ui/panels/word_widgets.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

// --- SingleWordBox -----------------------------------------------------------------------------------

SingleWordBox::SingleWordBox(Scanner& scanner, const Issue& issue, const Misspelling& m, QWidget* parent)
    : QGroupBox(parent), scanner_(scanner), issue_(issue), m_(m)
{
    setObjectName(QStringLiteral("singleWordBox"));
    refresher_ = new Panels::Coalescer([this] { refresh(); }, this);

    // The callbacks below capture copies and a guarded pointer, not `this`: they use no member of
    // the box, and the requests do nothing once the scanner is gone.
    const QPointer<Scanner> model(&scanner_);
    const Issue example = issue_;
    const QString word = m_.word;
    title_ = new WordTitle(word, scanner_.occurrences(word).size(), this);
    reason_ = new ReasonNote(m_, this);
    caption_ = Panels::label({}, Theme::TextStyle::caption, Theme::Color::secondaryText, this);
    // One label serves two states: the search for suggestions still runs, or it ended without any.
    noSuggestions_ = Panels::label(m_.suggestionsPending ? Panels::lookingForSuggestions()
                                                         : QStringLiteral("No suggestions"),
                                   Theme::TextStyle::body, Theme::Color::secondaryText, this);
    grid_ = new SuggestionGrid(
        scanner_, m_.suggestions,
        [example, word](const QString& suggestion) {
            // The preview applies just this word's fix to the name, so other misspelled words in
            // it stay as they are.
            return NameTools::newName(example.url, {WordFix{word, suggestion}});
        },
        [model, example, word](const QString& suggestion) {
            // The last argument is false for a suggestion, where the typed spelling below passes
            // on its own choice to add the word to the list.
            if (model)
                model->requestFix(example, word, suggestion, false, false);
        },
        this);
    spelling_ = new CustomSpellingRow(
        scanner_, word,
        [model, example, word](const QString& spelling, bool addToList) {
            if (model)
                model->requestFix(example, word, spelling, false, addToList);
        },
        this);
    actions_ = new WordActions(scanner_, word, this);

    // Either the caption and the grid are shown, or the note in their place. This is settled once,
    // because `m_` is a copy that later suggestions do not reach.
    const bool hasSuggestions = !m_.suggestions.isEmpty();
    caption_->setVisible(hasSuggestions);
    grid_->setVisible(hasSuggestions);
    noSuggestions_->setVisible(!hasSuggestions);

    auto* column = new QVBoxLayout(this);
    column->setSpacing(Theme::points(8));
    column->addWidget(title_);
    column->addWidget(reason_);
    // The caption sits directly on the grid.
    auto* fixUsing = new QVBoxLayout;
    fixUsing->setSpacing(Theme::points(2));
    fixUsing->addWidget(caption_);
    fixUsing->addWidget(grid_);
    column->addLayout(fixUsing);
    column->addWidget(noSuggestions_);
    column->addWidget(spelling_);
    column->addWidget(actions_);

    // The count covers the whole results, so it follows every change of them.
    connect(&scanner_, &Scanner::issuesChanged, refresher_, &Panels::Coalescer::schedule);
    // Gives the caption its first text; it was made empty above.
    refresh();
}

QString SingleWordBox::captionFor(qsizetype count)
{
    // A count of 0 or 1 gives the short form, since there is nothing more to fix at once; 5 gives
    // "Fix using (you can fix all 5 at once):".
    return count < 2 ? QStringLiteral("Fix using:")
                     : QStringLiteral("Fix using (you can fix all %1 at once):").arg(count);
}

QString SingleWordBox::captionText() const
{
    // isHidden() tells whether the label itself was hidden, so the answer is also right while the
    // box is not on screen. isVisible() would be false then.
    return caption_->isHidden() ? QString() : caption_->text();
}

bool SingleWordBox::showsNoSuggestions() const
{
    return !noSuggestions_->isHidden() && !m_.suggestionsPending;
}

bool SingleWordBox::showsLookingForSuggestions() const
{
    return !noSuggestions_->isHidden() && m_.suggestionsPending;
}

void SingleWordBox::refresh()
{
    const qsizetype count = scanner_.occurrences(m_.word).size();
    title_->setCount(count);
    const QString caption = captionFor(count);
    // Set only when it differs, so a change of the results that leaves the count alone does not
    // touch the label.
    if (caption_->text() != caption)
        caption_->setText(caption);
}

// --- SpacingGroup ------------------------------------------------------------------------------------

SpacingGroup::SpacingGroup(Scanner& scanner, const QList<Issue>& affected, QWidget* parent)
    : QGroupBox(parent), scanner_(scanner), affected_(affected)
{
    setObjectName(QStringLiteral("spacingGroup"));
    refresher_ = new Panels::Coalescer([this] { refresh(); }, this);

    auto* heading = new QWidget(this);
    auto* headingRow = new QHBoxLayout(heading);
    headingRow->setContentsMargins(0, 0, 0, 0);
    headingRow->setSpacing(Theme::points(4));
    auto* icon = new PlainLabel(heading);
    auto* title = Panels::label(QStringLiteral("Spacing & dashes"), Theme::TextStyle::headline,
                                Theme::Color::warning, heading, false);
    // The icon is as high as a line of the title, so it follows the font's size.
    const int size = QFontMetrics(title->font()).height();
    icon->setPixmap(
        Icons::tinted(QStringLiteral("space"), Theme::color(Theme::Color::warning)).pixmap(size, size));
    headingRow->addWidget(icon);
    headingRow->addWidget(title);
    headingRow->addStretch(1);

    const qsizetype n = affected_.size();
    explanation_ = Panels::label(
        QStringLiteral("%1 of the selected names have extra spaces or a dash between words.").arg(n),
        Theme::TextStyle::callout, Theme::Color::secondaryText, this);

    fix_ = new QPushButton(this);
    PlainText::setText(fix_, QStringLiteral("Fix Spacing & Dashes in %1 %2")
                                 .arg(n)
                                 .arg(n == 1 ? QStringLiteral("Name") : QStringLiteral("Names")));
    fix_->setAutoDefault(false);
    // It has no text yet: refresh() writes it, since the number of words can change while the box
    // is shown.
    keep_ = new QPushButton(this);
    keep_->setAutoDefault(false);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(Theme::standardSpacing());
    buttons->addWidget(fix_, 0, Qt::AlignVCenter);
    buttons->addWidget(keep_, 0, Qt::AlignVCenter);
    buttons->addStretch(1);

    auto* column = new QVBoxLayout(this);
    column->setSpacing(Theme::points(8));
    column->addWidget(heading);
    column->addWidget(explanation_);
    column->addLayout(buttons);

    const QPointer<Scanner> model(&scanner_);
    connect(fix_, &QPushButton::clicked, this, [this, model] {
        if (model)
            model->fixCleanups(affected_, std::nullopt);
    });
    connect(keep_, &QPushButton::clicked, this, [this, model] {
        // refresh() replaces `hyphenated_`, so the call gets a list of its own and not a reference
        // to the member.
        if (model && !hyphenated_.isEmpty())
            model->keepHyphenated(QStringList(hyphenated_));
    });
    // Which hyphenated words are still to keep follows My Word List and the words ignored.
    connect(&scanner_, &Scanner::personalWordsChanged, refresher_, &Panels::Coalescer::schedule);
    connect(&scanner_, &Scanner::issuesChanged, refresher_, &Panels::Coalescer::schedule);
    refresh();
}

QString SpacingGroup::explanationText() const
{
    return explanation_->text();
}

QString SpacingGroup::keepToolTip(const QStringList& words)
{
    // Six words are listed in full without the "…"; with seven, the first six are followed by it.
    QString listed = words.mid(0, 6).join(QStringLiteral(", "));
    if (words.size() >= 7)
        listed += QStringLiteral("…");
    return QStringLiteral("Add ") + listed + QStringLiteral(" to My Word List");
}

void SpacingGroup::refresh()
{
    // Stored before the early return below, so that the click handler also sees an empty list.
    hyphenated_ = scanner_.hyphenatedWords(affected_);
    const qsizetype count = hyphenated_.size();
    keep_->setVisible(count > 0);
    // The button is hidden now, so its old text and tooltip can stay until a later refresh finds
    // words again.
    if (count == 0)
        return;
    PlainText::setText(keep_, QStringLiteral("Keep %1 Hyphenated %2")
                                  .arg(count)
                                  .arg(count == 1 ? QStringLiteral("Word") : QStringLiteral("Words")));
    PlainText::setToolTip(keep_, keepToolTip(hyphenated_));
}
