/*
 * Tessiva engraving library.
 */
#include "hairpin.h"

#include <cmath>

#include "global/translation.h"

#include "engraving/style/style.h"
#include "engraving/style/styledef.h"
#include "engraving/types/typesconv.h"

#include "dynamic.h"
#include "hairpinsegment.h"
#include "measure.h"
#include "score.h"
#include "segment.h"
#include "system.h"

using namespace tes::engraving;

namespace {
// Binds style keys to hairpin properties; begin, continue and end text share one face, size,
// style, alignment and position key each. getPropertyStyle below can give OFFSET, line style, dash
// lengths and the texts other keys by placement and line form, so these pairs are not the last
// word on those properties.
const ElementStyle kHairpinStyle {
    { Sid::hairpinFontFace, Pid::BEGIN_FONT_FACE },
    { Sid::hairpinFontFace, Pid::CONTINUE_FONT_FACE },
    { Sid::hairpinFontFace, Pid::END_FONT_FACE },
    { Sid::hairpinFontSize, Pid::BEGIN_FONT_SIZE },
    { Sid::hairpinFontSize, Pid::CONTINUE_FONT_SIZE },
    { Sid::hairpinFontSize, Pid::END_FONT_SIZE },
    { Sid::hairpinFontStyle, Pid::BEGIN_FONT_STYLE },
    { Sid::hairpinFontStyle, Pid::CONTINUE_FONT_STYLE },
    { Sid::hairpinFontStyle, Pid::END_FONT_STYLE },
    { Sid::hairpinText, Pid::BEGIN_TEXT },
    { Sid::hairpinText, Pid::CONTINUE_TEXT },
    { Sid::hairpinTextAlign, Pid::BEGIN_TEXT_ALIGN },
    { Sid::hairpinTextAlign, Pid::CONTINUE_TEXT_ALIGN },
    { Sid::hairpinTextAlign, Pid::END_TEXT_ALIGN },
    { Sid::hairpinPosition, Pid::BEGIN_TEXT_POSITION },
    { Sid::hairpinPosition, Pid::CONTINUE_TEXT_POSITION },
    { Sid::hairpinPosition, Pid::END_TEXT_POSITION },
    { Sid::hairpinLineWidth, Pid::LINE_WIDTH },
    { Sid::hairpinHeight, Pid::HAIRPIN_HEIGHT },
    { Sid::hairpinContHeight, Pid::HAIRPIN_CONT_HEIGHT },
    { Sid::hairpinPlacement, Pid::PLACEMENT },
    { Sid::hairpinPosBelow, Pid::OFFSET },
    { Sid::hairpinLineStyle, Pid::LINE_STYLE },
    { Sid::hairpinLineDashLineLen, Pid::DASH_LINE_LENGTH },
    { Sid::hairpinLineDashGapLen, Pid::DASH_GAP_LENGTH },
    { Sid::hairpinFontSpatiumDependent, Pid::TEXT_SIZE_IS_SPATIUM_DEPENDENT },
    { Sid::hairpinEndLineArrowHeight, Pid::END_LINE_ARROW_HEIGHT },
    { Sid::hairpinEndLineArrowWidth, Pid::END_LINE_ARROW_WIDTH },
    { Sid::hairpinBeginLineArrowHeight, Pid::BEGIN_LINE_ARROW_HEIGHT },
    { Sid::hairpinBeginLineArrowWidth, Pid::BEGIN_LINE_ARROW_WIDTH },
    { Sid::hairpinEndFilledArrowHeight, Pid::END_FILLED_ARROW_HEIGHT },
    { Sid::hairpinEndFilledArrowWidth, Pid::END_FILLED_ARROW_WIDTH },
    { Sid::hairpinBeginFilledArrowHeight, Pid::BEGIN_FILLED_ARROW_HEIGHT },
    { Sid::hairpinBeginFilledArrowWidth, Pid::BEGIN_FILLED_ARROW_WIDTH },
    { Sid::hairpinMusicalSymbolSize, Pid::BEGIN_TEXT_MUSIC_SYMBOLS_SIZE },
    { Sid::hairpinMusicalSymbolSize, Pid::CONTINUE_TEXT_MUSIC_SYMBOLS_SIZE },
    { Sid::hairpinMusicalSymbolSize, Pid::END_TEXT_MUSIC_SYMBOLS_SIZE },
    { Sid::dummyMusicalSymbolsScale, Pid::BEGIN_TEXT_MUSICAL_SYMBOLS_SCALE },
    { Sid::dummyMusicalSymbolsScale, Pid::CONTINUE_TEXT_MUSICAL_SYMBOLS_SCALE },
    { Sid::dummyMusicalSymbolsScale, Pid::END_TEXT_MUSICAL_SYMBOLS_SCALE },
};

// Applied to each new segment in createLineSegment and handed out by segmentStyle(), so segments
// take their own offset and minimum distance from the style.
const ElementStyle kHairpinSegmentStyle {
    { Sid::hairpinPosBelow, Pid::OFFSET },
    { Sid::hairpinMinDistance, Pid::MIN_DISTANCE },
};
}

const ElementStyle& Hairpin::segmentStyle()
{
    return kHairpinSegmentStyle;
}

// The style goes in first so styled properties get values; the resets then fill unstyled ones from
// propertyDefault. The type member starts as INVALID, so resetting HAIRPIN_TYPE gives a new
// hairpin the crescendo wedge default.
Hairpin::Hairpin(EngravingItem* parent)
    : TextLineBase(ElementType::HAIRPIN, parent)
{
    initElementStyle(&kHairpinStyle);
    resetProperty(Pid::BEGIN_TEXT_PLACE);
    resetProperty(Pid::END_TEXT_PLACE);
    resetProperty(Pid::CONTINUE_TEXT_PLACE);
    resetProperty(Pid::BEGIN_HOOK_HEIGHT);
    resetProperty(Pid::END_HOOK_HEIGHT);
    resetProperty(Pid::HAIRPIN_TYPE);
    resetProperty(Pid::LINE_VISIBLE);
    m_hairpinCircledTip = false;
    m_singleNoteDynamics = true;
    m_veloChange = 0;
    m_veloChangeMethod = ChangeMethod::NORMAL;
}

Hairpin::Hairpin(const Hairpin& other) = default;

Hairpin* Hairpin::clone() const
{
    return new Hairpin(*this);
}

// Each segment gets the hairpin's track and the segment style, not the hairpin style.
LineSegment* Hairpin::createLineSegment(System* parent)
{
    HairpinSegment* seg = new HairpinSegment(this, parent);
    seg->setTrack(track());
    seg->initElementStyle(&kHairpinSegmentStyle);
    return seg;
}

// Returns early on an unchanged type so the style is not re-applied for nothing. On a change,
// styleChanged lets styled properties follow getPropertyStyle for the new kind: switching a wedge
// to CRESC_LINE makes OFFSET read hairpinLinePosAbove or hairpinLinePosBelow instead of the wedge
// keys.
void Hairpin::setHairpinType(HairpinType val)
{
    if (m_hairpinType == val) {
        return;
    }
    m_hairpinType = val;
    styleChanged();
}

// INVALID and any other value not listed fall through to "Custom".
orva::TranslatableString Hairpin::subtypeUserName() const
{
    switch (m_hairpinType) {
    case HairpinType::CRESC_HAIRPIN: return orva::TranslatableString("engraving/hairpintype", "Crescendo hairpin");
    case HairpinType::DIM_HAIRPIN: return orva::TranslatableString("engraving/hairpintype", "Diminuendo hairpin");
    case HairpinType::CRESC_LINE: return orva::TranslatableString("engraving/hairpintype", "Crescendo line");
    case HairpinType::DIM_LINE: return orva::TranslatableString("engraving/hairpintype", "Diminuendo line");
    default: return orva::TranslatableString("engraving/hairpintype", "Custom");
    }
}

// Joins the base item's description and the translated subtype name around a colon.
orva::String Hairpin::accessibleInfo() const
{
    return orva::mtrc("engraving", "%1: %2").arg(EngravingItem::accessibleInfo(), subtypeUserName().translated());
}

// Gives the grip's x within its system and y 0, storing the measure's system in sys. With no
// segment or no measure it returns the origin and leaves sys untouched.
orva::PointF Hairpin::linePos(Grip grip, System** sys) const
{
    const bool start = grip == Grip::START;
    Segment* seg = start ? startSegment() : endSegment();
    if (!seg) {
        return orva::PointF();
    }
    if (!start) {
        // A bar line at the same tick ends the hairpin rather than the note after it.
        Segment* bl = seg->prev1(SegmentType::EndBarLine);
        if (bl && bl->tick() == seg->tick()) {
            seg = bl;
        }
    }
    Measure* m = seg->measure();
    if (!m) {
        return orva::PointF();
    }
    *sys = m->system();
    double x = seg->x() + m->x();
    if (!start) {
        // The end point is pulled back by one spatium so the wedge stops short of the note or bar
        // line.
        x -= spatium();
    }
    // A non-finite x, e.g. from a segment not yet laid out, is clamped to 0 so callers never get
    // NaN or infinity.
    return orva::PointF(std::isfinite(x) ? x : 0.0, 0.0);
}

// A circled tip on a crescendo wedge means it starts from nothing, so niente wins over any begin
// text; otherwise the begin text is turned into ASCII and looked up with TConv::dynamicType.
DynamicType Hairpin::dynamicTypeFrom() const
{
    if (m_hairpinType == HairpinType::CRESC_HAIRPIN && m_hairpinCircledTip) {
        return DynamicType::N;
    }
    const orva::ByteArray ba = beginText().toAscii();
    return TConv::dynamicType(orva::AsciiStringView(ba.constChar()));
}

// The mirror of dynamicTypeFrom: a circled diminuendo wedge ends at niente, otherwise the end text
// decides.
DynamicType Hairpin::dynamicTypeTo() const
{
    if (m_hairpinType == HairpinType::DIM_HAIRPIN && m_hairpinCircledTip) {
        return DynamicType::N;
    }
    const orva::ByteArray ba = endText().toAscii();
    return TConv::dynamicType(orva::AsciiStringView(ba.constChar()));
}

// With no segments yet there is no layout data to ask. The front segment's snapped item is
// returned only when it is a Dynamic; any other item gives null.
Dynamic* Hairpin::dynamicSnappedBefore() const
{
    if (spannerSegments().empty()) {
        return nullptr;
    }
    EngravingItem* e = frontSegment()->ldata()->itemSnappedBefore();
    return e && e->type() == ElementType::DYNAMIC ? static_cast<Dynamic*>(e) : nullptr;
}

// Same as dynamicSnappedBefore, but asks the back segment for the item snapped after it.
Dynamic* Hairpin::dynamicSnappedAfter() const
{
    if (spannerSegments().empty()) {
        return nullptr;
    }
    EngravingItem* e = backSegment()->ldata()->itemSnappedAfter();
    return e && e->type() == ElementType::DYNAMIC ? static_cast<Dynamic*>(e) : nullptr;
}

// Reads the hairpin's own fields; the type is handed out as an int, and every other id goes to
// TextLineBase.
PropertyValue Hairpin::getProperty(Pid id) const
{
    switch (id) {
    case Pid::HAIRPIN_CIRCLED_TIP: return m_hairpinCircledTip;
    case Pid::HAIRPIN_TYPE: return int(m_hairpinType);
    case Pid::VELO_CHANGE: return m_veloChange;
    case Pid::VELO_CHANGE_METHOD: return m_veloChangeMethod;
    case Pid::SINGLE_NOTE_DYNAMICS: return m_singleNoteDynamics;
    case Pid::HAIRPIN_HEIGHT: return m_hairpinHeight;
    case Pid::HAIRPIN_CONT_HEIGHT: return m_hairpinContHeight;
    case Pid::VOICE_ASSIGNMENT: return m_voiceAssignment;
    case Pid::DIRECTION: return m_direction;
    case Pid::CENTER_BETWEEN_STAVES: return m_centerBetweenStaves;
    case Pid::SNAP_BEFORE: return m_snapToItemBefore;
    case Pid::SNAP_AFTER: return m_snapToItemAfter;
    default:
        return TextLineBase::getProperty(id);
    }
}

// The type goes through setHairpinType so a change re-applies the style; other fields are stored
// directly. Only the hairpin's own properties trigger layout here; base properties return whatever
// TextLineBase::setProperty returns.
bool Hairpin::setProperty(Pid id, const PropertyValue& v)
{
    switch (id) {
    case Pid::HAIRPIN_CIRCLED_TIP: m_hairpinCircledTip = v.value<bool>(); break;
    case Pid::HAIRPIN_TYPE: setHairpinType(HairpinType(v.toInt())); break;
    case Pid::VELO_CHANGE: m_veloChange = v.toInt(); break;
    case Pid::VELO_CHANGE_METHOD: m_veloChangeMethod = v.value<ChangeMethod>(); break;
    case Pid::SINGLE_NOTE_DYNAMICS: m_singleNoteDynamics = v.value<bool>(); break;
    case Pid::HAIRPIN_HEIGHT: m_hairpinHeight = v.value<Spatium>(); break;
    case Pid::HAIRPIN_CONT_HEIGHT: m_hairpinContHeight = v.value<Spatium>(); break;
    case Pid::VOICE_ASSIGNMENT: m_voiceAssignment = v.value<VoiceAssignment>(); break;
    case Pid::DIRECTION: m_direction = v.value<DirectionV>(); break;
    case Pid::CENTER_BETWEEN_STAVES: m_centerBetweenStaves = v.value<AutoOnOff>(); break;
    case Pid::SNAP_BEFORE: m_snapToItemBefore = v.value<bool>(); break;
    case Pid::SNAP_AFTER: m_snapToItemAfter = v.value<bool>(); break;
    default:
        return TextLineBase::setProperty(id, v);
    }
    triggerLayout();
    return true;
}

// Defaults depend on the type: the begin and continue texts are the style's decrescendo texts for
// DIM_LINE, the crescendo texts for CRESC_LINE and an empty string for wedges. The end text
// defaults to empty for every type, and both hooks default to none with a 1.9 spatium height.
PropertyValue Hairpin::propertyDefault(Pid id) const
{
    switch (id) {
    case Pid::DIRECTION: return DirectionV::AUTO;
    case Pid::HAIRPIN_CIRCLED_TIP: return false;
    case Pid::HAIRPIN_TYPE: return int(HairpinType::CRESC_HAIRPIN);
    case Pid::VELO_CHANGE: return 0;
    case Pid::VELO_CHANGE_METHOD: return ChangeMethod::NORMAL;
    case Pid::SINGLE_NOTE_DYNAMICS: return true;
    case Pid::PLACEMENT: return style().value(Sid::hairpinPlacement);
    case Pid::LINE_VISIBLE: return true;
    case Pid::STYLE: return TextStyleType::HAIRPIN;
    case Pid::BEGIN_TEXT:
        if (m_hairpinType == HairpinType::DIM_LINE) {
            return style().value(Sid::hairpinDecrescText);
        }
        return m_hairpinType == HairpinType::CRESC_LINE ? style().value(Sid::hairpinCrescText) : PropertyValue(orva::String());
    case Pid::CONTINUE_TEXT:
        if (m_hairpinType == HairpinType::DIM_LINE) {
            return style().value(Sid::hairpinDecrescContText);
        }
        return m_hairpinType == HairpinType::CRESC_LINE ? style().value(Sid::hairpinCrescContText)
               : PropertyValue(orva::String());
    case Pid::END_TEXT: return orva::String();
    case Pid::BEGIN_TEXT_PLACE:
    case Pid::CONTINUE_TEXT_PLACE:
    case Pid::END_TEXT_PLACE:
        return TextPlace::LEFT;
    case Pid::BEGIN_HOOK_TYPE:
    case Pid::END_HOOK_TYPE:
        return HookType::NONE;
    case Pid::BEGIN_HOOK_HEIGHT:
    case Pid::END_HOOK_HEIGHT:
        return Spatium(1.9);
    case Pid::BEGIN_TEXT_OFFSET:
    case Pid::CONTINUE_TEXT_OFFSET:
    case Pid::END_TEXT_OFFSET:
        return orva::PointF();
    case Pid::SNAP_BEFORE:
    case Pid::SNAP_AFTER:
        return true;
    case Pid::VOICE_ASSIGNMENT: return VoiceAssignment::ALL_VOICE_IN_INSTRUMENT;
    case Pid::CENTER_BETWEEN_STAVES: return AutoOnOff::AUTO;
    default:
        return TextLineBase::propertyDefault(id);
    }
}

// Line forms and wedges read different style keys. For example, a DIM_LINE placed above takes
// OFFSET from hairpinLinePosAbove, its begin text from hairpinDecrescText and its dash lengths
// from the hairpinLine keys; a wedge placed below takes OFFSET from hairpinPosBelow and both texts
// from hairpinText.
Sid Hairpin::getPropertyStyle(Pid id) const
{
    const bool line = isLineType();
    switch (id) {
    case Pid::OFFSET:
        if (line) {
            return placeAbove() ? Sid::hairpinLinePosAbove : Sid::hairpinLinePosBelow;
        }
        return placeAbove() ? Sid::hairpinPosAbove : Sid::hairpinPosBelow;
    case Pid::LINE_STYLE:
        return line ? Sid::hairpinLineLineStyle : Sid::hairpinLineStyle;
    case Pid::DASH_LINE_LENGTH:
        return line ? Sid::hairpinLineDashLineLen : Sid::hairpinDashLineLen;
    case Pid::DASH_GAP_LENGTH:
        return line ? Sid::hairpinLineDashGapLen : Sid::hairpinDashGapLen;
    case Pid::BEGIN_TEXT:
        if (!line) {
            return Sid::hairpinText;
        }
        // isLineType held, so any line that is not CRESC_LINE is DIM_LINE here.
        return m_hairpinType == HairpinType::CRESC_LINE ? Sid::hairpinCrescText : Sid::hairpinDecrescText;
    case Pid::CONTINUE_TEXT:
        if (!line) {
            return Sid::hairpinText;
        }
        return m_hairpinType == HairpinType::CRESC_LINE ? Sid::hairpinCrescContText : Sid::hairpinDecrescContText;
    case Pid::PLACEMENT:
        return Sid::hairpinPlacement;
    default:
        return TextLineBase::getPropertyStyle(id);
    }
}

// Direction and centring between staves are reset undoably before TextLineBase::reset handles the
// rest.
void Hairpin::reset()
{
    undoResetProperty(Pid::DIRECTION);
    undoResetProperty(Pid::CENTER_BETWEEN_STAVES);
    TextLineBase::reset();
}
