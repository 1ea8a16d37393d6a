#pragma once

#include <memory>

#include "global/types/ret.h"

#include "engraving/engravingerrors.h"

namespace tes::engraving {
class EngravingItem;
class Score;
class XmlReader;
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
};

using IReaderPtr = std::shared_ptr<IReader>;
}
