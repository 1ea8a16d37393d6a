#pragma once

#include "engraving/rw/ireader.h"

namespace tes::engraving::read206 {
//! The reader of files of format versions 1.15 to 2.07. Until its readers are built it
//! reads no score: every read fails with a bad-format error.
class Read206 : public rw::IReader
{
public:
    orva::Ret readScoreFile(Score* score, XmlReader& xml, rw::ReadInOutData* data) override;
    void doReadItem(EngravingItem* item, XmlReader& xml) override;
};
}
