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

class Clef : public EngravingItem
{
    OBJECT_ALLOCATOR(engraving, Clef)

public:
    explicit Clef(Segment* parent);
    Clef(const Clef& other);
    Clef& operator=(const Clef&) = delete;

    Clef* clone() const override;
};
}
