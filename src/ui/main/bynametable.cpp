/*
 * Shows the scanner's visible issues as a two-column table, a deletion tick box and a name, and
 * keeps rows, selection, marks and column widths in step with the scanner. Scanner signals set
 * dirty flags through schedule(), and one queued refreshNow() then works them off: rows go into
 * the model, names are measured, columns fitted and the selection copied to the view. The model
 * holds copies of the issues but asks the scanner for marks. Changes made in the view go back to
 * the scanner, with syncing_ and fitting_ stopping the table's own updates from being taken for
 * the user's. Code that needs current rows at once calls flush() first.
 */
#include "ui/main/bynametable.h"

#include "scanner/scanner.h"
#include "ui/common/plain_text.h"
#include "ui/common/theme.h"
#include "ui/main/columnfit.h"
#include "ui/main/namelabel.h"
#include "ui/main/table_keys.h"

#include <QContextMenuEvent>
#include <QHeaderView>
#include <QItemSelection>
#include <QMenu>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>

namespace {

// Beyond this many separate blocks of removed rows, one reset is cheaper than removing block by block
// (a filter that hides every other row of a long list, say).
constexpr int maxRemovalBlocks = 64;
// While only arrivals come in (a scan filling the list), the rows are brought up to date at most this
// often, in milliseconds.
constexpr qint64 fillInterval = 100;
// A refresh while a scan fills the list takes in at most this many of the issues appended since the one
// before, the rest on the turns after: each arrival costs the main thread some microseconds (copied, sorted
// in, measured, counted by the view), and a fast scan of many flagged names brought thousands a turn.
constexpr qsizetype maxArrivalsPerRefresh = 1000;

// The mark is passed in because an Issue does not carry it; the callers read it from the scanner
// at the moment the cell is asked for.
NameCell cellOf(const Issue& issue, bool marked)
{
    NameCell cell;
    cell.url = issue.url;
    cell.isFolder = issue.isDirectory;
    for (const Misspelling& misspelling : issue.misspellings)
        cell.misspelled << misspelling.word;
    for (const NameCleanup& cleanup : issue.cleanups)
        cell.cleanups << cleanup.kind;
    cell.marked = marked;
    return cell;
}

// Compares the first `count` ids and nothing else of the rows. Both lists must hold at least
// `count` rows, so setRows checks the sizes before each call.
bool sameIds(const QList<Issue>& a, const QList<Issue>& b, qsizetype count)
{
    for (qsizetype i = 0; i < count; ++i) {
        if (a[i].id != b[i].id)
            return false;
    }
    return true;
}

} // namespace

// --- ByNameModel ---------------------------------------------------------------------------------------

ByNameModel::ByNameModel(Scanner& scanner, QObject* parent) : QAbstractTableModel(parent), scanner_(scanner)
{
}

int ByNameModel::rowCount(const QModelIndex& parent) const
{
    // A valid parent is a cell, and cells of a table have no children, hence 0.
    return parent.isValid() ? 0 : int(rows_.size());
}

int ByNameModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 2;
}

QVariant ByNameModel::data(const QModelIndex& index, int role) const
{
    // An index may outlast the rows it was made for, so the row is checked against the list before
    // it is read.
    if (!index.isValid() || index.row() >= rows_.size())
        return {};
    const Issue& issue = rows_[index.row()];
    if (index.column() == deleteColumn) {
        switch (role) {
        case Qt::CheckStateRole:
            // The mark is looked up by URL on each call and is not stored in the row, which is why
            // a change of marks needs a dataChanged from marksChanged() but no new rows.
            return scanner_.isMarked(issue.url) ? Qt::Checked : Qt::Unchecked;
        case Qt::AccessibleTextRole:
            return TrashMark::accessibleText(issue.url);
        case Qt::ToolTipRole:
            return PlainText::toolTip(TrashMark::toolTipText());
        default:
            return {};
        }
    }
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return issue.name();
    case Qt::ToolTipRole:
        return PlainText::toolTip(NameCellPainter::toolTip(cellOf(issue, scanner_.isMarked(issue.url))));
    case NameLabelDelegate::cellRole:
        return QVariant::fromValue(cellOf(issue, scanner_.isMarked(issue.url)));
    default:
        return {};
    }
}

// Accepts a tick in the Delete column and nothing else; the new state goes to the scanner, from
// which data() then reads it back.
bool ByNameModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || index.column() != deleteColumn || role != Qt::CheckStateRole ||
        index.row() >= rows_.size())
        return false;
    // Qt::Checked alone counts as marked; a partly checked value would unmark.
    const bool marked = value.toInt() == Qt::Checked;
    scanner_.setMarked(rows_[index.row()].url, marked);
    // The signal spans both columns because the name cell carries the mark too and has to be
    // repainted with the box.
    Q_EMIT dataChanged(this->index(index.row(), deleteColumn), this->index(index.row(), nameColumn));
    return true;
}

Qt::ItemFlags ByNameModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (index.column() == deleteColumn)
        flags |= Qt::ItemIsUserCheckable;
    return flags;
}

QVariant ByNameModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal)
        return {};
    if (role == Qt::DisplayRole)
        return section == deleteColumn ? QStringLiteral("Delete") : QStringLiteral("Name");
    if (role == Qt::TextAlignmentRole && section == deleteColumn)
        return int(Qt::AlignCenter);
    return {};
}

// Finds the row of an id, or -1 when it is not shown. After insertRows has merged rows into the
// middle the index is stale, and the first lookup rebuilds it here; refreshes with no lookup
// between them thus do not pay for a rebuild.
int ByNameModel::rowOf(const QUuid& id) const
{
    if (rowOfStale_) {
        rowOfStale_ = false;
        rowOf_.clear();
        rowOf_.reserve(rows_.size());
        for (int row = 0; row < rows_.size(); ++row)
            rowOf_.insert(rows_[row].id, row);
    }
    return rowOf_.value(id, -1);
}

// Rebuilds the index at once. setRows needs it exact between its steps, since it looks for
// arrivals in it.
void ByNameModel::reindex()
{
    rowOfStale_ = false;
    rowOf_.clear();
    rowOf_.reserve(rows_.size());
    for (int row = 0; row < rows_.size(); ++row)
        rowOf_.insert(rows_[row].id, row);
}

// Turns the present rows into `next` with the smallest change signals it can, so that the view
// keeps its selection and scroll position. Returns how many rows at the top are known to be
// unchanged, which measureRows uses to decide whether the widths found so far still hold; 0 means
// measure afresh.
qsizetype ByNameModel::setRows(QList<Issue> next)
{
    // The paths below add to the index or look ids up in it, so it has to match rows_ before they
    // start.
    if (rowOfStale_)
        reindex();
    const qsizetype oldCount = rows_.size();
    const qsizetype common = std::min(oldCount, next.size());
    // Both are cleared first so that the early returns leave no claim of pure arrivals from an
    // earlier call.
    onlyArrived_ = false;
    arrived_.clear();

    // The usual cases while a scan runs and after a fix in place: the same rows, or more at the end.
    if (next.size() >= oldCount && sameIds(rows_, next, oldCount)) {
        // One range from the first to the last changed row is reported, even if rows between them
        // are the same: changes in rows 3 and 40 give one signal for 3 to 40.
        qsizetype firstChanged = -1;
        qsizetype lastChanged = -1;
        for (qsizetype i = 0; i < common; ++i) {
            if (!(rows_[i] == next[i])) {
                if (firstChanged < 0)
                    firstChanged = i;
                lastChanged = i;
            }
        }
        if (next.size() > oldCount) {
            beginInsertRows({}, int(oldCount), int(next.size() - 1));
            // Replacing the whole list between the begin and end calls is sound because the ids of
            // the old rows are the same; changed contents among them are reported separately
            // below.
            rows_ = std::move(next);
            for (qsizetype row = oldCount; row < rows_.size(); ++row)
                rowOf_.insert(rows_[row].id, int(row));
            endInsertRows();
        } else {
            // Same ids in the same places, so the index stays right and no structural signal is
            // needed.
            rows_ = std::move(next);
        }
        if (firstChanged >= 0)
            Q_EMIT dataChanged(index(int(firstChanged), deleteColumn), index(int(lastChanged), nameColumn));
        // With 500 old rows and the first change in row 120 this gives 120; with no change it
        // gives 500, and just the rows after those need measuring.
        return firstChanged >= 0 ? firstChanged : oldCount;
    }

    QHash<QUuid, int> nextRow;
    nextRow.reserve(next.size());
    for (int row = 0; row < next.size(); ++row)
        nextRow.insert(next[row].id, row);

    // What the Name column's width was measured from stays true when no row leaves and no name or
    // clean-up changes.
    bool measuresKept = true;
    // A row whose id is missing from `next`, a changed URL or another number of clean-ups ends the
    // search, as the widest name or the highest count may have come from that row.
    for (const Issue& row : std::as_const(rows_)) {
        const auto found = nextRow.constFind(row.id);
        if (found == nextRow.constEnd()) {
            measuresKept = false;
            break;
        }
        const Issue& coming = next[*found];
        if (!(coming.url == row.url) || coming.cleanups.size() != row.cleanups.size()) {
            measuresKept = false;
            break;
        }
    }

    // Rows that leave, in blocks from the bottom so that the rows above keep their numbers.
    QList<std::pair<int, int>> removals;
    // Each pass finds the bottom of a block and walks up to its top. If rows 1, 2 and 4 of six
    // leave, the blocks are {4, 4} and then {1, 2}; removing row 4 first leaves 1 and 2 where they
    // were.
    for (int row = int(oldCount) - 1; row >= 0; --row) {
        if (nextRow.contains(rows_[row].id))
            continue;
        int top = row;
        while (top > 0 && !nextRow.contains(rows_[top - 1].id))
            --top;
        removals.append({top, row});
        row = top;
    }
    // The blocks are counted before the first is removed, so the reset starts from an untouched
    // list.
    if (removals.size() > maxRemovalBlocks) {
        beginResetModel();
        rows_ = std::move(next);
        reindex();
        endResetModel();
        return 0;
    }
    for (const auto& [top, bottom] : removals) {
        beginRemoveRows({}, top, bottom);
        // The rows have to go between the begin and end calls, so that the list and the row count
        // the view has been told of agree after each block.
        rows_.remove(top, bottom - top + 1);
        endRemoveRows();
    }
    // Rows below a removed block have moved up and the removed ids are still in the index; without
    // this, the search for arrivals would miss an id and number the others wrongly.
    if (!removals.isEmpty())
        reindex();

    // Rows that arrive go to the end first; the move below puts them in place.
    QList<Issue> arriving;
    // The index now holds the surviving rows, so an id it lacks is new. Walking `next` keeps the
    // arrivals in their final relative order.
    for (const Issue& issue : std::as_const(next)) {
        if (!rowOf_.contains(issue.id))
            arriving << issue;
    }
    if (!arriving.isEmpty()) {
        beginInsertRows({}, int(rows_.size()), int(rows_.size() + arriving.size() - 1));
        for (const Issue& issue : std::as_const(arriving)) {
            rowOf_.insert(issue.id, int(rows_.size()));
            rows_ << issue;
        }
        endInsertRows();
    }

    // Now the same rows as `next`, perhaps in another order. (Ids repeated in `next` would leave the
    // counts apart; a reset copes with anything.)
    if (rows_.size() != next.size()) {
        beginResetModel();
        rows_ = std::move(next);
        reindex();
        endResetModel();
        return 0;
    }
    // The order already fits, as when rows left and none moved. Contents may still differ, so the
    // new list is taken over and the whole range is reported as changed.
    if (sameIds(rows_, next, next.size())) {
        rows_ = std::move(next);
        if (!rows_.isEmpty())
            Q_EMIT dataChanged(index(0, deleteColumn), index(int(rows_.size() - 1), nameColumn));
        // The arrivals are handed on when the old rows kept their names and clean-up counts:
        // measureRows then looks at the new rows alone, wherever they landed.
        onlyArrived_ = measuresKept;
        if (measuresKept)
            arrived_ = std::move(arriving);
        return 0;
    }
    // A move of the layout lets selection and current index follow their rows, where a reset would
    // drop them.
    Q_EMIT layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const QModelIndexList from = persistentIndexList();
    QModelIndexList to;
    to.reserve(from.size());
    // The old ids are read from rows_ here, so this has to come before rows_ is replaced. An id
    // without a new row gets an invalid index, which drops that persistent index.
    for (const QModelIndex& old : from) {
        const int row = nextRow.value(rows_[old.row()].id, -1);
        to << (row >= 0 ? index(row, old.column()) : QModelIndex());
    }
    rows_ = std::move(next);
    rowOf_ = std::move(nextRow);
    changePersistentIndexList(from, to);
    Q_EMIT layoutChanged({}, QAbstractItemModel::VerticalSortHint);
    onlyArrived_ = measuresKept;
    if (measuresKept)
        arrived_ = std::move(arriving);
    return 0;
}

// Reports the whole table as changed, because the scanner's signal is taken without saying which
// marks changed. The empty check avoids a range that ends at row -1.
void ByNameModel::marksChanged()
{
    if (!rows_.isEmpty())
        Q_EMIT dataChanged(index(0, deleteColumn), index(int(rows_.size() - 1), nameColumn));
}

// Adds arrivals to a sorted list without comparing the rows already there. `places` has one entry
// for each arrival, in rising order: the number of old rows that go before it. With old rows A, C,
// E and arrivals B, D the places are 1 and 2, and the result is A, B, C, D, E.
void ByNameModel::insertRows(QList<Issue> rows, const QList<qsizetype>& places)
{
    // Set even when nothing arrives: an empty arrived_ then tells measureRows that there is
    // nothing new to measure.
    onlyArrived_ = true;
    arrived_.clear();
    if (rows.isEmpty())
        return;
    const qsizetype oldCount = rows_.size();
    // The places rise, so if the first arrival belongs after the last old row, the others do too.
    if (places.first() == oldCount) {
        // All after the last row, as in a list in scan order.
        beginInsertRows({}, int(oldCount), int(oldCount + rows.size() - 1));
        rows_.append(rows);
        // A stale index is left alone, as adding to it would be wasted; the next lookup rebuilds
        // it from the full list.
        if (!rowOfStale_) {
            for (qsizetype row = oldCount; row < rows_.size(); ++row)
                rowOf_.insert(rows_[row].id, int(row));
        }
        endInsertRows();
        arrived_ = std::move(rows);
        return;
    }
    // The rows come in at the end, then one move of the layout puts them in place: inserting each
    // at its place would move the rows below it once for every arrival.
    beginInsertRows({}, int(oldCount), int(oldCount + rows.size() - 1));
    rows_.append(rows);
    endInsertRows();

    Q_EMIT layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // Row `row` of before moves down by the number of arrivals placed at or above it.
    const auto newRowOf = [&places, oldCount](int row) {
        // An appended row `oldCount + k` is arrival k; it lands after its old rows and the k
        // arrivals before it. In the example D is k = 1 with place 2, so it goes to row 3.
        if (row >= oldCount)
            return int(places[row - oldCount] + (row - oldCount));
        // upper_bound counts an arrival placed exactly at `row` as above it. In the example C, old
        // row 1, has one place not greater than 1 and moves to row 2, while E, old row 2, has two
        // and moves to row 4.
        return int(row +
                   (std::upper_bound(places.cbegin(), places.cend(), qsizetype(row)) - places.cbegin()));
    };
    const QModelIndexList from = persistentIndexList();
    QModelIndexList to;
    to.reserve(from.size());
    for (const QModelIndex& old : from)
        to << index(newRowOf(old.row()), old.column());
    // Merged in place from the bottom, so that the list keeps its memory: a new list of a long list on
    // every turn costs more in fresh pages than the moves themselves.
    qsizetype write = rows_.size();
    qsizetype read = oldCount;
    // The last arrival goes first: old rows that belong below it move to the end, then it is
    // written above them. `write` stays ahead of `read` by the number of arrivals still to place,
    // so no old row is overwritten before it has moved. What is left above the first arrival is
    // already in place.
    for (qsizetype i = rows.size() - 1; i >= 0; --i) {
        while (read > places[i])
            rows_[--write] = std::move(rows_[--read]);
        // Taken from `rows`, not from the copies appended to rows_, because those are overwritten
        // as the merge goes on.
        rows_[--write] = rows[i];
    }
    // Set before layoutChanged, so that a listener asking for a row already gets the merged
    // numbers.
    rowOfStale_ = true;
    changePersistentIndexList(from, to);
    Q_EMIT layoutChanged({}, QAbstractItemModel::VerticalSortHint);
    arrived_ = std::move(rows);
}

// --- ByNameTable ---------------------------------------------------------------------------------------

ByNameTable::ByNameTable(Scanner& scanner, QWidget* parent)
    : TickBoxTable(ByNameModel::deleteColumn, parent), scanner_(scanner)
{
    setObjectName(QStringLiteral("byNameTable"));
    setAccessibleName(QStringLiteral("By Name"));
    model_ = new ByNameModel(scanner_, this);
    // The model goes in before the header and selection are set up: resize modes of single columns
    // need the columns to exist, and setModel gives the view a new selection model, to which the
    // connection below has to be made.
    setModel(model_);
    setItemDelegateForColumn(ByNameModel::deleteColumn, new TrashMarkDelegate(this));
    setItemDelegateForColumn(ByNameModel::nameColumn, new NameLabelDelegate(this));

    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setShowGrid(false);
    setAlternatingRowColors(true);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setContextMenuPolicy(Qt::CustomContextMenu);
    TableKeys::configure(this);

    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(Theme::tableRowHeight(fontMetrics()));

    QHeaderView* header = horizontalHeader();
    header->setStretchLastSection(false);
    header->setHighlightSections(false);
    header->setSectionsClickable(true);
    header->setSortIndicatorShown(true);
    header->setSectionResizeMode(ByNameModel::deleteColumn, QHeaderView::Fixed);
    header->setSectionResizeMode(ByNameModel::nameColumn, QHeaderView::Interactive);
    header->setMinimumSectionSize(1);
    connect(header, &QHeaderView::sectionClicked, this, &ByNameTable::headerClicked);
    connect(header, &QHeaderView::sectionResized, this, &ByNameTable::nameSectionResized);

    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &ByNameTable::viewSelectionChanged);
    connect(this, &QWidget::customContextMenuRequested, this, &ByNameTable::showContextMenu);

    connect(&scanner_, &Scanner::issuesChanged, this, [this] { schedule(true, false, false); });
    connect(&scanner_, &Scanner::searchTextChanged, this, [this] { schedule(true, false, false); });
    // Noted separately from the dirty rows, because a new order also scrolls the selection into
    // view once the rows are in place.
    connect(&scanner_, &Scanner::issueSortChanged, this, [this] {
        sortChanged_ = true;
        schedule(true, false, false);
    });
    connect(&scanner_, &Scanner::selectionChanged, this, [this] { schedule(false, true, false); });
    connect(&scanner_, &Scanner::markedForTrashChanged, this, [this] { schedule(false, false, true); });

    rowsTimer_ = new QTimer(this);
    rowsTimer_->setSingleShot(true);
    // The timer ran for the whole of the required pause, so this refresh is forced and does not
    // check the spacing again.
    connect(rowsTimer_, &QTimer::timeout, this, [this] { refreshNow(true); });
    measureTimer_ = new QTimer(this);
    measureTimer_->setSingleShot(true);
    // Goes on with names left over from earlier turns; the columns are fitted again when the
    // minimum width has changed.
    connect(measureTimer_, &QTimer::timeout, this, [this] {
        if (measureWaiting(false)) {
            fitColumns();
            Q_EMIT rowsRefreshed();
        }
    });
    clock_.start();
    refreshNow(true);
}

ByNameTable::~ByNameTable() = default;

QModelIndex ByNameTable::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers)
{
    const bool toFirstOrLast = action == MoveHome || action == MoveEnd;
    return TableKeys::inCurrentColumn(
        toFirstOrLast, QTableView::moveCursor(action, TableKeys::rowwise(toFirstOrLast, modifiers)),
        currentIndex());
}

// Collects what has changed and queues one refresh for the lot: ten signals in a turn lead to a
// single refreshNow().
void ByNameTable::schedule(bool rows, bool selection, bool marks)
{
    rowsDirty_ = rowsDirty_ || rows;
    selectionDirty_ = selectionDirty_ || selection;
    marksDirty_ = marksDirty_ || marks;
    if (pending_)
        return;
    pending_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // If flush() or the timer has done the work in the meantime, pending_ is already false
            // and this call does nothing.
            if (pending_)
                refreshNow(false);
        },
        Qt::QueuedConnection);
}

// Brings the table fully up to date before returning: no pause between refreshes, no limit on
// arrivals and no time budget for measuring.
void ByNameTable::flush()
{
    if (pending_ || rowsDirty_ || selectionDirty_ || marksDirty_)
        refreshNow(true, true);
    if (measureWaiting(true)) {
        fitColumns();
        Q_EMIT rowsRefreshed();
    }
}

// Works off the dirty flags. `force` skips the pause between row refreshes, `allArrivals` the
// limit on how many issues one refresh takes in. Rows come before marks and selection, since a
// selected id can be found only once its row is there.
void ByNameTable::refreshNow(bool force, bool allArrivals)
{
    pending_ = false;
    bool rows = rowsDirty_;
    // For example, with the last refresh ended at 1000 ms, a spacing of 100 and the clock at 1040,
    // 60 ms remain. The rows stay dirty for the timer, while marks and selection are still handled
    // now. A running timer is not restarted, so steady arrivals cannot keep putting the refresh
    // off.
    if (rows && !force) {
        // Filling: a scan brings rows on every turn, and each refresh repaints every row in view.
        const qint64 wait = lastRowsEnd_ + rowsSpacing() - clock_.elapsed();
        if (wait > 0) {
            rows = false;
            if (!rowsTimer_->isActive())
                rowsTimer_->start(int(wait));
        }
    }
    if (rows) {
        rowsDirty_ = false;
        rowsTimer_->stop();
    }
    const bool selection = std::exchange(selectionDirty_, false);
    const bool marks = std::exchange(marksDirty_, false);
    // Taken together with the rows: if they are put off, the note of a new order waits with them.
    const bool sorted = rows && std::exchange(sortChanged_, false);

    if (rows) {
        const qint64 start = clock_.elapsed();
        const quint64 revision = scanner_.visibleIssuesRevision();
        const qsizetype issueCount = scanner_.issues().size();
        std::optional<Scanner::IssueArrivals> arrivals;
        qsizetype upTo = issueCount;
        // The same revision as last time lets the scanner give just the issues added since. With
        // 1200 taken in and 3500 present, this refresh goes up to 2200. If the scanner gives no
        // arrivals, the full visible list is set instead and the limit does not apply.
        if (shownRevision_ == revision) {
            if (!allArrivals && issueCount - shownIssues_ > maxArrivalsPerRefresh)
                upTo = shownIssues_ + maxArrivalsPerRefresh;
            arrivals = scanner_.visibleIssuesSince(shownIssues_, upTo, revision);
        }
        // Removing or resetting rows can change the view's selection; the flag stops
        // viewSelectionChanged from writing that back to the scanner.
        syncing_ = true;
        qsizetype unchanged = model_->rowCount();
        if (arrivals)
            model_->insertRows(std::move(arrivals->rows), arrivals->places);
        else
            unchanged = model_->setRows(scanner_.visibleIssues());
        lastOnlyInserted_ = arrivals.has_value();
        syncing_ = false;
        shownIssues_ = arrivals ? upTo : issueCount;
        shownRevision_ = revision;
        // The order matters: measureRows finds which names need measuring, measureWaiting measures
        // what fits into this turn, and fitColumns uses the minimum width that results.
        measureRows(unchanged);
        measureWaiting(false);
        fitColumns();
        updateSortIndicator();
        lastRowsEnd_ = clock_.elapsed();
        lastRowsCost_ = lastRowsEnd_ - start;
        // The issues left for later come on the next turns, as soon as the spacing allows.
        arrivalsLeft_ = shownIssues_ < issueCount;
        // arrivalsLeft_ has to be set by now, because rowsSpacing() chooses the shorter pause by
        // it.
        if (arrivalsLeft_) {
            rowsDirty_ = true;
            rowsTimer_->start(int(rowsSpacing()));
        }
    }
    if (marks)
        model_->marksChanged();
    if (rows || selection)
        syncSelectionFromModel(selection, sorted);
    if (rows)
        Q_EMIT rowsRefreshed();
}

qint64 ByNameTable::rowsSpacing() const
{
    // Issues still waiting from the last refresh come after a pause as long as it took, so that the
    // list catches up with a fast scan at half the main thread's time at most; otherwise a refresh that
    // only inserted waits for fillInterval, and a costly one twice its cost.
    if (arrivalsLeft_)
        return std::max<qint64>(lastRowsCost_, 1);
    // An insertion that took 5 ms waits 100 ms, one that took 60 waits 120. A full update that
    // took 7 ms needs no pause, and one that took 8 waits 16.
    return std::max(lastRowsCost_ >= 8 ? 2 * lastRowsCost_ : 0, lastOnlyInserted_ ? fillInterval : 0);
}

// Keeps the widest name and the highest clean-up count, measuring as few rows as it can. Rows that
// only arrived are taken by themselves; otherwise the measured rows are trusted as far as
// `unchangedRows` reaches.
void ByNameTable::measureRows(qsizetype unchangedRows)
{
    const QList<Issue>& rows = model_->rows();
    // The sum check makes sure that the measured rows and the arrivals together make up the whole
    // list; if not, the general way below is used.
    if (model_->onlyArrived() && measuredRows_ + model_->arrived().size() == rows.size()) {
        measureNames(std::span(model_->arrived().constData(), size_t(model_->arrived().size())));
        measuredRows_ = rows.size();
        nameMinimum_ = ColumnFit::nameColumnWidth(widestName_, mostCleanups_);
        return;
    }
    // A maximum cannot be lowered without looking at every row again, so a change among the
    // measured rows starts over. Known widths are kept for that, until they far outnumber the
    // rows: for 1000 rows, above 6096 entries.
    if (unchangedRows < measuredRows_) {
        measuredRows_ = 0;
        widestName_ = 0;
        mostCleanups_ = 0;
        unmeasured_.clear();
        if (nameWidths_.size() > 2 * rows.size() + 4096)
            nameWidths_.clear();
    }
    measureNames(std::span(rows.constData(), size_t(rows.size())).subspan(size_t(measuredRows_)));
    measuredRows_ = rows.size();
    nameMinimum_ = ColumnFit::nameColumnWidth(widestName_, mostCleanups_);
}

// Takes known widths at once and puts unknown names on unmeasured_, so that the slow text
// measuring is left to measureWaiting.
void ByNameTable::measureNames(std::span<const Issue> rows)
{
    const int cap = ColumnFit::boldNameCap();
    for (const Issue& row : rows) {
        // Once the widest name has reached the cap, further names are passed over, but clean-ups
        // are still counted because they add to the column's width on their own.
        if (widestName_ < cap) {
            // A name surely narrower than the widest cannot widen the column, and is not measured.
            QString name = row.name();
            if (!ColumnFit::surelyNarrower(name, true, widestName_)) {
                if (const int* width = nameWidths_.find(name))
                    widestName_ = std::max(widestName_, *width);
                else
                    unmeasured_.append(std::move(name));
            }
        }
        mostCleanups_ = std::max(mostCleanups_, row.cleanups.size());
    }
}

// Measures names left by measureNames until none remain, the cap is reached or, unless `all` is
// set, the time is used up. Returns whether the minimum width changed, so that the caller knows to
// fit the columns.
bool ByNameTable::measureWaiting(bool all)
{
    // A few milliseconds a turn: the column reaches its width a little later, and input is never held.
    constexpr qint64 budgetNs = 6'000'000;
    const int minimumBefore = nameMinimum_;
    QElapsedTimer spent;
    spent.start();
    const int cap = ColumnFit::boldNameCap();
    while (!unmeasured_.isEmpty() && widestName_ < cap) {
        // Checked between names, so a turn may run over by the one name it is measuring.
        if (!all && spent.nsecsElapsed() > budgetNs)
            break;
        const QString name = unmeasured_.takeLast();
        // The widest may have grown since the name was put here.
        if (ColumnFit::surelyNarrower(name, true, widestName_))
            continue;
        const int* known = nameWidths_.find(name);
        const int width = known ? *known : nameWidths_.insert(name, ColumnFit::measure(name, true));
        widestName_ = std::max(widestName_, width);
    }
    // At the cap the remaining names cannot matter any more, and dropping them lets the timer
    // stop.
    if (widestName_ >= cap)
        unmeasured_.clear();
    nameMinimum_ = ColumnFit::nameColumnWidth(widestName_, mostCleanups_);
    if (unmeasured_.isEmpty())
        measureTimer_->stop();
    else if (!measureTimer_->isActive())
        measureTimer_->start(0);
    return nameMinimum_ != minimumBefore;
}

// Makes the view's selection match the scanner's. Selected ids without a row, such as those hidden
// by a filter, are passed over here and stay selected in the scanner. With `scrollIfMoved` the
// first selected row is shown if the view's selection differed, with `scrollAlways` in either
// case.
void ByNameTable::syncSelectionFromModel(bool scrollIfMoved, bool scrollAlways)
{
    QList<int> rows;
    for (const QUuid& id : scanner_.selection()) {
        const int row = model_->rowOf(id);
        if (row >= 0)
            rows << row;
    }
    std::sort(rows.begin(), rows.end());

    QSet<QUuid> shown;
    const QItemSelection current = selectionModel()->selection();
    for (const QItemSelectionRange& range : current) {
        for (int row = range.top(); row <= range.bottom(); ++row)
            shown.insert(model_->issueAt(row).id);
    }
    QSet<QUuid> wanted;
    for (const int row : std::as_const(rows))
        wanted.insert(model_->issueAt(row).id);
    // Ids are compared so that a selection the user just made in the view, coming back through the
    // scanner, neither selects again nor scrolls.
    const bool differs = shown != wanted;

    if (differs) {
        QItemSelection selection;
        // The sorted rows are joined into unbroken ranges: 2, 3, 4 and 9 become 2 to 4 and 9. This
        // keeps a large selection down to few ranges.
        for (qsizetype i = 0; i < rows.size();) {
            qsizetype j = i;
            while (j + 1 < rows.size() && rows[j + 1] == rows[j] + 1)
                ++j;
            selection.select(model_->index(rows[i], ByNameModel::deleteColumn),
                             model_->index(rows[j], ByNameModel::nameColumn));
            i = j + 1;
        }
        syncing_ = true;
        selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        syncing_ = false;
    }
    if (!rows.isEmpty()) {
        const QModelIndex currentIndex = selectionModel()->currentIndex();
        // Keyboard movement starts from the current row, so it is brought into the selection if it
        // lies outside; NoUpdate leaves the selection itself as it is.
        if (!currentIndex.isValid() || !wanted.contains(model_->issueAt(currentIndex.row()).id)) {
            syncing_ = true;
            selectionModel()->setCurrentIndex(model_->index(rows.first(), ByNameModel::nameColumn),
                                              QItemSelectionModel::NoUpdate);
            syncing_ = false;
        }
        if ((scrollIfMoved && differs) || scrollAlways)
            scrollTo(model_->index(rows.first(), ByNameModel::nameColumn));
    }
}

// Hands the user's selection to the scanner as ids, which stay valid when rows move. Changes made
// by the table itself are left out through syncing_.
void ByNameTable::viewSelectionChanged()
{
    if (syncing_)
        return;
    QSet<QUuid> ids;
    const QItemSelection selection = selectionModel()->selection();
    for (const QItemSelectionRange& range : selection) {
        for (int row = range.top(); row <= range.bottom(); ++row)
            ids.insert(model_->issueAt(row).id);
    }
    if (ids != scanner_.selection())
        scanner_.setSelection(ids);
}

void ByNameTable::headerClicked(int section)
{
    // Both columns sort by the name: the leading comparator flips, or the name order comes first.
    QList<IssueSortKey> keys = scanner_.issueSort();
    if (!keys.isEmpty() && keys.first().column == IssueSortKey::Column::name) {
        NameOrder& order = keys.first().comparator;
        order.order = order.order == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    } else {
        // Sorting by name goes in front and the keys that were there remain after it, to settle
        // ties.
        keys.prepend(IssueSortKey{});
    }
    sortSection_ = section;
    // The indicator is updated right after this, so the arrow turns at once while the rows follow
    // with the queued refresh.
    scanner_.setIssueSort(keys);
    updateSortIndicator();
}

void ByNameTable::updateSortIndicator()
{
    const QList<IssueSortKey>& keys = scanner_.issueSort();
    if (keys.isEmpty()) {
        // Section -1 shows no arrow on either column.
        horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
        return;
    }
    horizontalHeader()->setSortIndicator(sortSection_, keys.first().comparator.order);
}

// Gives the Name column the largest of its minimum, the space left in the viewport and the width
// the user chose. With a viewport of 600 and a Delete column of 60, a minimum of 400 gives 540 and
// a minimum of 700 gives 700, with sideways scrolling.
void ByNameTable::fitColumns()
{
    // resizeSection emits sectionResized; the flag keeps nameSectionResized from storing this
    // width as the user's.
    fitting_ = true;
    QHeaderView* header = horizontalHeader();
    const int deleteWidth = ColumnFit::deleteWidth();
    header->resizeSection(ByNameModel::deleteColumn, deleteWidth);
    const int fill = viewport()->width() - deleteWidth;
    header->resizeSection(ByNameModel::nameColumn, std::max({nameMinimum_, fill, userNameWidth_}));
    fitting_ = false;
}

void ByNameTable::nameSectionResized(int logical, int, int newSize)
{
    if (fitting_ || logical != ByNameModel::nameColumn)
        return;
    const int fill = viewport()->width() - ColumnFit::deleteWidth();
    // A drag below the minimum is undone at once, and the user's width is forgotten.
    if (newSize < nameMinimum_) {
        fitting_ = true;
        horizontalHeader()->resizeSection(ByNameModel::nameColumn, std::max(nameMinimum_, fill));
        fitting_ = false;
        userNameWidth_ = 0;
        return;
    }
    // A width is remembered only if it goes beyond the free space. With 540 free, 650 is kept
    // through later fits, while 500 is stored as 0 and the column fills the window again at the
    // next fit.
    userNameWidth_ = newSize > fill ? newSize : 0;
}

void ByNameTable::resizeEvent(QResizeEvent* event)
{
    QTableView::resizeEvent(event);
    // The free space depends on the viewport, so the columns are fitted again after the base class
    // has handled the new size.
    fitColumns();
}

// Gives the issues an action on this row applies to: the whole selection if the row is part of it,
// else that row alone. A row outside the table, such as -1 from an invalid index, gives an empty
// set.
QSet<QUuid> ByNameTable::targetOf(int row) const
{
    if (row < 0 || row >= model_->rowCount())
        return {};
    const QUuid id = model_->issueAt(row).id;
    const QSet<QUuid>& selection = scanner_.selection();
    if (selection.contains(id))
        return selection;
    return {id};
}

// Builds the menu for the row at `pos`, in viewport coordinates, or returns null where there is no
// row. The caller owns the menu.
std::unique_ptr<QMenu> ByNameTable::contextMenuAt(const QPoint& pos)
{
    // Waiting changes are taken in before the row is looked up, so that the menu acts on rows that
    // match the scanner's present state.
    flush();
    const QModelIndex index = indexAt(pos);
    const QSet<QUuid> target = index.isValid() ? targetOf(index.row()) : QSet<QUuid>{};
    if (target.isEmpty())
        return nullptr;

    // Everything the entries act on is taken now, from all issues in their stored order.
    QList<Issue> targetIssues;
    QList<Issue> withCleanups;
    for (const Issue& issue : scanner_.issues()) {
        if (!target.contains(issue.id))
            continue;
        targetIssues << issue;
        if (!issue.cleanups.isEmpty())
            withCleanups << issue;
    }
    QStringList words;
    for (const Misspelling& misspelling : Scanner::uniqueMisspellings(targetIssues))
        words << misspelling.word;
    const QStringList hyphenated = scanner_.hyphenatedWords(targetIssues);

    auto menu = std::make_unique<QMenu>(this);
    // Captures `menu` by reference and is used only while the menu is being built. The actions
    // themselves hold copies of what they need, so rows that change while the menu is open do not
    // alter their target.
    const auto add = [&menu](const QString& text, bool available, auto action) {
        QAction* entry = menu->addAction(QString());
        PlainText::setText(entry, text);
        entry->setToolTip(QString());
        entry->setEnabled(available);
        QObject::connect(entry, &QAction::triggered, menu.get(), action);
        return entry;
    };

    add(QStringLiteral("Quick Look"), true, [this, target] {
        // The scanner's calls here work on its selection, so the target is selected first; a right
        // click on an unselected row thereby selects that row.
        scanner_.setSelection(target);
        scanner_.quickLookSelection();
    });
    add(QStringLiteral("Show in File Manager"), true, [this, target] {
        scanner_.setSelection(target);
        scanner_.revealSelection();
    });
    menu->addSeparator();
    add(QStringLiteral("Mark / Unmark for Deletion"), true, [this, target] {
        scanner_.setSelection(target);
        scanner_.toggleMarksOnSelection();
    });
    if (!withCleanups.isEmpty()) {
        // Uses the issues collected above and leaves the selection as it was; the number in the
        // label is the number of issues passed on.
        add(QStringLiteral("Fix Spacing & Dashes (%1)").arg(withCleanups.size()), true,
            [this, withCleanups] { scanner_.fixCleanups(withCleanups, std::nullopt); });
    }
    if (!words.isEmpty()) {
        menu->addSeparator();
        add(QStringLiteral("Ignore Misspelled Words (%1)").arg(words.size()), true,
            [this, words] { scanner_.ignoreWords(words); });
        add(QStringLiteral("Add Misspelled Words to My Word List (%1)").arg(words.size()), true,
            [this, words] { scanner_.addWordsToWordList(words); });
    }
    if (!hyphenated.isEmpty()) {
        add(QStringLiteral("Keep Hyphenated Words (%1)").arg(hyphenated.size()), true,
            [this, hyphenated] { scanner_.keepHyphenated(hyphenated); });
    }
    menu->addSeparator();
    for (const BatchTool tool : BatchTool::allCases()) {
        add(tool.rawValue() + QStringLiteral("…"), true, [this, target, tool] {
            scanner_.setSelection(target);
            scanner_.openBatch(tool, ItemScope(ItemScope::selected));
        });
    }
    return menu;
}

void ByNameTable::showContextMenu(const QPoint& pos)
{
    std::unique_ptr<QMenu> menu = contextMenuAt(pos);
    // exec() returns when the menu closes, and the menu is destroyed at the end of this function.
    if (menu)
        menu->exec(viewport()->mapToGlobal(pos));
}

// Scrolls up or down only. The base class would also move sideways to bring the cell's column into
// view, which would jerk a wide Name column, so the horizontal position is put back.
void ByNameTable::scrollTo(const QModelIndex& index, ScrollHint hint)
{
    QScrollBar* sideways = horizontalScrollBar();
    const int x = sideways->value();
    QTableView::scrollTo(index, hint);
    sideways->setValue(x);
}

void ByNameTable::rowDoubleClicked(const QModelIndex& index)
{
    primaryAction(index);
}

void ByNameTable::primaryAction(const QModelIndex& index)
{
    // An invalid index has row -1, for which targetOf gives an empty set, so nothing is selected
    // or opened.
    const QSet<QUuid> target = targetOf(index.row());
    if (target.isEmpty())
        return;
    scanner_.setSelection(target);
    scanner_.quickLookSelection();
}
