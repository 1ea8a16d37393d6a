#pragma once

#include <cstdint>
#include <map>

#include "engraving/types/idsfwd.h"

#include "engravingitem.h"

namespace tes::engraving {
class Segment;

//! The clefs of a staff: the one shown in concert pitch and the one shown in written pitch.
struct ClefTypeList {
    ClefType concertClef = ClefType::G;
    ClefType transposingClef = ClefType::G;

    ClefTypeList() = default;
    ClefTypeList(ClefType concert, ClefType transposing)
        : concertClef(concert), transposingClef(transposing) {}
    explicit ClefTypeList(ClefType ct)
        : concertClef(ct), transposingClef(ct) {}

    bool operator==(const ClefTypeList&) const = default;
};

//! A clef at the start of a staff or measure that fixes which line stands for which pitch.
class Clef : public EngravingItem
{
    OBJECT_ALLOCATOR(engraving, Clef)

public:
    struct LayoutData : public EngravingItem::LayoutData {
        SymId symId = SymId {};
    };

    explicit Clef(Segment* parent);
    Clef(const Clef& other);
    Clef& operator=(const Clef&) = delete;

    Clef* clone() const override;
    LayoutData* createLayoutData() const override { return new LayoutData(); }
    const LayoutData* ldata() const { return static_cast<const LayoutData*>(ldataInternal()); }
    LayoutData* mutldata() { return static_cast<LayoutData*>(mutldataInternal()); }

    //! The member of the pair that the current display (concert or written pitch) shows.
    ClefType clefType() const;
    //! Sets the member of the current display; the other one too while it is still unset.
    void setClefType(ClefType t);
    const ClefTypeList& clefTypeList() const { return m_clefTypes; }
    void setClefType(const ClefTypeList& l) { m_clefTypes = l; }
    ClefType concertClef() const { return m_clefTypes.concertClef; }
    ClefType transposingClef() const { return m_clefTypes.transposingClef; }
    void setConcertClef(ClefType t) { m_clefTypes.concertClef = t; }
    void setTransposingClef(ClefType t) { m_clefTypes.transposingClef = t; }

    //! Whether a courtesy clef shows at the end of the previous system.
    bool showCourtesy() const { return m_showCourtesy; }
    void setShowCourtesy(bool v) { m_showCourtesy = v; }
    void undoSetShowCourtesy(bool v);
    bool isSmall() const { return m_isSmall; }
    void setSmall(bool v) { m_isSmall = v; }
    bool forInstrumentChange() const { return m_forInstrumentChange; }
    void setForInstrumentChange(bool v) { m_forInstrumentChange = v; }
    bool isHeader() const { return m_isHeader; }
    void setIsHeader(bool v) { m_isHeader = v; }
    bool isCourtesy() const { return m_isCourtesy; }
    void setIsCourtesy(bool v) { m_isCourtesy = v; }
    //! Set by the measure layout on end-of-measure clefs of a system trailer.
    bool isSystemTrailer() const { return m_isSystemTrailer; }
    void setIsSystemTrailer(bool v) { m_isSystemTrailer = v; }
    //! Where a clef change stands against the bar line at its tick.
    ClefToBarlinePosition clefToBarlinePos() const { return m_clefToBarlinePos; }
    void setClefToBarlinePos(ClefToBarlinePosition v) { m_clefToBarlinePos = v; }
    //! Sets the position here and, without undo, on every clef of the same segment.
    void changeClefToBarlinePos(ClefToBarlinePosition v);

    bool isMidMeasureClef() const;
    //! The other half of a clef change at a system break: the end-of-measure clef for a
    //! header clef and the reverse; null when there is none.
    Clef* otherClef();
    //! Called when the layout hides the clef: forgets its drawing and hands a selection on
    //! to the paired clef.
    void clear();

    PropertyValue getProperty(Pid id) const override;
    bool setProperty(Pid id, const PropertyValue& v) override;
    PropertyValue propertyDefault(Pid id) const override;
    void undoChangeProperty(Pid id, const PropertyValue& v, PropertyFlags ps) override;

    int subtype() const override { return static_cast<int>(clefType()); }
    bool isEditable() const override { return false; }
    orva::TranslatableString subtypeUserName() const override;
    bool acceptDrop(EditData& data) const override;
    EngravingItem* drop(EditData& data) override;
    EngravingItem* nextSegmentElement() override;
    EngravingItem* prevSegmentElement() override;
    orva::String accessibleInfo() const override;
    double mag() const override;
    bool canBeExcludedFromOtherParts() const override { return !m_isHeader; }
    //! Back in the parts, the clef is put in again through the score's clef change.
    void manageExclusionFromParts(bool exclude) override;

private:
    bool m_showCourtesy = true;
    bool m_isSmall = false;
    bool m_forInstrumentChange = false;
    bool m_isHeader = false;
    bool m_isCourtesy = false;
    bool m_isSystemTrailer = false;
    ClefToBarlinePosition m_clefToBarlinePos = ClefToBarlinePosition::AUTO;
    ClefTypeList m_clefTypes { ClefType::INVALID, ClefType::INVALID };
};

//! The clef pairs of a staff by tick: each entry holds from its tick on.
class ClefList
{
public:
    using Map = std::map<int, ClefTypeList>;

    //! The pair in force at the tick; {-1, -1} before the first entry.
    ClefTypeList clef(int tick) const;
    void setClef(int tick, ClefTypeList ctl);
    //! The first entry later than tick + 1, or -1.
    int nextClefTick(int tick) const;
    //! The tick of the entry in force, 0 when there is none.
    int currentClefTick(int tick) const;

    bool empty() const { return m_map.empty(); }
    size_t size() const { return m_map.size(); }
    Map::const_iterator begin() const { return m_map.cbegin(); }
    Map::const_iterator end() const { return m_map.cend(); }
    void erase(int tick) { m_map.erase(tick); }
    void clear() { m_map.clear(); }

private:
    Map m_map;
};
}

// Clef table: the geometry every clef type gives the staff.
namespace tes::engraving {
struct ClefInfo {
    ClefType clefType;
    //! The staff line (1 bottom to 5 top) on which the glyph is anchored.
    int clefLine;
    //! The diatonic step of the top line of a five-line staff (step 0 is C of MIDI octave -1).
    int clefPitchOffset;
    //! Staff positions (half spaces down from the top line) of the sharps F C G D A E B, then
    //! of the flats B E A D G C F.
    signed char keySigLines[14];
    SymId sym;
    StaffGroup group;

    static constexpr int kTableSize = 37;
    static const ClefInfo clefTable[kTableSize];

    //! True for the clef types the table has a row for (-1 and 37 have none).
    static bool isValidType(ClefType t) { return static_cast<int>(t) >= 0 && static_cast<int>(t) < kTableSize; }
    // An invalid type answers the treble clef's geometry and no symbol.
    static int line(ClefType t) { return row(t).clefLine; }
    static int pitchOffset(ClefType t) { return row(t).clefPitchOffset; }
    static const signed char* lines(ClefType t) { return row(t).keySigLines; }
    static SymId symId(ClefType t) { return isValidType(t) ? clefTable[static_cast<int>(t)].sym : SymId {}; }
    static StaffGroup staffGroup(ClefType t) { return row(t).group; }

private:
    static const ClefInfo& row(ClefType t) { return clefTable[isValidType(t) ? static_cast<int>(t) : 0]; }
};
}
