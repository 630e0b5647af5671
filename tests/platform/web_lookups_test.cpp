// Web searches, the private search, dictionary look-ups and opening files in the text editor.
#include "model/brand.h"
#include "model/shortcuts.h"
#include "platform/desktop_lookups.h"
#include "platform/fakes/fake_desktop.h"
#include "support/test_environment.h"

#include <QDir>

#include <gmock/gmock.h>

namespace {

using platform::ApplicationInfo;
using platform::FakeDesktopServices;
using ::testing::ElementsAre;

QString encodedQuery(const QString& text)
{
    const std::optional<QUrl> url = NameTools::searchPageUrl(text);
    // FullyEncoded is needed for exact comparison: the default form of toString turns some
    // escapes, such as %20, back into plain characters.
    return url ? url->toString(QUrl::FullyEncoded) : QStringLiteral("<none>");
}

TEST(WebLookups, SearchAddressesKeepTheNameAsTyped)
{
    // The expected address starts from the brand's own page, so a change of host does not break
    // the cases. Scheme and path are pinned separately below.
    const QString page = Brand::searchPage().toString() + QStringLiteral("?q=");
    struct Case
    {
        QString text;
        QString query;
    };
    // A bare + in a query is widely read as a space, so it has to become %2B. The second text is
    // trimmed to "a&b=c#d?" and its marks are escaped, or & would end the value of q and # would
    // start a fragment. Ü becomes its two UTF-8 bytes, C3 9C. The characters of the last row need
    // no escape and stay.
    const Case cases[] = {
        {QStringLiteral("C++ notes"), QStringLiteral("C%2B%2B%20notes")},
        {QStringLiteral("  a&b=c#d?  \n"), QStringLiteral("a%26b%3Dc%23d%3F")},
        {QStringLiteral("100% Ünïcode"), QStringLiteral("100%25%20%C3%9Cn%C3%AFcode")},
        {QStringLiteral("plain-name_1.2~x"), QStringLiteral("plain-name_1.2~x")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(encodedQuery(c.text), page + c.query) << c.text.toStdString();
    EXPECT_EQ(Brand::searchPage().scheme(), QStringLiteral("https"));
    EXPECT_EQ(Brand::searchPage().path(), QStringLiteral("/search"));

    // U+2028, the line separator, counts as blank too, so nothing is left after trimming and there
    // is no address.
    EXPECT_FALSE(NameTools::searchPageUrl(QStringLiteral(" \t\n\u2028 ")).has_value());
}

// The word is trimmed, put in lower case and added to the path as a single segment. Left bare, a
// slash would begin another segment, a question mark a query and a hash a fragment, and the page
// would be asked for a different word.
TEST(WebLookups, DictionaryAddressesEncodeSlashQuestionMarkAndHash)
{
    const QString page = Brand::onlineDictionaryPage();
    EXPECT_EQ(NameTools::onlineDictionaryUrl(QStringLiteral("  Fotos  "))->toString(QUrl::FullyEncoded),
              page + QStringLiteral("fotos"));
    EXPECT_EQ(NameTools::onlineDictionaryUrl(QStringLiteral("AC/DC?#1"))->toString(QUrl::FullyEncoded),
              page + QStringLiteral("ac%2Fdc%3F%231"));
    // %C3%A9 is the small é; the capital would be %C3%89. Lower case is thus applied before
    // encoding and reaches beyond ASCII. The apostrophes stay as they are.
    EXPECT_EQ(
        NameTools::onlineDictionaryUrl(QStringLiteral("Éclair rock'n'roll"))->toString(QUrl::FullyEncoded),
        page + QStringLiteral("%C3%A9clair%20rock'n'roll"));
    EXPECT_FALSE(NameTools::onlineDictionaryUrl(QStringLiteral("\n ")).has_value());
    EXPECT_TRUE(page.startsWith(QStringLiteral("https://")));
    // The word is joined to the page with nothing between, so the page has to bring the closing
    // slash itself.
    EXPECT_TRUE(page.endsWith(QStringLiteral("/browse/")));
}

TEST(WebLookups, NormalSearchAndLookUpOpenTheirPagesAndNothingForEmptyText)
{
    FakeDesktopServices desktop;
    // For both functions an empty result means there is nothing to tell the user, which is the
    // case when the page did open.
    EXPECT_EQ(NameTools::searchGoogle(desktop, QStringLiteral("Tax+Return")), std::nullopt);
    EXPECT_EQ(NameTools::lookUpInOnlineDictionary(desktop, QStringLiteral("Recieve")), std::nullopt);
    // Blank and null text must leave no call behind. The count of two below would show one, and it
    // is an ASSERT because the list is indexed afterwards.
    NameTools::searchGoogle(desktop, QStringLiteral("  "));
    NameTools::lookUpInOnlineDictionary(desktop, QString());
    const auto opened = desktop.calls(QStringLiteral("openUrl"));
    ASSERT_EQ(opened.size(), 2);
    EXPECT_THAT(opened[0].arguments, ElementsAre(encodedQuery(QStringLiteral("Tax+Return"))));
    // The address is in lower case but keeps the misspelling: the word is looked up as typed, not
    // corrected.
    EXPECT_THAT(opened[1].arguments, ElementsAre(Brand::onlineDictionaryPage() + QStringLiteral("recieve")));
}

// A desktop without a browser takes no page: the user is told, in place of nothing happening.
TEST(WebLookups, APageThatNoBrowserOpensIsReported)
{
    FakeDesktopServices desktop;
    desktop.setOperationsSucceed(false);
    // The message quotes the trimmed text, without the outer space and line end of the input.
    EXPECT_EQ(NameTools::searchGoogle(desktop, QStringLiteral(" teh report \n")),
              QStringLiteral("No web browser could open the search for “teh report”."));
    // The message keeps the capital of "Recieve", although the address uses "recieve"; the user
    // sees the word as typed.
    EXPECT_EQ(NameTools::lookUpInOnlineDictionary(desktop, QStringLiteral("Recieve")),
              QStringLiteral("No web browser could open the dictionary's page for “Recieve”."));
    // Blank text stays silent even on a desktop where opening fails: no page was wanted, so there
    // is no failure to report.
    EXPECT_EQ(NameTools::searchGoogle(desktop, QStringLiteral("  ")), std::nullopt);
}

// The default browser is recognised by its desktop id, which decides both the flag and the name
// shown. An empty result would mean there was nothing to search; here a status text confirms the
// private window.
TEST(WebLookups, PrivateSearchStartsAKnownBrowserWithItsFlagAndTheAddress)
{
    struct Case
    {
        QString desktopId;
        QString name;
        QString flag;
    };
    // Two ids can share one name and flag, as the two Firefox packages do, while the flag itself
    // differs between browser families.
    const Case cases[] = {
        {QStringLiteral("firefox.desktop"), QStringLiteral("Firefox"), QStringLiteral("--private-window")},
        {QStringLiteral("firefox-esr.desktop"), QStringLiteral("Firefox"),
         QStringLiteral("--private-window")},
        {QStringLiteral("chromium.desktop"), QStringLiteral("Chromium"), QStringLiteral("--incognito")},
        {QStringLiteral("google-chrome.desktop"), QStringLiteral("Chrome"), QStringLiteral("--incognito")},
        {QStringLiteral("brave-browser.desktop"), QStringLiteral("Brave"), QStringLiteral("--incognito")},
        {QStringLiteral("microsoft-edge.desktop"), QStringLiteral("Microsoft Edge"),
         QStringLiteral("--inprivate")},
        {QStringLiteral("opera.desktop"), QStringLiteral("Opera"), QStringLiteral("--private")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.desktopId.toStdString());
        FakeDesktopServices desktop;
        // The display name is deliberately one that no expectation contains: for a known browser
        // the status has to take its name from the id.
        desktop.setDefaultBrowser(ApplicationInfo{c.desktopId, QStringLiteral("Some Display Name"), {}});
        const std::optional<QString> status =
            NameTools::searchGooglePrivately(desktop, QStringLiteral(" A+B \n"));
        EXPECT_EQ(status, QStringLiteral("Searching for \u201CA+B\u201D in a private ") + c.name +
                              QStringLiteral(" window."));
        const auto launched = desktop.calls(QStringLiteral("launchApplication"));
        ASSERT_EQ(launched.size(), 1);
        // The order matters: the desktop id says what to start, then come the flag and the address
        // as the browser's own arguments. The address is that of "A+B", so the text was trimmed
        // first.
        EXPECT_THAT(launched[0].arguments,
                    ElementsAre(c.desktopId, c.flag, encodedQuery(QStringLiteral("A+B"))));
        EXPECT_TRUE(desktop.alerts().isEmpty());
    }
}

TEST(WebLookups, PrivateSearchWithoutAKnownBrowserCopiesTheNameAndOffersANormalSearch)
{
    // This id is not among the known browsers, so a private window is refused although a default
    // browser exists. Its display name, "Web", then serves in the alert.
    const ApplicationInfo web{QStringLiteral("org.gnome.Epiphany.desktop"), QStringLiteral("Web"), {}};
    const QString paste = Shortcuts::text(Shortcuts::Command::paste);

    FakeDesktopServices okDesktop;
    okDesktop.setDefaultBrowser(web);
    // The answer is queued before the call because the alert is answered while the call runs. The
    // number is the position in the button list: 0 is "OK", 1 is "Search Normally".
    okDesktop.queueAlertAnswer(0);
    // The name holds markup characters so that the status, the clipboard and the alert can each be
    // checked to carry it unchanged, neither escaped nor stripped.
    EXPECT_EQ(NameTools::searchGooglePrivately(okDesktop, QStringLiteral("Trip <b>&x</b>")),
              QStringLiteral("Copied \u201CTrip <b>&x</b>\u201D. Paste it into a private window with ") +
                  paste + QLatin1Char('.'));
    EXPECT_EQ(okDesktop.clipboardText(), QStringLiteral("Trip <b>&x</b>"));
    ASSERT_EQ(okDesktop.alerts().size(), 1);
    const platform::AlertRequest alert = okDesktop.alerts().first();
    EXPECT_EQ(alert.message, QStringLiteral("Web can't be opened in a private window by Quillvane"));
    EXPECT_THAT(alert.buttons, ElementsAre(QStringLiteral("OK"), QStringLiteral("Search Normally")));
    EXPECT_THAT(alert.informativeText.toStdString(),
                ::testing::HasSubstr("\u201CTrip <b>&x</b>\u201D has been copied"));
    // "OK" ends the matter with the copied name; a normal search is never started without the
    // user's choice.
    EXPECT_TRUE(okDesktop.calls(QStringLiteral("openUrl")).isEmpty());

    // No browser at all; the user asks for the normal search.
    FakeDesktopServices noBrowser;
    noBrowser.queueAlertAnswer(1);
    // With no default browser, "Your browser" takes the place of the name in the alert and in the
    // status alike.
    EXPECT_EQ(NameTools::searchGooglePrivately(noBrowser, QStringLiteral("notes")),
              QStringLiteral("Searching for \u201Cnotes\u201D in a normal Your browser window."));
    EXPECT_EQ(noBrowser.alerts().first().message,
              QStringLiteral("Your browser can't be opened in a private window by Quillvane"));
    EXPECT_EQ(noBrowser.calls(QStringLiteral("openUrl")).size(), 1);

    // A known browser that would not start is not reported as a private search.
    FakeDesktopServices broken;
    broken.setDefaultBrowser(
        ApplicationInfo{QStringLiteral("firefox.desktop"), QStringLiteral("Firefox"), {}});
    // The launch fails now, and the code has to take the same road as for an unknown browser:
    // copy, alert, and a status that begins with "Copied". No answer is queued for this alert.
    broken.setOperationsSucceed(false);
    const std::optional<QString> status = NameTools::searchGooglePrivately(broken, QStringLiteral("notes"));
    EXPECT_THAT(status.value_or(QString()).toStdString(), ::testing::StartsWith("Copied "));
    EXPECT_EQ(broken.alerts().first().message,
              QStringLiteral("Firefox can't be opened in a private window by Quillvane"));

    // Nothing to search: no status, no alert, nothing copied.
    FakeDesktopServices empty;
    EXPECT_FALSE(NameTools::searchGooglePrivately(empty, QStringLiteral(" \n ")).has_value());
    EXPECT_TRUE(empty.calls().isEmpty());
}

// A file counts as unclaimed only if it exists, is not a folder and has no default application for
// its type. The same desktop is changed step by step below, so the order of the checks matters.
TEST(WebLookups, FilesWithoutAnAppGoToTheTextEditorOnlyWhenThereIsOne)
{
    const QString folder = testenv::makeTempFolder(QStringLiteral("lookups"));
    const QString unclaimed = testenv::writeFile(folder + QStringLiteral("/notes.zzq"), "x");
    const QString claimed = testenv::writeFile(folder + QStringLiteral("/photo.png"), "x");

    FakeDesktopServices desktop;
    // Only png is given a type and an application; zzq gets neither, which is what makes notes.zzq
    // the unclaimed file.
    desktop.setContentTypeForExtension(QStringLiteral("png"), QStringLiteral("image/png"));
    desktop.setDefaultApplication(QStringLiteral("image/png"),
                                  {QStringLiteral("viewer.desktop"), QStringLiteral("Viewer"), {}});

    EXPECT_TRUE(NameTools::hasNoAssignedApp(desktop, QUrl::fromLocalFile(unclaimed)));
    EXPECT_FALSE(NameTools::hasNoAssignedApp(desktop, QUrl::fromLocalFile(claimed)));
    EXPECT_FALSE(NameTools::hasNoAssignedApp(desktop, QUrl::fromLocalFile(folder)));
    EXPECT_FALSE(
        NameTools::hasNoAssignedApp(desktop, QUrl::fromLocalFile(folder + QStringLiteral("/gone.zzq"))));

    // While text/plain has no default application there is no editor to use, so the call returns
    // nothing and does not even try to open the file.
    EXPECT_FALSE(NameTools::openInTextEdit(desktop, QUrl::fromLocalFile(unclaimed)).has_value());
    EXPECT_TRUE(desktop.calls(QStringLiteral("openInTextEditor")).isEmpty());

    // The default application of text/plain is what counts as the text editor, and its display
    // name is what openInTextEdit returns on success.
    desktop.setDefaultApplication(
        QStringLiteral("text/plain"),
        {QStringLiteral("org.gnome.TextEditor.desktop"), QStringLiteral("Text Editor"), {}});
    EXPECT_EQ(NameTools::openInTextEdit(desktop, QUrl::fromLocalFile(unclaimed)),
              QStringLiteral("Text Editor"));
    // The desktop receives the plain local path, not the file URL that was passed in.
    EXPECT_THAT(desktop.calls(QStringLiteral("openInTextEditor")).first().arguments, ElementsAre(unclaimed));

    // A failed opening gives the same empty result as a missing editor, so no application is named
    // that did not open the file.
    desktop.setOperationsSucceed(false);
    EXPECT_FALSE(NameTools::openInTextEdit(desktop, QUrl::fromLocalFile(unclaimed)).has_value());
}

} // namespace
