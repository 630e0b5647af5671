// The lists carried over to new paths after the moves of one call (see rename_session.h).
#include "scanner/changes/rename_session.h"
#include "scanner/core/results_state.h"
#include "scanner/core/scan_state.h"

#include <algorithm>

QString Scanner::RenameSession::listPath(const QUrl& url)
{
    // toLocalFile() is slow, and the lists hold hundreds of thousands of URLs; for a local URL without
    // a host it gives exactly the fully decoded path.
    if (!url.host().isEmpty() || url.scheme() != QLatin1String("file"))
        return filePath(url);
    QString path = url.path(QUrl::FullyDecoded);
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    return path;
}

QString Scanner::RenameSession::baseFor(const QString& path) const
{
    // Inside the base: its path followed by "/" (made without a new string, once per move and read).
    if (!base_.isEmpty() && path.size() > base_.size() && path.startsWith(base_) &&
        (base_.endsWith(QLatin1Char('/')) || path[base_.size()] == QLatin1Char('/')))
        return base_;
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    return slash <= 0 ? QStringLiteral("/") : path.left(slash);
}

platform::FileSystem::Mover& Scanner::RenameSession::mover()
{
    if (!mover_)
        mover_ = scanner_.fileSystem().openMover();
    return *mover_;
}

platform::FileError Scanner::RenameSession::move(const QString& base, const QString& from, const QString& to)
{
    if (!readsFacts_)
        return mover().move(base, from, base, to);
    platform::FileFacts moved;
    const platform::FileError error = mover().moveReadingFacts(base, from, base, to, &moved);
    if (error.ok())
        lastMovedFacts_ = std::move(moved);
    return error;
}

platform::FileFacts Scanner::RenameSession::facts(const QString& path)
{
    return mover().facts(baseFor(path), path);
}

bool Scanner::RenameSession::onFatFamilyVolume(const QString& folder)
{
    // A batch holds the items of a folder one after another.
    if (!lastFatFolder_.isNull() && folder == lastFatFolder_)
        return lastFatFamily_;
    lastFatFolder_ = folder;
    const auto known = fatFamily_.constFind(folder);
    if (known != fatFamily_.cend())
        return lastFatFamily_ = *known;
    lastFatFamily_ = scanner_.fileSystem().isFatFamilyVolume(folder);
    fatFamily_.insert(folder, lastFatFamily_);
    return lastFatFamily_;
}

void Scanner::RenameSession::noteSources()
{
    byPath_.reserve(qsizetype(moves_.size()) * 2);
    for (const Move& move : moves_)
        byPath_.insert(move.from, -1);
    lastFolder_.clear();
    // A move from or to a place inside another moved item: that item carries a path the replay must
    // follow.
    movesCarryOthers_ = std::any_of(moves_.cbegin(), moves_.cend(), [this](const Move& move) {
        return insideMoved(move.from) || insideMoved(move.to);
    });
}

bool Scanner::RenameSession::insideMoved(const QString& path)
{
    // As PathPrefixes::match() tells a folder apart: "/" itself is never a moved folder.
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    if (slash <= 0)
        return false;
    const QStringView folder = QStringView(path).left(slash);
    if (lastFolder_.isEmpty() || folder != lastFolder_) {
        lastFolder_ = folder.toString();
        // byPath_ holds every move's source and, besides, only paths at or inside one: a folder (or the
        // folder itself) found there was moved or lies inside a moved one.
        lastFolderMoved_ = false;
        for (qsizetype end = 1; end <= folder.size() && !lastFolderMoved_; ++end) {
            if (end == folder.size() || folder[end] == QLatin1Char('/'))
                lastFolderMoved_ =
                    byPath_.contains(end == folder.size() ? lastFolder_ : lastFolder_.left(end));
        }
    }
    return lastFolderMoved_;
}

int Scanner::RenameSession::entryFor(const QString& path)
{
    // Every move's source is in byPath_ (noteSources()), so a path outside the moved folders is looked
    // up once.
    const auto position = byPath_.find(path);
    const bool known = position != byPath_.end();
    if (known && *position >= 0)
        return *position;
    const bool inside = !known && insideMoved(path);
    if (!known && !inside)
        return -1;
    // A listed path inside a moved item.
    if (inside && !movesCarryOthers_) {
        movesCarryOthers_ = true;
        for (auto held = byPath_.cbegin(); held != byPath_.cend(); ++held) {
            if (held.value() >= 0)
                byPathInOrder_.emplace(held.key(), held.value());
        }
    }
    const int entry = int(entries_.size());
    entries_.push_back(Entry{.original = path, .current = path});
    if (known)
        *position = entry;
    else
        byPath_.insert(path, entry);
    if (movesCarryOthers_)
        byPathInOrder_.emplace(path, entry);
    return entry;
}

void Scanner::RenameSession::place(const QString& path, int entry)
{
    entries_[size_t(entry)].current = path;
    byPath_.insert(path, entry);
    if (movesCarryOthers_)
        byPathInOrder_.insert_or_assign(path, entry);
}

void Scanner::RenameSession::replay(const Move& move, const QUrl& toUrl, int index)
{
    int self = -1;
    if (const auto found = byPath_.constFind(move.from); found != byPath_.cend()) {
        self = *found;
        byPath_.erase(found);
        if (self >= 0 && movesCarryOthers_)
            byPathInOrder_.erase(move.from);
    }
    if (self < 0) {
        self = int(entries_.size());
        entries_.push_back(Entry{.original = QString(), .current = move.from});
    }
    if (!entries_[size_t(self)].renamed) {
        entries_[size_t(self)].renamed = true;
        renamedOrder_.push_back(self);
    }
    entries_[size_t(self)].lastMove = index;

    // Everything inside the moved item: "P/" sorts before every longer path that starts with it, and a
    // sibling such as "Photos 2" lies outside the range of "Photos/".
    std::vector<std::pair<QString, int>> moved;
    if (movesCarryOthers_) {
        const QString inside = move.from + QLatin1Char('/');
        auto position = byPathInOrder_.lower_bound(inside);
        while (position != byPathInOrder_.end() && position->first.startsWith(inside)) {
            moved.emplace_back(move.to + position->first.mid(move.from.size()), position->second);
            byPath_.remove(position->first);
            position = byPathInOrder_.erase(position);
        }
    }
    place(move.to, self);
    entries_[size_t(self)].url = toUrl;
    for (const auto& [path, entry] : moved) {
        place(path, entry);
        entries_[size_t(entry)].url = QUrl();
    }
}

QUrl Scanner::RenameSession::urlOf(int entry)
{
    Entry& known = entries_[size_t(entry)];
    if (known.url.isEmpty())
        known.url = QUrl::fromLocalFile(known.current);
    return known.url;
}

std::vector<qsizetype> Scanner::RenameSession::carry(Scanner& scanner, const std::vector<Move>& moves,
                                                     QList<QUrl>& urls)
{
    std::vector<qsizetype> changed;
    if (moves.empty())
        return changed;
    RenameSession session(scanner);
    session.moves_ = moves;
    session.noteSources();
    std::vector<int> entries;
    entries.reserve(size_t(urls.size()));
    for (const QUrl& url : std::as_const(urls))
        entries.push_back(session.entryFor(listPath(url)));
    for (const Move& move : moves)
        session.replay(move);
    for (qsizetype i = 0; i < urls.size(); ++i) {
        const int entry = entries[size_t(i)];
        if (entry >= 0 &&
            session.entries_[size_t(entry)].current != session.entries_[size_t(entry)].original) {
            urls[i] = QUrl::fromLocalFile(session.entries_[size_t(entry)].current);
            changed.push_back(i);
        }
    }
    return changed;
}

renamecheck::CheckContext Scanner::RenameSession::checkContext() const
{
    Scanner& model = scanner_;
    return {.words = model.currentAcceptedWords(),
            .options = model.checkOptions(),
            .answers = model.scanState_->cache_.store(),
            .languageTag = model.checker().language(),
            .fileSystem = &model.fileSystem(),
            .makeChecker = model.services_.spellCheckers};
}

void Scanner::RenameSession::checkEarly(const QList<RenamePlanItem>& plan,
                                        const std::vector<qsizetype>& depths)
{
    if (size_t(plan.size()) < renamecheck::poolThreshold)
        return;
    // Only an item above the deepest ones can be a folder around another item of the plan.
    const qsizetype deepest = *std::max_element(depths.cbegin(), depths.cend());
    for (qsizetype i = 0; i < plan.size(); ++i) {
        if (depths[size_t(i)] < deepest)
            planned_.add(listPath(plan[i].url));
    }
    early_ = std::make_unique<renamecheck::CheckPool>(checkContext());
}

void Scanner::RenameSession::noteMove(const QString& fromPath, const QString& toPath, const QUrl& toUrl,
                                      const platform::FileFacts* facts)
{
    moves_.push_back({fromPath, toPath});
    movedTo_.push_back(toUrl);
    if (!early_)
        return;
    // A folder around the item that is still to be renamed would change its path again.
    if (planned_.isEmpty() || !planned_.holdsPrefixOf(toPath, false)) {
        renamecheck::Job job{.path = toPath, .id = QUuid()}; // the check makes the identifier
        if (facts) {
            job.modifiedAtMove = renamecheck::modifiedDate(*facts);
            if (facts->exists())
                job.directoryAtMove = facts->isDirectory();
        }
        early_->add(std::move(job));
        earlyJobOfMove_.push_back(earlyJobs_++);
    } else {
        earlyJobOfMove_.push_back(-1);
    }
}

void Scanner::RenameSession::checkNow(std::deque<renamecheck::Job>& jobs)
{
    Scanner& model = scanner_;
    if (jobs.size() < renamecheck::poolThreshold) {
        for (renamecheck::Job& job : jobs) {
            job.result = model.check(QUrl::fromLocalFile(job.path), job.id);
            job.done = true;
        }
        return;
    }
    renamecheck::CheckPool pool(checkContext());
    for (const renamecheck::Job& job : jobs)
        pool.add(job);
    pool.finish();
    for (size_t i = 0; i < jobs.size(); ++i)
        jobs[i] = std::move(pool.jobs()[i]);
    // A name that a thread could not check (no spell checker) is checked here.
    for (renamecheck::Job& job : jobs) {
        if (!job.done) {
            job.result = model.check(QUrl::fromLocalFile(job.path), job.id);
            job.done = true;
        }
    }
}

void Scanner::RenameSession::apply()
{
    if (moves_.empty())
        return;
    Scanner& model = scanner_;
    // The scan that follows replaces everything else, and retires a scan that is running.
    if (rescanFollows_ && model.markedForTrash_.isEmpty())
        return;
    noteSources();

    using PathEntries = std::vector<std::pair<QString, int>>;
    const auto pathEntries = [this](const QSet<QString>& paths) {
        PathEntries entries;
        entries.reserve(size_t(paths.size()));
        for (const QString& path : paths)
            entries.emplace_back(path, entryFor(path));
        return entries;
    };
    const auto rewritten = [this](const PathEntries& entries) {
        QSet<QString> paths;
        paths.reserve(qsizetype(entries.size()));
        for (const auto& [path, entry] : entries)
            paths.insert(entry >= 0 ? entries_[size_t(entry)].current : path);
        return paths;
    };
    if (rescanFollows_) {
        const PathEntries marks = pathEntries(model.markedForTrash_);
        for (const Move& move : moves_)
            replay(move);
        model.setMarkedForTrash(rewritten(marks));
        return;
    }

    std::vector<int> issueEntries;
    issueEntries.reserve(size_t(model.issues_.size()));
    for (const Issue& issue : model.issues_) {
        const int entry = entryFor(listPath(issue.url));
        if (entry >= 0)
            entries_[size_t(entry)].hasIssue = true;
        issueEntries.push_back(entry);
    }
    std::vector<int> itemEntries;
    itemEntries.reserve(size_t(model.allItems_.size()));
    for (const QUrl& item : model.allItems_)
        itemEntries.push_back(entryFor(listPath(item)));
    const PathEntries marks = pathEntries(model.markedForTrash_);
    const PathEntries selected = pathEntries(model.itemSelection_);

    for (size_t i = 0; i < moves_.size(); ++i)
        replay(moves_[i], movedTo_[i], int(i));

    const auto changed = [this](int entry) {
        return entry >= 0 && entries_[size_t(entry)].current != entries_[size_t(entry)].original;
    };

    // Issues: a renamed name is checked again under its identifier (and leaves when it is now clean);
    // an issue inside a renamed folder keeps everything but its path. A renamed item that had no
    // findings before may have some now; it is checked under a new identifier and added at the end.
    // Checks that the threads made while the batch was moving are taken when they fit.
    // The check of an item's last move fits while the item is still where that move put it.
    std::vector<bool> earlyTaken;
    if (early_) {
        early_->finish();
        earlyTaken.resize(early_->jobs().size());
    }
    std::deque<renamecheck::Job> checkedNow;
    const auto jobFor = [&](int entry) -> renamecheck::Job* {
        const Entry& item = entries_[size_t(entry)];
        if (early_ && item.lastMove >= 0) {
            const int index = earlyJobOfMove_[size_t(item.lastMove)];
            if (index >= 0 && !earlyTaken[size_t(index)]) {
                renamecheck::Job& early = early_->jobs()[size_t(index)];
                if (early.done && early.path == item.current) {
                    earlyTaken[size_t(index)] = true;
                    return &early;
                }
            }
        }
        checkedNow.push_back({.path = item.current, .id = QUuid::createUuid()});
        return &checkedNow.back();
    };
    std::vector<renamecheck::Job*> checkOf(size_t(model.issues_.size()), nullptr);
    std::vector<renamecheck::Job*> newIssueChecks;
    for (qsizetype i = 0; i < model.issues_.size(); ++i) {
        const int entry = issueEntries[size_t(i)];
        if (entry >= 0 && entries_[size_t(entry)].renamed)
            checkOf[size_t(i)] = jobFor(entry);
    }
    for (const int entry : renamedOrder_) {
        if (!entries_[size_t(entry)].hasIssue)
            newIssueChecks.push_back(jobFor(entry));
    }
    checkNow(checkedNow);
    // The dates the threads read, for the model's cache (check() on this thread fills it itself); kept
    // with the URL of the issue each was read for, before the issues are taken.
    const auto keepDates = [&model](std::deque<renamecheck::Job>& jobs) {
        for (const renamecheck::Job& job : jobs) {
            if (job.modified)
                model.resultsState_->dateCache_.insert(
                    job.result ? job.result->url : QUrl::fromLocalFile(job.path), job.path, *job.modified);
        }
    };
    keepDates(checkedNow);
    if (early_)
        keepDates(early_->jobs());

    QList<Issue> issues;
    issues.reserve(model.issues_.size());
    for (qsizetype i = 0; i < model.issues_.size(); ++i) {
        const int entry = issueEntries[size_t(i)];
        if (renamecheck::Job* check = checkOf[size_t(i)]) {
            // Checked under a new identifier; a renamed issue keeps its own.
            if (check->result) {
                issues.append(std::move(*check->result));
                issues.last().id = model.issues_[i].id;
            }
        } else if (changed(entry)) {
            Issue moved = model.issues_[i];
            moved.url = urlOf(entry);
            issues.append(std::move(moved));
        } else {
            issues.append(model.issues_[i]);
        }
    }
    for (renamecheck::Job* check : newIssueChecks) {
        if (check->result)
            issues.append(std::move(*check->result));
    }
    model.setIssuesInternal(std::move(issues));

    QList<QUrl> items = model.allItems_;
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (changed(itemEntries[size_t(i)]))
            items[i] = urlOf(itemEntries[size_t(i)]);
    }
    model.setAllItems(std::move(items));

    if (!model.markedForTrash_.isEmpty())
        model.setMarkedForTrash(rewritten(marks));
    if (!model.itemSelection_.isEmpty())
        model.setItemSelection(rewritten(selected));
    model.carryIntoRunningScan(*this);
}
