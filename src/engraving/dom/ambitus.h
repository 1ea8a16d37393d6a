#pragma once

#include "engravingitem.h"
#include "engraving/types/idsfwd.h"

#include "accidental.h"

namespace tes::engraving {
class Segment;

//! The range of a staff's music shown at the start of a measure: its highest and lowest notes,
//! each with its accidental, joined by a line. Estimated from the notes up to the end of the
//! section unless the user fixes it.
class Ambitus : public EngravingItem
{
    OBJECT_ALLOCATOR(engraving, Ambitus)

public:
    //! The tonal pitch classes and pitches of the top and bottom notes.
    struct Ranges {
        int topTpc = -9;
        int bottomTpc = -9;
        int topPitch = -1;
        int bottomPitch = 128;
    };

    explicit Ambitus(Segment* parent);
    //! Copies the heads, line and range; each accidental is copied under the new ambitus.
    Ambitus(const Ambitus& other);
    Ambitus& operator=(const Ambitus&) = delete;
    ~Ambitus() override;

    Ambitus* clone() const override;

    // Item layout: where the two heads and the line between them stand
    class LayoutData : public EngravingItem::LayoutData
    {
    public:
        orva::PointF topPos;
        orva::PointF bottomPos;
        orva::LineF line;
    };
    const LayoutData* ldata() const { return static_cast<const LayoutData*>(ldataInternal()); }
    LayoutData* mutldata() { return static_cast<LayoutData*>(mutldataInternal()); }
    EngravingItem::LayoutData* createLayoutData() const override { return new LayoutData(); }
    //! Copies the heads, line and range and leaves the accidentals.
    void initFrom(Ambitus* other);

    NoteHeadGroup noteHeadGroup() const { return m_noteHeadGroup; }
    NoteHeadType noteHeadType() const { return m_noteHeadType; }
    DirectionH direction() const { return m_direction; }
    bool hasLine() const { return m_hasLine; }
    Spatium lineWidth() const { return m_lineWidth; }
    int topPitch() const { return m_topPitch; }
    int bottomPitch() const { return m_bottomPitch; }
    int topTpc() const { return m_topTpc; }
    int bottomTpc() const { return m_bottomTpc; }
    int topOctave() const { return m_topPitch / 12 - 1; }
    int bottomOctave() const { return m_bottomPitch / 12 - 1; }
    Accidental* topAccidental() const { return m_topAccidental; }
    Accidental* bottomAccidental() const { return m_bottomAccidental; }

    //! Both pitches in 0..127 and both spellings valid.
    bool isValid() const;
    Segment* segment() const;

    //! With applyLogic, a change other than whole octaves respells the end in the key in force.
    void setTopPitch(int pitch, bool applyLogic = true);
    void setBottomPitch(int pitch, bool applyLogic = true);
    //! With applyLogic, the pitch follows the spelling within the old pitch's octave.
    void setTopTpc(int tpc, bool applyLogic = true);
    void setBottomTpc(int tpc, bool applyLogic = true);
    //! Swaps the ends (pitches and spellings) when the top is below the bottom.
    void normalize();

    //! The highest and lowest played notes of the staff from here to the end of the section;
    //! the empty range (top -1, bottom 128, invalid spellings) when there are none.
    Ranges estimateRanges() const;

    SymId noteHead() const;
    double headWidth() const;
    static AccidentalType accidentalType(int tpc, Key key);
    static int staffLine(int tpc, int pitch, ClefType clef);

    void setTrack(track_idx_t track) override;
    double mag() const override;
    void scanElements(std::function<void(EngravingItem*)> func) override;
    void remove(EngravingItem* e) override;
    orva::String accessibleInfo() const override;

    PropertyValue getProperty(Pid id) const override;
    bool setProperty(Pid id, const PropertyValue& v) override;
    PropertyValue propertyDefault(Pid id) const override;

private:
    Key keyAtTick() const;
    int octaveStartPitch(int octave, int pitch) const;

    NoteHeadGroup m_noteHeadGroup = NoteHeadGroup::HEAD_NORMAL;
    NoteHeadType m_noteHeadType = NoteHeadType::HEAD_AUTO;
    DirectionH m_direction = DirectionH::AUTO;
    bool m_hasLine = true;
    Spatium m_lineWidth { 0.12 };
    Accidental* m_topAccidental = nullptr;
    Accidental* m_bottomAccidental = nullptr;
    int m_topPitch = -1;
    int m_bottomPitch = -1;
    int m_topTpc = -9;
    int m_bottomTpc = -9;
};
}
