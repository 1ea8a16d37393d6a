#pragma once

#include <QString>

#include "../apiobject.h"

namespace orva::api {
// Lets scripts write to the application log. The one-argument forms use the tag "Api".
class LogApi : public ApiObject
{
    Q_OBJECT

public:
    explicit LogApi(IApiEngine* e);

    Q_INVOKABLE void error(const QString& message);
    Q_INVOKABLE void error(const QString& tag, const QString& message);
    Q_INVOKABLE void warn(const QString& message);
    Q_INVOKABLE void warn(const QString& tag, const QString& message);
    Q_INVOKABLE void info(const QString& message);
    Q_INVOKABLE void info(const QString& tag, const QString& message);
    Q_INVOKABLE void debug(const QString& message);
    Q_INVOKABLE void debug(const QString& tag, const QString& message);
};
}
