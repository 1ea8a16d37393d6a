/*
 * Models a chord's stem, whose drawn length is the base length from chord layout plus the user
 * length, both in spatium units. Dragging the single grip changes only the user length and moves
 * the chord's hook with it at once. Stem direction and its link to the master are read and written
 * through the parent chord. A stem that has no chord answers neutral values.
 */
#include "stem.h"

#include <cmath>

#include "engraving/style/style.h"

#include "chord.h"
#include "editdata.h"
#include "hook.h"
#include "score.h"
#include "tremolosinglechord.h"

using orva::PointF;

namespace tes::engraving {
namespace {
// The stem's line width follows the stemWidth style value.
const ElementStyle stemStyle {
    { Sid::stemWidth, Pid::LINE_WIDTH },
};

// Any NaN or infinite value becomes 0, so a position handed to layout is always finite.
double stemFinite(double v)
{
    return std::isfinite(v) ? v : 0.0;
}
}

Stem::Stem(Chord* parent)
    : EngravingItem(ElementType::STEM, parent)
{
    initElementStyle(&stemStyle);
    // This starts the user length at its default of zero spatium.
    resetProperty(Pid::USER_LEN);
}

Stem::Stem(const Stem& other)
    : EngravingItem(other), m_baseLength(other.m_baseLength), m_userLength(other.m_userLength),
    m_lineWidth(other.m_lineWidth)
{
}

Stem* Stem::clone() const
{
    return new Stem(*this);
}

Chord* Stem::chord() const
{
    EngravingObject* p = parent();
    // Returns null when the parent is not a chord. Every caller in this file checks for that.
    return p && p->isChord() ? static_cast<Chord*>(p) : nullptr;
}

bool Stem::up() const
{
    const Chord* c = chord();
    return !c || c->ldata()->up;
}

staff_idx_t Stem::vStaffIdx() const
{
    const Chord* c = chord();
    // Adds the chord's staff move, so a cross-staff stem reports the staff it is drawn on.
    return c ? staffIdx() + c->staffMove() : EngravingItem::vStaffIdx();
}

double Stem::lineWidthMag() const
{
    const Chord* c = chord();
    // For example, a width of 0.1 spatium with a spatium of 1.75 and a chord mag of 0.7 gives
    // 0.1225.
    return m_lineWidth.val() * spatium() * (c ? c->intrinsicMag() : 1.0);
}

PointF Stem::flagPosition() const
{
    // For example, a base of 3.5, a user length of -0.5 and a spatium of 2 give 6, so an up stem
    // ends 6 above its position.
    const double len = (m_baseLength.val() + m_userLength.val()) * spatium();
    const PointF p = ldata()->pos() + offset();
    const double x = p.x() + ldata()->bbox(LD_ACCESS::MAYBE_NOTINITED).left();
    const double y = p.y() + (up() ? -len : len);
    return PointF(stemFinite(x), stemFinite(y));
}

std::vector<PointF> Stem::gripsPositions(const EditData&) const
{
    // The one grip sits at the line's end point, in page coordinates.
    return { pagePos() + ldata()->line.p2() };
}

void Stem::startEdit(EditData& ed)
{
    EngravingItem::startEdit(ed);
    if (std::shared_ptr<ElementEditData> eed = ed.getData(this)) {
        // The user length is saved here so that the edit can be undone as one step.
        eed->pushProperty(Pid::USER_LEN);
    }
}

void Stem::startDragGrip(EditData& ed)
{
    EngravingItem::startDragGrip(ed);
    if (std::shared_ptr<ElementEditData> eed = ed.getData(this)) {
        eed->pushProperty(Pid::USER_LEN);
    }
}

void Stem::dragGrip(EditData& ed)
{
    const double sp = spatium();
    const double dy = stemFinite(ed.delta.y());
    if (sp != 0.0) {
        // The drag is converted from page units to spatium, and its sign is flipped for an up stem
        // so that pulling away from the head lengthens it. For example, dy of -4 at spatium 2 adds
        // 2 to an up stem.
        m_userLength = Spatium(m_userLength.val() + (up() ? -dy : dy) / sp);
    }
    // The flag follows the stem end at once, before the next layout.
    if (Chord* c = chord(); c && c->hook()) {
        Hook* h = c->hook();
        const PointF p = h->ldata()->pos();
        h->mutldata()->setPos(stemFinite(p.x()), stemFinite(p.y() + dy));
    }
    triggerLayout();
}

void Stem::reset()
{
    // This goes through the undo stack, so the reset can be undone.
    undoChangeProperty(Pid::USER_LEN, Spatium(0.0));
    EngravingItem::reset();
}

bool Stem::acceptDrop(EditData& ed) const
{
    const EngravingItem* e = ed.dropElement;
    if (!e || e->type() != ElementType::TREMOLO_SINGLECHORD) {
        return false;
    }
    const TremoloType t = static_cast<const TremoloSingleChord*>(e)->tremoloType();
    // This relies on the enum order, where R8 through R64 are the single-chord tremolos accepted.
    return t >= TremoloType::R8 && t <= TremoloType::R64;
}

EngravingItem* Stem::drop(EditData& ed)
{
    EngravingItem* e = ed.dropElement;
    // The stem takes the element over. It is either added to the chord through undo or deleted
    // here.
    ed.dropElement = nullptr;
    Chord* c = chord();
    if (e && e->type() == ElementType::TREMOLO_SINGLECHORD && c && score()) {
        e->setParent(c);
        score()->undoAddElement(e);
        return e;
    }
    delete e;
    return nullptr;
}

PropertyValue Stem::getProperty(Pid id) const
{
    switch (id) {
    case Pid::STEM_DIRECTION: {
        const Chord* c = chord();
        return c ? c->getProperty(Pid::STEM_DIRECTION) : PropertyValue(DirectionV::AUTO);
    }
    case Pid::APPEARANCE_LINKED_TO_MASTER: {
        const Chord* c = chord();
        // Reports whether the chord's stem direction is linked, because the stem keeps no
        // direction of its own.
        return c ? c->isPropertyLinkedToMaster(Pid::STEM_DIRECTION) : true;
    }
    case Pid::USER_LEN:
        return m_userLength;
    case Pid::LINE_WIDTH:
        return m_lineWidth;
    default:
        return EngravingItem::getProperty(id);
    }
}

bool Stem::setProperty(Pid id, const PropertyValue& v)
{
    switch (id) {
    case Pid::STEM_DIRECTION:
        if (Chord* c = chord()) {
            c->setProperty(Pid::STEM_DIRECTION, v);
        }
        break;
    case Pid::APPEARANCE_LINKED_TO_MASTER:
        // Only relinking is handled through the chord. Unlinking falls through to EngravingItem.
        if (v.value<bool>()) {
            if (Chord* c = chord()) {
                c->relinkPropertyToMaster(Pid::STEM_DIRECTION);
            }
            break;
        }
        return EngravingItem::setProperty(id, v);
    case Pid::USER_LEN:
        // Accepts both a plain real number and a Spatium.
        m_userLength = v.type() == P_TYPE::REAL ? Spatium(v.toReal()) : v.value<Spatium>();
        break;
    case Pid::LINE_WIDTH:
        m_lineWidth = v.type() == P_TYPE::REAL ? Spatium(v.toReal()) : v.value<Spatium>();
        break;
    default:
        return EngravingItem::setProperty(id, v);
    }
    // Every case that stays in this method ends by starting a layout.
    triggerLayout();
    return true;
}

PropertyValue Stem::propertyDefault(Pid id) const
{
    if (id == Pid::USER_LEN) {
        return Spatium(0.0);
    }
    if (id == Pid::STEM_DIRECTION) {
        return PropertyValue(DirectionV::AUTO);
    }
    return EngravingItem::propertyDefault(id);
}
}
