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
        const QHash<QString, QDateTime>& part = partFor(path);
        const auto found = part.constFind(path);
        return found == part.cend() ? nullptr : &found.value();
    }
    void insert(QString path, const QDateTime& date)
    {
        QHash<QString, QDateTime>& part = partFor(path);
        part.insert(std::move(path), date);
    }
    void remove(const QString& path) { partFor(path).remove(path); }
    void clear()
    {
        for (QHash<QString, QDateTime>& part : parts_)
            part.clear();
    }
    void reserve(qsizetype size)
    {
        for (QHash<QString, QDateTime>& part : parts_)
            part.reserve(size / qsizetype(partCount) + 1);
    }
    qsizetype size() const
    {
        qsizetype total = 0;
        for (const QHash<QString, QDateTime>& part : parts_)
            total += part.size();
        return total;
    }

private:
    static constexpr size_t partCount = 64;

    QHash<QString, QDateTime>& partFor(const QString& path) { return parts_[qHash(path) % partCount]; }
    const QHash<QString, QDateTime>& partFor(const QString& path) const
    {
        return parts_[qHash(path) % partCount];
    }

    std::array<QHash<QString, QDateTime>, partCount> parts_;
};
