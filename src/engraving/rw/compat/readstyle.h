#pragma once

#include "global/types/bytearray.h"
#include "global/types/string.h"

namespace tes::engraving {
class MStyle;
class Score;
class XmlReader;
}

namespace tes::engraving::compat {
//! Gives a score being read the style defaults its file was written against, and
//! reads "Style" elements into a score. The hook owns nothing it points to.
class ReadStyleHook
{
public:
    ReadStyleHook(Score* score, const orva::ByteArray& scoreData, const orva::String& docName);

    //! The defaults version of a file version (major * 100 + minor).
    static int styleDefaultByTvxVersion(int tvxVersion);

    //! Replaces the style of the hook's score by the defaults its document names
    //! ("defaultsVersion"), or else those of its file version.
    void setupDefaultStyle();
    //! Gives a part score the defaults version of its master score.
    static void setupDefaultStyle(Score* score);

    void readStyleTag(XmlReader& e);
    //! Reads the "Style" element at which the reader stands into the score's style,
    //! together with an embedded chord list.
    static void readStyleTag(Score* score, XmlReader& e);

    //! One style value element; false when the element names no style value.
    static bool readStyleProperties(MStyle* style, XmlReader& e);

private:
    Score* m_score = nullptr;
    const orva::ByteArray* m_scoreData = nullptr;
    const orva::String* m_docName = nullptr;
};
}
