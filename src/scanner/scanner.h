#pragma once

// The one model object of the application. It owns every piece of state that outlives a single view:
// the settings (mirrored to the user defaults), the folder being checked and its results, the
// selections, the open checks, the fixes waiting for confirmation, the Rename Tools options and
// preview, the undo history, the deletion marks, the empty folders found and the status line.
//
// The class is declared here once; its member functions are defined by concern, one file each:
//   core/     state.cpp (construction, services, the shared instance), settings.cpp, startup.cpp,
//             scanning.cpp (the scan), late_suggestions.cpp (the suggestions filled in after a scan's
//             list), checking.cpp (the name check), results.cpp (the result lists),
//             selection.cpp, quicklook.cpp (Quick Look, reveal, web search), folders.cpp (choosing
//             folders), opencheck.cpp (open checks), words.cpp (ignoring and learning words)
//   changes/  renames.cpp (the rename road), rename_session.cpp (the lists after a call's moves),
//             wordfixes.cpp, multifix.cpp, wholename.cpp (whole names and clean-ups), batch.cpp (the
//             Rename Tools), trash.cpp (marks, the Trash, empty folders), undo.cpp, renamelog.cpp
//   files/    wordlist.cpp (My Word List), wordlist_file.cpp (its text file), hyphenated.cpp,
//             backup.cpp (the settings backup), results_export.cpp (the CSV), file_panels.cpp (panels)
// Each concern declares its commands in its own section below. A concern's private state is not here
// but in a struct of its own (see the end of the class), defined in a header of the concern's folder
// (core/scan_state.h, changes/trash_state.h, ...) that only the concern's files include. The private
// steps that only one concern's files call live there too, as static members that take the model:
//   changes/batch_state.h (the preview's rebuild), changes/trash_state.h (the Trash road),
//   core/selection_state.h, core/settings_state.h (saving a setting), core/words_state.h (dropping
//   words from the results), files/files_state.h (the file panels, the backup's restore),
//   files/wordlist_state.h (My Word List's additions, its room, its loading at start-up). A concern
//   without state keeps its steps in a struct of the one file that calls them (OpenCheckSteps in
//   core/opencheck.cpp, RenameSteps in changes/renames.cpp).
// The private steps declared here are those that several concerns call, and the on-change steps that the
// published properties name.
//
// Main thread only: every property is read and written there, and every operation runs there.

#include "model/types.h"
#include "platform/clock.h"
#include "platform/defaults.h"
#include "platform/desktop.h"
#include "platform/filesystem.h"
#include "platform/spellchecker.h"
#include "platform/trash.h"
#include "scanner/core/check_cache.h"
#include "scanner/core/check_name.h"
#include "scanner/files/wordlist_file.h"
#include "scanner/published.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QUuid>

#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

// The services the model works through. The application uses the Linux implementations
// (ScannerServices::system()); tests hand in fakes.
struct ScannerServices
{
    std::shared_ptr<platform::FileSystem> fileSystem;
    std::shared_ptr<platform::TrashService> trash;
    std::shared_ptr<platform::UserDefaults> defaults;
    platform::SpellCheckerFactory spellCheckers; // one checker per call, e.g. one per worker thread
    std::shared_ptr<platform::DesktopServices> desktop;
    std::shared_ptr<platform::Clock> clock;
    // The application's data folder, where My Word List's safety copy lives; empty for the standard one
    // ($XDG_DATA_HOME/Quillvane). Tests give each model a folder of its own.
    QString dataFolder;

    // The Linux implementations on the real system, with the standard settings file.
    static ScannerServices system();
};

// One sort key of the By Name table. Its only column is the item's name, ordered by NameOrder.
struct IssueSortKey
{
    enum class Column { name };
    Column column = Column::name;
    NameOrder comparator; // forward or reverse

    bool operator==(const IssueSortKey&) const = default;
};

// One sort key of the All Items table.
struct ItemSortKey
{
    enum class Column { name, modified, folder };
    Column column = Column::name;
    Qt::SortOrder order = Qt::AscendingOrder;

    bool operator==(const ItemSortKey&) const = default;
};

// The keys of the settings in the user defaults. A key is the name of the property that holds it;
// `lastFolder` has no property (the open folder, kept for the next launch).
namespace SettingKey {
inline constexpr QLatin1StringView recursive{"recursive"};
inline constexpr QLatin1StringView includeHidden{"includeHidden"};
inline constexpr QLatin1StringView skipAllCaps{"skipAllCaps"};
inline constexpr QLatin1StringView checkOddCapitals{"checkOddCapitals"};
inline constexpr QLatin1StringView findMissingSpaces{"findMissingSpaces"};
inline constexpr QLatin1StringView findExtraSpaces{"findExtraSpaces"};
inline constexpr QLatin1StringView suggestSpacedDashes{"suggestSpacedDashes"};
inline constexpr QLatin1StringView findEmptyFolders{"findEmptyFolders"};
inline constexpr QLatin1StringView minLength{"minLength"};
inline constexpr QLatin1StringView itemFilter{"itemFilter"};
inline constexpr QLatin1StringView skipProtected{"skipProtected"};
inline constexpr QLatin1StringView skipFolderNames{"skipFolderNames"};
inline constexpr QLatin1StringView spellLanguage{"spellLanguage"};
inline constexpr QLatin1StringView rememberLastFolder{"rememberLastFolder"};
inline constexpr QLatin1StringView scanLastFolderAtStartup{"scanLastFolderAtStartup"};
inline constexpr QLatin1StringView personalWords{"personalWords"};
inline constexpr QLatin1StringView fixEverywhere{"fixEverywhere"};
inline constexpr QLatin1StringView recentFolders{"recentFolders"};
inline constexpr QLatin1StringView showDefinitions{"showDefinitions"};
inline constexpr QLatin1StringView copyNameOnSelect{"copyNameOnSelect"};
inline constexpr QLatin1StringView lastFolder{"lastFolder"};
} // namespace SettingKey

// The running scan's work, defined with the scan.
class ScanTask;
namespace scanwalk {
class ScanPipeline;
struct ItemFacts;
class ItemFactList; // item_facts.h
} // namespace scanwalk
// The Rename Tools' items in preview order, read when the sheet opens (changes/batch_preview.h).
namespace batchpreview {
struct Options;
struct Prepared;
} // namespace batchpreview

// What the model asks of the main window. The window fills it in once it exists; until then (and in
// tests that leave a hook empty) the model behaves as if no main window were shown.
struct MainWindowPort
{
    // Whether this application is the active one (a copied name must not land behind another program).
    std::function<bool()> isApplicationActive;
    // Gives the keyboard focus to the first visible result table of the main window, if it is shown.
    std::function<void()> focusResultsTable;
    // Activates the application and raises the main window; false when no main window is shown (the
    // help and about windows never count).
    std::function<bool()> bringMainWindowToFront;
};

class Scanner final : public QObject
{
    Q_OBJECT
    using Self = Scanner;

public:
    // One enumerator per published property, in declaration order (see published.h).
    enum class Property {
        // folder and scan
        root,
        issues,
        allItems,
        scanned,
        isScanning,
        isFindingSuggestions,
        showScanWindow,
        lastScanDate,
        // Home
        showHome,
        homeTab,
        savedChecks,
        // list order
        issueSort,
        itemSort,
        // status line
        status,
        // settings
        recursive,
        includeHidden,
        skipAllCaps,
        checkOddCapitals,
        findMissingSpaces,
        findExtraSpaces,
        suggestSpacedDashes,
        findEmptyFolders,
        minLength,
        itemFilter,
        skipProtected,
        skipFolderNames,
        spellLanguage,
        rememberLastFolder,
        scanLastFolderAtStartup,
        personalWords,
        fixEverywhere,
        showDefinitions,
        copyNameOnSelect,
        recentFolders,
        // lists and selection
        resultsMode,
        searchText,
        selection,
        selectedWordKey,
        itemSelection,
        // fixes awaiting confirmation
        pending,
        pendingMulti,
        customSpelling,
        checkedWords,
        addTypedToList,
        chosenFix,
        // Quick Look, undo and the word-list editor
        quickLookURL,
        history,
        wordListSelection,
        newWordText,
        // deletion marks and empty folders
        markedForTrash,
        emptyFolders,
        emptyFolderChoice,
        showEmptyFolders,
        confirmTrash,
        // Rename Tools
        showBatchSheet,
        batchTool,
        batchScope,
        batchPreview,
        isRefreshingBatchPreview,
        findText,
        replaceText,
        findMatchCase,
        findWholeWords,
        tidyUnderscores,
        tidyDots,
        tidyCopyMarkers,
        tidyRepeatedWords,
        tidySpaces,
        tidyDashWords,
        tidyDashNumbers,
        caseStyle,
        keepAcronyms,
        addNumber,
        numberStart,
        numberDigits,
        numberPosition,
        numberPerFolder,
        addDate,
        dateSource,
        dateFormat,
        datePosition,
        affixSeparator,
        // whole-name editor and the Settings window's message lines
        wholeNameDraft,
        wholeNameDraftURL,
        wordListMessage,
        backupMessage,
    };
    Q_ENUM(Property)

    // Texts keyed by a word, and the suggestion cache (no list: the word is spelled right).
    using WordMap = QHash<QString, QString>;
    // Shared with the scan's worker threads; it keeps "misspelled" apart from the guesses (check_cache.h).
    using SuggestionCache = scancheck::SuggestionCache;

    // Every service must be given. Registers the setting defaults and reads every setting; starts no
    // scan and shows nothing.
    explicit Scanner(ScannerServices services, QObject* parent = nullptr);
    ~Scanner() override;

    Scanner(const Scanner&) = delete;
    Scanner& operator=(const Scanner&) = delete;

    // The one instance of the running application, created on first use with the services of
    // setSharedServicesFactory() (the Linux implementations unless told otherwise) and never destroyed.
    // Main thread, after the application object exists. Tests make their own Scanner instead.
    static Scanner& shared();
    // Called by the application entry before the first shared(), to hand in services that need the
    // widget layer (the desktop services with clipboard, alerts and panels).
    static void setSharedServicesFactory(std::function<ScannerServices()> factory);

    // The status line's text before anything has been reported.
    static QString initialStatus();

    // ===================================================================================================
    // Stored properties, in declaration order. Published ones: see published.h. After each
    // QV_PUBLISHED line the access is private.
    // ===================================================================================================

    // --- folder and scan ---
    QV_PUBLISHED_MODEL(std::optional<QUrl>, root, assignRoot, &Self::rootDidChange);
    QV_PUBLISHED_MODEL(QList<Issue>, issues, setIssuesInternal, &Self::selectNextIfFixed);
    QV_PUBLISHED_MODEL(QList<QUrl>, allItems, setAllItems, nullptr);
    QV_PUBLISHED_MODEL(qsizetype, scanned, setScanned, nullptr) = 0;
    QV_PUBLISHED_MODEL(bool, isScanning, setIsScanning, nullptr) = false;
    // The dictionary's own searches for the words that no slip explains run on after a scan has listed its
    // names: until they end, some misspellings are listed with `suggestionsPending`, and
    // suggestionsFilledIn() tells of each batch that arrives.
    QV_PUBLISHED_MODEL(bool, isFindingSuggestions, setIsFindingSuggestions, nullptr) = false;
    QV_PUBLISHED(bool, showScanWindow, setShowScanWindow, nullptr) = false;
    QV_PUBLISHED_MODEL(std::optional<QDateTime>, lastScanDate, setLastScanDate, nullptr);

    // --- Home ---
    QV_PUBLISHED(bool, showHome, setShowHome, nullptr) = false;
    QV_PUBLISHED(HomeTab, homeTab, setHomeTab, nullptr) = HomeTab::open;
    QV_PUBLISHED_MODEL(QList<OpenCheck>, savedChecks, setSavedChecks, nullptr);

    // --- list order ---
    QV_PUBLISHED(QList<IssueSortKey>, issueSort, setIssueSort, nullptr) = {IssueSortKey{}};
    QV_PUBLISHED(QList<ItemSortKey>, itemSort, setItemSort, nullptr);

private:
    // --- status line: the one line on which every operation reports; each report replaces it whole ---
    QV_PUBLISHED_MODEL(QString, status, setStatus, nullptr) = initialStatus();

    // --- settings: the first values come from the user defaults (settings.cpp) ---
    QV_PUBLISHED(bool, recursive, setRecursive, &Self::settingDidChange<Property::recursive>) = true;
    QV_PUBLISHED(bool, includeHidden, setIncludeHidden,
                 &Self::settingDidChange<Property::includeHidden>) = false;
    QV_PUBLISHED(bool, skipAllCaps, setSkipAllCaps, &Self::settingDidChange<Property::skipAllCaps>) = true;
    QV_PUBLISHED(bool, checkOddCapitals, setCheckOddCapitals,
                 &Self::settingDidChange<Property::checkOddCapitals>) = true;
    QV_PUBLISHED(bool, findMissingSpaces, setFindMissingSpaces,
                 &Self::settingDidChange<Property::findMissingSpaces>) = true;
    QV_PUBLISHED(bool, findExtraSpaces, setFindExtraSpaces,
                 &Self::settingDidChange<Property::findExtraSpaces>) = true;
    QV_PUBLISHED(bool, suggestSpacedDashes, setSuggestSpacedDashes,
                 &Self::settingDidChange<Property::suggestSpacedDashes>) = true;
    QV_PUBLISHED(bool, findEmptyFolders, setFindEmptyFolders,
                 &Self::settingDidChange<Property::findEmptyFolders>) = true;
    QV_PUBLISHED(int, minLength, setMinLength, &Self::settingDidChange<Property::minLength>) = 3;
    QV_PUBLISHED(ItemFilter, itemFilter, setItemFilter,
                 &Self::settingDidChange<Property::itemFilter>) = ItemFilter::all;
    QV_PUBLISHED(bool, skipProtected, setSkipProtected,
                 &Self::settingDidChange<Property::skipProtected>) = true;
    QV_PUBLISHED(QString, skipFolderNames, setSkipFolderNames,
                 &Self::settingDidChange<Property::skipFolderNames>);
    QV_PUBLISHED(SpellLanguage, spellLanguage, setSpellLanguage,
                 &Self::settingDidChange<Property::spellLanguage>) = SpellLanguage::english;
    QV_PUBLISHED(bool, rememberLastFolder, setRememberLastFolder,
                 &Self::settingDidChange<Property::rememberLastFolder>) = true;
    QV_PUBLISHED(bool, scanLastFolderAtStartup, setScanLastFolderAtStartup,
                 &Self::settingDidChange<Property::scanLastFolderAtStartup>) = false;
    QV_PUBLISHED(QStringList, personalWords, setPersonalWords,
                 &Self::settingDidChange<Property::personalWords>); // My Word List
    QV_PUBLISHED(bool, fixEverywhere, setFixEverywhere,
                 &Self::settingDidChange<Property::fixEverywhere>) = true;
    QV_PUBLISHED(bool, showDefinitions, setShowDefinitions,
                 &Self::settingDidChange<Property::showDefinitions>) = true;
    QV_PUBLISHED(bool, copyNameOnSelect, setCopyNameOnSelect,
                 &Self::settingDidChange<Property::copyNameOnSelect>) = true;
    QV_PUBLISHED(QStringList, recentFolders, setRecentFolders,
                 &Self::settingDidChange<Property::recentFolders>); // paths, most recent first

    // --- lists and selection ---
    QV_PUBLISHED(ResultsMode, resultsMode, setResultsMode, nullptr) = ResultsMode::byName;
    QV_PUBLISHED(QString, searchText, setSearchText, nullptr);
    QV_PUBLISHED(QSet<QUuid>, selection, setSelection, &Self::selectionDidChange); // By Name: Issue ids
    QV_PUBLISHED(std::optional<QString>, selectedWordKey, setSelectedWordKey,
                 &Self::selectedWordKeyDidChange); // By Word: a lower-cased word
    QV_PUBLISHED(QSet<QString>, itemSelection, setItemSelection,
                 &Self::itemSelectionDidChange); // All Items: paths

    // --- fixes awaiting confirmation ---
    QV_PUBLISHED(std::optional<PendingRename>, pending, setPending, nullptr);
    QV_PUBLISHED(std::optional<PendingMulti>, pendingMulti, setPendingMulti, nullptr);
    QV_PUBLISHED(WordMap, customSpelling, setCustomSpelling, nullptr);   // misspelled word -> typed spelling
    QV_PUBLISHED(QSet<QString>, checkedWords, setCheckedWords, nullptr); // lower-cased
    QV_PUBLISHED(QSet<QString>, addTypedToList, setAddTypedToList, nullptr); // lower-cased
    QV_PUBLISHED(WordMap, chosenFix, setChosenFix, nullptr); // lower-cased word -> chosen suggestion

    // --- Quick Look, undo and the word-list editor ---
    QV_PUBLISHED(std::optional<QUrl>, quickLookURL, setQuickLookURL, &Self::quickLookURLDidChange);
    QV_PUBLISHED_MODEL(QList<RenameBatch>, history, setHistory, nullptr); // newest last
    QV_PUBLISHED(QSet<QString>, wordListSelection, setWordListSelection, nullptr);
    QV_PUBLISHED(QString, newWordText, setNewWordText, nullptr);

    // --- deletion marks and empty folders ---
    QV_PUBLISHED(QSet<QString>, markedForTrash, setMarkedForTrash, nullptr); // paths
    QV_PUBLISHED_MODEL(QList<QUrl>, emptyFolders, setEmptyFolders, nullptr);
    QV_PUBLISHED(QSet<QString>, emptyFolderChoice, setEmptyFolderChoice,
                 &Self::emptyFolderChoiceDidChange); // paths
    QV_PUBLISHED(bool, showEmptyFolders, setShowEmptyFolders, nullptr) = false;
    QV_PUBLISHED(bool, confirmTrash, setConfirmTrash, nullptr) = false;

    // --- Rename Tools: never saved, every launch starts with these values. Each option rebuilds the
    // preview after every assignment. ---
    QV_PUBLISHED(bool, showBatchSheet, setShowBatchSheet, nullptr) = false;
    QV_PUBLISHED(BatchTool, batchTool, setBatchTool, &Self::refreshBatchPreview) = BatchTool::findReplace;
    QV_PUBLISHED(ItemScope, batchScope, setBatchScope, &Self::refreshBatchPreview) = ItemScope::all;
    QV_PUBLISHED_MODEL(QList<BatchPreviewItem>, batchPreview, setBatchPreview, nullptr);
    // True while a rebuild of a big scope runs off the main thread: `batchPreview` still shows the rows
    // of an earlier state of the options, so they are not to be applied yet.
    QV_PUBLISHED_MODEL(bool, isRefreshingBatchPreview, setIsRefreshingBatchPreview, nullptr) = false;
    QV_PUBLISHED(QString, findText, setFindText, &Self::refreshBatchPreview);
    QV_PUBLISHED(QString, replaceText, setReplaceText, &Self::refreshBatchPreview);
    QV_PUBLISHED(bool, findMatchCase, setFindMatchCase, &Self::refreshBatchPreview) = false;
    QV_PUBLISHED(bool, findWholeWords, setFindWholeWords, &Self::refreshBatchPreview) = false;
    QV_PUBLISHED(bool, tidyUnderscores, setTidyUnderscores, &Self::refreshBatchPreview) = true;
    QV_PUBLISHED(bool, tidyDots, setTidyDots, &Self::refreshBatchPreview) = false;
    QV_PUBLISHED(bool, tidyCopyMarkers, setTidyCopyMarkers, &Self::refreshBatchPreview) = true;
    QV_PUBLISHED(bool, tidyRepeatedWords, setTidyRepeatedWords, &Self::refreshBatchPreview) = true;
    QV_PUBLISHED(bool, tidySpaces, setTidySpaces, &Self::refreshBatchPreview) = true;
    QV_PUBLISHED(bool, tidyDashWords, setTidyDashWords, &Self::refreshBatchPreview) = true;
    QV_PUBLISHED(bool, tidyDashNumbers, setTidyDashNumbers, &Self::refreshBatchPreview) = false;
    QV_PUBLISHED(CaseStyle, caseStyle, setCaseStyle, &Self::refreshBatchPreview) = CaseStyle::title;
    QV_PUBLISHED(bool, keepAcronyms, setKeepAcronyms, &Self::refreshBatchPreview) = true;
    QV_PUBLISHED(bool, addNumber, setAddNumber, &Self::refreshBatchPreview) = true;
    QV_PUBLISHED(int, numberStart, setNumberStart, &Self::refreshBatchPreview) = 1;
    QV_PUBLISHED(int, numberDigits, setNumberDigits, &Self::refreshBatchPreview) = 3;
    QV_PUBLISHED(AffixPosition, numberPosition, setNumberPosition,
                 &Self::refreshBatchPreview) = AffixPosition::suffix;
    QV_PUBLISHED(bool, numberPerFolder, setNumberPerFolder, &Self::refreshBatchPreview) = true;
    QV_PUBLISHED(bool, addDate, setAddDate, &Self::refreshBatchPreview) = false;
    QV_PUBLISHED(DateSource, dateSource, setDateSource, &Self::refreshBatchPreview) = DateSource::created;
    QV_PUBLISHED(QString, dateFormat, setDateFormat,
                 &Self::refreshBatchPreview) = QStringLiteral("yyyy-MM-dd");
    QV_PUBLISHED(AffixPosition, datePosition, setDatePosition,
                 &Self::refreshBatchPreview) = AffixPosition::prefix;
    QV_PUBLISHED(QString, affixSeparator, setAffixSeparator,
                 &Self::refreshBatchPreview) = QStringLiteral(" ");

private:
    // --- whole-name editor and the Settings window's message lines ---
    QV_PUBLISHED(QString, wholeNameDraft, setWholeNameDraft, nullptr);
    QV_PUBLISHED(std::optional<QUrl>, wholeNameDraftURL, setWholeNameDraftURL, nullptr);
    QV_PUBLISHED_MODEL(std::optional<QString>, wordListMessage, setWordListMessage, nullptr);
    QV_PUBLISHED_MODEL(std::optional<QString>, backupMessage, setBackupMessage, nullptr);

public:
    // ===================================================================================================
    // Operations, by concern. Each concern adds its declarations to its own section.
    // ===================================================================================================

    // --- settings (settings.cpp) ---
    // The nineteen registered defaults, in the order they are registered.
    static QList<std::pair<QString, platform::DefaultsValue>> registeredSettingDefaults();

    // --- scanning (scanning.cpp) ---
    // Starts a scan of root; the note goes at the end of its summary.
    void scan(const std::optional<QString>& note = std::nullopt);
    // Ends the running scan early, keeping what was found.
    void stop();
    // A view shows this word and waits for its suggestions: its search comes next.
    void hurrySuggestions(const QString& word);

private:
    // The scan's road on the main thread: the results its threads hand over, in walk order, tagged with
    // the task they belong to (see core/scanning.cpp for the threads).
    void scanResultsReady(const std::shared_ptr<ScanTask>& task);
    void deliverScanResults(const std::shared_ptr<ScanTask>& task);
    void endScan(const std::shared_ptr<ScanTask>& task, bool stopped);
    // Cancels the running walk, if any. Its threads end on their own; the main thread never waits for them.
    // With `keepSearches`, the walk's workers go on with the searches its checks put off, and the searches
    // of an earlier scan are cancelled only then.
    void retireScanTask(bool keepSearches = false);
    // The misspellings listed with their suggestions pending (core/late_suggestions.cpp): filled in as the
    // searches end, a part a turn; stopFindingSuggestions() gives up the searches and forgets them.
    // notePendingIssues() takes note of a scan's batch with pending words before it is appended at
    // `firstPlace`.
    void notePendingIssues(const QList<Issue>& batch, qsizetype firstPlace);
    void scheduleSuggestionFillIn();
    void fillInSuggestions();
    void stopFindingSuggestions();
    // The walk whose workers search for the guesses put off: the last scan's once it has ended, else the
    // running scan's; none without either (scanning.cpp).
    std::shared_ptr<scanwalk::ScanPipeline> searchingPipeline() const;
    // Puts the issues filled in at these places of `issues` into the cached word groups, those of `keys`
    // taking their new suggestions, leaving the groups' order as it is (results.cpp).
    void patchWordGroups(const std::vector<qsizetype>& filledPlaces, const QSet<QString>& keys);
    // The skipped folder names of `skipFolderNames`.
    QSet<QString> skipNameSet() const;
    // Whether `folder` is a protected place that is not scanned while protected folders are skipped; when
    // it is, the status line says so.
    bool refuseProtectedRoot(const QUrl& folder);

public:
    // --- checking (checking.cpp) ---
    // The longest all-capitals word that is skipped while `skipAllCaps` is on.
    static constexpr int acronymLength = scancheck::acronymLength;
    // The findings for the item, under the given identifier, or nothing when its name is fine.
    std::optional<Issue> check(const QUrl& url, const QUuid& id);
    // Nothing when the spell checker accepts the text, else its guesses (possibly none). Cached per scan.
    std::optional<QStringList> suggestionsIfMisspelled(const QString& text);
    // The item's content modification date, read once per path and scan; the distant past when unreadable.
    QDateTime modifiedDate(const QUrl& url);
    // The hyphenated words of My Word List and of the words ignored for this session, kept whole.
    QSet<QString> keptHyphenated() const;
    // The spell checker's language for `spellLanguage` ("en_US"…), or nothing when none is installed.
    std::optional<QString> checkerLanguage() const;
    bool spellLanguageInstalled() const { return checkerLanguage().has_value(); }

private:
    scancheck::CheckOptions checkOptions() const;
    // The accepted words as they are now, as a snapshot that the scan's workers share. A new snapshot is
    // made when one of the sets has changed since the last one.
    std::shared_ptr<const scancheck::AcceptedWords> currentAcceptedWords();

public:
    // --- results and selection (results.cpp, selection.cpp) ---
    // Worked out afresh on every read from `issues`, `allItems`, `searchText` and the sort orders;
    // nothing derived is stored.
    // The list labels with their counts ("By Name (12)"), which the search does not change.
    QString label(ResultsMode mode) const;
    QList<Issue> visibleIssues() const; // the By Name rows
    // What rows appended to `issues` add to the By Name rows, so that a table need not take the whole
    // list again while a scan runs: the rows that issues `from` to `upTo` (not included) bring, in table
    // order, each with the number of rows that came before it among those visibleIssues() gave when
    // `issues` had `from` rows. Nothing when `revision` is no longer visibleIssuesRevision(), which changes
    // whenever `issues` changes other than by appending, and with the search text and the sort order.
    struct IssueArrivals
    {
        QList<Issue> rows;
        QList<qsizetype> places;
    };
    std::optional<IssueArrivals> visibleIssuesSince(qsizetype from, qsizetype upTo, quint64 revision) const;
    quint64 visibleIssuesRevision() const;
    QList<WordGroup> wordGroups() const;        // every word group, unfiltered, in group order
    QList<WordGroup> visibleWordGroups() const; // the By Word rows
    // Every word group of `issues`, unfiltered, in no set order: the groups met since the list was last
    // read sit at its end, unless `layout` changed (the groups were made anew or reordered). Lets a view
    // measure the groups as they come in.
    struct WordGroupsAsMet
    {
        const QList<WordGroup>& groups;
        quint64 layout;
    };
    WordGroupsAsMet wordGroupsAsMet() const;
    QList<ItemRow> visibleItemRows(); // the All Items rows (dates through the date cache)
    // The same rows without copying them: the kept rows of `allItems` and the order shown.
    struct ItemRowView
    {
        std::shared_ptr<const std::vector<ItemRow>> rows; // every item, in the order of `allItems`
        std::vector<quint32> order;                       // indices into `rows`, as shown
        qsizetype size() const { return qsizetype(order.size()); }
        const ItemRow& operator[](qsizetype i) const { return (*rows)[order[size_t(i)]]; }
    };
    ItemRowView visibleItemRowView();
    // Whether visibleItemRowView() answers at once: the rows of a scan that has just ended are made off
    // the main thread, and a read before they are ready waits for them.
    bool itemRowsReady() const;

    static QString dateText(const QDateTime& date);     // short date and time; "—" when unknown
    static QString fullDateText(const QDateTime& date); // long date and time; "Unknown" when unknown
    QString relativeFolder(const QUrl& url) const;      // the Location column of an All Items row

    QList<Issue> selectedIssues() const;                 // in the order of `issues`
    std::optional<WordGroup> selectedWordGroup() const;  // the group of `selectedWordKey`, if any
    QList<QUrl> selectedURLs() const;                    // the selected items of the list shown
    QList<Issue> occurrences(const QString& word) const; // issues holding the word (any case)
    void copyNames(const QList<QUrl>& urls);             // their file names, one a line
    void focusResultsList();                             // one turn of the event loop later
    void setMainWindowPort(MainWindowPort port);

    // --- renames, Trash and undo (changes/renames.cpp, changes/undo.cpp, changes/renamelog.cpp) ---
    // renames (changes/renames.cpp): the one road of every rename. Performs the plan deepest path
    // first, records the renamed items as one undoable batch, logs each move as it is made and reports
    // on the status line. Returns the number of items renamed. An empty plan does nothing at all.
    int runRenames(const QString& title, const QList<RenamePlanItem>& plan);
    // The planned renames that runRenames would skip as the disk is now, in its order, each with why in
    // the Rename Tools preview's words: not a valid name, the same as an earlier new name in its folder,
    // or a name taken there by another item (one that an earlier rename of the plan frees does not count).
    QList<BatchPreviewItem> renameClashes(const QList<RenamePlanItem>& plan) const;

    // word fixes (changes/wordfixes.cpp)
    void requestFix(const Issue& example, const QString& word, const QString& replacement, bool allOnly,
                    bool addToList);
    void fixOne(const Issue& issue, const QString& word, const QString& replacement);
    void fixAll(const QString& word, const QString& replacement);
    // What fixAll would rename: every name that holds the word, with its new name.
    QList<RenamePlanItem> fixAllPlan(const QString& word, const QString& replacement) const;
    // The typed spelling, else the chosen suggestion, else the first suggestion.
    std::optional<QString> replacement(const Misspelling& misspelling) const;

    // several words at once (changes/multifix.cpp). Words are ticked in lower case.
    bool isChecked(const QString& word) const;
    void setChecked(const QString& word, bool on);
    // On: ticks each word that has a replacement; off: unticks every one.
    void setAllChecked(const QList<Misspelling>& misspellings, bool on);
    // The first misspelling of every word (compared in lower case), in order of issues and words.
    static QList<Misspelling> uniqueMisspellings(const QList<Issue>& issues);
    // The ticked words that have a replacement, in order, each as found with its replacement.
    QList<WordFix> checkedFixes(const QList<Misspelling>& misspellings) const;
    // The items holding any fixed word: among the issues given, or in all the results when everywhere.
    // Each item once.
    QList<QUrl> multiTargets(const QList<Issue>& issues, const QList<WordFix>& fixes, bool everywhere) const;
    // Every target with the new name that all the fixes give it.
    QList<RenamePlanItem> multiPlan(const QList<Issue>& issues, const QList<WordFix>& fixes,
                                    bool everywhere) const;
    // Sets `pendingMulti` when at least one ticked word has a replacement.
    void confirmMulti(const QList<Issue>& issues, const QList<Misspelling>& words);
    // Renames every target with all the fixes as one batch, then forgets the fixed words' choices.
    void applyMulti(const PendingMulti& pending);

    // whole-name renames and clean-ups (changes/wholename.cpp)
    // The whole-name field's text: the draft when it belongs to the item, else the name less its extension.
    QString wholeNameText(const QUrl& url) const;
    QString keptExtension(const QUrl& url) const; // shown beside the field; may be empty
    void setWholeNameText(const QString& text, const QUrl& url);
    // The full new name the field gives (a typed extension dropped, the item's own kept), or empty text.
    QString wholeNewName(const QUrl& url) const;
    bool canRenameWhole(const QUrl& url) const;
    void renameWhole(const QUrl& url);
    QList<Issue> issuesWith(CleanupKind kind) const; // the issues with a clean-up of that kind, in order
    qsizetype cleanupCount() const;                  // the issues with at least one clean-up
    // The clean-ups of the given kinds (none: every kind) of the issues, as one batch.
    void fixCleanups(const QList<Issue>& issues, const std::optional<QSet<CleanupKind>>& kinds);
    void fixAllCleanups();
    // Turns the proposal down for the item's path until quit.
    void ignoreCleanup(CleanupKind kind, const Issue& issue);

    // deletion marks and the Trash (changes/trash.cpp)
    bool isMarked(const QUrl& url) const;
    void setMarked(const QUrl& url, bool marked);
    // Unmarks all when all are marked, else marks all; an empty list changes nothing.
    void toggleMarks(const QList<QUrl>& urls);
    void toggleMarksOnSelection();
    void clearMarks();
    // The marked items that still exist, by name in the file manager's order.
    QList<QUrl> markedURLs() const;
    // Moves the marked items to the Trash as one batch, then clears every mark.
    void trashMarked();
    // Moves the ticked empty folders that are still empty to the Trash as one batch.
    void trashEmptyFolders();
    // Not Now: closes the sheet and keeps the listed folders, ticks as they are. Until quit, a later scan
    // that finds them offers them unticked, and opens the sheet by itself only for another empty folder.
    void dismissEmptyFolders();

    // Rename Tools (changes/batch.cpp). Every option assignment rebuilds the preview while the sheet is
    // shown; the preview holds every item whose name would change, with its problem if it has one.
    // Sets the tool (and the scope, when given; `selected` with nothing selected becomes `all`), shows the
    // sheet and rebuilds the preview.
    void openBatch(BatchTool tool, std::optional<ItemScope> scope = std::nullopt);
    // The scopes the sheet offers: all four, without `selected` while nothing is selected.
    QList<ItemScope> availableScopes() const;
    // The preview rows without a problem.
    int batchReadyCount() const;
    // The date patterns the sheet offers (ICU syntax); the first is the default.
    static const QStringList& dateFormats();
    // Renames the ready rows as one batch titled after the tool, closes the sheet and clears the preview.
    void applyBatch();
    // The batch title of the current tool and options ("Replace “a” with “b”", "Tidy Up", …).
    QString batchTitle() const;

    // undo (changes/undo.cpp)
    bool canUndo() const { return !history_.isEmpty(); }
    QString undoTitle() const;
    void undoLast();

    // the rename log (changes/renamelog.cpp)
    QUrl logURL() const;
    void showLog();

    // --- My Word List, backup and exports (files/wordlist_file.cpp, files/backup.cpp,
    // files/results_export.cpp). Each asks for its file in a panel; a cancelled panel does nothing. ---
    // My Word List to a text file, and new words from one; both report on wordListMessage.
    void exportWordList();
    void importWordList();
    // The settings and My Word List to one JSON file, and back (adding words, never removing any); both
    // report on backupMessage.
    void exportBackup();
    void importBackup();
    // The results (the By Name rows in stored order) as a CSV file; reports on the status line.
    void exportResults();

    // --- Quick Look, reveal and web search (core/quicklook.cpp) ---
    // The items the preview can move through: the selection when it holds the previewed item, else that
    // item alone; empty while nothing is previewed.
    QList<QUrl> quickLookItems() const;
    // Previews the item, or closes the preview when absent. A file that no application is set to open
    // goes to the default text editor instead, with a line on the status bar.
    void quickLook(const std::optional<QUrl>& url);
    // Previews the first selected item, or closes the preview when nothing is selected.
    void quickLookSelection();
    // A press of the space bar (no modifier, not a repeat): true when it opened or closed the preview.
    bool handleSpaceKey();
    // What the space bar needs to know of the window that has the keyboard; the application fills it in.
    struct KeyWindowFacts
    {
        bool exists = false;      // some window of ours has the keyboard
        QString title;            // its title
        bool hasSheet = false;    // a sheet, alert or other modal window is open over it
        bool editingText = false; // the focus is in an editable text field
        bool onControl = false;   // the focus is on a control of its own (a button, a tick box, a card)
    };
    void setKeyWindowProbe(std::function<KeyWindowFacts()> probe);
    // Shows the items selected in the file manager, all in one request.
    void reveal(const QList<QUrl>& urls);
    void revealSelection();
    // The name searched for in a private browser window; the outcome goes to the status line.
    void searchPrivately(const QString& text);
    // The fix panels' look-ups, through the model's desktop services.
    void searchGoogle(const QString& text);
    void lookUpInOnlineDictionary(const QString& word);
    // Puts what the desktop could not open (the maker's page, a support address) on the status line.
    void reportUnopened(const std::optional<QString>& message);

    // --- start-up (core/startup.cpp) ---
    // Called once by the application when launching has finished: scans the reopened last folder when the
    // settings ask for it, unless a folder handed over at launch is already being checked.
    void startupScanIfWanted();

    // --- folders (core/folders.cpp) ---
    // The edition's switch for the front file-manager window command: off, since no file manager tells
    // other programs which folder its front window shows, so the views leave the command out.
    static constexpr bool supportsFrontFinderWindow = false;
    static constexpr qsizetype maxRecentFolders = 8;
    // Asks for a folder in the open panel and opens it.
    void chooseFolder();
    // Opens a local folder (a file stands for the folder that holds it), parks the current results, puts
    // the folder first among the recent folders and scans it.
    void setRoot(const QUrl& url);
    // Reports that the front file-manager window cannot be read.
    void useFrontFinderWindow();
    // Folders handed over by the desktop (command line, a second launch): the first one is opened.
    void handleService(const QList<QUrl>& urls);
    // The status line's report stays on the line through the next scan, to its summary: the outcome of
    // an answer given just before a held hand-over opens its folder is not wiped away unseen.
    void carryStatusIntoNextScan();
    // The recent folders that still exist, most recent first.
    QList<QUrl> recentFolderURLs() const;
    void clearRecentFolders();
    // A scan is running, or one of the current results has ended (finished or stopped).
    bool hasResults() const;
    // Emitted when a handed-over folder is opened: the application comes to the front.
    Q_SIGNAL void activationRequested();

    // --- open checks (core/opencheck.cpp) ---
    // The current folder's check first (while it has results), then the parked ones, newest first.
    QList<OpenCheck> openChecks() const;
    bool isCurrent(const OpenCheck& check) const;
    // Makes a parked check current again, exactly as it was left.
    void resume(const OpenCheck& check);
    // Forgets a check; closing the current one empties the results and shows Home.
    void close(const OpenCheck& check);
    // Shows Home at Open Checks, else Name Changes, else Recent Folders.
    void goHome();

    // --- words (core/words.cpp) ---
    // Each takes the words out of the current results at once; ignored words stay unflagged until quit,
    // learned ones go to the system dictionary (Enchant's personal word list).
    void ignore(const QString& word);
    void ignoreWords(const QStringList& words);
    void learn(const QString& word);

    // --- word list (files/wordlist.cpp, files/wordlist_backup.cpp) ---
    // My Word List in lower case, for look-ups.
    const QSet<QString>& personalSet() const;
    void addToWordList(const QString& word);
    // Adds the letter runs (with straight apostrophes) of a spelling that are longer than one character.
    void addSpellingToWordList(const QString& spelling);
    // Adds the words of newWordText (split at commas and spaces) and empties it.
    void addTypedWord();
    void addWordsToWordList(const QStringList& words);
    // Removes the words of exactly these spellings.
    void removeFromWordList(const QSet<QString>& words);
    // Words that the word-list file could not give back whole (a comma, a leading "#", more than 100
    // characters…) are refused: addToWordList() says so on the status line, addTypedWord() on
    // wordListMessage, addWordsToWordList() names them in its own message.
    // Where the safety copy of My Word List is kept.
    QString wordListSafetyCopyPath() const;
    // Hyphenated words (files/hyphenated.cpp). The hyphenated words in the stems of the issues' names
    // that are not kept whole yet, first spelling met, each once (case ignored).
    QStringList hyphenatedWords(const QList<Issue>& issues) const;
    // Puts the words on My Word List and checks the names that hold them again at once.
    void keepHyphenated(const QStringList& words);

private:
    // --- start-up, open checks, words, word list: private steps ---
    void saveCurrentCheck();
    void removeWordFromResults(const QString& word);
    void removeWordsFromResults(const QSet<QString>& lowerCasedWords);
    // After the ignored or learned words or My Word List change: the scan's workers see the new words.
    void acceptedWordsChanged();
    // Shows the first failure to save in this run; later ones are not repeated.
    void reportSaveFailure(const QString& problem);

public:
Q_SIGNALS:
    // Emitted after every assignment to a published property, right after the property's own signal.
    void changed(Scanner::Property property);
    // Suggestions that the dictionary's search found after their names were listed are in `issues` now,
    // and in the word groups, in place: the lists keep their order and identifiers. The keys are
    // Text::wordKey of the words whose misspellings changed.
    void suggestionsFilledIn(const QSet<QString>& wordKeys);

    void rootChanged();
    void issuesChanged();
    void allItemsChanged();
    void scannedChanged();
    void isScanningChanged();
    void isFindingSuggestionsChanged();
    void showScanWindowChanged();
    void lastScanDateChanged();
    void showHomeChanged();
    void homeTabChanged();
    void savedChecksChanged();
    void issueSortChanged();
    void itemSortChanged();
    void statusChanged();
    void recursiveChanged();
    void includeHiddenChanged();
    void skipAllCapsChanged();
    void checkOddCapitalsChanged();
    void findMissingSpacesChanged();
    void findExtraSpacesChanged();
    void suggestSpacedDashesChanged();
    void findEmptyFoldersChanged();
    void minLengthChanged();
    void itemFilterChanged();
    void skipProtectedChanged();
    void skipFolderNamesChanged();
    void spellLanguageChanged();
    void rememberLastFolderChanged();
    void scanLastFolderAtStartupChanged();
    void personalWordsChanged();
    void fixEverywhereChanged();
    void showDefinitionsChanged();
    void copyNameOnSelectChanged();
    void recentFoldersChanged();
    void resultsModeChanged();
    void searchTextChanged();
    void selectionChanged();
    void selectedWordKeyChanged();
    void itemSelectionChanged();
    void pendingChanged();
    void pendingMultiChanged();
    void customSpellingChanged();
    void checkedWordsChanged();
    void addTypedToListChanged();
    void chosenFixChanged();
    void quickLookURLChanged();
    void historyChanged();
    void wordListSelectionChanged();
    void newWordTextChanged();
    void markedForTrashChanged();
    void emptyFoldersChanged();
    void emptyFolderChoiceChanged();
    void showEmptyFoldersChanged();
    void confirmTrashChanged();
    void showBatchSheetChanged();
    void batchToolChanged();
    void batchScopeChanged();
    void batchPreviewChanged();
    void isRefreshingBatchPreviewChanged();
    void findTextChanged();
    void replaceTextChanged();
    void findMatchCaseChanged();
    void findWholeWordsChanged();
    void tidyUnderscoresChanged();
    void tidyDotsChanged();
    void tidyCopyMarkersChanged();
    void tidyRepeatedWordsChanged();
    void tidySpacesChanged();
    void tidyDashWordsChanged();
    void tidyDashNumbersChanged();
    void caseStyleChanged();
    void keepAcronymsChanged();
    void addNumberChanged();
    void numberStartChanged();
    void numberDigitsChanged();
    void numberPositionChanged();
    void numberPerFolderChanged();
    void addDateChanged();
    void dateSourceChanged();
    void dateFormatChanged();
    void datePositionChanged();
    void affixSeparatorChanged();
    void wholeNameDraftChanged();
    void wholeNameDraftURLChanged();
    void wordListMessageChanged();
    void backupMessageChanged();

private:
    friend struct ScannerTestAccess; // tests reach the model-only setters through it
    friend class ScanTask;           // holds the moves made while its walk runs

    // --- services (state.cpp) ---
    platform::FileSystem& fileSystem() const { return *services_.fileSystem; }
    platform::TrashService& trash() const { return *services_.trash; }
    platform::UserDefaults& defaults() const { return *services_.defaults; }
    platform::DesktopServices& desktop() const { return *services_.desktop; }
    platform::Clock& clock() const { return *services_.clock; }
    platform::SpellChecker& checker() const; // the main thread's checker (checking.cpp)

    // The rest of start-up after the settings are read: My Word List's safety copy, the recent and last
    // folders, the start texts and the spell checker's language. Filled in with the start-up.
    void finishStartUp();

    // --- settings (settings.cpp) ---
    void readSettings();
    // The on-change steps of every setting; the template only carries the property into them.
    template <Property P> void settingDidChange() { settingAssigned(P); }
    void settingAssigned(Property setting);
    void rootDidChange(const std::optional<QUrl>& previous);

    // --- on-change steps of the selection and Quick Look (state.cpp) ---
    void selectionDidChange(const QSet<QUuid>& previous);
    void selectedWordKeyDidChange();
    void itemSelectionDidChange(const QSet<QString>& previous);
    void quickLookURLDidChange(const std::optional<QUrl>& previous);
    // A listed folder unticked is kept from then on, ticked again no longer (changes/trash.cpp).
    void emptyFolderChoiceDidChange(const QSet<QString>& previous);

    // --- steps that other concerns fill in (empty for now; see state.cpp) ---
    void optionChanged();                                 // the rescan rule (scanning)
    void applySpellLanguage();                            // the checker's language (checking)
    void selectNextIfFixed(const QList<Issue>& previous); // selection upkeep (results)
    void followSelectionInQuickLook();                    // Quick Look follows the selection
    void copySelectedNameIfWanted();                      // copy-on-select (results)
    void returnToMainWindow();                            // after the preview closes (results)
    void refreshBatchPreview();                           // Rename Tools preview (renames)
    void rewriteWordListSafetyCopy();                     // after My Word List changes (word list)

    // --- renames, undo and the rename log (changes/) ---
    // Collects the moves of one call and brings the lists up to date in one pass (rename_session.h).
    class RenameSession;
    // Renames one item in its folder; never replaces anything. When a case-only rename is left half
    // done, `strandedAt` receives the item's place under its temporary name (the outcome is `failed`).
    // `fromPath` as filePath() gives it.
    RenameOutcome moveItem(const QString& fromPath, const QString& newName, RenameSession& session,
                           QUrl* strandedAt = nullptr);
    void writeLog(const QString& action, const QList<RenameRecord>& records);
    // A running scan's items follow the moves made meanwhile: those taken so far at once, those the walk
    // listed before a move when they arrive (scanning.cpp).
    void carryIntoRunningScan(const RenameSession& session);
    void dropFromRunningScan(const QStringList& movedPaths);
    // A rebuild of the Rename Tools' preview off the main thread (batch.cpp).
    struct BatchRebuild;

    // --- results and selection (results.cpp, selection.cpp) ---
    QList<Issue> visible(const QList<Issue>& list) const; // search filter, then `issueSort`
    static QList<WordGroup> groups(const QList<Issue>& list);
    // What the result lists keep between reads (results.cpp): the word groups of `issues`, which a scan's
    // appends only extend, the All Items rows with their sort keys, and the names' sort keys.
    struct ResultsCache;
    ResultsCache& resultsCache() const;
    const QList<WordGroup>& issueGroups() const; // groups(issues_), kept
    ResultsCache& groupedIssues() const;         // the groups of every issue, in order of first appearance
    void sortWordGroupsSoon() const;             // starts putting them in table order off the main thread
    // visible(issues_) as places in `issues`, kept; sorting in the issues after `through` may wait for a
    // later call.
    const std::vector<qsizetype>& visibleIssueOrder(std::optional<qsizetype> through = std::nullopt) const;
    void watchResultsForCaches();   // from the constructor, before any view connects
    void forgetCachedItemRows();    // the dates were read again
    void forgetVisibleIssueOrder(); // `issues` changed other than by appending, or the order
    // Once the By Name order has been read, the name keys of appended rows are made as they arrive.
    void keepIssueKeysUp();
    // The All Items rows of `allItems` from what the scan's workers found of each item, in its order.
    void adoptItemFacts(scanwalk::ItemFactList facts);
    // Takes the rows and ranks made off the main thread from what adoptItemFacts was given, waiting for
    // them if they are not ready yet.
    void takeItemRowsFromScannedFacts();
    QList<WordGroup> visibleGroups(const QList<Issue>& list) const; // groups under the search filter
    // The row of visible(previous) that takes the place of selected rows that all left `issues`.
    std::optional<QUuid> issueTakingThePlaceOf(const QList<Issue>& previous, const QSet<QUuid>& selected,
                                               const QSet<QUuid>& present) const;
    static QString wordKey(const QString& word); // Text::wordKey: the form words meet in
    // The scan's road for new issues: appends in place (amortised, no copy of the list) and notifies
    // like any assignment; the selection upkeep runs only when it could change something.
    void appendIssues(QList<Issue> batch);
    void preview(const std::optional<QUrl>& url);

    // --- each concern's private state, defined in a header of the concern's folder that only its own
    // files include (a change there rebuilds those files, not every user of this header) ---
    struct ScanState;      // the scan and the name check (core/scan_state.h)
    struct ResultsState;   // the result lists' caches and the dates read (core/results_state.h)
    struct SelectionState; // selection upkeep, the main window and the key window (core/selection_state.h)
    struct SettingsState;  // warnings held for the next scan, save failures (core/settings_state.h)
    struct WordsState;     // words and clean-ups ignored, words learned (core/words_state.h)
    struct BatchState;     // the Rename Tools' scope and preview rebuild (changes/batch_state.h)
    struct TrashState;     // empty folders kept (changes/trash_state.h)
    struct WordListState;  // My Word List by key, its safety copy (files/wordlist_state.h)
    struct FilesState;     // the export and import panels' folders (files/files_state.h)
    // The private steps of concerns without state of their own, each defined in the concern's one file.
    struct OpenCheckSteps; // core/opencheck.cpp
    struct RenameSteps;    // changes/renames.cpp
    // Made with the object, before the services (state.cpp), and never empty.
    std::unique_ptr<ScanState> scanState_;
    std::unique_ptr<ResultsState> resultsState_;
    std::unique_ptr<SelectionState> selectionState_;
    std::unique_ptr<SettingsState> settingsState_;
    std::unique_ptr<WordsState> wordsState_;
    std::unique_ptr<BatchState> batchState_;
    std::unique_ptr<TrashState> trashState_;
    std::unique_ptr<WordListState> wordListState_;
    std::unique_ptr<FilesState> filesState_;

    ScannerServices services_;
};
