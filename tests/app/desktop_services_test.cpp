// The widget side of the desktop services: the clipboard and alerts over the main window.
#include "ui/common/alert_host.h"
#include "ui/desktop/widget_desktop_services.h"

#include <QApplication>
#include <QClipboard>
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

} // namespace
