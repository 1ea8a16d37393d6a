#pragma once

#include "slur.h"
#include "textbase.h"

namespace tes::engraving {
class Chord;
class Note;

//! One letter ("H" or "P") of a hammer-on/pull-off, owned by its slur segment.
class HammerOnPullOffText : public TextBase
{
    OBJECT_ALLOCATOR(engraving, HammerOnPullOffText)

public:
    explicit HammerOnPullOffText(EngravingItem* parent = nullptr);
    HammerOnPullOffText(const HammerOnPullOffText& other);
    HammerOnPullOffText& operator=(const HammerOnPullOffText&) = delete;

    HammerOnPullOffText* clone() const override { return new HammerOnPullOffText(*this); }

    PropertyValue propertyDefault(Pid id) const override;
    //! One line from the letter down (or up) to its arc.
    std::vector<orva::LineF> dragAnchorLines() const override;
    //! The letters are generated: they never take keys.
    bool isEditAllowed(EditData&) const override { return false; }
    using EngravingItem::curColor;
    //! An unplayable hammer-on/pull-off shows in the warning colour on screen.
    orva::Color curColor(bool isVisible, orva::Color normalColor, const PaintOptions& opt) const override;
    bool isUserModified() const override;
    bool positionRelativeToNoteheadRest() const override { return false; }

    Chord* startChord() const { return m_startChord; }
    void setStartChord(Chord* c) { m_startChord = c; }
    Chord* endChord() const { return m_endChord; }
    void setEndChord(Chord* c) { m_endChord = c; }
    bool isValid() const { return m_isValid; }
    void setIsValid(bool v) { m_isValid = v; }
    bool isHammerOn() const { return m_isHammerOn; }
    void setIsHammerOn(bool v) { m_isHammerOn = v; }

private:
    Chord* m_startChord = nullptr;
    Chord* m_endChord = nullptr;
    bool m_isValid = true;
    bool m_isHammerOn = true;
};

//! The part of a hammer-on/pull-off on one system, with a letter for each pair of chords.
class HammerOnPullOffSegment : public SlurSegment
{
    OBJECT_ALLOCATOR(engraving, HammerOnPullOffSegment)

public:
    //! One letter's span.
    struct HopoTextRegion {
        Chord* startChord = nullptr;
        Chord* endChord = nullptr;
        bool isHammerOn = true;
        bool isValid = true;
    };

    explicit HammerOnPullOffSegment(System* parent);
    HammerOnPullOffSegment(const HammerOnPullOffSegment& other);
    HammerOnPullOffSegment& operator=(const HammerOnPullOffSegment&) = delete;
    ~HammerOnPullOffSegment() override;

    HammerOnPullOffSegment* clone() const override { return new HammerOnPullOffSegment(*this); }

    const std::vector<HammerOnPullOffText*>& hopoText() const { return m_hopoText; }
    //! Rebuilds the letters for the chords under the segment, reusing those it has.
    void updateHopoText();
    //! Rebuilds the letters for the chords from startChord to endChord.
    void updateHopoText(Chord* startChord, Chord* endChord);
    std::vector<HopoTextRegion> computeHopoTextRegions(Chord* startChord, Chord* endChord) const;
    //! The two notes that decide the letter of a pair of chords.
    static void resolveStartEndNotes(Note*& startNote, Note*& endNote, const Chord* chord, const Chord* nextChord,
                                     bool tablature);
    //! True when every letter is valid (and without letters).
    bool isValid() const;

    void scanElements(std::function<void(EngravingItem*)> func) override;
    void setTrack(track_idx_t track) override;
    void setSelected(bool f) override;
    bool isUserModified() const override;
    void reset() override;
    //! On screen, with the guitar warnings on, an invalid letter turns the arc critical.
    using SlurSegment::curColor;
    orva::Color curColor(bool isVisible, orva::Color normalColor, const PaintOptions& opt) const override;

    // Reading: appends a letter read from the file; the segment takes it over.
    void addHopoText(HammerOnPullOffText* t) { m_hopoText.push_back(t); }

private:
    void deleteHopoText(size_t from);

    std::vector<HammerOnPullOffText*> m_hopoText;
};

//! A hammer-on or pull-off: a slur between notes on one string marked "H" or "P", the later note
//! sounded without picking.
class HammerOnPullOff : public Slur
{
    OBJECT_ALLOCATOR(engraving, HammerOnPullOff)

public:
    explicit HammerOnPullOff(EngravingItem* parent);
    HammerOnPullOff(const HammerOnPullOff& other);
    HammerOnPullOff& operator=(const HammerOnPullOff&) = delete;

    HammerOnPullOff* clone() const override;
    SlurTieSegment* newSlurTieSegment(System* parent) const override;
};

//! The segment of a tapping half slur.
class TappingHalfSlurSegment : public SlurSegment
{
    OBJECT_ALLOCATOR(engraving, TappingHalfSlurSegment)

public:
    explicit TappingHalfSlurSegment(System* parent);
    TappingHalfSlurSegment(const TappingHalfSlurSegment& other) = default;
    TappingHalfSlurSegment& operator=(const TappingHalfSlurSegment&) = delete;

    TappingHalfSlurSegment* clone() const override { return new TappingHalfSlurSegment(*this); }
};

//! The short slur that goes with a tapping mark; placed by the tapping layout.
class TappingHalfSlur : public Slur
{
    OBJECT_ALLOCATOR(engraving, TappingHalfSlur)

public:
    explicit TappingHalfSlur(EngravingItem* parent);
    // Every copy starts above until the tapping layout places it.
    TappingHalfSlur(const TappingHalfSlur& other)
        : Slur(other) {}
    TappingHalfSlur& operator=(const TappingHalfSlur&) = delete;

    TappingHalfSlur* clone() const override { return new TappingHalfSlur(*this); }
    SlurTieSegment* newSlurTieSegment(System* parent) const override;

    bool isHalfSlurAbove() const { return m_isHalfSlurAbove; }
    void setIsHalfSlurAbove(bool v) { m_isHalfSlurAbove = v; }

private:
    bool m_isHalfSlurAbove = true;
};
}
