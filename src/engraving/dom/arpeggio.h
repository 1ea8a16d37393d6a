#pragma once

#include "engraving/types/idsfwd.h"
#include "engravingitem.h"

namespace tes::engraving {
class Chord;
class Note;
class Segment;

enum class AnchorRebaseDirection : uint8_t {
    UP = 0,
    DOWN = 1,
};

//! A wavy line (or bracket) before a chord telling the player to roll its notes one after another.
//! It belongs to the chord on its top track and may span chords of further tracks of the same
//! part; every spanned chord refers to it as its span arpeggio.
class Arpeggio : public EngravingItem
{
    OBJECT_ALLOCATOR(engraving, Arpeggio)

public:
    Arpeggio(Chord* parent, ElementType type = ElementType::ARPEGGIO);
    Arpeggio(const Arpeggio& other);
    Arpeggio& operator=(const Arpeggio&) = delete;
    ~Arpeggio() override;

    Arpeggio* clone() const override;

    // Layout results: the reach of the line and, for wavy types, its glyphs (drawn rotated)
    class LayoutData : public EngravingItem::LayoutData
    {
    public:
        //! Top and bottom relative to the arpeggio's position (the bottom in the top's frame).
        double top = 0.0;
        double bottom = 0.0;
        //! From the top of the highest head to the bottom of the lowest head spanned.
        double arpeggioHeight = 0.0;
        //! The glyphs' magnification: staff magnification times spatium over default spatium.
        double magS = 1.0;
        SymIdList symbols;
        orva::RectF symsBBox;
        //! Over the chords laid out so far that the arpeggio covers: the largest room any of them
        //! needs between the arpeggio's right edge and its reference x, and the smallest chord x
        //! (never above 0). Reset when the arpeggio's own chord is laid out.
        double maxChordPad = 0.0;
        double minChordX = 0.0;
    };
    const LayoutData* ldata() const { return static_cast<const LayoutData*>(ldataInternal()); }
    LayoutData* mutldata() { return static_cast<LayoutData*>(mutldataInternal()); }
    EngravingItem::LayoutData* createLayoutData() const override { return new LayoutData(); }

    ArpeggioType arpeggioType() const { return m_arpeggioType; }
    void setArpeggioType(ArpeggioType t) { m_arpeggioType = t; }
    double userLen1() const { return m_userLen1; }
    void setUserLen1(double v) { m_userLen1 = v; }
    double userLen2() const { return m_userLen2; }
    void setUserLen2(double v) { m_userLen2 = v; }
    //! The number of tracks covered, counted from the own track downwards.
    int span() const { return m_span; }
    void setSpan(int v) { m_span = v; }
    bool playArpeggio() const { return m_playArpeggio; }
    void setPlayArpeggio(bool v) { m_playArpeggio = v; }
    double stretch() const { return m_stretch; }
    void setStretch(double v) { m_stretch = v; }

    Chord* chord() const;
    int subtype() const override { return int(m_arpeggioType); }
    orva::TranslatableString subtypeUserName() const override;
    orva::String arpeggioTypeName() const;
    staff_idx_t vStaffIdx() const override;
    bool crossStaff() const;

    //! Attaches the chords within the span and shortens the span to the last chord found; a span
    //! past the part's last track is brought back first.
    void findAndAttachToChords();
    void rebaseStartAnchor(AnchorRebaseDirection direction);
    void rebaseEndAnchor(AnchorRebaseDirection direction);
    void detachFromChords(track_idx_t first, track_idx_t last);

    // Editing
    bool isEditable() const override { return true; }
    bool needStartEditingAfterSelecting() const override { return true; }
    int gripsCount() const override { return 3; }
    Grip initialEditModeGrip() const override { return Grip::END; }
    Grip defaultGrip() const override { return Grip::MIDDLE; }
    std::vector<orva::PointF> gripsPositions(const EditData&) const override;
    std::vector<orva::LineF> gripAnchorLines(Grip) const override;
    std::vector<orva::LineF> dragAnchorLines() const override;
    void startEdit(EditData&) override;
    void startDragGrip(EditData&) override;
    bool isEditAllowed(EditData&) const override;
    bool edit(EditData&) override;
    void dragGrip(EditData&) override;
    void spatiumChanged(double oldValue, double newValue) override;
    void reset() override;
    bool acceptDrop(EditData&) const override;
    EngravingItem* drop(EditData&) override;

    PropertyValue getProperty(Pid id) const override;
    bool setProperty(Pid id, const PropertyValue& v) override;
    PropertyValue propertyDefault(Pid id) const override;

private:
    Segment* chordSegment() const;
    //! The chord on the track of the arpeggio's segment, or null.
    Chord* chordOnTrack(track_idx_t track) const;
    track_idx_t partStartTrack() const;
    track_idx_t partEndTrack() const;
    track_idx_t lastTrack() const { return track() + track_idx_t(m_span) - 1; }
    void changeSpan(int span);
    void moveToChord(Chord* c);
    //! The note of the arpeggio's part under the dragged grip (through the edit data's view), or null.
    const Note* noteNearGrip(const EditData& ed) const;
    //! Lengthens the top or bottom end; over a note of another track of the part the end moves
    //! to that note's track and the length is reset.
    void dragEndGrip(EditData& ed);

    ArpeggioType m_arpeggioType = ArpeggioType::NORMAL;
    double m_userLen1 = 0.0;
    double m_userLen2 = 0.0;
    int m_span = 1;
    bool m_playArpeggio = true;
    double m_stretch = 1.0;
};
}
