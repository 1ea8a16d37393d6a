#pragma once

#include "engraving/rw/ireader.h"
#include "engraving/types/fraction.h"

namespace tes::engraving {
class ChordRest;
class Segment;
}

namespace tes::engraving::compat {
struct TremoloCompat;
}

namespace tes::engraving::read400 {
class ReadContext;

//! The reader of file format versions 4.00 to 4.09. It holds no state: every operation
//! makes its own read context for the duration of the call. Linked copies are joined by
//! the location of their main copy, through the link table of the in/out data.
class Read400 : public rw::IReader
{
public:
    ~Read400() override = default;

    orva::Ret readScoreFile(Score* score, XmlReader& xml, rw::ReadInOutData* data) override;
    //! Clipboard staff list pasted at the segment and staff, durations scaled.
    virtual bool pasteStaff(XmlReader& xml, Segment* dst, size_t dstStaff, Fraction scale);
    //! Clipboard symbol list pasted at the chord or rest.
    virtual void pasteSymbols(XmlReader& xml, ChordRest* dst);
    //! Format 4.00 has no tremolo records of this kind: reports and reads nothing.
    virtual void readTremoloCompat(compat::TremoloCompat* tc, XmlReader& xml);
    //! One item from its element, positions absolute (paste mode).
    void doReadItem(EngravingItem* item, XmlReader& xml) override;

    //! The children of a "Score" element; false on an XML error.
    static bool readScoreTag(Score* score, XmlReader& xml, ReadContext& ctx);
};
}
