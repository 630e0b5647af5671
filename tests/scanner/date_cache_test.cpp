#include "scanner/core/date_cache.h"

#include <gtest/gtest.h>

namespace {
template <typename Cache> void insertAt(Cache& cache, const QString& path, const QDateTime& date)
{
    cache.insert(QUrl::fromLocalFile(path), path, date);
}
} // namespace

// The paths of one folder share their beginning and often their length and ending: each keeps its own date.
TEST(DateCache, PathsThatDifferAnywhereKeepTheirOwnDates)
{
    const QString paths[] = {
        QStringLiteral("/photos/holliday recieve 0000001.txt"),
        QStringLiteral("/photos/holliday recieve 0000002.txt"),
        QStringLiteral("/photos/holliday recieve 1000001.txt"),
        QStringLiteral("/Photos/holliday recieve 0000001.txt"),
        QStringLiteral("/photos/holliday recieve 0000001.TXT"),
        QStringLiteral("/photos/a.txt"),
        QStringLiteral("/photos/b.txt"),
        QStringLiteral("/p"),
        QStringLiteral(""),
    };
    DateCache cache;
    const QDateTime start = QDateTime::fromSecsSinceEpoch(1700000000, Qt::UTC);
    int offset = 0;
    for (const QString& path : paths)
        insertAt(cache, path, start.addSecs(offset++));
    ASSERT_EQ(cache.size(), qsizetype(std::size(paths)));
    offset = 0;
    for (const QString& path : paths) {
        const QDateTime* found = cache.find(path);
        ASSERT_NE(found, nullptr) << qPrintable(path);
        EXPECT_EQ(*found, start.addSecs(offset++)) << qPrintable(path);
    }
    EXPECT_EQ(cache.find(QStringLiteral("/photos/holliday recieve 0000003.txt")), nullptr);

    // Enough paths of one length and one ending, or one beginning, that the tables compare many of them.
    DateCache many;
    const auto manyPath = [](int i, bool sameEnd) {
        const QString number = QString::number(i).rightJustified(5, QLatin1Char('0'));
        return sameEnd ? QStringLiteral("/f%1/holliday recieve.txt").arg(number)
                       : QStringLiteral("/photos/holliday recieve %1.txt").arg(number);
    };
    for (int i = 0; i < 4000; ++i)
        insertAt(many, manyPath(i % 2000, i < 2000), start.addSecs(i));
    for (int i = 0; i < 4000; ++i) {
        const QDateTime* found = many.find(manyPath(i % 2000, i < 2000));
        ASSERT_NE(found, nullptr) << i;
        EXPECT_EQ(*found, start.addSecs(i)) << i;
    }

    cache.remove(paths[1]);
    EXPECT_EQ(cache.find(paths[1]), nullptr);
    EXPECT_NE(cache.find(paths[0]), nullptr);
    insertAt(cache, paths[0], start);
    EXPECT_EQ(*cache.find(paths[0]), start);
    EXPECT_EQ(cache.size(), qsizetype(std::size(paths)) - 1);
}

// Paths whose hashes are equal (here: every path of one length) are told apart by their text, through
// inserts, removals and inserts again.
TEST(DateCache, PathsWithOneHashKeepTheirOwnDates)
{
    struct LengthHash
    {
        size_t operator()(const QString& path) const noexcept { return size_t(path.size()); }
    };
    DateCacheOf<LengthHash> cache;
    const QString first = QStringLiteral("/photos/a.txt");
    const QString second = QStringLiteral("/photos/b.txt");
    const QString third = QStringLiteral("/photos/c.txt");
    const QDateTime start = QDateTime::fromSecsSinceEpoch(1700000000, Qt::UTC);
    insertAt(cache, first, start);
    insertAt(cache, second, start.addSecs(1));
    insertAt(cache, third, start.addSecs(2));
    EXPECT_EQ(cache.size(), 3);
    EXPECT_EQ(*cache.find(first), start);
    EXPECT_EQ(*cache.find(second), start.addSecs(1));
    EXPECT_EQ(*cache.find(third), start.addSecs(2));
    EXPECT_EQ(cache.find(QStringLiteral("/photos/d.txt")), nullptr);

    // The path in the table goes; one kept apart is found still, then takes the table's place.
    cache.remove(first);
    EXPECT_EQ(cache.find(first), nullptr);
    EXPECT_EQ(*cache.find(second), start.addSecs(1));
    insertAt(cache, second, start.addSecs(3));
    EXPECT_EQ(*cache.find(second), start.addSecs(3));
    EXPECT_EQ(cache.size(), 2);
    cache.remove(second);
    EXPECT_EQ(cache.find(second), nullptr);
    EXPECT_EQ(*cache.find(third), start.addSecs(2));
    insertAt(cache, third, start.addSecs(4));
    EXPECT_EQ(*cache.find(third), start.addSecs(4));
    EXPECT_EQ(cache.size(), 1);
}
