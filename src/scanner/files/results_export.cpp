// The results as a CSV file: one row per issue, in the stored order of the results (not the order or the
// search of the table), every field quoted, and none that a spreadsheet would run as a formula.
#include "scanner/scanner.h"

#include "scanner/files/file_panels.h"
#include "scanner/files/files_state.h"

#include "model/nametools_display.h"

namespace {

constexpr int shownSuggestions = 3;

QString suggestionsText(const Issue& issue)
{
    QStringList parts;
    for (const Misspelling& misspelling : issue.misspellings) {
        parts.append(misspelling.word + QStringLiteral(": ") +
                     misspelling.suggestions.mid(0, shownSuggestions).join(QStringLiteral(" / ")));
    }
    return parts.join(QStringLiteral("; "));
}

// A spreadsheet takes a cell that begins with "=", "+", "-" or "@" for a formula, also after a tab or a
// carriage return. Names come from anywhere, so such a cell starts with an apostrophe, which makes the
// spreadsheet show it as text.
QString spreadsheetCell(const QString& text)
{
    if (!text.isEmpty() && QStringView(u"=+-@\t\r").contains(text.front()))
        return QLatin1Char('\'') + text;
    return text;
}

QString row(const QStringList& cells)
{
    QStringList guarded;
    guarded.reserve(cells.size());
    for (const QString& cell : cells)
        guarded.append(spreadsheetCell(cell));
    return NameTools::csv(guarded);
}

} // namespace

void Scanner::exportResults()
{
    // The file would hold no suggestions for the words still being searched.
    if (isFindingSuggestions_) {
        setStatus(QStringLiteral("Still looking for suggestions. Export the results once they are all in."));
        return;
    }
    const std::optional<QString> path =
        FilesState::askWhereToSave(*this, QStringLiteral("Export Results"),
                                   QStringLiteral("Quillvane Results.csv"), QStringLiteral("text/csv"));
    if (!path)
        return;

    QStringList lines{NameTools::csv({QStringLiteral("Name"), QStringLiteral("Misspelled Words"),
                                      QStringLiteral("Suggestions"), QStringLiteral("Date Modified"),
                                      QStringLiteral("Folder"), QStringLiteral("Full Path")})};
    lines.reserve(issues_.size() + 1);
    for (const Issue& issue : std::as_const(issues_)) {
        lines.append(row({issue.name(), issue.wordsText(), suggestionsText(issue), dateText(issue.modified),
                          issue.folder(), filePath(issue.url)}));
    }
    // No line feed after the last row.
    const platform::FileError error =
        fileSystem().writeFileTheNameStandsFor(*path, lines.join(QLatin1Char('\n')).toUtf8());
    if (error.failed()) {
        setStatus(QStringLiteral("Export failed: %1").arg(error.message));
        return;
    }
    setStatus(QStringLiteral("Exported %1 results to “%2”.")
                  .arg(issues_.size())
                  .arg(lastPathComponent(QUrl::fromLocalFile(*path))));
}
