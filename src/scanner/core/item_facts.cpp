/*
 * Keeps sort keys as positions in shared storage, so a record's size does not depend on its name's
 * length. Adding keys copies the name's bytes into the last block; reading turns the position back
 * into a view. Name views end with releaseNameKeys(), folder views do not.
 */
#include "scanner/core/item_facts.h"

#include <algorithm>
#include <cstring>

namespace scanwalk {

void ItemFactList::append(const ItemFacts& facts)
{
    Record record{.modified = facts.modified};
    if (!facts.nameKey.isEmpty()) {
        record.nameAt = storeName(facts.nameKey);
        record.nameLength = quint32(facts.nameKey.size());
        record.folder = folderIndex(facts.folderKey);
    }
    records_.push_back(record);
}

QByteArrayView ItemFactList::nameKey(size_t index) const
{
    const Record& record = records_[index];
    if (namesReleased_ || record.nameLength == noKey)
        return {};
    const Block& block = blocks_[size_t(record.nameAt >> 32)];
    return QByteArrayView(block.bytes.get() + (record.nameAt & 0xFFFFFFFF), record.nameLength);
}

QByteArrayView ItemFactList::folderKey(size_t index) const
{
    const Record& record = records_[index];
    if (record.nameLength == noKey)
        return {};
    return folderKeys_[record.folder];
}

void ItemFactList::carried(size_t index, const QDateTime& modified)
{
    // Makes both keys unknown; the old name's bytes stay in their block until releaseNameKeys().
    records_[index].nameLength = noKey;
    records_[index].modified = modified;
}

void ItemFactList::setKeys(size_t index, QByteArrayView nameKey, const QByteArray& folderKey)
{
    Record& record = records_[index];
    record.nameAt = storeName(nameKey);
    // An empty key counts as known here, with length 0, unlike in append().
    record.nameLength = quint32(nameKey.size());
    record.folder = folderIndex(folderKey);
}

void ItemFactList::releaseNameKeys()
{
    blocks_ = std::vector<Block>();
    namesReleased_ = true;
}

void ItemFactList::keepFirst(size_t count)
{
    // Without this test a larger count would add blank records.
    if (count < records_.size())
        records_.resize(count);
}

quint64 ItemFactList::storeName(QByteArrayView key)
{
    // A key never spans two blocks: one that does not fit starts the next, as large as it needs.
    if (blocks_.empty() || blocks_.back().size - blocks_.back().used < key.size()) {
        const qsizetype size = std::max(blockSize, key.size());
        blocks_.push_back(Block{.bytes = std::make_unique_for_overwrite<char[]>(size_t(size)), .size = size});
    }
    Block& block = blocks_.back();
    // An empty view may hold a null pointer, which memcpy must not get even for zero bytes.
    if (!key.isEmpty())
        std::memcpy(block.bytes.get() + block.used, key.data(), size_t(key.size()));
    // Block 2, place 5 gives 0x0000000200000005, which nameKey() takes apart again.
    const quint64 at = (quint64(blocks_.size() - 1) << 32) | quint64(block.used);
    block.used += key.size();
    return at;
}

quint32 ItemFactList::folderIndex(const QByteArray& key)
{
    // The items of a folder come one after another: its key is kept once for each run of them.
    if (folderKeys_.empty() || folderKeys_.back() != key)
        folderKeys_.push_back(key);
    // Only the last key is compared, so folders A, A, B, A give 0, 0, 1, 2.
    return quint32(folderKeys_.size() - 1);
}

} // namespace scanwalk
