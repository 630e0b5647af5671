// The model object's starting state and its published properties.
#include "scanner_fixture.h"

#include <gmock/gmock.h>

// Pins what a new model reports before any folder is opened, with nothing stored beforehand.
TEST(ScannerState, StartsIdleWithTheChooseAFolderText)
{
    ScannerFixture fixture;
    auto scanner = fixture.makeScanner();

    EXPECT_EQ(scanner->status(), QStringLiteral("Choose a folder or drop one on this window."));
    EXPECT_FALSE(scanner->root());
    EXPECT_TRUE(scanner->issues().isEmpty());
    EXPECT_FALSE(scanner->isScanning());
    EXPECT_FALSE(scanner->lastScanDate());
    EXPECT_FALSE(scanner->showHome());
    EXPECT_EQ(scanner->homeTab(), HomeTab::open);
    EXPECT_EQ(scanner->resultsMode(), ResultsMode::byName);
    // The By Name list sorts by name in forward NameOrder; All Items keeps walk order.
    ASSERT_EQ(scanner->issueSort().size(), 1);
    EXPECT_EQ(scanner->issueSort().first().column, IssueSortKey::Column::name);
    EXPECT_EQ(scanner->issueSort().first().comparator.order, Qt::AscendingOrder);
    EXPECT_TRUE(scanner->itemSort().isEmpty());
    EXPECT_FALSE(scanner->wordListMessage());
    EXPECT_FALSE(scanner->backupMessage());
}

// The Rename Tools options are not saved: every launch starts with the same values.
TEST(ScannerState, RenameToolsOptionsStartFreshAtEveryLaunch)
{
    ScannerFixture fixture;
    auto scanner = fixture.makeScanner();
    // Each value set here differs from the one expected after the relaunch, so an option that was
    // carried over would show.
    scanner->setBatchTool(BatchTool::numberDate);
    scanner->setBatchScope(ItemScope::selected);
    scanner->setFindText(QStringLiteral("IMG_"));
    scanner->setTidyDots(true);
    scanner->setCaseStyle(CaseStyle::upper);
    scanner->setNumberStart(40);
    scanner->setNumberPosition(AffixPosition::prefix);
    scanner->setDateFormat(QStringLiteral("dd.MM.yy"));
    scanner->setAffixSeparator(QStringLiteral("_"));

    // Starts a new model on the same fixture, so anything the first one had saved would be there
    // to read.
    auto next = fixture.relaunch(scanner);
    EXPECT_EQ(next->batchTool(), BatchTool::findReplace);
    EXPECT_EQ(next->batchScope(), ItemScope::all);
    EXPECT_EQ(next->findText(), QString());
    // This option and some others below were not touched above; for them the check pins the
    // starting value alone.
    EXPECT_TRUE(next->tidyUnderscores());
    EXPECT_FALSE(next->tidyDots());
    EXPECT_FALSE(next->tidyDashNumbers());
    EXPECT_EQ(next->caseStyle(), CaseStyle::title);
    EXPECT_TRUE(next->addNumber());
    EXPECT_EQ(next->numberStart(), 1);
    EXPECT_EQ(next->numberDigits(), 3);
    EXPECT_EQ(next->numberPosition(), AffixPosition::suffix);
    EXPECT_FALSE(next->addDate());
    EXPECT_EQ(next->dateSource(), DateSource::created);
    EXPECT_EQ(next->dateFormat(), QStringLiteral("yyyy-MM-dd"));
    EXPECT_EQ(next->datePosition(), AffixPosition::prefix);
    EXPECT_EQ(next->affixSeparator(), QStringLiteral(" "));
    // The values alone can't rule out that an option was saved and then ignored, so the store is
    // asked for the key as well.
    EXPECT_FALSE(fixture.defaults->isStored(QStringLiteral("batchTool")));
}

// Observers of a published property see the new value, once per assignment, equal values included.
TEST(ScannerState, PublishedPropertyNotifiesEveryAssignmentWithTheNewValueStored)
{
    ScannerFixture fixture;
    auto scanner = fixture.makeScanner();
    QStringList seen;
    QList<Scanner::Property> generic;
    // The handler reads the value back from the model instead of taking it from the signal, so the
    // setter must store first and notify afterwards. In the other order the first entry would be
    // the old, empty text.
    QObject::connect(scanner.get(), &Scanner::searchTextChanged, [&] { seen.append(scanner->searchText()); });
    QObject::connect(scanner.get(), &Scanner::changed, [&](Scanner::Property p) { generic.append(p); });

    scanner->setSearchText(QStringLiteral("teh"));
    scanner->setSearchText(QStringLiteral("teh"));
    EXPECT_EQ(seen, QStringList({QStringLiteral("teh"), QStringLiteral("teh")}));
    // Two assignments of the same text give two entries, so a setter that returns early on an
    // equal value would break this test. The general signal names the property that changed.
    EXPECT_EQ(generic,
              QList<Scanner::Property>({Scanner::Property::searchText, Scanner::Property::searchText}));

    // The model-only road for the results notifies the same way.
    int issueSignals = 0;
    QObject::connect(scanner.get(), &Scanner::issuesChanged, [&] { ++issueSignals; });
    // The list was empty already and is set to empty again, yet one signal is expected: here too
    // an equal value notifies.
    ScannerTestAccess::setIssues(*scanner, {});
    EXPECT_EQ(issueSignals, 1);
}
