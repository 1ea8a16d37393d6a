#pragma once

#include <vector>

#include "global/types/id.h"

#include "engravingobject.h"
#include "instrument.h"

namespace tes::engraving {
class Staff;

//! A part of a score: its staves and instruments.
class Part : public EngravingObject
{
    OBJECT_ALLOCATOR(engraving, Part)

public:
    explicit Part(Score* score = nullptr);

    PropertyValue getProperty(Pid) const override { return PropertyValue(); }
    bool setProperty(Pid, const PropertyValue&) override { return false; }

    //! 0 is invalid; a new id is the largest in use in the score plus one.
    const orva::ID& id() const { return m_id; }
    void setId(const orva::ID& id) { m_id = id; }

    const std::vector<Staff*>& staves() const { return m_staves; }
    void appendStaff(Staff* s) { m_staves.push_back(s); }
    size_t nstaves() const { return m_staves.size(); }
    track_idx_t startTrack() const;
    track_idx_t endTrack() const;

    //! The instrument in force at a tick; the main instrument for no tick.
    Instrument* instrument(const Fraction& tick = Fraction(-1, 1));
    const Instrument* instrument(const Fraction& tick = Fraction(-1, 1)) const;

private:
    orva::ID m_id;
    std::vector<Staff*> m_staves;
    Instrument m_instrument;
};
}
