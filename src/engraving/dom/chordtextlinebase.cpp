#include "chordtextlinebase.h"

#include "engraving/style/style.h"

#include "score.h"

using namespace tes::engraving;

ChordTextLineBase::ChordTextLineBase(const ElementType& type, EngravingItem* parent, ElementFlags f)
    : TextLineBase(type, parent, f)
{
}

ChordTextLineBase::ChordTextLineBase(const ChordTextLineBase& other)
    : TextLineBase(other)
{
}

PropertyValue ChordTextLineBase::techniqueLineDefault(Pid id, TextStyleType textStyle, const PropertyValue& textDefault,
                                                      Sid fontStyle) const
{
    switch (id) {
    case Pid::LINE_VISIBLE:
        return true;
    case Pid::STYLE:
        return PropertyValue::fromValue(textStyle);
    case Pid::ALIGN:
        return Align { AlignH::LEFT, AlignV::BASELINE };
    case Pid::BEGIN_TEXT:
    case Pid::CONTINUE_TEXT:
        return textDefault;
    case Pid::END_TEXT:
        return orva::String();
    case Pid::BEGIN_TEXT_PLACE:
    case Pid::CONTINUE_TEXT_PLACE:
    case Pid::END_TEXT_PLACE:
        return PropertyValue::fromValue(TextPlace::AUTO);
    case Pid::BEGIN_HOOK_TYPE:
        return PropertyValue::fromValue(HookType::NONE);
    case Pid::BEGIN_LINE_ARROW_HEIGHT:
    case Pid::BEGIN_LINE_ARROW_WIDTH:
    case Pid::BEGIN_FILLED_ARROW_HEIGHT:
    case Pid::BEGIN_FILLED_ARROW_WIDTH:
    case Pid::END_LINE_ARROW_HEIGHT:
    case Pid::END_LINE_ARROW_WIDTH:
    case Pid::END_FILLED_ARROW_HEIGHT:
    case Pid::END_FILLED_ARROW_WIDTH:
        return Spatium(0.0);
    case Pid::BEGIN_FONT_STYLE:
        return style().value(fontStyle);
    case Pid::CONTINUE_TEXT_OFFSET:
    case Pid::END_TEXT_OFFSET:
        return orva::PointF();
    default:
        return TextLineBase::propertyDefault(id);
    }
}
