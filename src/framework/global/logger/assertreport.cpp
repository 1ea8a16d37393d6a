/*
 * Formats assertion and unreachable-point reports as red error lines through LogInput, each tagged
 * with the class and function taken from the signature.
 */
#include "assertreport.h"

#include "funcinfo.h"
#include "logger.h"
#include "loginput.h"

using namespace ivra::logger;

void ivra::logger::reportAssertFailed(const char* funcSig, const char* condition, const char* file, int line)
{
    if (Logger::instance()->level() < Level::Normal) {
        return;
    }
    LogInput(Logger::ERRR, ivra::funcinfo::classFuncBySig(funcSig), Color::Red).stream()
        << "ASSERT FAILED:" << "    " << condition << "    " << file << ":" << line;
}

void ivra::logger::reportUnreachable(const char* funcSig, const char* file, int line)
{
    if (Logger::instance()->level() >= Level::Normal) {
        LogInput(Logger::ERRR, ivra::funcinfo::classFuncBySig(funcSig), Color::Red).stream()
            << "\"UNREACHABLE    " << file << ":" << line;
    }
    // reportAssertFailed checks the level again, so at Normal or higher two lines are logged and
    // below it none.
    reportAssertFailed(funcSig, "UNREACHABLE was reached", file, line);
}
