/*
 * Format 4.00 reading delegates every operation to the 4.60 reader, each call making a fresh 4.00
 * context so the shared readers apply the 4.00 rules. Paste and item reads first check that the
 * target exists and belongs to a score.
 */
#include "read400.h"

#include "global/log.h"

#include "engraving/dom/chordrest.h"
#include "engraving/dom/score.h"
#include "engraving/dom/segment.h"
#include "engraving/rw/read460/read460.h"
#include "engraving/rw/xmlreader.h"

#include "readcontext.h"
#include "tread.h"

using namespace orva;

namespace tes::engraving::read400 {
Ret Read400::readScoreFile(Score* score, XmlReader& xml, rw::ReadInOutData* data)
{
    ReadContext ctx(score);
    return read460::Read460::readScoreFile(score, xml, data, ctx);
}

bool Read400::readScoreTag(Score* score, XmlReader& xml, ReadContext& ctx)
{
    return read460::Read460::readScoreTag(score, xml, ctx);
}

bool Read400::pasteStaff(XmlReader& xml, Segment* dst, size_t dstStaff, Fraction scale)
{
    // A missing segment or one without a score pastes nothing and reports failure.
    if (!dst || !dst->score()) {
        return false;
    }
    ReadContext ctx(dst->score());
    return read460::Read460::pasteStaff(xml, dst, dstStaff, scale, ctx);
}

void Read400::pasteSymbols(XmlReader& xml, ChordRest* dst)
{
    if (!dst || !dst->score()) {
        return;
    }
    ReadContext ctx(dst->score());
    read460::Read460::pasteSymbols(xml, dst, ctx);
}

void Read400::readTremoloCompat(compat::TremoloCompat*, XmlReader& xml)
{
    // Format 4.00 has no tremolo records of this kind: the element is passed over whole.
    UNREACHABLE;
    xml.skipCurrentElement();
}

void Read400::doReadItem(EngravingItem* item, XmlReader& xml)
{
    // A null item still has its element skipped so the XML reader stays on the next sibling.
    if (!item) {
        xml.skipCurrentElement();
        return;
    }
    ReadContext ctx(item->score());
    // Paste mode makes positions read as absolute; the context is discarded when the item is read.
    ctx.setPasteMode(true);
    TRead::readItem(item, xml, ctx);
}
}
