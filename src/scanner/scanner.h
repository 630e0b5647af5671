#pragma once

// The one model object of the application. It owns every piece of state that outlives a single view:
// the settings (mirrored to the user defaults), the folder being checked and its results, the
// selections, the open checks, the fixes waiting for confirmation, the Rename Tools options and
// preview, the undo history, the deletion marks, the empty folders found and the status line.
//
// The class is declared here once; its member functions are defined by concern:
//   core/state.cpp      construction, services, the shared instance
//   core/settings.cpp   the settings table and the user defaults
//   core/scanning.cpp   the scan                     core/checking.cpp   the name check
//   core/results.cpp    result lists and selection
//   changes/renames.cpp, changes/undo.cpp, changes/log.cpp   renames, Trash, undo, the rename log
//   files/wordlist.cpp, files/backup.cpp                      My Word List, backup, exports
// Each concern declares its member functions in its own section below.
//
// Main thread only: every property is read and written there, and every operation runs there.

#include "model/types.h"
#include "platform/clock.h"
#include "platform/defaults.h"
#include "platform/desktop.h"
#include "platform/filesystem.h"
#include "platform/spellchecker.h"
#include "platform/trash.h"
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

#include <functional>
#include <memory>
#include <optional>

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
    using SuggestionCache = QHash<QString, std::optional<QStringList>>;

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
    QHash<QString, QDateTime> dateCache_; // modification dates already read, by path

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
    QV_PUBLISHED(QSet<QString>, emptyFolderChoice, setEmptyFolderChoice, nullptr); // paths
    QV_PUBLISHED(bool, showEmptyFolders, setShowEmptyFolders, nullptr) = false;
    QV_PUBLISHED(bool, confirmTrash, setConfirmTrash, nullptr) = false;

    // --- Rename Tools: never saved, every launch starts with these values. Each option rebuilds the
    // preview after every assignment. ---
    QV_PUBLISHED(bool, showBatchSheet, setShowBatchSheet, nullptr) = false;
    QV_PUBLISHED(BatchTool, batchTool, setBatchTool, &Self::refreshBatchPreview) = BatchTool::findReplace;
    QV_PUBLISHED(ItemScope, batchScope, setBatchScope, &Self::refreshBatchPreview) = ItemScope::all;
    QV_PUBLISHED_MODEL(QList<BatchPreviewItem>, batchPreview, setBatchPreview, nullptr);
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
    // --- working state of the check and the scan (not published) ---
    QSet<QString> personalSet_;                       // My Word List in lower case
    QSet<QString> ignored_;                           // lower-cased words ignored for this session
    QSet<QString> ignoredCleanups_;                   // "<path>|<clean-up kind>" the user turned down
    SuggestionCache cache_;                           // exact text -> nothing (right) or its guesses
    std::shared_ptr<ScanTask> scanTask_;              // the running scan, if any
    QUuid scanID_ = QUuid::createUuid();              // the current scan's identifier
    std::optional<QString> afterScanNote_;            // added to the end of the running scan's summary
    std::unique_ptr<platform::SpellChecker> checker_; // the main thread's checker, made at creation
    platform::TimerHandle scanWindowTask_;            // the delayed showing of the Scanning sheet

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

    // --- checking (checking.cpp) ---

    // --- results and selection (results.cpp) ---

    // --- renames, Trash and undo (changes/renames.cpp, changes/undo.cpp, changes/log.cpp) ---

    // --- My Word List, backup and exports (files/wordlist.cpp, files/backup.cpp) ---

Q_SIGNALS:
    // Emitted after every assignment to a published property, right after the property's own signal.
    void changed(Scanner::Property property);

    void rootChanged();
    void issuesChanged();
    void allItemsChanged();
    void scannedChanged();
    void isScanningChanged();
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

    // --- services (state.cpp) ---
    platform::FileSystem& fileSystem() const { return *services_.fileSystem; }
    platform::TrashService& trash() const { return *services_.trash; }
    platform::UserDefaults& defaults() const { return *services_.defaults; }
    platform::DesktopServices& desktop() const { return *services_.desktop; }
    platform::Clock& clock() const { return *services_.clock; }
    platform::SpellChecker& checker() const { return *checker_; }

    // The rest of start-up after the settings are read: My Word List's safety copy, the recent and last
    // folders, the start texts and the spell checker's language. Filled in with the start-up.
    void finishStartUp();

    // --- settings (settings.cpp) ---
    void readSettings();
    // The on-change steps of every setting; the template only carries the property into them.
    template <Property P> void settingDidChange() { settingAssigned(P); }
    void settingAssigned(Property setting);
    void saveSetting(Property setting);
    void spellLanguageSteps();
    void rootDidChange(const std::optional<QUrl>& previous);

    // --- on-change steps of the selection and Quick Look (state.cpp) ---
    void selectionDidChange(const QSet<QUuid>& previous);
    void selectedWordKeyDidChange();
    void itemSelectionDidChange(const QSet<QString>& previous);
    void quickLookURLDidChange(const std::optional<QUrl>& previous);

    // --- steps that other concerns fill in (empty for now; see state.cpp) ---
    void optionChanged();                                 // the rescan rule (scanning)
    void applySpellLanguage();                            // the checker's language (checking)
    void selectNextIfFixed(const QList<Issue>& previous); // selection upkeep (results)
    void followSelectionInQuickLook();                    // Quick Look follows the selection
    void copySelectedNameIfWanted();                      // copy-on-select (results)
    void returnToMainWindow();                            // after the preview closes (results)
    void refreshBatchPreview();                           // Rename Tools preview (renames)
    void rewriteWordListSafetyCopy();                     // after My Word List changes (word list)

    ScannerServices services_;
};
