/*
 * Registers an address to open a QML dialog, with widget type id zero.
 */
#include "iinteractiveuriregister.h"

using namespace orva::ui;

void IInteractiveUriRegister::registerQmlUri(const Uri& uri, const QString& qmlModule, const QString& qmlPath)
{
    registerUri(uri, ContainerMeta(ContainerType::QmlDialog, qmlModule, qmlPath, 0));
}
