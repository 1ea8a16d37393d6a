#pragma once

#include "textbase.h"

namespace tes::engraving {
class Chord;

//! The "H" or "P" letter over a region of a hammer-on/pull-off arc. The arc's segment makes
//! and updates it; the user does not edit it as text.
class HammerOnPullOffText : public TextBase
{
    OBJECT_ALLOCATOR(engraving, HammerOnPullOffText)

public:
    explicit HammerOnPullOffText(EngravingItem* parent);
    //! A copy starts without chords, valid and a hammer-on: the owning segment sets them again.
    HammerOnPullOffText(const HammerOnPullOffText& other);
    HammerOnPullOffText& operator=(const HammerOnPullOffText&) = delete;

    HammerOnPullOffText* clone() const override;

    // The region the letter labels (not owned)
    Chord* startChord() const { return m_startChord; }
    void setStartChord(Chord* c) { m_startChord = c; }
    Chord* endChord() const { return m_endChord; }
    void setEndChord(Chord* c) { m_endChord = c; }
    //! Whether the hammer-on or pull-off can be played; an invalid one is a warning.
    bool isValid() const { return m_isValid; }
    void setIsValid(bool v) { m_isValid = v; }
    bool isHammerOn() const { return m_isHammerOn; }
    void setIsHammerOn(bool v) { m_isHammerOn = v; }

    PropertyValue propertyDefault(Pid id) const override;
    bool isEditAllowed(EditData&) const override { return false; }
    //! True when one of the text-style properties differs from its default.
    bool isUserModified() const override;
    bool positionRelativeToNoteheadRest() const override { return false; }

private:
    Chord* m_startChord = nullptr;
    Chord* m_endChord = nullptr;
    bool m_isValid = true;
    bool m_isHammerOn = true;
};
}
