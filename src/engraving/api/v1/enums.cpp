/*
 * Gives scripts the enumerations' meta-object and turns a QMetaEnum into a property map from key
 * name to number. updateValue hands back the stored value, so a script's write leaves the entry
 * unchanged.
 */
#include "enums.h"

#include "global/log.h"

#include "enumtypes.h"

namespace tes::engraving::apiv1 {
const QMetaObject& scriptEnumsMetaObject()
{
    return enums::staticMetaObject;
}

QMetaEnum scriptEnum(const char* name)
{
    const QMetaObject& mo = enums::staticMetaObject;
    const int index = mo.indexOfEnumerator(name);
    // An unknown name gives index -1 and so an invalid QMetaEnum.
    return index < 0 ? QMetaEnum() : mo.enumerator(index);
}

Enum::Enum(const QMetaEnum& e, QObject* parent)
    : QQmlPropertyMap(this, parent)
{
    add(e);
}

void Enum::add(const QMetaEnum& e)
{
    ON_ASSERT_FAILED(e.isValid()) {
        return;
    }
    QVariantHash values;
    values.reserve(e.keyCount());
    for (int i = 0; i < e.keyCount(); ++i) {
        values.insert(QString::fromUtf8(e.key(i)), QVariant(e.value(i)));
    }
    insert(values);
}

QVariant Enum::updateValue(const QString& key, const QVariant&)
{
    return value(key);
}
}
