#pragma once

// The threads of one scan: a walker that lists the folders and cuts the items into chunks, and a few
// checkers that run the name check on the chunks, each with a spell checker of its own (Enchant's
// brokers are not thread-safe). The results wait until the main thread takes them, in walk order.
// Nothing here touches the model; the main thread turns what it takes into model changes
// (scanning.cpp). See docs/ARCHITECTURE.md, "The scan and its threads".

#include "model/nametools.h"
#include "model/types.h"
#include "platform/filesystem.h"
#include "platform/spellchecker.h"
#include "scanner/core/check_cache.h"
#include "scanner/core/check_name.h"
#include "scanner/core/walk_folder.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

namespace scanwalk {

struct ScanSettings
{
    QString root;
    WalkOptions walk;
    ItemFilter filter = ItemFilter::all;
    scancheck::CheckOptions check;
    QString languageTag; // the main thread's checker language; each worker's checker is set to it
    int workers = 0;     // 0: one per processor core but one, at least one and at most eight
};

// An item's stem, extension and folder flag as the scan's check takes them: a folder's name is all stem,
// without asking the disk (NameTools::splitName would, for a package).
NameTools::NameParts partsOf(const QUrl& url, bool isFolder);

// Lowers the calling thread's priority below the main thread's (a worker that checks names calls it),
// so that the main thread gets its turn at once even with a worker on every core.
void lowerThisThreadsPriority();

// The collation key (Text::standardSortKey) by which the All Items list sorts a folder: the collator's
// own part, without the tie-break that follows it (equal texts keep the scan's order), so that one is
// kept per item at a small cost.
QByteArray itemSortKey(QStringView text);
// The key by which the All Items list sorts a name: plain text order (Text::plainSortKey), case-sensitive
// and with digits as characters, unlike the By Name list's order.
QByteArray itemNameKey(QStringView name);

// What the All Items list sorts and shows of an item, worked out on the worker that checked it: its date
// and the keys of its name (itemNameKey) and of its folder (itemSortKey). Items of one folder share
// the folder's key. An empty `nameKey` means not worked out.
struct ItemFacts
{
    QDateTime modified = distantPast();
    QByteArray nameKey;
    QByteArray folderKey;
};
// A scan keeps them packed, one an item in walk order (item_facts.h).

// An item that passed the item filter, with its findings (nothing when its name is fine).
struct CheckedItem
{
    QUrl url;
    QString path; // of an item with findings, for the date cache
    std::optional<Issue> issue;
    quint64 wordsGeneration = 0; // of the accepted words it was checked against
    qsizetype movesSeen = 0; // moves (noteMove) already in `url`: the walk lists a moved folder where it is
    ItemFacts facts;
};

// What the main thread takes at once: the results that are ready, consecutive in walk order.
struct ScanDelivery
{
    QList<CheckedItem> items;
    QStringList emptyFolderCandidates; // in walk order
    qsizetype visited = -1;            // items visited up to the last result taken; -1 when nothing was taken
    bool more = false;                 // further results were ready but over the limit
    bool complete = false;             // the walk has ended and every result has been taken
    bool rootFailed = false;           // the root could not be listed
};

class ScanPipeline
{
public:
    ScanPipeline(ScanSettings settings, std::shared_ptr<platform::FileSystem> fileSystem,
                 platform::SpellCheckerFactory spellCheckers,
                 std::shared_ptr<scancheck::SpellAnswers> answers,
                 std::shared_ptr<scancheck::AcceptedWordsBox> acceptedWords);
    // Cancels and waits for the threads: a worker may be inside one spell-checker request.
    ~ScanPipeline();
    ScanPipeline(const ScanPipeline&) = delete;
    ScanPipeline& operator=(const ScanPipeline&) = delete;

    // Starts the threads. `wake` is called on one of them when results become ready to take, or the walk
    // has ended; once, until the next take(). The guesses that need the dictionary's own search are put
    // off while names are checked (the names are listed with their suggestions pending), and searched by
    // the workers once every name is checked: `searched` is called when guesses are ready to take
    // (takeSearched()), once until the next take, and when the last worker ends its searches.
    void start(std::function<void()> wake, std::function<void()> searched);
    // The threads stop at their next item or search, neither callback is called again, and nothing more
    // becomes ready. Never waits.
    void cancel();
    // As cancel() for the walk and the checks; the searches of what was checked go on.
    void stopChecking();
    // Every worker has ended its searches (or was cancelled).
    bool searchesEnded() const;
    // The texts put off whose guesses are in the answers now, since the last call.
    QStringList takeSearched();
    // An item moved (renamed) while the walk runs, from the main thread: a folder not listed yet is listed
    // at its new place. The moves are counted in the order they are noted.
    void noteMove(const QString& from, const QString& to);
    // Every thread has ended (the destructor will not wait).
    bool finished() const;

    // The walk has ended and every result is ready to take.
    bool allReady() const;

    // The ready results, in walk order, at most about `maxItems` of them (a chunk is never cut).
    ScanDelivery take(qsizetype maxItems);

    static int defaultWorkerCount();

private:
    struct State;
    std::shared_ptr<State> state_;
    std::vector<std::thread> threads_;
};

} // namespace scanwalk
