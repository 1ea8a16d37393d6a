#pragma once

#include <QString>
#include <QStringList>

#include "global/iprocess.h"
#include "global/modularity/inject.h"

#include "../apiobject.h"

namespace orva::api {
// Lets scripts run other programs; arguments reach the program one by one, never
// through a shell.
class ProcessApi : public ApiObject
{
    Q_OBJECT

public:
    explicit ProcessApi(IApiEngine* e);

    // Runs the program to its end; its exit code, -2 when it cannot be started.
    Q_INVOKABLE int execute(const QString& program, const QStringList& arguments);
    Q_INVOKABLE int execute(const QString& program);
    Q_INVOKABLE bool startDetached(const QString& program, const QStringList& arguments);
    Q_INVOKABLE bool startDetached(const QString& program);

private:
    ivra::modularity::GlobalInject<IProcess> process;
};
}
