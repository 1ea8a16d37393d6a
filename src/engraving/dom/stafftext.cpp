/*
 * Staff text that may own one sound flag as a child. The flag takes the text as its parent and
 * follows the text's track. It is deep-copied when the text is copied, deleted with the text, and
 * visited before the text's own elements when they are scanned. add and remove send sound flags to
 * this slot and pass every other child to the base class. linkedClone links the two texts' flags
 * through an undoable step.
 */
#include "stafftext.h"

#include "global/log.h"

#include "engraving/editing/link.h"
#include "engraving/style/styledef.h"

#include "score.h"
#include "segment.h"
#include "soundflag.h"
#include "textkeys_p.h"

using namespace tes::engraving;

namespace {
// Placement and minimum distance take the staff text style values unless they are set on the item.
const ElementStyle kStaffTextStyle {
    { Sid::staffTextPlacement, Pid::PLACEMENT },
    { Sid::staffTextMinDistance, Pid::MIN_DISTANCE },
};
}

StaffText::StaffText(Segment* parent, TextStyleType tid)
    : StaffTextBase(ElementType::STAFF_TEXT, parent, tid, ElementFlag::MOVABLE | ElementFlag::ON_STAFF)
{
    initElementStyle(&kStaffTextStyle);
    resetProperty(Pid::MUSIC_SYMBOL_SIZE);
}

StaffText::StaffText(const StaffText& other)
    : StaffTextBase(other)
{
    if (other.m_soundFlag) {
        // The flag is cloned rather than shared, because each text deletes the flag it holds.
        m_soundFlag = other.m_soundFlag->clone();
        m_soundFlag->setParent(this);
        m_soundFlag->setTrack(track());
        // Layout is requested only when the copy carries a flag.
        triggerLayout();
    }
}

StaffText::~StaffText()
{
    delete m_soundFlag;
}

StaffText* StaffText::clone() const
{
    return new StaffText(*this);
}

EngravingItem* StaffText::linkedClone()
{
    EngravingItem* e = StaffTextBase::linkedClone();
    StaffText* copy = static_cast<StaffText*>(e);
    // The flags are linked only when both texts have one and a score exists to record the undo
    // step.
    if (copy->m_soundFlag && m_soundFlag && score()) {
        score()->undo(new Link(copy->m_soundFlag, m_soundFlag));
    }
    return e;
}

void StaffText::setSoundFlag(SoundFlag* flag)
{
    // Passing the flag already held returns early, so it is not reparented again and no layout is
    // triggered.
    if (m_soundFlag == flag) {
        return;
    }
    m_soundFlag = flag;
    if (m_soundFlag) {
        m_soundFlag->setParent(this);
        m_soundFlag->setTrack(track());
    }
    triggerLayout();
}

void StaffText::scanElements(std::function<void(EngravingItem*)> func)
{
    if (m_soundFlag) {
        m_soundFlag->scanElements(func);
    }
    StaffTextBase::scanElements(func);
}

PropertyValue StaffText::propertyDefault(Pid id) const
{
    if (id == Pid::STYLE) {
        return TextStyleType::STAFF;
    }
    return StaffTextBase::propertyDefault(id);
}

bool StaffText::isEditAllowed(EditData& ed) const
{
    // Alt+arrow keys are refused as edits because they move the text.
    if (textkeys::isAltArrowForMoving(ed)) {
        return false;
    }
    return StaffTextBase::isEditAllowed(ed);
}

void StaffText::setTrack(track_idx_t val)
{
    StaffTextBase::setTrack(val);
    // Keeps the flag on the same track as its text.
    if (m_soundFlag) {
        m_soundFlag->setTrack(val);
    }
}

void StaffText::add(EngravingItem* e)
{
    // Every added element is reparented and given the text's track before it is routed.
    e->setParent(this);
    e->setTrack(track());
    if (e->type() == ElementType::SOUND_FLAG) {
        setSoundFlag(static_cast<SoundFlag*>(e));
        e->added();
        return;
    }
    StaffTextBase::add(e);
}

void StaffText::remove(EngravingItem* e)
{
    if (e->type() == ElementType::SOUND_FLAG) {
        // Only the flag actually held is removed here; any other sound flag gets a debug line and
        // then goes to the base class.
        if (e == m_soundFlag) {
            m_soundFlag = nullptr;
            triggerLayout();
            e->removed();
            return;
        }
        LOGD() << "StaffText::remove: " << e->typeName() << " " << static_cast<const void*>(e)
               << " there is already another sound flag";
    }
    StaffTextBase::remove(e);
}
