// Suggestions that come after their names are listed. A scan's workers put off the guesses that only the
// dictionary's own search finds (tens to hundreds of milliseconds a word, most of a German scan's time):
// the name is listed at once, its word with `suggestionsPending`, and the workers search once every name
// is checked (walk_pipeline.h). Here, on the main thread, each name whose words have been searched is
// checked again over the answers, which now hold its guesses, and its issue takes its place in `issues`
// and in the word groups: the check is the scan's own, so the lists end as they would have had every
// guess been waited for. A part a turn; the views hear of it through suggestionsFilledIn().
#include "model/text.h"
#include "scanner/core/scan_state.h"
#include "scanner/core/walk_pipeline.h"
#include "scanner/scanner.h"

#include <algorithm>

namespace {

// Filled in at most this often while searches end, so that a view repaints a few times a second, not
// for each word.
constexpr qint64 fillInInterval = 50;
// The longest a turn of filling in goes on before it leaves the rest to the next.
constexpr qint64 fillInBudget = 8;

bool hasPendingSuggestions(const Issue& issue)
{
    return std::any_of(issue.misspellings.cbegin(), issue.misspellings.cend(),
                       [](const Misspelling& m) { return m.suggestionsPending; });
}

} // namespace

void Scanner::hurrySuggestions(const QString& word)
{
    if (!isFindingSuggestions_)
        return;
    // The search is of the word as written, or of its lower case for a word in capitals.
    scancheck::SpellAnswers& answers = *scanState_->cache_.store();
    answers.hurrySearch(word);
    answers.hurrySearch(Text::wordKey(word));
}

void Scanner::scheduleSuggestionFillIn()
{
    ScanState& state = *scanState_;
    if (state.fillInTask_.isActive())
        return;
    const qint64 wait =
        std::max<qint64>(0, state.lastFillIn_ + fillInInterval - clock().monotonicMilliseconds());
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
    state.pendingPlaces_.clear();
    state.pendingPlacesStale_ = false;
    state.searchedTexts_.clear();
    if (isFindingSuggestions_)
        setIsFindingSuggestions(false);
}

void Scanner::fillInSuggestions()
{
    ScanState& state = *scanState_;
    state.fillInTask_.cancel();
    const qint64 started = clock().monotonicMilliseconds();
    state.lastFillIn_ = started;

    // Whether every search has ended is read before the last of them are taken.
    const std::shared_ptr<scanwalk::ScanPipeline> pipeline =
        state.searching_ ? state.searching_ : (state.scanTask_ ? state.runningPipeline_.lock() : nullptr);
    const bool searchesOver = !pipeline || pipeline->searchesEnded();
    for (const QString& text : pipeline ? pipeline->takeSearched() : state.cache_.store()->takeSearched())
        state.searchedTexts_.insert(text);

    const bool placesHold =
        !state.pendingPlacesStale_ &&
        std::all_of(state.pendingPlaces_.cbegin(), state.pendingPlaces_.cend(), [this](const auto& entry) {
            return entry.place < issues_.size() && issues_[entry.place].id == entry.id;
        });
    if (!placesHold) {
        // The list was changed otherwise (a rename, the Trash, a check on this thread).
        state.pendingPlaces_.clear();
        for (qsizetype i = 0; i < issues_.size(); ++i) {
            if (hasPendingSuggestions(issues_[i]))
                state.pendingPlaces_.push_back({.place = i, .id = issues_[i].id});
        }
        state.pendingPlacesStale_ = false;
    }

    // Once the searches are over, a word that is still pending (its search was never made) is asked for
    // here, as any check on this thread asks.
    const std::shared_ptr<const scancheck::AcceptedWords> words = currentAcceptedWords();
    scancheck::WordJudge judge(*state.cache_.store(), checker(), *words, false, false,
                               searchesOver ? scancheck::WordJudge::Searches::wait
                                            : scancheck::WordJudge::Searches::putOffQueued);
    const scancheck::CheckOptions options = checkOptions();
    QHash<QUuid, Issue> filled;
    std::vector<qsizetype> filledPlaces;
    QSet<QString> keys;
    std::vector<qsizetype> gone; // places whose name is no longer flagged at all
    size_t kept = 0;
    bool cut = false;
    for (size_t k = 0; k < state.pendingPlaces_.size(); ++k) {
        const ScanState::PendingPlace entry = state.pendingPlaces_[k];
        if (cut) {
            state.pendingPlaces_[kept++] = entry;
            continue;
        }
        const Issue& issue = issues_[entry.place];
        const bool due =
            searchesOver ||
            std::any_of(issue.misspellings.cbegin(), issue.misspellings.cend(), [&](const Misspelling& m) {
                return m.suggestionsPending && (state.searchedTexts_.contains(m.word) ||
                                                state.searchedTexts_.contains(Text::wordKey(m.word)));
            });
        if (!due) {
            state.pendingPlaces_[kept++] = entry;
            continue;
        }
        std::optional<Issue> fresh =
            scancheck::checkName(issue.url, scanwalk::partsOf(issue.url, issue.isDirectory), issue.id,
                                 options, *words, judge, [&issue] { return issue.modified; });
        for (const Misspelling& m : issue.misspellings) {
            if (m.suggestionsPending)
                keys.insert(Text::wordKey(m.word));
        }
        if (!fresh) {
            gone.push_back(entry.place);
        } else {
            if (hasPendingSuggestions(*fresh))
                state.pendingPlaces_[kept++] = entry;
            filled.insert(entry.id, *std::move(fresh));
            filledPlaces.push_back(entry.place);
        }
        cut = (k % 16 == 15) && clock().monotonicMilliseconds() - started >= fillInBudget;
    }
    state.pendingPlaces_.resize(kept);
    if (!cut)
        state.searchedTexts_.clear();

    if (!filled.isEmpty()) {
        // In place: no row moves, so the views keep their order and only repaint these words.
        for (const qsizetype place : filledPlaces)
            issues_[place] = filled.value(issues_[place].id);
        patchWordGroups(filled, keys);
        Q_EMIT suggestionsFilledIn(keys);
    }
    if (!gone.empty()) {
        // A word accepted meanwhile left nothing to show of a name: the list loses the row, on the
        // ordinary road.
        QList<Issue> next = issues_;
        std::sort(gone.begin(), gone.end(), std::greater<>());
        for (const qsizetype place : gone)
            next.removeAt(place);
        state.pendingPlacesStale_ = true;
        setIssuesInternal(std::move(next));
    }

    if (cut) {
        state.fillInTask_ = clock().singleShot(0, this, [this] { fillInSuggestions(); });
        return;
    }
    // Otherwise the next searches wake this again.
    if (searchesOver && state.pendingPlaces_.empty()) {
        if (state.searching_)
            state.retiredScans_.push_back(std::move(state.searching_));
        if (isFindingSuggestions_)
            setIsFindingSuggestions(false);
    }
}
