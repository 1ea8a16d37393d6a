/*
 * Holds the text item for a repeat jump and its three playback labels. A fixed table links each
 * jump type to a default text and the labels jumpTo, playUntil and continueAt. setJumpType copies
 * one row onto the item, and jumpType finds the row again by matching the labels. Each property
 * change asks for layout and marks the score's play order as needing a rebuild.
 */
#include "jump.h"

#include "engraving/style/styledef.h"
#include "engraving/types/typesconv.h"

#include "measure.h"
#include "score.h"
#include "segment.h"

using namespace tes::engraving;
using orva::String;

namespace {
// Binds placement and minimum distance to the repeat-right style values, so they follow the style
// until set on the item.
const ElementStyle kJumpStyle {
    { Sid::repeatRightPlacement, Pid::PLACEMENT },
    { Sid::repeatMinDistance, Pid::MIN_DISTANCE },
};
}

const std::vector<JumpTypeTableItem>& tes::engraving::jumpTypeTable()
{
    // Built once, on the first call. The label triples of all twelve rows differ, so jumpType
    // gives back the type that setJumpType was called with.
    static const std::vector<JumpTypeTableItem> table {
        { JumpType::DC, u"D.C.", u"start", u"end", u"" },
        { JumpType::DC_AL_FINE, u"D.C. al Fine", u"start", u"fine", u"" },
        { JumpType::DC_AL_CODA, u"D.C. al Coda", u"start", u"coda", u"codab" },
        { JumpType::DS_AL_CODA, u"D.S. al Coda", u"segno", u"coda", u"codab" },
        { JumpType::DS_AL_FINE, u"D.S. al Fine", u"segno", u"fine", u"" },
        { JumpType::DS, u"D.S.", u"segno", u"end", u"" },
        { JumpType::DC_AL_DBLCODA, u"D.C. al Doppia Coda", u"start", u"varcoda", u"codab" },
        { JumpType::DS_AL_DBLCODA, u"D.S. al Doppia Coda", u"segno", u"varcoda", u"codab" },
        { JumpType::DSS, u"Dal Doppio Segno", u"varsegno", u"end", u"" },
        { JumpType::DSS_AL_CODA, u"D.D.S. al Coda", u"varsegno", u"coda", u"codab" },
        { JumpType::DSS_AL_DBLCODA, u"D.D.S. al Doppia Coda", u"varsegno", u"varcoda", u"codab" },
        { JumpType::DSS_AL_FINE, u"D.D.S. al Fine", u"varsegno", u"fine", u"" },
    };
    return table;
}

Jump::Jump(Measure* parent)
    : TextBase(ElementType::JUMP, parent, TextStyleType::REPEAT_RIGHT,
               ElementFlag::MOVABLE | ElementFlag::ON_STAFF | ElementFlag::SYSTEM)
{
    initElementStyle(&kJumpStyle);
}

Jump::Jump(const Jump& other)
    : TextBase(other), m_jumpTo(other.m_jumpTo), m_playUntil(other.m_playUntil), m_continueAt(other.m_continueAt),
    m_playRepeats(other.m_playRepeats)
{
}

Jump* Jump::clone() const
{
    return new Jump(*this);
}

void Jump::setJumpType(JumpType t)
{
    for (const JumpTypeTableItem& row : jumpTypeTable()) {
        if (row.type == t) {
            setXmlText(String(row.text));
            m_jumpTo = String(row.jumpTo);
            m_playUntil = String(row.playUntil);
            m_continueAt = String(row.continueAt);
            // The style is applied again after the text is replaced, so a type change also
            // restores the repeat-right text style.
            initTextStyleType(TextStyleType::REPEAT_RIGHT);
            return;
        }
    }
}

JumpType Jump::jumpType() const
{
    for (const JumpTypeTableItem& row : jumpTypeTable()) {
        // Only the labels are compared and the text is ignored. Labels segno/fine/"" read as
        // DS_AL_FINE even when the text was edited. A triple edited to match no row reads as USER.
        if (m_jumpTo == row.jumpTo && m_playUntil == row.playUntil && m_continueAt == row.continueAt) {
            return row.type;
        }
    }
    return JumpType::USER;
}

String Jump::jumpTypeUserName() const
{
    return TConv::translatedUserName(jumpType());
}

orva::TranslatableString Jump::subtypeUserName() const
{
    return TConv::userName(jumpType());
}

String Jump::accessibleInfo() const
{
    return String(u"%1: %2").arg(EngravingItem::accessibleInfo(), jumpTypeUserName());
}

EngravingItem* Jump::nextSegmentElement()
{
    // Navigation leaves the jump for the first element on this staff in the last segment of its
    // measure. prevSegmentElement goes to the same element.
    const Measure* m = findMeasure();
    const Segment* last = m ? m->last() : nullptr;
    return last ? last->firstElementForNavigation(staffIdx()) : nullptr;
}

EngravingItem* Jump::prevSegmentElement()
{
    return nextSegmentElement();
}

PropertyValue Jump::getProperty(Pid id) const
{
    switch (id) {
    case Pid::JUMP_TO:
        return m_jumpTo;
    case Pid::PLAY_UNTIL:
        return m_playUntil;
    case Pid::CONTINUE_AT:
        return m_continueAt;
    case Pid::PLAY_REPEATS:
        return m_playRepeats;
    default:
        return TextBase::getProperty(id);
    }
}

bool Jump::setProperty(Pid id, const PropertyValue& v)
{
    switch (id) {
    case Pid::JUMP_TO:
        m_jumpTo = v.value<String>();
        break;
    case Pid::PLAY_UNTIL:
        m_playUntil = v.value<String>();
        break;
    case Pid::CONTINUE_AT:
        m_continueAt = v.value<String>();
        break;
    case Pid::PLAY_REPEATS:
        m_playRepeats = v.value<bool>();
        break;
    default:
        // A property the base rejects returns false before layout or the play order is touched.
        if (!TextBase::setProperty(id, v)) {
            return false;
        }
        break;
    }
    // Reached for every accepted property, including TextBase ones, so even a text change marks
    // the play order dirty.
    triggerLayout();
    // The repeat list reads the labels and the jump's text alike.
    if (Score* s = score()) {
        s->setPlaylistDirty();
    }
    return true;
}

PropertyValue Jump::propertyDefault(Pid id) const
{
    switch (id) {
    case Pid::JUMP_TO:
    case Pid::PLAY_UNTIL:
    case Pid::CONTINUE_AT:
        return String();
    case Pid::PLAY_REPEATS:
        return false;
    case Pid::PLACEMENT:
        return PlacementV::ABOVE;
    default:
        return TextBase::propertyDefault(id);
    }
}
