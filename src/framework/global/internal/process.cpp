/*
 * Implements the process interface on QProcess: execute runs a program and waits for its exit
 * code, startDetached launches one that outlives the caller.
 */
#include "process.h"

#include <QProcess>
#include <QStringList>

using namespace orva;

namespace {
QStringList toQList(const std::vector<std::string>& args)
{
    QStringList list;
    list.reserve(static_cast<qsizetype>(args.size()));
    for (const std::string& a : args) {
        list << QString::fromStdString(a);
    }
    return list;
}
}

int Process::execute(const std::string& program, const std::vector<std::string>& args)
{
    // QProcess::execute gives -2 when the program cannot start and -1 when it crashes.
    return QProcess::execute(QString::fromStdString(program), toQList(args));
}

bool Process::startDetached(const std::string& program, const std::vector<std::string>& args)
{
    return QProcess::startDetached(QString::fromStdString(program), toQList(args), QString());
}
