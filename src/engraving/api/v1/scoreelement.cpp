#include "scoreelement.h"

#include <cmath>

#include <QJSEngine>
#include <QMetaEnum>
#include <QPointF>

#include "global/log.h"

#include "engraving/dom/engravingitem.h"
#include "engraving/dom/engravingobject.h"
#include "engraving/dom/measure.h"
#include "engraving/dom/property.h"
#include "engraving/dom/score.h"
#include "engraving/style/style.h"
#include "engraving/types/propertyvalue.h"

#include "elements.h"
#include "enums.h"

namespace tes::engraving::apiv1 {
ScoreElement::ScoreElement(EngravingObject* e, Ownership own)
    : m_element(e), m_ownership(own)
{
}

ScoreElement::~ScoreElement()
{
    if (m_ownership == Ownership::PLUGIN_OWNED) {
        delete m_element;
    }
}

int ScoreElement::apiversion() const
{
    if (m_apiversion != -1) {
        return m_apiversion;
    }
    const QJSEngine* engine = qjsEngine(this);
    ON_ASSERT_FAILED(engine) {
        return -1;
    }
    m_apiversion = engine->property("apiversion").toInt();
    ON_ASSERT_FAILED(m_apiversion > 0) {
        m_apiversion = -1;
    }
    return m_apiversion;
}

QVariant ScoreElement::type() const
{
    const int t = static_cast<int>(m_element->type());
    if (apiversion() == 1) {
        return t;
    }
    const QMetaEnum e = QMetaEnum::fromType<enums::ElementType>();
    const char* key = e.valueToKey(t);
    return key ? QString::fromLatin1(key) : QString();
}

QString ScoreElement::name() const
{
    return QString::fromLatin1(m_element->typeName());
}

qreal ScoreElement::spatium() const
{
    if (m_element->isEngravingItem()) {
        return static_cast<const tes::engraving::EngravingItem*>(m_element)->spatium();
    }
    return m_element->score()->style().spatium();
}

QString ScoreElement::eid() const
{
    return QString::fromStdString(m_element->eid().toStdString());
}

QString ScoreElement::userName() const
{
    return m_element->translatedTypeUserName().toQString();
}

bool ScoreElement::is(ScoreElement* other) const
{
    return other && other->m_element == m_element;
}

QVariant ScoreElement::get(Pid pid) const
{
    if (!m_element) {
        return QVariant();
    }
    const PropertyValue v = m_element->getProperty(pid);
    switch (v.type()) {
    case P_TYPE::POINT: {
        const double sp = spatium();
        const orva::PointF p = v.value<orva::PointF>();
        return QVariant(QPointF(p.x() / sp, p.y() / sp));
    }
    case P_TYPE::SPATIUM:
        return v.value<Spatium>().val();
    case P_TYPE::MILLIMETRE:
        return v.value<orva::Millimetre>().val() / spatium();
    case P_TYPE::ORNAMENT_INTERVAL:
        return QVariant::fromValue(toScript(new OrnamentIntervalWrapper(v.value<OrnamentInterval>())));
    case P_TYPE::FRACTION:
        return QVariant::fromValue(wrapFraction(v.value<tes::engraving::Fraction>()));
    default:
        return v.toQVariant();
    }
}

namespace {
double finiteOrZero(double v)
{
    return std::isfinite(v) ? v : 0.0;
}

Align alignFromFlags(int flags)
{
    Align a;
    switch (flags & 35) {
    case 1: a.horizontal = AlignH::RIGHT;
        break;
    case 2: a.horizontal = AlignH::HCENTER;
        break;
    default: a.horizontal = AlignH::LEFT;
        break;
    }
    switch (flags & 28) {
    case 4: a.vertical = AlignV::BOTTOM;
        break;
    case 8: a.vertical = AlignV::VCENTER;
        break;
    case 16: a.vertical = AlignV::BASELINE;
        break;
    default: a.vertical = AlignV::TOP;
        break;
    }
    return a;
}
}

void ScoreElement::set(Pid pid, const QVariant& value)
{
    if (!m_element) {
        return;
    }
    PropertyValue newValue;
    switch (propertyType(pid)) {
    case P_TYPE::POINT: {
        const double sp = spatium();
        const QPointF p = value.toPointF();
        newValue = orva::PointF(finiteOrZero(p.x()) * sp, finiteOrZero(p.y()) * sp);
        break;
    }
    case P_TYPE::MILLIMETRE:
        newValue = orva::Millimetre(value.toDouble() * spatium());
        break;
    case P_TYPE::ORNAMENT_INTERVAL: {
        const auto* o = value.value<OrnamentIntervalWrapper*>();
        if (!o) {
            LOGW() << "trying to assign value of wrong type to ornament interval property";
            return;
        }
        newValue = o->ornamentInterval();
        break;
    }
    case P_TYPE::ALIGN:
        newValue = alignFromFlags(value.toInt());
        break;
    case P_TYPE::FRACTION: {
        const auto* f = value.value<apiv1::Fraction*>();
        if (!f) {
            LOGW() << "trying to assign value of wrong type to fractional property";
            return;
        }
        const tes::engraving::Fraction nf = f->fraction();
        if (pid == Pid::TIMESIG_ACTUAL && m_element->type() == ElementType::MEASURE
            && m_ownership == Ownership::SCORE_OWNED) {
            auto* m = static_cast<tes::engraving::Measure*>(m_element);
            const tes::engraving::Fraction cur = m->ticks();
            if (nf.numerator() * cur.denominator() != cur.numerator() * nf.denominator()) {
                m->adjustToLen(nf, true);
            }
            return;
        }
        newValue = nf;
        break;
    }
    default:
        newValue = PropertyValue::fromQVariant(value, propertyType(pid));
        break;
    }

    const PropertyFlags flag = m_element->propertyFlags(pid) == PropertyFlags::NOSTYLE
                               ? PropertyFlags::NOSTYLE : PropertyFlags::UNSTYLED;
    if (m_ownership == Ownership::SCORE_OWNED) {
        m_element->undoChangeProperty(pid, newValue, flag);
    } else {
        m_element->setProperty(pid, newValue);
        m_element->setPropertyFlags(pid, flag);
    }
}

void ScoreElement::reset(Pid pid)
{
    if (!m_element) {
        return;
    }
    if (m_ownership == Ownership::SCORE_OWNED) {
        m_element->undoResetProperty(pid);
    } else {
        m_element->resetProperty(pid);
    }
}
}
