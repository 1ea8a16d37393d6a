/*
 * Implements layout breaks: page, line, section and no-break marks hung on a measure or frame.
 * Properties map straight onto members. Setting any of them relays out the break and the next
 * measure base, except START_WITH_MEASURE_ONE, which relays out to the end. A change of pause, and
 * adding or removing a break, ask the score to rebuild its tempo map later. A break dropped on one
 * of another kind replaces it through undo, then the parent drops breaks that can no longer stand
 * beside the new one.
 */
#include "layoutbreak.h"
#include "measurebase.h"

#include "engraving/style/style.h"
#include "engraving/types/typesconv.h"

#include "score.h"

using namespace tes::engraving;

namespace {
// Ties PAUSE to the score's section pause, so that resetting it takes the style value.
const ElementStyle layoutBreakStyle {
    { Sid::sectionPause, Pid::PAUSE },
};
}

LayoutBreak::LayoutBreak(MeasureBase* parent)
    : EngravingItem(ElementType::LAYOUT_BREAK, parent, ElementFlag::SYSTEM)
{
    initElementStyle(&layoutBreakStyle);
    // Each reset takes the value from propertyDefault, or from the style for PAUSE, so the members
    // start out equal to their defaults.
    resetProperty(Pid::PAUSE);
    resetProperty(Pid::START_WITH_LONG_NAMES);
    resetProperty(Pid::START_WITH_MEASURE_ONE);
    resetProperty(Pid::FIRST_SYSTEM_INDENTATION);
    resetProperty(Pid::SHOW_COURTESY_SIG);
}

LayoutBreak::LayoutBreak(const LayoutBreak& other)
    : EngravingItem(other), m_pause(other.m_pause), m_startWithLongNames(other.m_startWithLongNames),
    m_startWithMeasureOne(other.m_startWithMeasureOne), m_firstSystemIndentation(other.m_firstSystemIndentation),
    m_showCourtesy(other.m_showCourtesy), m_layoutBreakType(other.m_layoutBreakType)
{
}

LayoutBreak* LayoutBreak::clone() const
{
    return new LayoutBreak(*this);
}

char16_t LayoutBreak::iconCode() const
{
    // Any value outside the four cases falls through to 0.
    switch (m_layoutBreakType) {
    case LayoutBreakType::PAGE: return 0xF484;
    case LayoutBreakType::LINE: return 0xF483;
    case LayoutBreakType::SECTION: return 0xF485;
    case LayoutBreakType::NOBREAK: return 0xF486;
    }
    return 0;
}

PropertyValue LayoutBreak::getProperty(Pid id) const
{
    switch (id) {
    case Pid::LAYOUT_BREAK_TYPE: return PropertyValue(m_layoutBreakType);
    case Pid::PAUSE: return m_pause;
    case Pid::START_WITH_LONG_NAMES: return m_startWithLongNames;
    case Pid::START_WITH_MEASURE_ONE: return m_startWithMeasureOne;
    case Pid::FIRST_SYSTEM_INDENTATION: return m_firstSystemIndentation;
    case Pid::SHOW_COURTESY_SIG: return m_showCourtesy;
    default: return EngravingItem::getProperty(id);
    }
}

bool LayoutBreak::setProperty(Pid id, const PropertyValue& v)
{
    switch (id) {
    case Pid::LAYOUT_BREAK_TYPE:
        m_layoutBreakType = v.value<LayoutBreakType>();
        break;
    case Pid::PAUSE:
        m_pause = v.toReal();
        // The section's pause lives in the tempo map.
        if (Score* s = score()) {
            s->setUpTempoMapLater();
        }
        break;
    case Pid::START_WITH_LONG_NAMES:
        m_startWithLongNames = v.value<bool>();
        break;
    case Pid::START_WITH_MEASURE_ONE:
        // This case returns before the shared tail, because triggerLayoutToEnd already covers this
        // measure and every one after it.
        m_startWithMeasureOne = v.value<bool>();
        // Numbering changes everywhere after the break.
        triggerLayoutToEnd();
        setGenerated(false);
        return true;
    case Pid::FIRST_SYSTEM_INDENTATION:
        m_firstSystemIndentation = v.value<bool>();
        break;
    case Pid::SHOW_COURTESY_SIG:
        m_showCourtesy = v.value<bool>();
        break;
    default:
        // Other ids go to the base class. If it refuses them, nothing is relaid out and the break
        // keeps its generated flag.
        if (!EngravingItem::setProperty(id, v)) {
            return false;
        }
        break;
    }
    // The next measure base is relaid out as well as the break itself.
    triggerLayout();
    const EngravingObject* p = explicitParent();
    if (p && p->isMeasureBase()) {
        if (const MeasureBase* next = static_cast<const MeasureBase*>(p)->next()) {
            next->triggerLayout();
        }
    }
    // A property changed here marks the break as no longer generated.
    setGenerated(false);
    return true;
}

PropertyValue LayoutBreak::propertyDefault(Pid id) const
{
    switch (id) {
    // An invalid value, so the kind of break is never reset to a default.
    case Pid::LAYOUT_BREAK_TYPE: return PropertyValue();
    // Without a score there is no style, and the pause is 0 seconds.
    case Pid::PAUSE: return score() ? score()->style().value(Sid::sectionPause) : PropertyValue(0.0);
    case Pid::START_WITH_LONG_NAMES: return true;
    case Pid::START_WITH_MEASURE_ONE: return true;
    case Pid::FIRST_SYSTEM_INDENTATION: return true;
    case Pid::SHOW_COURTESY_SIG: return false;
    default: return EngravingItem::propertyDefault(id);
    }
}

orva::TranslatableString LayoutBreak::subtypeUserName() const
{
    return TConv::userName(m_layoutBreakType);
}

orva::String LayoutBreak::accessibleInfo() const
{
    return subtypeUserName().translated();
}

// Section pauses follow the breaks; a break dropped on a break of another kind replaces it
#include "global/log.h"

#include "editdata.h"

namespace tes::engraving {
void LayoutBreak::added()
{
    Score* s = score();
    // A break outside a score has no tempo map to update. The assertion reports it and nothing
    // else happens.
    ON_ASSERT_FAILED(s) {
        return;
    }
    s->setUpTempoMapLater();
}

void LayoutBreak::removed()
{
    Score* s = score();
    ON_ASSERT_FAILED(s) {
        return;
    }
    s->setUpTempoMapLater();
}

bool LayoutBreak::acceptDrop(EditData& data) const
{
    const EngravingItem* e = data.dropElement;
    // Only a break of a different kind is accepted. For example, a page break dropped on a page
    // break is refused.
    return e && e->type() == ElementType::LAYOUT_BREAK
           && static_cast<const LayoutBreak*>(e)->layoutBreakType() != layoutBreakType();
}

EngravingItem* LayoutBreak::drop(EditData& data)
{
    EngravingItem* e = data.dropElement;
    Score* s = score();
    // With nothing dropped or no score, the dropped item is handed back untouched.
    if (!e || !s) {
        return e;
    }
    EngravingObject* parent = explicitParent();
    // The new break takes this one's parent and track before the swap, so the undoable add puts it
    // in the same place.
    e->setParent(parent);
    e->setTrack(track());
    // This break is removed before the new one is added, both through undo, so one undo restores
    // the old break.
    s->undoRemoveElement(this);
    s->undoAddElement(e);
    // A break the new one cannot stand beside (a section break beside a line break) has lost
    // its flag: it goes too, through undo, rather than stay without effect until the next read.
    if (parent && parent->isMeasureBase()) {
        static_cast<MeasureBase*>(parent)->cleanupLayoutBreaks(true);
    }
    return e;
}
}
