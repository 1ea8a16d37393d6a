#pragma once

#include "global/types/ret.h"

#include "engraving/rw/ireader.h"
#include "engraving/types/fraction.h"
#include <cstddef>
#include <memory>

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

namespace tes::engraving::read460 {
class ReadContext;

//! The reader of the current file format (4.60 and later). It holds no state: every
//! operation makes its own read context for the duration of the call.
class Read460 : public rw::IReader
{
public:
    ~Read460() override = default;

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

    //! The same operations with a context made by the caller: the readers of the older
    //! formats pass their own, which switches the rules where those formats differ.
    static orva::Ret readScoreFile(Score* score, XmlReader& xml, rw::ReadInOutData* data, ReadContext& ctx);
    static bool pasteStaff(XmlReader& xml, Segment* dst, size_t dstStaff, Fraction scale, ReadContext& ctx);
    static void pasteSymbols(XmlReader& xml, ChordRest* dst, ReadContext& ctx);

    //! The children of a "Score" element (a part score recurses); false on an XML error.
    static bool readScoreTag(Score* score, XmlReader& xml, ReadContext& ctx);
    //! Dash lyrics lines end at the next syllable of their verse (after a read or a paste).
    static void connectDashLines(Score* score);

protected:
    //! The context each operation above reads with. A reader of an older format whose files
    //! these operations read alike gives its own, which switches the rules where it differs.
    virtual std::unique_ptr<ReadContext> makeContext(Score* score) const;
};
}
