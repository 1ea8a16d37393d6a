#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tes::preview {
// What the host leaves on disk: the output file, written whole or not at all, and nothing else
// (no temporary file, no runtime folder) after a run ended by a signal.

// Writes the bytes to `outPath` through a temporary file in the same folder and a rename, so a
// reader never sees half a file and a failure leaves no file. The temporary file has no name
// while it is written where the file system allows that, so that a run ended by any signal
// leaves none; elsewhere the handlers of installSignalCleanup remove it. Refuses an output that
// is the score itself. Returns an empty string on success, else the reason (with the system's).
std::string writeOutputFile(const std::string& outPath, const std::string& scorePath, const std::vector<uint8_t>& bytes);

// A run ended by a signal it can catch (timeout's SIGTERM, an interrupt, a hang-up, a CPU limit,
// an abort) removes what it made and then ends by that signal: the temporary output and the
// private runtime folder. A file-size limit does not end the run: the write past
// it fails with the system's reason. Call once, early in main; signals ignored already stay so.
void installSignalCleanup();

// The private runtime folder of the run, for the signal handlers to remove; empty: none.
void setRuntimeFolderForCleanup(const std::string& path);

// Removes the private runtime folder with what it holds, now; the handlers still remove it should
// it be made again (Qt makes the runtime folder it is asked for).
void removeRuntimeFolderForCleanup();
}
