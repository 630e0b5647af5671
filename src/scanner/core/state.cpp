// Construction of the model object, its services and the shared instance.
#include "scanner/changes/batch_state.h"
#include "scanner/changes/trash_state.h"
#include "scanner/core/results_state.h"
#include "scanner/core/scan_state.h"
#include "scanner/core/selection_state.h"
#include "scanner/core/settings_state.h"
#include "scanner/core/words_state.h"
#include "scanner/files/files_state.h"
#include "scanner/files/wordlist_state.h"
#include "scanner/scanner.h"

#include <QtGlobal>

#include <utility>

namespace {

std::function<ScannerServices()>& sharedServicesFactory()
{
    static std::function<ScannerServices()> factory = &ScannerServices::system;
    return factory;
}

} // namespace

ScannerServices ScannerServices::system()
{
    ScannerServices services;
    const auto fileSystem = std::make_shared<platform::PosixFileSystem>();
    services.fileSystem = fileSystem;
    // The Trash keeps the file system alive that it works through.
    services.trash = std::shared_ptr<platform::FreedesktopTrash>(
        new platform::FreedesktopTrash(*fileSystem),
        [fileSystem](platform::FreedesktopTrash* trash) { delete trash; });
    services.defaults = std::make_shared<platform::JsonUserDefaults>();
    services.spellCheckers = platform::systemSpellCheckerFactory();
    services.desktop = std::make_shared<platform::GioDesktopServices>();
    services.clock = std::make_shared<platform::SystemClock>();
    return services;
}

Scanner::Scanner(ScannerServices services, QObject* parent)
    : QObject(parent), scanState_(std::make_unique<ScanState>()),
      resultsState_(std::make_unique<ResultsState>()), selectionState_(std::make_unique<SelectionState>()),
      settingsState_(std::make_unique<SettingsState>()), wordsState_(std::make_unique<WordsState>()),
      batchState_(std::make_unique<BatchState>()), trashState_(std::make_unique<TrashState>()),
      wordListState_(std::make_unique<WordListState>()), filesState_(std::make_unique<FilesState>()),
      services_(std::move(services))
{
    if (!services_.fileSystem || !services_.defaults || !services_.spellCheckers || !services_.desktop ||
        !services_.clock)
        qFatal("Scanner: every service must be given");
    scanState_->checker_ = services_.spellCheckers();
    if (!scanState_->checker_)
        qFatal("Scanner: the spell-checker factory gave no checker");

    // Every property now holds its initial value (the declarations). The copy-on-select switch has no
    // registered default, so it is read on its own: only a stored flag counts.
    const platform::DefaultsValue copyName = defaults().storedValue(SettingKey::copyNameOnSelect);
    copyNameOnSelect_ = copyName.isFlag() ? copyName.toFlag() : true;

    watchResultsForCaches();
    defaults().registerDefaults(registeredSettingDefaults());
    readSettings();
    finishStartUp();
}

Scanner::~Scanner() = default;

Scanner& Scanner::shared()
{
    // Made once (thread-safe static initialisation) and never released: it lives as long as the process.
    static Scanner* const instance = new Scanner(sharedServicesFactory()());
    return *instance;
}

void Scanner::setSharedServicesFactory(std::function<ScannerServices()> factory)
{
    sharedServicesFactory() = std::move(factory);
}

QString Scanner::initialStatus()
{
    // The front file-manager window cannot be read on Linux, so the hint leaves that way out.
    if constexpr (!supportsFrontFinderWindow)
        return QStringLiteral("Choose a folder or drop one on this window.");
    return QStringLiteral("Choose a folder, drop one on this window, or use the front file manager window.");
}

// --- on-change steps of the selection and Quick Look ---------------------------------------------------

void Scanner::selectionDidChange(const QSet<QUuid>& previous)
{
    followSelectionInQuickLook();
    if (previous != selection_)
        copySelectedNameIfWanted();
}

void Scanner::selectedWordKeyDidChange()
{
    followSelectionInQuickLook();
}

void Scanner::itemSelectionDidChange(const QSet<QString>& previous)
{
    followSelectionInQuickLook();
    if (previous != itemSelection_)
        copySelectedNameIfWanted();
}

void Scanner::quickLookURLDidChange(const std::optional<QUrl>& previous)
{
    // Only the closing of the preview brings the main window back.
    if (previous && !quickLookURL_)
        returnToMainWindow();
}

// --- steps that other concerns fill in ---------------------------------------------------------------
// Each is called from its place already. Whoever builds one defines it in the concern's own file and
// deletes its empty body here.
