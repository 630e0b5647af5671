#pragma once

// The Rename Tools preview as a pure function of the options and the items: what the model shows before
// anything is renamed. It reads the disk (folder or file, dates, whether a new name is taken) and changes
// nothing, so it may run on any thread; the model runs it for every option change (scanner.h).

#include "model/nametools_rename.h"
#include "model/types.h"
#include "platform/filesystem.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QUrl>

#include <atomic>
#include <memory>
#include <optional>

namespace batchpreview {

// The 25 options of the Rename Tools (the sheet's flag and the preview itself are not options).
struct Options
{
    BatchTool tool = BatchTool::findReplace;
    ItemScope scope = ItemScope::all;
    QString findText;
    QString replaceText;
    bool findMatchCase = false;
    bool findWholeWords = false;
    NameTools::TidyOptions tidy;
    CaseStyle caseStyle = CaseStyle::title;
    bool keepAcronyms = true;
    bool addNumber = true;
    int numberStart = 1;
    int numberDigits = 3;
    AffixPosition numberPosition = AffixPosition::suffix;
    bool numberPerFolder = true;
    bool addDate = false;
    DateSource dateSource = DateSource::created;
    QString dateFormat = QStringLiteral("yyyy-MM-dd");
    AffixPosition datePosition = AffixPosition::prefix;
    QString affixSeparator = QStringLiteral(" ");
};

inline const QString notValid = QStringLiteral("Not a valid name");
inline const QString sameAsAnother = QStringLiteral("Same as another new name");
inline const QString inUse = QStringLiteral("Name already in use");

// The items of a scope, read from the disk and put in preview order: parent folder path in code-point
// order, then names in the file manager's order. `files` and `folders` keep only what the disk says the
// item is. Their folders are asked once whether they are on a FAT-family drive. Made once per opening of
// the sheet and kept while the items stay the same, since typing in the find field rebuilds the preview on
// every keystroke; whether a new name is taken is asked of the disk at every rebuild.
struct Prepared;
// When `stop` is given and becomes true, it ends early with none.
std::shared_ptr<const Prepared> prepare(const QList<QUrl>& items, ItemScope scope,
                                        const platform::FileSystem& files,
                                        const std::atomic<bool>* stop = nullptr);
// Whether `prepared` was made from exactly these items and this scope.
bool preparedFrom(const Prepared& prepared, const QList<QUrl>& items, ItemScope scope);

// How many items of the scope `prepared` holds.
qsizetype itemCount(const Prepared& prepared);

// The rows of the items whose name would change, in preview order, each with its problem if it has one.
// When `stop` is given and becomes true, the build ends early with no rows (its result is not wanted).
QList<BatchPreviewItem> build(const Options& options, const Prepared& items,
                              const platform::FileSystem& files, const std::atomic<bool>* stop = nullptr);
// prepare() and build() in one.
QList<BatchPreviewItem> build(const Options& options, const QList<QUrl>& items,
                              const platform::FileSystem& files);

// Find & Replace of plain text, as NameTools::findReplace, with a short road for the common case of
// printable ASCII on both sides (where characters, case folding and word boundaries are the ASCII ones).
QString findReplace(const QString& text, const QString& find, const QString& replace, bool matchCase,
                    bool wholeWords);

// The creation date (birth time; none where the file system does not record one) or the content
// modification date of the item, read afresh; none when it cannot be read.
std::optional<QDateTime> dateOf(const platform::FileSystem& files, const QString& path, DateSource source);

// The date in the ICU date pattern, in the user's locale and time zone; none for a pattern ICU refuses.
std::optional<QString> formatDate(const QDateTime& date, const QString& pattern);

// Comparison by Unicode code points (UTF-16 code-unit order puts U+E000…U+FFFF after the surrogates).
int compareCodePoints(QStringView a, QStringView b);

} // namespace batchpreview
