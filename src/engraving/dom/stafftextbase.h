#pragma once

#include <array>

#include "textbase.h"
#include "engraving/types/types.h"

namespace tes::engraving {
class Segment;

//! The base of texts attached to a staff or a system at one moment, which may carry playback
//! settings.
class StaffTextBase : public TextBase
{
public:
    StaffTextBase(const ElementType& type, Segment* parent, TextStyleType tid, ElementFlags f = 0);
    StaffTextBase(const StaffTextBase& other);
    StaffTextBase& operator=(const StaffTextBase&) = delete;

    // Playback settings: swing from this text on, and the channel each voice switches to
    bool swing() const { return m_swing; }
    void setSwing(bool v) { m_swing = v; }
    const SwingParameters& swingParameters() const { return m_swingParameters; }
    void setSwingParameters(const SwingParameters& sp) { m_swingParameters = sp; }
    //! The name of the instrument channel the voice switches to; empty for no switch.
    const orva::String& channelName(voice_idx_t voice) const;
    void setChannelName(voice_idx_t voice, const orva::String& name);

private:
    bool m_swing = false;
    SwingParameters m_swingParameters;
    std::array<orva::String, VOICES> m_channelNames;
};
}
