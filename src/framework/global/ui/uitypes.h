/*
 * Describes how the dialog of an address is shown: the container kind, the QML module and path of
 * the component, and a widget meta-type id that is zero unless a caller passes one.
 */
#pragma once

#include <cstdint>

#include <QString>

namespace orva::ui {
// How the interactive service shows the dialog of an address.
enum class ContainerType : int32_t {
    Undefined = 0,
    PrimaryPage = 1,
    QmlDialog = 2,
};

struct ContainerMeta {
    ContainerType type = ContainerType::Undefined;
    QString qmlModule;
    QString qmlPath;
    int32_t widgetMetaTypeId = 0;

    ContainerMeta() = default;
    ContainerMeta(ContainerType type, const QString& qmlModule, const QString& qmlPath, int32_t widgetMetaTypeId = 0)
        : type(type), qmlModule(qmlModule), qmlPath(qmlPath), widgetMetaTypeId(widgetMetaTypeId) {}
};
}
