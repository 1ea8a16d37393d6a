#pragma once

#include "engravingitem.h"

namespace tes::engraving {

//! A fermata (pause) over or under a note, rest or bar line: the note is held longer than written.
class Fermata : public EngravingItem
{
    OBJECT_ALLOCATOR(engraving, Fermata)

public:
    explicit Fermata(EngravingItem* parent);
    Fermata(const Fermata& other);
    Fermata& operator=(const Fermata&) = delete;

    Fermata* clone() const override;

    // Playback: a playing fermata holds its chord-rest longer by the stretch factor
    bool play() const { return m_play; }
    void setPlay(bool v) { m_play = v; }
    double timeStretch() const { return m_timeStretch; }
    void setTimeStretch(double v) { m_timeStretch = v; }

private:
    bool m_play = true;
    double m_timeStretch = 1.0;
};
}
