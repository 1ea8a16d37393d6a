#pragma once

// The score-level elements that the file generations write alike: the meta tags and the
// settings. Each reader's own loop over a "Score" element's children asks these in its chain
// and keeps what differs (staves, parts, style, lines, part scores) as its own branches.

#include "global/types/string.h"

namespace tes::engraving {
class Score;
class XmlReader;
}

namespace tes::engraving::read460 {
class ReadContext;
}

namespace tes::engraving::rw {
//! Reads the element at the reader into the score's tags when it is a meta tag ("metaTag"
//! with its name, or one of the older named elements such as "movement-title"); false,
//! reading nothing, for any other element.
bool readScoreMetaTag(Score* score, const orva::AsciiStringView& tag, XmlReader& e);

//! Which settings a generation wrote: 2.x files knew fewer of them.
enum class ScoreSettingTags {
    //! Layers and OMR (skipped), play mode, division, synthesizer, page offset, the view flags
    //! but "markIrregularMeasures", the part score's name and the layout mode.
    Format2,
    //! Those of Format2, and "markIrregularMeasures", "copyright"/"rights" as plain rich text,
    //! "Order" and "Tracklist".
    Format3AndLater,
};

//! Reads the element at the reader into the score when it is one of the settings of the set;
//! false, reading nothing, for any other element. A "layoutMode" the context says to ignore is
//! skipped; an unknown layout mode is logged and leaves the score's own.
bool readScoreSettingTag(Score* score, const orva::AsciiStringView& tag, XmlReader& e, read460::ReadContext& ctx,
                         ScoreSettingTags set);
}
