/*
 * Deletes log files whose names carry a date at least a given number of days old. removeLogs lists
 * the *.log files directly in the folder and reads a date from the six digits after each name's
 * first underscore. It then removes the files old enough. Names without a readable date are kept.
 */
#include "logremover.h"

#include "global/io/dir.h"
#include "global/io/file.h"
#include "global/log.h"

using namespace orva;

void LogRemover::removeLogs(const io::path_t& logsDir, int olderThanDays, const String& pattern)
{
    // Only the two dated name forms are accepted; any other pattern ends the call before anything
    // is scanned.
    ON_ASSERT_FAILED(pattern.endsWith(u"_yyMMdd.log") || pattern.endsWith(u"_yyMMdd_HHmmss.log")) {
        return;
    }

    io::paths_t files;
    scanDir(logsDir, files);

    const Date today = Date::currentDate();
    io::paths_t toRemove;
    for (const io::path_t& file : files) {
        const String name = io::filename(file, true).toString();
        const Date date = parseDate(name);
        if (date.isNull()) {
            continue;
        }
        // With olderThanDays 7 a file dated seven or more days before today is removed; with 0
        // every dated file goes, today's included.
        if (date.daysTo(today) >= olderThanDays) {
            toRemove.push_back(file);
        }
    }

    removeFiles(toRemove);
}

void LogRemover::scanDir(const io::path_t& logsDir, io::paths_t& logs)
{
    RetVal<io::paths_t> rv = io::Dir::scanFiles(logsDir, { "*.log" }, io::ScanMode::FilesInCurrentDir);
    if (!rv.ret.success()) {
        LOG_ERROR() << "failed scan dir: " << logsDir;
    }
    // Assigned even after a failed scan, so removal works on whatever list came back.
    logs = rv.val;
}

Date LogRemover::parseDate(const String& fileName)
{
    // Only the first underscore counts: in "my_app_241305.log" the two characters read as the year
    // are "ap", parsing fails and the file stays.
    const size_t underscore = fileName.indexOf(u'_');
    if (underscore == nidx) {
        return Date();
    }
    const String rest = fileName.mid(underscore + 1);

    auto number = [&rest](size_t pos, int min, int max, int& out) {
        bool ok = false;
        out = rest.mid(pos, 2).toInt(&ok);
        return ok && out >= min && out <= max;
    };

    int yy = 0;
    int mm = 0;
    int dd = 0;
    // Two digits each for year, month and day; the year field runs 1 to 99, giving years 2001 to
    // 2099. Example: "app_241305.log" reads month 13, fails, and is kept.
    if (!number(0, 1, 99, yy) || !number(2, 1, 12, mm) || !number(4, 1, 31, dd)) {
        return Date();
    }
    // The day is not checked against the month: the day count rolls it over.
    return Date(2000 + yy, mm, dd);
}

void LogRemover::removeFiles(const io::paths_t& files)
{
    for (const io::path_t& file : files) {
        io::File::remove(file);
    }
}
