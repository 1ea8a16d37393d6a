#pragma once

#include "engraving/rw/ireader.h"

namespace tes::engraving::read114 {
//! The reader of files of format versions up to 1.14. Until its readers are built it
//! reads no score: every read fails with a bad-format error.
class Read114 : public rw::IReader
{
public:
    orva::Ret readScoreFile(Score* score, XmlReader& xml, rw::ReadInOutData* data) override;
    void doReadItem(EngravingItem* item, XmlReader& xml) override;
};
}
