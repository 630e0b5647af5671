/*
 * Builds the lists of open checks, name changes and recent folders on one shared base, HomeList. A
 * scanner signal calls schedule(), the coalescer runs refresh(), and refresh() asks the subclass's
 * currentRows() for rows, each a key and a function that makes the widget. The keyed column then
 * gets the whole sequence of rows and dividers. Clicks in a row call the scanner and leave the
 * list's widgets alone. An open check's key includes the text it shows, while a name change is
 * keyed by id alone and updates its own Undo button.
 */
#include "ui/main/homelists.h"

#include "model/shortcuts.h"
#include "scanner/scanner.h"
#include "ui/common/icons.h"
#include "ui/common/plain_text.h"
#include "ui/common/theme.h"
#include "ui/panels/panel_support.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QMouseEvent>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Fills the whole row with clicks: a double click anywhere on a row does what its main button does.
class RowFrame : public QFrame
{
public:
    // An empty function is allowed and leaves the row without a double-click action.
    RowFrame(std::function<void()> onDoubleClick, QWidget* parent)
        : QFrame(parent), onDoubleClick_(std::move(onDoubleClick))
    {
    }

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override
    {
        // Calling an empty std::function would throw, hence the first test. Double clicks that a
        // child widget ignores arrive here through Qt's passing of mouse events to the parent; a
        // button on the row handles its own.
        if (onDoubleClick_ && event->button() == Qt::LeftButton)
            onDoubleClick_();
    }

private:
    std::function<void()> onDoubleClick_;
};

QWidget* divider(QWidget* parent)
{
    auto* holder = new QWidget(parent);
    auto* layout = new QHBoxLayout(holder);
    layout->setContentsMargins(Theme::points(12), 0, 0, 0);
    auto* line = new QFrame(holder);
    line->setFrameShape(QFrame::HLine);
    line->setFixedHeight(1);
    // HexArgb keeps the alpha of the separator colour, which the plain colour name would drop.
    line->setStyleSheet(QStringLiteral("background: %1; border: none;")
                            .arg(Theme::color(Theme::Color::separator).name(QColor::HexArgb)));
    layout->addWidget(line);
    return holder;
}

// The size is scaled once and used for both the pixmap and the label, and as it is fixed, the
// layout cannot stretch or squeeze the symbol.
QLabel* symbolLabel(const QString& symbol, const QColor& color, int designPoints, QWidget* parent)
{
    auto* label = new QLabel(parent);
    const int size = Theme::points(designPoints);
    label->setPixmap(Icons::tinted(symbol, color).pixmap(size, size));
    label->setFixedSize(size, size);
    return label;
}

// The Ignored policy keeps a long text from widening the row: the label takes the width it is
// given and elides in the middle, so both ends of the text can be read.
ElidedLabel* elided(const QString& text, Theme::TextStyle style, Theme::Color color, QWidget* parent)
{
    auto* label = new ElidedLabel(text, Qt::ElideMiddle, parent);
    Theme::setTextStyle(label, style);
    Theme::setTextColor(label, color);
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    return label;
}

// autoDefault is off so that the button does not become the one that Enter presses when it sits in
// a dialog.
QPushButton* smallButton(const QString& title, QWidget* parent)
{
    auto* button = new QPushButton(parent);
    PlainText::setText(button, title);
    button->setFont(Theme::font(Theme::TextStyle::caption));
    button->setAutoDefault(false);
    return button;
}

// Adds an "s" for every count but 1: "0 items", "1 item", "2 items". It suits only nouns with that
// plural.
QString counted(qsizetype count, const QString& noun)
{
    return QString::number(count) + QLatin1Char(' ') + noun + (count == 1 ? QString() : QStringLiteral("s"));
}

// Lets a row keep just the id of its check and look the check up when clicked. The result is a
// copy, so it stays valid while the scanner changes its list, and it is empty when no open check
// has that id any more.
std::optional<OpenCheck> openCheckWithId(Scanner& scanner, const QString& id)
{
    for (const OpenCheck& check : scanner.openChecks())
        if (check.id() == id)
            return check;
    return std::nullopt;
}

} // namespace

// --- the empty caption and the common list ---------------------------------------------------------------

HomeEmpty::HomeEmpty(const QString& text, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("homeEmpty"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(Theme::points(20), 0, Theme::points(20), 0);
    PlainLabel* caption = Panels::label(text, Theme::TextStyle::body, Theme::Color::secondaryText, this);
    caption->setAlignment(Qt::AlignCenter);
    layout->addWidget(caption);
    // Gives the caption some room of its own, as it stands in for the whole list when there are no
    // rows.
    setMinimumHeight(Theme::points(110));
}

HomeList::HomeList(Scanner& scanner, const QString& emptyText, QWidget* parent)
    : QWidget(parent), scanner_(scanner)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    empty_ = new HomeEmpty(emptyText, this);
    layout->addWidget(empty_);
    rowsBox_ = new QWidget(this);
    auto* rows = new QVBoxLayout(rowsBox_);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    // The column manages only the layout inside rowsBox_, so the empty caption and the footer stay
    // outside the keyed pieces.
    column_ = std::make_unique<Panels::KeyedColumn>(rows);
    // The rows keep their natural height at the top of the box, however tall it is.
    layout->addWidget(rowsBox_, 0, Qt::AlignTop);
    coalescer_ = new Panels::Coalescer([this] { refresh(); }, this);
    // Scheduled, not called: refresh() needs the subclass's currentRows(), and a virtual call from
    // this constructor would not reach the subclass.
    schedule();
}

HomeList::~HomeList() = default;

void HomeList::schedule()
{
    coalescer_->schedule();
}

void HomeList::flush()
{
    coalescer_->flush();
}

// Adds the footer below the rows and hands its visibility to refresh(). Meant for one call per
// list: an earlier footer would stay in the layout, but refresh() would no longer show or hide it.
void HomeList::setFooter(QWidget* footer)
{
    footer_ = footer;
    layout()->addWidget(footer);
}

// The "row:" prefix tells the rows from the dividers, which share the same column. The result
// follows the order of the column's keys.
QList<QWidget*> HomeList::rows() const
{
    QList<QWidget*> shown;
    for (const QString& key : column_->keys())
        if (key.startsWith(QLatin1String("row:")))
            if (QWidget* row = column_->widget(key))
                shown.append(row);
    return shown;
}

bool HomeList::showsEmptyCaption() const
{
    // isVisible() would also be false while a parent is not on screen; isHidden() tells what
    // refresh() decided for the caption itself.
    return !empty_->isHidden();
}

void HomeList::refresh()
{
    // Rows with keys a, b and c give the pieces row:a, divider:b, row:b, divider:c, row:c. The
    // prefixes keep a divider's key apart from the key of its row, and the first row has no
    // divider.
    const QList<Row> rows = currentRows();
    std::vector<Panels::KeyedColumn::Piece> pieces;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        // A divider belongs to the row below it, so it goes and comes with that row's place.
        if (i > 0)
            pieces.push_back(
                {QStringLiteral("divider:") + rows[i].key, [this] { return divider(rowsBox_); }});
        pieces.push_back({QStringLiteral("row:") + rows[i].key, rows[i].make});
    }
    column_->setPieces(pieces);
    // Exactly one of the caption and the rows box is shown, and the footer goes with the rows.
    // footer_ is null for a list that never called setFooter(), such as the open checks.
    empty_->setVisible(rows.isEmpty());
    rowsBox_->setVisible(!rows.isEmpty());
    if (footer_)
        footer_->setVisible(!rows.isEmpty());
}

// --- Open Checks -----------------------------------------------------------------------------------------

OpenChecksList::OpenChecksList(Scanner& scanner, QWidget* parent)
    : HomeList(
          scanner,
          QStringLiteral("No folders are open. Choose a folder to start a check; it will stay listed here so "
                         "you can switch back to it."),
          parent)
{
    setObjectName(QStringLiteral("openChecksList"));
    // These signals cover what a row shows: which check is current, its counts and its scan time.
    // A further value in the row needs its signal here too.
    for (auto signal : {&Scanner::rootChanged, &Scanner::issuesChanged, &Scanner::allItemsChanged,
                        &Scanner::isScanningChanged, &Scanner::lastScanDateChanged,
                        &Scanner::markedForTrashChanged, &Scanner::savedChecksChanged})
        connect(&scanner, signal, this, &OpenChecksList::schedule);
}

// Misspellings and items are stated even when zero; the other parts appear only when there is
// something to say. In an English locale, 3 issues and 1200 items with nothing marked and no scan
// time give "3 possible misspellings · 1,200 items". The scan time is converted to local time
// first.
QString OpenChecksList::summary(const OpenCheck& check, const QLocale& locale)
{
    QStringList parts{counted(check.issues.size(), QStringLiteral("possible misspelling")),
                      locale.toString(qlonglong(check.allItems.size())) + QStringLiteral(" items")};
    if (!check.markedForTrash.isEmpty())
        parts.append(QString::number(check.markedForTrash.size()) + QStringLiteral(" marked for deletion"));
    if (check.lastScanDate)
        parts.append(QStringLiteral("scanned ") +
                     locale.toString(check.lastScanDate->toLocalTime().time(), QLocale::ShortFormat));
    return parts.join(QStringLiteral(" · "));
}

QList<HomeList::Row> OpenChecksList::currentRows()
{
    QList<Row> rows;
    for (const OpenCheck& check : scanner_.openChecks()) {
        const bool current = scanner_.isCurrent(check);
        const QString id = check.id();
        const QString name = check.name();
        const QString text = summary(check, QLocale());
        const QString folder = parentPath(check.root);
        // The key holds the id, the current flag and the summary, because the row has no way to
        // update itself: going from 12 to 11 misspellings gives a different key and so a new row.
        // The control character keeps the three parts from running together.
        const QString key =
            QStringList{id, current ? QStringLiteral("1") : QStringLiteral("0"), text}.join(QChar(0x1f));
        // Captures copies of the texts, as the function may run after the loop's check is gone.
        rows.append(
            {key, [this, id, name, text, folder, current] {
                 Scanner& scanner = scanner_;
                 // Shared by the double click and the button. The check is looked up at that
                 // moment, so it is resumed as it is now, and nothing happens if it has been
                 // closed.
                 const auto resume = [&scanner, id] {
                     if (const std::optional<OpenCheck> check = openCheckWithId(scanner, id))
                         scanner.resume(*check);
                 };
                 auto* row = new RowFrame(resume, nullptr);
                 row->setObjectName(QStringLiteral("openCheckRow"));
                 PlainText::setToolTip(row, id);
                 auto* layout = new QHBoxLayout(row);
                 layout->setContentsMargins(Theme::points(12), Theme::points(8), Theme::points(12),
                                            Theme::points(8));
                 layout->setSpacing(Theme::points(10));
                 layout->addWidget(
                     symbolLabel(current ? QStringLiteral("folder.fill") : QStringLiteral("folder"),
                                 Theme::color(Theme::Color::accent), 20, row));
                 auto* texts = new QVBoxLayout;
                 texts->setSpacing(Theme::points(2));
                 auto* title = new QHBoxLayout;
                 title->setSpacing(Theme::points(6));
                 auto* nameLabel = new ElidedLabel(name, Qt::ElideMiddle, row);
                 nameLabel->setObjectName(QStringLiteral("checkName"));
                 QFont bold = nameLabel->font();
                 bold.setWeight(QFont::DemiBold);
                 nameLabel->setFont(bold);
                 title->addWidget(nameLabel, 0);
                 if (current) {
                     auto* badge = new PlainLabel(QStringLiteral("CURRENT"), row);
                     badge->setObjectName(QStringLiteral("currentBadge"));
                     QFont font = Theme::font(Theme::TextStyle::caption2);
                     font.setBold(true);
                     badge->setFont(font);
                     const QColor accent = Theme::color(Theme::Color::accent);
                     // The fill is translucent, so the text colour is chosen against the fill laid
                     // over the list background, which is what ends up behind the letters.
                     const QColor fill = Theme::withOpacity(accent, 0.18);
                     // The accent as text on its own tint: darkened or lightened where a palette's accent
                     // would be too faint to read on it (a dark accent on a dark list).
                     const QColor text = Theme::readableOn(
                         accent, Theme::over(fill, Theme::color(Theme::Color::controlBackground)), 4.5);
                     // The first arg() puts the two colours into %1 and %2, and the next two fill
                     // %3 and %4 with scaled sizes. The fill needs HexArgb to keep its opacity.
                     badge->setStyleSheet(
                         QStringLiteral("color: %1; background: %2; border-radius: %3px; padding: 1px %4px;")
                             .arg(text.name(), fill.name(QColor::HexArgb))
                             .arg(Theme::points(7))
                             .arg(Theme::points(5)));
                     badge->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
                     title->addWidget(badge, 0, Qt::AlignVCenter);
                 }
                 // Takes the spare width, so the badge stays next to the name and does not drift
                 // to the right edge.
                 title->addStretch(1);
                 texts->addLayout(title);
                 auto* summaryLabel =
                     elided(text, Theme::TextStyle::caption, Theme::Color::secondaryText, row);
                 summaryLabel->setObjectName(QStringLiteral("checkSummary"));
                 texts->addWidget(summaryLabel);
                 texts->addWidget(elided(folder, Theme::TextStyle::caption, Theme::Color::tertiaryText, row));
                 layout->addLayout(texts, 1);
                 QPushButton* open =
                     smallButton(current ? QStringLiteral("Back to Results") : QStringLiteral("Open"), row);
                 open->setObjectName(QStringLiteral("resumeButton"));
                 Theme::setProminent(open, 3, 10);
                 // With the row as context object, the connection ends when the row is deleted.
                 connect(open, &QPushButton::clicked, row, resume);
                 layout->addWidget(open);
                 auto* close = new QToolButton(row);
                 close->setObjectName(QStringLiteral("closeButton"));
                 close->setIcon(Icons::symbol(QStringLiteral("xmark")));
                 close->setAutoRaise(true);
                 PlainText::setToolTip(close, QStringLiteral("Close “%1”").arg(name));
                 close->setAccessibleName(QStringLiteral("Close ") + name);
                 // Uses only the captured id and the scanner, and passes a copy of the check, so
                 // it does not depend on the row or the list entry while the scanner closes it.
                 connect(close, &QToolButton::clicked, row, [&scanner, id] {
                     if (const std::optional<OpenCheck> check = openCheckWithId(scanner, id))
                         scanner.close(*check);
                 });
                 layout->addWidget(close);
                 return row;
             }});
    }
    return rows;
}

// --- Name Changes ----------------------------------------------------------------------------------------

NameChangesList::NameChangesList(Scanner& scanner, QWidget* parent)
    : HomeList(
          scanner,
          QStringLiteral("No names have been changed yet this session. Every rename and Move to Trash will "
                         "be listed here, and the newest can be undone."),
          parent)
{
    setObjectName(QStringLiteral("nameChangesList"));
    auto* footer = new QWidget(this);
    auto* layout = new QHBoxLayout(footer);
    const int pad = Theme::points(12);
    layout->setContentsMargins(pad, pad, pad, pad);
    // The stretch factor gives the text the free width, and the log button keeps its own size at
    // the right.
    layout->addWidget(Panels::label(QStringLiteral("Undo goes back one change at a time, newest first. Every "
                                                   "change is also saved in the rename log."),
                                    Theme::TextStyle::caption, Theme::Color::secondaryText, footer),
                      1);
    QPushButton* log = smallButton(QStringLiteral("Show Rename Log"), footer);
    log->setObjectName(QStringLiteral("showLogButton"));
    connect(log, &QPushButton::clicked, this, [this] { scanner_.showLog(); });
    layout->addWidget(log);
    setFooter(footer);
    // Scanning is not listened to here, because each row follows isScanningChanged itself.
    connect(&scanner, &Scanner::historyChanged, this, &NameChangesList::schedule);
}

// The history has the newest batch last and the list shows it first: batches A, B, C become rows
// C, B, A.
QList<HomeList::Row> NameChangesList::currentRows()
{
    QList<Row> rows;
    const QList<RenameBatch>& history = scanner_.history();
    for (auto batch = history.rbegin(); batch != history.rend(); ++batch) {
        // A copy, because the function that makes the row can run after the loop, when the history
        // may have changed.
        const RenameBatch shown = *batch;
        // The id alone is enough as a key: the texts of a row come from the batch once, and
        // whether it offers Undo is settled in NameChangeRow::refresh().
        rows.append({shown.id.toString(), [this, shown] { return new NameChangeRow(scanner_, shown); }});
    }
    return rows;
}

// Writes the batch into labels once and keeps only its id, which is what refresh() and the Undo
// button compare with the scanner's history.
NameChangeRow::NameChangeRow(Scanner& scanner, const RenameBatch& batch, QWidget* parent)
    : QWidget(parent), scanner_(scanner), id_(batch.id)
{
    setObjectName(QStringLiteral("nameChangeRow"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(Theme::points(12), Theme::points(8), Theme::points(12), Theme::points(8));
    layout->setSpacing(Theme::points(4));

    auto* header = new QHBoxLayout;
    header->setSpacing(Theme::points(10));
    const bool trash = batch.kind == BatchKind::trash;
    QLabel* symbol = symbolLabel(trash ? QStringLiteral("trash") : QStringLiteral("pencil"),
                                 Theme::color(trash ? Theme::Color::danger : Theme::Color::accent), 16, this);
    symbol->setObjectName(trash ? QStringLiteral("trashSymbol") : QStringLiteral("renameSymbol"));
    header->addWidget(symbol);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(Theme::points(1));
    auto* title = new ElidedLabel(batch.title, Qt::ElideRight, this);
    title->setObjectName(QStringLiteral("batchTitle"));
    QFont bold = title->font();
    bold.setWeight(QFont::DemiBold);
    title->setFont(bold);
    title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    texts->addWidget(title);
    ElidedLabel* detail =
        elided(detailText(batch, QLocale()), Theme::TextStyle::caption, Theme::Color::secondaryText, this);
    detail->setObjectName(QStringLiteral("batchDetail"));
    texts->addWidget(detail);
    header->addLayout(texts, 1);
    undo_ = smallButton(QStringLiteral("Undo"), this);
    undo_->setObjectName(QStringLiteral("undoButton"));
    PlainText::setToolTip(
        undo_, QStringLiteral("Undo this change (%1)").arg(Shortcuts::text(Shortcuts::Command::undo)));
    connect(undo_, &QPushButton::clicked, this, [this] {
        // undoLast() takes no batch, so the row checks once more that its own batch is still the
        // newest; otherwise a click could undo a different change.
        if (!scanner_.history().isEmpty() && scanner_.history().last().id == id_)
            scanner_.undoLast();
    });
    header->addWidget(undo_);
    layout->addLayout(header);

    auto* disclosureRow = new QHBoxLayout;
    disclosureRow->setContentsMargins(Theme::points(28), 0, 0, 0);
    disclosure_ = new QToolButton(this);
    disclosure_->setObjectName(QStringLiteral("showNames"));
    disclosure_->setText(QStringLiteral("Show names"));
    disclosure_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    disclosure_->setArrowType(Qt::RightArrow);
    disclosure_->setCheckable(true);
    disclosure_->setAutoRaise(true);
    disclosure_->setFont(Theme::font(Theme::TextStyle::caption));
    disclosureRow->addWidget(disclosure_);
    disclosureRow->addStretch();
    layout->addLayout(disclosureRow);

    names_ = new QWidget(this);
    names_->setObjectName(QStringLiteral("names"));
    auto* lines = new QVBoxLayout(names_);
    lines->setContentsMargins(Theme::points(28), Theme::points(2), 0, 0);
    lines->setSpacing(Theme::points(3));
    // At most shownNames lines are made, so a huge batch does not create a label for every record.
    // With two records more than that, the line after the loop reads "…and 2 more". A batch
    // without records gives no lines.
    for (qsizetype i = 0; i < std::min<qsizetype>(shownNames, batch.records.size()); ++i) {
        const QString text = line(batch, batch.records[i]);
        ElidedLabel* name = elided(text, Theme::TextStyle::caption, Theme::Color::primaryText, names_);
        name->setObjectName(QStringLiteral("nameLine"));
        PlainText::setToolTip(name, text);
        lines->addWidget(name);
    }
    if (batch.records.size() > shownNames) {
        lines->addWidget(Panels::label(
            QStringLiteral("…and %1 more (see the rename log)").arg(batch.records.size() - shownNames),
            Theme::TextStyle::caption, Theme::Color::secondaryText, names_));
    }
    // Matches the disclosure button, which starts unchecked; from then on its toggled signal
    // changes the arrow and the names together.
    names_->hide();
    layout->addWidget(names_);
    connect(disclosure_, &QToolButton::toggled, this, [this](bool open) {
        disclosure_->setArrowType(open ? Qt::DownArrow : Qt::RightArrow);
        names_->setVisible(open);
    });

    // A new batch takes Undo away from this row, and undoing one can bring it back, so every
    // change of the history matters, not only those to this batch.
    connect(&scanner, &Scanner::historyChanged, this, &NameChangeRow::refresh);
    connect(&scanner, &Scanner::isScanningChanged, this, &NameChangeRow::refresh);
    refresh();
}

// Undo shows only on the batch that is last in the history, and is greyed out during a scan. An
// empty history, or a batch no longer in it, hides the button.
void NameChangeRow::refresh()
{
    const bool newest = !scanner_.history().isEmpty() && scanner_.history().last().id == id_;
    undo_->setVisible(newest);
    undo_->setEnabled(!scanner_.isScanning());
}

// Names the folder of the first record only, even if others lie elsewhere: a first file
// /home/docs/a.txt gives " · in docs". The separator is part of the result, so a batch without
// records adds nothing to the detail line.
QString NameChangeRow::folderText(const RenameBatch& batch)
{
    if (batch.records.isEmpty())
        return {};
    return QStringLiteral(" · in ") +
           lastPathComponent(QUrl::fromLocalFile(parentPath(batch.records.first().from)));
}

// A rename reads "old.txt → new.txt". For a trash batch the record's target is not used; the line
// ends in the word Trash.
QString NameChangeRow::line(const RenameBatch& batch, const RenameRecord& record)
{
    const QString from = lastPathComponent(record.from);
    if (batch.kind == BatchKind::trash)
        return from + QStringLiteral(" → Trash");
    return from + QStringLiteral(" → ") + lastPathComponent(record.to);
}

// Three renames in the folder docs read "3 items · 14:05 · in docs" in a locale with a 24-hour
// clock. No separator is added before the folder, since folderText() brings its own.
QString NameChangeRow::detailText(const RenameBatch& batch, const QLocale& locale)
{
    return counted(batch.records.size(), QStringLiteral("item")) + QStringLiteral(" · ") +
           locale.toString(batch.date.toLocalTime().time(), QLocale::ShortFormat) + folderText(batch);
}

// --- Recent Folders --------------------------------------------------------------------------------------

RecentFoldersList::RecentFoldersList(Scanner& scanner, QWidget* parent)
    : HomeList(scanner,
               QStringLiteral(
                   "Folders you check will be listed here, so you can check them again with one click."),
               parent)
{
    setObjectName(QStringLiteral("recentFoldersList"));
    auto* footer = new QWidget(this);
    auto* layout = new QHBoxLayout(footer);
    layout->setContentsMargins(Theme::points(12), 0, Theme::points(12), Theme::points(8));
    // Pushes the clear button to the right edge.
    layout->addStretch();
    auto* clear = new QPushButton(footer);
    clear->setObjectName(QStringLiteral("clearRecentButton"));
    PlainText::setText(clear, QStringLiteral("Clear Recent Folders"));
    clear->setFlat(true);
    clear->setAutoDefault(false);
    clear->setFont(Theme::font(Theme::TextStyle::caption));
    connect(clear, &QPushButton::clicked, this, [this] { scanner_.clearRecentFolders(); });
    layout->addWidget(clear);
    setFooter(footer);
    connect(&scanner, &Scanner::recentFoldersChanged, this, &RecentFoldersList::schedule);
}

// The path is the key, as a row shows nothing that can change while the path stays the same. Only
// the first shownFolders entries are listed, in the scanner's order; fewer, or none, are fine.
QList<HomeList::Row> RecentFoldersList::currentRows()
{
    QList<Row> rows;
    const QList<QUrl> urls = scanner_.recentFolderURLs();
    for (qsizetype i = 0; i < std::min<qsizetype>(shownFolders, urls.size()); ++i) {
        const QUrl url = urls[i];
        rows.append({filePath(url), [this, url] {
                         // The row is itself a button without text, so focus, keyboard and click
                         // work for its whole area; the labels are laid out on top of it. Since it
                         // has no text to read out, its accessible name is set by hand.
                         auto* row = new QPushButton(nullptr);
                         row->setObjectName(QStringLiteral("recentFolderRow"));
                         row->setFlat(true);
                         row->setAutoDefault(false);
                         row->setCursor(Qt::PointingHandCursor);
                         PlainText::setToolTip(row, QStringLiteral("Scan ") + filePath(url));
                         row->setAccessibleName(QStringLiteral("Scan ") + lastPathComponent(url));
                         connect(row, &QPushButton::clicked, row, [this, url] { scanner_.setRoot(url); });
                         auto* layout = new QHBoxLayout(row);
                         layout->setContentsMargins(Theme::points(12), Theme::points(8), Theme::points(12),
                                                    Theme::points(8));
                         layout->setSpacing(Theme::points(10));
                         layout->addWidget(symbolLabel(QStringLiteral("folder"),
                                                       Theme::color(Theme::Color::accent), 16, row));
                         auto* texts = new QVBoxLayout;
                         texts->setSpacing(Theme::points(1));
                         ElidedLabel* name = elided(lastPathComponent(url), Theme::TextStyle::body,
                                                    Theme::Color::primaryText, row);
                         name->setObjectName(QStringLiteral("folderName"));
                         texts->addWidget(name);
                         texts->addWidget(elided(parentPath(url), Theme::TextStyle::caption,
                                                 Theme::Color::secondaryText, row));
                         layout->addLayout(texts, 1);
                         // Centred on the row's middle, as the chevron beside it is.
                         PlainLabel* scan = Panels::label(QStringLiteral("Scan"), Theme::TextStyle::caption,
                                                          Theme::Color::accent, row, false);
                         scan->setObjectName(QStringLiteral("scanLabel"));
                         scan->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
                         layout->addWidget(scan);
                         QLabel* chevron = symbolLabel(QStringLiteral("chevron.right"),
                                                       Theme::color(Theme::Color::secondaryText), 10, row);
                         chevron->setObjectName(QStringLiteral("chevron"));
                         layout->addWidget(chevron);
                         // The labels let the clicks through to the button that is the row.
                         for (QWidget* child : row->findChildren<QWidget*>())
                             child->setAttribute(Qt::WA_TransparentForMouseEvents);
                         // A push button takes its size hint from its own text, which is empty
                         // here, and not from the layout on it. Without this minimum the row would
                         // be too low for its two lines, and it has to be set after the labels are
                         // added.
                         row->setMinimumHeight(layout->sizeHint().height());
                         return row;
                     }});
    }
    return rows;
}
