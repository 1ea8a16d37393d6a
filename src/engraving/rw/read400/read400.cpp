#include "read400.h"

#include "global/log.h"

#include "engraving/dom/chordrest.h"
#include "engraving/dom/score.h"
#include "engraving/dom/segment.h"
#include "engraving/rw/read410/read410.h"
#include "engraving/rw/xmlreader.h"

#include "readcontext.h"
#include "tread.h"

using namespace orva;

namespace tes::engraving::read400 {
Ret Read400::readScoreFile(Score* score, XmlReader& xml, rw::ReadInOutData* data)
{
    ReadContext ctx(score);
    return read410::Read410::readScoreFile(score, xml, data, ctx);
}

bool Read400::readScoreTag(Score* score, XmlReader& xml, ReadContext& ctx)
{
    return read410::Read410::readScoreTag(score, xml, ctx);
}

bool Read400::pasteStaff(XmlReader& xml, Segment* dst, size_t dstStaff, Fraction scale)
{
    if (!dst || !dst->score()) {
        return false;
    }
    ReadContext ctx(dst->score());
    return read410::Read410::pasteStaff(xml, dst, dstStaff, scale, ctx);
}

void Read400::pasteSymbols(XmlReader& xml, ChordRest* dst)
{
    if (!dst || !dst->score()) {
        return;
    }
    ReadContext ctx(dst->score());
    read410::Read410::pasteSymbols(xml, dst, ctx);
}

void Read400::readTremoloCompat(compat::TremoloCompat*, XmlReader&)
{
    UNREACHABLE;
}

void Read400::doReadItem(EngravingItem* item, XmlReader& xml)
{
    if (!item) {
        xml.skipCurrentElement();
        return;
    }
    ReadContext ctx(item->score());
    ctx.setPasteMode(true);
    TRead::readItem(item, xml, ctx);
}
}
