// One clean-up of the one selected name, and the All Items panel with the marked summary.
#include "model/nametools_display.h"
#include "model/nametools_spacing.h"
#include "model/shortcuts.h"
#include "scanner/scanner.h"
#include "ui/common/icons.h"
#include "ui/common/plain_text.h"
#include "ui/common/theme.h"
#include "ui/main/namelabel.h"
#include "ui/panels/panel_support.h"
#include "ui/panels/panel_views.h"

#include <QEvent>
#include <QFontMetrics>
#include <QFrame>
#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

// --- CleanupBox ----------------------------------------------------------------------------------------

CleanupBox::CleanupBox(Scanner& scanner, const Issue& issue, const NameCleanup& cleanup, QWidget* parent)
    : QGroupBox(parent), scanner_(scanner), issue_(issue), cleanup_(cleanup)
{
    setObjectName(QStringLiteral("cleanupBox"));
    // The box is built for one issue and one clean-up, and its texts stay as built. Only the Fix
    // All button follows the model, through this coalescer.
    refresher_ = new Panels::Coalescer([this] { refresh(); }, this);
    const CleanupKind kind = cleanup_.kind;
    column_ = new QVBoxLayout(this);
    column_->setSpacing(Theme::points(8));

    auto* heading = new QHBoxLayout;
    auto* title = Panels::label(kind.title(), Theme::TextStyle::headline, Theme::Color::warning, this, false);
    auto* icon = new PlainLabel(this);
    // The icon takes the height of the title's font, so the two stay matched when the text size
    // changes.
    const int size = QFontMetrics(title->font()).height();
    icon->setPixmap(Icons::tinted(kind.symbol(), Theme::color(Theme::Color::warning)).pixmap(size, size));
    heading->addWidget(icon);
    heading->addWidget(title);
    heading->addStretch(1);
    column_->addLayout(heading);
    column_->addWidget(
        Panels::label(kind.explanation(), Theme::TextStyle::caption, Theme::Color::secondaryText, this));

    const QString current = issue_.name();
    // Both names go into one arg call, which fills the places in a single pass. With two chained
    // calls, a name such as "50%2.txt" would have its own "%2" replaced by the new name. For the
    // spaces kind the old name is passed through showingSpaces first, as extra spaces are hard to
    // see.
    change_ = Panels::label(
        QStringLiteral("“%1”\n→ “%2”")
            .arg(kind == CleanupKind::spaces ? NameTools::showingSpaces(current) : current, cleanup_.newName),
        Theme::TextStyle::callout, Theme::Color::primaryText, this);
    // Lets the user select and copy either name.
    change_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    column_->addWidget(change_);

    const QString rename =
        QStringLiteral("Rename this item. %1 undoes it.").arg(Shortcuts::text(Shortcuts::Command::undo));
    fix_ =
        Panels::button(kind == CleanupKind::spaces ? QStringLiteral("Remove Extra Spaces")
                                                   : QStringLiteral("Change to “%1”").arg(cleanup_.newName),
                       rename, this);
    // Left without text here; refresh fills in the count.
    fixAll_ =
        Panels::button(QString(), QStringLiteral("Fix this in every name in the list that has it"), this);
    ignore_ = Panels::button(QStringLiteral("Ignore"), QStringLiteral("Leave this name as it is"), this);
    auto* buttons = new Panels::FlowLayout(nullptr, Theme::standardSpacing(), Theme::standardSpacing());
    for (QPushButton* button : {fix_, fixAll_, ignore_})
        buttons->addWidget(button);
    // The flow layout is made without a parent, and the column takes it over here. The buttons
    // already belong to the box.
    column_->addLayout(buttons);

    // The click handlers hold this guarded pointer and their own copies of the issue, kind and
    // word, and touch no member of the box. The pointer turns null if the scanner is destroyed
    // first, and the click then does nothing.
    const QPointer<Scanner> model(&scanner_);
    const Issue target = issue_;
    const QSet<CleanupKind> only{kind};
    connect(fix_, &QPushButton::clicked, this, [model, target, only] {
        if (model)
            model->fixCleanups({target}, only);
    });
    // The issues are looked up at the click, not when the box is built, so the fix covers the
    // names that have this kind at that moment.
    connect(fixAll_, &QPushButton::clicked, this, [model, kind, only] {
        if (model)
            model->fixCleanups(model->issuesWith(kind), only);
    });
    connect(ignore_, &QPushButton::clicked, this, [model, kind, target] {
        if (model)
            model->ignoreCleanup(kind, target);
    });

    if (kind == CleanupKind::dashes) {
        // Only the words of this one issue are offered, and the offer is made once, at
        // construction. Without hyphenated words the whole section, explanation included, is left
        // out.
        const QStringList hyphenated = scanner_.hyphenatedWords({issue_});
        if (!hyphenated.isEmpty()) {
            keepLine_ = new QWidget(this);
            auto* keep = new QVBoxLayout(keepLine_);
            keep->setContentsMargins(0, 0, 0, 0);
            keep->addWidget(Panels::label(
                QStringLiteral(
                    "Or keep the dash: hyphenated words on My Word List are never spaced out or flagged."),
                Theme::TextStyle::caption, Theme::Color::secondaryText, keepLine_));
            auto* row = new Panels::FlowLayout(nullptr, Theme::standardSpacing(), Theme::standardSpacing());
            for (const QString& word : hyphenated) {
                auto* button =
                    Panels::button(QStringLiteral("Keep “%1”").arg(word),
                                   QStringLiteral("Add “%1” to My Word List").arg(word), keepLine_);
                // Each button carries a copy of its own word and keeps that one alone, so a name
                // with two hyphenated words gets two independent buttons.
                connect(button, &QPushButton::clicked, this, [model, word] {
                    if (model)
                        model->keepHyphenated({word});
                });
                row->addWidget(button);
            }
            keep->addLayout(row);
            column_->addWidget(keepLine_);
        }
    }
    connect(&scanner_, &Scanner::issuesChanged, refresher_, &Panels::Coalescer::schedule);
    // Run directly rather than scheduled, so that Fix All has its text and visibility from the
    // start.
    refresh();
}

QString CleanupBox::changeText() const
{
    // Reads the label itself, so this is the text on show: both lines, with the quotes and the
    // arrow.
    return change_->text();
}

void CleanupBox::refresh()
{
    // Every name of the results with this kind, also those the search hides.
    const qsizetype n = scanner_.issuesWith(cleanup_.kind).size();
    PlainText::setText(fixAll_, QStringLiteral("Fix All %1").arg(n));
    // With a single name, Fix All would do no more than the button beside it, so it is hidden;
    // with 5 names it reads "Fix All 5".
    fixAll_->setVisible(n >= 2);
}

// --- MarkedSummary -------------------------------------------------------------------------------------

MarkedSummary::MarkedSummary(Scanner& scanner, QWidget* parent) : QGroupBox(parent), scanner_(scanner)
{
    setObjectName(QStringLiteral("markedSummary"));
    // The title, the rows and the line for the remainder start out empty, and refresh fills them
    // from the marks. The connections below only schedule that refresh, so a burst of signals need
    // not rebuild the rows each time.
    refresher_ = new Panels::Coalescer([this] { refresh(); }, this);
    auto* column = new QVBoxLayout(this);
    column->setSpacing(Theme::points(6));
    title_ = Panels::label(QString(), Theme::TextStyle::headline, Theme::Color::danger, this, false);
    column->addWidget(title_);
    auto* rows = new QVBoxLayout;
    rows->setSpacing(Theme::points(6));
    column->addLayout(rows);
    // The rows' layout already has its place between the title and the remainder line, so rows
    // added later appear there.
    rows_ = std::make_unique<Panels::KeyedColumn>(rows);
    more_ = Panels::label(QString(), Theme::TextStyle::body, Theme::Color::secondaryText, this, false);
    column->addWidget(more_);

    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, Theme::points(4), 0, 0);
    trash_ = new QPushButton(this);
    PlainText::setText(trash_, QStringLiteral("Move to Trash"));
    trash_->setIcon(Icons::tinted(QStringLiteral("trash"), Theme::color(Theme::Color::danger)));
    // Keeps Return from pressing this button should the panel sit in a dialog; the same goes for
    // Clear Marks.
    trash_->setAutoDefault(false);
    clear_ = new QPushButton(this);
    PlainText::setText(clear_, QStringLiteral("Clear Marks"));
    clear_->setAutoDefault(false);
    buttons->addWidget(trash_);
    buttons->addWidget(clear_);
    buttons->addStretch(1);
    column->addLayout(buttons);

    const QPointer<Scanner> model(&scanner_);
    // Asks first: the main window's confirmation moves the marked items.
    connect(trash_, &QPushButton::clicked, this, [model] {
        if (model)
            model->setConfirmTrash(true);
    });
    connect(clear_, &QPushButton::clicked, this, [model] {
        if (model)
            model->clearMarks();
    });
    // The marks name items on the disk, which changes without the model knowing: besides the model's
    // changes of the marks and the lists, the summary reads the disk again at every step the user takes
    // here (another list, another selection, an operation's report) and when the window comes back to the
    // front, so an item deleted meanwhile no longer counts.
    for (const auto signal :
         {&Scanner::markedForTrashChanged, &Scanner::allItemsChanged, &Scanner::issuesChanged,
          &Scanner::resultsModeChanged, &Scanner::itemSelectionChanged, &Scanner::statusChanged})
        connect(&scanner_, signal, refresher_, &Panels::Coalescer::schedule);
    // The first refresh also hides the whole summary if nothing is marked.
    refresh();
}

// Qt sends ActivationChange when the window loses activation as well as when it gains it, so a
// refresh is scheduled both ways.
void MarkedSummary::changeEvent(QEvent* event)
{
    QGroupBox::changeEvent(event);
    if (event->type() == QEvent::ActivationChange)
        refresher_->schedule();
}

QString MarkedSummary::titleText() const
{
    return title_->text();
}

// The keys of the rows are file paths, and the part after the last slash is the name:
// "/home/me/a.txt" gives "a.txt". Only the rows on show are listed, not the marks beyond the
// limit.
QStringList MarkedSummary::rowNames() const
{
    QStringList names;
    for (const QString& key : rows_->keys())
        names << key.section(QLatin1Char('/'), -1);
    return names;
}

// Asks whether the line is hidden within the summary, not whether it is on the screen, so the
// answer also holds before the window is shown. The check matters because the hidden label still
// has a text, with a count of zero or less.
QString MarkedSummary::moreText() const
{
    return more_->isVisibleTo(this) ? more_->text() : QString();
}

void MarkedSummary::refresh()
{
    // The list is read once, and the title, the rows and the remainder are all worked out from it,
    // so they agree with one another.
    const QList<QUrl> marked = scanner_.markedURLs();
    // While hidden, the summary still receives the scanner's signals, which is how it comes back
    // with the first mark.
    setVisible(!marked.isEmpty());
    title_->setText(QStringLiteral("Marked for deletion: %1").arg(marked.size()));
    std::vector<Panels::KeyedColumn::Piece> pieces;
    // The builders below capture the scanner through this reference rather than the summary
    // itself.
    Scanner& model = scanner_;
    for (qsizetype i = 0; i < std::min<qsizetype>(marked.size(), maxRows); ++i) {
        const QUrl url = marked[i];
        // The path is the row's key, which rowNames reads back. The URL is captured by value, so
        // the builder does not depend on the marked list of this call.
        pieces.push_back({filePath(url), [&model, url]() -> QWidget* {
                              auto* row = new QWidget;
                              auto* line = new QHBoxLayout(row);
                              line->setContentsMargins(0, 0, 0, 0);
                              line->addWidget(new TrashMark(model, url, row));
                              // Cutting in the middle keeps the start of a long name and its
                              // extension readable.
                              auto* name = new ElidedLabel(lastPathComponent(url), Qt::ElideMiddle, row);
                              PlainText::setToolTip(name, NameTools::tooltip(url, true));
                              line->addWidget(name, 1);
                              return row;
                          }});
    }
    rows_->setPieces(pieces);
    // With three marks more than maxRows the line reads "…and 3 more"; at exactly maxRows it is
    // hidden.
    more_->setVisible(marked.size() > maxRows);
    more_->setText(QStringLiteral("…and %1 more").arg(marked.size() - maxRows));
}

// --- AllItemsDetail ------------------------------------------------------------------------------------

AllItemsDetail::AllItemsDetail(Scanner& scanner, QWidget* parent) : QWidget(parent), scanner_(scanner)
{
    setObjectName(QStringLiteral("allItemsDetail"));
    // The panel stacks an introduction, a header for the selection and the marked summary in one
    // scrolling column. Its refresh swaps the first two; the summary listens to the scanner on its
    // own.
    refresher_ = new Panels::Coalescer([this] { refresh(); }, this);
    auto* scroll = Panels::contentScrollArea(this);
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setSpacing(Theme::points(14));
    const int margin = Theme::standardMargin();
    column->setContentsMargins(margin, margin, margin, margin);

    // One widget holds the heading and both paragraphs, so refresh can show or hide them in one
    // step.
    introduction_ = new QWidget(content);
    auto* intro = new QVBoxLayout(introduction_);
    intro->setContentsMargins(0, 0, 0, 0);
    intro->setSpacing(Theme::points(14));
    intro->addWidget(Panels::label(QStringLiteral("All Items"), Theme::TextStyle::headline,
                                   Theme::Color::primaryText, introduction_));
    intro->addWidget(
        Panels::label(QStringLiteral("Every file and folder from the scan. Tick the Delete box beside "
                                     "anything you want to get rid of, then click Move to Trash in the "
                                     "toolbar."),
                      Theme::TextStyle::body, Theme::Color::primaryText, introduction_));
    intro->addWidget(
        Panels::label(QStringLiteral("Select items to preview them with Quick Look, show them in the file "
                                     "manager, or rename them with the Rename Tools. Ctrl-click or "
                                     "Shift-click to select several."),
                      Theme::TextStyle::body, Theme::Color::secondaryText, introduction_));
    column->addWidget(introduction_);
    // An empty place between the introduction and the summary, where the selection's header goes.
    auto* headerBox = new QVBoxLayout;
    headerBox->setContentsMargins(0, 0, 0, 0);
    column->addLayout(headerBox);
    header_ = std::make_unique<Panels::KeyedColumn>(headerBox);
    summary_ = new MarkedSummary(scanner_, content);
    column->addWidget(summary_);
    // Takes up the spare height, so the content stays at the top of the panel.
    column->addStretch(1);
    // The content has its layout before it is handed over, as QScrollArea requires; the scroll
    // area owns it from here.
    scroll->setWidget(content);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scroll);

    for (const auto signal :
         {&Scanner::itemSelectionChanged, &Scanner::allItemsChanged, &Scanner::resultsModeChanged})
        connect(&scanner_, signal, refresher_, &Panels::Coalescer::schedule);
    // If another list is on show now, this returns early and leaves the introduction visible and
    // the header empty. The connection to resultsModeChanged brings the panel up to date once All
    // Items is chosen.
    refresh();
}

AllItemsDetail::~AllItemsDetail() = default;

void AllItemsDetail::flush()
{
    refresher_->flush();
}

// Refresh puts in one piece at most, so the first key is the only one. Null means there is no
// header, as when nothing is selected. While another list is shown, this is still the header of
// the last refresh.
SelectionHeader* AllItemsDetail::header() const
{
    const QStringList keys = header_->keys();
    return keys.isEmpty() ? nullptr : qobject_cast<SelectionHeader*>(header_->widget(keys.first()));
}

// Independent of whether the panel itself is on the screen, as in moreText.
bool AllItemsDetail::showsIntroduction() const
{
    return introduction_->isVisibleTo(this);
}

void AllItemsDetail::refresh()
{
    // The selection of the All Items list; while another list is shown the panel is hidden and waits.
    if (scanner_.resultsMode() != ResultsMode::everything)
        return;
    const QList<QUrl> urls = scanner_.selectedURLs();
    introduction_->setVisible(urls.isEmpty());
    QString key;
    // The key names the whole selection in its order. The separator before each path keeps
    // different selections apart: without it, "/a" with "/b" would give the same key as "/a/b"
    // alone.
    for (const QUrl& url : urls)
        key += QChar(0x1C) + filePath(url);
    Scanner& model = scanner_;
    // An empty selection would give an empty key and a header for no items, so the header is
    // removed instead.
    if (urls.isEmpty())
        header_->clear();
    else
        header_->setPieces(
            {{key, [&model, urls]() -> QWidget* { return new SelectionHeader(model, urls); }}});
}
