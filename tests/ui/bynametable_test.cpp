// The By Name table against a real model: rows that follow the results while a scan runs, a selection
// that survives sorting, scans and fixes, and the context menu's targets.
#include "scanner/scan_driver.h"
#include "scanner/scanner_fixture.h"
#include "ui/main/bynametable.h"
#include "ui/main/columnfit.h"

#include <algorithm>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeySequence>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>

#include <gmock/gmock.h>

// Readable failures: names as text.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;

namespace {

// Files under a temporary folder, checked by a fake spell checker that knows the plain words; "a" is
// walked before "b", and the walk can be held at "b".
struct TableFixture : ScannerFixture
{
    QString root = folder + QStringLiteral("/files");
    std::shared_ptr<scandriver::GatedFileSystem> disk =
        std::make_shared<scandriver::GatedFileSystem>(root + QStringLiteral("/b"));
    std::unique_ptr<Scanner> scanner;
    std::unique_ptr<ByNameTable> table;

    TableFixture()
    {
        spellChecker->addWords(
            {"alpha", "beta", "gamma", "delta", "notes", "trip", "plan", "the", "receive"});
        for (const char* word : {"Fotos", "fotos", "Recieve", "Adress", "Teh", "Wrod"})
            spellChecker->setGuesses(QString::fromLatin1(word), {QStringLiteral("guess")});
        ScannerServices given = services();
        given.fileSystem = disk;
        scanner = std::make_unique<Scanner>(given);
    }
    ~TableFixture()
    {
        disk->open();
        table.reset();
    }

    void file(const QString& relative) { testenv::writeFile(root + QLatin1Char('/') + relative); }
    QString path(const QString& relative) const { return root + QLatin1Char('/') + relative; }

    ByNameTable& makeTable()
    {
        table = std::make_unique<ByNameTable>(*scanner);
        table->resize(600, 400);
        table->show();
        return *table;
    }

    // A scan of what is there; the walk is held only when "b" exists.
    bool scan()
    {
        scanner->setRoot(QUrl::fromLocalFile(root));
        return scandriver::finishScan(*scanner, *clock);
    }

    // Turns the event loop until the table has caught up, as it would in the application.
    void turn()
    {
        QElapsedTimer watch;
        watch.start();
        do
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        while (table && !table->isUpToDate() && watch.elapsed() < 5000);
    }

    QStringList shownNames() const
    {
        QStringList names;
        for (const Issue& issue : table->rowsModel()->rows())
            names << issue.name();
        return names;
    }
    QStringList visibleNames() const
    {
        QStringList names;
        for (const Issue& issue : scanner->visibleIssues())
            names << issue.name();
        return names;
    }
    // What the view highlights.
    QStringList viewSelection() const
    {
        QStringList names;
        for (const QModelIndex& index : table->selectionModel()->selectedRows())
            names << table->rowsModel()->issueAt(index.row()).name();
        names.sort();
        return names;
    }
    // What the model holds.
    QStringList modelSelection() const
    {
        QStringList names;
        for (const Issue& issue : scanner->selectedIssues())
            names << issue.name();
        names.sort();
        return names;
    }
    int rowOf(const QString& name) const
    {
        const QList<Issue>& rows = table->rowsModel()->rows();
        for (int row = 0; row < rows.size(); ++row) {
            if (rows[row].name() == name)
                return row;
        }
        return -1;
    }
    // Selects rows as a click and control-clicks would.
    void select(const QStringList& names)
    {
        QItemSelection selection;
        for (const QString& name : names) {
            const int row = rowOf(name);
            selection.select(table->model()->index(row, 0), table->model()->index(row, 1));
        }
        table->selectionModel()->select(selection,
                                        QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    QPoint pointOf(const QString& name, int column = ByNameModel::nameColumn) const
    {
        return table->visualRect(table->model()->index(rowOf(name), column)).center();
    }
};

// A menu entry's text as the user reads it: "&&" is a literal "&", and nothing may be a mnemonic.
QString shown(const QAction* action)
{
    EXPECT_TRUE(QKeySequence::mnemonic(action->text()).isEmpty()) << action->text().toStdString();
    QString text = action->text();
    return text.replace(QStringLiteral("&&"), QStringLiteral("&"));
}

QStringList entries(const QMenu& menu)
{
    QStringList texts;
    for (const QAction* action : menu.actions())
        texts << (action->isSeparator() ? QStringLiteral("---") : shown(action));
    return texts;
}

QAction* entry(const QMenu& menu, const QString& text)
{
    for (QAction* action : menu.actions()) {
        if (!action->isSeparator() && shown(action) == text)
            return action;
    }
    ADD_FAILURE() << "no entry " << text.toStdString();
    return nullptr;
}

} // namespace

TEST(ByNameTable, FollowsTheIssuesWhileARescanAddsRowsAndKeepsWhatTheUserSelectsMeanwhile)
{
    TableFixture f;
    for (int i = 0; i < 12; ++i)
        f.file(QStringLiteral("a/Alpha Fotos %1.jpg").arg(i));
    ASSERT_TRUE(f.scan());
    ByNameTable& table = f.makeTable();
    f.turn();
    f.select({QStringLiteral("Alpha Fotos 5.jpg")});

    // The rescan is held before "b", which now has names of its own.
    for (int i = 0; i < 12; ++i)
        f.file(QStringLiteral("b/Beta Recieve %1.txt").arg(i));
    QList<QSet<QUuid>> written;
    QObject::connect(f.scanner.get(), &Scanner::selectionChanged, [&] { written << f.scanner->selection(); });
    f.scanner->scan();
    ASSERT_TRUE(scandriver::pumpUntil(*f.clock,
                                      [&] { return f.disk->reached() && f.scanner->issues().size() == 12; }));
    f.turn();
    EXPECT_EQ(f.shownNames(), f.visibleNames());
    // The scan starts with nothing selected (the model's rule), and the table shows just that.
    EXPECT_THAT(f.viewSelection(), IsEmpty());

    // The user picks two rows while the scan is still running.
    f.select({QStringLiteral("Alpha Fotos 3.jpg"), QStringLiteral("Alpha Fotos 10.jpg")});
    const qsizetype writesSoFar = written.size();

    f.disk->open();
    ASSERT_TRUE(scandriver::finishScan(*f.scanner, *f.clock));
    f.turn();

    EXPECT_EQ(table.rowsModel()->rowCount(), 24);
    EXPECT_EQ(f.shownNames(), f.visibleNames());
    EXPECT_THAT(f.viewSelection(), ElementsAre("Alpha Fotos 10.jpg", "Alpha Fotos 3.jpg"));
    EXPECT_EQ(f.viewSelection(), f.modelSelection());
    // The rows that arrived never made the table write the selection back.
    EXPECT_EQ(written.size(), writesSoFar);
}

TEST(ByNameTable, RowsThatArriveWhileAScanRunsGoInAtTheirPlacesAndKeepTheSelection)
{
    // The rows of "b" sort between those of "a"; each case sorts and searches its own way, the last one
    // changes the search while the walk is held, between two deliveries.
    struct Case
    {
        Qt::SortOrder order;
        const char* searchBefore;
        const char* searchHeld;
    };
    for (const Case& c : {Case{Qt::AscendingOrder, "", ""}, Case{Qt::DescendingOrder, "", ""},
                          Case{Qt::AscendingOrder, "fotos", "fotos"}, Case{Qt::DescendingOrder, "", "teh"}}) {
        SCOPED_TRACE(testing::Message() << "order " << int(c.order) << " search " << c.searchHeld);
        TableFixture f;
        for (const char* name : {"a/Alpha Fotos.jpg", "a/Delta Teh.txt", "a/Kappa Fotos.jpg",
                                 "a/Omega Teh.txt", "b/Beta Fotos.jpg", "b/Epsilon Teh.txt",
                                 "b/Lambda Fotos.jpg", "b/Zeta Teh.txt", "b/Alpha Fotos.jpg"})
            f.file(QString::fromLatin1(name));
        f.scanner->setIssueSort({IssueSortKey{.comparator = NameOrder{c.order}}});
        f.scanner->setSearchText(QString::fromLatin1(c.searchBefore));
        ByNameTable& table = f.makeTable();
        int resets = 0;
        QObject::connect(table.rowsModel(), &QAbstractItemModel::modelAboutToBeReset, [&] { ++resets; });

        f.scanner->setRoot(QUrl::fromLocalFile(f.root));
        ASSERT_TRUE(scandriver::pumpUntil(
            *f.clock, [&] { return f.disk->reached() && f.scanner->issues().size() == 4; }));
        f.turn();
        EXPECT_EQ(f.shownNames(), f.visibleNames());
        f.scanner->setSearchText(QString::fromLatin1(c.searchHeld));
        f.turn();
        const QString picked = f.shownNames().value(1);
        ASSERT_FALSE(picked.isEmpty());
        f.select({picked});

        f.disk->open();
        ASSERT_TRUE(scandriver::finishScan(*f.scanner, *f.clock));
        f.turn();
        EXPECT_EQ(f.shownNames(), f.visibleNames());
        EXPECT_GT(f.shownNames().size(), 2);
        EXPECT_THAT(f.viewSelection(), ElementsAre(picked));
        EXPECT_EQ(table.selectionModel()->currentIndex().row(), f.rowOf(picked));
        EXPECT_EQ(table.nameColumnMinimum(), ColumnFit::nameWidth(f.scanner->visibleIssues()));
        EXPECT_EQ(resets, 0);
    }
}

TEST(ByNameTable, ThousandsOfRowsArrivingAtOnceComeInOverSeveralTurnsAlwaysInOrder)
{
    // Two deliveries far larger than one refresh takes in, shuffled, into a list sorted each way: every
    // refresh shows a sorted list that only grows, the row picked meanwhile stays selected, and the
    // table ends with every row, without a reset. A flush (before a context menu) takes the rest at once.
    for (const Qt::SortOrder order : {Qt::AscendingOrder, Qt::DescendingOrder}) {
        SCOPED_TRACE(testing::Message() << "order " << int(order));
        TableFixture f;
        f.scanner->setIssueSort({IssueSortKey{.comparator = NameOrder{order}}});
        ByNameTable& table = f.makeTable();
        int resets = 0;
        QObject::connect(table.rowsModel(), &QAbstractItemModel::modelAboutToBeReset, [&] { ++resets; });
        qsizetype shownBefore = 0;
        int outOfOrder = 0;
        int refreshes = 0;
        QObject::connect(&table, &ByNameTable::rowsRefreshed, [&] {
            const QStringList names = f.shownNames();
            ++refreshes;
            const auto sortedWay = [order](const QString& a, const QString& b) {
                return order == Qt::AscendingOrder ? a < b : b < a;
            };
            if (!std::is_sorted(names.cbegin(), names.cend(), sortedWay) || names.size() < shownBefore)
                ++outOfOrder;
            shownBefore = names.size();
        });
        const auto batch = [&f](int first, int count) {
            QList<Issue> issues;
            for (int i = 0; i < count; ++i) {
                // A stride through the numbers, so that each delivery sorts in among the rows before.
                const int number = first + (i * 7919) % count * 2;
                issues << Issue{.url = QUrl::fromLocalFile(f.path(
                                    QStringLiteral("Teh %1.txt").arg(number, 5, 10, QLatin1Char('0')))),
                                .misspellings = {Misspelling{.word = QStringLiteral("Teh")}}};
            }
            return issues;
        };
        ScannerTestAccess::appendIssues(*f.scanner, batch(0, 2500));
        f.turn();
        ASSERT_EQ(f.shownNames(), f.visibleNames());
        const QString picked = f.shownNames().value(1200);
        f.select({picked});
        const int refreshesBefore = refreshes;
        ScannerTestAccess::appendIssues(*f.scanner, batch(1, 2600));
        f.turn();
        EXPECT_GT(refreshes - refreshesBefore, 1);
        EXPECT_EQ(f.shownNames(), f.visibleNames());
        EXPECT_EQ(f.shownNames().size(), 5100);
        EXPECT_EQ(outOfOrder, 0);
        EXPECT_THAT(f.viewSelection(), ElementsAre(picked));
        EXPECT_EQ(table.nameColumnMinimum(), ColumnFit::nameWidth(f.scanner->visibleIssues()));
        EXPECT_EQ(resets, 0);

        ScannerTestAccess::appendIssues(*f.scanner, batch(10000, 3000));
        table.flush();
        EXPECT_EQ(f.shownNames(), f.visibleNames());
        EXPECT_EQ(f.shownNames().size(), 8100);
    }
}

TEST(ByNameTable, KeepsTheSelectionThroughSortingByEitherHeaderAndThroughResultsRebuiltInPlace)
{
    TableFixture f;
    for (const char* name :
         {"a/Alpha Fotos.jpg", "a/Beta Recieve.txt", "a/Gamma Adress.txt", "a/Delta Teh.txt"})
        f.file(QString::fromLatin1(name));
    ASSERT_TRUE(f.scan());
    ByNameTable& table = f.makeTable();
    f.turn();
    ASSERT_THAT(f.shownNames(),
                ElementsAre("Alpha Fotos.jpg", "Beta Recieve.txt", "Delta Teh.txt", "Gamma Adress.txt"));
    f.select({QStringLiteral("Beta Recieve.txt")});
    int selectionWrites = 0;
    QObject::connect(f.scanner.get(), &Scanner::selectionChanged, [&] { ++selectionWrites; });

    // Both headers carry the one name order: each click reverses it.
    for (const int section : {int(ByNameModel::deleteColumn), int(ByNameModel::nameColumn)}) {
        table.horizontalHeader()->sectionClicked(section);
        f.turn();
        EXPECT_EQ(f.shownNames(), f.visibleNames());
        EXPECT_THAT(f.viewSelection(), ElementsAre("Beta Recieve.txt"));
        EXPECT_EQ(table.selectionModel()->currentIndex().row(), f.rowOf(QStringLiteral("Beta Recieve.txt")));
    }
    EXPECT_THAT(f.shownNames(),
                ElementsAre("Alpha Fotos.jpg", "Beta Recieve.txt", "Delta Teh.txt", "Gamma Adress.txt"));
    table.horizontalHeader()->sectionClicked(ByNameModel::nameColumn);
    f.turn();
    EXPECT_THAT(f.shownNames(),
                ElementsAre("Gamma Adress.txt", "Delta Teh.txt", "Beta Recieve.txt", "Alpha Fotos.jpg"));
    EXPECT_EQ(table.horizontalHeader()->sortIndicatorOrder(), Qt::DescendingOrder);

    // The results rebuilt with the same issues in another order and with another row gone, as a check
    // of changed names does: the selected row stays selected.
    QList<Issue> rebuilt = f.scanner->issues();
    std::reverse(rebuilt.begin(), rebuilt.end());
    rebuilt.removeIf([](const Issue& issue) { return issue.name() == QStringLiteral("Delta Teh.txt"); });
    ScannerTestAccess::setIssues(*f.scanner, rebuilt);
    f.turn();
    EXPECT_EQ(f.shownNames(), f.visibleNames());
    EXPECT_THAT(f.viewSelection(), ElementsAre("Beta Recieve.txt"));

    // A search that hides the selected row leaves it selected in the model, and it shows again after.
    f.scanner->setSearchText(QStringLiteral("gamma"));
    f.turn();
    EXPECT_THAT(f.shownNames(), ElementsAre("Gamma Adress.txt"));
    f.scanner->setSearchText(QString());
    f.turn();
    EXPECT_THAT(f.viewSelection(), ElementsAre("Beta Recieve.txt"));

    // Nothing of this was a choice of the user's: the table never wrote the selection.
    EXPECT_EQ(selectionWrites, 0);
    EXPECT_THAT(f.modelSelection(), ElementsAre("Beta Recieve.txt"));
}

TEST(ByNameTable, AFixMovesTheSelectionOnInTheOrderShownAndARenameThatKeepsFindingsKeepsIt)
{
    TableFixture f;
    for (const char* name :
         {"a/Alpha Fotos.jpg", "a/Beta Recieve.txt", "a/Delta Teh Wrod.txt", "a/Gamma Adress.txt"})
        f.file(QString::fromLatin1(name));
    ASSERT_TRUE(f.scan());
    ByNameTable& table = f.makeTable();
    f.turn();

    f.select({QStringLiteral("Beta Recieve.txt")});
    const Issue beta = f.scanner->selectedIssues().first();
    f.scanner->fixOne(beta, QStringLiteral("Recieve"), QStringLiteral("Receive"));
    f.turn();
    EXPECT_TRUE(QFileInfo::exists(f.path(QStringLiteral("a/Beta Receive.txt"))));
    EXPECT_THAT(f.shownNames(), ElementsAre("Alpha Fotos.jpg", "Delta Teh Wrod.txt", "Gamma Adress.txt"));
    EXPECT_THAT(f.viewSelection(), ElementsAre("Delta Teh Wrod.txt"));
    EXPECT_EQ(f.viewSelection(), f.modelSelection());
    EXPECT_EQ(table.selectionModel()->currentIndex().row(), f.rowOf(QStringLiteral("Delta Teh Wrod.txt")));

    // One of two words fixed: the name keeps a finding and its row stays selected under its new name.
    const Issue delta = f.scanner->selectedIssues().first();
    f.scanner->fixOne(delta, QStringLiteral("Teh"), QStringLiteral("The"));
    f.turn();
    EXPECT_THAT(f.viewSelection(), ElementsAre("Delta The Wrod.txt"));
    EXPECT_EQ(f.viewSelection(), f.modelSelection());
}

TEST(ByNameTable, ContextMenuActsOnTheClickedRowOrOnTheSelectionThatHoldsIt)
{
    TableFixture f;
    for (const char* name : {"a/Alpha fotos.jpg", "a/Beta fotos.txt", "a/Delta Fotos plan.txt",
                             "a/Gamma Adress.txt", "a/Trip Teh.txt"})
        f.file(QString::fromLatin1(name));
    ASSERT_TRUE(f.scan());
    ByNameTable& table = f.makeTable();
    f.turn();
    f.select({QStringLiteral("Alpha fotos.jpg"), QStringLiteral("Beta fotos.txt"),
              QStringLiteral("Delta Fotos plan.txt")});

    // Below the last row: no menu.
    EXPECT_EQ(table.contextMenuAt(QPoint(5, table.viewport()->height() - 2)), nullptr);

    // Outside the selection: the clicked row alone, which becomes the selection.
    {
        std::unique_ptr<QMenu> menu = table.contextMenuAt(f.pointOf(QStringLiteral("Gamma Adress.txt")));
        ASSERT_TRUE(menu);
        EXPECT_THAT(entries(*menu),
                    ElementsAre("Quick Look", "Show in File Manager", "---", "Mark / Unmark for Deletion",
                                "---", "Ignore Misspelled Words (1)",
                                "Add Misspelled Words to My Word List (1)", "---", "Find & Replace…",
                                "Tidy Up…", "Change Case…", "Number & Date…"));
        f.desktop->clearCalls();
        entry(*menu, QStringLiteral("Show in File Manager"))->trigger();
        ASSERT_EQ(f.desktop->calls(QStringLiteral("revealInFileManager")).size(), 1);
        EXPECT_THAT(f.desktop->calls(QStringLiteral("revealInFileManager")).first().arguments,
                    ElementsAre(f.path(QStringLiteral("a/Gamma Adress.txt"))));
        f.turn();
        EXPECT_THAT(f.viewSelection(), ElementsAre("Gamma Adress.txt"));
    }

    // Inside a selection of three: all three, and the word they share counts once whatever its case.
    f.select({QStringLiteral("Alpha fotos.jpg"), QStringLiteral("Beta fotos.txt"),
              QStringLiteral("Delta Fotos plan.txt")});
    {
        std::unique_ptr<QMenu> menu = table.contextMenuAt(f.pointOf(QStringLiteral("Beta fotos.txt")));
        ASSERT_TRUE(menu);
        f.desktop->clearCalls();
        entry(*menu, QStringLiteral("Show in File Manager"))->trigger();
        ASSERT_EQ(f.desktop->calls(QStringLiteral("revealInFileManager")).size(), 1);
        EXPECT_THAT(f.desktop->calls(QStringLiteral("revealInFileManager")).first().arguments,
                    UnorderedElementsAre(f.path(QStringLiteral("a/Alpha fotos.jpg")),
                                         f.path(QStringLiteral("a/Beta fotos.txt")),
                                         f.path(QStringLiteral("a/Delta Fotos plan.txt"))));

        // The lists were fixed when the menu opened; ignoring takes the word out of every name at once.
        entry(*menu, QStringLiteral("Ignore Misspelled Words (1)"))->trigger();
        f.turn();
        EXPECT_THAT(f.shownNames(), ElementsAre("Gamma Adress.txt", "Trip Teh.txt"));
    }
}

TEST(ByNameTable, DoubleClickPreviewsTheClickedRowAndTheTickBoxMarksWithoutPreviewing)
{
    TableFixture f;
    for (const char* name : {"a/Alpha Fotos.jpg", "a/Beta Recieve.txt"})
        f.file(QString::fromLatin1(name));
    // An application opens the files, so the preview shows them instead of a text editor.
    f.desktop->setContentTypeForExtension(QStringLiteral("jpg"), QStringLiteral("image/jpeg"));
    f.desktop->setContentTypeForExtension(QStringLiteral("txt"), QStringLiteral("text/plain"));
    f.desktop->setDefaultApplication(QStringLiteral("image/jpeg"),
                                     {QStringLiteral("viewer.desktop"), {}, {}});
    f.desktop->setDefaultApplication(QStringLiteral("text/plain"),
                                     {QStringLiteral("editor.desktop"), {}, {}});
    ASSERT_TRUE(f.scan());
    ByNameTable& table = f.makeTable();
    f.turn();

    const auto doubleClick = [&](const QPoint& at) {
        for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease,
                                        QEvent::MouseButtonDblClick, QEvent::MouseButtonRelease}) {
            QMouseEvent event(type, at, table.viewport()->mapToGlobal(at), Qt::LeftButton,
                              type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
                              Qt::NoModifier);
            QApplication::sendEvent(table.viewport(), &event);
        }
        f.turn();
    };

    doubleClick(f.pointOf(QStringLiteral("Beta Recieve.txt")));
    EXPECT_THAT(f.modelSelection(), ElementsAre("Beta Recieve.txt"));
    ASSERT_TRUE(f.scanner->quickLookURL());
    EXPECT_EQ(lastPathComponent(*f.scanner->quickLookURL()), QStringLiteral("Beta Recieve.txt"));
    f.scanner->setQuickLookURL(std::nullopt);

    // A single click on the tick box marks the item; a double click there ticks twice and previews nothing.
    const QPoint box = f.pointOf(QStringLiteral("Alpha Fotos.jpg"), ByNameModel::deleteColumn);
    for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent event(type, box, table.viewport()->mapToGlobal(box), Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(table.viewport(), &event);
    }
    EXPECT_THAT(f.scanner->markedForTrash(), ElementsAre(f.path(QStringLiteral("a/Alpha Fotos.jpg"))));
    doubleClick(box);
    EXPECT_THAT(f.scanner->markedForTrash(), ElementsAre(f.path(QStringLiteral("a/Alpha Fotos.jpg"))));
    EXPECT_FALSE(f.scanner->quickLookURL());
}

// A right-click only shows the menu, a tick only ticks: the selection, the status line and the
// clipboard stay as they were until an entry runs. A click on a long name never scrolls sideways.
TEST(ByNameTable, RightClicksAndTicksLeaveTheSelectionAndClicksNeverScrollSideways)
{
    TableFixture f;
    const QString longName = QStringLiteral(
        "Gamma Adress with a name much much much much much much much much much longer than the "
        "table is wide, so that it must scroll.txt");
    for (const QString& name : {QStringLiteral("a/Alpha fotos.jpg"), QStringLiteral("a/Beta fotos.txt"),
                                QStringLiteral("a/") + longName})
        f.file(name);
    ASSERT_TRUE(f.scan());
    ByNameTable& table = f.makeTable();
    f.turn();
    f.select({QStringLiteral("Alpha fotos.jpg")});
    f.turn();
    const QString status = f.scanner->status();
    f.desktop->clearCalls();

    const auto click = [&](const QPoint& at, Qt::MouseButton button) {
        for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent event(type, at, table.viewport()->mapToGlobal(at), button,
                              type == QEvent::MouseButtonRelease ? Qt::NoButton : button, Qt::NoModifier);
            QApplication::sendEvent(table.viewport(), &event);
        }
        f.turn();
    };

    click(f.pointOf(QStringLiteral("Beta fotos.txt")), Qt::RightButton);
    EXPECT_THAT(f.viewSelection(), ElementsAre("Alpha fotos.jpg"));
    click(f.pointOf(QStringLiteral("Beta fotos.txt"), ByNameModel::deleteColumn), Qt::LeftButton);
    EXPECT_THAT(f.scanner->markedForTrash(), ElementsAre(f.path(QStringLiteral("a/Beta fotos.txt"))));
    EXPECT_THAT(f.viewSelection(), ElementsAre("Alpha fotos.jpg"));
    EXPECT_THAT(f.modelSelection(), ElementsAre("Alpha fotos.jpg"));
    EXPECT_EQ(f.scanner->status(), status);
    EXPECT_THAT(f.desktop->calls(QStringLiteral("copyToClipboard")), IsEmpty());

    // The long name's cell is far wider than the table: a click selects it and the Delete column stays.
    ASSERT_GT(table.columnWidth(ByNameModel::nameColumn), table.viewport()->width());
    const QModelIndex cell = table.model()->index(f.rowOf(longName), ByNameModel::nameColumn);
    click(QPoint(table.viewport()->width() - 20, table.visualRect(cell).center().y()), Qt::LeftButton);
    EXPECT_THAT(f.modelSelection(), ElementsAre(longName));
    EXPECT_EQ(table.horizontalScrollBar()->value(), 0);
    f.scanner->setSelection({f.scanner->issues().first().id});
    f.turn();
    EXPECT_EQ(table.horizontalScrollBar()->value(), 0);
}
