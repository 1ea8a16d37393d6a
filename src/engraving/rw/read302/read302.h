#pragma once

#include "engraving/rw/ireader.h"
#include "engraving/types/fraction.h"

namespace tes::engraving {
class ChordRest;
class Instrument;
class Segment;
}

namespace tes::engraving::compat {
struct TremoloCompat;
}

namespace tes::engraving::read400 {
class ReadContext;
}

namespace tes::engraving::read302 {
//! The reader of files of format versions 2.08 to 3.99. Below the "Score" element these
//! files are what the 4.00 readers read: this reader does the root, the score's own
//! children, the part scores and the instrument ids that changed since.
class Read302 : public rw::IReader
{
public:
    ~Read302() override = default;

    orva::Ret readScoreFile(Score* score, XmlReader& xml, rw::ReadInOutData* data) override;
    //! Not supported for this format: reported and refused.
    virtual void readTremoloCompat(compat::TremoloCompat* tc, XmlReader& xml);
    void doReadItem(EngravingItem* item, XmlReader& xml) override;

    //! The children of one "Score" element (a part score recurses) and the score's fix-ups;
    //! false only on an XML error.
    static bool readScoreTag(Score* score, XmlReader& xml, read400::ReadContext& ctx);
    //! Instrument ids that version 3.02 wrote under an older name get today's name.
    static void fixInstrumentId(Instrument* instrument);
};
}
