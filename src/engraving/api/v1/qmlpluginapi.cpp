#include "qmlpluginapi.h"

#include <mutex>

#include <QtQml/qqml.h>

#include "apitypes.h"

namespace tes::engraving::apiv1 {
void PluginAPI::registerQmlTypes()
{
    // QML keeps one registration per type for the whole process
    static std::once_flag once;
    std::call_once(once, []() {
        qmlRegisterUncreatableMetaObject(enums::staticMetaObject, "Tessiva", 3, 0, "Enums",
                                         QStringLiteral("enumerations cannot be created"));
    });
}
}
