#pragma once

#include <QJSValue>
#include <QMetaEnum>
#include <QVariant>
#include <QVariantMap>

#include "global/io/path.h"
#include "global/types/ret.h"
#include "global/types/retval.h"

namespace orva::api {
class IApiEngine;
enum class EnumType;

// A new frozen script object with one entry per key of the enumeration, in key order: the
// key's own name for EnumType::String, its number otherwise.
QJSValue enumToJsValue(IApiEngine* engine, const QMetaEnum& meta, EnumType type);

// What scripts get from a fallible call: "errcode", "success" and "text" (UTF-8),
// plus "value" when the call gives data (set whatever the success).
QVariantMap retToJs(const Ret& ret);

QVariant toQVariant(const QString& v);
QVariant toQVariant(const io::paths_t& paths);

template<typename T>
QVariantMap retValToJs(const RetVal<T>& rv)
{
    QVariantMap map = retToJs(rv.ret);
    map[QStringLiteral("value")] = toQVariant(rv.val);
    return map;
}
}
