/*
 * Stores the playback settings carried by staff-type texts and guards every indexed access to
 * them. Channel names are kept per voice in a fixed array, and organ stops as one int bit mask per
 * group. Each indexed getter and setter checks its index, logs a debug line when it is out of
 * range, and then does nothing or returns an empty string, false or zero. segment() returns the
 * parent only when it is a segment.
 */
#include "stafftextbase.h"
#include "segment.h"

#include "global/log.h"

using namespace tes::engraving;

namespace {
bool staffTextAeolusGroupValid(int group)
{
    // Groups 0 to kAeolusGroups - 1 are valid, which is 0 to 3.
    if (group < 0 || group >= static_cast<int>(StaffTextBase::kAeolusGroups)) {
        LOGD() << "organ stop group out of range: " << group;
        return false;
    }
    return true;
}

bool staffTextAeolusStopValid(int idx)
{
    // 31 is the top bit of a 32-bit mask, so each group holds stops 0 to 31.
    if (idx < 0 || idx > 31) {
        LOGD() << "organ stop out of range: " << idx;
        return false;
    }
    return true;
}
}

bool StaffTextBase::isStaffTextBaseType(ElementType type)
{
    switch (type) {
    case ElementType::STAFF_TEXT:
    case ElementType::SYSTEM_TEXT:
    case ElementType::PLAYTECH_ANNOTATION:
    case ElementType::CAPO:
    case ElementType::STRING_TUNINGS:
    case ElementType::TRIPLET_FEEL:
        return true;
    default:
        return false;
    }
}

StaffTextBase::StaffTextBase(const ElementType& type, Segment* parent, TextStyleType tid, ElementFlags f)
    : TextBase(type, parent, tid, f)
{
}

StaffTextBase::StaffTextBase(const StaffTextBase& other)
    : TextBase(other), m_channelNames(other.m_channelNames), m_channelActions(other.m_channelActions),
    m_swingParameters(other.m_swingParameters), m_setAeolusStops(other.m_setAeolusStops),
    m_aeolusStops(other.m_aeolusStops), m_swing(other.m_swing), m_capo(other.m_capo)
{
}

void StaffTextBase::clear()
{
    // Names are emptied in place; the array keeps its one slot per voice.
    for (orva::String& name : m_channelNames) {
        name.clear();
    }
    clearAeolusStops();
}

const orva::String& StaffTextBase::channelName(voice_idx_t voice) const
{
    // The static empty string lets this return a reference even for a voice out of range.
    static const orva::String noName;
    return voice < m_channelNames.size() ? m_channelNames[voice] : noName;
}

void StaffTextBase::setChannelName(voice_idx_t voice, const orva::String& name)
{
    if (voice >= m_channelNames.size()) {
        LOGD() << "channel switch for voice out of range: " << voice;
        return;
    }
    m_channelNames[voice] = name;
}

void StaffTextBase::clearAeolusStops()
{
    m_aeolusStops.fill(0);
}

void StaffTextBase::setAeolusStop(int group, int idx, bool val)
{
    if (!staffTextAeolusGroupValid(group) || !staffTextAeolusStopValid(idx)) {
        return;
    }
    // The mask is handled as unsigned, so stop 31 shifts into the top bit without signed overflow.
    // Example: a group holding 5 (stops 0 and 2), with idx 2 and val false, becomes 1.
    const unsigned bit = 1u << idx;
    unsigned mask = static_cast<unsigned>(m_aeolusStops[group]);
    mask = val ? (mask | bit) : (mask & ~bit);
    m_aeolusStops[group] = static_cast<int>(mask);
}

void StaffTextBase::setAeolusStop(int group, int mask)
{
    if (!staffTextAeolusGroupValid(group)) {
        return;
    }
    // The whole mask replaces the group's stops, and every bit is taken as given.
    m_aeolusStops[group] = mask;
}

bool StaffTextBase::getAeolusStop(int group, int idx) const
{
    if (!staffTextAeolusGroupValid(group) || !staffTextAeolusStopValid(idx)) {
        return false;
    }
    // Example: mask 5 reports stops 0 and 2 as set and stop 1 as clear.
    return static_cast<unsigned>(m_aeolusStops[group]) & (1u << idx);
}

int StaffTextBase::aeolusStop(int group) const
{
    if (!staffTextAeolusGroupValid(group)) {
        return 0;
    }
    return m_aeolusStops[group];
}

Segment* StaffTextBase::segment() const
{
    EngravingObject* p = parent();
    if (!p || !p->isSegment()) {
        LOGD() << "parent " << (p ? p->typeName() : "none");
        return nullptr;
    }
    return static_cast<Segment*>(p);
}
