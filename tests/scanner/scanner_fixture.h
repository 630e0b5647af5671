#pragma once

// A Scanner on test services: the real file system under a temporary folder, user defaults that tests
// can swap for a new instance on the same file, a fake spell checker, desktop, Trash and clock.

#include "platform/defaults.h"
#include "platform/fakes/fake_clock.h"
#include "platform/fakes/fake_desktop.h"
#include "platform/fakes/fake_spellchecker.h"
#include "platform/fakes/fake_trash.h"
#include "platform/filesystem.h"
#include "scanner/scanner.h"
#include "support/test_environment.h"

#include <memory>

// The model-only parts of Scanner that tests set up or look at directly.
struct ScannerTestAccess
{
    static void assignRoot(Scanner& scanner, std::optional<QUrl> root)
    {
        scanner.assignRoot(std::move(root));
    }
    static void setIssues(Scanner& scanner, QList<Issue> issues)
    {
        scanner.setIssuesInternal(std::move(issues));
    }
    static void appendIssues(Scanner& scanner, QList<Issue> batch) { scanner.appendIssues(std::move(batch)); }
    static void setAllItems(Scanner& scanner, QList<QUrl> items) { scanner.setAllItems(std::move(items)); }
    static void sortWordGroupsSoon(const Scanner& scanner) { scanner.sortWordGroupsSoon(); }
    static void setEmptyFolders(Scanner& scanner, QList<QUrl> folders)
    {
        scanner.setEmptyFolders(std::move(folders));
    }
    static void setHistory(Scanner& scanner, QList<RenameBatch> history)
    {
        scanner.setHistory(std::move(history));
    }
    // These three reach a concern's private state; defined in support/scanner_test_access.cpp, so that
    // the tests do not rebuild when that state changes.
    static const QSet<QString>& personalSet(const Scanner& scanner);
    static Scanner::SuggestionCache& cache(Scanner& scanner);
    static QString checkerLanguage(const Scanner& scanner) { return scanner.checker().language(); }
    static void setBatchBackgroundFrom(Scanner& scanner, qsizetype items);
};

struct ScannerFixture
{
    QString folder = testenv::makeTempFolder(QStringLiteral("scanner"));
    QString settingsFile = folder + QStringLiteral("/config/settings.json");
    std::shared_ptr<platform::PosixFileSystem> fileSystem = std::make_shared<platform::PosixFileSystem>();
    // The settings store and the fake Trash hold a reference to the file system they were made on, so a
    // test that swaps `fileSystem` for another one must not free that first one under them.
    const std::shared_ptr<platform::PosixFileSystem> storeFileSystem = fileSystem;
    std::shared_ptr<platform::UserDefaults> defaults = newStore();
    std::shared_ptr<platform::FakeSpellChecker> spellChecker = std::make_shared<platform::FakeSpellChecker>();
    std::shared_ptr<platform::FakeDesktopServices> desktop =
        std::make_shared<platform::FakeDesktopServices>();
    std::shared_ptr<platform::FakeTrashService> trash =
        std::make_shared<platform::FakeTrashService>(*storeFileSystem, folder + QStringLiteral("/trash"));
    std::shared_ptr<platform::FakeClock> clock = std::make_shared<platform::FakeClock>();

    // A store on the settings file, locked beside it.
    std::shared_ptr<platform::JsonUserDefaults> newStore()
    {
        return std::make_shared<platform::JsonUserDefaults>(*storeFileSystem, settingsFile, folder);
    }

    ScannerServices services()
    {
        ScannerServices services;
        services.fileSystem = fileSystem;
        services.trash = trash;
        services.defaults = defaults;
        services.spellCheckers = [checker = spellChecker] { return checker->clone(); };
        services.desktop = desktop;
        services.clock = clock;
        services.dataFolder = folder + QStringLiteral("/data"); // My Word List's safety copy, per test
        return services;
    }

    std::unique_ptr<Scanner> makeScanner() { return std::make_unique<Scanner>(services()); }

    // As at a new launch: the old model and its store are gone, a new store reads the file, a new model
    // reads the store.
    std::unique_ptr<Scanner> relaunch(std::unique_ptr<Scanner>& old)
    {
        old.reset();
        defaults.reset();
        defaults = newStore();
        return makeScanner();
    }
};
