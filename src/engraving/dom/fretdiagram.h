#pragma once

#include "engravingitem.h"

namespace tes::engraving {
class Harmony;
class Segment;

//! A chord diagram for fretted instruments: the strings and frets to press for a chord.
class FretDiagram : public EngravingItem
{
    OBJECT_ALLOCATOR(engraving, FretDiagram)

public:
    explicit FretDiagram(Segment* parent);
    FretDiagram(const FretDiagram& other);
    FretDiagram& operator=(const FretDiagram&) = delete;

    FretDiagram* clone() const override;

    // The chord symbol the diagram shows (not owned here); fretboard-diagram frames name and order
    // their diagrams by its display text
    Harmony* harmony() const { return m_harmony; }
    void setHarmony(Harmony* h) { m_harmony = h; }
    orva::String harmonyDisplayText() const;
    void setTrack(track_idx_t val) override;

private:
    Harmony* m_harmony = nullptr;
};
}
