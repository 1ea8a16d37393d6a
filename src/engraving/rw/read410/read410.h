#pragma once

#include "engraving/rw/ireader.h"

namespace tes::engraving::read410 {
//! The reader of files of format versions 4.10 to 4.59. Until its readers are built it
//! reads no score: every read fails with a bad-format error.
class Read410 : public rw::IReader
{
public:
    orva::Ret readScoreFile(Score* score, XmlReader& xml, rw::ReadInOutData* data) override;
    void doReadItem(EngravingItem* item, XmlReader& xml) override;
};
}
