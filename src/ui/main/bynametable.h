#pragma once

// The By Name table: one row per name with findings, a Delete tick box and the name cell. Rows, selection
// and sort order all live in the model; the table shows `Scanner::visibleIssues()` and writes back what the
// user changes. Updates are made in place (rows inserted, removed or moved, never a rebuild) and coalesced
// to one per turn of the event loop, so a scan that appends issues thirty times a second costs one pass
// per turn and the user's selection, scroll position and focus stay where they are.

#include "model/types.h"
#include "ui/main/tickboxtable.h"

#include <QAbstractTableModel>
#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QSet>
#include <QStringList>
#include <QUuid>

#include <array>
#include <memory>
#include <optional>
#include <span>

class QMenu;
class QTimer;
class Scanner;

// The adapter between the model's visible issues and the table. It keeps the visible rows of the last
// refresh (what each paint needs) and nothing else.
class ByNameModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Column { deleteColumn = 0, nameColumn = 1 };

    explicit ByNameModel(Scanner& scanner, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // Brings the rows to `rows`, moving, inserting and removing as needed. Returns how many of the first
    // rows are exactly as they were.
    qsizetype setRows(QList<Issue> rows);
    // Inserts `rows` before the rows now at `places` (ascending; a place of rowCount() is the end), as
    // Scanner::visibleIssuesSince() gives them.
    void insertRows(QList<Issue> rows, const QList<qsizetype>& places);
    // The deletion marks changed: every row repaints.
    void marksChanged();

    const QList<Issue>& rows() const { return rows_; }
    // Whether the last setRows() only brought rows in: none left, and those that stayed kept their
    // names and clean-ups. Then `arrived()` are the rows it brought.
    bool onlyArrived() const { return onlyArrived_; }
    const QList<Issue>& arrived() const { return arrived_; }
    const Issue& issueAt(int row) const { return rows_.at(row); }
    // -1 when the issue is not shown.
    int rowOf(const QUuid& id) const;

private:
    void reindex();

    Scanner& scanner_;
    QList<Issue> rows_;
    // Made again when first asked after rows moved.
    mutable QHash<QUuid, int> rowOf_;
    mutable bool rowOfStale_ = false;
    bool onlyArrived_ = false;
    QList<Issue> arrived_;
};

class ByNameTable : public TickBoxTable
{
    Q_OBJECT
public:
    explicit ByNameTable(Scanner& scanner, QWidget* parent = nullptr);
    ~ByNameTable() override;

    ByNameModel* rowsModel() const { return model_; }

    // The Name column's minimum width for the rows shown (ColumnFit::nameWidth of them).
    int nameColumnMinimum() const { return nameMinimum_; }

    // Brings the table up to date now instead of at the end of this turn of the event loop.
    void flush();
    // Nothing of the model's is waiting to be shown.
    bool isUpToDate() const
    {
        return !rowsDirty_ && !selectionDirty_ && !marksDirty_ && unmeasured_.isEmpty();
    }

    // The context menu for a click at `pos` (viewport coordinates): built for the clicked row, or for
    // the selection when it holds the clicked row. None below the last row.
    std::unique_ptr<QMenu> contextMenuAt(const QPoint& pos);
    // The ids a click on `row` acts on.
    QSet<QUuid> targetOf(int row) const;

    // Rows only: the horizontal position stays where the user put it, so the Delete column stays in
    // view when a long name is clicked.
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;

Q_SIGNALS:
    // The rows were brought up to date; the fitted width may have changed.
    void rowsRefreshed();

protected:
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    void resizeEvent(QResizeEvent* event) override;
    // Quick Look for the row (or the selection that holds it).
    void rowDoubleClicked(const QModelIndex& index) override;

private:
    void schedule(bool rows, bool selection, bool marks);
    // `force` refreshes the rows even while a long list is being throttled.
    // `allArrivals`: every issue appended since the last refresh, not only the first
    // maxArrivalsPerRefresh of them.
    void refreshNow(bool force, bool allArrivals = false);
    // How long after the last refresh of the rows the next may come, in milliseconds.
    qint64 rowsSpacing() const;
    void measureRows(qsizetype unchangedRows);
    void measureNames(std::span<const Issue> rows);
    // Measures the names waiting for it: all of them, or for a few milliseconds and the rest on later
    // turns of the event loop. Returns whether the Name column's minimum changed.
    bool measureWaiting(bool all);
    // Shows the model's selection; scrolls to it when it moved (`scrollIfMoved`) or always.
    void syncSelectionFromModel(bool scrollIfMoved, bool scrollAlways);
    void viewSelectionChanged();
    void headerClicked(int section);
    void updateSortIndicator();
    void fitColumns();
    void nameSectionResized(int logical, int oldSize, int newSize);
    void showContextMenu(const QPoint& pos);
    void primaryAction(const QModelIndex& index);

    Scanner& scanner_;
    ByNameModel* model_ = nullptr;
    bool pending_ = false;
    bool rowsDirty_ = true;
    bool selectionDirty_ = true;
    bool marksDirty_ = false;
    bool sortChanged_ = false;
    // Set while the table itself changes rows or selection: the view's own selection signals then say
    // nothing about what the user chose and must never reach the model.
    bool syncing_ = false;
    bool fitting_ = false;
    int sortSection_ = ByNameModel::nameColumn;
    int nameMinimum_ = 0;
    // What the Name column's minimum was worked out from, so that rows added at the end are the only
    // ones measured: the number of rows measured, the widest bold name and the most clean-ups.
    qsizetype measuredRows_ = 0;
    // The bold widths of the names measured, so that measuring every row again (after a sorted insert)
    // costs look-ups; ColumnFit's own cache is smaller than a large list. Kept in parts by the name's hash:
    // one table of 65,536 names rehashed all of them in the turn it grew (30 ms of the main thread's time
    // in a scan of 100,000 German names); a part holds and rehashes a 32nd of them.
    class NameWidths
    {
    public:
        const int* find(const QString& name) const
        {
            const QHash<QString, int>& part = partOf(name);
            const auto found = part.constFind(name);
            return found == part.constEnd() ? nullptr : &*found;
        }
        int insert(const QString& name, int width)
        {
            QHash<QString, int>& part = parts_[partIndex(name)];
            const qsizetype before = part.size();
            part.insert(name, width);
            size_ += part.size() - before;
            return width;
        }
        qsizetype size() const { return size_; }
        void clear()
        {
            for (QHash<QString, int>& part : parts_)
                part.clear();
            size_ = 0;
        }

    private:
        static constexpr size_t partCount = 32;
        // A seed of its own, so the names of one part still spread over all its buckets.
        static size_t partIndex(const QString& name) { return qHash(name, size_t(0x9e3779b9)) % partCount; }
        const QHash<QString, int>& partOf(const QString& name) const { return parts_[partIndex(name)]; }
        std::array<QHash<QString, int>, partCount> parts_;
        qsizetype size_ = 0;
    };
    NameWidths nameWidths_;
    int widestName_ = 0;
    qsizetype mostCleanups_ = 0;
    // Names shown but not measured yet: measuring is costly, and a scan brings thousands a second.
    QStringList unmeasured_;
    QTimer* measureTimer_ = nullptr;
    // What the rows were made from: the number of issues and Scanner::visibleIssuesRevision() then, so
    // that the issues appended since can be inserted alone.
    qsizetype shownIssues_ = 0;
    std::optional<quint64> shownRevision_;
    // The last refresh of the rows took this long; the next waits at least twice as long, so that a very
    // long list being filled never keeps the event loop busy (and at least fillInterval after one that
    // only inserted arrivals).
    qint64 lastRowsCost_ = 0;
    qint64 lastRowsEnd_ = 0;
    // The last refresh of the rows only inserted the issues appended since the one before.
    bool lastOnlyInserted_ = false;
    // The last refresh left some of the issues appended since the one before for the next.
    bool arrivalsLeft_ = false;
    QTimer* rowsTimer_ = nullptr;
    QElapsedTimer clock_;
    int userNameWidth_ = 0;
};
