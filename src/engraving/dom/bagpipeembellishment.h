#pragma once

#include <array>
#include <vector>

#include "global/types/string.h"

#include "engravingitem.h"

// Symbols of the layout data
#include "engraving/types/idsfwd.h"

namespace tes::engraving {
//! One note of the bagpipe scale.
struct BagpipeNoteInfo {
    orva::AsciiStringView name;
    int32_t line = 0;  // half staff spaces down from the top line of a five-line staff
    int32_t pitch = 0; // MIDI note number
};

//! A group of small grace notes that a bagpiper plays before a melody note (a doubling, grip,
//! taorluath and so on).
class BagpipeEmbellishment : public EngravingItem
{
    OBJECT_ALLOCATOR(engraving, BagpipeEmbellishment)

public:
    explicit BagpipeEmbellishment(EngravingItem* parent);
    BagpipeEmbellishment(const BagpipeEmbellishment& other);
    BagpipeEmbellishment& operator=(const BagpipeEmbellishment&) = delete;

    BagpipeEmbellishment* clone() const override;
    //! Embellishments are grace notes: always drawn at 70 % of the normal size, whatever the staff.
    double mag() const override { return 0.7; }

    // Layout data: the geometry of the small notes, their stems, flag, ledger lines and beams
    struct BagpipeNoteData {
        orva::PointF headXY;
        orva::LineF stemLine;
        orva::PointF flagXY;
        orva::LineF ledgerLine;
    };
    class LayoutData : public EngravingItem::LayoutData
    {
    public:
        bool isDrawBeam = false;
        bool isDrawFlag = false;
        double spatium = 0.0;
        SymId headsym = SymId {};
        SymId flagsym = SymId {};
        double stemLineW = 0.0;
        double beamLineW = 0.0;
        double beamY = 0.0;
        double beamX1 = 0.0;
        double beamX2 = 0.0;
        //! One entry per note, in note order.
        std::vector<BagpipeNoteData> notesData;
    };
    EngravingItem::LayoutData* createLayoutData() const override { return new LayoutData(); }
    const LayoutData* ldata() const { return static_cast<const LayoutData*>(EngravingItem::ldata()); }
    LayoutData* mutldata() { return static_cast<LayoutData*>(EngravingItem::mutldata()); }

    EmbellishmentType embelType() const { return m_embelType; }
    //! An index outside the embellishment table (from a damaged file) gives the first row, 0.
    void setEmbelType(EmbellishmentType t);

    //! The embellishment's notes as indexes into the scale, in the order of the
    //! note names; a name that is not in the scale is left out.
    std::vector<size_t> resolveNoteList() const;

    //! The bagpipe scale, from low G to high A.
    static const std::array<BagpipeNoteInfo, 9> BAGPIPE_NOTEINFO_LIST;

private:
    EmbellishmentType m_embelType = EmbellishmentType(0);
};
}
