#include "noteline.h"

#include "engraving/style/styledef.h"

using namespace tes::engraving;

namespace {
// One style value drives the begin, continue and end texts alike.
const ElementStyle NOTE_LINE_STYLE {
    { Sid::noteLinePlacement, Pid::PLACEMENT },
    { Sid::noteLineFontFace, Pid::BEGIN_FONT_FACE },
    { Sid::noteLineFontFace, Pid::CONTINUE_FONT_FACE },
    { Sid::noteLineFontFace, Pid::END_FONT_FACE },
    { Sid::noteLineFontSize, Pid::BEGIN_FONT_SIZE },
    { Sid::noteLineFontSize, Pid::CONTINUE_FONT_SIZE },
    { Sid::noteLineFontSize, Pid::END_FONT_SIZE },
    { Sid::noteLineFontStyle, Pid::BEGIN_FONT_STYLE },
    { Sid::noteLineFontStyle, Pid::CONTINUE_FONT_STYLE },
    { Sid::noteLineFontStyle, Pid::END_FONT_STYLE },
    { Sid::noteLineAlign, Pid::BEGIN_TEXT_ALIGN },
    { Sid::noteLineAlign, Pid::CONTINUE_TEXT_ALIGN },
    { Sid::noteLineAlign, Pid::END_TEXT_ALIGN },
    { Sid::noteLinePosition, Pid::BEGIN_TEXT_POSITION },
    { Sid::noteLinePosition, Pid::CONTINUE_TEXT_POSITION },
    { Sid::noteLinePosition, Pid::END_TEXT_POSITION },
    { Sid::noteLineFontSpatiumDependent, Pid::TEXT_SIZE_IS_SPATIUM_DEPENDENT },
    { Sid::noteLineWidth, Pid::LINE_WIDTH },
    { Sid::noteLineStyle, Pid::LINE_STYLE },
    { Sid::noteLineDashLineLen, Pid::DASH_LINE_LENGTH },
    { Sid::noteLineDashGapLen, Pid::DASH_GAP_LENGTH },
    { Sid::noteLineEndLineArrowHeight, Pid::END_LINE_ARROW_HEIGHT },
    { Sid::noteLineEndLineArrowWidth, Pid::END_LINE_ARROW_WIDTH },
    { Sid::noteLineBeginLineArrowHeight, Pid::BEGIN_LINE_ARROW_HEIGHT },
    { Sid::noteLineBeginLineArrowWidth, Pid::BEGIN_LINE_ARROW_WIDTH },
    { Sid::noteLineEndFilledArrowHeight, Pid::END_FILLED_ARROW_HEIGHT },
    { Sid::noteLineEndFilledArrowWidth, Pid::END_FILLED_ARROW_WIDTH },
    { Sid::noteLineBeginFilledArrowHeight, Pid::BEGIN_FILLED_ARROW_HEIGHT },
    { Sid::noteLineBeginFilledArrowWidth, Pid::BEGIN_FILLED_ARROW_WIDTH },
    { Sid::noteLineMusicalSymbolSize, Pid::BEGIN_TEXT_MUSIC_SYMBOLS_SIZE },
    { Sid::noteLineMusicalSymbolSize, Pid::CONTINUE_TEXT_MUSIC_SYMBOLS_SIZE },
    { Sid::noteLineMusicalSymbolSize, Pid::END_TEXT_MUSIC_SYMBOLS_SIZE },
    { Sid::dummyMusicalSymbolsScale, Pid::BEGIN_TEXT_MUSICAL_SYMBOLS_SCALE },
    { Sid::dummyMusicalSymbolsScale, Pid::CONTINUE_TEXT_MUSICAL_SYMBOLS_SCALE },
    { Sid::dummyMusicalSymbolsScale, Pid::END_TEXT_MUSICAL_SYMBOLS_SCALE },
};
}

NoteLine::NoteLine(EngravingItem* parent)
    : TextLineBase(ElementType::NOTELINE, parent)
{
    initElementStyle(&NOTE_LINE_STYLE);
}

NoteLine::NoteLine(const NoteLine& other)
    : TextLineBase(other)
{
}

NoteLine* NoteLine::clone() const
{
    return new NoteLine(*this);
}
