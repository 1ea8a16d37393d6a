#pragma once

#include "engravingitem.h"

namespace tes::engraving {
class Segment;

//! The clefs of a staff: the one shown in concert pitch and the one shown in written pitch.
struct ClefTypeList {
    ClefType concertClef = ClefType::G;
    ClefType transposingClef = ClefType::G;

    ClefTypeList() = default;
    ClefTypeList(ClefType concert, ClefType transposing)
        : concertClef(concert), transposingClef(transposing) {}
    explicit ClefTypeList(ClefType ct)
        : concertClef(ct), transposingClef(ct) {}

    bool operator==(const ClefTypeList&) const = default;
};

//! A clef at the start of a staff or measure that fixes which line stands for which pitch.
class Clef : public EngravingItem
{
    OBJECT_ALLOCATOR(engraving, Clef)

public:
    explicit Clef(Segment* parent);
    Clef(const Clef& other);
    Clef& operator=(const Clef&) = delete;

    Clef* clone() const override;

    ClefType clefType() const { return m_clefType; }
    void setClefType(ClefType t) { m_clefType = t; }
    //! Whether a courtesy clef shows at the end of the previous system.
    bool showCourtesy() const { return m_showCourtesy; }
    void setShowCourtesy(bool v) { m_showCourtesy = v; }
    //! Where a clef change stands against the bar line at its tick.
    ClefToBarlinePosition clefToBarlinePos() const { return m_clefToBarlinePos; }
    void setClefToBarlinePos(ClefToBarlinePosition v) { m_clefToBarlinePos = v; }

private:
    ClefType m_clefType = ClefType::G;
    bool m_showCourtesy = true;
    ClefToBarlinePosition m_clefToBarlinePos = ClefToBarlinePosition::AUTO;
};
}

// Clef table: what the pitch helpers read of each clef type.
namespace tes::engraving {
struct ClefInfo {
    //! The diatonic step of the top line of a five-line staff (step 0 is C of MIDI octave -1):
    //! 45 (the F of pitch 77) for the treble clef; the treble clef's for an invalid type.
    static int pitchOffset(ClefType t);
};
}
