#include "ui/main/resulttables.h"

#include "model/nametools.h"
#include "platform/release.h"
#include "scanner/scanner.h"
#include "ui/common/icons.h"
#include "ui/common/plain_text.h"
#include "ui/common/theme.h"
#include "ui/main/columnfit.h"
#include "ui/main/namelabel.h"
#include "ui/main/table_keys.h"
#include "ui/panels/panel_support.h"

#include <QAbstractTableModel>
#include <QContextMenuEvent>
#include <QElapsedTimer>
#include <QHash>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMenu>
#include <QResizeEvent>
#include <QTimer>

#include <algorithm>
#include <array>
#include <optional>
#include <utility>

namespace {

void configure(QTableView* view)
{
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setAlternatingRowColors(true);
    view->verticalHeader()->hide();
    // Rows as in By Name: the same height, no grid.
    view->setShowGrid(false);
    view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view->verticalHeader()->setDefaultSectionSize(Theme::tableRowHeight(view->fontMetrics()));
    view->setWordWrap(false);
    view->setTextElideMode(Qt::ElideMiddle);
    view->horizontalHeader()->setHighlightSections(false);
    TableKeys::configure(view);
}

template <typename Self> void scheduleOnce(Self* self, bool& pending, void (Self::*refresh)())
{
    if (pending)
        return;
    pending = true;
    QMetaObject::invokeMethod(
        self,
        [self, &pending, refresh] {
            if (pending)
                (self->*refresh)();
        },
        Qt::QueuedConnection);
}

// Where the rows that came in lie in a new list of `count` rows: in a few runs, each at its final
// place, when all `shown` rows of the old list are still there in the same order; none for any other
// change. `same(k, i)` tells whether old row k is new row i.
struct Run
{
    qsizetype at;
    qsizetype count;
};
template <typename Same> std::optional<QList<Run>> arrivals(qsizetype shown, qsizetype count, Same same)
{
    constexpr qsizetype mostRuns = 16;
    QList<Run> runs;
    qsizetype kept = 0;
    for (qsizetype i = 0; i < count && runs.size() <= mostRuns; ++i) {
        if (kept < shown && same(kept, i))
            ++kept;
        else if (!runs.isEmpty() && runs.last().at + runs.last().count == i)
            ++runs.last().count;
        else
            runs.append(Run{i, 1});
    }
    if (kept < shown || runs.size() > mostRuns || shown == 0)
        return std::nullopt;
    return runs;
}

// A table model over one of the model's lists, brought up to date from a newer copy of that list.
template <typename Row> class RowsModel : public QAbstractTableModel
{
public:
    QList<Row> rows;

    int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : int(rows.size()); }

    // When every row shown is still in `next`, in the same order, the rows that came in are inserted
    // (a scan adds them in a few runs) and the others told that their texts may have changed, so the view
    // keeps its place and its selection and lays out only the new rows. Any other change resets the model.
    template <typename Same> void update(QList<Row> next, Same same)
    {
        // Read without detaching either list from the lists it shares its rows with.
        const std::optional<QList<Run>> runs =
            arrivals(rows.size(), next.size(), [&](qsizetype k, qsizetype i) {
                return same(std::as_const(rows)[k], std::as_const(next)[i]);
            });
        if (!runs) {
            beginResetModel();
            rows = std::move(next);
            endResetModel();
            return;
        }
        // Each run goes in at its final place; the runs before it are in already.
        for (const Run& run : *runs) {
            beginInsertRows({}, int(run.at), int(run.at + run.count - 1));
            rows.insert(run.at, run.count, Row{});
            // Copied: `next` becomes the rows whole below.
            std::copy(next.cbegin() + run.at, next.cbegin() + run.at + run.count, rows.begin() + run.at);
            endInsertRows();
        }
        rows = std::move(next);
        if (!rows.isEmpty())
            Q_EMIT dataChanged(index(0, 0), index(int(rows.size()) - 1, columnCount({}) - 1));
    }
};

} // namespace

// --- By Word ---

namespace {

// Whether a Top suggestion cell waits for the dictionary's search.
constexpr int pendingRole = Qt::UserRole + 1;

} // namespace

class WordTable::Model : public RowsModel<WordGroup>
{
public:
    int columnCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : 3; }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
            return {};
        static const char* const titles[] = {"Misspelled word", "Names", "Top suggestion"};
        return QString::fromLatin1(titles[section]);
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        const WordGroup& group = rows[index.row()];
        switch (index.column()) {
        case 0:
            if (role == Qt::DisplayRole || role == Qt::ToolTipRole)
                return group.word;
            if (role == Qt::ForegroundRole)
                return Theme::color(Theme::Color::misspelledWord);
            break;
        case 1:
            if (role == Qt::DisplayRole)
                return QString::number(group.count());
            break;
        default:
            if (role == Qt::ForegroundRole)
                return Theme::color(Theme::Color::secondaryText);
            if (group.suggestionsPending) {
                if (role == Qt::DisplayRole || role == Qt::ToolTipRole)
                    return Panels::lookingForSuggestions();
                if (role == pendingRole)
                    return true;
                break;
            }
            if (role == Qt::DisplayRole)
                return group.suggestions.isEmpty() ? QStringLiteral("—") : group.suggestions.first();
            if (role == Qt::ToolTipRole)
                return group.suggestions.isEmpty()
                           ? QStringLiteral("No suggestions")
                           : PlainText::toolTip(QStringLiteral("Suggestions: ") +
                                                group.suggestions.join(QStringLiteral(", ")));
            break;
        }
        return {};
    }

    // Takes `next`, the same groups in the same order, and repaints the suggestions of the rows given (at
    // once: a view repaints what it shows of them).
    void fillIn(const QList<WordGroup>& next, const std::vector<int>& changed)
    {
        rows = next;
        if (changed.empty())
            return;
        const auto [first, last] = std::minmax_element(changed.cbegin(), changed.cend());
        Q_EMIT dataChanged(index(*first, 2), index(*last, 2));
    }
};

namespace {

// Cuts the text of a cell whose suggestions are still searched for at its end, where the other cells
// are cut in the middle: the start of that phrase is what tells.
class TopSuggestionDelegate : public PlainTextDelegate
{
public:
    using PlainTextDelegate::PlainTextDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem cell = option;
        if (index.data(pendingRole).toBool())
            cell.textElideMode = Qt::ElideRight;
        PlainTextDelegate::paint(painter, cell, index);
    }
};

} // namespace

WordTable::WordTable(Scanner& scanner, QWidget* parent) : QTableView(parent), scanner_(scanner)
{
    setObjectName(QStringLiteral("byWordTable"));
    setAccessibleName(QStringLiteral("By Word"));
    configure(this);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSortingEnabled(false);
    model_ = new Model;
    model_->setParent(this);
    setModel(model_);
    setItemDelegate(new PlainTextDelegate(this));
    setItemDelegateForColumn(2, new TopSuggestionDelegate(this));
    horizontalHeader()->setStretchLastSection(true);
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        if (syncing_)
            return;
        const QModelIndexList rows = selectionModel()->selectedRows();
        std::optional<QString> key;
        if (!rows.isEmpty())
            key = std::as_const(model_->rows)[rows.first().row()].key;
        if (key != scanner_.selectedWordKey())
            scanner_.setSelectedWordKey(key);
    });
    for (const auto signal : {&Scanner::issuesChanged, &Scanner::searchTextChanged})
        connect(&scanner_, signal, this, [this] { schedule(true); });
    connect(&scanner_, &Scanner::selectedWordKeyChanged, this, [this] { schedule(false); });
    // Right after the model's turn that filled them in, reading the same groups as the window's fit.
    connect(&scanner_, &Scanner::suggestionsFilledIn, this, [this](const QSet<QString>& keys) {
        filledIn_.unite(keys);
        scheduleOnce(this, fillInPending_, &WordTable::showFilledIn);
    });
    refresh();
}

void WordTable::schedule(bool rows)
{
    rowsDirty_ = rowsDirty_ || rows;
    // A hidden table catches up when it is shown; while a scan runs it measures the groups that came in,
    // so that the columns of a long list are ready by then.
    if (isVisible())
        scheduleOnce(this, pending_, &WordTable::refresh);
    else if (rows && scanner_.isScanning())
        scheduleOnce(this, measurePending_, &WordTable::measureArrivals);
}

void WordTable::measureArrivals()
{
    measurePending_ = false;
    const Scanner::WordGroupsAsMet met = scanner_.wordGroupsAsMet();
    if (met.layout != measuredLayout_ || measured_.measured > met.groups.size()) {
        measured_ = {};
        measuredLayout_ = met.layout;
    }
    ColumnFit::measureNewGroups(met.groups, measured_);
}

void WordTable::showFilledIn()
{
    fillInPending_ = false;
    const QSet<QString> keys = std::exchange(filledIn_, {});
    // What was measured of the groups as they came in lacks the new suggestions: the next fit measures
    // the rows whole.
    measuredLayout_ = 0;
    // A hidden table reads its rows again when shown, as does one that is about to.
    if (!isVisible()) {
        rowsDirty_ = true;
        return;
    }
    if (rowsDirty_)
        return;
    // The groups are changed in place: the same rows in the same order, only those words' suggestions
    // differ. Anything else is read again as any change of the list is.
    const QList<WordGroup> next = scanner_.visibleWordGroups();
    if (next.size() != model_->rows.size()) {
        schedule(true);
        return;
    }
    // One pass over the rows: an index of them would take longer to make than a few such passes.
    std::vector<int> changed;
    for (qsizetype row = 0; row < next.size(); ++row) {
        if (keys.contains(next[row].key))
            changed.push_back(int(row));
    }
    for (const int row : changed) {
        if (next[row].key != std::as_const(model_->rows)[row].key) {
            schedule(true);
            return;
        }
    }
    QStringList found;
    for (const int row : changed) {
        if (!next[row].suggestions.isEmpty())
            found << next[row].suggestions.first();
    }
    const QList<WordGroup> before = model_->rows;
    model_->fillIn(next, changed);
    // Only the Top suggestion column can change: the words and counts are those measured already.
    placeColumns(ColumnFit::byWordColumnsFilledIn(before, model_->rows, found));
}

QModelIndex WordTable::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers)
{
    const bool toFirstOrLast = action == MoveHome || action == MoveEnd;
    return TableKeys::inCurrentColumn(
        toFirstOrLast, QTableView::moveCursor(action, TableKeys::rowwise(toFirstOrLast, modifiers)),
        currentIndex());
}

void WordTable::showEvent(QShowEvent* event)
{
    refresh();
    QTableView::showEvent(event);
}

void WordTable::refresh()
{
    pending_ = false;
    syncing_ = true;
    if (std::exchange(rowsDirty_, false)) {
        model_->update(scanner_.visibleWordGroups(),
                       [](const WordGroup& a, const WordGroup& b) { return a.key == b.key; });
        fitColumns();
    }
    const std::optional<QString> key = scanner_.selectedWordKey();
    int selected = -1;
    for (int row = 0; key && row < model_->rows.size(); ++row) {
        if (std::as_const(model_->rows)[row].key == *key) {
            selected = row;
            break;
        }
    }
    if (selected >= 0)
        selectRow(selected);
    else
        clearSelection();
    syncing_ = false;
}

void WordTable::fitColumns()
{
    // The groups measured as they came in are the rows when the layout of the groups is the same and no
    // group is filtered out; the few that came in since are measured now.
    std::array<int, 3> widths{};
    const Scanner::WordGroupsAsMet met = scanner_.wordGroupsAsMet();
    if (met.layout == measuredLayout_ && measured_.measured > 0 && met.groups.size() == model_->rows.size() &&
        !ColumnFit::isLastByWordList(model_->rows)) {
        ColumnFit::measureNewGroups(met.groups, measured_);
        widths = ColumnFit::byWordColumns(model_->rows, measured_);
    } else {
        widths = ColumnFit::byWordColumns(model_->rows);
    }
    placeColumns(widths);
}

void WordTable::placeColumns(const std::array<int, 3>& widths)
{
    fitted_ = widths;
    for (int column = 0; column < 3; ++column)
        horizontalHeader()->resizeSection(column, widths[size_t(column)]);
    Q_EMIT columnsFitted();
}

int WordTable::listWidth() const
{
    return fitted_[0] + fitted_[1] + fitted_[2] + Theme::points(24);
}

// --- All Items ---

class AllItemsTable::Model : public QAbstractTableModel
{
public:
    explicit Model(Scanner& scanner) : scanner_(scanner) {}
    ~Model() override { release(); }

    int rowCount(const QModelIndex& parent) const override
    {
        return parent.isValid() ? 0 : int(shown_.size());
    }
    const ItemRow& row(int at) const { return *shown_[size_t(at)]; }

    // A new order of the same rows moves them (the selection and the current row go with them); rows
    // that only came in are inserted (a few runs at most); any other change resets the model.
    // Whether the rows shown changed, not only their order.
    bool update(Scanner::ItemRowView next)
    {
        if (next.rows == rows_ && reorders(next)) {
            reorder(next);
            return false;
        }
        const std::optional<QList<Run>> runs =
            arrivals(qsizetype(shown_.size()), next.size(),
                     [&](qsizetype k, qsizetype i) { return shown_[size_t(k)]->url == next[i].url; });
        if (!runs) {
            beginResetModel();
            show(std::move(next));
            endResetModel();
            return true;
        }
        // Each run goes in at its final place; the runs before it are in already. The rows shown meanwhile
        // are those of both lists, which stay alive until the end.
        std::shared_ptr<const std::vector<ItemRow>> old = rows_;
        for (const Run& run : *runs) {
            beginInsertRows({}, int(run.at), int(run.at + run.count - 1));
            std::vector<const ItemRow*> added;
            for (qsizetype i = run.at; i < run.at + run.count; ++i)
                added.push_back(&next[i]);
            shown_.insert(shown_.begin() + run.at, added.cbegin(), added.cend());
            endInsertRows();
        }
        show(std::move(next));
        platform::release::inBackground(std::move(old));
        if (!shown_.empty())
            Q_EMIT dataChanged(index(0, 0), index(rowCount({}) - 1, columnCount({}) - 1));
        return true;
    }

    int columnCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : 4; }
    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        Qt::ItemFlags flags = QAbstractTableModel::flags(index);
        if (index.column() == 0)
            flags |= Qt::ItemIsUserCheckable;
        return flags;
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
            return {};
        static const char* const titles[] = {"Delete", "Name", "Date Modified", "Location"};
        return QString::fromLatin1(titles[section]);
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        const ItemRow& row = this->row(index.row());
        switch (index.column()) {
        case 0:
            if (role == Qt::CheckStateRole)
                return scanner_.isMarked(row.url) ? Qt::Checked : Qt::Unchecked;
            if (role == Qt::AccessibleTextRole)
                return TrashMark::accessibleText(row.url);
            break;
        case 1:
            if (role == Qt::DisplayRole)
                return row.name();
            if (role == Qt::ToolTipRole)
                return PlainText::toolTip(filePath(row.url));
            if (role == NameLabelDelegate::cellRole)
                return QVariant::fromValue(NameCell{.url = row.url,
                                                    .isFolder = isFolder(row),
                                                    .misspelled = {},
                                                    .cleanups = {},
                                                    .marked = scanner_.isMarked(row.url)});
            break;
        case 2:
            if (role == Qt::DisplayRole)
                return Scanner::dateText(row.modified);
            if (role == Qt::ToolTipRole)
                return Scanner::fullDateText(row.modified);
            if (role == Qt::ForegroundRole)
                return Theme::color(Theme::Color::secondaryText);
            break;
        default:
            if (role == Qt::DisplayRole)
                return scanner_.relativeFolder(row.url);
            if (role == Qt::ToolTipRole)
                return PlainText::toolTip(row.folder());
            if (role == Qt::ForegroundRole)
                return Theme::color(Theme::Color::secondaryText);
            break;
        }
        return {};
    }
    bool setData(const QModelIndex& index, const QVariant& value, int role) override
    {
        if (index.column() != 0 || role != Qt::CheckStateRole)
            return false;
        scanner_.setMarked(row(index.row()).url, value.toInt() == Qt::Checked);
        return true;
    }
    // Whether a row is a folder (not a link to one, and not a package, which counts as a file), for its
    // icon. Asked only for the rows painted, and kept until the rows are read again.
    bool isFolder(const ItemRow& row) const
    {
        const QString path = row.id();
        auto found = folders_.constFind(path);
        if (found == folders_.constEnd())
            found = folders_.insert(path, NameTools::splitName(row.url).isFolder);
        return *found;
    }
    void forgetKinds() { folders_.clear(); }

    // The Delete and Name cells of every row, after the marks changed.
    void marksChanged()
    {
        if (!shown_.empty())
            Q_EMIT dataChanged(index(0, 0), index(rowCount({}) - 1, 1));
    }

private:
    void show(Scanner::ItemRowView next)
    {
        release();
        rows_ = std::move(next.rows);
        shown_.resize(next.order.size());
        for (size_t i = 0; i < next.order.size(); ++i)
            shown_[i] = &(*rows_)[next.order[i]];
    }
    // The rows go on the release thread: the last of a large list takes a while to free.
    void release()
    {
        if (rows_)
            platform::release::inBackground(std::exchange(rows_, {}));
    }
    // Whether `next` shows exactly the rows shown now, of the same list.
    bool reorders(const Scanner::ItemRowView& next) const
    {
        if (!rows_ || next.order.size() != shown_.size())
            return false;
        std::vector<bool> shown(rows_->size());
        for (const ItemRow* row : shown_)
            shown[size_t(row - rows_->data())] = true;
        return std::all_of(next.order.cbegin(), next.order.cend(), [&shown](quint32 i) { return shown[i]; });
    }
    void reorder(Scanner::ItemRowView next)
    {
        Q_EMIT layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
        std::vector<int> rowOf(rows_->size());
        for (size_t i = 0; i < next.order.size(); ++i)
            rowOf[next.order[i]] = int(i);
        const QModelIndexList before = persistentIndexList();
        QModelIndexList after;
        after.reserve(before.size());
        for (const QModelIndex& index : before)
            after.append(
                this->index(rowOf[size_t(shown_[size_t(index.row())] - rows_->data())], index.column()));
        show(std::move(next));
        changePersistentIndexList(before, after);
        Q_EMIT layoutChanged({}, QAbstractItemModel::VerticalSortHint);
    }

    Scanner& scanner_;
    // The list the rows belong to, and the rows in the order shown.
    std::shared_ptr<const std::vector<ItemRow>> rows_;
    std::vector<const ItemRow*> shown_;
    mutable QHash<QString, bool> folders_;
};

AllItemsTable::AllItemsTable(Scanner& scanner, QWidget* parent) : TickBoxTable(0, parent), scanner_(scanner)
{
    setObjectName(QStringLiteral("allItemsTable"));
    setAccessibleName(QStringLiteral("All Items"));
    configure(this);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    model_ = new Model(scanner_);
    model_->setParent(this);
    setModel(model_);
    // The Delete and Name cells as in the By Name table; both paint only the rows in view.
    setItemDelegateForColumn(0, new TrashMarkDelegate(this));
    setItemDelegateForColumn(1, new NameLabelDelegate(this));
    for (const int column : {2, 3})
        setItemDelegateForColumn(column, new PlainTextDelegate(this));
    horizontalHeader()->setStretchLastSection(true);
    horizontalHeader()->setSectionsClickable(true);
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int section) {
        const ItemSortKey::Column column = section == 2   ? ItemSortKey::Column::modified
                                           : section == 3 ? ItemSortKey::Column::folder
                                                          : ItemSortKey::Column::name;
        QList<ItemSortKey> sort = scanner_.itemSort();
        ItemSortKey key{column, Qt::AscendingOrder};
        // Clicking the column that leads the order reverses it.
        if (!sort.isEmpty() && sort.first().column == column)
            key.order = sort.first().order == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
        sort.removeIf([column](const ItemSortKey& k) { return k.column == column; });
        sort.prepend(key);
        scanner_.setItemSort(sort);
    });
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        if (syncing_)
            return;
        QSet<QString> paths;
        for (const QModelIndex& index : selectionModel()->selectedRows())
            paths.insert(model_->row(index.row()).id());
        if (paths != scanner_.itemSelection())
            scanner_.setItemSelection(paths);
    });
    connect(this, &QTableView::doubleClicked, this, [this](const QModelIndex& index) {
        targetRow(index);
        scanner_.quickLookSelection();
    });
    for (const auto signal :
         {&Scanner::allItemsChanged, &Scanner::searchTextChanged, &Scanner::itemSortChanged})
        connect(&scanner_, signal, this, [this] { schedule(true); });
    connect(&scanner_, &Scanner::itemSelectionChanged, this, [this] { schedule(false); });
    connect(&scanner_, &Scanner::markedForTrashChanged, this, [this] {
        marksDirty_ = true;
        schedule(false);
    });
    refresh();
}

void AllItemsTable::schedule(bool rows)
{
    rowsDirty_ = rowsDirty_ || rows;
    // A hidden table catches up when it is shown.
    if (isVisible())
        scheduleOnce(this, pending_, &AllItemsTable::catchUp);
}

QModelIndex AllItemsTable::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers)
{
    const bool toFirstOrLast = action == MoveHome || action == MoveEnd;
    return TableKeys::inCurrentColumn(
        toFirstOrLast, QTableView::moveCursor(action, TableKeys::rowwise(toFirstOrLast, modifiers)),
        currentIndex());
}

void AllItemsTable::showEvent(QShowEvent* event)
{
    pending_ = true;
    catchUp();
    QTableView::showEvent(event);
}

void AllItemsTable::catchUp()
{
    if (!pending_)
        return;
    // The rows of a scan that has just ended are made off the main thread: until they are ready the
    // table keeps what it shows and looks again shortly.
    if (rowsDirty_ && !scanner_.itemRowsReady()) {
        QTimer::singleShot(10, this, &AllItemsTable::catchUp);
        return;
    }
    refresh();
}

void AllItemsTable::refresh()
{
    pending_ = false;
    syncing_ = true;
    if (std::exchange(rowsDirty_, false)) {
        model_->forgetKinds();
        if (model_->update(scanner_.visibleItemRowView()))
            fitColumns();
        marksDirty_ = false;
    }
    if (std::exchange(marksDirty_, false))
        model_->marksChanged();
    const QList<ItemSortKey> sort = scanner_.itemSort();
    if (!sort.isEmpty()) {
        const int section = sort.first().column == ItemSortKey::Column::modified ? 2
                            : sort.first().column == ItemSortKey::Column::folder ? 3
                                                                                 : 1;
        horizontalHeader()->setSortIndicatorShown(true);
        horizontalHeader()->setSortIndicator(section, sort.first().order);
    }
    const QSet<QString> selected = scanner_.itemSelection();
    // A sort moves the selected rows with it; only a selection that differs is made again.
    QSet<QString> shown;
    for (const QModelIndex& index : selectionModel()->selectedRows())
        shown.insert(model_->row(index.row()).id());
    if (shown != selected) {
        QItemSelection selection;
        for (int row = 0; !selected.isEmpty() && row < model_->rowCount({}); ++row) {
            if (selected.contains(model_->row(row).id()))
                selection.select(model_->index(row, 0), model_->index(row, 3));
        }
        selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
    }
    syncing_ = false;
}

void AllItemsTable::fitColumns()
{
    // A part still scheduled for the rows before is dropped.
    const int generation = fit_.generation + 1;
    fit_ = Fit{};
    fit_.generation = generation;
    horizontalHeader()->resizeSection(0, ColumnFit::deleteWidth());
    fitSome();
}

void AllItemsTable::fitSome()
{
    // 100,000 rows take a while to measure (reading each name from its URL is most of it), so they are
    // measured a part at a time, a few milliseconds a turn, the columns widening as they go; a new set of
    // rows starts again. A turn stays short so that a repaint in the same turn still leaves the window
    // answering in time.
    constexpr int rowsPerPart = 1024;
    constexpr qint64 turnNs = 4'000'000;
    QElapsedTimer turn;
    turn.start();
    const int rows = model_->rowCount({});
    if (fit_.widestDate < 0)
        fit_.widestDate = ColumnFit::measure(QStringLiteral("Date Modified"));
    QStringList names;
    QStringList dates;
    do {
        const int end = std::min(rows, fit_.next + rowsPerPart);
        names.clear();
        dates.clear();
        for (int row = fit_.next; row < end; ++row) {
            const ItemRow& item = model_->row(row);
            names << item.name();
            // The date texts have a minute's precision: each minute is written once.
            const qint64 minute = item.modified.isValid() ? item.modified.toSecsSinceEpoch() / 60 : -1;
            if (!fit_.minutes.contains(minute)) {
                fit_.minutes.insert(minute);
                dates << Scanner::dateText(item.modified);
            }
        }
        fit_.next = end;
        fit_.widestName = ColumnFit::widestBoldName(names, fit_.widestName);
        fit_.widestDate = ColumnFit::widestText(dates, fit_.widestDate);
    } while (fit_.next < rows && turn.nsecsElapsed() < turnNs);
    placeColumns();
    if (fit_.next < rows) {
        const int generation = ++fit_.generation;
        QTimer::singleShot(0, this, [this, generation] {
            if (fit_.generation == generation)
                fitSome();
        });
    }
}

void AllItemsTable::placeColumns()
{
    if (fit_.widestDate < 0)
        return;
    const int date = ColumnFit::textColumnWidth(fit_.widestDate);
    // A very long name does not push Date Modified and Location out of view: its full text is in the
    // tooltip.
    const int room = viewport()->width() - ColumnFit::deleteWidth() - date - Theme::points(minLocationWidth);
    const int name =
        std::min(ColumnFit::nameColumnWidth(fit_.widestName, 0), std::max(room, Theme::points(minNameWidth)));
    horizontalHeader()->resizeSection(1, name);
    horizontalHeader()->resizeSection(2, date);
}

void AllItemsTable::resizeEvent(QResizeEvent* event)
{
    QTableView::resizeEvent(event);
    placeColumns();
}

bool AllItemsTable::columnsFitted() const
{
    return fit_.next >= model_->rowCount({});
}

void AllItemsTable::targetRow(const QModelIndex& index)
{
    const QSet<QString> target = targetOf(index);
    if (!target.isEmpty() && target != scanner_.itemSelection())
        scanner_.setItemSelection(target);
}

QSet<QString> AllItemsTable::targetOf(const QModelIndex& index) const
{
    if (!index.isValid())
        return {};
    const QString path = model_->row(index.row()).id();
    const QSet<QString> selection = scanner_.itemSelection();
    if (selection.contains(path))
        return selection;
    return {path};
}

void AllItemsTable::contextMenuEvent(QContextMenuEvent* event)
{
    showMenuFor(indexAt(viewport()->mapFromGlobal(event->globalPos())), event->globalPos());
}

void AllItemsTable::showMenuFor(const QModelIndex& index, const QPoint& globalPos)
{
    // The rows the entries act on are taken now and become the selection only when an entry runs: a menu
    // closed without a choice changes nothing.
    const QSet<QString> target = targetOf(index);
    if (target.isEmpty())
        return;
    QMenu menu(this);
    const auto add = [this, &menu, target](const QString& text, auto action) {
        QAction* entry = menu.addAction(QString());
        PlainText::setText(entry, text);
        connect(entry, &QAction::triggered, this, [this, target, action] {
            if (target != scanner_.itemSelection())
                scanner_.setItemSelection(target);
            action();
        });
    };
    add(QStringLiteral("Quick Look"), [this] { scanner_.quickLookSelection(); });
    add(QStringLiteral("Show in File Manager"), [this] { scanner_.revealSelection(); });
    menu.addSeparator();
    add(QStringLiteral("Mark / Unmark for Deletion"), [this] { scanner_.toggleMarksOnSelection(); });
    menu.addSeparator();
    for (const BatchTool tool : BatchTool::allCases()) {
        add(tool.rawValue() + QStringLiteral("…"),
            [this, tool] { scanner_.openBatch(tool, ItemScope::selected); });
    }
    menu.exec(globalPos);
}
