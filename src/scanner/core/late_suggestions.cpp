// Suggestions that come after their names are listed. A scan's workers put off the guesses that only the
// dictionary's own search finds (tens to hundreds of milliseconds a word, most of a German scan's time):
// the name is listed at once, its word with `suggestionsPending`, and the workers search once every name
// is checked (walk_pipeline.h). Here, on the main thread, each word whose search has ended is checked again
// over the answers, which now hold its guesses, as the scan's check would have checked it; a misspelling
// depends on its word alone, so that one finding takes the pending one's place in every issue that holds
// the word, in `issues` and in the word groups. The lists then end as they would have had every search
// been waited for. A part a turn; the views hear of it through suggestionsFilledIn().
#include "model/nametools.h"
#include "model/text.h"
#include "scanner/core/results_state.h"
#include "scanner/core/scan_state.h"
#include "scanner/core/walk_pipeline.h"
#include "scanner/scanner.h"

#include <algorithm>
#include <utility>

namespace {

// Filled in at most this often while searches end, so that a view repaints a few times a second, not
// for each word.
constexpr qint64 fillInInterval = 50;
// The longest a turn of filling in goes on before it leaves the rest to the next, and the most names it
// fills in: the word groups then take in each name's copy (patchWordGroups, about 1 µs a name and a group).
constexpr qint64 fillInBudget = 6;
constexpr size_t mostFilledPerTurn = 1500;

// The text whose search gives a word its guesses: the check asks for those of a word in capitals in
// lower case.
QString searchedTextOf(const QString& word)
{
    return NameTools::isAllCaps(word) ? Text::wordKey(word) : word;
}

} // namespace

void Scanner::hurrySuggestions(const QString& word)
{
    if (!isFindingSuggestions_)
        return;
    scanState_->hurried_ = searchedTextOf(word);
    scanState_->cache_.store()->hurrySearch(scanState_->hurried_);
}

void Scanner::notePendingIssues(const QList<Issue>& batch, qsizetype firstPlace)
{
    ScanState& state = *scanState_;
    if (state.pendingWords_.isEmpty())
        state.pendingOf_ = resultsState_->issuesReplaced_;
    for (qsizetype i = 0; i < batch.size(); ++i) {
        for (const Misspelling& m : batch[i].misspellings) {
            if (!m.suggestionsPending)
                continue;
            auto found = state.pendingWords_.find(m.word);
            if (found == state.pendingWords_.end()) {
                found =
                    state.pendingWords_.insert(m.word, {.searchedAs = searchedTextOf(m.word), .places = {}});
                state.pendingWordsBySearch_[found->searchedAs].append(m.word);
            }
            found->places.push_back(quint32(firstPlace + i));
        }
    }
    if (!state.pendingWords_.isEmpty() && !isFindingSuggestions_)
        setIsFindingSuggestions(true);
}

void Scanner::scheduleSuggestionFillIn()
{
    ScanState& state = *scanState_;
    if (state.fillInTask_.isActive())
        return;
    // A word that a view waits for is filled in as soon as it may be there.
    const qint64 wait =
        state.hurried_.isEmpty()
            ? std::max<qint64>(0, state.lastFillIn_ + fillInInterval - clock().monotonicMilliseconds())
            : 0;
    state.fillInTask_ = clock().singleShot(int(wait), this, [this] { fillInSuggestions(); });
}

void Scanner::stopFindingSuggestions()
{
    ScanState& state = *scanState_;
    if (state.searching_) {
        state.searching_->cancel();
        state.retiredScans_.push_back(std::move(state.searching_));
    }
    state.fillInTask_.cancel();
    state.pendingWords_.clear();
    state.pendingWordsBySearch_.clear();
    state.dueWords_.clear();
    state.dueCursor_ = 0;
    state.pendingStale_ = false;
    state.hurried_.clear();
    if (isFindingSuggestions_)
        setIsFindingSuggestions(false);
}

void Scanner::fillInSuggestions()
{
    ScanState& state = *scanState_;
    state.fillInTask_.cancel();
    const qint64 started = clock().monotonicMilliseconds();
    state.lastFillIn_ = started;

    if (state.pendingStale_ || state.pendingOf_ != resultsState_->issuesReplaced_) {
        // The list was changed otherwise (a rename, the Trash, a check on this thread): the pending words
        // are found again, and each is tried as if searched (one whose search has not ended stays).
        state.pendingStale_ = false;
        state.pendingWords_.clear();
        state.pendingWordsBySearch_.clear();
        state.dueWords_.clear();
        state.dueCursor_ = 0;
        notePendingIssues(issues_, 0);
        state.pendingOf_ = resultsState_->issuesReplaced_;
        for (auto entry = state.pendingWordsBySearch_.cbegin(); entry != state.pendingWordsBySearch_.cend();
             ++entry)
            state.dueWords_.insert(state.dueWords_.end(), entry->cbegin(), entry->cend());
        state.pendingWordsBySearch_.clear();
    }

    // Whether every search has ended is read before the last of them are taken.
    const std::shared_ptr<scanwalk::ScanPipeline> pipeline = searchingPipeline();
    const bool searchesOver = !pipeline || pipeline->searchesEnded();
    for (const QString& text : pipeline ? pipeline->takeSearched() : state.cache_.store()->takeSearched()) {
        if (text == state.hurried_)
            state.hurried_.clear();
        const QStringList words = state.pendingWordsBySearch_.take(text);
        state.dueWords_.insert(state.dueWords_.end(), words.cbegin(), words.cend());
    }
    if (searchesOver && !state.scanTask_) {
        // A word whose search never came (none was made for it) is asked for here, as any check on this
        // thread asks.
        for (auto entry = state.pendingWordsBySearch_.cbegin(); entry != state.pendingWordsBySearch_.cend();
             ++entry)
            state.dueWords_.insert(state.dueWords_.end(), entry->cbegin(), entry->cend());
        state.pendingWordsBySearch_.clear();
    }

    const std::shared_ptr<const scancheck::AcceptedWords> words = currentAcceptedWords();
    scancheck::WordJudge judge(*state.cache_.store(), checker(), *words, false, false,
                               searchesOver ? scancheck::WordJudge::Searches::wait
                                            : scancheck::WordJudge::Searches::putOffQueued);
    const scancheck::CheckOptions options = checkOptions();
    std::vector<qsizetype> filledPlaces;
    std::vector<qsizetype> recheck; // places of names that hold a word that is no longer reported
    QSet<QString> keys;
    // The lists of findings that many issues share stay shared: each old list, kept alive here so that its
    // address is not reused, with its new one.
    QHash<const Misspelling*, std::pair<QList<Misspelling>, QList<Misspelling>>> relisted;
    std::optional<Misspelling> finding;
    bool findingMade = false;
    bool cut = false;
    qsizetype done = 0;
    while (!state.dueWords_.empty() && !cut && !state.pendingStale_) {
        const QString word = state.dueWords_.front();
        const auto pending = state.pendingWords_.find(word);
        if (pending == state.pendingWords_.end()) {
            state.dueWords_.pop_front();
            state.dueCursor_ = 0;
            continue;
        }
        if (!findingMade) {
            finding = scancheck::checkWord(word, options, *words, judge);
            findingMade = true;
            if (finding && finding->suggestionsPending) {
                // Its search has not ended after all.
                state.pendingWordsBySearch_[pending->searchedAs].append(word);
                state.dueWords_.pop_front();
                state.dueCursor_ = 0;
                findingMade = false;
                continue;
            }
            keys.insert(Text::wordKey(word));
        }
        const std::vector<quint32>& places = pending->places;
        for (; state.dueCursor_ < places.size(); ++state.dueCursor_) {
            const qsizetype place = places[state.dueCursor_];
            if (place >= issues_.size()) {
                state.pendingStale_ = true;
                break;
            }
            if (!finding) {
                recheck.push_back(place);
            } else {
                Issue& issue = issues_[place];
                const Misspelling* old = issue.misspellings.constData();
                auto known = relisted.find(old);
                if (known == relisted.end()) {
                    QList<Misspelling> next = issue.misspellings;
                    for (Misspelling& m : next) {
                        if (m.suggestionsPending && m.word == word)
                            m = *finding;
                    }
                    known = relisted.insert(old, {issue.misspellings, std::move(next)});
                }
                issue.misspellings = known->second;
                filledPlaces.push_back(place);
            }
            if (++done % 64 == 0 && (clock().monotonicMilliseconds() - started >= fillInBudget ||
                                     filledPlaces.size() >= mostFilledPerTurn)) {
                ++state.dueCursor_;
                cut = true;
                break;
            }
        }
        if (state.pendingStale_ || state.dueCursor_ < places.size())
            break;
        state.pendingWords_.erase(pending);
        state.dueWords_.pop_front();
        state.dueCursor_ = 0;
        findingMade = false;
        relisted.clear();
    }

    if (!filledPlaces.empty()) {
        // In place: no row moves, so the views keep their order and only repaint these words.
        patchWordGroups(filledPlaces, keys);
        Q_EMIT suggestionsFilledIn(keys);
    }
    if (!recheck.empty()) {
        // A word accepted meanwhile: those names are checked again in full, and leave the list when nothing
        // is left to show, on the ordinary road.
        QList<Issue> next = issues_;
        std::sort(recheck.begin(), recheck.end(), std::greater<>());
        recheck.erase(std::unique(recheck.begin(), recheck.end()), recheck.end());
        for (const qsizetype place : recheck) {
            const Issue& issue = next[place];
            if (std::optional<Issue> fresh =
                    scancheck::checkName(issue.url, scanwalk::partsOf(issue.url, issue.isDirectory), issue.id,
                                         options, *words, judge, [&issue] { return issue.modified; }))
                next[place] = *std::move(fresh);
            else
                next.removeAt(place);
        }
        state.pendingStale_ = true;
        setIssuesInternal(std::move(next));
    }

    if (cut || state.pendingStale_) {
        state.fillInTask_ = clock().singleShot(0, this, [this] { fillInSuggestions(); });
        return;
    }
    // Otherwise the next searches wake this again.
    if (searchesOver && !state.scanTask_ && state.pendingWords_.isEmpty()) {
        if (state.searching_)
            state.retiredScans_.push_back(std::move(state.searching_));
        if (isFindingSuggestions_)
            setIsFindingSuggestions(false);
    }
}
