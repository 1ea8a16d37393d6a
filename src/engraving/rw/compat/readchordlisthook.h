#pragma once

#include "global/types/string.h"

namespace tes::engraving {
class Score;
class XmlReader;
}

namespace tes::engraving::compat {
//! Reads a chord list embedded in the style of an old score and, when the style
//! is finished, brings the style's chord settings and the score's chord list
//! into agreement. A hook without a score reads and changes nothing.
class ReadChordListHook
{
public:
    explicit ReadChordListHook(Score* score);

    //! Reads the "ChordList" element at which the reader stands into the score's chord list.
    void read(XmlReader& e);
    //! Reconciles style and chord list after the whole style has been read.
    void validate();

private:
    Score* m_score = nullptr;
    bool m_chordListRead = false;
    orva::String m_oldDescriptionFile;
};
}
