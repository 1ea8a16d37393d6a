#pragma once

#include <array>
#include <vector>

#include "textbase.h"
#include "engraving/types/types.h"

namespace tes::engraving {
class Segment;

//! The MIDI actions a staff text triggers on one instrument channel.
struct ChannelActions {
    int channel = 0;
    std::vector<orva::String> midiActionNames;
};

//! The base of texts attached to a staff or a system at one moment, which may carry playback
//! settings: channel switches per voice, MIDI actions, organ stops, swing and a capo fret.
class StaffTextBase : public TextBase
{
public:
    //! Organ stop groups, each a mask of 32 stops.
    static constexpr size_t kAeolusGroups = 4;

    //! Whether items of the type are staff texts of this family (staff, system, playing
    //! technique, capo, string tunings, triplet feel).
    static bool isStaffTextBaseType(ElementType type);

    StaffTextBase(const ElementType& type, Segment* parent, TextStyleType tid, ElementFlags f = 0);
    StaffTextBase(const StaffTextBase& other);
    StaffTextBase& operator=(const StaffTextBase&) = delete;

    //! Empties the channel names and the organ stops; actions, swing and capo stay.
    void clear();

    // Playback settings: swing from this text on, and the channel each voice switches to
    bool swing() const { return m_swing; }
    void setSwing(bool v) { m_swing = v; }
    const SwingParameters& swingParameters() const { return m_swingParameters; }
    void setSwingParameters(const SwingParameters& sp) { m_swingParameters = sp; }
    void setSwingParameters(int unit, int ratio) { m_swingParameters = SwingParameters { unit, ratio }; }
    //! The name of the instrument channel the voice switches to; empty for no switch or a
    //! voice outside 0-3.
    const orva::String& channelName(voice_idx_t voice) const;
    //! A voice outside 0-3 (from a damaged file) is ignored with a debug line.
    void setChannelName(voice_idx_t voice, const orva::String& name);

    const std::vector<ChannelActions>& channelActions() const { return m_channelActions; }
    std::vector<ChannelActions>& channelActions() { return m_channelActions; }

    // Organ stops; a group outside 0-3 or a stop outside 0-31 is ignored with a debug line
    bool setAeolusStops() const { return m_setAeolusStops; }
    void setSetAeolusStops(bool v) { m_setAeolusStops = v; }
    void clearAeolusStops();
    void setAeolusStop(int group, int idx, bool val);
    void setAeolusStop(int group, int mask);
    //! False for a group or stop out of range.
    bool getAeolusStop(int group, int idx) const;
    //! 0 for a group out of range.
    int aeolusStop(int group) const;

    int capo() const { return m_capo; }
    void setCapo(int fret) { m_capo = fret; }

    //! The parent segment; null (with a debug line) when the parent is something else.
    Segment* segment() const;

    bool positionRelativeToNoteheadRest() const override { return true; }

private:
    std::array<orva::String, kVoices> m_channelNames;
    std::vector<ChannelActions> m_channelActions;
    SwingParameters m_swingParameters;
    bool m_setAeolusStops = false;
    std::array<int, kAeolusGroups> m_aeolusStops { 0, 0, 0, 0 };
    bool m_swing = false;
    int m_capo = 0;
};
}
