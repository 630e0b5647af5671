#include "ui/main/resulttables.h"

#include "scanner/scanner.h"
#include "ui/common/icons.h"
#include "ui/common/plain_text.h"
#include "ui/common/theme.h"

#include <QAbstractTableModel>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMenu>

namespace {

void configure(QTableView* view)
{
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setAlternatingRowColors(true);
    view->verticalHeader()->hide();
    view->setWordWrap(false);
    view->setTextElideMode(Qt::ElideMiddle);
    view->horizontalHeader()->setHighlightSections(false);
}

template <typename Self> void scheduleOnce(Self* self, bool& pending)
{
    if (pending)
        return;
    pending = true;
    QMetaObject::invokeMethod(
        self,
        [self, &pending] {
            if (pending)
                self->refresh();
        },
        Qt::QueuedConnection);
}

} // namespace

// --- By Word ---

class WordTable::Model : public QAbstractTableModel
{
public:
    QList<WordGroup> groups;

    int rowCount(const QModelIndex& parent) const override
    {
        return parent.isValid() ? 0 : int(groups.size());
    }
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
        const WordGroup& group = groups[index.row()];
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
            if (role == Qt::DisplayRole)
                return group.suggestions.isEmpty() ? QStringLiteral("—") : group.suggestions.first();
            if (role == Qt::ToolTipRole)
                return group.suggestions.isEmpty()
                           ? QStringLiteral("No suggestions")
                           : PlainText::toolTip(QStringLiteral("Suggestions: ") +
                                                group.suggestions.join(QStringLiteral(", ")));
            if (role == Qt::ForegroundRole)
                return Theme::color(Theme::Color::secondaryText);
            break;
        }
        return {};
    }
    void reset(QList<WordGroup> rows)
    {
        beginResetModel();
        groups = std::move(rows);
        endResetModel();
    }
};

WordTable::WordTable(Scanner& scanner, QWidget* parent) : QTableView(parent), scanner_(scanner)
{
    setObjectName(QStringLiteral("byWordTable"));
    configure(this);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSortingEnabled(false);
    model_ = new Model;
    model_->setParent(this);
    setModel(model_);
    horizontalHeader()->setStretchLastSection(true);
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        if (syncing_)
            return;
        const QModelIndexList rows = selectionModel()->selectedRows();
        std::optional<QString> key;
        if (!rows.isEmpty())
            key = model_->groups[rows.first().row()].key;
        if (key != scanner_.selectedWordKey())
            scanner_.setSelectedWordKey(key);
    });
    for (const auto signal :
         {&Scanner::issuesChanged, &Scanner::searchTextChanged, &Scanner::selectedWordKeyChanged})
        connect(&scanner_, signal, this, [this] { scheduleOnce(this, pending_); });
    refresh();
}

void WordTable::refresh()
{
    pending_ = false;
    syncing_ = true;
    model_->reset(scanner_.visibleWordGroups());
    resizeColumnsToContents();
    const std::optional<QString> key = scanner_.selectedWordKey();
    for (int row = 0; key && row < model_->groups.size(); ++row) {
        if (model_->groups[row].key == *key) {
            selectRow(row);
            break;
        }
    }
    syncing_ = false;
}

// --- All Items ---

class AllItemsTable::Model : public QAbstractTableModel
{
public:
    explicit Model(Scanner& scanner) : scanner_(scanner) {}
    QList<ItemRow> rows;

    int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : int(rows.size()); }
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
        const ItemRow& row = rows[index.row()];
        switch (index.column()) {
        case 0:
            if (role == Qt::CheckStateRole)
                return scanner_.isMarked(row.url) ? Qt::Checked : Qt::Unchecked;
            break;
        case 1:
            if (role == Qt::DisplayRole)
                return row.name();
            if (role == Qt::ToolTipRole)
                return PlainText::toolTip(filePath(row.url));
            if (role == Qt::FontRole && scanner_.isMarked(row.url)) {
                QFont font;
                font.setStrikeOut(true);
                return font;
            }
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
        scanner_.setMarked(rows[index.row()].url, value.toInt() == Qt::Checked);
        return true;
    }
    void reset(QList<ItemRow> items)
    {
        beginResetModel();
        rows = std::move(items);
        endResetModel();
    }

private:
    Scanner& scanner_;
};

AllItemsTable::AllItemsTable(Scanner& scanner, QWidget* parent) : QTableView(parent), scanner_(scanner)
{
    setObjectName(QStringLiteral("allItemsTable"));
    configure(this);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    model_ = new Model(scanner_);
    model_->setParent(this);
    setModel(model_);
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
            paths.insert(model_->rows[index.row()].id());
        if (paths != scanner_.itemSelection())
            scanner_.setItemSelection(paths);
    });
    connect(this, &QTableView::doubleClicked, this, [this](const QModelIndex& index) {
        targetRow(index);
        scanner_.quickLookSelection();
    });
    for (const auto signal :
         {&Scanner::allItemsChanged, &Scanner::searchTextChanged, &Scanner::itemSortChanged,
          &Scanner::itemSelectionChanged, &Scanner::markedForTrashChanged})
        connect(&scanner_, signal, this, [this] { scheduleOnce(this, pending_); });
    refresh();
}

void AllItemsTable::refresh()
{
    pending_ = false;
    syncing_ = true;
    model_->reset(scanner_.visibleItemRows());
    const QList<ItemSortKey> sort = scanner_.itemSort();
    if (!sort.isEmpty()) {
        const int section = sort.first().column == ItemSortKey::Column::modified ? 2
                            : sort.first().column == ItemSortKey::Column::folder ? 3
                                                                                 : 1;
        horizontalHeader()->setSortIndicatorShown(true);
        horizontalHeader()->setSortIndicator(section, sort.first().order);
    }
    const QSet<QString> selected = scanner_.itemSelection();
    QItemSelection selection;
    for (int row = 0; !selected.isEmpty() && row < model_->rows.size(); ++row) {
        if (selected.contains(model_->rows[row].id()))
            selection.select(model_->index(row, 0), model_->index(row, 3));
    }
    selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
    syncing_ = false;
}

void AllItemsTable::targetRow(const QModelIndex& index)
{
    if (!index.isValid())
        return;
    const QString path = model_->rows[index.row()].id();
    if (!scanner_.itemSelection().contains(path))
        scanner_.setItemSelection({path});
}

void AllItemsTable::contextMenuEvent(QContextMenuEvent* event)
{
    showMenuFor(indexAt(viewport()->mapFromGlobal(event->globalPos())), event->globalPos());
}

void AllItemsTable::showMenuFor(const QModelIndex& index, const QPoint& globalPos)
{
    if (!index.isValid())
        return;
    targetRow(index);
    QMenu menu(this);
    connect(menu.addAction(QStringLiteral("Quick Look")), &QAction::triggered, this,
            [this] { scanner_.quickLookSelection(); });
    connect(menu.addAction(QStringLiteral("Show in File Manager")), &QAction::triggered, this,
            [this] { scanner_.revealSelection(); });
    menu.addSeparator();
    QAction* mark = menu.addAction(QStringLiteral("Mark / Unmark for Deletion"));
    connect(mark, &QAction::triggered, this, [this] { scanner_.toggleMarksOnSelection(); });
    menu.addSeparator();
    for (const BatchTool tool : BatchTool::allCases()) {
        QAction* item = menu.addAction(QString());
        PlainText::setText(item, tool.rawValue() + QStringLiteral("…"));
        connect(item, &QAction::triggered, this,
                [this, tool] { scanner_.openBatch(tool, ItemScope::selected); });
    }
    menu.exec(globalPos);
}
