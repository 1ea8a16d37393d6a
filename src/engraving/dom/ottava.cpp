/*
 * Tessiva engraving library.
 */
#include "ottava.h"

#include <algorithm>
#include <cmath>

#include "global/translation.h"

#include "engraving/style/style.h"
#include "engraving/style/styledef.h"

#include "chordrest.h"
#include "measure.h"
#include "score.h"
#include "segment.h"
#include "staff.h"
#include "system.h"

using namespace tes::engraving;

namespace {
// Style table passed to initElementStyle in the Ottava constructor. Begin, continue and end texts
// share one font face, size, style, symbol scale, alignment and position key each. The placement,
// begin text, continue text, hook height, offset and text alignment rows name above or 8VA keys,
// but Ottava::getPropertyStyle returns the key for the current type and placement for those
// properties.
const ElementStyle kOttavaStyle {
    { Sid::ottavaNumbersOnly, Pid::NUMBERS_ONLY },
    { Sid::ottava8VAPlacement, Pid::PLACEMENT },
    { Sid::ottava8VAText, Pid::BEGIN_TEXT },
    { Sid::ottava8VAContinueText, Pid::CONTINUE_TEXT },
    { Sid::ottavaHookAbove, Pid::END_HOOK_HEIGHT },
    { Sid::ottavaFontFace, Pid::BEGIN_FONT_FACE },
    { Sid::ottavaFontFace, Pid::CONTINUE_FONT_FACE },
    { Sid::ottavaFontFace, Pid::END_FONT_FACE },
    { Sid::ottavaFontSize, Pid::BEGIN_FONT_SIZE },
    { Sid::ottavaFontSize, Pid::CONTINUE_FONT_SIZE },
    { Sid::ottavaFontSize, Pid::END_FONT_SIZE },
    { Sid::ottavaFontStyle, Pid::BEGIN_FONT_STYLE },
    { Sid::ottavaFontStyle, Pid::CONTINUE_FONT_STYLE },
    { Sid::ottavaFontStyle, Pid::END_FONT_STYLE },
    { Sid::ottavaMusicalSymbolsScale, Pid::BEGIN_TEXT_MUSICAL_SYMBOLS_SCALE },
    { Sid::ottavaMusicalSymbolsScale, Pid::CONTINUE_TEXT_MUSICAL_SYMBOLS_SCALE },
    { Sid::ottavaMusicalSymbolsScale, Pid::END_TEXT_MUSICAL_SYMBOLS_SCALE },
    { Sid::dummyMusicalSymbolSize, Pid::BEGIN_TEXT_MUSIC_SYMBOLS_SIZE },
    { Sid::dummyMusicalSymbolSize, Pid::CONTINUE_TEXT_MUSIC_SYMBOLS_SIZE },
    { Sid::dummyMusicalSymbolSize, Pid::END_TEXT_MUSIC_SYMBOLS_SIZE },
    { Sid::ottavaTextAlignAbove, Pid::BEGIN_TEXT_ALIGN },
    { Sid::ottavaTextAlignAbove, Pid::CONTINUE_TEXT_ALIGN },
    { Sid::ottavaTextAlignAbove, Pid::END_TEXT_ALIGN },
    { Sid::ottavaPosition, Pid::BEGIN_TEXT_POSITION },
    { Sid::ottavaPosition, Pid::CONTINUE_TEXT_POSITION },
    { Sid::ottavaPosition, Pid::END_TEXT_POSITION },
    { Sid::ottavaLineWidth, Pid::LINE_WIDTH },
    { Sid::ottavaLineStyle, Pid::LINE_STYLE },
    { Sid::ottavaDashLineLen, Pid::DASH_LINE_LENGTH },
    { Sid::ottavaDashGapLen, Pid::DASH_GAP_LENGTH },
    { Sid::ottavaPosAbove, Pid::OFFSET },
    { Sid::ottavaFontSpatiumDependent, Pid::TEXT_SIZE_IS_SPATIUM_DEPENDENT },
    { Sid::ottavaEndLineArrowHeight, Pid::END_LINE_ARROW_HEIGHT },
    { Sid::ottavaEndLineArrowWidth, Pid::END_LINE_ARROW_WIDTH },
    { Sid::ottavaBeginLineArrowHeight, Pid::BEGIN_LINE_ARROW_HEIGHT },
    { Sid::ottavaBeginLineArrowWidth, Pid::BEGIN_LINE_ARROW_WIDTH },
    { Sid::ottavaEndFilledArrowHeight, Pid::END_FILLED_ARROW_HEIGHT },
    { Sid::ottavaEndFilledArrowWidth, Pid::END_FILLED_ARROW_WIDTH },
    { Sid::ottavaBeginFilledArrowHeight, Pid::BEGIN_FILLED_ARROW_HEIGHT },
    { Sid::ottavaBeginFilledArrowWidth, Pid::BEGIN_FILLED_ARROW_WIDTH },
};

// Each segment gets only offset and minimum distance from style, applied in createLineSegment and
// also returned by Ottava::segmentStyle.
const ElementStyle kOttavaSegmentStyle {
    { Sid::ottavaPosAbove, Pid::OFFSET },
    { Sid::ottavaMinDistance, Pid::MIN_DISTANCE },
};

// Per type: placement, begin text and continue text keys; numbers-only rows first.
struct OttavaKeys {
    // Three style keys per row: placement, begin text and continue text.
    Sid placement;
    Sid begin;
    Sid cont;
};

// Read by Ottava::getPropertyStyle. The row is the type index (0 to 5), plus 6 when numbersOnly is
// false. For example, OTTAVA_15MB (index 3) with numbersOnly false gives row 9, the 15MB text
// keys; with numbersOnly true it gives row 3, the 15MB no-text keys.
const std::array<OttavaKeys, 12>& ottavaStyleKeys()
{
    // Function-local static, built on the first call and shared by every later lookup.
    static const std::array<OttavaKeys, 12> keys { {
        { Sid::ottava8VAPlacement, Sid::ottava8VAnoText, Sid::ottava8VAnoContinueText },
        { Sid::ottava8VBPlacement, Sid::ottava8VBnoText, Sid::ottava8VBnoContinueText },
        { Sid::ottava15MAPlacement, Sid::ottava15MAnoText, Sid::ottava15MAnoContinueText },
        { Sid::ottava15MBPlacement, Sid::ottava15MBnoText, Sid::ottava15MBnoContinueText },
        { Sid::ottava22MAPlacement, Sid::ottava22MAnoText, Sid::ottava22MAnoContinueText },
        { Sid::ottava22MBPlacement, Sid::ottava22MBnoText, Sid::ottava22MBnoContinueText },
        { Sid::ottava8VAPlacement, Sid::ottava8VAText, Sid::ottava8VAContinueText },
        { Sid::ottava8VBPlacement, Sid::ottava8VBText, Sid::ottava8VBContinueText },
        { Sid::ottava15MAPlacement, Sid::ottava15MAText, Sid::ottava15MAContinueText },
        { Sid::ottava15MBPlacement, Sid::ottava15MBText, Sid::ottava15MBContinueText },
        { Sid::ottava22MAPlacement, Sid::ottava22MAText, Sid::ottava22MAContinueText },
        { Sid::ottava22MBPlacement, Sid::ottava22MBText, Sid::ottava22MBContinueText },
    } };
    return keys;
}
}

// Rows follow the OttavaType order, so pitchShift, ottavaTypeName and subtypeUserName index this
// table directly by the enum value. The shift is in semitones, 12 per octave.
const std::array<Ottava::OttavaDefault, 6> Ottava::ottavaDefault { {
    { OttavaType::OTTAVA_8VA, 12, "8va", "8va alta" },
    { OttavaType::OTTAVA_8VB, -12, "8vb", "8va bassa" },
    { OttavaType::OTTAVA_15MA, 24, "15ma", "15ma alta" },
    { OttavaType::OTTAVA_15MB, -24, "15mb", "15ma bassa" },
    { OttavaType::OTTAVA_22MA, 36, "22ma", "22ma alta" },
    { OttavaType::OTTAVA_22MB, -36, "22mb", "22ma bassa" },
} };

// ---------------------------------------------------------------------------------------------
// OttavaSegment
// ---------------------------------------------------------------------------------------------

OttavaSegment::OttavaSegment(Ottava* sp, System* parent)
    : TextLineBaseSegment(ElementType::OTTAVA_SEGMENT, sp, parent, ElementFlag::ON_STAFF | ElementFlag::MOVABLE)
{
    // Texts drawn on each segment use the ottava text style.
    setTextStyleOfTexts(TextStyleType::OTTAVA);
}

OttavaSegment::OttavaSegment(const OttavaSegment& other)
    : TextLineBaseSegment(other)
{
}

OttavaSegment* OttavaSegment::clone() const
{
    return new OttavaSegment(*this);
}

Ottava* OttavaSegment::ottava() const
{
    return static_cast<Ottava*>(spanner());
}

// Type and numbers-only belong to the whole line, so a segment hands these two properties to its
// spanner instead of holding its own copy.
EngravingObject* OttavaSegment::propertyDelegate(Pid id)
{
    if (id == Pid::OTTAVA_TYPE || id == Pid::NUMBERS_ONLY) {
        return spanner();
    }
    return TextLineBaseSegment::propertyDelegate(id);
}

Sid OttavaSegment::getPropertyStyle(Pid id) const
{
    // The segment's offset key follows the ottava's current placement. Without an ottava, the base
    // class decides.
    if (id == Pid::OFFSET && ottava()) {
        return ottava()->placeAbove() ? Sid::ottavaPosAbove : Sid::ottavaPosBelow;
    }
    return TextLineBaseSegment::getPropertyStyle(id);
}

void OttavaSegment::undoChangeProperty(Pid id, const PropertyValue& v, PropertyFlags ps)
{
    // Calls EngravingItem's version directly, so any override in TextLineBaseSegment or its bases
    // between them is not used.
    EngravingItem::undoChangeProperty(id, v, ps);
}

void OttavaSegment::rebaseOffsetsOnAnchorChanged(Grip grip, const orva::PointF& oldPos, System* sys)
{
    // Moving the end or middle grip can change where the line ends, so the end element is
    // recomputed before the base class rebases the offsets against it.
    if ((grip == Grip::END || grip == Grip::MIDDLE) && ottava()) {
        ottava()->computeEndElement();
    }
    TextLineBaseSegment::rebaseOffsetsOnAnchorChanged(grip, oldPos, sys);
}

// ---------------------------------------------------------------------------------------------
// Ottava
// ---------------------------------------------------------------------------------------------

const ElementStyle& Ottava::segmentStyle()
{
    return kOttavaSegmentStyle;
}

Ottava::Ottava(EngravingItem* parent)
    : TextLineBase(ElementType::OTTAVA, parent, ElementFlag::ON_STAFF | ElementFlag::MOVABLE)
{
    // The setters below set the non-styled defaults that propertyDefault also reports.
    // initElementStyle comes last and applies the values from the style table.
    setBeginTextPlace(TextPlace::LEFT);
    setContinueTextPlace(TextPlace::LEFT);
    setEndHookType(HookType::HOOK_90);
    setLineVisible(true);
    setBeginHookHeight(Spatium(0.0));
    setEndText(orva::String());
    initElementStyle(&kOttavaStyle);
}

// Copies only the type and numbers-only flag here. Everything else comes from the TextLineBase
// copy.
Ottava::Ottava(const Ottava& other)
    : TextLineBase(other), m_ottavaType(other.m_ottavaType), m_numbersOnly(other.m_numbersOnly)
{
}

Ottava* Ottava::clone() const
{
    return new Ottava(*this);
}

LineSegment* Ottava::createLineSegment(System* parent)
{
    // Each new segment takes the ottava's current track and the segment style table.
    OttavaSegment* seg = new OttavaSegment(this, parent);
    seg->setTrack(track());
    seg->initElementStyle(&kOttavaSegmentStyle);
    return seg;
}

void Ottava::setOttavaType(OttavaType val)
{
    // Setting the same type changes nothing. A new type calls styleChanged, because the placement
    // and text style keys depend on the type.
    if (val == m_ottavaType) {
        return;
    }
    m_ottavaType = val;
    styleChanged();
}

int Ottava::pitchShift() const
{
    const size_t i = size_t(m_ottavaType);
    // A type outside the table gives a shift of 0 instead of reading past the end. For example,
    // OTTAVA_15MB (index 3) gives -24.
    return i < ottavaDefault.size() ? ottavaDefault[i].shift : 0;
}

const char* Ottava::ottavaTypeName(OttavaType type)
{
    const size_t i = size_t(type);
    return i < ottavaDefault.size() ? ottavaDefault[i].name : "";
}

orva::TranslatableString Ottava::subtypeUserName() const
{
    const size_t i = size_t(m_ottavaType);
    // Uses the "engraving/ottavatype" context for translating the user name. An out-of-range type
    // gives an empty string.
    return orva::TranslatableString("engraving/ottavatype", i < ottavaDefault.size() ? ottavaDefault[i].userName : "");
}

orva::String Ottava::accessibleInfo() const
{
    // The result is the base accessible info, then ": ", then the short name, for example "…:
    // 8va".
    return orva::mtrc("engraving", "%1: %2").arg(EngravingItem::accessibleInfo(),
                                                  orva::String::fromAscii(ottavaTypeName(m_ottavaType)));
}

void Ottava::updateStaffOttava()
{
    if (Staff* st = staff()) {
        // The staff rebuilds its ottava data after a change to play state or range. Without a
        // staff, nothing is updated.
        st->updateOttava();
    }
}

void Ottava::doComputeEndElement()
{
    // With no score or no track, the end element is cleared instead of searched for.
    if (!score() || track() == orva::nidx) {
        setEndElement(nullptr);
        return;
    }
    // The end is the last chord or rest in this staff that ends before tick2. track() / kVoices
    // turns the track into a staff index.
    setEndElement(score()->findChordRestEndingBeforeTickInStaff(tick2(), track() / kVoices));
}

// The start grip uses the base class. The end x is placed after the end chord or rest, and *sys is
// set to that chord's system only when a position is found. An early return leaves *sys untouched.
orva::PointF Ottava::linePos(Grip grip, System** sys) const
{
    if (grip == Grip::START) {
        return TextLineBase::linePos(grip, sys);
    }
    EngravingItem* e = endElement();
    if (!e || !e->isChordRest()) {
        return orva::PointF();
    }
    const ChordRest* cr = static_cast<const ChordRest*>(e);
    Segment* seg = cr->segment();
    Measure* m = seg ? seg->measure() : nullptr;
    if (!m) {
        return orva::PointF();
    }
    *sys = m->system();
    // Starts from the segment's shape for the chord's staff and drops zero-height elements, so
    // they do not push the right edge out.
    Shape shape = seg->staffShape(cr->vStaffIdx());
    std::erase_if(shape.elements(), [](const ShapeElement& el) { return el.height() == 0.0; });
    // x is the shape's right edge in system coordinates (segment x plus measure x), plus one
    // spatium of gap.
    double x = shape.right() + seg->x() + m->x() + spatium();
    if (Score* s = score()) {
        // Looks up the chord-rest segment at the tick just after the end element, passing the
        // style's multimeasure rest setting. If that segment is on the same system, the line is
        // clipped so it does not run past it.
        Segment* next = s->tick2segment(cr->tick() + cr->actualTicks(), true, SegmentType::ChordRest,
                                        s->style().value(Sid::createMultiMeasureRests).value<bool>());
        if (next && next->measure() && next->measure()->system() == *sys) {
            x = std::min(x, next->x() + next->measure()->x());
        }
    }
    // Pulls x back by half the line width, so the stroke's right edge lands on x. For example, a
    // 0.15 sp width at spatium 1.75 subtracts 0.13125.
    x -= lineWidth().val() * spatium() / 2;
    // A non-finite x becomes 0.
    return orva::PointF(std::isfinite(x) ? x : 0.0, 0.0);
}

PropertyValue Ottava::getProperty(Pid id) const
{
    switch (id) {
    case Pid::OTTAVA_TYPE: return int(m_ottavaType);
    case Pid::NUMBERS_ONLY: return m_numbersOnly;
    // END_TEXT_PLACE is always reported as LEFT, whatever the base class stores.
    case Pid::END_TEXT_PLACE: return TextPlace::LEFT;
    default:
        return TextLineBase::getProperty(id);
    }
}

bool Ottava::setProperty(Pid id, const PropertyValue& v)
{
    switch (id) {
    // Play state and TICK or TICKS change which notes sound shifted, so the staff's ottava data is
    // refreshed after them. TICK and TICKS go to Spanner directly, skipping TextLineBase.
    case Pid::PLAY:
        setPlaySpanner(v.value<bool>());
        updateStaffOttava();
        break;
    case Pid::OTTAVA_TYPE:
        setOttavaType(OttavaType(v.toInt()));
        break;
    case Pid::NUMBERS_ONLY:
        m_numbersOnly = v.value<bool>();
        break;
    case Pid::TICK:
    case Pid::TICKS:
        Spanner::setProperty(id, v);
        updateStaffOttava();
        break;
    default:
        if (!TextLineBase::setProperty(id, v)) {
            // An unknown property returns false without triggering layout. Every handled case
            // falls through to triggerLayout and returns true.
            return false;
        }
        break;
    }
    triggerLayout();
    return true;
}

PropertyValue Ottava::propertyDefault(Pid id) const
{
    switch (id) {
    case Pid::OTTAVA_TYPE: return PropertyValue();
    // The default placement is the style value under the placement key for the current type and
    // numbers-only row.
    case Pid::PLACEMENT: return style().value(getPropertyStyle(Pid::PLACEMENT));
    case Pid::LINE_VISIBLE: return true;
    case Pid::STYLE: return TextStyleType::OTTAVA;
    case Pid::BEGIN_TEXT_PLACE:
    case Pid::CONTINUE_TEXT_PLACE:
    case Pid::END_TEXT_PLACE:
        return TextPlace::LEFT;
    case Pid::BEGIN_HOOK_TYPE: return HookType::NONE;
    case Pid::BEGIN_HOOK_HEIGHT: return Spatium(0.0);
    case Pid::BEGIN_TEXT_OFFSET:
    case Pid::CONTINUE_TEXT_OFFSET:
    case Pid::END_TEXT_OFFSET:
        return orva::PointF();
    case Pid::END_TEXT: return orva::String();
    case Pid::END_HOOK_TYPE: return HookType::HOOK_90;
    default:
        return TextLineBase::propertyDefault(id);
    }
}

Sid Ottava::getPropertyStyle(Pid id) const
{
    // std::min clamps an out-of-range type to row 5 (22MB), so the lookup stays inside the 12-row
    // table. For example, OTTAVA_8VB with numbersOnly true gives row 1.
    const size_t row = std::min<size_t>(size_t(m_ottavaType), 5) + (m_numbersOnly ? 0 : 6);
    const OttavaKeys& keys = ottavaStyleKeys()[row];
    switch (id) {
    case Pid::PLACEMENT: return keys.placement;
    case Pid::BEGIN_TEXT: return keys.begin;
    case Pid::CONTINUE_TEXT: return keys.cont;
    case Pid::OFFSET: return placeAbove() ? Sid::ottavaPosAbove : Sid::ottavaPosBelow;
    case Pid::BEGIN_TEXT_ALIGN:
    case Pid::CONTINUE_TEXT_ALIGN:
    case Pid::END_TEXT_ALIGN:
        return placeAbove() ? Sid::ottavaTextAlignAbove : Sid::ottavaTextAlignBelow;
    case Pid::END_HOOK_HEIGHT:
        // While placement is still styled, the hook height follows the style's placement for this
        // type. Once placement is set explicitly, it follows placeAbove.
        if (isStyled(Pid::PLACEMENT)) {
            return style().value(keys.placement).value<PlacementV>() == PlacementV::BELOW ? Sid::ottavaHookBelow
                   : Sid::ottavaHookAbove;
        }
        return placeAbove() ? Sid::ottavaHookAbove : Sid::ottavaHookBelow;
    default:
        return TextLineBase::getPropertyStyle(id);
    }
}

void Ottava::undoChangeProperty(Pid id, const PropertyValue& v, PropertyFlags ps)
{
    TextLineBase::undoChangeProperty(id, v, ps);
    // After an undoable change of type or numbers-only, the styled values are re-applied, because
    // the style key rows depend on both. Setting NUMBERS_ONLY through setProperty alone does not
    // do this.
    if (id == Pid::OTTAVA_TYPE || id == Pid::NUMBERS_ONLY) {
        styleChanged();
    }
}
