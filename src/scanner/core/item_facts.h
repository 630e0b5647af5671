#pragma once

// What a scan keeps of each item for the All Items list until its rows and ranks are made: the date and
// the sort keys of the name and of the folder (walk_pipeline.h, ItemFacts), in walk order.
//
// Packed, because a scan holds them for every item it takes: a fixed record of 24 bytes an item, the
// name keys' bytes one after another in large blocks, and each folder's key once for a run of items
// of that folder. A million items take about 50 MB here, against 120 MB as a date and two byte arrays
// each (one more allocation an item, with its header and the allocator's own).
//
// A list grows without moving what it holds (a copy of a large block would hold up the main thread).

#include "scanner/core/walk_pipeline.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>

#include <deque>
#include <memory>
#include <vector>

namespace scanwalk {

class ItemFactList
{
public:
    ItemFactList() = default;
    ItemFactList(ItemFactList&&) noexcept = default;
    ItemFactList& operator=(ItemFactList&&) noexcept = default;
    ItemFactList(const ItemFactList&) = delete;
    ItemFactList& operator=(const ItemFactList&) = delete;

    // An item's facts at the end; an empty name key means not worked out.
    void append(const ItemFacts& facts);
    size_t size() const { return records_.size(); }
    bool empty() const { return records_.empty(); }

    QDateTime modified(size_t index) const { return records_[index].modified; }
    // Whether the item's keys are known (not forgotten, not let go of).
    bool hasKeys(size_t index) const { return !namesReleased_ && records_[index].nameLength != noKey; }
    QByteArrayView nameKey(size_t index) const;
    QByteArrayView folderKey(size_t index) const;
    // The item has another name now: its keys are worked out again when the list is read, and its date
    // is the one its new place gives (the walk may have looked for it at the old one once it had gone).
    void carried(size_t index, const QDateTime& modified);
    void setKeys(size_t index, QByteArrayView nameKey, const QByteArray& folderKey);
    // The name keys' blocks go, once the names have been ranked; the folders' keys stay.
    void releaseNameKeys();

    // The record of `from` takes the place of `to` (to < from); then keepFirst() drops the rest.
    void moveRecord(size_t to, size_t from) { records_[to] = records_[from]; }
    void keepFirst(size_t count);

private:
    static constexpr quint32 noKey = 0xFFFFFFFF;
    static constexpr qsizetype blockSize = qsizetype(1) << 20;

    struct Record
    {
        QDateTime modified = distantPast();
        quint64 nameAt = 0; // the block's index in the high half, the place in it in the low half
        quint32 nameLength = noKey;
        quint32 folder = 0; // in folderKeys_
    };
    struct Block
    {
        std::unique_ptr<char[]> bytes;
        qsizetype size = 0;
        qsizetype used = 0;
    };

    quint64 storeName(QByteArrayView key);
    quint32 folderIndex(const QByteArray& key);

    std::deque<Record> records_;
    std::vector<Block> blocks_;
    std::vector<QByteArray> folderKeys_;
    bool namesReleased_ = false;
};

} // namespace scanwalk
