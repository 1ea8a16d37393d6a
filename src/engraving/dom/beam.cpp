/*
 * Models a beam as an ordered, non-owned list of chord-rests plus owned fragments that hold the
 * user's vertical positions, one pair per direction index. Chord-rests join through add or
 * addChordRest, which point them back at the beam; removeChordRest and the destructor undo that
 * link. Properties map grow factors, beam position and no-slope onto members, and each accepted
 * change lays out the first and last chord-rest and clears the generated flag. Editing starts by
 * registering BeamEditData; drag and dragGrip then shift the chosen fragment's ends and record the
 * result undoably through undoSetBeamPos.
 */
#include "beam.h"

#include <algorithm>
#include <cmath>

#include "global/log.h"
#include "global/realfn.h"

#include "engraving/infrastructure/skyline.h"
#include "engraving/style/style.h"

#include "chord.h"
#include "chordrest.h"
#include "groups.h"
#include "measure.h"
#include "score.h"
#include "segment.h"
#include "staff.h"
#include "system.h"
#include "tuplet.h"

using namespace tes::engraving;

namespace {
// Ties the NO_SLOPE property to the beamNoSlope style value; the constructor installs it with
// initElementStyle.
const ElementStyle beamStyle {
    { Sid::beamNoSlope, Pid::NO_SLOPE },
};

// Action-icon types of the feathering icons.
constexpr int kBeamFeatheredDecelerate = 14;
constexpr int kBeamFeatheredAccelerate = 15;

// Null and any other element type fail here, so add and remove ignore them without a message.
bool beamKeepsChordRest(const EngravingItem* e)
{
    return e && (e->isChord() || e->isRest() || e->type() == ElementType::MMREST
                 || e->type() == ElementType::MEASURE_REPEAT);
}

// Turns a grow value into a bare number; spatium and millimetre values give their stored number
// with no unit conversion.
double beamRealOf(const PropertyValue& v)
{
    switch (v.type()) {
    case P_TYPE::SPATIUM: return v.value<Spatium>().val();
    case P_TYPE::MILLIMETRE: return v.value<orva::Millimetre>().val();
    default: return v.toReal();
    }
}
}

Beam::Beam(System* parent)
    : BeamBase(ElementType::BEAM, parent, ElementFlag::ON_STAFF)
{
    initElementStyle(&beamStyle);
}

// The chord-rest pointers are copied as they are and stay unowned, while each fragment is copied
// afresh so that each beam's destructor deletes only its own fragments.
Beam::Beam(const Beam& other)
    : BeamBase(other), m_elements(other.m_elements), m_isGrace(other.m_isGrace), m_cross(other.m_cross),
    m_fullCross(other.m_fullCross), m_growLeft(other.m_growLeft), m_growRight(other.m_growRight),
    m_beamDist(other.m_beamDist), m_id(other.m_id), m_minMove(other.m_minMove), m_maxMove(other.m_maxMove),
    m_noSlope(other.m_noSlope), m_slope(other.m_slope)
{
    m_fragments.reserve(other.m_fragments.size());
    for (const BeamFragment* f : other.m_fragments) {
        m_fragments.push_back(new BeamFragment(*f));
    }
}

Beam::~Beam()
{
    // A clone can list chord-rests that point at another beam, so the beam link is cleared only
    // where it points here; the beamlet is cleared either way.
    for (ChordRest* cr : m_elements) {
        if (cr->beam() == this) {
            cr->setBeam(nullptr);
        }
        cr->setBeamlet(nullptr);
    }
    for (BeamFragment* f : m_fragments) {
        delete f;
    }
}

Beam* Beam::clone() const
{
    return new Beam(*this);
}

Beam* Beam::cloneStartedBy(ChordRest* cr, track_idx_t track, Score* score) const
{
    Beam* copy = new Beam(*this);
    // The copy shares none of this beam's chord-rests, which keep pointing here.
    copy->m_elements.clear();
    copy->setTrack(track);
    copy->setScore(score);
    // addChordRest points cr at the copy, so cr no longer points at this beam.
    copy->add(cr);
    return copy;
}

void Beam::add(EngravingItem* e)
{
    // The chord-rest is inserted before added() is called on it.
    if (!beamKeepsChordRest(e)) {
        return;
    }
    addChordRest(static_cast<ChordRest*>(e));
    e->added();
}

void Beam::remove(EngravingItem* e)
{
    if (!beamKeepsChordRest(e)) {
        return;
    }
    removeChordRest(static_cast<ChordRest*>(e));
    e->removed();
}

// The beam pointer is set before the duplicate check, so a chord-rest already in the list is still
// pointed here but not listed twice.
void Beam::addChordRest(ChordRest* cr)
{
    cr->setBeam(this);
    if (std::find(m_elements.begin(), m_elements.end(), cr) != m_elements.end()) {
        return;
    }
    const Segment* seg = cr->segment();
    // Without a segment there is no tick to sort by, so the chord-rest goes at the end.
    if (!seg) {
        m_elements.push_back(cr);
        return;
    }
    // At an equal tick, an element in the chord-rest segment right after cr's belongs after cr, so
    // cr is inserted before it.
    const Segment* nextCr = seg->next(SegmentType::ChordRest);
    auto it = m_elements.begin();
    // Elements without a segment are skipped in the comparison; e.g. with ticks 0, 480, 960, a new
    // chord-rest at tick 600 lands before the one at 960, or at the end if none is later.
    for (; it != m_elements.end(); ++it) {
        const Segment* es = (*it)->segment();
        if (!es) {
            continue;
        }
        if (es->tick() > seg->tick() || (es->tick() == seg->tick() && es == nextCr)) {
            break;
        }
    }
    m_elements.insert(it, cr);
}

void Beam::sortElementsByTick()
{
    const auto byTick = [](const ChordRest* a, const ChordRest* b) { return a->tick() < b->tick(); };
    // Sorting only when needed leaves an ordered list untouched; stable_sort keeps chord-rests
    // with equal ticks in their current order.
    if (!std::is_sorted(m_elements.begin(), m_elements.end(), byTick)) {
        std::stable_sort(m_elements.begin(), m_elements.end(), byTick);
    }
}

void Beam::removeChordRest(ChordRest* cr)
{
    // Every copy of cr is removed; a missing cr is only logged, and its beam link is still
    // cleared.
    const size_t before = m_elements.size();
    m_elements.erase(std::remove(m_elements.begin(), m_elements.end(), cr), m_elements.end());
    if (m_elements.size() == before) {
        LOGD("Beam::remove(): cannot find ChordRest");
    }
    cr->setBeam(nullptr);
}

Fraction Beam::tick() const
{
    // Taken from the first chord-rest's segment; 0 when the beam is empty or that chord-rest has
    // no segment.
    const Segment* s = m_elements.empty() ? nullptr : m_elements.front()->segment();
    return s ? s->tick() : Fraction(0, 1);
}

Fraction Beam::rtick() const
{
    const Segment* s = m_elements.empty() ? nullptr : m_elements.front()->segment();
    return s ? s->rtick() : Fraction(0, 1);
}

Fraction Beam::ticks() const
{
    // Gives 0 for an empty beam.
    Fraction f(0, 1);
    for (const ChordRest* cr : m_elements) {
        f += cr->actualTicks();
    }
    return f;
}

bool Beam::hasAllRests() const
{
    // Also true for an empty beam.
    return std::none_of(m_elements.begin(), m_elements.end(), [](const ChordRest* cr) { return cr->isChord(); });
}

ChordRest* Beam::findChordWithCustomStemDirection() const
{
    // Rests are passed over; the first chord in list order with a non-automatic stem direction
    // wins.
    for (ChordRest* cr : m_elements) {
        if (cr->isChord() && static_cast<Chord*>(cr)->stemDirection() != DirectionV::AUTO) {
            return cr;
        }
    }
    return nullptr;
}

void Beam::computeAndSetSlope()
{
    const double dx = m_endAnchor.x() - m_startAnchor.x();
    // Anchors closer than half a spatium give a flat beam. Example: spatium 5, anchors (0, 10) and
    // (20, 14): dx 20 is at least 2.5, so the slope is 4 / 20 = 0.2.
    if (std::abs(dx) < spatium() / 2) {
        m_slope = 0.0;
        return;
    }
    const double s = (m_endAnchor.y() - m_startAnchor.y()) / dx;
    m_slope = std::isfinite(s) ? s : 0.0;
}

std::pair<double, double> Beam::beamPos() const
{
    // Only the last fragment is read; without fragments the position is {0, 0}.
    if (m_fragments.empty()) {
        return { 0.0, 0.0 };
    }
    const BeamFragment* f = m_fragments.back();
    const int idx = directionIdx();
    const double sp = spatium();
    return { f->py1[idx] / sp, f->py2[idx] / sp };
}

void Beam::setBeamPos(const std::pair<double, double>& bp)
{
    // A fragment is created on first use, so a position can be stored before layout has made any.
    if (m_fragments.empty()) {
        m_fragments.push_back(new BeamFragment);
    }
    BeamFragment* f = m_fragments.back();
    const int idx = directionIdx();
    setUserModified(true);
    setGenerated(false);
    const double sp = spatium();
    // A flat beam keeps only the mean: bp (1, 3) with spatium 2 stores 4 at both ends.
    if (m_noSlope) {
        f->py1[idx] = f->py2[idx] = sp * (bp.first + bp.second) / 2;
    } else {
        f->py1[idx] = sp * bp.first;
        f->py2[idx] = sp * bp.second;
    }
}

void Beam::setNoSlope(bool b)
{
    m_noSlope = b;
    // Only a hand-placed beam is flattened here; otherwise its ends are left as they are.
    if (b && userModified() && !m_fragments.empty()) {
        BeamFragment* f = m_fragments.back();
        const int idx = directionIdx();
        f->py1[idx] = f->py2[idx] = (f->py1[idx] + f->py2[idx]) / 2;
    }
}

void Beam::setAsFeathered(bool slower)
{
    // Slower gives grow left 1 and right 0, faster gives left 0 and right 1; 1 on both sides is
    // the default that reset restores.
    undoChangeProperty(Pid::GROW_LEFT, slower ? 1.0 : 0.0, PropertyFlags::NOSTYLE);
    undoChangeProperty(Pid::GROW_RIGHT, slower ? 0.0 : 1.0, PropertyFlags::NOSTYLE);
}

void Beam::calcBeamBreaks(const ChordRest* cr, const ChordRest* prevCr, int level, bool& isBroken32, bool& isBroken64)
{
    // Mode names count hooks from the eighth: BEGIN16 breaks the second beam, BEGIN32 the third.
    const BeamMode mode = cr->beamMode();
    // A rest counts only its own explicit mode, never the group default; MID on a rest leaves both
    // flags false.
    if (cr->isRest() && (mode == BeamMode::BEGIN16 || mode == BeamMode::BEGIN32 || mode == BeamMode::MID)) {
        isBroken32 = mode == BeamMode::BEGIN16 && level > 0;
        isBroken64 = mode == BeamMode::BEGIN32 && level > 1;
        return;
    }
    // Other chord-rests take the group's base mode when their own mode is AUTO, and an explicit
    // mode overrides it.
    const BeamMode base = Groups::baseBeamMode(cr, prevCr);
    isBroken32 = level > 0 && (mode == BeamMode::BEGIN16 || (mode == BeamMode::AUTO && base == BeamMode::BEGIN16));
    isBroken64 = level > 1 && (mode == BeamMode::BEGIN32 || (mode == BeamMode::AUTO && base == BeamMode::BEGIN32));

    // Tuplet edges matter only for a secondary level, with a previous chord-rest and an automatic
    // mode.
    if (!prevCr || level < 1 || mode != BeamMode::AUTO) {
        return;
    }
    // Exactly one of the two chord-rests must lie in a tuplet the other does not share; the tuplet
    // entered or left decides.
    const Tuplet* t = nullptr;
    if (cr->tuplet() && cr->tuplet() != prevCr->tuplet()) {
        t = cr->tuplet();
    } else if (prevCr->tuplet() && prevCr->tuplet() != cr->tuplet()) {
        t = prevCr->tuplet();
    } else {
        return;
    }
    const TDuration d(t->ticks(), false, 4, DurationType::V_LONG);
    // The hook count of the duration built from the tuplet's total length, at least 1. Example:
    // with 1 hook, level 1 breaks the second beam, and level 2 breaks the third and further ones
    // instead.
    const int hooks = std::max(d.hooks(), 1);
    if (level >= hooks) {
        isBroken32 = level == 1;
        isBroken64 = level > 1;
    }
}

const BeamSegment* Beam::topLevelSegmentForElement(const ChordRest* element) const
{
    const size_t segmentsSize = m_beamSegments.size();
    ON_ASSERT_FAILED(segmentsSize > 0) {
        return nullptr;
    }
    const Fraction tick = element->tick();
    // Starts from the first segment even if it does not cover the tick; a later segment replaces
    // it only with a strictly higher level whose tick range includes the tick, so the earliest
    // wins among equal levels.
    const BeamSegment* result = m_beamSegments.front();
    for (const BeamSegment* s : m_beamSegments) {
        if (s->level > result->level && s->startTick <= tick && tick <= s->endTick) {
            result = s;
        }
    }
    return result;
}

int Beam::actionIconTypeForBeamMode(BeamMode mode)
{
    // Modes with no matching icon give -1.
    switch (mode) {
    case BeamMode::AUTO: return 8;
    case BeamMode::NONE: return 9;
    case BeamMode::BEGIN: return 10;
    case BeamMode::BEGIN16: return 11;
    case BeamMode::BEGIN32: return 12;
    case BeamMode::MID: return 13;
    default: return -1;
    }
}

void Beam::addSkyline(Skyline& sk) const
{
    // Nothing is added for an unlaid, hidden, manually placed or skipped beam; only the first
    // segment's shape is used.
    if (m_beamSegments.empty() || !visible() || !autoplace() || ldata()->isSkipDraw()) {
        return;
    }
    sk.add(m_beamSegments.front()->shape());
}

void Beam::setDirection(DirectionV d)
{
    // A cross-staff beam keeps its direction, and setting the same direction again does nothing.
    if (d == m_direction || m_cross) {
        return;
    }
    m_direction = d;
    // AUTO leaves the current up flag for layout to decide.
    if (d != DirectionV::AUTO) {
        m_up = d == DirectionV::UP;
    }
    // Each chord's stem direction is changed undoably to match; rests are left alone.
    for (ChordRest* cr : m_elements) {
        if (cr->isChord()) {
            cr->undoChangeProperty(Pid::STEM_DIRECTION, PropertyValue::fromValue(d), PropertyFlags::NOSTYLE);
        }
    }
}

void Beam::clearBeamSegments()
{
    // Beamlets on the chord-rests are cleared before the base deletes the segments.
    for (ChordRest* cr : m_elements) {
        cr->setBeamlet(nullptr);
    }
    BeamBase::clearBeamSegments();
}

// ---------------------------------------------------------------------------
// Properties
// ---------------------------------------------------------------------------

PropertyValue Beam::getProperty(Pid id) const
{
    switch (id) {
    case Pid::GROW_LEFT: return m_growLeft;
    case Pid::GROW_RIGHT: return m_growRight;
    case Pid::BEAM_POSITION: return PropertyValue::fromValue(beamPos());
    case Pid::NO_SLOPE: return m_noSlope;
    case Pid::POSITION_LINKED_TO_MASTER:
    case Pid::APPEARANCE_LINKED_TO_MASTER:
        // True only when every chord-rest is linked, and so also for an empty beam.
        return std::all_of(m_elements.begin(), m_elements.end(),
                           [id](const ChordRest* cr) { return cr->getProperty(id).value<bool>(); });
    default: return BeamBase::getProperty(id);
    }
}

bool Beam::setProperty(Pid id, const PropertyValue& v)
{
    switch (id) {
    case Pid::GROW_LEFT:
        m_growLeft = beamRealOf(v);
        break;
    case Pid::GROW_RIGHT:
        m_growRight = beamRealOf(v);
        break;
    case Pid::BEAM_POSITION:
        // A position is applied only while the beam is marked as placed by hand, so USER_MODIFIED
        // must be set first or the value is dropped.
        if (userModified()) {
            setBeamPos(v.value<std::pair<double, double> >());
        }
        break;
    case Pid::NO_SLOPE:
        setNoSlope(v.value<bool>());
        break;
    case Pid::POSITION_LINKED_TO_MASTER:
    case Pid::APPEARANCE_LINKED_TO_MASTER:
        // Linking pushes the flag to each chord-rest and then resets the stem direction; unlinking
        // is handled by the base.
        if (v.value<bool>()) {
            for (ChordRest* cr : m_elements) {
                cr->setProperty(id, true);
            }
            resetProperty(Pid::STEM_DIRECTION);
        } else if (!BeamBase::setProperty(id, v)) {
            return false;
        }
        break;
    default:
        return BeamBase::setProperty(id, v);
    }
    triggerLayout();
    // Any change by the user makes the beam the user's; the flag itself is the exception.
    if (id != Pid::GENERATED) {
        setGenerated(false);
    }
    return true;
}

PropertyValue Beam::propertyDefault(Pid id) const
{
    switch (id) {
    case Pid::GROW_LEFT:
    case Pid::GROW_RIGHT:
        return 1.0;
    // The default equals the current position, so resetting this property leaves the beam where it
    // is.
    case Pid::BEAM_POSITION: return PropertyValue::fromValue(beamPos());
    case Pid::NO_SLOPE: return style().value(Sid::beamNoSlope).value<bool>();
    default: return BeamBase::propertyDefault(id);
    }
}

void Beam::reset()
{
    // Grow values are reset only when they differ from 1.
    if (!orva::RealIsEqual(m_growLeft, 1.0)) {
        undoChangeProperty(Pid::GROW_LEFT, 1.0, PropertyFlags::NOSTYLE);
    }
    if (!orva::RealIsEqual(m_growRight, 1.0)) {
        undoChangeProperty(Pid::GROW_RIGHT, 1.0, PropertyFlags::NOSTYLE);
    }
    if (userModified()) {
        // The position is written while USER_MODIFIED is still true, since setProperty ignores it
        // afterwards.
        undoChangeProperty(Pid::BEAM_POSITION, PropertyValue::fromValue(beamPos()), PropertyFlags::NOSTYLE);
        undoChangeProperty(Pid::USER_MODIFIED, false, PropertyFlags::NOSTYLE);
    }
    undoChangeProperty(Pid::STEM_DIRECTION, PropertyValue::fromValue(DirectionV::AUTO), PropertyFlags::NOSTYLE);
    undoResetProperty(Pid::NO_SLOPE);
    undoResetProperty(Pid::CROSS_STAFF_MOVE);
    // Comes last because each earlier property change clears the generated flag.
    undoChangeProperty(Pid::GENERATED, true, PropertyFlags::NOSTYLE);
}

void Beam::triggerLayout() const
{
    if (m_elements.empty()) {
        return;
    }
    // Only the first and last chord-rests are asked to lay out again; an empty beam triggers
    // nothing.
    m_elements.front()->triggerLayout();
    m_elements.back()->triggerLayout();
}

// ---------------------------------------------------------------------------
// Editing
// ---------------------------------------------------------------------------

BeamFragment* Beam::editFragment(const EditData& ed) const
{
    if (m_fragments.empty()) {
        return nullptr;
    }
    // Without BeamEditData the first fragment is used; clamping maps index 5 with two fragments to
    // 1 and a negative index to 0.
    int idx = 0;
    if (auto d = ed.getData(this)) {
        if (d->type() == EditDataType::BeamEditData) {
            idx = static_cast<BeamEditData*>(d.get())->editFragment;
        }
    }
    idx = std::clamp(idx, 0, static_cast<int>(m_fragments.size()) - 1);
    return m_fragments[static_cast<size_t>(idx)];
}

void Beam::undoSetBeamPos(double y1, double y2)
{
    // Positions arrive in the same units as the fragments and are stored in spatiums;
    // USER_MODIFIED goes first so setProperty accepts the new position.
    const double sp = spatium();
    undoChangeProperty(Pid::USER_MODIFIED, true, PropertyFlags::NOSTYLE);
    undoChangeProperty(Pid::BEAM_POSITION, PropertyValue::fromValue(std::pair<double, double>(y1 / sp, y2 / sp)),
                       PropertyFlags::NOSTYLE);
    undoChangeProperty(Pid::GENERATED, false, PropertyFlags::NOSTYLE);
    triggerLayout();
}

void Beam::startDrag(EditData& ed)
{
    // Registers edit data for the first fragment; startEdit does the same.
    auto bed = std::make_shared<BeamEditData>();
    bed->e = this;
    ed.addData(bed);
}

void Beam::startEdit(EditData& ed)
{
    startDrag(ed);
}

orva::RectF Beam::drag(EditData& ed)
{
    const BeamFragment* f = editFragment(ed);
    if (!f) {
        return orva::RectF();
    }
    const int idx = directionIdx();
    // Only the vertical change since the previous position is used; both ends move by it and
    // horizontal motion is ignored.
    const double dy = ed.pos.y() - ed.prevPos.y();
    undoSetBeamPos(f->py1[idx] + dy, f->py2[idx] + dy);
    return canvasBoundingRect();
}

void Beam::dragGrip(EditData& ed)
{
    const BeamFragment* f = editFragment(ed);
    if (!f) {
        return;
    }
    const int idx = directionIdx();
    const double dy = ed.delta.y();
    double y1 = f->py1[idx];
    double y2 = f->py2[idx];
    // The middle grip, or any grip of a flat beam, moves both ends; END moves only the second and
    // START only the first.
    if (ed.curGrip == Grip::MIDDLE || m_noSlope) {
        y1 += dy;
        y2 += dy;
    } else if (ed.curGrip == Grip::END) {
        y2 += dy;
    } else if (ed.curGrip == Grip::START) {
        y1 += dy;
    } else {
        UNREACHABLE;
        return;
    }
    undoSetBeamPos(y1, y2);
}

std::vector<orva::PointF> Beam::gripsPositions(const EditData& ed) const
{
    const BeamFragment* f = editFragment(ed);
    if (m_elements.empty() || !f) {
        return {};
    }
    const int idx = directionIdx();
    // The page y is cut to a whole number toward zero before the fragment heights are added.
    const double y = static_cast<double>(static_cast<long long>(pagePos().y()));
    double x = 0.0;
    // The x offset comes from the parent system's position plus its offset; without a parent it is
    // 0.
    if (const EngravingItem* sys = parentItem()) {
        x = sys->ldata()->pos().x() + sys->offset().x();
    }
    const orva::PointF p1(m_startAnchor.x() + x, f->py1[idx] + y);
    const orva::PointF p2(m_endAnchor.x() + x, f->py2[idx] + y);
    // The third grip lies halfway between the two ends.
    return { p1, p2, orva::PointF((p1.x() + p2.x()) / 2, (p1.y() + p2.y()) / 2) };
}

void Beam::spatiumChanged(double oldValue, double newValue)
{
    // Only hand-placed positions of the current direction are rescaled; an old value of 0 is
    // skipped, which avoids dividing by zero.
    if (!userModified() || oldValue == 0.0) {
        return;
    }
    const int idx = directionIdx();
    // Example: spatium 20 becoming 25 gives a ratio of 1.25, so a stored height of 8 becomes 10.
    const double r = newValue / oldValue;
    for (BeamFragment* f : m_fragments) {
        f->py1[idx] *= r;
        f->py2[idx] *= r;
    }
}

bool Beam::acceptDrop(EditData& ed) const
{
    const EngravingItem* e = ed.dropElement;
    if (!e || e->type() != ElementType::ACTION_ICON) {
        return false;
    }
    // Only the two feathering icons are accepted.
    const int t = e->subtype();
    return t == kBeamFeatheredDecelerate || t == kBeamFeatheredAccelerate;
}

EngravingItem* Beam::drop(EditData& ed)
{
    const EngravingItem* e = ed.dropElement;
    if (!e || e->type() != ElementType::ACTION_ICON) {
        return nullptr;
    }
    const int t = e->subtype();
    // Other action icons change nothing; drop always returns null.
    if (t == kBeamFeatheredDecelerate) {
        setAsFeathered(true);
    } else if (t == kBeamFeatheredAccelerate) {
        setAsFeathered(false);
    }
    return nullptr;
}

void Beam::move(const orva::PointF& offset)
{
    // Non-finite offset parts become 0 so the position stays finite.
    const double dx = std::isfinite(offset.x()) ? offset.x() : 0.0;
    const double dy = std::isfinite(offset.y()) ? offset.y() : 0.0;
    const orva::PointF d(dx, dy);
    EngravingItem::move(d);
    // Segment lines are kept in the same coordinates as the item, so they are moved along with it.
    for (BeamSegment* s : m_beamSegments) {
        s->line.translate(d);
    }
}
