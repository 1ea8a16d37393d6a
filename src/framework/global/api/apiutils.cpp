/*
 * Turns native results, path lists and enumerations into values scripts can read: result maps,
 * string lists and frozen objects of enumeration keys.
 */
#include "apiutils.h"

#include <QStringList>

#include "iapiengine.h"
#include "iapiregister.h"

QVariantMap orva::api::retToJs(const Ret& ret)
{
    QVariantMap map;
    map[QStringLiteral("errcode")] = ret.code();
    map[QStringLiteral("success")] = ret.success();
    // Ret text is a std::string, read here as UTF-8.
    map[QStringLiteral("text")] = QString::fromStdString(ret.text());
    return map;
}

QVariant orva::api::toQVariant(const QString& v)
{
    return QVariant(v);
}

QVariant orva::api::toQVariant(const io::paths_t& paths)
{
    QStringList list;
    // QStringList sizes are qsizetype, so the count is cast once to reserve room before appending.
    list.reserve(static_cast<qsizetype>(paths.size()));
    for (const io::path_t& p : paths) {
        list << p.toQString();
    }
    return QVariant(list);
}

QJSValue orva::api::enumToJsValue(IApiEngine* engine, const QMetaEnum& meta, EnumType type)
{
    QJSValue obj = engine->newObject();
    for (int i = 0; i < meta.keyCount(); ++i) {
        const QString key = QString::fromLatin1(meta.key(i));
        obj.setProperty(key, type == EnumType::String ? QJSValue(key) : QJSValue(meta.value(i)));
    }
    // Freezing stops a script from changing the values the keys map to.
    return engine->freeze(obj);
}
