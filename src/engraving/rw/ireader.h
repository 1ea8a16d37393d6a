#pragma once

#include <memory>

#include "global/types/ret.h"

#include "engraving/engravingerrors.h"
#include "engraving/types/fraction.h"
#include <cstddef>

namespace tes::engraving {
class EngravingItem;
class Score;
class XmlReader;
class Segment;
class ChordRest;
}

namespace tes::engraving::rw {
struct ReadInOutData;

//! A score reader of one generation of the file format.
class IReader
{
public:
    virtual ~IReader() = default;

    //! Reads the document's score element into the score. A generation whose reader is
    //! not built fails with a bad-format error, never with success.
    virtual orva::Ret readScoreFile(Score* score, XmlReader& xml, ReadInOutData* data)
    {
        (void)score;
        (void)xml;
        (void)data;
        return make_ret(Err::ErrBadFormat);
    }

    //! Reads one item's element into the item.
    virtual void doReadItem(EngravingItem* item, XmlReader& xml) = 0;

    // Clipboard paste: a generation without it places nothing
    virtual bool pasteStaff(XmlReader& xml, Segment* dst, size_t dstStaff, Fraction scale)
    {
        (void)xml;
        (void)dst;
        (void)dstStaff;
        (void)scale;
        return false;
    }
    virtual void pasteSymbols(XmlReader& xml, ChordRest* dst)
    {
        (void)xml;
        (void)dst;
    }
};

using IReaderPtr = std::shared_ptr<IReader>;
}
