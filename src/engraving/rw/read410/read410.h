#pragma once

#include "global/types/ret.h"

#include "engraving/rw/ireader.h"
#include "engraving/types/fraction.h"
#include <cstddef>

namespace tes::engraving {
class ChordRest;
class Score;
class Segment;
}

namespace tes::engraving::compat {
struct TremoloCompat;
}

namespace tes::engraving::rw {
struct ReadInOutData;
}

namespace tes::engraving::read410 {
class ReadContext;

//! The reader of file format versions 4.10 to 4.59. It holds no state: every operation
//! makes its own read context for the duration of the call. Linked copies are joined by
//! the location of their main copy; the link table goes from the master's read to the
//! reads of part scores through the in/out data.
class Read410 : public rw::IReader
{
public:
    ~Read410() override = default;

    //! Reads the root element's children (the reader stands inside the root) into the score.
    orva::Ret readScoreFile(Score* score, XmlReader& xml, rw::ReadInOutData* data) override;
    //! Clipboard staff list pasted at the segment and staff, durations scaled.
    virtual bool pasteStaff(XmlReader& xml, Segment* dst, size_t dstStaff, Fraction scale);
    //! Clipboard symbol list pasted at the chord or rest.
    virtual void pasteSymbols(XmlReader& xml, ChordRest* dst);
    //! A tremolo element into the record; nothing without a parent chord.
    virtual void readTremoloCompat(compat::TremoloCompat* tc, XmlReader& xml);
    //! One item from its element, positions absolute (paste mode).
    void doReadItem(EngravingItem* item, XmlReader& xml) override;

    //! The children of a "Score" element (a part score recurses); false on an XML error.
    static bool readScoreTag(Score* score, XmlReader& xml, ReadContext& ctx);
};
}
