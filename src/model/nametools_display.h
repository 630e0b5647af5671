#pragma once

// NameTools for showing and exporting names: the highlighted name of a result row, the tooltip of a
// name, and one line of comma-separated values.

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

namespace NameTools {

// One piece of a name as the result lists draw it. The widgets show a highlighted run in red and bold
// (the core holds no colours or fonts).
struct NameRun
{
    QString text{};
    bool highlighted = false;

    bool operator==(const NameRun&) const = default;
};

// The item's whole name (last path component) cut into runs, with the flagged words highlighted inside
// its stem; the extension never is. Each distinct word is looked for with its exact case first and,
// only when that finds nothing, ignoring case. A word counts only where it starts and ends at a word
// boundary: not inside a run of letters, except where a capital begins a new word of a camel-case name
// ("myFotos"). Works on user-perceived characters, so a match never splits an accented letter or an
// emoji. An empty name gives no runs.
QList<NameRun> highlighted(const QUrl& url, const QStringList& words);

// A text as one line for showing: a line break (line feed, carriage return, line or paragraph separator…)
// shows as "⏎", a tab as "⇥" and any other control character as "�", one UTF-16 unit for one, so offsets
// into the text still hold. Only for showing: the name itself is never changed.
QString oneLine(QString text);

// The help text of a name in the lists and panels: the name, a blank line, "In: " and the folder that
// holds the item (both on one line, as oneLine shows them), and, when marked, a blank line and "Marked for
// deletion".
QString tooltip(const QUrl& url, bool marked);

// One CSV line (no line end): every field in double quotes, inner double quotes doubled, joined by
// commas. Line breaks stay inside their quotes. No fields give the empty text.
QString csv(const QStringList& fields);

} // namespace NameTools
