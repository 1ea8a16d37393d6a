#pragma once

// The score's meta-tag elements, which every file generation writes alike.

#include "global/types/string.h"

namespace tes::engraving {
class Score;
class XmlReader;
}

namespace tes::engraving::rw {
//! Reads the element at the reader into the score's tags when it is a meta tag ("metaTag"
//! with its name, or one of the older named elements such as "movement-title"); false,
//! reading nothing, for any other element.
bool readScoreMetaTag(Score* score, const orva::AsciiStringView& tag, XmlReader& e);
}
