#pragma once

#include "global/types/string.h"

#include "engraving/rw/ireader.h"
#include "engraving/types/symid.h"
#include "engraving/types/types.h"

namespace tes::engraving {
class Accidental;
}

namespace tes::engraving::read400 {
class ReadContext;
}

namespace tes::engraving::read206 {
//! The reader of files of format versions 1.15 to 2.07. Until its score readers are built
//! it reads no score: every read fails with a bad-format error. The old names it knows
//! already serve the readers of the newer formats.
class Read206 : public rw::IReader
{
public:
    orva::Ret readScoreFile(Score* score, XmlReader& xml, rw::ReadInOutData* data) override;
    void doReadItem(EngravingItem* item, XmlReader& xml) override;

    //! The symbol of an old articulation name; no symbol for a name not in the table.
    static SymId articulationNames2SymId206(const orva::AsciiStringView& name);
    //! An "Accidental" element in the vocabulary of format 2.06.
    static void readAccidental206(Accidental* a, XmlReader& e, read400::ReadContext& ctx);
    //! The voices an old dynamic range reaches: 0 the staff's, anything else the instrument's.
    static VoiceAssignment readDynamicRange(int range);
};
}
