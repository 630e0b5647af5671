// The program's entry: one instance per session, the model, the main window and the launch steps.
#include "app/about_window.h"
#include "app/app_delegate.h"
#include "app/command_line.h"
#include "app/help/help_window.h"
#include "app/menus.h"
#include "app/screenshot_hook.h"
#include "app/single_instance.h"
#include "app/window_helpers.h"
#include "model/brand.h"
#include "model/definitions.h"
#include "platform/defaults.h"
#include "platform/release.h"
#include "platform/wordnet.h"
#include "scanner/scanner.h"
#include "ui/common/accessibility.h"
#include "ui/common/alert_host.h"
#include "ui/common/brand_actions.h"
#include "ui/common/brand_banner.h"
#include "ui/common/icons.h"
#include "ui/common/readable_style.h"
#include "ui/desktop/widget_desktop_services.h"
#include "ui/main/homepage.h"
#include "ui/main/mainwindow.h"
#include "ui/preview/preview_window.h"
#include "ui/settings/settings_window.h"
#include "ui/tools/batch_sheet.h"
#include "ui/tools/sheet_sizer.h"
#include "ui/updates/update_settings.h"
#include "updates/edition.h"
#include "updates/update_checker.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QScopeGuard>
#include <QTimer>

#include <cstdio>
#include <memory>
#include <optional>

int main(int argc, char** argv)
{
    platform::release::setUpHeap();
    // --help and --version answer before the application object is made, so that they need no display.
    QStringList rawArguments;
    for (int i = 0; i < argc; ++i)
        rawArguments.append(QString::fromLocal8Bit(argv[i]));
    if (const std::optional<QString> answer = CommandLine::answerWithoutDisplay(rawArguments)) {
        std::fputs(answer->toLocal8Bit().constData(), stdout);
        return 0;
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(Brand::appName());
    QApplication::setApplicationVersion(Brand::version());
    QGuiApplication::setDesktopFileName(QStringLiteral(QUILLVANE_APP_ID));
    Accessibility::install();
    ReadableStyle::install();

    QCommandLineParser parser;
    CommandLine::describeOptions(parser);
    parser.process(app);

    // A name that is not UTF-8 would open (and be remembered as) another path: refused, with a message.
    const CommandLine::Folders arguments =
        CommandLine::usableFolderArguments(parser.positionalArguments(), argc, argv);
    for (const QString& refusal : arguments.refusals)
        std::fprintf(stderr, "quillvane: %s\n", refusal.toUtf8().constData());

    // A Quillvane already running takes the folders, and this launch ends here.
    const QStringList paths = Handover::absolutePaths(arguments.arguments, QDir::currentPath());
    SingleInstance::Claim claim =
        SingleInstance::claim(Handover::defaultSocketPath(), paths, 5000, arguments.refusedNames);
    switch (claim.outcome) {
    case SingleInstance::Outcome::handedOver:
        // The running window shows what was refused; this launch still did not do all it was asked.
        return arguments.refusals.isEmpty() ? 0 : 1;
    case SingleInstance::Outcome::refused:
        std::fputs("quillvane: the running Quillvane did not accept these folders.\n", stderr);
        return 1;
    case SingleInstance::Outcome::noAnswer:
        std::fputs("quillvane: Quillvane is already running but does not answer.\n", stderr);
        return 1;
    case SingleInstance::Outcome::first:
    case SingleInstance::Outcome::unavailable:
        break;
    }

    QApplication::setWindowIcon(Icons::applicationIcon());
    // The definitions under the suggestions come from the system's WordNet database.
    WordDefinitions::setEntrySource(platform::wordNetEntries());
    // The model's desktop services with their widget side; handed in before the model is first read.
    auto desktop = std::make_shared<WidgetDesktopServices>();
    // The update checker shares the model's services, so that both use one settings store.
    ScannerServices services = ScannerServices::system();
    // The model lives as long as the process, and so would its settings store: on a normal quit the store
    // lets go of its file (and removes its lock) once the windows below have been taken down.
    const auto closeSettings =
        qScopeGuard([settings = std::dynamic_pointer_cast<platform::JsonUserDefaults>(services.defaults)] {
            if (settings)
                settings->close();
        });
    services.desktop = desktop;
    Scanner::setSharedServicesFactory([services] { return services; });
    UpdateChecker::setSharedServicesFactory([services] {
        return UpdateCheckerServices{
            services.defaults, services.fileSystem, services.desktop, services.clock, {}, {}};
    });
    Scanner& scanner = Scanner::shared();

    MainWindow window(scanner, WindowHelpers::mainWindowHooks());
    window.setPreview(PreviewWindow::make(scanner, &window));
    desktop->setWindow(&window, &window.alertHost());
    window.show();

    AppDelegate delegate(scanner, &window);
    delegate.setInstanceServer(std::move(claim.server));
    // The Settings window, with the update checker's tab and start-up switch.
    if (Edition::supportsUpdateCheck) {
        SettingsWindow::setEdition(
            {.tabTitle = Edition::settingsTabTitle(),
             .tabSymbol = Edition::settingsTabSymbol(),
             .settingsTab = [] { return new UpdateSettings(UpdateChecker::shared()); },
             .startupToggles = [] { return new EditionStartupToggles(UpdateChecker::shared()); }});
    }
    delegate.settingsPresenter = [&scanner] {
        // A new Settings window opens over the main window; one already open stays where it is.
        const bool opening = !SettingsWindow::current();
        SettingsWindow* settings = SettingsWindow::open(scanner);
        if (opening)
            WindowHelpers::placeOverMain(settings);
    };
    WindowHelpers::setMainWindow(&window);
    BrandActions::setAboutPresenter([] { AboutWindow::shared().show(); });
    if (delegate.settingsPresenter)
        WindowHelpers::setSettingsPresenter([&delegate] { delegate.showSettings(); });
    UpdateChecker::shared().setSettingsOpener([] { WindowHelpers::openSettingsWindow(); });
    delegate.checkForUpdatesAtLaunch = [] { UpdateChecker::shared().checkAtLaunchIfWanted(); };
    HomePage::Actions home;
    home.showHelp = [] { HelpWindow::shared().show(std::nullopt); };
    home.makeBanner = [](double designWidth) { return new BrandBanner(designWidth); };
    if (delegate.settingsPresenter)
        home.showSettings = [&delegate] { delegate.showSettings(); };
    window.setHomePage(new HomePage(scanner, std::move(home)));
    AppMenus::Hooks hooks;
    hooks.showHelp = [](const std::optional<QString>& topic) { HelpWindow::shared().show(topic); };
    window.setSheetContent(MainSheet::renameTools, [&scanner] {
        return new BatchSheet(scanner, SheetSizer::shared(),
                              [](const QString& topic) { HelpWindow::shared().show(topic); });
    });
    hooks.showAbout = [] { BrandActions::showAbout(); };
    hooks.quit = [&window] {
        // Quitting closes every window first, and a sheet refuses a close it did not ask for: it goes first.
        if (SheetHost* sheet = window.sheetHost())
            sheet->dismiss();
        QCoreApplication::quit();
    };
    hooks.showSettings = [&delegate] { delegate.showSettings(); };
    if (Edition::supportsUpdateCheck)
        hooks.checkForUpdates = [] { Edition::checkForUpdates(); };
    new AppMenus(scanner, window, std::move(hooks));
    ScreenshotHook::installIfAsked(scanner, &window);

    // Arguments refused here or by a later launch are shown in an alert over the main window.
    delegate.showRefusals = [&window](const QStringList& refusals) {
        window.alertHost().show(Alert{.title = refusals.join(QLatin1Char('\n')),
                                      .message = {},
                                      .buttons = {},
                                      .defaultButton = -1,
                                      .style = AlertStyle::warning,
                                      .onClose = {}});
    };
    if (!arguments.refusals.isEmpty()) {
        QTimer::singleShot(0, &window,
                           [&delegate, refusals = arguments.refusals] { delegate.showRefusals(refusals); });
    }

    QList<QUrl> folders;
    for (const QString& path : paths)
        folders.append(QUrl::fromLocalFile(path));
    // Launching has finished once the event loop runs.
    QTimer::singleShot(0, &delegate, [&delegate, folders] { delegate.finishLaunching(folders); });
    return app.exec();
}
