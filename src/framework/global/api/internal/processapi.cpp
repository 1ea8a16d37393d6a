/*
 * Forwards script requests to run programs to the injected process service, turning Qt strings and
 * lists into standard strings. Each form without arguments goes through its two-argument form with
 * an empty list.
 */
#include "processapi.h"

#include <string>
#include <vector>

#include "global/log.h"

using namespace orva;
using namespace orva::api;

namespace {
// Converts each element in list order; the reserve sizes the vector once from the list's length.
std::vector<std::string> toStd(const QStringList& list)
{
    std::vector<std::string> result;
    result.reserve(static_cast<size_t>(list.size()));
    for (const QString& s : list) {
        result.push_back(s.toStdString());
    }
    return result;
}
}

ProcessApi::ProcessApi(IApiEngine* e)
    : ApiObject(e)
{
}

int ProcessApi::execute(const QString& program, const QStringList& arguments)
{
    const auto& p = process.get();
    // Without a process service, execute answers -2 and startDetached false, each after an error
    // log line.
    if (!p) {
        LOGE() << "no process service";
        return -2;
    }
    return p->execute(program.toStdString(), toStd(arguments));
}

int ProcessApi::execute(const QString& program)
{
    return execute(program, QStringList());
}

bool ProcessApi::startDetached(const QString& program, const QStringList& arguments)
{
    const auto& p = process.get();
    if (!p) {
        LOGE() << "no process service";
        return false;
    }
    return p->startDetached(program.toStdString(), toStd(arguments));
}

bool ProcessApi::startDetached(const QString& program)
{
    return startDetached(program, QStringList());
}
