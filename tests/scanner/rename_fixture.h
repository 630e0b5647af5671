/*
 * Runs a Scanner on real files while its file system and Trash are fakes the test holds on to, so
 * a test can set a fault, let the scanner work and then read the recorded calls. Helpers take
 * names relative to `root` and turn them into paths or urls. The log location is redirected
 * through XDG_STATE_HOME before the scanner is made and put back at the end. Issues and items can
 * be placed directly, which spares a test the scan.
 */
#pragma once

// A Scanner for the rename road, undo and the rename log: real files in a temporary folder, reached
// through the fault-injecting file system, a Trash on the same disk, and a rename log of its own.

#include "platform/fakes/fake_filesystem.h"
#include "scanner_fixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <memory>

struct RenameFixture : ScannerFixture
{
    QString root = folder + QStringLiteral("/files");
    std::shared_ptr<platform::FakeFileSystem> files = std::make_shared<platform::FakeFileSystem>();
    // Has to be declared after `files`, since members are built in that order and this one uses
    // `*files`.
    std::shared_ptr<platform::FakeTrashService> fakeTrash =
        std::make_shared<platform::FakeTrashService>(*files, folder + QStringLiteral("/trash"));
    QByteArray savedStateHome = qgetenv("XDG_STATE_HOME");
    std::unique_ptr<Scanner> scanner;

    RenameFixture()
    {
        // Each test has its own log.
        qputenv("XDG_STATE_HOME", QFile::encodeName(folder + QStringLiteral("/state")));
        QDir().mkpath(root);
        ScannerServices withFakes = services();
        withFakes.fileSystem = files;
        withFakes.trash = fakeTrash;
        scanner = std::make_unique<Scanner>(std::move(withFakes));
    }
    ~RenameFixture() { qputenv("XDG_STATE_HOME", savedStateHome); }

    QString path(const QString& relative) const { return root + QLatin1Char('/') + relative; }
    QUrl url(const QString& relative) const { return QUrl::fromLocalFile(path(relative)); }
    QString file(const QString& relative, const QByteArray& contents = "data")
    {
        return testenv::writeFile(path(relative), contents);
    }
    QString folderAt(const QString& relative)
    {
        QDir().mkpath(path(relative));
        return path(relative);
    }
    QByteArray contents(const QString& relative) const
    {
        QFile f(path(relative));
        // The marker tells a file that cannot be opened from an empty one.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    bool exists(const QString& relative) const { return QFileInfo(path(relative)).exists(); }
    // The names in a folder of the test, sorted, hidden ones included.
    QStringList namesIn(const QString& relative = {}) const
    {
        // QDir::System is needed to list dangling links as well.
        return QDir(relative.isEmpty() ? root : path(relative))
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    }

    QString logPath() const { return folder + QStringLiteral("/state/Quillvane/rename-log.csv"); }
    QStringList logLines() const
    {
        QFile f(logPath());
        if (!f.open(QIODevice::ReadOnly))
            return {};
        // The newline after the last row leaves an empty piece at the end, dropped below so that
        // the size is the header plus the rows.
        QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
        if (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        return lines;
    }

    static Issue issueAt(const QUrl& url, const QString& word, bool isDirectory = false)
    {
        return Issue{.url = url, .isDirectory = isDirectory, .misspellings = {Misspelling{.word = word}}};
    }
    void setIssues(QList<Issue> issues) { ScannerTestAccess::setIssues(*scanner, std::move(issues)); }
    void setAllItems(QList<QUrl> items) { ScannerTestAccess::setAllItems(*scanner, std::move(items)); }
};
