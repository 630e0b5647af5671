// The lists carried over to new paths after the moves of one call (see rename_session.h).
#include "scanner/changes/rename_session.h"

#include "model/nametools.h"
#include "scanner/core/check_name.h"

#include <algorithm>
#include <atomic>
#include <thread>
#include <QElapsedTimer>
#include <cstdio>

namespace {

// A hash that grows one character at a time, so that every folder prefix of a path is hashed in one
// pass over it.
size_t extend(size_t hash, QChar c)
{
    return hash * 1000003u ^ c.unicode();
}

size_t hashOf(QStringView text)
{
    size_t hash = 0;
    for (const QChar c : text)
        hash = extend(hash, c);
    return hash;
}

} // namespace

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

bool Scanner::RenameSession::touched(QStringView path) const
{
    const auto isSource = [this](size_t hash, QStringView prefix) {
        const auto found = movesByHash_.constFind(hash);
        if (found == movesByHash_.cend())
            return false;
        for (const int move : *found) {
            if (moves_[size_t(move)].from == prefix)
                return true;
        }
        return false;
    };
    size_t hash = 0;
    for (qsizetype i = 0; i < path.size(); ++i) {
        if (i > 0 && path[i] == QLatin1Char('/') && isSource(hash, path.left(i)))
            return true;
        hash = extend(hash, path[i]);
    }
    return isSource(hash, path);
}

int Scanner::RenameSession::entryFor(const QString& path)
{
    if (!touched(path))
        return -1;
    const auto [position, inserted] = byPath_.try_emplace(path, int(entries_.size()));
    if (inserted)
        entries_.push_back(Entry{.original = path, .current = path});
    return position->second;
}

void Scanner::RenameSession::place(const QString& path, int entry)
{
    entries_[size_t(entry)].current = path;
    byPath_.insert_or_assign(path, entry);
}

void Scanner::RenameSession::replay(const Move& move)
{
    int self = -1;
    if (const auto found = byPath_.find(move.from); found != byPath_.end()) {
        self = found->second;
        byPath_.erase(found);
    } else {
        self = int(entries_.size());
        entries_.push_back(Entry{.original = QString(), .current = move.from});
    }
    if (!entries_[size_t(self)].renamed) {
        entries_[size_t(self)].renamed = true;
        renamedOrder_.push_back(self);
    }

    // Everything inside the moved item: "P/" sorts before every longer path that starts with it, and a
    // sibling such as "Photos 2" lies outside the range of "Photos/".
    const QString inside = move.from + QLatin1Char('/');
    std::vector<std::pair<QString, int>> moved;
    auto position = byPath_.lower_bound(inside);
    while (position != byPath_.end() && position->first.startsWith(inside)) {
        moved.emplace_back(move.to + position->first.mid(move.from.size()), position->second);
        position = byPath_.erase(position);
    }
    place(move.to, self);
    for (const auto& [path, entry] : moved)
        place(path, entry);
}

void Scanner::RenameSession::checkAgain(std::vector<Recheck>& rechecks)
{
    Scanner& model = scanner_;
    // The name check costs several times the move itself, so a large batch shares it out among threads
    // as the scan does: each with a spell checker of its own, all with the model's shared answers. The
    // main thread takes its share through check(); only it touches the model (the date cache below).
    constexpr size_t namesPerThread = 256;
    const size_t cores = std::max(1u, std::thread::hardware_concurrency());
    const size_t threads = std::min({cores, size_t(8), rechecks.size() / namesPerThread});
    std::atomic<size_t> next{0};
    const auto checkOnMainThread = [&] {
        for (size_t i = next++; i < rechecks.size(); i = next++)
            rechecks[i].result = model.check(rechecks[i].url, rechecks[i].id);
    };
    if (threads < 2) {
        checkOnMainThread();
        return;
    }

    const std::shared_ptr<const scancheck::AcceptedWords> words = model.currentAcceptedWords();
    const scancheck::CheckOptions options = model.checkOptions();
    const std::shared_ptr<scancheck::SpellAnswers> answers = model.cache_.store();
    const QString language = model.checker().language();
    platform::FileSystem& files = model.fileSystem();
    const platform::SpellCheckerFactory& makeChecker = model.services_.spellCheckers;
    const auto checkOnWorker = [&] {
        const std::unique_ptr<platform::SpellChecker> checker = makeChecker();
        if (!checker)
            return; // the others take its share
        if (!language.isEmpty() && checker->language() != language)
            checker->setLanguage(language);
        scancheck::WordJudge judge(*answers, *checker, *words, true);
        for (size_t i = next++; i < rechecks.size(); i = next++) {
            Recheck& recheck = rechecks[i];
            const auto modified = [&] {
                const platform::FileFacts facts = files.facts(filePath(recheck.url));
                recheck.modified =
                    facts.exists() && facts.modified.isValid() ? facts.modified : distantPast();
                return *recheck.modified;
            };
            recheck.result = scancheck::checkName(recheck.url, NameTools::splitName(recheck.url), recheck.id,
                                                  options, *words, judge, modified);
        }
    };
    std::vector<std::thread> workers;
    workers.reserve(threads - 1);
    for (size_t i = 1; i < threads; ++i)
        workers.emplace_back(checkOnWorker);
    checkOnMainThread();
    for (std::thread& worker : workers)
        worker.join();
    for (const Recheck& recheck : rechecks) {
        if (recheck.modified)
            model.dateCache_.insert(filePath(recheck.url), *recheck.modified);
    }
}

void Scanner::RenameSession::apply(Names names)
{
    if (moves_.empty())
        return;
    for (size_t i = 0; i < moves_.size(); ++i)
        movesByHash_[hashOf(moves_[i].from)].push_back(int(i));

    Scanner& model = scanner_;
    QElapsedTimer tt; tt.start();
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
    using PathEntries = std::vector<std::pair<QString, int>>;
    const auto pathEntries = [this](const QSet<QString>& paths) {
        PathEntries entries;
        entries.reserve(size_t(paths.size()));
        for (const QString& path : paths)
            entries.emplace_back(path, entryFor(path));
        return entries;
    };
    const PathEntries marks = pathEntries(model.markedForTrash_);
    const PathEntries selected = pathEntries(model.itemSelection_);

    std::fprintf(stderr, "index %lld ms\n", tt.elapsed()); tt.restart();
    for (const Move& move : moves_)
        replay(move);
    std::fprintf(stderr, "replay %lld ms\n", tt.elapsed()); tt.restart();

    const auto urlOf = [this](int entry) { return QUrl::fromLocalFile(entries_[size_t(entry)].current); };
    const auto changed = [this](int entry) {
        return entry >= 0 && entries_[size_t(entry)].current != entries_[size_t(entry)].original;
    };

    // Issues: a renamed name is checked again under its identifier (and leaves when it is now clean);
    // an issue inside a renamed folder keeps everything but its path. A renamed item that had no
    // findings before may have some now; it is checked under a new identifier and added at the end.
    std::vector<Recheck> rechecks;
    std::vector<qsizetype> recheckOf(size_t(model.issues_.size()), -1);
    for (qsizetype i = 0; i < model.issues_.size(); ++i) {
        const int entry = issueEntries[size_t(i)];
        if (names == Names::checkAgain && entry >= 0 && entries_[size_t(entry)].renamed) {
            recheckOf[size_t(i)] = qsizetype(rechecks.size());
            rechecks.push_back({urlOf(entry), model.issues_[i].id});
        }
    }
    const size_t firstNewItem = rechecks.size();
    for (const int entry : renamedOrder_) {
        if (names == Names::checkAgain && !entries_[size_t(entry)].hasIssue)
            rechecks.push_back({urlOf(entry), QUuid::createUuid()});
    }
    std::fprintf(stderr, "collect %lld ms\n", tt.elapsed()); tt.restart();
    checkAgain(rechecks);
    std::fprintf(stderr, "recheck %lld ms\n", tt.elapsed()); tt.restart();

    QList<Issue> issues;
    issues.reserve(model.issues_.size());
    for (qsizetype i = 0; i < model.issues_.size(); ++i) {
        const int entry = issueEntries[size_t(i)];
        if (const qsizetype recheck = recheckOf[size_t(i)]; recheck >= 0) {
            if (std::optional<Issue>& fresh = rechecks[size_t(recheck)].result)
                issues.append(std::move(*fresh));
        } else if (changed(entry)) {
            Issue moved = model.issues_[i];
            moved.url = urlOf(entry);
            issues.append(std::move(moved));
        } else {
            issues.append(model.issues_[i]);
        }
    }
    for (size_t i = firstNewItem; i < rechecks.size(); ++i) {
        if (rechecks[i].result)
            issues.append(std::move(*rechecks[i].result));
    }
    std::fprintf(stderr, "issues rebuilt %lld ms\n", tt.elapsed()); tt.restart();
    model.setIssuesInternal(std::move(issues));
    std::fprintf(stderr, "issues assigned %lld ms\n", tt.elapsed()); tt.restart();

    QList<QUrl> items = model.allItems_;
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (changed(itemEntries[size_t(i)]))
            items[i] = urlOf(itemEntries[size_t(i)]);
    }
    model.setAllItems(std::move(items));

    std::fprintf(stderr, "items %lld ms\n", tt.elapsed()); tt.restart();
    const auto rewritten = [this](const PathEntries& entries) {
        QSet<QString> paths;
        paths.reserve(qsizetype(entries.size()));
        for (const auto& [path, entry] : entries)
            paths.insert(entry >= 0 ? entries_[size_t(entry)].current : path);
        return paths;
    };
    if (!model.markedForTrash_.isEmpty())
        model.setMarkedForTrash(rewritten(marks));
    if (!model.itemSelection_.isEmpty())
        model.setItemSelection(rewritten(selected));
}
