/*
 * Tessiva engraving library.
 */
#include "gradualtempochange.h"

#include <cmath>
#include <unordered_map>

#include "global/log.h"

#include "engraving/style/style.h"
#include "engraving/style/styledef.h"
#include "engraving/types/typesconv.h"

#include "measure.h"
#include "score.h"
#include "segment.h"
#include "system.h"
#include "tempotext.h"
#include "text.h"

using namespace tes::engraving;

namespace {
// The begin, continue and end texts each take their font face, size, style, alignment and position
// from the same key, so all three follow one set of style settings.
const ElementStyle kGtcStyle {
    { Sid::tempoChangeSystemFlag, Pid::SYSTEM_FLAG },
    { Sid::tempoChangePlacement, Pid::PLACEMENT },
    { Sid::tempoChangeMinDistance, Pid::MIN_DISTANCE },
    { Sid::tempoChangeLineSpacing, Pid::TEXT_LINE_SPACING },
    { Sid::tempoChangeColor, Pid::COLOR },
    { Sid::tempoChangePosAbove, Pid::OFFSET },
    { Sid::tempoChangeFontFace, Pid::BEGIN_FONT_FACE },
    { Sid::tempoChangeFontFace, Pid::CONTINUE_FONT_FACE },
    { Sid::tempoChangeFontFace, Pid::END_FONT_FACE },
    { Sid::tempoChangeFontSize, Pid::BEGIN_FONT_SIZE },
    { Sid::tempoChangeFontSize, Pid::CONTINUE_FONT_SIZE },
    { Sid::tempoChangeFontSize, Pid::END_FONT_SIZE },
    { Sid::tempoChangeFontStyle, Pid::BEGIN_FONT_STYLE },
    { Sid::tempoChangeFontStyle, Pid::CONTINUE_FONT_STYLE },
    { Sid::tempoChangeFontStyle, Pid::END_FONT_STYLE },
    { Sid::tempoChangeAlign, Pid::BEGIN_TEXT_ALIGN },
    { Sid::tempoChangeAlign, Pid::CONTINUE_TEXT_ALIGN },
    { Sid::tempoChangeAlign, Pid::END_TEXT_ALIGN },
    { Sid::tempoChangePosition, Pid::BEGIN_TEXT_POSITION },
    { Sid::tempoChangePosition, Pid::CONTINUE_TEXT_POSITION },
    { Sid::tempoChangePosition, Pid::END_TEXT_POSITION },
    { Sid::tempoChangeFontSpatiumDependent, Pid::SIZE_IS_SPATIUM_DEPENDENT },
    { Sid::tempoChangeFontSpatiumDependent, Pid::TEXT_SIZE_IS_SPATIUM_DEPENDENT },
    { Sid::tempoChangeLineWidth, Pid::LINE_WIDTH },
    { Sid::tempoChangeLineStyle, Pid::LINE_STYLE },
    { Sid::tempoChangeDashLineLen, Pid::DASH_LINE_LENGTH },
    { Sid::tempoChangeDashGapLen, Pid::DASH_GAP_LENGTH },
    { Sid::gradualTempoChangeEndLineArrowHeight, Pid::END_LINE_ARROW_HEIGHT },
    { Sid::gradualTempoChangeEndLineArrowWidth, Pid::END_LINE_ARROW_WIDTH },
    { Sid::gradualTempoChangeBeginLineArrowHeight, Pid::BEGIN_LINE_ARROW_HEIGHT },
    { Sid::gradualTempoChangeBeginLineArrowWidth, Pid::BEGIN_LINE_ARROW_WIDTH },
    { Sid::gradualTempoChangeEndFilledArrowHeight, Pid::END_FILLED_ARROW_HEIGHT },
    { Sid::gradualTempoChangeEndFilledArrowWidth, Pid::END_FILLED_ARROW_WIDTH },
    { Sid::gradualTempoChangeBeginFilledArrowHeight, Pid::BEGIN_FILLED_ARROW_HEIGHT },
    { Sid::gradualTempoChangeBeginFilledArrowWidth, Pid::BEGIN_FILLED_ARROW_WIDTH },
    { Sid::tempoChangeMusicalSymbolSize, Pid::BEGIN_TEXT_MUSIC_SYMBOLS_SIZE },
    { Sid::tempoChangeMusicalSymbolSize, Pid::CONTINUE_TEXT_MUSIC_SYMBOLS_SIZE },
    { Sid::tempoChangeMusicalSymbolSize, Pid::END_TEXT_MUSIC_SYMBOLS_SIZE },
    { Sid::dummyMusicalSymbolsScale, Pid::BEGIN_TEXT_MUSICAL_SYMBOLS_SCALE },
    { Sid::dummyMusicalSymbolsScale, Pid::CONTINUE_TEXT_MUSICAL_SYMBOLS_SCALE },
    { Sid::dummyMusicalSymbolsScale, Pid::END_TEXT_MUSICAL_SYMBOLS_SCALE },
};

// A segment takes only its offset and minimum distance from style.
const ElementStyle kGtcSegmentStyle {
    { Sid::tempoChangePosAbove, Pid::OFFSET },
    { Sid::tempoChangeMinDistance, Pid::MIN_DISTANCE },
};

// Built once, on first use. A type with no entry, such as Undefined, gets 1.0 from defaultFactor.
const std::unordered_map<int, double>& gtcFactors()
{
    static const std::unordered_map<int, double> factors {
        { int(GradualTempoChangeType::Accelerando), 1.33 },
        { int(GradualTempoChangeType::Allargando), 0.75 },
        { int(GradualTempoChangeType::Calando), 0.5 },
        { int(GradualTempoChangeType::Lentando), 0.75 },
        { int(GradualTempoChangeType::Morendo), 0.5 },
        { int(GradualTempoChangeType::Precipitando), 1.15 },
        { int(GradualTempoChangeType::Rallentando), 0.75 },
        { int(GradualTempoChangeType::Ritardando), 0.75 },
        { int(GradualTempoChangeType::Smorzando), 0.5 },
        { int(GradualTempoChangeType::Sostenuto), 0.95 },
        { int(GradualTempoChangeType::Stringendo), 1.5 },
    };
    return factors;
}

// Above unless below the staff or a system object shown below the bottom staff.
bool gtcIsAbove(const EngravingItem* e)
{
    // Lines, tempo texts and rehearsal marks are matched only when this result is the same for
    // both.
    return e->flag(ElementFlag::PLACE_ABOVE) && !e->isSystemObjectBelowBottomStaff();
}
}

// ---------------------------------------------------------------------------------------------
// GradualTempoChangeSegment
// ---------------------------------------------------------------------------------------------

GradualTempoChangeSegment::GradualTempoChangeSegment(GradualTempoChange* sp, System* parent)
    : TextLineBaseSegment(ElementType::GRADUAL_TEMPO_CHANGE_SEGMENT, sp, parent,
                          ElementFlag::SYSTEM | ElementFlag::ON_STAFF | ElementFlag::MOVABLE)
{
    // The segment style is applied before the text style of the segment's texts is set.
    initElementStyle(&kGtcSegmentStyle);
    setTextStyleOfTexts(TextStyleType::TEMPO_CHANGE);
}

GradualTempoChangeSegment::GradualTempoChangeSegment(const GradualTempoChangeSegment& other)
    : TextLineBaseSegment(other)
{
}

GradualTempoChangeSegment* GradualTempoChangeSegment::clone() const
{
    return new GradualTempoChangeSegment(*this);
}

GradualTempoChange* GradualTempoChangeSegment::tempoChange() const
{
    // The constructor takes a GradualTempoChange as the spanner, so the cast holds; a segment
    // without a spanner yields null.
    return static_cast<GradualTempoChange*>(spanner());
}

Sid GradualTempoChangeSegment::getPropertyStyle(Pid id) const
{
    if (id == Pid::OFFSET) {
        // Segments use the general tempo position keys, while the line itself uses the
        // tempo-change keys.
        return gtcIsAbove(this) ? Sid::tempoPosAbove : Sid::tempoPosBelow;
    }
    return TextLineBaseSegment::getPropertyStyle(id);
}

void GradualTempoChangeSegment::endEdit(EditData& ed)
{
    // After the base edit finishes, the score is asked to rebuild its tempo map; added and removed
    // below do the same. If the segment has no spanner, the assertion fails and nothing is
    // requested.
    TextLineBaseSegment::endEdit(ed);
    GradualTempoChange* tc = tempoChange();
    ON_ASSERT_FAILED(tc) {
        return;
    }
    tc->requestToRebuildTempo();
}

void GradualTempoChangeSegment::added()
{
    GradualTempoChange* tc = tempoChange();
    ON_ASSERT_FAILED(tc) {
        return;
    }
    tc->requestToRebuildTempo();
}

void GradualTempoChangeSegment::removed()
{
    GradualTempoChange* tc = tempoChange();
    ON_ASSERT_FAILED(tc) {
        return;
    }
    tc->requestToRebuildTempo();
}

GradualTempoChangeSegment* GradualTempoChangeSegment::findElementToSnapBefore() const
{
    const System* sys = system();
    ON_ASSERT_FAILED(sys) {
        return nullptr;
    }
    const GradualTempoChange* tc = tempoChange();
    // Returns null when the line begins at the first measure of its system.
    if (!tc || !score() || (sys->firstMeasure() && sys->firstMeasure()->tick() == tc->tick())) {
        return nullptr;
    }
    const int t = tc->tick().ticks();
    // Searches the spanners that cover the start tick. A candidate must be a visible gradual tempo
    // change with segments, on the same track and side, ending exactly where this line starts, and
    // set to snap to what follows. The first match is used, and its last segment is returned.
    const std::vector<interval_tree::Interval> found = score()->spannerMap().findOverlapping(t, t);
    for (const interval_tree::Interval& iv : found) {
        Spanner* sp = iv.value;
        if (!sp || sp == tc || sp->type() != ElementType::GRADUAL_TEMPO_CHANGE || sp->spannerSegments().empty()
            || !sp->visible() || sp->track() != tc->track() || sp->tick2() != tc->tick()
            || gtcIsAbove(sp) != gtcIsAbove(tc) || !static_cast<GradualTempoChange*>(sp)->snapToItemAfter()) {
            continue;
        }
        return static_cast<GradualTempoChangeSegment*>(sp->backSegment());
    }
    return nullptr;
}

TempoText* GradualTempoChangeSegment::findElementToSnapAfter() const
{
    const GradualTempoChange* tc = tempoChange();
    // Only a line set to snap looks for a tempo text that follows it.
    if (!tc || !tc->snapToItemAfter()) {
        return nullptr;
    }
    const System* sys = system();
    ON_ASSERT_FAILED(sys) {
        return nullptr;
    }
    const Fraction endTick = tc->tick2();
    Measure* m = score() ? score()->tick2measureMM(endTick) : nullptr;
    if (!m) {
        return nullptr;
    }
    // Walks back from the measure's last segment. Segments on another system or after the end tick
    // are skipped, and each segment exactly at the end tick is checked. The first segment before
    // the end tick ends the search. E.g. with end tick 1920, segments at 2400 are skipped, those
    // at 1920 are checked, and one at 1440 returns null.
    for (Segment* seg = m->last(); seg; seg = seg->prev1()) {
        if (!seg->measure() || seg->measure()->system() != sys || seg->tick() > endTick) {
            continue;
        }
        if (seg->tick() < endTick) {
            return nullptr;
        }
        EngravingItem* e = seg->findAnnotation(ElementType::TEMPO_TEXT, tc->track(), tc->track());
        // The tempo text must be on the line's track, visible, and on the same side as this
        // segment.
        if (e && e->visible() && gtcIsAbove(e) == gtcIsAbove(this)) {
            return static_cast<TempoText*>(e);
        }
    }
    return nullptr;
}

// ---------------------------------------------------------------------------------------------
// GradualTempoChange
// ---------------------------------------------------------------------------------------------

const ElementStyle& GradualTempoChange::segmentStyle()
{
    return kGtcSegmentStyle;
}

GradualTempoChange::GradualTempoChange(EngravingItem* parent)
    : TextLineBase(ElementType::GRADUAL_TEMPO_CHANGE, parent, ElementFlag::SYSTEM)
{
    initElementStyle(&kGtcStyle);
    // Anchors the line to segments, then sets the listed line and text properties to
    // propertyDefault: a visible line, empty texts and automatic text places.
    setAnchor(Anchor::SEGMENT);
    resetProperty(Pid::LINE_VISIBLE);
    resetProperty(Pid::BEGIN_TEXT_PLACE);
    resetProperty(Pid::BEGIN_TEXT);
    resetProperty(Pid::CONTINUE_TEXT_PLACE);
    resetProperty(Pid::CONTINUE_TEXT);
    resetProperty(Pid::END_TEXT_PLACE);
    resetProperty(Pid::END_TEXT);
}

GradualTempoChange::GradualTempoChange(const GradualTempoChange& other)
    : TextLineBase(other), m_tempoChangeType(other.m_tempoChangeType), m_tempoEasingMethod(other.m_tempoEasingMethod),
    m_tempoChangeFactor(other.m_tempoChangeFactor), m_snapToItemAfter(other.m_snapToItemAfter),
    m_alignRightOfRehearsalMark(other.m_alignRightOfRehearsalMark)
{
}

GradualTempoChange* GradualTempoChange::clone() const
{
    return new GradualTempoChange(*this);
}

LineSegment* GradualTempoChange::createLineSegment(System* parent)
{
    GradualTempoChangeSegment* seg = new GradualTempoChangeSegment(this, parent);
    // Only the track is copied to the new segment.
    seg->setTrack(track());
    return seg;
}

double GradualTempoChange::defaultFactor(GradualTempoChangeType type)
{
    const auto& factors = gtcFactors();
    auto it = factors.find(int(type));
    // E.g. Ritardando gives 0.75, and a type with no entry gives 1.0.
    return it == factors.end() ? 1.0 : it->second;
}

double GradualTempoChange::tempoChangeFactor() const
{
    // An explicit factor, stored as float, wins over the type's default; while it is set, changing
    // the type does not change the factor.
    if (m_tempoChangeFactor.has_value()) {
        return double(*m_tempoChangeFactor);
    }
    return defaultFactor(m_tempoChangeType);
}

void GradualTempoChange::requestToRebuildTempo()
{
    Score* s = score();
    ON_ASSERT_FAILED(s) {
        return;
    }
    // The rebuild is left to the score through setUpTempoMapLater; no tempo is computed here.
    s->setUpTempoMapLater();
}

void GradualTempoChange::added()
{
    requestToRebuildTempo();
}

void GradualTempoChange::removed()
{
    requestToRebuildTempo();
}

orva::TranslatableString GradualTempoChange::subtypeUserName() const
{
    return TConv::userName(m_tempoChangeType);
}

bool GradualTempoChange::adjustForRehearsalMark(bool start) const
{
    // True only when the alignment is on, the start or end segment carries a rehearsal mark on
    // this track, both items sit on the same side, and their boxes meet vertically.
    if (!m_alignRightOfRehearsalMark) {
        return false;
    }
    Segment* seg = start ? startSegment() : endSegment();
    if (!seg) {
        return false;
    }
    const EngravingItem* mark = seg->findAnnotation(ElementType::REHEARSAL_MARK, track(), track());
    if (!mark) {
        return false;
    }
    // The boxes are moved only by their vertical positions; the mark's own offset is added as
    // well.
    const orva::RectF lineBox = ldata()->shape().bbox().translated(orva::PointF(0.0, ldata()->pos().y()));
    const orva::RectF markBox = mark->ldata()->shape().bbox().translated(orva::PointF(0.0, mark->ldata()->pos().y()
                                                                                         + mark->offset().y()));
    const bool lineAbove = gtcIsAbove(this);
    if (lineAbove != gtcIsAbove(mark)) {
        return false;
    }
    // Tests a <= b with a relative tolerance of 1e-9, and also counts two values near zero as
    // equal. E.g. a = 4.0000000001 and b = 4.0: the difference times 1e9 is 0.1, which is not
    // above 4, so the test is true.
    auto lessOrEqual = [](double a, double b) {
        return a < b || std::abs(a - b) * 1e9 <= std::min(std::abs(a), std::abs(b)) || (std::abs(a) <= 1e-9 && std::abs(b) <= 1e-9);
    };
    // When above, the line's top must not exceed the mark's bottom; when below, the mark's top
    // must not exceed the line's bottom.
    return lineAbove ? lessOrEqual(lineBox.top(), markBox.bottom()) : lessOrEqual(markBox.top(), lineBox.bottom());
}

orva::PointF GradualTempoChange::linePos(Grip grip, System** sys) const
{
    const bool start = grip == Grip::START;
    const orva::PointF generic = TextLineBase::linePos(grip, sys);
    // With no rehearsal mark to clear, the base position is returned unchanged.
    if (!adjustForRehearsalMark(start)) {
        return generic;
    }
    Segment* seg = start ? startSegment() : endSegment();
    Measure* m = seg ? seg->measure() : nullptr;
    if (!m) {
        return generic;
    }
    double e = 0.0;
    double w = 0.0;
    // Reads the mark's left edge e and its width w; adjustForRehearsalMark has already found that
    // the mark exists.
    if (const EngravingItem* mark = seg->findAnnotation(ElementType::REHEARSAL_MARK, track(), track())) {
        const orva::RectF box = mark->ldata()->shape().bbox();
        e = box.left() + mark->ldata()->pos().x() + mark->offset().x();
        w = box.width();
    }
    // f is the segment's x within the system: its position plus its offset plus the measure's x.
    const double f = seg->ldata()->pos().x() + seg->offset().x() + m->x();
    double g = spatium();
    const TextLineBaseSegment* ts = static_cast<const TextLineBaseSegment*>(start ? frontSegment() : backSegment());
    if (ts) {
        const Text* t = start ? ts->text() : ts->endText();
        if (t) {
            const double size = t->getProperty(Pid::FONT_SIZE).toReal();
            // The gap scales with the text's font size: size 10 gives half a spatium and size 12
            // gives 0.6. With no text, the gap is one full spatium.
            g = spatium() * 0.5 * (size / 10.0);
        }
    }
    // The start sits one gap past the mark's right edge, but never left of the base position. The
    // end stops one gap before the mark's left edge. E.g. e = 1, w = 4, f = 20, g = 0.5: the start
    // is max(25.5, generic x) and the end is 20.5.
    double x = start ? std::max(w + e + f + g, generic.x()) : e + f - g;
    *sys = m->system();
    return orva::PointF(std::isfinite(x) ? x : 0.0, 0.0);
}

PropertyValue GradualTempoChange::getProperty(Pid id) const
{
    switch (id) {
    case Pid::TEMPO_ALIGN_RIGHT_OF_REHEARSAL_MARK: return m_alignRightOfRehearsalMark;
    case Pid::SNAP_AFTER: return m_snapToItemAfter;
    case Pid::TEMPO_CHANGE_TYPE: return m_tempoChangeType;
    case Pid::TEMPO_EASING_METHOD: return m_tempoEasingMethod;
    // Reports the effective factor, which is the type's default when no factor was set.
    case Pid::TEMPO_CHANGE_FACTOR: return tempoChangeFactor();
    default:
        return TextLineBase::getProperty(id);
    }
}

bool GradualTempoChange::setProperty(Pid id, const PropertyValue& v)
{
    switch (id) {
    case Pid::TEMPO_ALIGN_RIGHT_OF_REHEARSAL_MARK: m_alignRightOfRehearsalMark = v.value<bool>(); break;
    case Pid::SNAP_AFTER: m_snapToItemAfter = v.value<bool>(); break;
    case Pid::TEMPO_CHANGE_TYPE: m_tempoChangeType = v.value<GradualTempoChangeType>(); break;
    case Pid::TEMPO_EASING_METHOD: m_tempoEasingMethod = v.value<ChangeMethod>(); break;
    // Stores the value as an explicit float override, even when it equals the default.
    case Pid::TEMPO_CHANGE_FACTOR: m_tempoChangeFactor = float(v.toReal()); break;
    default:
        if (!TextLineBase::setProperty(id, v)) {
            return false;
        }
        break;
    }
    // Every accepted change triggers layout; an unknown property has already returned false.
    triggerLayout();
    return true;
}

PropertyValue GradualTempoChange::propertyDefault(Pid id) const
{
    switch (id) {
    case Pid::TEMPO_ALIGN_RIGHT_OF_REHEARSAL_MARK: return true;
    case Pid::LINE_STYLE: return style().value(Sid::tempoChangeLineStyle);
    case Pid::LINE_WIDTH: return style().value(Sid::tempoChangeLineWidth);
    case Pid::LINE_VISIBLE: return true;
    case Pid::STYLE: return TextStyleType::TEMPO_CHANGE;
    case Pid::ALIGN: return style().value(Sid::tempoChangeAlign);
    case Pid::BEGIN_TEXT:
    case Pid::CONTINUE_TEXT:
    case Pid::END_TEXT:
        return orva::String();
    case Pid::BEGIN_TEXT_PLACE:
    case Pid::CONTINUE_TEXT_PLACE:
    case Pid::END_TEXT_PLACE:
        return TextPlace::AUTO;
    case Pid::BEGIN_HOOK_TYPE: return HookType::NONE;
    case Pid::BEGIN_FONT_STYLE: return style().value(Sid::tempoChangeFontStyle);
    case Pid::CONTINUE_TEXT_OFFSET:
    case Pid::END_TEXT_OFFSET:
        return orva::PointF();
    case Pid::SNAP_AFTER: return true;
    case Pid::TEMPO_CHANGE_TYPE: return GradualTempoChangeType::Undefined;
    case Pid::TEMPO_EASING_METHOD: return ChangeMethod::NORMAL;
    // Follows the current type, e.g. 0.5 for Calando.
    case Pid::TEMPO_CHANGE_FACTOR: return defaultFactor(m_tempoChangeType);
    // The line's colour follows its own style key, so a reset gives the colour it was made with.
    case Pid::COLOR: return style().value(Sid::tempoChangeColor);
    default:
        return TextLineBase::propertyDefault(id);
    }
}

Sid GradualTempoChange::getPropertyStyle(Pid id) const
{
    switch (id) {
    // The offset key depends on the side; each other text property shares one tempo-change key
    // across the begin, continue and end texts.
    case Pid::OFFSET: return gtcIsAbove(this) ? Sid::tempoChangePosAbove : Sid::tempoChangePosBelow;
    case Pid::PLACEMENT: return Sid::tempoChangePlacement;
    case Pid::BEGIN_TEXT_ALIGN:
    case Pid::CONTINUE_TEXT_ALIGN:
    case Pid::END_TEXT_ALIGN:
        return Sid::tempoChangeAlign;
    case Pid::BEGIN_FONT_FACE:
    case Pid::CONTINUE_FONT_FACE:
    case Pid::END_FONT_FACE:
        return Sid::tempoChangeFontFace;
    case Pid::BEGIN_FONT_SIZE:
    case Pid::CONTINUE_FONT_SIZE:
    case Pid::END_FONT_SIZE:
        return Sid::tempoChangeFontSize;
    case Pid::BEGIN_FONT_STYLE:
    case Pid::CONTINUE_FONT_STYLE:
    case Pid::END_FONT_STYLE:
        return Sid::tempoChangeFontStyle;
    default:
        return TextLineBase::getPropertyStyle(id);
    }
}
