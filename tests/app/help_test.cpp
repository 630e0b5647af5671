// The help: its topics in their order and groups, the words it uses on this system, the search, the
// adapting to a build without the front-window command, the reading of its files, and the help window's
// states.
#include "app/help/help_guide.h"
#include "app/help/help_window.h"
#include "model/brand.h"
#include "model/shortcuts.h"
#include "ui/common/brand_actions.h"
#include "ui/common/theme.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QTextDocument>
#include <QToolButton>
#include <QTreeWidget>

#include <gmock/gmock.h>

namespace {

QStringList ids(const QList<HelpTopic>& topics)
{
    QStringList list;
    for (const HelpTopic& topic : topics)
        list << topic.id;
    return list;
}

TEST(HelpGuide, TopicsComeInTheirGroupsWithTheEditionsTopicBeforeTheShortcuts)
{
    EXPECT_EQ(
        ids(HelpGuide::topics()),
        QStringList({"welcome",   "whatsnew", "start",    "home",    "scanning",  "views",     "capitals",
                     "quicklook", "fixone",   "fixmany",  "accept",  "tools",     "spacing",   "delete",
                     "undo",      "export",   "settings", "updates", "shortcuts", "copyright", "about"}));
    QStringList support;
    for (const HelpTopic& topic : HelpGuide::topics()) {
        EXPECT_TRUE(HelpGuide::groups().contains(topic.group)) << topic.id.toStdString();
        if (topic.group == QLatin1String("Settings & Support"))
            support << topic.title;
    }
    EXPECT_EQ(support, QStringList({"Settings", "Updates", "Keyboard Shortcuts", "Copyright Notice",
                                    "About Quillvane"}));
    EXPECT_FALSE(HelpGuide::topic(QStringLiteral("nothing")).has_value());
    EXPECT_FALSE(HelpGuide::topic(std::nullopt).has_value());
    // A store build leaves out What's New; the edition's topic still goes before the shortcuts.
    const QList<HelpTopic> store =
        HelpGuide::assemble(HelpGuide::baseTopics(), HelpGuide::editionTopics(), false, true);
    EXPECT_EQ(store.size(), 20);
    EXPECT_FALSE(ids(store).contains("whatsnew"));
    EXPECT_EQ(ids(store).indexOf("updates") + 1, ids(store).indexOf("shortcuts"));
}

TEST(HelpGuide, SpeaksOfThisSystemAndQuotesTheShortcutTable)
{
    // The keys, menus and places of another system must not leak into the help.
    for (const HelpTopic& topic : HelpGuide::topics()) {
        const QString text = topic.searchText();
        for (const char* foreign : {"⌘", "⌥", "⇧", "⌃", "Finder", "Dock", "Services", "Mac", "TextEdit",
                                    "Front File Manager Window"})
            EXPECT_FALSE(text.contains(QString::fromUtf8(foreign)))
                << topic.id.toStdString() << ": " << foreign;
    }
    // A missing language is added with its dictionary package, by the name this system gives it.
    const QString settings = HelpGuide::topic(QStringLiteral("settings"))->searchText();
    for (const char* package : {"hunspell-es ", "hunspell-fr ", "hunspell-de-de "})
        EXPECT_TRUE(settings.contains(QLatin1String(package))) << package;
    const std::optional<HelpTopic> shortcuts = HelpGuide::topic(QStringLiteral("shortcuts"));
    ASSERT_TRUE(shortcuts.has_value());
    ASSERT_EQ(shortcuts->blocks.size(), 1);
    const auto& rows = shortcuts->blocks.first().rows;
    const auto row = [&rows](const QString& description) {
        for (const auto& [label, text] : rows) {
            if (text == description)
                return label;
        }
        return QStringLiteral("(missing)");
    };
    using Shortcuts::Command;
    EXPECT_EQ(row("Undo the last rename or deletion"), Shortcuts::text(Command::undo));
    EXPECT_EQ(row("Tidy Up"), Shortcuts::text(Command::tidyUp));
    EXPECT_EQ(row("Move marked items to the Trash"), Shortcuts::text(Command::moveMarkedToTrash));
    EXPECT_EQ(row("By Name, By Word, All Items"), QStringLiteral("Ctrl+1  Ctrl+2  Ctrl+3"));
    EXPECT_EQ(row("Stop Scanning"), Shortcuts::text(Command::stopScanning) + QStringLiteral("  or  Esc"));
    EXPECT_EQ(row("Quillvane Help"), QStringLiteral("F1"));
    // The row of the front-window command is gone with the command; 19 rows remain.
    EXPECT_EQ(rows.size(), 19);
}

TEST(HelpGuide, AdaptingDropsTheFrontWindowTextsAndKeepsTheRest)
{
    HelpTopic start;
    for (const HelpTopic& topic : HelpGuide::baseTopics()) {
        if (topic.id == QLatin1String("start"))
            start = topic;
    }
    const auto bullets = [](const HelpTopic& topic) {
        for (const HelpBlock& block : topic.blocks) {
            if (block.kind == HelpBlock::Kind::bullets)
                return block.items.size();
        }
        return qsizetype(-1);
    };
    EXPECT_EQ(bullets(HelpGuide::adapt(start, true)), 5);
    EXPECT_EQ(bullets(HelpGuide::adapt(start, false)), 4);

    HelpTopic made{"t",
                   "T",
                   "s",
                   "Getting Started",
                   {HelpBlock::paragraph("Use the Choose Folder and Front File Manager Window buttons."),
                    HelpBlock::tip("**Front File Manager Window** is here."),
                    HelpBlock::table({{"a", "Choose Folder and Front File Manager Window."},
                                      {"**Front File "
                                       "Manager Window**",
                                       "x"}}),
                    HelpBlock::link("Front File Manager Window", QUrl("https://example.org/"))}};
    const HelpTopic adapted = HelpGuide::adapt(made, false);
    ASSERT_EQ(adapted.blocks.size(), 3);
    EXPECT_EQ(adapted.blocks[0].text, "Use the Choose Folder button.");
    EXPECT_EQ(adapted.blocks[1].rows, (QList<std::pair<QString, QString>>{{"a", "Choose Folder."}}));
    EXPECT_EQ(adapted.blocks[2].kind, HelpBlock::Kind::link);
}

TEST(HelpGuide, SearchFindsTopicsByAnyWordOfTheirTextIgnoringCase)
{
    const QList<HelpTopic>& all = HelpGuide::topics();
    const struct
    {
        const char* query;
        const char* mustFind;
    } cases[] = {
        {"shortcut", "shortcuts"},      // by its title
        {"rename log", "undo"},         // by its body
        {"  rename-log.csv\t", "undo"}, // trimmed
        {"hunspell-fr", "settings"},    // installing a dictionary package
        {"Open With", "start"},         // the desktop's way of opening a folder with us
    };
    for (const auto& c : cases)
        EXPECT_TRUE(ids(HelpGuide::search(all, c.query)).contains(c.mustFind)) << c.query;
    EXPECT_EQ(ids(HelpGuide::search(all, "TRASH")), ids(HelpGuide::search(all, "trash")));
    EXPECT_GT(HelpGuide::search(all, "trash").size(), 2);
    EXPECT_EQ(HelpGuide::search(all, " \t").size(), all.size());
    EXPECT_TRUE(HelpGuide::search(all, "zzqx").isEmpty());
    // The identifier is not searched: no topic text says "fixmany".
    EXPECT_TRUE(HelpGuide::search(all, "fixmany").isEmpty());
}

// The program's own help files read whole: no topic stands in its place saying it could not be read.
TEST(HelpGuide, TheProgramsHelpFilesReadWithoutProblems)
{
    ASSERT_FALSE(HelpGuide::topics().isEmpty()); // the help's resources are registered by now
    EXPECT_THAT(HelpGuide::read(QStringLiteral(":/quillvane/help")).problems, ::testing::IsEmpty());
}

// A topic file that is missing or cannot be read keeps the topic's place, title and group and says why;
// the others are read as written, with their values filled in.
TEST(HelpGuide, AnUnreadableTopicSaysWhyInItsPlace)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("topics")));
    const auto write = [&folder](const QString& name, const QByteArray& bytes) {
        QFile file(folder.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    };
    const struct
    {
        const char* id;
        const char* file; // nullptr: no file
        const char* why;
    } cases[] = {
        {"good", R"({"blocks": [{"paragraph": "{app} undoes with {key:undo}."},
                                {"link": {"label": "Visit", "url": "{website}"}}]})",
         nullptr},
        {"missing", nullptr, "topics/missing.json is missing"},
        {"broken", R"({"blocks": [{"paragraph": "no end}]})", "topics/broken.json: "},
        {"unknown", R"({"blocks": [{"tip": "Press {key:nothing}."}]})",
         "topics/unknown.json: block 1: “{key:nothing}” names no known value"},
        {"odd", R"({"blocks": [{"heading": "Fine"}, {"picture": "x.png"}]})",
         "topics/odd.json: block 2 is of no known kind (“picture”)"},
        {"rows", R"({"blocks": [{"table": [["only a label"]]}]})", "topics/rows.json: block 1 has a row"},
        {"empty", R"({"blocks": []})", "topics/empty.json has no blocks"},
        {"plain", R"({"blocks": [{"link": {"label": "Files", "url": "file:///etc/passwd"}}]})",
         "topics/plain.json: block 1 does not link to a web page"},
    };
    QByteArray contents = R"({"groups": ["First"], "topics": [)";
    for (const auto& c : cases) {
        if (c.file)
            write(QStringLiteral("topics/%1.json").arg(c.id), c.file);
        contents += QStringLiteral(R"({"id": "%1", "title": "Topic %1", "symbol": "doc", "group": "First"},)")
                        .arg(c.id)
                        .toUtf8();
    }
    contents.chop(1);
    contents += R"(], "editionTopics": []})";
    write(QStringLiteral("contents.json"), contents);

    const HelpGuide::Contents help = HelpGuide::read(folder.path());
    EXPECT_EQ(help.groups, QStringList{"First"});
    ASSERT_EQ(help.base.size(), qsizetype(std::size(cases)));
    EXPECT_TRUE(help.edition.isEmpty());
    qsizetype problem = 0;
    for (qsizetype i = 0; i < help.base.size(); ++i) {
        const HelpTopic& topic = help.base[i];
        const auto& c = cases[i];
        EXPECT_EQ(topic.id, QLatin1String(c.id));
        EXPECT_EQ(topic.title, QStringLiteral("Topic ") + c.id);
        EXPECT_EQ(topic.group, QStringLiteral("First"));
        if (!c.why)
            continue;
        ASSERT_EQ(topic.blocks.size(), 2) << c.id;
        EXPECT_EQ(topic.blocks[0].text, QStringLiteral("**This topic could not be read.**"));
        EXPECT_TRUE(topic.blocks[1].text.startsWith(QString::fromUtf8(c.why)))
            << topic.blocks[1].text.toStdString();
        ASSERT_LT(problem, help.problems.size());
        EXPECT_EQ(help.problems[problem++], topic.blocks[1].text);
    }
    EXPECT_EQ(help.problems.size(), problem);
    const HelpTopic& good = help.base.first();
    ASSERT_EQ(good.blocks.size(), 2);
    EXPECT_EQ(good.blocks[0].text,
              Brand::appName() + " undoes with " + Shortcuts::text(Shortcuts::Command::undo) + ".");
    EXPECT_EQ(good.blocks[1].url, Brand::website());

    // Without its contents the help is one topic that says why.
    ASSERT_TRUE(QFile::remove(folder.filePath(QStringLiteral("contents.json"))));
    const HelpGuide::Contents none = HelpGuide::read(folder.path());
    ASSERT_EQ(none.base.size(), 1);
    EXPECT_EQ(none.groups, QStringList{none.base.first().group});
    EXPECT_EQ(none.base.first().id, QStringLiteral("welcome"));
    EXPECT_TRUE(none.base.first().searchText().contains(QStringLiteral("contents.json is missing")));
    EXPECT_EQ(none.problems, QStringList{"contents.json is missing"});
}

TEST(HelpView, MarkdownBecomesBoldWhileHeadingsAndNamesStayAsWritten)
{
    const HelpTopic topic{"t",
                          "A <b>title</b>",
                          "s",
                          "Getting Started",
                          {HelpBlock::bullets({"Click **Fix All** & go"}), HelpBlock::heading("**Kept**"),
                           HelpBlock::paragraph("<img src=x> *soft*")}};
    const QString html = HelpView::topicHtml(topic);
    EXPECT_TRUE(html.contains("Click <b>Fix All</b> &amp; go"));
    EXPECT_TRUE(html.contains("**Kept**"));
    EXPECT_TRUE(html.contains("&lt;img src=x&gt; <i>soft</i>"));
    EXPECT_TRUE(html.contains("A &lt;b&gt;title&lt;/b&gt;"));
}

// A web link in a topic says so under the topic when nothing on the desktop opens it.
TEST(HelpWindow, AWebLinkSaysWhenNothingOpensIt)
{
    bool opens = false;
    QList<QUrl> asked;
    BrandActions::setUrlOpener([&](const QUrl& url) {
        asked.append(url);
        return opens;
    });
    HelpWindow::shared().show();
    auto* view = HelpWindow::shared().window()->findChild<HelpView*>();
    ASSERT_NE(view, nullptr);
    auto* note = view->findChild<QLabel*>(QStringLiteral("unopenedLink"));
    ASSERT_NE(note, nullptr);
    EXPECT_TRUE(note->isHidden());
    const QUrl page(QStringLiteral("https://example.org/guide"));
    Q_EMIT view->topicView()->anchorClicked(page);
    EXPECT_THAT(asked, ::testing::ElementsAre(page));
    EXPECT_FALSE(note->isHidden());
    EXPECT_EQ(note->text(), QStringLiteral("No web browser could open “https://example.org/guide”."));
    // Only web pages are handed on.
    Q_EMIT view->topicView()->anchorClicked(QUrl(QStringLiteral("ftp://example.org/guide")));
    EXPECT_EQ(asked.size(), 1);
    opens = true;
    Q_EMIT view->topicView()->anchorClicked(page);
    EXPECT_TRUE(note->isHidden());

    // The note belongs to the topic whose link failed: another topic shows without it.
    opens = false;
    HelpWindow::shared().show(QStringLiteral("welcome"));
    Q_EMIT view->topicView()->anchorClicked(page);
    EXPECT_FALSE(note->isHidden());
    HelpWindow::shared().show(QStringLiteral("about"));
    QCoreApplication::processEvents();
    EXPECT_TRUE(note->isHidden());
    HelpState::shared().setSelection(QStringLiteral("welcome"));
    BrandActions::setUrlOpener({});
    HelpWindow::shared().window()->close();
}

// What a topic draws: the banner on "welcome" and "about" only, the symbol as a picture that nothing reads
// out, round numbered badges, a lightbulb on every tip, doubled spaces kept, no Markdown code marks, and the
// product's own version.
TEST(HelpView, TopicsDrawTheirPicturesAndKeepTheirTexts)
{
    const auto html = [](const char* id) {
        return HelpView::topicHtml(*HelpGuide::topic(QString::fromLatin1(id)));
    };
    EXPECT_TRUE(html("welcome").contains(QStringLiteral("quillvane-banner:")));
    EXPECT_TRUE(html("about").contains(QStringLiteral("quillvane-banner:")));
    EXPECT_FALSE(html("start").contains(QStringLiteral("quillvane-banner:")));
    for (const HelpTopic& topic : HelpGuide::topics()) {
        const QString text = HelpView::topicHtml(topic);
        EXPECT_FALSE(text.contains(QChar(0x25CF))) << topic.id.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("quillvane-symbol:") + topic.symbol))
            << topic.id.toStdString();
        EXPECT_FALSE(text.contains(QLatin1Char('`'))) << topic.id.toStdString();
        qsizetype tips = 0;
        for (const HelpBlock& block : topic.blocks)
            tips += block.kind == HelpBlock::Kind::tip ? 1 : 0;
        EXPECT_EQ(text.count(QStringLiteral("lightbulb.fill")), tips) << topic.id.toStdString();
    }
    qsizetype welcomeTips = 0;
    const HelpTopic welcome = *HelpGuide::topic(QStringLiteral("welcome"));
    for (const HelpBlock& block : welcome.blocks)
        welcomeTips += block.kind == HelpBlock::Kind::tip ? 1 : 0;
    EXPECT_EQ(welcomeTips, 2);
    EXPECT_TRUE(html("welcome").contains(QStringLiteral("quillvane-badge:1")));
    EXPECT_TRUE(html("shortcuts").contains(QStringLiteral("Ctrl+1&nbsp; Ctrl+2&nbsp; Ctrl+3")));
    // What's New: every release in the one scheme the product states its version in, this one from the
    // product's identity; the buttons by the names the panel gives them.
    const HelpTopic whatsNew = *HelpGuide::topic(QStringLiteral("whatsnew"));
    EXPECT_EQ(whatsNew.blocks.first().text,
              QStringLiteral("%1 %2 (build %3)").arg(Brand::appName(), Brand::version(), Brand::build()));
    const QRegularExpression releaseScheme(
        QStringLiteral("^%1 \\d+\\.\\d+\\.\\d+( \\(build \\d+\\))?$").arg(Brand::appName()));
    for (const HelpBlock& block : whatsNew.blocks) {
        if (block.kind == HelpBlock::Kind::heading) {
            EXPECT_TRUE(releaseScheme.match(block.text).hasMatch()) << block.text.toStdString();
        }
    }
    EXPECT_FALSE(whatsNew.searchText().contains(QStringLiteral("Web Search")));
    EXPECT_TRUE(whatsNew.searchText().contains(QStringLiteral("Google Search")));

    // The pictures come drawn: the badge is a circle 22 points across, at twice the size.
    HelpWindow::shared().show(QStringLiteral("welcome"));
    auto* view = HelpWindow::shared().window()->findChild<HelpView*>();
    ASSERT_NE(view, nullptr);
    const QImage badge =
        view->topicView()
            ->loadResource(QTextDocument::ImageResource, QUrl(QStringLiteral("quillvane-badge:3")))
            .value<QImage>();
    ASSERT_EQ(badge.size(), QSize(Theme::points(22) * 2, Theme::points(22) * 2));
    EXPECT_EQ(qAlpha(badge.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(badge.pixel(badge.width() / 2, 4)), 255);
    // The banner of "welcome" and "about" comes framed as every other banner: rounded corners.
    const QImage banner =
        view->topicView()
            ->loadResource(QTextDocument::ImageResource, QUrl(QStringLiteral("quillvane-banner:light")))
            .value<QImage>();
    ASSERT_FALSE(banner.isNull());
    EXPECT_EQ(qAlpha(banner.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(banner.pixel(banner.width() / 2, banner.height() / 2)), 255);
    HelpWindow::shared().window()->close();
}

TEST(HelpWindow, OpensAtWelcomeAndFollowsItsSharedState)
{
    HelpWindow::shared().show();
    QWidget* window = HelpWindow::shared().window();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Quillvane Help"));
    EXPECT_EQ(window->size(), QSize(Theme::points(920), Theme::points(660)));
    auto* view = window->findChild<HelpView*>();
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->showsTopic());
    EXPECT_TRUE(view->topicView()->toPlainText().contains("Welcome to Quillvane"));
    EXPECT_FALSE(view->clearButton()->isVisibleTo(window));

    // A search that finds nothing empties the list; the selected topic stays shown.
    QTest::keyClicks(view->searchField(), QStringLiteral("zzqx"));
    EXPECT_EQ(HelpState::shared().query(), QStringLiteral("zzqx"));
    EXPECT_EQ(view->topicList()->topLevelItemCount(), 0);
    EXPECT_TRUE(view->showsTopic());
    EXPECT_TRUE(view->clearButton()->isVisibleTo(window));
    HelpState::shared().setSelection(std::nullopt);
    EXPECT_FALSE(view->showsTopic());
    EXPECT_EQ(view->placeholderText(), QStringLiteral("No topics match your search."));
    view->clearButton()->click();
    EXPECT_EQ(view->searchField()->text(), QString());
    EXPECT_EQ(view->placeholderText(), QStringLiteral("Choose a topic."));
    EXPECT_EQ(view->topicList()->topLevelItemCount(), 5);

    // Opening at a topic clears the search; closing only hides, and the same window comes back.
    view->searchField()->setText(QStringLiteral("case"));
    HelpWindow::shared().show(QStringLiteral("tools"));
    EXPECT_EQ(view->searchField()->text(), QString());
    EXPECT_TRUE(view->topicView()->toPlainText().contains("Rename Tools"));
    window->close();
    HelpWindow::shared().show();
    EXPECT_EQ(HelpWindow::shared().window(), window);
    EXPECT_EQ(HelpState::shared().selection(), QStringLiteral("tools"));
    // Clicking a topic in the list selects it.
    QTreeWidgetItem* first = view->topicList()->topLevelItem(0)->child(0);
    view->topicList()->setCurrentItem(first);
    EXPECT_EQ(HelpState::shared().selection(), QStringLiteral("welcome"));
    window->close();
}

} // namespace
