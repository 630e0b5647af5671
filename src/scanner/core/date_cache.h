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

#include <algorithm>
#include <array>
#include <cstring>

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

    // The paths of one folder often have one length and differ near their end: two keys are compared
    // there first, before the whole text, which begins with the folder they share.
    struct Key
    {
        QString path;

        bool operator==(const Key& other) const
        {
            const qsizetype size = path.size();
            if (size != other.path.size())
                return false;
            const QChar* const mine = path.constData();
            const QChar* const theirs = other.path.constData();
            constexpr qsizetype endLength = 8;
            if (size >= endLength && std::memcmp(mine + size - endLength, theirs + size - endLength,
                                                 endLength * sizeof(QChar)) != 0)
                return false;
            return std::memcmp(mine, theirs, size_t(size) * sizeof(QChar)) == 0;
        }
        friend size_t qHash(const Key& key, size_t seed) noexcept { return qHash(key.path, seed); }
    };
    static Key keyOf(QString path) { return {std::move(path)}; }

    // The part by a short hash of the path's end, where the items of a folder differ; the tables hash the
    // whole path.
    static size_t partOf(const Key& key)
    {
        const QString& path = key.path;
        size_t hash = 0;
        for (qsizetype i = std::max<qsizetype>(0, path.size() - 16); i < path.size(); ++i)
            hash = hash * 31 + path.at(i).unicode();
        return hash % partCount;
    }
    QHash<Key, QDateTime>& partFor(const Key& key) { return parts_[partOf(key)]; }
    const QHash<Key, QDateTime>& partFor(const Key& key) const { return parts_[partOf(key)]; }

    std::array<QHash<Key, QDateTime>, partCount> parts_;
};
