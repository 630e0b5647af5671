#pragma once

// Checking renamed names again on worker threads, for large batches.
//
// The name check costs several times the move itself, so a batch of thousands of renames would spend most
// of its time checking. Like the scan, the pool runs the check (scancheck::checkName) on a few threads,
// each with a spell checker of its own and all with the model's shared answers; it never touches the
// model. The rename road hands it each renamed name as soon as the name's path is final, so the checks run
// while the main thread goes on moving; what the pool found is taken on the main thread once every thread
// has ended.

#include "model/types.h"
#include "platform/filesystem.h"
#include "platform/spellchecker.h"
#include "scanner/core/check_cache.h"
#include "scanner/core/check_name.h"

#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringView>
#include <QUrl>
#include <QUuid>

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace renamecheck {

// Batches with fewer renamed names are checked on the main thread.
inline constexpr size_t poolThreshold = 512;

// What every check needs, taken from the model on the main thread before the threads start.
struct CheckContext
{
    std::shared_ptr<const scancheck::AcceptedWords> words;
    scancheck::CheckOptions options;
    std::shared_ptr<scancheck::SpellAnswers> answers;
    QString languageTag;
    platform::FileSystem* fileSystem = nullptr;
    platform::SpellCheckerFactory makeChecker;
};

struct Job
{
    QString path;
    QUuid id;
    bool done = false; // false when the thread had no spell checker: the main thread checks it then
    std::optional<Issue> result{};
    std::optional<QDateTime> modified{}; // read for an item with findings, for the model's date cache
    // The date and kind read right after the move, when they were: the check then asks the disk nothing
    // more (no stat by path for each renamed name).
    std::optional<QDateTime> modifiedAtMove{};
    std::optional<bool> directoryAtMove{};
};

// An item's date as the lists show it: the distant past for an item that is gone or has none.
QDateTime modifiedDate(const platform::FileFacts& facts);

class CheckPool
{
public:
    explicit CheckPool(CheckContext context);
    ~CheckPool();
    CheckPool(const CheckPool&) = delete;
    CheckPool& operator=(const CheckPool&) = delete;

    void add(Job job);
    // Waits until every job is done and the threads have ended. The jobs may then be read freely.
    void finish();
    std::deque<Job>& jobs() { return jobs_; }

private:
    static constexpr size_t chunkSize = 256;

    void handOver();
    void work();

    CheckContext context_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool closed_ = false;
    size_t next_ = 0;
    std::vector<Job> pending_; // added, not yet handed over (main thread only)
    std::deque<Job> jobs_;     // appending keeps references to the jobs that threads are working on
    std::vector<std::thread> threads_;
};

// A set of paths that answers, in one pass over a path, whether the path or one of its folders is in it.
class PathPrefixes
{
public:
    void add(const QString& path);
    bool isEmpty() const { return paths_.isEmpty(); }
    // Whether one of the path's folders (with `orSelf`, or the path itself) is in the set.
    bool holdsPrefixOf(QStringView path, bool orSelf) const;
    // Which part of the path is in the set: one of its folders (the outermost such is found first), the
    // path itself, or neither.
    enum class Match { none, folder, self };
    Match match(QStringView path) const;
    // Whether the path itself is in the set.
    bool contains(QStringView path) const;

private:
    QHash<size_t, std::vector<QString>> paths_; // by hash
};

} // namespace renamecheck
