#include "scanner/core/date_cache.h"

#include <gtest/gtest.h>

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
        cache.insert(path, start.addSecs(offset++));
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
        many.insert(manyPath(i % 2000, i < 2000), start.addSecs(i));
    for (int i = 0; i < 4000; ++i) {
        const QDateTime* found = many.find(manyPath(i % 2000, i < 2000));
        ASSERT_NE(found, nullptr) << i;
        EXPECT_EQ(*found, start.addSecs(i)) << i;
    }

    cache.remove(paths[1]);
    EXPECT_EQ(cache.find(paths[1]), nullptr);
    EXPECT_NE(cache.find(paths[0]), nullptr);
    cache.insert(paths[0], start);
    EXPECT_EQ(*cache.find(paths[0]), start);
    EXPECT_EQ(cache.size(), qsizetype(std::size(paths)) - 1);
}
