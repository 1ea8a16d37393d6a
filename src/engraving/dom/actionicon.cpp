/*
 * Builds palette icons that stand for editing actions. The constructor takes the font family from
 * the engraving configuration, or an empty family name when there is none, at a fixed point size;
 * setAction and setFontSize change the code, glyph and size later. actionCodeForType turns a type
 * into its code by position in a fixed table. The ACTION property reads and writes the code
 * directly, and every write asks for a new layout.
 */
#include "actionicon.h"

#include <array>

#include "engraving/iengravingconfiguration.h"

using namespace tes::engraving;

namespace {
// The default point size; setFontSize replaces it.
constexpr double kActioniconPointSize = 12.0;

// Ordered like ActionIconType: entry i is the code of the type whose value is i, so ACCIACCATURA
// (0) gives "acciaccatura" and SYSTEM_LOCK (33) gives "toggle-system-lock". A new type needs a new
// entry in the same place and a larger size.
const std::array<const char16_t*, 34> kActioniconCodes = {
    u"acciaccatura", u"appoggiatura", u"grace4", u"grace16", u"grace32", u"grace8after", u"grace16after",
    u"grace32after", u"beam-auto", u"beam-none", u"beam-break-left", u"beam-break-inner-8th",
    u"beam-break-inner-16th", u"beam-join", u"beam-feathered-decelerate", u"beam-feathered-accelerate",
    u"insert-vbox", u"insert-hbox", u"insert-textframe", u"insert-fretframe", u"insert-staff-type-change",
    u"insert-measure", u"add-parentheses", u"add-brackets", u"standard-bend", u"pre-bend", u"grace-note-bend",
    u"slight-bend", u"dive", u"pre-dive", u"dip", u"scoop", u"add-noteline", u"toggle-system-lock",
};
}

ActionIcon::ActionIcon(EngravingItem* parent)
    : EngravingItem(ElementType::ACTION_ICON, parent)
{
    const IEngravingConfiguration* conf = configuration();
    m_iconFont.setFamily(conf ? conf->iconsFontFamily() : orva::String(), orva::draw::Font::Type::Unspecified);
    m_iconFont.setPointSizeF(kActioniconPointSize);
}

ActionIcon::ActionIcon(const ActionIcon& other)
    : EngravingItem(other), m_actionType(other.m_actionType), m_actionCode(other.m_actionCode), m_icon(other.m_icon),
    m_iconFont(other.m_iconFont)
{
}

ActionIcon* ActionIcon::clone() const
{
    return new ActionIcon(*this);
}

void ActionIcon::setAction(const orva::String& actionCode, char16_t icon)
{
    m_actionCode = actionCode;
    m_icon = icon;
}

void ActionIcon::setFontSize(double size)
{
    m_iconFont.setPointSizeF(size);
}

orva::String ActionIcon::actionCodeForType(ActionIconType t)
{
    const int i = static_cast<int>(t);
    // UNDEFINED (-1) fails the first test, and a value of 34 or more fails the second; both give
    // an empty code instead of an out-of-range read.
    if (i < 0 || i >= static_cast<int>(kActioniconCodes.size())) {
        return orva::String();
    }
    return orva::String(kActioniconCodes[size_t(i)]);
}

PropertyValue ActionIcon::getProperty(Pid propertyId) const
{
    if (propertyId == Pid::ACTION) {
        return m_actionCode;
    }
    return EngravingItem::getProperty(propertyId);
}

bool ActionIcon::setProperty(Pid propertyId, const PropertyValue& v)
{
    if (propertyId == Pid::ACTION) {
        m_actionCode = v.value<orva::String>();
        // Only the code changes here, not the glyph; the relayout lets the change show.
        triggerLayout();
        return true;
    }
    return EngravingItem::setProperty(propertyId, v);
}
