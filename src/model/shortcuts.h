#pragma once

// The one table of keyboard shortcuts. Menus turn the entries into key sequences; tooltips and status
// messages quote their text ("(Ctrl+Alt+Z to undo)"), so a key changed here changes everywhere at once.

#include <QString>

#include <span>

namespace Shortcuts {

enum class Command {
    chooseFolder,
    home,
    showByName,
    showByWord,
    showAllItems,
    undo,
    scanAgain,
    stopScanning,
    findReplace,
    tidyUp,
    changeCase,
    numberDate,
    quickLook,
    revealInFileManager,
    copyName,
    toggleDeletionMark,
    moveMarkedToTrash,
    exportResults,
    help,
    settings,
    expandRenameTools,
    closeWindow,
    quit,
    // The text-editing items of the Edit menu: they act on the text field that has the focus, never on
    // the model (so Ctrl+Z in a field undoes typing, not a rename). Paste stays last.
    undoTyping,
    redoTyping,
    cut,
    copy,
    selectAll,
    paste,
};

struct Entry
{
    Command command;
    // For QKeySequence::fromString(…, QKeySequence::PortableText).
    QString keys;
    // As shown to the user in texts and tooltips.
    QString text;
};

// Every entry, in menu order.
std::span<const Entry> all();

const Entry& entry(Command command);

// "Ctrl+Alt+Z".
QString text(Command command);

// "Ctrl+Alt+Z" in the portable form that QKeySequence reads.
QString keys(Command command);

// The command that shows the result list at the given position (0: By Name, 1: By Word, 2: All Items);
// the n-th list gets Ctrl plus the digit n + 1.
Command forResultsList(int position);

} // namespace Shortcuts
