#include "rasgueado.h"

#include "engraving/style/style.h"
#include "engraving/style/styledef.h"

#include "score.h"

using namespace tes::engraving;

namespace {
const ElementStyle RASGUEADO_STYLE {
    { Sid::letRingFontFace, Pid::BEGIN_FONT_FACE },
    { Sid::letRingFontFace, Pid::CONTINUE_FONT_FACE },
    { Sid::letRingFontFace, Pid::END_FONT_FACE },
    { Sid::letRingFontSize, Pid::BEGIN_FONT_SIZE },
    { Sid::letRingFontSize, Pid::CONTINUE_FONT_SIZE },
    { Sid::letRingFontSize, Pid::END_FONT_SIZE },
    { Sid::letRingFontStyle, Pid::BEGIN_FONT_STYLE },
    { Sid::letRingFontStyle, Pid::CONTINUE_FONT_STYLE },
    { Sid::letRingFontStyle, Pid::END_FONT_STYLE },
    { Sid::letRingTextAlign, Pid::BEGIN_TEXT_ALIGN },
    { Sid::letRingTextAlign, Pid::CONTINUE_TEXT_ALIGN },
    { Sid::letRingTextAlign, Pid::END_TEXT_ALIGN },
    { Sid::letRingPosition, Pid::BEGIN_TEXT_POSITION },
    { Sid::letRingPosition, Pid::CONTINUE_TEXT_POSITION },
    { Sid::letRingPosition, Pid::END_TEXT_POSITION },
    { Sid::letRingHookHeight, Pid::BEGIN_HOOK_HEIGHT },
    { Sid::letRingHookHeight, Pid::END_HOOK_HEIGHT },
    { Sid::letRingLineStyle, Pid::LINE_STYLE },
    { Sid::letRingDashLineLen, Pid::DASH_LINE_LENGTH },
    { Sid::letRingDashGapLen, Pid::DASH_GAP_LENGTH },
    { Sid::letRingFontSpatiumDependent, Pid::TEXT_SIZE_IS_SPATIUM_DEPENDENT },
    { Sid::letRingEndHookType, Pid::END_HOOK_TYPE },
    { Sid::letRingLineWidth, Pid::LINE_WIDTH },
    { Sid::ottava8VAPlacement, Pid::PLACEMENT },
    { Sid::letRingMusicalSymbolSize, Pid::BEGIN_TEXT_MUSIC_SYMBOLS_SIZE },
    { Sid::letRingMusicalSymbolSize, Pid::CONTINUE_TEXT_MUSIC_SYMBOLS_SIZE },
    { Sid::letRingMusicalSymbolSize, Pid::END_TEXT_MUSIC_SYMBOLS_SIZE },
    { Sid::dummyMusicalSymbolsScale, Pid::BEGIN_TEXT_MUSICAL_SYMBOLS_SCALE },
    { Sid::dummyMusicalSymbolsScale, Pid::CONTINUE_TEXT_MUSICAL_SYMBOLS_SCALE },
    { Sid::dummyMusicalSymbolsScale, Pid::END_TEXT_MUSICAL_SYMBOLS_SCALE },
};

const ElementStyle RASGUEADO_SEGMENT_STYLE {
    { Sid::letRingMinDistance, Pid::MIN_DISTANCE },
};
}

RasgueadoSegment::RasgueadoSegment(Rasgueado* sp, System* parent)
    : TextLineBaseSegment(ElementType::RASGUEADO_SEGMENT, sp, parent, ElementFlag::MOVABLE | ElementFlag::ON_STAFF)
{
    setTextStyleOfTexts(TextStyleType::LET_RING);
}

RasgueadoSegment::RasgueadoSegment(const RasgueadoSegment& other)
    : TextLineBaseSegment(other)
{
}

RasgueadoSegment* RasgueadoSegment::clone() const
{
    return new RasgueadoSegment(*this);
}

Rasgueado* RasgueadoSegment::rasgueado() const
{
    return static_cast<Rasgueado*>(spanner());
}

const ElementStyle& Rasgueado::segmentStyle()
{
    return RASGUEADO_SEGMENT_STYLE;
}

Rasgueado::Rasgueado(EngravingItem* parent)
    : ChordTextLineBase(ElementType::RASGUEADO, parent)
{
    initElementStyle(&RASGUEADO_STYLE);
    for (Pid pid : { Pid::LINE_VISIBLE, Pid::BEGIN_TEXT_PLACE, Pid::BEGIN_TEXT, Pid::CONTINUE_TEXT_PLACE, Pid::CONTINUE_TEXT,
                     Pid::END_TEXT_PLACE, Pid::END_TEXT }) {
        resetProperty(pid);
    }
}

Rasgueado::Rasgueado(const Rasgueado& other)
    : ChordTextLineBase(other)
{
}

Rasgueado* Rasgueado::clone() const
{
    return new Rasgueado(*this);
}

LineSegment* Rasgueado::createLineSegment(System* parent)
{
    RasgueadoSegment* seg = new RasgueadoSegment(this, parent);
    seg->setTrack(track());
    seg->initElementStyle(&RASGUEADO_SEGMENT_STYLE);
    return seg;
}

PropertyValue Rasgueado::propertyDefault(Pid id) const
{
    return techniqueLineDefault(id, TextStyleType::LET_RING, PropertyValue(orva::String(u"rasg")), Sid::letRingFontStyle);
}
