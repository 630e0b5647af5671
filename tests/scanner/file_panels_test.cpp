// Where the panels of the exports and imports start: never in the folder the program was started from.
#include "scanner_fixture.h"

#include "platform/locations.h"

#include <QDir>
#include <QStandardPaths>

#include <gmock/gmock.h>

#include <functional>

namespace {

// Opens each panel of the exports and imports on a scanner and compares the start folder the fake
// desktop recorded with the one the case expects. The table pairs an action with its kind of
// panel, and a StartCase says which folders exist beforehand. One parameterized body runs the
// whole table for each case, on a single scanner. Where a case asks for an earlier choice, the
// panel runs twice: first answered with a file, then cancelled, and the second opening is the one
// compared.
struct PanelUse
{
    const char* title;
    std::function<void(Scanner&)> run;
    // Save and open panels have separate answer queues and request lists, so this must match the
    // panel that run opens.
    bool save;
};

const QList<PanelUse> panels = {
    {"Export My Word List", [](Scanner& s) { s.exportWordList(); }, true},
    {"Import a Word List", [](Scanner& s) { s.importWordList(); }, false},
    {"Back Up Quillvane Settings", [](Scanner& s) { s.exportBackup(); }, true},
    {"Restore Quillvane Settings", [](Scanner& s) { s.importBackup(); }, false},
    {"Export Results", [](Scanner& s) { s.exportResults(); }, true},
};

// In order of preference: a later folder is expected only when the ones before it are unknown or
// gone.
enum class Start { chosenBefore, scanned, documents, home };

struct StartCase
{
    const char* label;
    bool scanned;     // a folder is open
    bool documents;   // the user's Documents folder exists
    bool choseBefore; // the same panel chose a file earlier, in a folder of its own
    bool chosenGone;  // and that folder has gone since
    Start expected;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// StartCase.
void PrintTo(const StartCase& c, std::ostream* out)
{
    *out << c.label;
}

class PanelStart : public ::testing::TestWithParam<StartCase>
{
};

TEST_P(PanelStart, IsTheFolderLastChosenThereElseTheScannedFolderElseDocumentsElseHome)
{
    const StartCase& c = GetParam();
    ScannerFixture f;
    auto scanner = f.makeScanner();
    // Made in every case, even when it is not opened: its mere existence must not make it the
    // start.
    const QString scanned = f.folder + QStringLiteral("/scanned");
    QDir().mkpath(scanned);
    if (c.scanned)
        ScannerTestAccess::assignRoot(*scanner, QUrl::fromLocalFile(scanned));
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    ASSERT_FALSE(documents.isEmpty());
    // Stops before anything is made or removed, so the cleanup at the end deletes only a folder
    // this test created.
    ASSERT_FALSE(QFileInfo::exists(documents)) << "left over by another test";
    if (c.documents)
        QDir().mkpath(documents);

    for (qsizetype i = 0; i < panels.size(); ++i) {
        const PanelUse& panel = panels[i];
        // A folder for each panel, chosen0 to chosen4, so that a match names the choice made in
        // that very panel.
        const QString own = f.folder + QStringLiteral("/chosen%1").arg(i);
        if (c.choseBefore) {
            QDir().mkpath(own);
            const QString file = own + QStringLiteral("/file");
            if (panel.save)
                f.desktop->queueSavePanelAnswer(file);
            else
                f.desktop->queueOpenPanelAnswer(QStringList{file});
            panel.run(*scanner);
            // Removed after the choice but before the second opening, which then has to pass over
            // a remembered folder.
            if (c.chosenGone)
                QDir(own).removeRecursively();
        }
        // Cancelled: only where it starts counts.
        if (panel.save)
            f.desktop->queueSavePanelAnswer(std::nullopt);
        else
            f.desktop->queueOpenPanelAnswer(std::nullopt);
        panel.run(*scanner);

        // The last request is the cancelled one; an earlier choice left its own request before it.
        const QString started = panel.save ? f.desktop->savePanels().last().startFolder
                                           : f.desktop->openPanels().last().startFolder;
        const QString expected = c.expected == Start::chosenBefore ? own
                                 : c.expected == Start::scanned    ? scanned
                                 : c.expected == Start::documents  ? documents
                                                                   : platform::locations::homeFolder();
        EXPECT_EQ(started, expected) << panel.title;
    }
    QDir(documents).removeRecursively();
}

// The tests are named by index because the labels hold spaces and colons, which GoogleTest does
// not accept in names.
INSTANTIATE_TEST_SUITE_P(
    FilePanels, PanelStart,
    ::testing::Values(StartCase{"nothing known: home", false, false, false, false, Start::home},
                      StartCase{"Documents", false, true, false, false, Start::documents},
                      StartCase{"the scanned folder", true, true, false, false, Start::scanned},
                      StartCase{"the folder chosen there before", true, true, true, false,
                                Start::chosenBefore},
                      StartCase{"that folder gone", true, true, true, true, Start::scanned},
                      StartCase{"that folder gone, nothing open", false, false, true, true, Start::home}),
    [](const auto& info) { return testing::PrintToString(info.index); });

} // namespace
