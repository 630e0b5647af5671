#pragma once

#include <QByteArrayView>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QStringView>

namespace platform {

// Whether the system's MIME database gives a type to names that end in "." and this extension ("txt",
// "TAR"; case is ignored). The database is shared-mime-info's globs2 files, read once, on first use, from
// $XDG_DATA_HOME/mime and each folder of $XDG_DATA_DIRS (by default /usr/local/share and /usr/share).
bool isKnownFileExtension(QStringView extension);

// The extensions of the simple globs ("*.txt") in the text of one globs2 file, in lower case. Globs with
// wildcards or dots after the first ("*.tar.gz", "*.so.[0-9]*") and whole names ("makefile") give none.
QSet<QString> extensionsInGlobs(QByteArrayView globs2);

// The globs2 files to read, the user's own first.
QStringList mimeGlobFiles();

} // namespace platform
