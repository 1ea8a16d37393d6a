#pragma once

#include "chordrest.h"

namespace tes::engraving {
class Segment;

//! A rest: a silence of a given duration in one voice.
class Rest : public ChordRest
{
    OBJECT_ALLOCATOR(engraving, Rest)

public:
    Rest(Segment* parent = nullptr);
    Rest(const ElementType& type, Segment* parent = nullptr);
    Rest(const Rest& other, bool link = false);
    Rest& operator=(const Rest&) = delete;

    Rest* clone() const override;

    //! A gap rest stands for silence that is neither drawn nor counted.
    bool isGap() const { return m_gap; }
    void setGap(bool v) { m_gap = v; }

private:
    bool m_gap = false;
};
}
