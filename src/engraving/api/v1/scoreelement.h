#pragma once

#include <cstdint>
#include <memory>

#include <QObject>
#include <QString>
#include <QVariant>

#include "engraving/types/types.h"

namespace tes::engraving {
class EngravingObject;
class IEngravingElementsProvider;
class Score;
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

    //! The wrapped object; null when there is none or the score has deleted it.
    EngravingObject* element() const;
    Ownership ownership() const { return m_ownership; }
    void setOwnership(Ownership o) { m_ownership = o; }

    //! Whether an object of this wrapper's score is still alive (true when that cannot be told).
    bool isLiveObject(const EngravingObject* o) const;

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

private:
    EngravingObject* m_element = nullptr;
    // The score's register of live objects, which tells whether the score has deleted the
    // object since: a wrapper may outlive it.
    std::shared_ptr<IEngravingElementsProvider> m_register;
    // The score of the object when wrapped: once it is gone, so is the object.
    const tes::engraving::Score* m_score = nullptr;
    // With the register, tells a new object at a reused address from the wrapped one.
    ElementType m_type = ElementType::INVALID;
    Ownership m_ownership = Ownership::PLUGIN_OWNED;
    mutable int m_apiversion = -1;
};
}
