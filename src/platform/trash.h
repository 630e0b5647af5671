#pragma once

#include "platform/filesystem.h"

#include <QString>

namespace platform {

struct TrashResult
{
    FileError error;
    QString trashedPath; // where the item now lies in the Trash (for restore); empty on failure
};

// The Trash. An item is moved, never copied and never deleted; restore never replaces anything.
class TrashService
{
public:
    virtual ~TrashService() = default;

    virtual TrashResult moveToTrash(const QString& path) = 0;
    // Moves a trashed item back to originalPath (which must be free) and forgets its Trash record.
    virtual FileError restore(const QString& trashedPath, const QString& originalPath) = 0;
};

} // namespace platform
