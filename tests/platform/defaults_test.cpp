// The user defaults: typed values, the registration domain, and the JSON store's care for its file.
#include "platform/defaults.h"
#include "platform/fakes/fake_filesystem.h"
#include "platform/fakes/memory_user_defaults.h"
#include "support/test_environment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gmock/gmock.h>

#include <memory>

#include <unistd.h>

using namespace platform;
using ::testing::HasSubstr;
using ::testing::SizeIs;

namespace {

// Reads the real file directly, past the fake file system and the failures injected into it. A
// file that is missing or cannot be opened gives the same empty result as an empty one.
QByteArray contentsOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Finds the copies by prefix, since the rest of the name is up to the store.
QStringList corruptCopies(const QString& folder)
{
    return QDir(folder).entryList({QStringLiteral("settings.json.corrupt-*")}, QDir::Files);
}

// Gives each test fresh temporary folders and one file system shared by every store it opens, so a
// failure set on that file system also meets stores opened later.
class JsonDefaultsTest : public ::testing::Test
{
protected:
    // Each call makes a new store on the same file. The first one alive holds the lock, so a test
    // must let go of a store before it opens the next one that should be able to write.
    std::unique_ptr<JsonUserDefaults> open() { return std::make_unique<JsonUserDefaults>(fs, path, locks); }

    FakeFileSystem fs;
    // Only the parent exists at first; this subfolder is just a name until the store or a test
    // creates it.
    QString folder = testenv::makeTempFolder(QStringLiteral("settings")) + QStringLiteral("/Quillvane");
    // Built from the folder, so it has to be declared after it: members are initialised in the
    // order of declaration.
    QString path = folder + QStringLiteral("/settings.json");
    QString locks = testenv::makeTempFolder(QStringLiteral("locks"));
};

TEST_F(JsonDefaultsTest, EveryKindReadsBackAsItselfInANewStore)
{
    // The 250 milliseconds show that the saved form keeps fractions of a second.
    const QDateTime checked(QDate(2024, 5, 1), QTime(9, 30, 15, 250), Qt::UTC);
    // Chosen where kinds are easily confused: zero beside false, an empty text beside an empty
    // list, a list of one word beside a text. The huge number needs more than 32 bits, and the
    // longest list must keep both its order and its empty last entry.
    const QList<std::pair<QString, DefaultsValue>> values = {
        {QStringLiteral("on"), true},
        {QStringLiteral("off"), false},
        {QStringLiteral("zero"), 0},
        {QStringLiteral("negative"), -2},
        {QStringLiteral("huge"), qint64(1) << 60},
        {QStringLiteral("text"), QStringLiteral("Ünïcode \"quoted\", 日本")},
        {QStringLiteral("emptyText"), QString()},
        {QStringLiteral("noWords"), QStringList()},
        {QStringLiteral("oneWord"), QStringList{QStringLiteral("Acme")}},
        {QStringLiteral("manyWords"), QStringList{QStringLiteral("b"), QStringLiteral("a"), QString()}},
        {QStringLiteral("date"), checked},
    };
    {
        // The inner scope ends this store before the next one opens, so the values read below come
        // from the file and not from memory.
        auto store = open();
        EXPECT_FALSE(store->isReadOnly());
        for (const auto& [key, value] : values)
            EXPECT_TRUE(store->setValue(key, value)) << key.toStdString();
        EXPECT_EQ(store->lastError(), QString());
    }
    auto reopened = open();
    for (const auto& [key, value] : values) {
        SCOPED_TRACE(key.toStdString());
        EXPECT_EQ(reopened->storedValue(key), value);
    }
    // A list of one word must not collapse into a text.
    EXPECT_TRUE(reopened->storedValue(QStringLiteral("oneWord")).isTextList());
    EXPECT_EQ(reopened->date(QStringLiteral("date")), checked);
    EXPECT_THAT(reopened->storedKeys(), SizeIs(values.size()));

    // A removal is saved as well.
    EXPECT_TRUE(reopened->remove(QStringLiteral("text")));
    // Released first, so that the store opened below reads what was saved.
    reopened.reset();
    EXPECT_FALSE(open()->isStored(QStringLiteral("text")));
}

TEST_F(JsonDefaultsTest, EntriesOfUnknownKindsSurviveARewrite)
{
    // Written by hand, because no setter could produce the "colour" entry.
    testenv::writeFile(path, R"({"format": "quillvane-settings", "version": 2, "values": {
        "known": {"type": "flag", "value": true},
        "future": {"type": "colour", "value": "#ff0000"}}})");
    {
        auto store = open();
        EXPECT_TRUE(store->flag(QStringLiteral("known")));
        // Callers do not see an entry of unknown kind, yet the store has to carry it along.
        EXPECT_FALSE(store->isStored(QStringLiteral("future")));
        // Any change rewrites the file, which is the moment when the unknown entry could get lost.
        ASSERT_TRUE(store->setInteger(QStringLiteral("minLength"), 4));
    }
    EXPECT_THAT(contentsOf(path).toStdString(), HasSubstr("#ff0000"));
    EXPECT_EQ(open()->integer(QStringLiteral("minLength")), 4);
}

TEST_F(JsonDefaultsTest, ReadingAndRegisteringWriteNothing)
{
    auto store = open();
    // Registered defaults live in memory only and have to be registered again for each store.
    store->registerDefaults({{QStringLiteral("recursive"), true}});
    EXPECT_TRUE(store->flag(QStringLiteral("recursive")));
    // Removing a key that was never stored succeeds and needs no write.
    EXPECT_TRUE(store->remove(QStringLiteral("lastFolder")));
    EXPECT_FALSE(QFile::exists(path));
    // The recorded calls would also show a write to some other path, which the check for the file
    // alone would miss.
    EXPECT_TRUE(fs.calls(FakeFileSystem::Operation::WriteAtomically).isEmpty());
}

TEST_F(JsonDefaultsTest, DamagedFilesAreSetAsideNotOverwritten)
{
    // The last entry passes its length, 10, because the zero byte in it would otherwise end the
    // text after two bytes.
    const QList<QByteArray> damaged = {
        "{ \"format\": \"quillvane-settings\", \"values\": {", // cut off
        "[1, 2, 3]",                                           // not an object
        "{\"recursive\": false}",                              // some other program's JSON
        QByteArray("\xff\xfe\x00garbage", 10),
    };
    for (const QByteArray& contents : damaged) {
        SCOPED_TRACE(contents.toStdString());
        // Clears the copy left by the round before, so that the count below is about this round
        // alone.
        QDir(folder).removeRecursively();
        testenv::writeFile(path, contents);
        auto store = open();
        // After damage the store starts empty but can be written, since the old contents are kept
        // under another name.
        EXPECT_FALSE(store->isReadOnly());
        EXPECT_THAT(store->lastError().toStdString(), HasSubstr("damaged"));
        EXPECT_TRUE(store->storedKeys().isEmpty());

        const QStringList aside = corruptCopies(folder);
        ASSERT_THAT(aside, SizeIs(1));
        // The copy holds the damaged bytes unchanged, and the message names it so that the user
        // can find it.
        EXPECT_EQ(contentsOf(folder + QLatin1Char('/') + aside.first()), contents);
        EXPECT_THAT(store->lastError().toStdString(), HasSubstr(aside.first().toStdString()));

        ASSERT_TRUE(store->setFlag(QStringLiteral("recursive"), false));
        EXPECT_EQ(store->lastError(), QString());
        store.reset();
        EXPECT_FALSE(open()->flag(QStringLiteral("recursive")));
        // Opening the newly saved file must not set anything aside again.
        EXPECT_THAT(corruptCopies(folder), SizeIs(1));
    }
}

TEST_F(JsonDefaultsTest, AFileThatCannotBeReadIsNeverReplaced)
{
    testenv::writeFile(path, R"({"format": "quillvane-settings", "values": {}})");
    const QByteArray before = contentsOf(path);
    // The file itself is valid and only reading it fails. The store cannot know what it holds, so
    // it turns read-only, unlike with a damaged file, which it can copy aside first.
    fs.failOperation(FakeFileSystem::Operation::ReadFile, path, EACCES);
    auto store = open();
    EXPECT_TRUE(store->isReadOnly());
    EXPECT_THAT(store->lastError().toStdString(), HasSubstr("Permission denied"));
    // False means not saved; the value is still taken over in memory.
    EXPECT_FALSE(store->setFlag(QStringLiteral("recursive"), false));
    EXPECT_FALSE(store->flag(QStringLiteral("recursive"))); // kept for this session
    EXPECT_EQ(contentsOf(path), before);
}

TEST_F(JsonDefaultsTest, ASecondStoreOnTheSameFileIsReadOnlyAndSaysSo)
{
    auto first = open();
    // This store stays alive and keeps the lock while the second one opens.
    ASSERT_TRUE(first->setText(QStringLiteral("spellLanguage"), QStringLiteral("fr")));

    auto second = open();
    EXPECT_TRUE(second->isReadOnly());
    EXPECT_EQ(second->lastError(),
              QStringLiteral("Another Quillvane is running; settings are not saved by this one."));
    EXPECT_EQ(second->text(QStringLiteral("spellLanguage")), QStringLiteral("fr"));
    // The setter reports that nothing was saved, yet this store answers with the new value from
    // then on.
    EXPECT_FALSE(second->setText(QStringLiteral("spellLanguage"), QStringLiteral("de")));
    EXPECT_EQ(second->text(QStringLiteral("spellLanguage")), QStringLiteral("de"));

    // The first store still owns the file.
    EXPECT_TRUE(first->setFlag(QStringLiteral("recursive"), true));
    second.reset();
    // The lock has to be free before the third store opens, or that one would be read-only too.
    first.reset();
    auto third = open();
    EXPECT_FALSE(third->isReadOnly());
    // Still "fr": the "de" set in the second store never reached the file.
    EXPECT_EQ(third->text(QStringLiteral("spellLanguage")), QStringLiteral("fr"));
    EXPECT_TRUE(third->flag(QStringLiteral("recursive")));
}

TEST_F(JsonDefaultsTest, AFailedWriteKeepsTheOldFileAndSaysWhy)
{
    auto store = open();
    ASSERT_TRUE(store->setInteger(QStringLiteral("minLength"), 3));
    const QByteArray before = contentsOf(path);

    // The last argument limits the failure to one call, so the write further down succeeds.
    fs.failOperation(FakeFileSystem::Operation::WriteAtomically, path, ENOSPC, 1);
    EXPECT_FALSE(store->setInteger(QStringLiteral("minLength"), 5));
    EXPECT_EQ(store->lastError(),
              QStringLiteral("Quillvane couldn't save its settings: No space left on device"));
    // The new value stays in memory while the file keeps the old one, 3.
    EXPECT_EQ(store->integer(QStringLiteral("minLength")), 5);
    EXPECT_EQ(contentsOf(path), before);

    // The next write that works saves everything and clears the message.
    EXPECT_TRUE(store->setFlag(QStringLiteral("recursive"), true));
    EXPECT_EQ(store->lastError(), QString());
    store.reset();
    EXPECT_EQ(open()->integer(QStringLiteral("minLength")), 5);
}

TEST(UserDefaults, StoredValuesWinOverRegisteredDefaults)
{
    MemoryUserDefaults defaults;
    // Fallbacks for keys without a stored value. They are not stored themselves: isStored() and
    // storedValue() ignore them, while value() and the typed getters use them.
    defaults.registerDefaults({{QStringLiteral("recursive"), true},
                               {QStringLiteral("minLength"), 3},
                               {QStringLiteral("itemFilter"), "All items"},
                               {QStringLiteral("personalWords"), QStringList()}});
    EXPECT_TRUE(defaults.flag(QStringLiteral("recursive")));
    EXPECT_EQ(defaults.integer(QStringLiteral("minLength")), 3);
    EXPECT_EQ(defaults.text(QStringLiteral("itemFilter")), QStringLiteral("All items"));
    EXPECT_FALSE(defaults.isStored(QStringLiteral("recursive")));
    EXPECT_TRUE(defaults.storedValue(QStringLiteral("recursive")).isNone());
    EXPECT_TRUE(defaults.value(QStringLiteral("copyNameOnSelect")).isNone());

    // False and 0 count as stored values. A getter that took them for missing would fall back to
    // true and 3.
    defaults.setFlag(QStringLiteral("recursive"), false);
    defaults.setInteger(QStringLiteral("minLength"), 0);
    EXPECT_FALSE(defaults.flag(QStringLiteral("recursive")));
    EXPECT_EQ(defaults.integer(QStringLiteral("minLength")), 0);
    // Removing the stored value uncovers the registered default again.
    defaults.remove(QStringLiteral("recursive"));
    EXPECT_TRUE(defaults.flag(QStringLiteral("recursive")));
}

TEST(UserDefaults, GettersConvertOtherKindsLikeAPropertyListStore)
{
    // One stored value and what each getter has to make of it.
    struct Case
    {
        DefaultsValue stored;
        bool flag;
        qint64 integer;
        QString text;
    };
    // Texts are read from the front: " 12 apples" skips the space and stops after the digits,
    // giving 12. "YES" has no number and gives 0, but is true as a flag. "-0" is false and "-4"
    // true, and a number too large for 64 bits becomes the largest one. A list converts to none of
    // the three.
    const QList<Case> cases = {
        {true, true, 1, QStringLiteral("1")},
        {false, false, 0, QStringLiteral("0")},
        {7, true, 7, QStringLiteral("7")},
        {"YES", true, 0, QStringLiteral("YES")},
        {"true", true, 0, QStringLiteral("true")},
        {"no", false, 0, QStringLiteral("no")},
        {" 12 apples", true, 12, QStringLiteral(" 12 apples")},
        {"-0", false, 0, QStringLiteral("-0")},
        {"-4", true, -4, QStringLiteral("-4")},
        {"99999999999999999999", true, std::numeric_limits<qint64>::max(),
         QStringLiteral("99999999999999999999")},
        {QStringList{QStringLiteral("1")}, false, 0, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(c.stored.toFlag(), c.flag);
        EXPECT_EQ(c.stored.toInteger(), c.integer);
        EXPECT_EQ(c.stored.toText(), c.text);
        // Checked separately because QString compares null and empty as equal; a list has to give
        // a null text.
        EXPECT_EQ(c.stored.toText().isNull(), c.text.isNull());
    }
    // Only a list reads as a list, only a date as a date.
    EXPECT_TRUE(DefaultsValue("a").toTextList().isEmpty());
    // A text that looks like a date is not parsed into one.
    EXPECT_FALSE(DefaultsValue("2024-05-01T09:30:00Z").toDate().isValid());
}

TEST(MemoryUserDefaults, AFailedSaveKeepsTheValueForTheSessionOnly)
{
    MemoryUserDefaults defaults;
    ASSERT_TRUE(defaults.setText(QStringLiteral("lastFolder"), QStringLiteral("/a")));
    defaults.setWriteFailure(QStringLiteral("disk full"));
    // The first save succeeded, so the saved and the session value now part: "/a" is saved while
    // "/b" is what the getters return.
    EXPECT_FALSE(defaults.setText(QStringLiteral("lastFolder"), QStringLiteral("/b")));
    EXPECT_EQ(defaults.lastError(), QStringLiteral("disk full"));
    EXPECT_EQ(defaults.text(QStringLiteral("lastFolder")), QStringLiteral("/b"));
    EXPECT_EQ(defaults.savedValues().value(QStringLiteral("lastFolder")), DefaultsValue("/a"));
    // Only the save that worked is counted.
    EXPECT_EQ(defaults.writeCount(), 1);
}

} // namespace

// Settings that would pass the size the store reads back are refused, the file kept as it was.
TEST_F(JsonDefaultsTest, AChangePastTheSizeCapIsRefused)
{
    auto store = open();
    ASSERT_TRUE(store->setText(QStringLiteral("spellLanguage"), QStringLiteral("fr")));
    const QByteArray before = contentsOf(path);
    // The letters alone, eight to a word, come to about the cap; the quotes and separators between
    // them push the file past it.
    const QStringList words(int(kMaxSettingsFileBytes / 8), QStringLiteral("abcdefgh"));

    EXPECT_FALSE(store->setTextList(QStringLiteral("personalWords"), words));
    EXPECT_THAT(store->lastError().toStdString(), HasSubstr("would pass 16 MB"));
    // The refusal comes before the file is touched, so the earlier setting survives.
    EXPECT_EQ(contentsOf(path), before);
}

// The lock lives beside the file: two stores with runtime folders of their own still see each other.
TEST_F(JsonDefaultsTest, TheLockIsBesideTheFileWhateverTheRuntimeFolder)
{
    // The variable belongs to the whole process, so it is put back once both stores are open.
    const QByteArray saved = qgetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(testenv::makeTempFolder(QStringLiteral("run1"))));
    // No lock folder is passed here, unlike in open(), so the store chooses the place itself.
    auto first = std::make_unique<JsonUserDefaults>(fs, path);
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(testenv::makeTempFolder(QStringLiteral("run2"))));
    // Opened while the first is still alive but with another runtime folder. A lock kept in that
    // folder would not be noticed, and both stores would write.
    auto second = std::make_unique<JsonUserDefaults>(fs, path);
    qputenv("XDG_RUNTIME_DIR", saved);

    EXPECT_FALSE(first->isReadOnly());
    EXPECT_TRUE(second->isReadOnly());
    EXPECT_TRUE(QFileInfo::exists(path + QStringLiteral(".lock")));
}

// Quitting closes the store: no lock file is left behind, the next Quillvane saves at once, and a change
// made after closing is not written over that one's file.
TEST_F(JsonDefaultsTest, ClosingTheStoreRemovesItsLockAndWritesNoMore)
{
    auto first = std::make_unique<JsonUserDefaults>(fs, path);
    ASSERT_TRUE(first->setInteger(QStringLiteral("minLength"), 4));
    // Closed but not destroyed, so that the same object can try to write again below.
    first->close();
    EXPECT_FALSE(QFileInfo::exists(path + QStringLiteral(".lock")));

    auto next = std::make_unique<JsonUserDefaults>(fs, path);
    EXPECT_FALSE(next->isReadOnly());
    // The closed store no longer owns the file, so the change is refused and the 4 stays.
    EXPECT_FALSE(first->setInteger(QStringLiteral("minLength"), 9));
    // A temporary store, opened while the next one holds the lock; being read-only does not keep
    // it from reading.
    EXPECT_EQ(JsonUserDefaults(fs, path).integer(QStringLiteral("minLength")), 4);
}

// A settings file that is a link (a dotfile manager's) stays a link: the user's own file it leads to is
// saved, atomically beside itself; a link to someone else's file is refused and says so.
TEST_F(JsonDefaultsTest, ASettingsFileThatIsALinkKeepsItsLink)
{
    // A folder of its own, so that a save beside the target cannot be mistaken for one beside the
    // link.
    const QString dotfiles = testenv::makeTempFolder(QStringLiteral("dotfiles"));
    const QString target =
        testenv::writeFile(dotfiles + QStringLiteral("/settings.json"),
                           R"({"format": "quillvane-settings", "version": 1, "values": {}})");
    // The link cannot be made until the folder that is to hold it exists.
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(QFile::link(target, path));
    {
        auto store = open();
        ASSERT_TRUE(store->setInteger(QStringLiteral("minLength"), 4)) << store->lastError().toStdString();
    }
    // An atomic save ends by renaming a new file over the old one. Done on the link's own path,
    // that would replace the link with a plain file and leave the target out of date.
    EXPECT_EQ(QFileInfo(path).symLinkTarget(), target);
    EXPECT_THAT(contentsOf(target).toStdString(), HasSubstr("minLength"));
    EXPECT_EQ(open()->integer(QStringLiteral("minLength")), 4);

    // Giving a file away usually takes root, so elsewhere the test stops here with the first half
    // already checked. Root could write the target regardless of its permissions, so the refusal
    // below has to come from looking at the owner.
    if (::chown(QFile::encodeName(target).constData(), 65534, 65534) != 0)
        GTEST_SKIP() << "cannot give the target to another user here";
    const QByteArray before = contentsOf(target);
    auto store = open();
    EXPECT_FALSE(store->setInteger(QStringLiteral("minLength"), 6));
    // The message names both ends, the link and the file it leads to, because the user sees only
    // the first in the settings folder.
    EXPECT_EQ(store->lastError(),
              QStringLiteral("Quillvane couldn't save its settings: “settings.json” is a link to “%1”, which "
                             "isn't a file of yours, so nothing was written.")
                  .arg(target));
    EXPECT_EQ(contentsOf(target), before);
    EXPECT_TRUE(QFileInfo(path).isSymLink());
}
