// The Settings window against a real model: every control of the General tab writes its setting and
// follows the model, the captions follow the language and the system-files switch, the word-list editor
// adds, selects and removes through the model, and the update checker's parts go where they belong.
#include "scanner/scanner_fixture.h"
#include "ui/common/theme.h"
#include "ui/settings/general_settings.h"
#include "ui/settings/settings_window.h"
#include "ui/settings/wordlist_settings.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>

#include <gmock/gmock.h>

using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

// Each test builds its own fixture and then a real tab or window over the fixture's scanner, so
// settings, words and queued panel answers start fresh in every test. Controls are looked up by
// object name and driven through clicks, key events or emitted signals; the scanner is then read
// to see that the change arrived. The other direction is checked by calling the scanner's setters
// and reading the widgets back. No event loop runs in between, so both directions must take effect
// within the call. Widgets are declared after the fixture and so are destroyed before the scanner
// they refer to.
struct SettingsFixture : ScannerFixture
{
    std::unique_ptr<Scanner> scanner = makeScanner();

    template <typename W> W* find(QWidget& window, const char* name)
    {
        // The search goes through the whole widget tree and needs both the type and the object
        // name to match. ASSERT_NE can't be used in a function that returns a value, so a miss is
        // only recorded and null is still returned.
        W* widget = window.findChild<W*>(QString::fromLatin1(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
};

// Sends one key press per character straight to the widget, which needs neither focus nor a
// visible window. QLineEdit inserts the event's text even though the key is unknown, so "Old"
// makes three separate edits.
void typeInto(QWidget* widget, const QString& text)
{
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &press);
    }
}

// The event carries no text: QLineEdit reacts to the key itself and emits returnPressed().
void pressReturn(QWidget* widget)
{
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
}

} // namespace

TEST(SettingsWindow, EverySwitchWritesItsSettingAndFollowsTheModel)
{
    SettingsFixture f;
    GeneralSettings tab(*f.scanner, {});
    Scanner& s = *f.scanner;
    struct Switch
    {
        const char* name;
        std::function<bool()> get;
        std::function<void(bool)> set;
    };
    // Getter and setter speak in terms of the check box, not of the model. For hideSystemFiles the
    // two are opposite: checked means includeHidden() is false, so set(true) calls
    // setIncludeHidden(false).
    const Switch switches[] = {
        {"rememberLastFolder", [&] { return s.rememberLastFolder(); },
         [&](bool on) { s.setRememberLastFolder(on); }},
        {"scanLastFolderAtStartup", [&] { return s.scanLastFolderAtStartup(); },
         [&](bool on) { s.setScanLastFolderAtStartup(on); }},
        {"skipProtected", [&] { return s.skipProtected(); }, [&](bool on) { s.setSkipProtected(on); }},
        {"findMissingSpaces", [&] { return s.findMissingSpaces(); },
         [&](bool on) { s.setFindMissingSpaces(on); }},
        {"findExtraSpaces", [&] { return s.findExtraSpaces(); }, [&](bool on) { s.setFindExtraSpaces(on); }},
        {"suggestSpacedDashes", [&] { return s.suggestSpacedDashes(); },
         [&](bool on) { s.setSuggestSpacedDashes(on); }},
        {"findEmptyFolders", [&] { return s.findEmptyFolders(); },
         [&](bool on) { s.setFindEmptyFolders(on); }},
        {"hideSystemFiles", [&] { return !s.includeHidden(); }, [&](bool on) { s.setIncludeHidden(!on); }},
        {"copyNameOnSelect", [&] { return s.copyNameOnSelect(); },
         [&](bool on) { s.setCopyNameOnSelect(on); }},
        {"showDefinitions", [&] { return s.showDefinitions(); }, [&](bool on) { s.setShowDefinitions(on); }},
    };
    for (const Switch& each : switches) {
        auto* box = f.find<QCheckBox>(tab, each.name);
        ASSERT_NE(box, nullptr);
        // Reading the value first lets the loop work with either default.
        const bool before = each.get();
        EXPECT_EQ(box->isChecked(), before) << each.name;
        box->click();
        EXPECT_EQ(each.get(), !before) << each.name;
        // Restoring the value matters to later rows too: click() does nothing on a disabled box,
        // and scanLastFolderAtStartup is enabled only while rememberLastFolder is on.
        each.set(before); // and back, from the model
        EXPECT_EQ(box->isChecked(), before) << each.name;
    }

    // "Scan it right away" is dimmed while the last folder is not reopened; its value stays.
    s.setScanLastFolderAtStartup(true);
    // The startup switch was turned on just before, so the check below would fail if dimming also
    // cleared its value.
    s.setRememberLastFolder(false);
    EXPECT_FALSE(f.find<QCheckBox>(tab, "scanLastFolderAtStartup")->isEnabled());
    EXPECT_TRUE(s.scanLastFolderAtStartup());
    s.setRememberLastFolder(true);
    EXPECT_TRUE(f.find<QCheckBox>(tab, "scanLastFolderAtStartup")->isEnabled());
}

TEST(SettingsWindow, LanguageFolderNamesAndCaptionsFollowTheModel)
{
    SettingsFixture f;
    GeneralSettings tab(*f.scanner, {});
    auto* language = f.find<QComboBox>(tab, "spellLanguage");
    auto* caption = f.find<QLabel>(tab, "languageCaption");
    ASSERT_EQ(language->count(), 4);
    EXPECT_EQ(language->currentIndex(), 0);
    EXPECT_THAT(caption->text().toStdString(), HasSubstr("checked against this language's dictionary"));

    // German has no dictionary on this (fake) system: the caption says so, in orange, with the package.
    language->activated(3);
    // Emitting activated() stands in for a user's pick; setCurrentIndex() would not emit it. Index
    // 3 is German and index 0 English, which is why the count is asserted first.
    EXPECT_EQ(f.scanner->spellLanguage(), SpellLanguage::german);
    EXPECT_THAT(caption->text().toStdString(), HasSubstr("doesn't have a German spelling dictionary"));
    EXPECT_THAT(caption->text().toStdString(), HasSubstr("hunspell-de-de"));
    EXPECT_EQ(caption->palette().color(QPalette::WindowText), Theme::color(Theme::Color::warning));
    f.scanner->setSpellLanguage(SpellLanguage::english);
    EXPECT_EQ(language->currentIndex(), 0);
    EXPECT_THAT(caption->text().toStdString(), HasSubstr("checked against this language's dictionary"));

    // Every keystroke is stored, and the text typed so far is never replaced under the cursor.
    auto* skip = f.find<QLineEdit>(tab, "skipFolderNames");
    typeInto(skip, QStringLiteral("Old"));
    EXPECT_EQ(f.scanner->skipFolderNames(), QStringLiteral("Old"));
    EXPECT_EQ(skip->cursorPosition(), 3);
    // A different value coming from the model does replace the typed text.
    f.scanner->setSkipFolderNames(QStringLiteral("Archive"));
    EXPECT_EQ(skip->text(), QStringLiteral("Archive"));

    auto* note = f.find<QLabel>(tab, "systemFilesNote");
    EXPECT_EQ(note->palette().color(QPalette::WindowText), Theme::color(Theme::Color::secondaryText));
    // The click unchecks the box, which turns includeHidden() on and the note to the warning
    // colour.
    f.find<QCheckBox>(tab, "hideSystemFiles")->click();
    EXPECT_TRUE(f.scanner->includeHidden());
    EXPECT_EQ(note->palette().color(QPalette::WindowText), Theme::color(Theme::Color::warning));

    // After a backup the caption shows its result line.
    auto* backupCaption = f.find<QLabel>(tab, "backupCaption");
    EXPECT_THAT(backupCaption->text().toStdString(), HasSubstr("Restoring adds words"));
    // The answer must be queued before the click, because the backup runs inside it. The result
    // line names the file without its folder, and counts 0 words because this test adds none.
    f.desktop->queueSavePanelAnswer(f.folder + QStringLiteral("/b.json"));
    f.find<QPushButton>(tab, "backUpButton")->click();
    EXPECT_EQ(backupCaption->text(), QStringLiteral("Backed up your settings and 0 words to “b.json”."));
}

TEST(SettingsWindow, TheWordListTabEditsTheListThroughTheModel)
{
    SettingsFixture f;
    WordListSettings tab(*f.scanner);
    auto* list = f.find<QListWidget>(tab, "wordList");
    auto* field = f.find<QLineEdit>(tab, "newWordText");
    auto* add = f.find<QPushButton>(tab, "addButton");
    auto* remove = f.find<QPushButton>(tab, "removeSelectedButton");
    auto* exportButton = f.find<QPushButton>(tab, "exportButton");
    auto* count = f.find<QLabel>(tab, "wordCount");
    auto* message = f.find<QLabel>(tab, "wordListMessage");
    EXPECT_EQ(count->text(), QStringLiteral("0 words"));
    EXPECT_FALSE(exportButton->isEnabled());
    EXPECT_FALSE(remove->isEnabled());
    EXPECT_TRUE(f.find<QPushButton>(tab, "importButton")->isEnabled());
    // The tab is never shown, so isVisible() would be false for every child; isHidden() tells
    // whether the label itself is hidden.
    EXPECT_TRUE(message->isHidden());

    // Two blanks leave the field non-empty but hold no word, so the button must stay disabled.
    typeInto(field, QStringLiteral("  "));
    EXPECT_FALSE(add->isEnabled());
    pressReturn(field); // still adds nothing and empties the field
    EXPECT_TRUE(field->text().isEmpty());

    typeInto(field, QStringLiteral("zeta, alpha beta"));
    EXPECT_TRUE(add->isEnabled());
    pressReturn(field);
    // Comma and blank both separate words, and the list is sorted: "zeta, alpha beta" becomes
    // alpha, beta, zeta.
    EXPECT_THAT(f.scanner->personalWords(), ElementsAre("alpha", "beta", "zeta"));
    ASSERT_EQ(list->count(), 3);
    EXPECT_EQ(list->item(0)->text(), QStringLiteral("alpha"));
    EXPECT_TRUE(field->text().isEmpty());
    EXPECT_EQ(count->text(), QStringLiteral("3 words"));
    EXPECT_TRUE(exportButton->isEnabled());

    // Rows 0 and 2 are alpha and zeta, so beta alone is left after the removal.
    list->item(0)->setSelected(true);
    list->item(2)->setSelected(true);
    EXPECT_EQ(f.scanner->wordListSelection(),
              (QSet<QString>{QStringLiteral("alpha"), QStringLiteral("zeta")}));
    EXPECT_TRUE(remove->isEnabled());
    remove->click();
    EXPECT_THAT(f.scanner->personalWords(), ElementsAre("beta"));
    EXPECT_EQ(count->text(), QStringLiteral("1 word"));
    EXPECT_FALSE(remove->isEnabled());
    EXPECT_THAT(f.scanner->status().toStdString(), HasSubstr("Removed 2 words from your word list."));

    // A selection made in the model shows in the list; an export's result line shows under the note.
    f.scanner->setWordListSelection({QStringLiteral("beta")});
    // Row 0 is beta now that the other two are gone.
    EXPECT_TRUE(list->item(0)->isSelected());
    f.desktop->queueSavePanelAnswer(f.folder + QStringLiteral("/w.txt"));
    exportButton->click();
    EXPECT_FALSE(message->isHidden());
    EXPECT_EQ(message->text(), QStringLiteral("Exported 1 word to “w.txt”."));
}

TEST(SettingsWindow, HasTheGeneralAndWordListTabsAndTheUpdateCheckersParts)
{
    SettingsFixture f;
    {
        // The inner scope destroys this window before the edition changes; with no edition set it
        // has two tabs.
        SettingsWindow window(*f.scanner);
        ASSERT_EQ(window.tabs()->count(), 2);
        EXPECT_EQ(window.tabs()->tabText(0), QStringLiteral("General"));
        EXPECT_EQ(window.tabs()->tabText(1), QStringLiteral("My Word List"));
        EXPECT_EQ(window.tabs()->size(), QSize(600, 520));
    }

    // The edition is static and read when a window is built, so it must be set before the
    // constructor runs. The tab and the check box are given as functions that create a new widget
    // for each window.
    SettingsWindow::setEdition({.tabTitle = QStringLiteral("Updates"),
                                .tabSymbol = QStringLiteral("arrow.down.circle"),
                                .settingsTab = [] { return new QLabel(QStringLiteral("updates")); },
                                .startupToggles =
                                    [] {
                                        auto* box = new QCheckBox(QStringLiteral("Check for updates"));
                                        box->setObjectName(QStringLiteral("checkUpdatesAtStartup"));
                                        return box;
                                    }});
    SettingsWindow window(*f.scanner);
    // Resetting right after construction, ahead of the assertions, keeps a failed ASSERT from
    // leaving the edition set for later tests. The window already built keeps its third tab.
    SettingsWindow::setEdition({});
    ASSERT_EQ(window.tabs()->count(), 3);
    EXPECT_EQ(window.tabs()->tabText(2), QStringLiteral("Updates"));
    EXPECT_NE(window.findChild<QCheckBox*>(QStringLiteral("checkUpdatesAtStartup")), nullptr);

    // One window at a time: opening again brings the same one back.
    SettingsWindow* opened = SettingsWindow::open(*f.scanner);
    EXPECT_EQ(SettingsWindow::open(*f.scanner), opened);
    opened->close();
    // An object given to deleteLater() is deleted only when its posted event is delivered, and no
    // event loop runs here, so that is done by hand. The pointer in opened must not be used
    // afterwards.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(SettingsWindow::current(), nullptr);
}
