/*
 * Shows the selected misspelled word with the ways to fix it in every name that holds it. Scanner
 * signals schedule refresh(), which fetches the selected group and then either puts up a
 * placeholder and drops the widgets, or builds them for a new word and fills them in.
 * buildContent() leaves the caption, the suggestions and the rows empty, so updateContent() has to
 * follow it. The previews and the fixes share example_, which each update sets to the group's
 * first issue.
 */
#include "ui/panels/worddetail.h"

#include "model/nametools_rename.h"
#include "model/text.h"
#include "scanner/scanner.h"
#include "ui/common/plain_text.h"
#include "ui/common/theme.h"
#include "ui/main/namelabel.h"
#include "ui/panels/panel_support.h"
#include "ui/panels/suggestions.h"
#include "ui/panels/word_widgets.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

WordDetail::WordDetail(Scanner& scanner, QWidget* parent) : ScrollingPanel(parent), scanner_(scanner)
{
    setObjectName(QStringLiteral("wordDetail"));
    connect(&scanner_, &Scanner::issuesChanged, refresher(), &Panels::Coalescer::schedule);
    connect(&scanner_, &Scanner::selectedWordKeyChanged, refresher(), &Panels::Coalescer::schedule);
    // The signal carries word keys, not words as found, so the shown word is turned into its key
    // before the lookup. Suggestions for other words cause no refresh.
    connect(&scanner_, &Scanner::suggestionsFilledIn, this, [this](const QSet<QString>& keys) {
        if (shownWord_ && keys.contains(Text::wordKey(*shownWord_)))
            refresher()->schedule();
    });
    // Called directly so that the panel has its content or placeholder as soon as it is
    // constructed, without waiting for a signal.
    refresh();
}

WordDetail::~WordDetail() = default;

// The noun follows the count: 3 gives "Fix in all 3 names using:", and only a count of 1 takes
// "name".
QString WordDetail::fixCaptionFor(qsizetype count)
{
    return QStringLiteral("Fix in all %1 %2 using:")
        .arg(count)
        .arg(count == 1 ? QStringLiteral("name") : QStringLiteral("names"));
}

void WordDetail::refresh()
{
    const std::optional<WordGroup> group = scanner_.selectedWordGroup();
    // A group without issues is treated like no selection, because buildContent() and
    // updateContent() both call first() on the list, which must not be empty.
    if (!group || group->issues.isEmpty()) {
        showPlaceholder(scanner_.issues().isEmpty()
                            ? QStringLiteral("Nothing to show yet.")
                            : QStringLiteral("Select a misspelled word to fix it everywhere it appears."));
        dropContent();
        return;
    }
    // Another word gets a panel of its own; the same word keeps its widgets, a field being typed in
    // included.
    if (shownWord_ != group->word)
        buildContent(*group);
    // Runs after a build as well, since the new widgets still lack their caption, suggestions and
    // rows.
    updateContent(*group);
    showContent();
    // The panel shows what there is; the suggestions of the word it shows are searched for next.
    if (group->suggestionsPending)
        scanner_.hurrySuggestions(group->word);
}

void WordDetail::dropContent()
{
    // content_ stands for the whole set of widgets: when it is null nothing has been built and
    // there is nothing to take down.
    if (!content_)
        return;
    // The row keeper goes first, because it works on rowsLayout_, which belongs to the content
    // about to be given away.
    rows_.reset();
    // takeWidget() hands ownership back to the caller, so the old content has to be passed on
    // here. The pointers below lead into that content and are cleared with it; the text accessors
    // test them for null.
    Panels::retire(scrollArea()->takeWidget());
    content_ = nullptr;
    title_ = nullptr;
    headingPath_ = nullptr;
    fixCaption_ = nullptr;
    noSuggestions_ = nullptr;
    grid_ = nullptr;
    spelling_ = nullptr;
    actions_ = nullptr;
    rowsLayout_ = nullptr;
    more_ = nullptr;
    shownWord_.reset();
}

void WordDetail::buildContent(const WordGroup& group)
{
    dropContent();
    shownWord_ = group.word;
    example_ = group.issues.first();
    const QString word = group.word;
    // The callbacks may run long after this call, so they hold the word by value and the scanner
    // through a QPointer that turns null if the scanner is destroyed.
    const QPointer<Scanner> model(&scanner_);

    // Created without a parent; the scroll area takes ownership at the end of this function.
    content_ = new QWidget;
    auto* column = new QVBoxLayout(content_);
    Panels::keepTabOrderAsLaidOut(content_);
    column->setSpacing(Theme::points(14));
    const int margin = Theme::standardMargin();
    column->setContentsMargins(margin, margin, margin, margin);

    auto* heading = new QVBoxLayout;
    heading->setSpacing(Theme::points(3));
    title_ = new WordTitle(word, group.count(), content_);
    headingPath_ = new PathText(scanner_, example_.url, true, content_);
    heading->addWidget(title_);
    heading->addWidget(headingPath_);
    column->addLayout(heading);

    auto* box = new QGroupBox(content_);
    auto* boxColumn = new QVBoxLayout(box);
    boxColumn->setSpacing(Theme::points(8));
    noSuggestions_ = Panels::label(QStringLiteral("No suggestions"), Theme::TextStyle::body,
                                   Theme::Color::secondaryText, box);
    fixCaption_ = Panels::label({}, Theme::TextStyle::caption, Theme::Color::secondaryText, box);
    // Previews and fixes read the example when they run: it is the group's first name at that moment.
    grid_ = new SuggestionGrid(
        scanner_, {},
        [this, word](const QString& suggestion) {
            return NameTools::newName(example_.url, {WordFix{word, suggestion}});
        },
        [this, model, word](const QString& suggestion) {
            if (model)
                model->requestFix(example_, word, suggestion, true, false);
        },
        box);
    // Differs from the grid in its last argument: the row passes on its own addToList choice,
    // where a suggestion from the grid passes false.
    spelling_ = new CustomSpellingRow(
        scanner_, word,
        [this, model, word](const QString& spelling, bool addToList) {
            if (model)
                model->requestFix(example_, word, spelling, true, addToList);
        },
        box);
    actions_ = new WordActions(scanner_, word, box);
    boxColumn->addWidget(noSuggestions_);
    auto* fixUsing = new QVBoxLayout;
    fixUsing->setSpacing(Theme::points(2));
    fixUsing->addWidget(fixCaption_);
    fixUsing->addWidget(grid_);
    boxColumn->addLayout(fixUsing);
    boxColumn->addWidget(spelling_);
    boxColumn->addWidget(actions_);
    column->addWidget(box);

    column->addWidget(Panels::label(QStringLiteral("Found in:"), Theme::TextStyle::headline,
                                    Theme::Color::primaryText, content_, false));
    rowsLayout_ = new QVBoxLayout;
    rowsLayout_->setSpacing(Theme::points(6));
    column->addLayout(rowsLayout_);
    rows_ = std::make_unique<Panels::KeyedColumn>(rowsLayout_);
    more_ = Panels::label({}, Theme::TextStyle::body, Theme::Color::secondaryText, content_, false);
    column->addWidget(more_);
    // The stretch takes up spare height, so that a short list stays at the top instead of being
    // spread over the panel.
    column->addStretch(1);

    // Set last because QScrollArea needs the widget's layout to be in place by then. It would also
    // delete a widget it already held, which dropContent() has taken out beforehand.
    scrollArea()->setWidget(content_);
}

void WordDetail::updateContent(const WordGroup& group)
{
    // Comes before the grid gets its suggestions, since the preview callback reads example_ and
    // would otherwise work from the previous group's name.
    example_ = group.issues.first();
    const qsizetype count = group.count();
    title_->setCount(count);
    headingPath_->setUrl(example_.url);
    // One path can speak for the heading only when there is one name; with more, each row below
    // shows its own.
    headingPath_->setVisible(count == 1);

    // Suggestions already present are shown even while more are pending; the note appears only
    // when the list is empty, and then tells a running search from a finished one.
    const bool hasSuggestions = !group.suggestions.isEmpty();
    const QString note =
        group.suggestionsPending ? Panels::lookingForSuggestions() : QStringLiteral("No suggestions");
    if (noSuggestions_->text() != note)
        noSuggestions_->setText(note);
    noSuggestions_->setVisible(!hasSuggestions);
    fixCaption_->setVisible(hasSuggestions);
    grid_->setVisible(hasSuggestions);
    const QString caption = fixCaptionFor(count);
    if (fixCaption_->text() != caption)
        fixCaption_->setText(caption);
    grid_->setSuggestions(group.suggestions);

    std::vector<Panels::KeyedColumn::Piece> pieces;
    for (const Issue& issue : group.issues.mid(0, maxRows)) {
        // The key covers the id, the path and the kind, all of which a row takes in when it is
        // made and never updates. A renamed or moved item thus gets a new key and a new row.
        const QString key = issue.id.toString() + QLatin1Char('|') + filePath(issue.url) + QLatin1Char('|') +
                            (issue.isDirectory ? QLatin1Char('d') : QLatin1Char('f'));
        // The issue is captured by value because the row is made through this callback, not here.
        pieces.push_back({key, [this, issue] { return makeRow(issue); }});
    }
    rows_->setPieces(pieces);

    // Negative or zero when all names fit: a count of 130 leaves "…and 30 more", while 40 gives
    // -60 and hides the line.
    const qsizetype more = count - maxRows;
    more_->setVisible(more > 0);
    if (more > 0)
        more_->setText(QStringLiteral("…and %1 more").arg(more));
}

QWidget* WordDetail::makeRow(const Issue& issue)
{
    auto* row = new QWidget(content_);
    row->setObjectName(QStringLiteral("foundInRow"));
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(Theme::standardSpacing());
    line->addWidget(new TrashMark(scanner_, issue.url, row), 0, Qt::AlignVCenter);

    auto* names = new QVBoxLayout;
    names->setSpacing(Theme::points(1));
    names->addWidget(new NameLabel(scanner_, issue.url, issue.isDirectory, {}, {}, row));
    names->addWidget(new PathText(scanner_, issue.url, false, row));
    // The stretch gives spare width to the names, leaving the mark and the button at their own
    // sizes.
    line->addLayout(names, 1);

    auto* reveal = new QPushButton(row);
    reveal->setObjectName(QStringLiteral("reveal"));
    PlainText::setText(reveal, QStringLiteral("Reveal"));
    // The visible text is the same on every row, so the accessible name adds the item's name to
    // tell the buttons apart.
    reveal->setAccessibleName(QStringLiteral("Reveal %1").arg(issue.name()));
    reveal->setFlat(true);
    reveal->setAutoDefault(false);
    const QPointer<Scanner> model(&scanner_);
    const QUrl url = issue.url;
    // With the row as context, the connection ends when the row is destroyed. The callback uses
    // only its own copies, not the panel or the issue.
    connect(reveal, &QPushButton::clicked, row, [model, url] {
        if (model)
            model->reveal({url});
    });
    line->addWidget(reveal, 0, Qt::AlignVCenter);
    return row;
}

QString WordDetail::fixCaptionText() const
{
    // isHidden() looks at the label's own state, not its ancestors', so the text is reported even
    // while the panel itself is off screen. Without content the result is empty.
    return fixCaption_ && !fixCaption_->isHidden() ? fixCaption_->text() : QString();
}

QString WordDetail::noSuggestionsText() const
{
    return noSuggestions_ && !noSuggestions_->isHidden() ? noSuggestions_->text() : QString();
}

QList<QWidget*> WordDetail::rows() const
{
    QList<QWidget*> shown;
    if (!rows_)
        return shown;
    // Follows the order of the keys, which updateContent() handed over in the order of the issues.
    for (const QString& key : rows_->keys())
        shown.append(rows_->widget(key));
    return shown;
}

QString WordDetail::moreText() const
{
    return more_ && !more_->isHidden() ? more_->text() : QString();
}
