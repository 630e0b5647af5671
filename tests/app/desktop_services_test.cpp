// The widget side of the desktop services: the clipboard and alerts over the main window.
#include "platform/desktop.h"
#include "ui/common/alert_host.h"
#include "ui/desktop/widget_desktop_services.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>

#include <gmock/gmock.h>

namespace {

TEST(WidgetDesktopServices, CopiesAsPlainTextAndAsksThroughTheWindowsOwnAlerts)
{
    WidgetDesktopServices desktop;
    desktop.copyToClipboard(QStringLiteral("<b>&x</b> notes"));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("<b>&x</b> notes"));

    QWidget window;
    window.show();
    AlertHost windowAlerts(&window);
    desktop.setWindow(&window, &windowAlerts);

    // The answer comes from the alert on screen: its second button.
    QTimer::singleShot(0, [&] {
        ASSERT_NE(windowAlerts.current(), nullptr);
        windowAlerts.current()->press(1);
    });
    platform::AlertRequest request;
    request.message = QStringLiteral("Firefox can't be opened in a private window by Quillvane");
    request.buttons = {QStringLiteral("OK"), QStringLiteral("Search Normally")};
    EXPECT_EQ(desktop.runAlert(request), 1);
    EXPECT_EQ(desktop.alertHost(), &windowAlerts);
}

// The open panel of the Updates tab's Choose Folder… (a message, no title) and of an import (title, message
// and "All text files"): the message is in the panel, the title short, the file types by their names.
TEST(WidgetDesktopServices, OpenPanelsShowTheirMessageInThePanelAndNameTheFileTypesShortly)
{
    WidgetDesktopServices desktop;
    platform::OpenPanelRequest updates;
    updates.message = QStringLiteral("Choose the folder that holds version.json (for example a synced or "
                                     "shared folder), or the file itself.");
    updates.chooseFolders = true;
    updates.chooseFiles = true;
    updates.contentTypes = {QStringLiteral("application/json"), QStringLiteral("inode/directory")};
    platform::OpenPanelRequest import;
    import.title = QStringLiteral("Import Word List");
    import.message = QStringLiteral("Choose a text file with one word on each line.");
    import.chooseFiles = true;
    import.contentTypes = {platform::anyTextType};

    for (const platform::OpenPanelRequest& request : {updates, import}) {
        SCOPED_TRACE(request.message.toStdString());
        bool looked = false;
        QTimer::singleShot(0, [&] {
            auto* panel = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(panel, nullptr);
            looked = true;
            // Closed whatever the checks find, so that a failure does not leave the panel waiting.
            const auto close = qScopeGuard([panel] { panel->reject(); });
            EXPECT_FALSE(panel->windowTitle().contains(request.message));
            EXPECT_FALSE(panel->windowTitle().isEmpty());
            auto* message = panel->findChild<QLabel*>(QStringLiteral("panelMessage"));
            ASSERT_NE(message, nullptr);
            EXPECT_EQ(message->text(), request.message);
            // The type picker is no wider than the panel, whatever the types' patterns.
            for (QComboBox* types : panel->findChildren<QComboBox*>(QStringLiteral("fileTypeCombo"))) {
                for (int i = 0; i < types->count(); ++i)
                    EXPECT_LT(types->itemText(i).size(), 60) << types->itemText(i).toStdString();
            }
        });
        EXPECT_FALSE(desktop.runOpenPanel(request).has_value());
        EXPECT_TRUE(looked);
    }
}

} // namespace
