// The scan's packed facts of each item: every item's keys and date come back as they were given, across
// the blocks that hold the name keys and the runs of items that share a folder's key.
#include "scanner/core/item_facts.h"

#include <gtest/gtest.h>

#include <vector>

using scanwalk::ItemFactList;
using scanwalk::ItemFacts;

namespace {

struct Given
{
    QByteArray name; // empty: not worked out
    QByteArray folder;
    QDateTime modified;
};

void expectHolds(const ItemFactList& list, const std::vector<Given>& given)
{
    ASSERT_EQ(list.size(), given.size());
    for (size_t i = 0; i < given.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(list.modified(i), given[i].modified);
        EXPECT_EQ(list.hasKeys(i), !given[i].name.isEmpty());
        EXPECT_EQ(list.nameKey(i), given[i].name);
        EXPECT_EQ(list.folderKey(i), given[i].name.isEmpty() ? QByteArray() : given[i].folder);
    }
}

} // namespace

TEST(ItemFacts, KeysAndDatesComeBackAsGiven)
{
    const QDateTime date(QDate(2024, 3, 1), QTime(12, 0), Qt::UTC);
    const QByteArray a = "/a", b = "/b";
    // Long keys fill the first block, so the later ones start new blocks: one at the end of a block, one
    // larger than a block, and the short ones after it.
    const QByteArray nearlyBlock((1 << 20) - 10, 'x');
    const QByteArray overBlock((1 << 20) + 5, 'y');
    std::vector<Given> given = {
        {"apple", a, date},         {"", a, distantPast()},         {nearlyBlock, a, date.addSecs(1)},
        {"0123456789ab", b, date}, // does not fit the 10 bytes left
        {overBlock, a, date},      // folder a again after b: a run of its own
        {"z", a, date.addDays(-3)}, {"\xc3\xa9t\xc3\xa9", b, date},
    };
    ItemFactList list;
    for (const Given& item : given)
        list.append(ItemFacts{.modified = item.modified, .nameKey = item.name, .folderKey = item.folder});
    expectHolds(list, given);

    // A carried item's keys are forgotten, then worked out again; it takes the date of its new place.
    list.carried(0, date.addDays(2));
    given[0].name.clear();
    given[0].modified = date.addDays(2);
    expectHolds(list, given);
    list.setKeys(0, "renamed", b);
    list.setKeys(1, "later", a);
    given[0] = {"renamed", b, date.addDays(2)};
    given[1] = {"later", a, distantPast()};
    expectHolds(list, given);

    // Items dropped from the middle: the others close up in order.
    list.moveRecord(1, 3);
    list.moveRecord(2, 5);
    list.keepFirst(3);
    expectHolds(list, {given[0], given[3], given[5]});

    // Once the names are ranked, their keys go; the folders' stay for their own ranks.
    list.releaseNameKeys();
    ASSERT_EQ(list.size(), 3u);
    EXPECT_FALSE(list.hasKeys(0));
    EXPECT_EQ(list.nameKey(0), QByteArray());
    EXPECT_EQ(list.folderKey(0), b);
    EXPECT_EQ(list.modified(2), given[5].modified);
}
