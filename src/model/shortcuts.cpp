/*
 * Keeps the keyboard shortcuts of the program's commands in one constant table, built on first use
 * and never changed afterwards. Callers either walk the whole table or ask for one command, and
 * the single-command lookups all go through the same linear search, which ends the program when a
 * command has no row. A separate mapping turns a position in the results list into the command
 * that shows that list.
 */
#include "model/shortcuts.h"

#include <QtGlobal>

#include <array>

namespace Shortcuts {
namespace {

// Keys that Linux desktops keep for themselves are avoided: Ctrl+Alt+T opens a terminal (Tidy Up takes
// Ctrl+Alt+U), Ctrl+Alt+Delete logs out (moving to the Trash takes Ctrl+Shift+Delete), and full screen and
// help have their usual F11 and F1.
const std::array<Entry, 29>& table()
{
    // The array size must follow the rows: one row too many does not compile, while one too few
    // leaves an empty entry at the end that all() would hand out. No two rows share a key
    // combination, so typing undo (Ctrl+Z) and the other undo (Ctrl+Alt+Z) stay apart. The two
    // strings of a row differ only where the Delete key is involved.
    static const std::array<Entry, 29> entries{{
        {Command::chooseFolder, QStringLiteral("Ctrl+O"), QStringLiteral("Ctrl+O")},
        {Command::home, QStringLiteral("Ctrl+Shift+H"), QStringLiteral("Ctrl+Shift+H")},
        {Command::showByName, QStringLiteral("Ctrl+1"), QStringLiteral("Ctrl+1")},
        {Command::showByWord, QStringLiteral("Ctrl+2"), QStringLiteral("Ctrl+2")},
        {Command::showAllItems, QStringLiteral("Ctrl+3"), QStringLiteral("Ctrl+3")},
        {Command::undo, QStringLiteral("Ctrl+Alt+Z"), QStringLiteral("Ctrl+Alt+Z")},
        {Command::scanAgain, QStringLiteral("Ctrl+R"), QStringLiteral("Ctrl+R")},
        {Command::stopScanning, QStringLiteral("Ctrl+."), QStringLiteral("Ctrl+.")},
        {Command::findReplace, QStringLiteral("Ctrl+Alt+F"), QStringLiteral("Ctrl+Alt+F")},
        {Command::tidyUp, QStringLiteral("Ctrl+Alt+U"), QStringLiteral("Ctrl+Alt+U")},
        {Command::changeCase, QStringLiteral("Ctrl+Alt+C"), QStringLiteral("Ctrl+Alt+C")},
        {Command::numberDate, QStringLiteral("Ctrl+Alt+N"), QStringLiteral("Ctrl+Alt+N")},
        {Command::quickLook, QStringLiteral("Ctrl+Y"), QStringLiteral("Ctrl+Y")},
        {Command::revealInFileManager, QStringLiteral("Ctrl+Shift+R"), QStringLiteral("Ctrl+Shift+R")},
        {Command::copyName, QStringLiteral("Ctrl+Shift+C"), QStringLiteral("Ctrl+Shift+C")},
        {Command::toggleDeletionMark, QStringLiteral("Del"), QStringLiteral("Delete")},
        {Command::moveMarkedToTrash, QStringLiteral("Ctrl+Shift+Del"), QStringLiteral("Ctrl+Shift+Delete")},
        {Command::exportResults, QStringLiteral("Ctrl+E"), QStringLiteral("Ctrl+E")},
        {Command::help, QStringLiteral("F1"), QStringLiteral("F1")},
        {Command::settings, QStringLiteral("Ctrl+,"), QStringLiteral("Ctrl+,")},
        {Command::expandRenameTools, QStringLiteral("F11"), QStringLiteral("F11")},
        {Command::closeWindow, QStringLiteral("Ctrl+W"), QStringLiteral("Ctrl+W")},
        {Command::quit, QStringLiteral("Ctrl+Q"), QStringLiteral("Ctrl+Q")},
        {Command::undoTyping, QStringLiteral("Ctrl+Z"), QStringLiteral("Ctrl+Z")},
        {Command::redoTyping, QStringLiteral("Ctrl+Shift+Z"), QStringLiteral("Ctrl+Shift+Z")},
        {Command::cut, QStringLiteral("Ctrl+X"), QStringLiteral("Ctrl+X")},
        {Command::copy, QStringLiteral("Ctrl+C"), QStringLiteral("Ctrl+C")},
        {Command::selectAll, QStringLiteral("Ctrl+A"), QStringLiteral("Ctrl+A")},
        {Command::paste, QStringLiteral("Ctrl+V"), QStringLiteral("Ctrl+V")},
    }};
    return entries;
}

} // namespace

// The span points into the static table, so it stays valid after the call, and its order is that
// of the rows.
std::span<const Entry> all()
{
    return table();
}

// Returns a reference into the static table. The first matching row wins, and qFatal does not
// return, so no value is needed after the loop.
const Entry& entry(Command command)
{
    for (const Entry& candidate : table()) {
        if (candidate.command == command)
            return candidate;
    }
    // Every command has a row; a missing one is a programming error caught by the tests.
    qFatal("Shortcuts: no entry for command %d", static_cast<int>(command));
}

QString text(Command command)
{
    return entry(command).text;
}

QString keys(Command command)
{
    return entry(command).keys;
}

// Positions count from zero, so position 1 gives showByWord, whose key is Ctrl+2. Zero, negative
// numbers and anything above 2 fall back to showByName.
Command forResultsList(int position)
{
    switch (position) {
    case 1:
        return Command::showByWord;
    case 2:
        return Command::showAllItems;
    default:
        return Command::showByName;
    }
}

} // namespace Shortcuts
