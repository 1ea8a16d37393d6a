#pragma once

#include "engravingitem.h"

namespace tes::engraving {
class Measure;

//! The base of items that run from one point of the music to another, such as slurs, hairpins and
//! lines.
class Spanner : public EngravingItem
{
public:
    Spanner(const ElementType& type, EngravingItem* parent, ElementFlags f = 0);
    Spanner(const Spanner& other);
    Spanner& operator=(const Spanner&) = delete;

    enum class Anchor : uint8_t {
        SEGMENT = 0,
        MEASURE = 1,
        CHORD = 2,
        NOTE = 3,
    };

    //! Where the spanner starts; its length runs on from there to tick2.
    Fraction tick() const override { return m_tick; }
    void setTick(const Fraction& t) { m_tick = t; }
    const Fraction& ticks() const { return m_ticks; }
    void setTicks(const Fraction& t) { m_ticks = t; }
    Fraction tick2() const { return m_tick + m_ticks; }

    // The items the spanner runs between: measures for lines anchored to measures
    EngravingItem* startElement() const { return m_startElement; }
    EngravingItem* endElement() const { return m_endElement; }
    void setStartElement(EngravingItem* e) { m_startElement = e; }
    void setEndElement(EngravingItem* e) { m_endElement = e; }
    //! The start or end item when it is a measure, else null.
    Measure* startMeasure() const;
    Measure* endMeasure() const;


    // The end track (nidx: the same as the start track)
    track_idx_t track2() const { return m_track2; }
    void setTrack2(track_idx_t v) { m_track2 = v; }
    track_idx_t effectiveTrack2() const { return m_track2 == orva::nidx ? track() : m_track2; }

private:
    Fraction m_tick = Fraction(-1, 1);
    Fraction m_ticks = Fraction(0, 1);
    EngravingItem* m_startElement = nullptr;
    EngravingItem* m_endElement = nullptr;
    track_idx_t m_track2 = orva::nidx;
};
}
