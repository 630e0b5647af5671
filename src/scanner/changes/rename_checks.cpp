// Checking renamed names again on worker threads (see rename_checks.h).
#include "scanner/changes/rename_checks.h"

#include "model/nametools.h"
#include "scanner/core/renewed_checker.h"
#include "scanner/core/walk_pipeline.h"

#include <algorithm>

namespace renamecheck {
namespace {

// A hash that grows one character at a time, so that every folder prefix of a path is hashed in one pass.
size_t extend(size_t hash, QChar c)
{
    return (hash * 1000003u) ^ c.unicode();
}

size_t threadCount()
{
    // The main thread is busy too (moving, or taking the results), so one core is left to it.
    const size_t cores = std::max(2u, std::thread::hardware_concurrency());
    return std::min<size_t>(cores - 1, 7);
}

} // namespace

CheckPool::CheckPool(CheckContext context) : context_(std::move(context))
{
    const size_t count = threadCount();
    threads_.reserve(count);
    for (size_t i = 0; i < count; ++i)
        threads_.emplace_back([this] { work(); });
}

CheckPool::~CheckPool()
{
    finish();
}

void CheckPool::add(Job job)
{
    // Handed over in chunks: waking a thread for every single name would cost the moving thread more
    // than the check saves it.
    pending_.push_back(std::move(job));
    if (pending_.size() >= chunkSize)
        handOver();
}

void CheckPool::handOver()
{
    if (pending_.empty())
        return;
    {
        const std::lock_guard lock(mutex_);
        for (Job& job : pending_)
            jobs_.push_back(std::move(job));
    }
    pending_.clear();
    wake_.notify_all();
}

void CheckPool::finish()
{
    handOver();
    {
        const std::lock_guard lock(mutex_);
        closed_ = true;
    }
    wake_.notify_all();
    for (std::thread& thread : threads_) {
        if (thread.joinable())
            thread.join();
    }
}

void CheckPool::work()
{
    scancheck::RenewedChecker checker(context_.makeChecker, context_.languageTag);
    std::optional<scancheck::WordJudge> judge;
    if (checker.isValid())
        judge.emplace(*context_.answers, checker, *context_.words, true);
    // The main thread goes on moving the batch meanwhile: its moves come first. The checker is made at
    // the thread's own priority, as a scan worker's is.
    scanwalk::lowerThisThreadsPriority();

    for (;;) {
        Job* job = nullptr;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return closed_ || next_ < jobs_.size(); });
            if (next_ == jobs_.size())
                return;
            job = &jobs_[next_++];
        }
        if (!judge)
            continue; // without a checker the job stays undone, and the main thread checks the name
        const QUrl url = QUrl::fromLocalFile(job->path);
        const auto modified = [&] {
            job->modified = job->modifiedAtMove ? *job->modifiedAtMove
                                                : modifiedDate(context_.fileSystem->facts(job->path));
            return *job->modified;
        };
        // Written here, read by the main thread after the join.
        const NameTools::NameParts parts = job->directoryAtMove
                                               ? NameTools::splitName(url, *job->directoryAtMove)
                                               : NameTools::splitName(url);
        job->result =
            scancheck::checkName(url, parts, job->id, context_.options, *context_.words, *judge, modified);
        job->done = true;
    }
}

QDateTime modifiedDate(const platform::FileFacts& facts)
{
    return facts.exists() && facts.modified.isValid() ? facts.modified : distantPast();
}

void PathPrefixes::add(const QString& path)
{
    size_t hash = 0;
    for (const QChar c : path)
        hash = extend(hash, c);
    paths_[hash].push_back(path);
}

PathPrefixes::Match PathPrefixes::match(QStringView path) const
{
    const auto holds = [this](size_t hash, QStringView prefix) {
        const auto found = paths_.constFind(hash);
        return found != paths_.cend() && std::find(found->cbegin(), found->cend(), prefix) != found->cend();
    };
    size_t hash = 0;
    for (qsizetype i = 0; i < path.size(); ++i) {
        if (i > 0 && path[i] == QLatin1Char('/') && holds(hash, path.left(i)))
            return Match::folder;
        hash = extend(hash, path[i]);
    }
    return holds(hash, path) ? Match::self : Match::none;
}

bool PathPrefixes::contains(QStringView path) const
{
    size_t hash = 0;
    for (const QChar c : path)
        hash = extend(hash, c);
    const auto found = paths_.constFind(hash);
    return found != paths_.cend() && std::find(found->cbegin(), found->cend(), path) != found->cend();
}

bool PathPrefixes::holdsPrefixOf(QStringView path, bool orSelf) const
{
    const Match found = match(path);
    return found == Match::folder || (orSelf && found == Match::self);
}

} // namespace renamecheck
