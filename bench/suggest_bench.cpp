// quillvane-bench suggest TRUTH [--lang en|es|fr|de] [--workers N] [--guesses-out FILE]
//
// Measures how often the spell checker's first guess is the word that was meant. TRUTH holds one
// "misspelling<TAB>intended" a line (what bench/make-corpus.py --truth writes). Every distinct misspelling is
// asked of the system's spell checker the way the scan asks: one checker per worker thread, as many workers
// as a scan starts, the scan's shared answers, guesses only for the words the checker rejects. Ends with one
// line:
//
//     suggest words=<n> flagged=<n> first_right=<share> top3_right=<share> ms_per_word=<ms> seconds=<s>
//
// flagged counts the misspellings the checker rejects (a slip can make another real word); the shares are
// of those. ms_per_word is the processor time a worker spent on one flagged word's guesses, on average (so
// that other work on the machine does not count); seconds is the whole run. With --guesses-out, every flagged
// word is written to FILE with its intended word, the milliseconds of its guesses and the guesses,
// tab-separated, one a line.
#include "bench.h"

#include "platform/spellchecker.h"
#include "scanner/core/check_cache.h"
#include "scanner/core/check_name.h"
#include "scanner/core/renewed_checker.h"
#include "scanner/core/walk_pipeline.h"

#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QTemporaryDir>

#include <time.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <thread>
#include <vector>

namespace {

constexpr const char* usage = "usage: suggest TRUTH [--lang en|es|fr|de] [--workers N] [--guesses-out FILE]";

int fail(const char* message)
{
    std::fprintf(stderr, "quillvane-bench suggest: %s\n", message);
    return 2;
}

struct Slip
{
    QString misspelling;
    QStringList intended; // a slip of two different words counts as right for either
    bool flagged = false;
    QStringList guesses;
    qint64 guessNanoseconds = 0;
};

// The distinct misspellings of the truth file, in its order; nothing when it cannot be read.
std::optional<std::vector<Slip>> readTruth(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    std::vector<Slip> slips;
    QHash<QString, size_t> index;
    for (const QByteArray& line : file.readAll().split('\n')) {
        const QList<QByteArray> fields = line.trimmed().split('\t');
        if (fields.size() != 2 || fields.at(0).isEmpty() || fields.at(1).isEmpty())
            continue;
        const QString misspelling = QString::fromUtf8(fields.at(0)).normalized(QString::NormalizationForm_C);
        const QString intended = QString::fromUtf8(fields.at(1)).normalized(QString::NormalizationForm_C);
        const auto found = index.constFind(misspelling);
        if (found != index.constEnd()) {
            slips[*found].intended.append(intended);
            continue;
        }
        index.insert(misspelling, slips.size());
        slips.push_back(Slip{.misspelling = misspelling,
                             .intended = {intended},
                             .flagged = false,
                             .guesses = {},
                             .guessNanoseconds = 0});
    }
    return slips;
}

qint64 threadNanoseconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

bool writeGuesses(const QString& path, const std::vector<Slip>& slips)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    for (const Slip& slip : slips) {
        if (!slip.flagged)
            continue;
        const QString line = slip.misspelling + QLatin1Char('\t') + slip.intended.join(QLatin1Char('|')) +
                             QLatin1Char('\t') +
                             QString::number(double(slip.guessNanoseconds) / 1e6, 'f', 2) +
                             QLatin1Char('\t') + slip.guesses.join(QLatin1Char('\t')) + QLatin1Char('\n');
        file.write(line.toUtf8());
    }
    return file.flush();
}

int runSuggestBench(const QStringList& arguments)
{
    QString truthPath;
    QString language = QStringLiteral("en");
    QString guessesOut;
    int workers = 0;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        if (argument == QLatin1String("--lang") && i + 1 < arguments.size())
            language = arguments.at(++i);
        else if (argument == QLatin1String("--workers") && i + 1 < arguments.size())
            workers = arguments.at(++i).toInt();
        else if (argument == QLatin1String("--guesses-out") && i + 1 < arguments.size())
            guessesOut = arguments.at(++i);
        else if (truthPath.isEmpty() && !argument.startsWith(QLatin1String("--")))
            truthPath = argument;
        else
            return fail(usage);
    }
    if (truthPath.isEmpty() || workers < 0)
        return fail(usage);

    QTemporaryDir home;
    if (!bench::isolateUserFolders(home))
        return fail("cannot make a temporary folder for the word lists");
    std::optional<std::vector<Slip>> truth = readTruth(truthPath);
    if (!truth)
        return fail("cannot read TRUTH");
    std::vector<Slip>& slips = *truth;

    // The language as the model picks it, and the checker factory the scan hands its workers.
    const platform::SpellCheckerFactory factory = platform::systemSpellCheckerFactory();
    const std::unique_ptr<platform::SpellChecker> probe = factory();
    const QString tag = platform::bestLanguageTag(probe->availableLanguages(), language);
    if (tag.isEmpty() || !probe->setLanguage(tag))
        return fail("no dictionary for the language");
    if (workers == 0)
        workers = scanwalk::ScanPipeline::defaultWorkerCount();

    scancheck::SpellAnswers answers;
    const scancheck::AcceptedWords accepted;
    std::atomic<size_t> next{0};
    QElapsedTimer elapsed;
    elapsed.start();
    std::vector<std::thread> threads;
    for (int i = 0; i < workers; ++i) {
        threads.emplace_back([&] {
            scancheck::RenewedChecker checker(factory, tag);
            scancheck::WordJudge judge(answers, checker, accepted, true);
            for (size_t at = next++; at < slips.size(); at = next++) {
                Slip& slip = slips[at];
                slip.flagged = judge.isMisspelled(slip.misspelling);
                if (!slip.flagged)
                    continue;
                const qint64 start = threadNanoseconds();
                slip.guesses = judge.guesses(slip.misspelling);
                slip.guessNanoseconds = threadNanoseconds() - start;
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    const qint64 total = elapsed.nsecsElapsed();

    qsizetype flagged = 0;
    qsizetype firstRight = 0;
    qsizetype top3Right = 0;
    qint64 guessTime = 0;
    for (const Slip& slip : slips) {
        if (!slip.flagged)
            continue;
        ++flagged;
        guessTime += slip.guessNanoseconds;
        if (!slip.guesses.isEmpty() && slip.intended.contains(slip.guesses.first()))
            ++firstRight;
        const auto top3 = slip.guesses.mid(0, 3);
        if (std::any_of(top3.begin(), top3.end(),
                        [&](const QString& guess) { return slip.intended.contains(guess); }))
            ++top3Right;
    }
    if (!guessesOut.isEmpty() && !writeGuesses(guessesOut, slips))
        return fail("cannot write the guesses file");

    const double share = flagged > 0 ? 1.0 / double(flagged) : 0.0;
    std::printf(
        "suggest words=%zu flagged=%lld first_right=%.3f top3_right=%.3f ms_per_word=%.2f seconds=%.2f\n",
        slips.size(), static_cast<long long>(flagged), double(firstRight) * share, double(top3Right) * share,
        double(guessTime) / 1e6 * share, double(total) / 1e9);
    return 0;
}

} // namespace

QUILLVANE_BENCH_COMMAND(suggest, "suggest TRUTH [--lang en|es|fr|de] [--workers N] [--guesses-out FILE]",
                        runSuggestBench);
