// quillvane-bench: the benchmarks of the application's own code paths. Not run by the tests.
//
//     quillvane-bench <command> [arguments]
//
// Each command lives in its own file and registers itself there (bench.h).
#include "bench.h"

#include "platform/release.h"
#include "scanner/scanner.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <fstream>
#include <map>
#include <string>

namespace bench {

namespace {

struct Entry
{
    const char* usage;
    Command run;
};

// The table is built on the first call, because registrations run as static initializers of other
// files, in no fixed order between files. The map keeps names sorted, so the usage list is too.
std::map<std::string, Entry>& commands()
{
    static std::map<std::string, Entry> table;
    return table;
}

void printUsage()
{
    std::fprintf(stderr, "usage: quillvane-bench <command> [arguments]\ncommands:\n");
    for (const auto& [name, entry] : commands())
        std::fprintf(stderr, "  %s\n", entry.usage);
}

} // namespace

Registration::Registration(const char* name, const char* usage, Command run)
{
    // A name registered twice keeps only the later entry.
    commands()[name] = Entry{usage, run};
}

double peakResidentMegabytes()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        // std::stod skips the padding and stops at the unit: "VmHWM:   204800 kB" gives 204800 /
        // 1024 = 200.0.
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stod(line.substr(6)) / 1024.0; // kB
    }
    return 0;
}

// Call it before anything reads these variables, and keep `home` alive for the whole run, since
// its destructor deletes the folders. A failure midway leaves the variables already set pointing
// into `home`.
bool isolateUserFolders(const QTemporaryDir& home)
{
    if (!home.isValid())
        return false;
    for (const char* variable :
         {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME", "XDG_CACHE_HOME", "ENCHANT_CONFIG_DIR"}) {
        const QString path = home.path() + QLatin1Char('/') + QLatin1String(variable);
        if (!QDir().mkpath(path))
            return false;
        qputenv(variable, QFile::encodeName(path));
    }
    return true;
}

void waitForScan(Scanner& scanner)
{
    QEventLoop loop;
    // With `loop` as context, the connection ends when this function returns.
    QObject::connect(&scanner, &Scanner::isScanningChanged, &loop, [&] {
        if (!scanner.isScanning())
            loop.quit();
    });
    // A timeout returns just as a finished scan does, so callers that care must check.
    QTimer::singleShot(600000, &loop, &QEventLoop::quit);
    // A scan already over sends no further signal, and exec() would then sit out the ten minutes.
    if (scanner.isScanning())
        loop.exec();
}

} // namespace bench

int main(int argc, char** argv)
{
    platform::release::setUpHeap();
    if (argc < 2) {
        bench::printUsage();
        return 2;
    }
    const auto found = bench::commands().find(argv[1]);
    if (found == bench::commands().end()) {
        std::fprintf(stderr, "quillvane-bench: unknown command \"%s\"\n", argv[1]);
        bench::printUsage();
        return 2;
    }
    QStringList arguments;
    for (int i = 2; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    // No QCoreApplication exists yet; the commands construct their own after setting the
    // environment.
    return found->second.run(arguments);
}
