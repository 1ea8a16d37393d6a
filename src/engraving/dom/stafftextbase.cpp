#include "stafftextbase.h"
#include "segment.h"

#include "global/log.h"

using namespace tes::engraving;

StaffTextBase::StaffTextBase(const ElementType& type, Segment* parent, TextStyleType tid, ElementFlags f)
    : TextBase(type, parent, tid, f)
{
}

StaffTextBase::StaffTextBase(const StaffTextBase& other)
    : TextBase(other), m_swing(other.m_swing), m_swingParameters(other.m_swingParameters),
    m_channelNames(other.m_channelNames)
{
}

const orva::String& StaffTextBase::channelName(voice_idx_t voice) const
{
    static const orva::String noName;
    return voice < m_channelNames.size() ? m_channelNames[voice] : noName;
}

void StaffTextBase::setChannelName(voice_idx_t voice, const orva::String& name)
{
    ON_ASSERT_FAILED(voice < m_channelNames.size()) {
        return;
    }
    m_channelNames[voice] = name;
}
