// The sheet host: the highest-priority sheet its flags ask for; dismissing clears all three flags.
#include "ui/common/sheet_host.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <gmock/gmock.h>

#include <array>
#include <memory>

namespace {

void pressKey(QWidget* dialog, Qt::Key key)
{
    QWidget* target = dialog->focusWidget() ? dialog->focusWidget() : dialog;
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
}

// Three flags standing in for the model's, and contents that can be told apart.
class SheetHostTest : public ::testing::Test
{
protected:
    SheetHostTest()
    {
        window.setWindowTitle(QStringLiteral("Quillvane"));
        window.show();
        host = std::make_unique<SheetHost>(&window, sheet(0, "Scanning"), sheet(1, "Rename Tools"),
                                           sheet(2, "Empty Folders"));
    }

    SheetHost::Sheet sheet(int index, const char* title)
    {
        return SheetHost::Sheet{QString::fromLatin1(title), [this, index] { return flags[size_t(index)]; },
                                [this, index](bool on) {
                                    flags[size_t(index)] = on;
                                    // The model notifies; the window then refreshes the host.
                                    host->refresh();
                                },
                                [this, index, title] {
                                    ++built[size_t(index)];
                                    return content(index, QString::fromLatin1(title));
                                }};
    }

    // A content with a cancel button that clears its own flag (as "Not Now" and "Stop Scanning" do),
    // and a default button.
    QWidget* content(int index, const QString& title)
    {
        auto* widget = new QWidget;
        auto* layout = new QVBoxLayout(widget);
        layout->addWidget(new QLabel(title));
        auto* other = new QPushButton(QStringLiteral("Tick All"));
        other->setObjectName(QStringLiteral("other"));
        layout->addWidget(other);
        if (withCancel) {
            auto* cancel = new QPushButton(QStringLiteral("Not Now"));
            SheetHost::markCancelButton(cancel);
            QObject::connect(cancel, &QPushButton::clicked, widget, [this, index] {
                ++cancelled;
                flags[size_t(index)] = false;
                host->refresh();
            });
            layout->addWidget(cancel);
        }
        auto* confirm = new QPushButton(QStringLiteral("Move 1 to Trash"));
        SheetHost::markDefaultButton(confirm);
        QObject::connect(confirm, &QPushButton::clicked, widget, [this] { ++confirmed; });
        layout->addWidget(confirm);
        return widget;
    }

    QString shownTitle() const
    {
        if (!host->isVisible() || !host->content())
            return {};
        return host->content()->findChild<QLabel*>()->text();
    }

    void set(bool scanning, bool renameTools, bool emptyFolders)
    {
        flags = {scanning, renameTools, emptyFolders};
        host->refresh();
    }

    QWidget window;
    std::array<bool, 3> flags{};
    std::array<int, 3> built{};
    bool withCancel = true;
    int cancelled = 0;
    int confirmed = 0;
    std::unique_ptr<SheetHost> host;
};

TEST_F(SheetHostTest, ShowsTheSheetOfHighestPriority)
{
    const struct
    {
        bool scanning, renameTools, emptyFolders;
        const char* shown;
    } cases[] = {
        {false, false, false, ""},
        {true, false, false, "Scanning"},
        {false, true, false, "Rename Tools"},
        {false, false, true, "Empty Folders"},
        {true, true, false, "Scanning"},
        {true, false, true, "Scanning"},
        {false, true, true, "Rename Tools"},
        {true, true, true, "Scanning"},
    };
    for (const auto& c : cases) {
        set(false, false, false);
        set(c.scanning, c.renameTools, c.emptyFolders);
        EXPECT_EQ(shownTitle(), QString::fromLatin1(c.shown))
            << c.scanning << c.renameTools << c.emptyFolders;
        if (host->isVisible()) {
            EXPECT_EQ(host->windowTitle(), QString::fromLatin1(c.shown));
            EXPECT_EQ(host->windowModality(), Qt::WindowModal);
        }
    }
}

TEST_F(SheetHostTest, DismissingClearsAllThreeFlags)
{
    set(true, true, true);
    host->dismiss();
    EXPECT_THAT(flags, ::testing::Each(false));
    EXPECT_FALSE(host->isVisible());
    EXPECT_FALSE(host->shown().has_value());
}

TEST_F(SheetHostTest, EscapePressesTheSheetsCancelButton)
{
    set(false, true, true);
    pressKey(host.get(), Qt::Key_Escape);
    EXPECT_EQ(cancelled, 1);
    // The sheet went away, which empties the slot: the flag of the sheet behind it went down too.
    EXPECT_THAT(flags, ::testing::Each(false));
    EXPECT_FALSE(host->isVisible());

    // Closing the window from the title bar is the same as Escape.
    set(false, false, true);
    host->close();
    EXPECT_EQ(cancelled, 2);
    EXPECT_FALSE(host->isVisible());
}

// A sheet that replaces another is shown with both flags up; when it goes (its own flag down, as at the
// end of a scan), the one it replaced does not come back. Each sheet has its own size, whatever size
// the one before gave the window.
TEST_F(SheetHostTest, AReplacedSheetDoesNotComeBackAndEachHasItsOwnSize)
{
    set(false, true, false);
    // As the Rename Tools sheet sizes its window.
    host->setMinimumSize(700, 600);
    host->resize(700, 600);
    flags[0] = true;
    host->refresh();
    EXPECT_EQ(shownTitle(), QStringLiteral("Scanning"));
    EXPECT_EQ(flags, (std::array<bool, 3>{true, true, false}));
    const QSize own = host->content()->sizeHint();
    EXPECT_LT(host->width(), 700);
    EXPECT_LT(host->height(), 600);
    EXPECT_EQ(host->size(), own.expandedTo(host->content()->minimumSizeHint()));

    flags[0] = false;
    host->refresh();
    EXPECT_THAT(flags, ::testing::Each(false));
    EXPECT_FALSE(host->isVisible());
}

TEST_F(SheetHostTest, EscapeWithoutACancelButtonDismisses)
{
    withCancel = false;
    set(false, true, true);
    pressKey(host.get(), Qt::Key_Escape);
    EXPECT_THAT(flags, ::testing::Each(false));
    EXPECT_FALSE(host->isVisible());
}

TEST_F(SheetHostTest, ReturnPressesTheDefaultButtonWhereverTheFocusIs)
{
    set(false, false, true);
    auto* other = host->content()->findChild<QPushButton*>(QStringLiteral("other"));
    ASSERT_NE(other, nullptr);
    other->setFocus();
    pressKey(host.get(), Qt::Key_Return);
    EXPECT_EQ(confirmed, 1);
}

TEST_F(SheetHostTest, KeepsItsContentWhileTheSameSheetStaysWanted)
{
    set(false, true, false);
    QWidget* first = host->content();
    set(false, true, true);
    host->refresh();
    EXPECT_EQ(host->content(), first);
    EXPECT_EQ(built[1], 1);

    // Closed and opened again: a fresh content.
    set(false, false, false);
    set(false, true, false);
    EXPECT_EQ(built[1], 2);
}

TEST(MainSheet, RawValuesRoundTripAndNothingElseReads)
{
    for (const MainSheet sheet : {MainSheet::scanning, MainSheet::renameTools, MainSheet::emptyFolders})
        EXPECT_EQ(mainSheetFromRawValue(rawValue(sheet)), sheet);
    EXPECT_EQ(rawValue(MainSheet::renameTools), QStringLiteral("renameTools"));
    for (const char* other : {"", "Scanning", "renametools", "emptyFolders ", "rename"})
        EXPECT_FALSE(mainSheetFromRawValue(QString::fromLatin1(other)).has_value()) << other;
}

} // namespace
