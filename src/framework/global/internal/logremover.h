#pragma once

#include "global/io/path.h"
#include "global/types/datetime.h"
#include "global/types/string.h"

namespace orva {
// Keeps the log folder from growing: removes the "*.log" files directly in it whose
// date, read from the name (yyMMdd right after the first "_"), lies the given number
// of days or more in the past. File times are never read.
class LogRemover
{
public:
    // The pattern must end with "_yyMMdd.log" or "_yyMMdd_HHmmss.log"; otherwise the
    // assertion fails and nothing is removed. Beyond that check it plays no part:
    // every dated "*.log" file of the folder is a candidate, whatever its prefix.
    static void removeLogs(const io::path_t& logsDir, int olderThanDays, const String& pattern);

    // Every "*.log" file directly in the folder; empty (and an error logged) when the
    // folder cannot be scanned.
    static void scanDir(const io::path_t& logsDir, io::paths_t& logs);

    // The date after the first "_" of the name, or the null date.
    static Date parseDate(const String& fileName);

    // Removes each file in order; failures are ignored.
    static void removeFiles(const io::paths_t& files);
};
}
