#pragma once

// The subcommands of quillvane-bench. A benchmark registers itself with one line at namespace scope in
// its own file:
//
//     QUILLVANE_BENCH_COMMAND(scan, "scan DIR [--lang en|es|fr|de]", runScanBench);
//
// where the function takes the arguments after the subcommand's name and returns the exit status.

#include <QStringList>

class QTemporaryDir;

namespace bench {

using Command = int (*)(const QStringList& arguments);

struct Registration
{
    Registration(const char* name, const char* usage, Command run);
};

// The peak resident set size of this process so far, in megabytes.
double peakResidentMegabytes();

// Points the XDG folders and Enchant's word-list folder into `home`, so that a run reads and touches none of
// the user's own settings, word lists or logs. False when `home` is not valid or a folder cannot be made.
bool isolateUserFolders(const QTemporaryDir& home);

} // namespace bench

#define QUILLVANE_BENCH_COMMAND(name, usage, function)                                                       \
    static const ::bench::Registration benchRegistration_##name(#name, usage, function)
