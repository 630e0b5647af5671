// The results as a CSV file: one row per issue, in the stored order of the results (not the order or the
// search of the table), every field quoted.
#include "scanner/scanner.h"

#include "scanner/files/file_panels.h"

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

} // namespace

void Scanner::exportResults()
{
    const std::optional<QString> path =
        askWhereToSave(QStringLiteral("Export Results"), QStringLiteral("Quillvane Results.csv"),
                       QStringLiteral("text/csv"));
    if (!path)
        return;

    QStringList lines{NameTools::csv({QStringLiteral("Name"), QStringLiteral("Misspelled Words"),
                                      QStringLiteral("Suggestions"), QStringLiteral("Date Modified"),
                                      QStringLiteral("Folder"), QStringLiteral("Full Path")})};
    lines.reserve(issues_.size() + 1);
    for (const Issue& issue : std::as_const(issues_)) {
        lines.append(NameTools::csv({issue.name(), issue.wordsText(), suggestionsText(issue),
                                     dateText(issue.modified), issue.folder(), filePath(issue.url)}));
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
