// The shortcut table and the product identity: values other code quotes in menus, tooltips and messages.
#include "model/brand.h"
#include "model/shortcuts.h"
#include "ui/common/brand_actions.h"
#include "ui/common/brand_banner.h"
#include "ui/common/keys.h"
#include "ui/common/theme.h"

#include <QPixmap>
#include <QSet>
#include <QUrlQuery>
#include <gmock/gmock.h>

namespace {

using Shortcuts::Command;

TEST(ShortcutTable, EveryCommandHasOneUsableKeyAndNoKeyIsTakenTwice)
{
    QSet<QString> seen;
    // The walk relies on the commands being numbered from 0 without gaps and on paste being the
    // last one. A command added after paste would not be visited, and the size comparison at the
    // end would fail as soon as the table had a row for it.
    for (int value = 0; value <= int(Command::paste); ++value) {
        const Shortcuts::Entry& entry = Shortcuts::entry(Command(value));
        EXPECT_EQ(int(entry.command), value);
        const QKeySequence sequence = Keys::sequence(entry.command);
        // A QKeySequence can hold up to four key combinations, and an empty text gives none; a
        // command gets exactly one.
        ASSERT_EQ(sequence.count(), 1) << entry.keys.toStdString();
        // A typo ("Ctrl+Alt+", "Del ete") reads as another key or as nothing at all.
        EXPECT_EQ(sequence.toString(QKeySequence::PortableText), entry.keys);
        EXPECT_FALSE(entry.text.isEmpty());
        const QString key = sequence.toString(QKeySequence::PortableText);
        EXPECT_FALSE(seen.contains(key)) << "taken twice: " << key.toStdString();
        seen.insert(key);
    }
    // The set keeps distinct keys only, so equal sizes mean that each row of the table was visited
    // and brought a key of its own.
    EXPECT_EQ(Shortcuts::all().size(), size_t(seen.size()));
}

TEST(ShortcutTable, UsesTheLinuxKeys)
{
    // Each command has two spellings: text is the one for people, keys the portable form that
    // QKeySequence writes, so "Delete" stands beside "Del".
    const struct
    {
        Command command;
        const char* text;
        const char* keys;
    } cases[] = {
        {Command::undo, "Ctrl+Alt+Z", "Ctrl+Alt+Z"},
        {Command::tidyUp, "Ctrl+Alt+U", "Ctrl+Alt+U"},
        {Command::toggleDeletionMark, "Delete", "Del"},
        {Command::moveMarkedToTrash, "Ctrl+Shift+Delete", "Ctrl+Shift+Del"},
        {Command::help, "F1", "F1"},
        {Command::quickLook, "Ctrl+Y", "Ctrl+Y"},
        {Command::expandRenameTools, "F11", "F11"},
        {Command::stopScanning, "Ctrl+.", "Ctrl+."},
        {Command::paste, "Ctrl+V", "Ctrl+V"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Shortcuts::text(c.command), QString::fromUtf8(c.text));
        EXPECT_EQ(Shortcuts::keys(c.command), QString::fromUtf8(c.keys));
    }
    EXPECT_EQ(Keys::sequence(Command::undo), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_Z));
    EXPECT_EQ(Keys::sequence(Command::toggleDeletionMark), QKeySequence(Qt::Key_Delete));
}

TEST(ShortcutTable, ResultListsTakeCtrlAndTheirPosition)
{
    // Positions count from 0 and the digits from 1: position 0 gives Ctrl+1 and position 2 gives
    // Ctrl+3.
    for (int position = 0; position < 3; ++position)
        EXPECT_EQ(Shortcuts::text(Shortcuts::forResultsList(position)),
                  QStringLiteral("Ctrl+%1").arg(position + 1));
}

TEST(Brand, SupportMailSubjectIsPercentEncodedWithParenthesesKept)
{
    EXPECT_EQ(Brand::supportMailUrl(QStringLiteral("2.1"), QStringLiteral("57")).toEncoded(),
              QByteArray("mailto:") + Brand::supportEmail().toUtf8() +
                  "?subject=Quillvane%202.1%20(57)%20support");
    // The em dash takes three bytes in UTF-8, E2 80 94, so each one turns into three percent
    // escapes.
    EXPECT_EQ(Brand::supportMailUrl(QStringLiteral("\u2014"), QStringLiteral("\u2014")).toEncoded(),
              QByteArray("mailto:") + Brand::supportEmail().toUtf8() +
                  "?subject=Quillvane%20%E2%80%94%20(%E2%80%94)%20support");
}

TEST(Brand, ASubjectWithQuerySeparatorsStaysOneSubject)
{
    // Left unescaped, & would begin a second query item and # a fragment, and the subject would
    // end after "Quillvane 3.0". The plus must come back as a plus, not as a space.
    const QUrl url = Brand::supportMailUrl(QStringLiteral("3.0&beta=1#x"), QStringLiteral("7+1"));
    ASSERT_TRUE(url.isValid());
    const QUrlQuery query(url);
    EXPECT_EQ(query.queryItems(QUrl::FullyDecoded).size(), 1);
    EXPECT_EQ(query.queryItemValue(QStringLiteral("subject"), QUrl::FullyDecoded),
              QStringLiteral("Quillvane 3.0&beta=1#x (7+1) support"));
}

TEST(Brand, TelephoneAddressKeepsOnlyTheDigits)
{
    // Brackets, space and hyphen go, and the ten digits left get a 1 in front.
    EXPECT_EQ(Brand::supportPhoneUrl(QStringLiteral("(555) 014-2368")).toString(),
              QStringLiteral("tel:15550142368"));
    EXPECT_EQ(Brand::supportPhoneUrl(Brand::supportPhone()).toString(), QStringLiteral("tel:15550142368"));
    // Without a number there is nothing to call.
    EXPECT_TRUE(Brand::supportPhoneUrl(QStringLiteral("- -")).isEmpty());
}

TEST(Brand, IdentityValuesHaveTheirForms)
{
    EXPECT_EQ(Brand::appName(), QStringLiteral("Quillvane"));
    EXPECT_EQ(Brand::website().scheme(), QStringLiteral("https"));
    EXPECT_EQ(Brand::website().toString(),
              QStringLiteral("https://") + Brand::websiteText() + QLatin1Char('/'));
    EXPECT_EQ(Brand::storePage(), Brand::website());
    EXPECT_TRUE(Brand::companyLine().startsWith(Brand::company() + QStringLiteral(" (")));
    EXPECT_FALSE(Brand::version().isEmpty());
    EXPECT_FALSE(Brand::build().isEmpty());
    EXPECT_THAT(Brand::copyright(QDate(2031, 1, 1)).toStdString(), ::testing::HasSubstr("2031"));
}

// The product's own banner is shipped: the banner shows it, in its proportions, at every width asked.
TEST(BrandBanner, ShowsTheShippedPicture)
{
    const QPixmap& picture = BrandActions::bannerImage();
    // Has to stop the test here, because the height below is worked out by dividing by the
    // picture's width.
    ASSERT_FALSE(picture.isNull());
    // At least as wide as the widest banner tried below, so the picture is not stretched at any of
    // these widths.
    EXPECT_GE(picture.width(), Theme::points(520));
    for (const double width : {220.0, 432.0, 520.0}) {
        BrandBanner banner(width);
        EXPECT_TRUE(banner.showsPicture());
        EXPECT_EQ(banner.sizeHint().width(), Theme::points(width));
        // One pixel of slack for rounding to whole pixels: a picture four times as wide as high
        // gives a banner 400 wide a height of 99 to 101.
        EXPECT_NEAR(double(banner.sizeHint().height()),
                    Theme::points(width) * double(picture.height()) / picture.width(), 1.0);
    }
}

TEST(BrandActions, OpenTheDesktopHandlersWithTheBuiltAddresses)
{
    QList<QUrl> opened;
    bool handled = true;
    // The lambda reads handled by reference, so flipping it later makes the same opener report
    // failure.
    BrandActions::setUrlOpener([&](const QUrl& url) {
        opened << url;
        return handled;
    });
    int aboutShown = 0;
    BrandActions::setAboutPresenter([&] { ++aboutShown; });

    // An empty optional means the address was taken; otherwise the result is the message to show.
    EXPECT_EQ(BrandActions::openWebsite(), std::nullopt);
    EXPECT_EQ(BrandActions::emailSupport(), std::nullopt);
    EXPECT_EQ(BrandActions::callSupport(), std::nullopt);
    BrandActions::showAbout();

    ASSERT_EQ(opened.size(), 3);
    EXPECT_EQ(opened[0], Brand::website());
    EXPECT_EQ(opened[1], Brand::supportMailUrl(Brand::version(), Brand::build()));
    EXPECT_EQ(opened[2].scheme(), QStringLiteral("tel"));
    EXPECT_EQ(aboutShown, 1);

    // A desktop with nothing to take an address says so, in place of nothing happening.
    handled = false;
    EXPECT_EQ(BrandActions::openWebsite(),
              QStringLiteral("No web browser could open “%1”.").arg(Brand::website().toString()));
    EXPECT_EQ(BrandActions::emailSupport(),
              QStringLiteral("No mail application could write to “%1”.").arg(Brand::supportEmail()));
    EXPECT_EQ(BrandActions::callSupport(),
              QStringLiteral("No application could call “%1”.").arg(Brand::supportPhone()));

    // Both callbacks would stay set after the test, and they refer to its local variables.
    BrandActions::setUrlOpener({});
    BrandActions::setAboutPresenter({});
}

} // namespace
