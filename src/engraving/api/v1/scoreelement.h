#pragma once

#include <cstdint>

#include <QObject>
#include <QString>
#include <QVariant>

#include "engraving/types/types.h"

namespace tes::engraving {
class EngravingObject;
enum class Pid : int16_t;
}

namespace tes::engraving::apiv1 {
//! Who owns the object behind a wrapper.
enum class Ownership {
    PLUGIN_OWNED = 0, //!< the wrapper deletes the object with itself; changes skip undo
    SCORE_OWNED = 1,  //!< the score owns the object; changes go through undo
};

//! The base of every script object over a score object: a pointer, its ownership and the
//! script API version, made anew on every read.
class ScoreElement : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QVariant type READ type)
    Q_PROPERTY(QString name READ name)
    Q_PROPERTY(qreal spatium READ spatium)
    Q_PROPERTY(QString eid READ eid)

public:
    ScoreElement(EngravingObject* e, Ownership own);
    ~ScoreElement() override;

    EngravingObject* element() const { return m_element; }
    Ownership ownership() const { return m_ownership; }
    void setOwnership(Ownership o) { m_ownership = o; }

    //! The engine's "apiversion", or -1 when the engine has none above 0.
    int apiversion() const;

    QVariant type() const;
    QString name() const;
    qreal spatium() const;
    QString eid() const;

    Q_INVOKABLE QString userName() const;
    Q_INVOKABLE bool is(tes::engraving::apiv1::ScoreElement* other) const;

    //! The model property in script form: lengths in spatium units, fractions and ornament
    //! intervals as script objects.
    QVariant get(Pid pid) const;
    void set(Pid pid, const QVariant& value);
    void reset(Pid pid);

protected:
    EngravingObject* m_element = nullptr;

private:
    Ownership m_ownership = Ownership::PLUGIN_OWNED;
    mutable int m_apiversion = -1;
};
}
