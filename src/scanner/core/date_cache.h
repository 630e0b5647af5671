#pragma once

// The modification dates already read, by path.
//
// A scan of a million flagged names puts a million dates in here, a few hundred at a time on the main
// thread. One hash table would grow by rehashing everything it holds in one turn (a few hundred
// milliseconds at half a million entries, with the window waiting); split into many small tables, each
// grows on its own, a small part at a time.
//
// An entry is found by its path's hash and holds the item's URL, which shares its text with the lists:
// no copy of the path, and no string per entry (a million paths cost 20 MB less than when the table was
// keyed by the path itself). The path is compared with the URL's only when the hashes match; paths whose
// hashes match another's are kept by path, apart.

#include "model/types.h"

#include <QDateTime>
#include <QHash>
#include <QString>
#include <QUrl>

#include <array>

// The hash of a path (the tests give one that makes paths collide).
struct PathHash
{
    size_t operator()(const QString& path) const noexcept { return qHash(path); }
};

template <typename Hash = PathHash> class DateCacheOf
{
public:
    const QDateTime* find(const QString& path) const
    {
        const size_t hash = Hash{}(path);
        const Part& part = partFor(hash);
        if (const auto found = part.constFind(hash); found != part.cend() && filePath(found->url) == path)
            return &found->date;
        if (collided_.isEmpty())
            return nullptr;
        const auto found = collided_.constFind(path);
        return found == collided_.cend() ? nullptr : &found.value();
    }
    // `path` is filePath(url), at hand where a date is kept.
    void insert(const QUrl& url, const QString& path, const QDateTime& date)
    {
        const size_t hash = Hash{}(path);
        Part& part = partFor(hash);
        const auto found = part.find(hash);
        if (found == part.end()) {
            part.insert(hash, Dated{url, date});
            if (!collided_.isEmpty())
                collided_.remove(path);
        } else if (filePath(found->url) == path) {
            *found = Dated{url, date};
        } else {
            collided_.insert(path, date);
        }
    }
    void remove(const QString& path)
    {
        const size_t hash = Hash{}(path);
        Part& part = partFor(hash);
        if (const auto found = part.find(hash); found != part.end() && filePath(found->url) == path)
            part.erase(found);
        else if (!collided_.isEmpty())
            collided_.remove(path);
    }
    void clear()
    {
        for (Part& part : parts_)
            part.clear();
        collided_.clear();
    }
    void reserve(qsizetype size)
    {
        for (Part& part : parts_)
            part.reserve(size / qsizetype(partCount) + 1);
    }
    qsizetype size() const
    {
        qsizetype total = collided_.size();
        for (const Part& part : parts_)
            total += part.size();
        return total;
    }

private:
    static constexpr size_t partCount = 64;

    struct Dated
    {
        QUrl url;
        QDateTime date;
    };
    using Part = QHash<size_t, Dated>; // by the hash of the path

    // The part by the hash's top bits: the tables pick their buckets by its low ones.
    static size_t partOf(size_t hash) { return (hash >> (sizeof(size_t) * 8 - 6)) % partCount; }
    Part& partFor(size_t hash) { return parts_[partOf(hash)]; }
    const Part& partFor(size_t hash) const { return parts_[partOf(hash)]; }

    std::array<Part, partCount> parts_;
    QHash<QString, QDateTime> collided_; // the paths whose hash an entry of the parts holds already
};
using DateCache = DateCacheOf<>;
