#pragma once

#include "engraving/rw/ireader.h"

namespace tes::engraving::read400 {
//! The reader of files of format versions 4.00 to 4.09. Until its readers are built it
//! reads no score: every read fails with a bad-format error.
class Read400 : public rw::IReader
{
public:
    orva::Ret readScoreFile(Score* score, XmlReader& xml, rw::ReadInOutData* data) override;
    void doReadItem(EngravingItem* item, XmlReader& xml) override;
};
}
