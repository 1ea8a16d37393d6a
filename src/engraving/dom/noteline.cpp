/*
 * Implements a line drawn between notes with optional begin, continue and end texts, split into
 * NoteLineSegment pieces made per system by createLineSegment. NoteLine binds its look to the
 * noteLine style values and gives its own defaults through propertyDefault. It keeps one field of
 * its own, the end placement, which it reads, writes, defaults and resets through the property
 * system. A segment forwards that placement property to its NoteLine. Both classes give OFFSET no
 * style id, and the line's PLACEMENT always reads as ABOVE.
 */
#include "noteline.h"

#include "engraving/style/styledef.h"

using namespace tes::engraving;

namespace {
// One style value drives the begin, continue and end texts alike.
const ElementStyle kNoteLineStyle {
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

// ---------------------------------------------------------------------------------------------
// NoteLineSegment
// ---------------------------------------------------------------------------------------------

NoteLineSegment::NoteLineSegment(NoteLine* sp, System* parent)
    : TextLineBaseSegment(ElementType::NOTELINE_SEGMENT, sp, parent, ElementFlag::MOVABLE)
{
    // Gives the segment's texts the NOTELINE text style, the same one the line reports as its
    // STYLE default.
    setTextStyleOfTexts(TextStyleType::NOTELINE);
}

NoteLineSegment::NoteLineSegment(const NoteLineSegment& other)
    : TextLineBaseSegment(other)
{
}

NoteLineSegment* NoteLineSegment::clone() const
{
    return new NoteLineSegment(*this);
}

// Unchecked cast: it relies on the spanner being the NoteLine given to the constructor.
NoteLine* NoteLineSegment::noteLine() const
{
    return static_cast<NoteLine*>(spanner());
}

EngravingObject* NoteLineSegment::propertyDelegate(Pid id)
{
    // The placement is stored only on the NoteLine, so reading or writing it on a segment goes to
    // the spanner; every other id follows the base delegation.
    if (id == Pid::NOTE_LINE_PLACEMENT) {
        return spanner();
    }
    return TextLineBaseSegment::propertyDelegate(id);
}

Sid NoteLineSegment::getPropertyStyle(Pid id) const
{
    // No style id for OFFSET, so a segment's offset is not bound to any style value.
    if (id == Pid::OFFSET) {
        return Sid::NOSTYLE;
    }
    return TextLineBaseSegment::getPropertyStyle(id);
}

// ---------------------------------------------------------------------------------------------
// NoteLine
// ---------------------------------------------------------------------------------------------

NoteLine::NoteLine(EngravingItem* parent)
    : TextLineBase(ElementType::NOTELINE, parent, ElementFlag::MOVABLE)
{
    // Binds the style table first, then resets each listed property so it starts from its default.
    // Values such as DIAGONAL true or hook type NONE come from propertyDefault below.
    initElementStyle(&kNoteLineStyle);
    for (Pid id : { Pid::BEGIN_TEXT, Pid::CONTINUE_TEXT, Pid::END_TEXT, Pid::LINE_VISIBLE, Pid::BEGIN_TEXT_OFFSET,
                    Pid::CONTINUE_TEXT_OFFSET, Pid::END_TEXT_OFFSET, Pid::BEGIN_HOOK_TYPE, Pid::END_HOOK_TYPE,
                    Pid::BEGIN_TEXT_PLACE, Pid::CONTINUE_TEXT_PLACE, Pid::END_TEXT_PLACE, Pid::BEGIN_HOOK_HEIGHT,
                    Pid::END_HOOK_HEIGHT, Pid::DIAGONAL, Pid::NOTE_LINE_PLACEMENT, Pid::GAP_BETWEEN_TEXT_AND_LINE,
                    Pid::SYSTEM_FLAG, Pid::ANCHOR }) {
        resetProperty(id);
    }
}

// The base copy cannot know this class's field, so the end placement is copied here.
NoteLine::NoteLine(const NoteLine& other)
    : TextLineBase(other), m_lineEndPlacement(other.m_lineEndPlacement)
{
}

NoteLine* NoteLine::clone() const
{
    return new NoteLine(*this);
}

LineSegment* NoteLine::createLineSegment(System* parent)
{
    // The new segment takes the line's track, so it is placed with the line rather than on track
    // 0.
    NoteLineSegment* seg = new NoteLineSegment(this, parent);
    seg->setTrack(track());
    return seg;
}

PropertyValue NoteLine::getProperty(Pid id) const
{
    switch (id) {
    case Pid::NOTE_LINE_PLACEMENT: return m_lineEndPlacement;
    // Stored placement is ignored: the line always reads as above, which matches its default.
    case Pid::PLACEMENT: return PlacementV::ABOVE;
    // PLAY reads as an empty value, and writes to it are accepted and dropped below, so the line
    // carries no playback setting.
    case Pid::PLAY: return PropertyValue();
    default:
        return TextLineBase::getProperty(id);
    }
}

bool NoteLine::setProperty(Pid id, const PropertyValue& v)
{
    switch (id) {
    case Pid::NOTE_LINE_PLACEMENT:
        m_lineEndPlacement = v.value<NoteLineEndPlacement>();
        return true;
    case Pid::PLAY:
        // Reports success while storing nothing.
        return true;
    default:
        return TextLineBase::setProperty(id, v);
    }
}

PropertyValue NoteLine::propertyDefault(Pid id) const
{
    switch (id) {
    // A zero offset default, in line with OFFSET having no style id.
    case Pid::OFFSET: return orva::PointF();
    case Pid::PLACEMENT: return PlacementV::ABOVE;
    case Pid::DIAGONAL: return true;
    // The anchor is kept as an int; by default it is the note.
    case Pid::ANCHOR: return int(Anchor::NOTE);
    case Pid::LINE_VISIBLE: return true;
    case Pid::STYLE: return TextStyleType::NOTELINE;
    case Pid::SYSTEM_FLAG: return false;
    case Pid::BEGIN_TEXT:
    case Pid::CONTINUE_TEXT:
    case Pid::END_TEXT:
        return orva::String();
    case Pid::BEGIN_TEXT_PLACE:
    case Pid::CONTINUE_TEXT_PLACE:
    case Pid::END_TEXT_PLACE:
        return TextPlace::LEFT;
    case Pid::BEGIN_HOOK_TYPE:
    case Pid::END_HOOK_TYPE:
        // Hooks are off by default. The hook heights below only matter once a hook type is set.
        return HookType::NONE;
    case Pid::BEGIN_HOOK_HEIGHT:
    case Pid::END_HOOK_HEIGHT:
        return Spatium(1.5);
    case Pid::BEGIN_TEXT_OFFSET:
    case Pid::CONTINUE_TEXT_OFFSET:
    case Pid::END_TEXT_OFFSET:
        return orva::PointF();
    case Pid::GAP_BETWEEN_TEXT_AND_LINE: return Spatium(0.5);
    // The same value as the field's initializer, so a new line and a reset line agree.
    case Pid::NOTE_LINE_PLACEMENT: return NoteLineEndPlacement::OFFSET_ENDS;
    default:
        return TextLineBase::propertyDefault(id);
    }
}

Sid NoteLine::getPropertyStyle(Pid id) const
{
    if (id == Pid::OFFSET) {
        return Sid::NOSTYLE;
    }
    return TextLineBase::getPropertyStyle(id);
}

void NoteLine::reset()
{
    // The end placement is reset through the undoable call before the base resets the rest, so the
    // whole reset can be undone together.
    undoResetProperty(Pid::NOTE_LINE_PLACEMENT);
    TextLineBase::reset();
}
