#include "read410.h"

#include "global/log.h"

#include "engraving/dom/chord.h"
#include "engraving/dom/chordrest.h"
#include "engraving/dom/engravingitem.h"
#include "engraving/dom/score.h"
#include "engraving/dom/segment.h"
#include "engraving/rw/compat/tremolocompat.h"
#include "engraving/rw/read460/read460.h"
#include "engraving/rw/xmlreader.h"

#include "readcontext.h"
#include "tread.h"

using namespace orva;
using namespace tes::engraving;

// The 4.10 reader runs the current-format readers with its own context, which switches them to
// this format's rules and joins linked copies through the link table.
namespace tes::engraving::read410 {
Ret Read410::readScoreFile(Score* score, XmlReader& e, rw::ReadInOutData* data)
{
    ReadContext ctx(score);
    return read460::Read460::readScoreFile(score, e, data, ctx);
}

bool Read410::pasteStaff(XmlReader& e, Segment* dst, size_t dstStaff, Fraction scale)
{
    if (!dst || !dst->score()) {
        return false;
    }
    ReadContext ctx(dst->score());
    return read460::Read460::pasteStaff(e, dst, dstStaff, scale, ctx);
}

void Read410::pasteSymbols(XmlReader& e, ChordRest* dst)
{
    if (!dst || !dst->score()) {
        LOGD() << "PasteSymbols: no destination";
        return;
    }
    ReadContext ctx(dst->score());
    read460::Read460::pasteSymbols(e, dst, ctx);
}

void Read410::readTremoloCompat(compat::TremoloCompat* tc, XmlReader& e)
{
    if (!tc) {
        e.skipCurrentElement();
        return;
    }
    ON_ASSERT_FAILED(tc->parent) {
        e.skipCurrentElement();
        return;
    }
    ReadContext ctx(tc->parent->score());
    ctx.setPasteMode(true);
    TRead::read(tc, e, ctx);
}

void Read410::doReadItem(EngravingItem* item, XmlReader& e)
{
    if (!item) {
        e.skipCurrentElement();
        return;
    }
    ReadContext ctx(item->score());
    ctx.setPasteMode(true);
    TRead::readItem(item, e, ctx);
}

bool Read410::readScoreTag(Score* score, XmlReader& e, ReadContext& ctx)
{
    return read460::Read460::readScoreTag(score, e, ctx);
}
}
