/*
 * Instrument name text on a system, showing either the long or the short name of a part; switching
 * the type also switches its text style. It carries a layout position exposed as a property,
 * ignores visibility changes, and measures its spatium from the largest staff of its part.
 */
#include "instrumentname.h"

#include <algorithm>

#include "global/log.h"

#include "engraving/style/style.h"
#include "engraving/style/styledef.h"

#include "part.h"
#include "staff.h"
#include "system.h"

using namespace tes::engraving;
using orva::String;

InstrumentName::InstrumentName(System* parent)
    : TextBase(ElementType::INSTRUMENT_NAME, parent, TextStyleType::INSTRUMENT_LONG, ElementFlag::NOTHING)
{
    setFlag(ElementFlag::MOVABLE, false);
    // No styled properties of its own; this applies the long name's text style.
    initElementStyle(&EngravingObject::EMPTY_STYLE);
}

InstrumentName::InstrumentName(const InstrumentName& other)
    : TextBase(other), m_instrumentNameType(other.m_instrumentNameType), m_layoutPos(other.m_layoutPos),
    m_sysStaff(other.m_sysStaff)
{
}

InstrumentName* InstrumentName::clone() const
{
    return new InstrumentName(*this);
}

void InstrumentName::setInstrumentNameType(InstrumentNameType v)
{
    m_instrumentNameType = v;
    setTextStyleType(v == InstrumentNameType::SHORT ? TextStyleType::INSTRUMENT_SHORT : TextStyleType::INSTRUMENT_LONG);
    // Run again as in the constructor so the newly chosen text style's values take effect.
    initElementStyle(&EngravingObject::EMPTY_STYLE);
}

// Only "short" and "long" are recognised; any other string is logged and leaves the type
// unchanged.
void InstrumentName::setInstrumentNameType(const String& s)
{
    if (s == u"short") {
        setInstrumentNameType(InstrumentNameType::SHORT);
    } else if (s == u"long") {
        setInstrumentNameType(InstrumentNameType::LONG);
    } else {
        LOGD() << "InstrumentName::setSubtype: unknown <" << s << ">";
    }
}

String InstrumentName::instrumentNameTypeName() const
{
    return m_instrumentNameType == InstrumentNameType::SHORT ? String(u"short") : String(u"long");
}

// Items at system level (this or its parent) use the style spatium. Items in a part use the
// largest staff spatium at the tick: staves of 1.5 and 1.75 give 1.75, and no staves gives 0.
// Anything else reads the style value by its stored type, with 0 for other types.
double InstrumentName::largestStaffSpatium() const
{
    const MStyle& st = textStyleOf(this);
    const EngravingItem* p = parentItem();
    if (systemFlag() || (p && p->systemFlag())) {
        return st.spatium();
    }
    if (const Part* pt = part()) {
        double largest = 0.0;
        for (const Staff* s : pt->staves()) {
            largest = std::max(largest, s->spatium(tick()));
        }
        return largest;
    }
    const PropertyValue v = st.value(Sid::spatium);
    switch (v.type()) {
    case P_TYPE::REAL: return v.value<double>();
    case P_TYPE::SPATIUM: return v.value<Spatium>().val();
    case P_TYPE::MILLIMETRE: return v.value<orva::Millimetre>().val();
    default: return 0.0;
    }
}

PropertyValue InstrumentName::getProperty(Pid id) const
{
    if (id == Pid::LAYOUT_POSITION) {
        return m_layoutPos;
    }
    return TextBase::getProperty(id);
}

bool InstrumentName::setProperty(Pid id, const PropertyValue& v)
{
    switch (id) {
    case Pid::LAYOUT_POSITION:
        // Stored directly rather than through TextBase, with 0 as its default.
        m_layoutPos = v.value<int>();
        return true;
    case Pid::VISIBLE:
        // Whether a name shows is the part's setting, not the item's.
        return true;
    default:
        return TextBase::setProperty(id, v);
    }
}

PropertyValue InstrumentName::propertyDefault(Pid id) const
{
    if (id == Pid::LAYOUT_POSITION) {
        return 0;
    }
    return TextBase::propertyDefault(id);
}
