#pragma once

#include <QMetaEnum>
#include <QQmlPropertyMap>
#include <QString>

namespace tes::engraving::apiv1 {
//! The script enumerations' meta-object: every script enumeration by its name.
const QMetaObject& scriptEnumsMetaObject();

//! The script enumeration of that name; an invalid one for a name there is none of.
QMetaEnum scriptEnum(const char* name);

//! An enumeration as scripts see it: one read-only entry per key, valued with the key's
//! number. Frozen once filled; the objects are shared by every script of the process, so
//! an assignment to an entry keeps the stored value.
class Enum : public QQmlPropertyMap
{
    Q_OBJECT

public:
    explicit Enum(const QMetaEnum& e, QObject* parent = nullptr);

    //! Adds every key of the enumeration; an entry already present takes the new value.
    void add(const QMetaEnum& e);

protected:
    QVariant updateValue(const QString& key, const QVariant& input) override;
};
}
