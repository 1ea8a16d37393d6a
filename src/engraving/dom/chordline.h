#pragma once

#include "draw/types/painterpath.h"

#include "engravingitem.h"
#include "engraving/types/idsfwd.h"

namespace tes::engraving {
class Chord;
class Note;

//! A short line into or out of a chord: a fall, doit, plop or scoop of jazz and brass music,
//! curved, straight or wavy. Layout computes its path until the user edits it with grips.
class ChordLine : public EngravingItem
{
    OBJECT_ALLOCATOR(engraving, ChordLine)

public:
    explicit ChordLine(Chord* parent);
    //! Every field but "play", which a copy starts with on.
    ChordLine(const ChordLine& other);
    ChordLine& operator=(const ChordLine&) = delete;

    ChordLine* clone() const override;

    class LayoutData : public EngravingItem::LayoutData
    {
    public:
        //! Relative to the item's position.
        orva::draw::PainterPath path;
    };
    const LayoutData* ldata() const { return static_cast<const LayoutData*>(ldataInternal()); }
    LayoutData* mutldata() { return static_cast<LayoutData*>(mutldataInternal()); }
    EngravingItem::LayoutData* createLayoutData() const override { return new LayoutData(); }

    ChordLineType chordLineType() const { return m_chordLineType; }
    void setChordLineType(ChordLineType t) { m_chordLineType = t; }
    bool isStraight() const { return m_straight; }
    void setStraight(bool v) { m_straight = v; }
    bool isWavy() const { return m_wavy; }
    void setWavy(bool v) { m_wavy = v; }
    bool modified() const { return m_modified; }
    void setModified(bool v) { m_modified = v; }
    double lengthX() const { return m_lengthX; }
    void setLengthX(double v) { m_lengthX = v; }
    double lengthY() const { return m_lengthY; }
    void setLengthY(double v) { m_lengthY = v; }
    bool playChordLine() const { return m_playChordLine; }
    Note* note() const { return m_note; }
    void setNote(Note* n);
    //! The slide type a note gets for a line of this type (0: none).
    static int slideTypeFor(ChordLineType t);

    orva::TranslatableString chordLineTypeName() const;
    SymId waveSym() const;
    int subtype() const override;
    orva::TranslatableString subtypeUserName() const override { return chordLineTypeName(); }
    orva::String accessibleInfo() const override;

    PropertyValue getProperty(Pid id) const override;
    bool setProperty(Pid id, const PropertyValue& v) override;
    PropertyValue propertyDefault(Pid id) const override;

    bool needStartEditingAfterSelecting() const override { return true; }
    int gripsCount() const override;
    Grip initialEditModeGrip() const override { return defaultGrip(); }
    Grip defaultGrip() const override;
    std::vector<orva::PointF> gripsPositions(const EditData&) const override;
    void startDragGrip(EditData& ed) override;
    void dragGrip(EditData& ed) override;

private:
    bool m_straight = false;
    bool m_wavy = false;
    ChordLineType m_chordLineType = ChordLineType::NOTYPE;
    bool m_modified = false;
    double m_lengthX = 0.0;
    double m_lengthY = 0.0;
    bool m_playChordLine = true;
    Note* m_note = nullptr;
};
}
