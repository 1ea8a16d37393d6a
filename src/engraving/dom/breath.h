#pragma once

#include "engravingitem.h"

namespace tes::engraving {
class Segment;

//! A breath mark or caesura after a note: a short break in the sound.
class Breath : public EngravingItem
{
    OBJECT_ALLOCATOR(engraving, Breath)

public:
    explicit Breath(Segment* parent);
    Breath(const Breath& other);
    Breath& operator=(const Breath&) = delete;

    Breath* clone() const override;

    //! Seconds of silence the breath inserts in playback.
    double pause() const { return m_pause; }
    void setPause(double v) { m_pause = v; }

private:
    double m_pause = 0.0;
};
}
