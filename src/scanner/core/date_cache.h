#pragma once

// The modification dates already read, by path.
//
// A scan of a million flagged names puts a million dates in here, a few hundred at a time on the main
// thread. One hash table would grow by rehashing everything it holds in one turn (a few hundred
// milliseconds at half a million entries, with the window waiting); split into many small tables, each
// grows on its own, a small part at a time.

#include <QDateTime>
#include <QHash>
#include <QString>

#include <array>

class DateCache
{
public:
    const QDateTime* find(const QString& path) const
    {
        const Key key = keyOf(path);
        const QHash<Key, QDateTime>& part = partFor(key);
        const auto found = part.constFind(key);
        return found == part.cend() ? nullptr : &found.value();
    }
    void insert(QString path, const QDateTime& date)
    {
        Key key = keyOf(std::move(path));
        QHash<Key, QDateTime>& part = partFor(key);
        part.insert(std::move(key), date);
    }
    void remove(const QString& path)
    {
        const Key key = keyOf(path);
        partFor(key).remove(key);
    }
    void clear()
    {
        for (QHash<Key, QDateTime>& part : parts_)
            part.clear();
    }
    void reserve(qsizetype size)
    {
        for (QHash<Key, QDateTime>& part : parts_)
            part.reserve(size / qsizetype(partCount) + 1);
    }
    qsizetype size() const
    {
        qsizetype total = 0;
        for (const QHash<Key, QDateTime>& part : parts_)
            total += part.size();
        return total;
    }

private:
    static constexpr size_t partCount = 64;

    // A path with its hash, worked out once for the part and the part's table. The paths of one folder
    // often have one length: the hash tells them apart before their text is compared. A table's removal
    // hashes again every entry after the removed one, which then costs nothing: without the hash kept,
    // a million paths took 16 MB less but renames and their undo a tenth longer.
    struct Key
    {
        QString path;
        size_t hash = 0;

        bool operator==(const Key& other) const { return hash == other.hash && path == other.path; }
        friend size_t qHash(const Key& key, size_t seed) noexcept { return key.hash ^ seed; }
    };
    static Key keyOf(QString path)
    {
        const size_t hash = qHash(path);
        return {std::move(path), hash};
    }

    // The part by the hash's top bits: the tables pick their buckets by its low ones.
    static size_t partOf(const Key& key) { return (key.hash >> (sizeof(size_t) * 8 - 6)) % partCount; }
    QHash<Key, QDateTime>& partFor(const Key& key) { return parts_[partOf(key)]; }
    const QHash<Key, QDateTime>& partFor(const Key& key) const { return parts_[partOf(key)]; }

    std::array<QHash<Key, QDateTime>, partCount> parts_;
};
