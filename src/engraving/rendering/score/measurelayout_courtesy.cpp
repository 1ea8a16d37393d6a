// Courtesy signatures at the end of a system, at repeats and jumps, and at the
// measure where playback continues after them, with their parentheses.

#include <algorithm>
#include <limits>
#include <vector>

#include "global/log.h"

#include "engraving/dom/clef.h"
#include "engraving/dom/factory.h"
#include "engraving/dom/keysig.h"
#include "engraving/dom/layoutbreak.h"
#include "engraving/dom/measure.h"
#include "engraving/dom/measurebase.h"
#include "engraving/dom/parenthesis.h"
#include "engraving/dom/score.h"
#include "engraving/dom/segment.h"
#include "engraving/dom/staff.h"
#include "engraving/dom/stafftype.h"
#include "engraving/dom/timesig.h"
#include "engraving/style/style.h"
#include "engraving/dom/utils.h"

#include "chordlayout.h"
#include "layoutcontext.h"
#include "measurelayout.h"
#include "parenthesislayout.h"
#include "tlayout_signatures.h"

namespace tes::engraving::rendering::score {
namespace measurelayout_courtesy_detail {
// Parentheses around courtesy items are this many times as tall as they are thick in the middle.
constexpr double kCourtesyParenHeightPerThickness = 60.0;
// Parentheses of a time signature above or across the staves reach this far past what they
// enclose, in staff spaces.
constexpr double kTimeSigParenStaffClearance = 1.25;
// Parentheses spanning a staff start a space above its top line and end a space below its bottom
// line, so they are this much taller than the staff; a staff of unknown height counts as five
// lines.
constexpr double kCourtesyParenStaffOverreach = 2.0;
// Multiplied by the spatium in spanStaff when no staff is given, so the default height stays in
// proportion to the staff space.
constexpr double kCourtesyDefaultStaffHeight = 4.0;

// Selects which of the three signature kinds setCourtesy and its helpers handle; each switch below
// branches on it.
enum class CourtesyKind : uint8_t {
    TIME,
    KEY,
    CLEF,
};

// The segment types for one kind: real is where the actual signature stands, systemEnd where its
// courtesy goes at the end of a system, repeat where it goes at a repeat or jump, repeatStart
// where it goes in the measure playback continues at; item is the element type expected on a track
// of those segments.
struct CourtesyTypes {
    SegmentType real;
    SegmentType systemEnd;
    SegmentType repeat;
    SegmentType repeatStart;
    ElementType item;
};

// Clefs have no system-end courtesy type here, so their systemEnd is Invalid, and their real type
// matches both header clefs and clef changes.
CourtesyTypes courtesyTypes(CourtesyKind kind)
{
    switch (kind) {
    case CourtesyKind::TIME:
        return { SegmentType::TimeSig, SegmentType::TimeSigCourtesy, SegmentType::TimeSigRepeatCourtesy,
                 SegmentType::TimeSigRepeatStartCourtesy, ElementType::TIMESIG };
    case CourtesyKind::KEY:
        return { SegmentType::KeySig, SegmentType::KeySigCourtesy, SegmentType::KeySigRepeatCourtesy,
                 SegmentType::KeySigRepeatStartCourtesy, ElementType::KEYSIG };
    case CourtesyKind::CLEF:
        break;
    }
    // Reached by the clef case and by any value outside the enum, so both get the clef types.
    return { SegmentType::HeaderClef | SegmentType::Clef, SegmentType::Invalid, SegmentType::ClefRepeatCourtesy,
             SegmentType::ClefRepeatStartCourtesy, ElementType::CLEF };
}

// Reads the measure's own mark of whether it carries a courtesy of the kind; setCourtesy sets and
// clears it only for the system-end and repeat types, never for the repeat-start ones.
bool courtesyFlag(const Measure* m, CourtesyKind kind)
{
    switch (kind) {
    case CourtesyKind::TIME: return m->hasCourtesyTimeSig();
    case CourtesyKind::KEY: return m->hasCourtesyKeySig();
    case CourtesyKind::CLEF: return m->hasCourtesyClef();
    }
    return false;
}

void setCourtesyFlag(Measure* m, CourtesyKind kind, bool v)
{
    switch (kind) {
    case CourtesyKind::TIME: m->setHasCourtesyTimeSig(v);
        break;
    case CourtesyKind::KEY: m->setHasCourtesyKeySig(v);
        break;
    case CourtesyKind::CLEF: m->setHasCourtesyClef(v);
        break;
    }
}

bool styleAsksCourtesy(CourtesyKind kind, const LayoutContext& ctx)
{
    switch (kind) {
    case CourtesyKind::TIME: return ctx.conf().styleB(Sid::genCourtesyTimesig);
    case CourtesyKind::KEY: return ctx.conf().styleB(Sid::genCourtesyKeysig);
    case CourtesyKind::CLEF: return ctx.conf().styleB(Sid::genCourtesyClef);
    }
    return false;
}

// Returns the element on the track only if it has the expected type, so a segment whose track
// holds some other item counts as empty; a null segment gives null.
EngravingItem* itemAt(const Segment* s, track_idx_t track, ElementType type)
{
    if (!s) {
        return nullptr;
    }
    EngravingItem* e = s->element(track);
    return (e && e->type() == type) ? e : nullptr;
}

//! The first segment of any of the types at exactly the relative tick: a clef earlier in
//! the measure (its header clef, a change before) did not set what began at the tick.
Segment* findSegment(const Measure* m, SegmentType types, const Fraction& rtick)
{
    // The tick is relative to the measure; a null measure gives null instead of a lookup.
    return m ? m->findSegmentR(types, rtick) : nullptr;
}

//! The item that set the clef or key in force at the tick, or null.
EngravingItem* findAnnouncer(CourtesyKind kind, const Staff* staff, const Fraction& tick, track_idx_t track, const DomAccessor& dom)
{
    // A key is sought at the tick where the key in force began, in the measure tick2measureMM
    // gives for that tick; findSegment there takes the absolute tick.
    if (kind == CourtesyKind::KEY) {
        const Fraction keyTick = staff->currentKeyTick(tick);
        const Measure* m = dom.tick2measureMM(keyTick);
        return m ? itemAt(m->findSegment(SegmentType::KeySig, keyTick), track, ElementType::KEYSIG) : nullptr;
    }
    // A clef is sought at the clef tick relative to its measure; if none stands there, the
    // previous measure is searched at the same tick, which catches a clef change stored at the end
    // of the previous measure.
    if (kind == CourtesyKind::CLEF) {
        const Fraction clefTick = staff->currentClefTick(tick);
        const Measure* m = dom.tick2measureMM(clefTick);
        if (!m) {
            return nullptr;
        }
        EngravingItem* e = itemAt(findSegment(m, SegmentType::HeaderClef | SegmentType::Clef, clefTick - m->tick()), track,
                                   ElementType::CLEF);
        if (!e && m->prevMeasureMM()) {
            const Measure* pm = m->prevMeasureMM();
            e = itemAt(findSegment(pm, SegmentType::Clef, clefTick - pm->tick()), track, ElementType::CLEF);
        }
        return e;
    }
    return nullptr;
}

// Item types other than key, clef and time signature count as showing their courtesy.
bool showsCourtesy(const EngravingItem* e)
{
    switch (e->type()) {
    case ElementType::KEYSIG: return static_cast<const KeySig*>(e)->showCourtesy();
    case ElementType::CLEF: return static_cast<const Clef*>(e)->showCourtesy();
    case ElementType::TIMESIG: return static_cast<const TimeSig*>(e)->showCourtesySig();
    default: break;
    }
    return true;
}

// refTick is the tick whose signature is announced and place the absolute tick the courtesy stands
// at; rel is place relative to the measure, and the one-tick step is used to read the state in
// force during the measure's last tick. prevRepeatSeg is the repeat courtesy segment at the very
// end of the previous measure, used only for the repeat-start type.
void setCourtesy(CourtesyKind kind, Measure* m, const Fraction& refTick, const Fraction& place, SegmentType type, LayoutContext& ctx)
{
    const CourtesyTypes types = courtesyTypes(kind);
    const DomAccessor& dom = ctx.dom();
    const Fraction rel = place - m->tick();
    const Fraction oneTick = Fraction::fromTicks(1);
    Measure* prev = m->prevMeasureMM();
    const bool isStart = type == types.repeatStart;
    const bool isSystemEnd = type == types.systemEnd;
    const bool styleOn = styleAsksCourtesy(kind, ctx);
    const Segment* prevRepeatSeg = prev ? prev->findSegmentR(types.repeat, prev->ticks()) : nullptr;

    // The real signature must stand exactly where the courtesy would: a change at the measure's
    // start does not stand for one at its end.
    Segment* realSeg = m->findSegmentR(types.real, rel);
    // For a courtesy after a repeat or jump, the real signature may be stored at the end of the
    // previous measure: for keys and time signatures only when the style puts changes before that
    // kind of bar line, for clefs always.
    if (isStart && !realSeg && prev) {
        const bool before = (prev->repeatEnd() && ctx.conf().styleB(Sid::changesBeforeBarlineRepeats))
                            || (prev->repeatJump() && ctx.conf().styleB(Sid::changesBeforeBarlineOtherJumps));
        if (before || kind == CourtesyKind::CLEF) {
            realSeg = prev->findSegmentR(types.real, place - prev->tick());
        }
    } else if (kind == CourtesyKind::CLEF && !realSeg && prev) {
        realSeg = prev->findSegmentR(types.real, place - prev->tick());
    }

    Segment* courtSeg = m->findSegmentR(type, rel);
    const Measure* last = dom.lastMeasureMM();
    const Measure* next = m->nextMeasureMM();

    // All checks run per staff on its first voice track; the courtesy segment found or created is
    // shared by every staff.
    for (staff_idx_t staffIdx = 0; staffIdx < dom.nstaves(); ++staffIdx) {
        const Staff* staff = dom.staff(staffIdx);
        const track_idx_t track = staffIdx * kVoices;

        bool changed = false;
        const TimeSig* announcedTs = nullptr;
        // A repeat-start courtesy shows only when the previous measure is marked as carrying a
        // courtesy of the kind and its repeat courtesy segment holds an item on this track, so it
        // cancels what was announced before the repeat.
        if (isStart) {
            changed = prev && courtesyFlag(prev, kind) && itemAt(prevRepeatSeg, track, types.item);
        } else if (kind == CourtesyKind::KEY) {
            changed = staff->keySigEvent(m->endTick() - oneTick) != staff->keySigEvent(refTick);
        } else if (kind == CourtesyKind::CLEF) {
            changed = !(staff->clefType(m->endTick() - oneTick) == staff->clefType(refTick));
        } else {
            // For a time signature, a system-end courtesy shows when the signature in force at
            // refTick begins exactly at the measure's end; for example a measure ending at tick
            // 1920 followed by a signature starting at 1920. Otherwise the signature values before
            // place and at refTick are compared.
            announcedTs = staff->timeSig(refTick);
            const TimeSig* beforeTs = staff->timeSig(place - oneTick);
            if (!announcedTs || !beforeTs) {
                continue;  // a staff without both time signatures is left as it is
            }
            if (isSystemEnd) {
                changed = staff->currentTimeSigTick(refTick) == m->endTick();
            } else {
                changed = !(announcedTs->sig() == beforeTs->sig());
            }
        }
        // The repeat-start branch above does not read the announced time signature, so it is
        // fetched here; it may be null, which keeps the courtesy hidden.
        if (isStart && kind == CourtesyKind::TIME) {
            announcedTs = staff->timeSig(refTick);
        }

        // other holds the conditions besides a change: a key needs a pitched staff at the next
        // measure (the last measure counts as pitched, and a measure with no next one otherwise
        // does not) and an announcer that is absent or shows courtesies; a clef needs an announcer
        // that shows courtesies; a time signature needs the announced one to allow its courtesy.
        bool other = true;
        EngravingItem* announcer = nullptr;
        if (kind == CourtesyKind::KEY) {
            bool pitched = false;
            if (m == last) {
                pitched = true;
            } else if (next) {
                pitched = staff->isPitchedStaff(next->tick());
            }
            announcer = findAnnouncer(kind, staff, refTick, track, dom);
            other = pitched && (!announcer || showsCourtesy(announcer));
        } else if (kind == CourtesyKind::CLEF) {
            announcer = findAnnouncer(kind, staff, refTick, track, dom);
            other = announcer && showsCourtesy(announcer);
        } else {
            other = announcedTs && announcedTs->showCourtesySig();
        }
        // A real signature already standing on this track at the place, in an enabled segment,
        // makes the courtesy redundant.
        const bool realPresent = realSeg && realSeg->enabled() && realSeg->element(track);
        const bool show = changed && other && !realPresent && styleOn;

        // The segment is created only once some staff needs it; a system-end segment also marks
        // the measure as having a trailer.
        if (!courtSeg) {
            if (!show) {
                continue;
            }
            courtSeg = Factory::createSegment(m, type, rel);
            m->add(courtSeg);
            if (isSystemEnd) {
                m->setTrailer(true);
            }
        }
        // Marks the measure once any staff reaches the segment; the checks after the loop clear
        // the mark again when the segment ends up disabled or empty.
        if (!isStart) {
            setCourtesyFlag(m, kind, true);
        }
        courtSeg->setEnabled(true);
        courtSeg->setTrailer(isSystemEnd);

        // A hidden courtesy is taken off the segment; only an item marked generated is deleted
        // here, any other is just detached.
        EngravingItem* existing = itemAt(courtSeg, track, types.item);
        if (!show) {
            if (existing) {
                courtSeg->remove(existing);
                if (existing->generated()) {
                    delete existing;
                }
            }
            continue;
        }
        switch (kind) {
        case CourtesyKind::KEY: {
            KeySig* ks = static_cast<KeySig*>(existing);
            if (!ks) {
                ks = Factory::createKeySig(courtSeg);
                ks->setTrack(track);
                ks->setGenerated(true);
                ks->setIsCourtesy(true);
                ks->setParent(courtSeg);
                courtSeg->add(ks);
            }
            // The key is refreshed from refTick on every pass, so a reused courtesy follows the
            // current key.
            ks->setKeySigEvent(staff->keySigEvent(refTick));
            TLayout::layoutKeySig(ks, ks->mutldata(), ctx.conf());
            break;
        }
        case CourtesyKind::TIME: {
            TimeSig* ts = static_cast<TimeSig*>(existing);
            if (!ts) {
                ts = Factory::createTimeSig(courtSeg);
                ts->setTrack(track);
                ts->setGenerated(true);
                ts->setIsCourtesy(true);
                ts->setParent(courtSeg);
                courtSeg->add(ts);
            }
            // The courtesy takes its settings from the announced time signature; a scale still at
            // its style value is reset to that value.
            ts->setFrom(announcedTs);
            if (ts->isStyled(Pid::SCALE)) {
                ts->resetProperty(Pid::SCALE);
            }
            TLayout::layoutTimeSig(ts, ts->mutldata(), ctx);
            break;
        }
        case CourtesyKind::CLEF: {
            Clef* clef = static_cast<Clef*>(existing);
            if (!clef) {
                clef = Factory::createClef(courtSeg);
                clef->setTrack(track);
                clef->setGenerated(true);
                clef->setSmall(true);
                clef->setIsCourtesy(true);
                // The clef type is set only when the courtesy is created; announcer is not null
                // here because showing a clef requires it, and an existing courtesy clef keeps the
                // type it has.
                clef->setClefType(static_cast<Clef*>(announcer)->clefTypeList());
                clef->setParent(courtSeg);
                courtSeg->add(clef);
            }
            TLayout::layoutClef(clef, clef->mutldata(), ctx.conf());
            break;
        }
        }
    }

    // No staff needed the segment and none existed, so there is nothing to disable.
    if (!courtSeg) {
        return;
    }
    // With the style off, or no staff having marked the measure, the segment is disabled;
    // repeat-start types leave the measure's flags alone.
    if (!styleOn || (!isStart && !courtesyFlag(m, kind))) {
        courtSeg->setEnabled(false);
        if (!isStart) {
            setCourtesyFlag(m, kind, false);
        }
    }
    // An enabled segment left without items is disabled too; only one holding items gets its
    // shapes built.
    if (courtSeg->enabled()) {
        if (courtSeg->hasElements()) {
            courtSeg->createShapes();
        } else {
            courtSeg->setEnabled(false);
            if (!isStart) {
                setCourtesyFlag(m, kind, false);
            }
        }
    }
}

//! Whether the courtesy item of a segment shows on the track.
EngravingItem* shownItem(const Segment* s, track_idx_t track, CourtesyKind kind, const LayoutContext& ctx)
{
    // Returns the visible item on the track, or null when the segment is missing or disabled, the
    // track is past the last one, the staff is missing, or its staff type does not generate this
    // kind of signature; a staff with no staff type skips that last check.
    if (!s || !s->enabled() || track >= ctx.dom().ntracks()) {
        return nullptr;
    }
    const Staff* staff = ctx.dom().staff(track / kVoices);
    if (!staff) {
        return nullptr;
    }
    const StaffType* st = staff->staffType(s->tick());
    if (st) {
        const bool gen = kind == CourtesyKind::TIME ? st->genTimesig() : kind == CourtesyKind::KEY ? st->genKeysig() : st->genClef();
        if (!gen) {
            return nullptr;
        }
    }
    EngravingItem* e = s->element(track);
    return (e && e->visible()) ? e : nullptr;
}

// Sizes a parenthesis to the whole staff: it starts one space above the top line and is two spaces
// (scaled by mag) taller than the staff. With no staff, a spatium of 10 and mag 1 it is 40 + 20 =
// 60 tall, with mid-point thickness 60 / 60 = 1.
void spanStaff(Parenthesis* p, const Staff* staff, const Fraction& tick)
{
    if (!p) {
        return;
    }
    const double sp = p->spatium();
    const double mag = p->ldata()->mag();
    Parenthesis::LayoutData* ld = p->mutldata();
    ld->startY = -sp;
    ld->height = (staff ? staff->staffHeight(tick) : kCourtesyDefaultStaffHeight * sp) + kCourtesyParenStaffOverreach * sp * mag;
    ld->midPointThickness = ld->height / kCourtesyParenHeightPerThickness * mag;
}

//! Places one pair of parentheses around the items from left to right. A time signature
//! placed above or across the staves has a pair of its own, sized to it even when the
//! other pairs span the whole staff.
void placePair(EngravingItem* left, EngravingItem* right, const Staff* staff, const Fraction& tick, bool ownTimeSigPair,
                  LayoutContext& ctx)
{
    // An item that is both ends of the pair, or that already has a right parenthesis, gets both;
    // the right item keeps a left parenthesis it already has. Both are applied to linked copies
    // and marked as generated.
    if (left) {
        left->setParenthesesMode(right == left ? ParenthesesMode::BOTH
                                 : (left->rightParen() ? ParenthesesMode::BOTH : ParenthesesMode::LEFT),
                                 LinkedCopies::INCLUDE, ParenthesisOrigin::GENERATED);
    }
    if (right && right != left) {
        right->setParenthesesMode(right->leftParen() ? ParenthesesMode::BOTH : ParenthesesMode::RIGHT,
                                  LinkedCopies::INCLUDE, ParenthesisOrigin::GENERATED);
    }
    Parenthesis* lp = left ? left->leftParen() : nullptr;
    Parenthesis* rp = right ? right->rightParen() : nullptr;
    const bool smallParens = ctx.conf().styleB(Sid::smallParens);
    // Parentheses are fitted to what they enclose when the style asks for small ones or this is a
    // time signature's own pair; otherwise they span the staff.
    if (lp && rp && (smallParens || ownTimeSigPair)) {
        // The extent of what the pair encloses, from an empty range.
        double top = std::numeric_limits<double>::max();
        double bottom = std::numeric_limits<double>::lowest();
        calcParenTopBottom(lp, top, bottom, ctx);
        calcParenTopBottom(rp, top, bottom, ctx);
        // No extent was reported, so top is still above bottom and both collapse to zero.
        if (top > bottom) {
            top = bottom = 0.0;
        }
        if (!smallParens) {
            // Clear of the staves the time signature stands above or across.
            const double sp = lp->spatium();
            // Example at a spatium of 1: an extent from -2 to 6 becomes -3.25 to 7.25, a height of
            // 10.5.
            top -= kTimeSigParenStaffClearance * sp;
            bottom += kTimeSigParenStaffClearance * sp;
        }
        // Both parentheses end at the larger mag; the thickness is computed with each one's own
        // mag before the common mag is set in the second loop.
        const double mag = std::max(lp->ldata()->mag(), rp->ldata()->mag());
        for (Parenthesis* p : { lp, rp }) {
            Parenthesis::LayoutData* ld = p->mutldata();
            ld->startY = top;
            ld->height = bottom - top;
            ld->midPointThickness = ld->height / kCourtesyParenHeightPerThickness * ld->mag();
        }
        for (Parenthesis* p : { lp, rp }) {
            p->mutldata()->setMag(mag);
        }
    } else {
        spanStaff(lp, staff, tick);
        spanStaff(rp, staff, tick);
    }
    // Layout runs after the sizes are set, on each item once even when one item carries both
    // parentheses.
    if (left) {
        ParenthesisLayout::layoutParentheses(left, ctx);
    }
    if (right && right != left) {
        ParenthesisLayout::layoutParentheses(right, ctx);
    }
}
}

// refSigTick is the tick whose time signature is announced, courtesySigTick the absolute tick the
// courtesy stands at.
void MeasureLayout::setCourtesyTimeSig(Measure* m, const Fraction& refSigTick, const Fraction& courtesySigTick, SegmentType segType,
                                       LayoutContext& ctx)
{
    measurelayout_courtesy_detail::setCourtesy(measurelayout_courtesy_detail::CourtesyKind::TIME, m, refSigTick, courtesySigTick, segType, ctx);
}

void MeasureLayout::setCourtesyKeySig(Measure* m, const Fraction& refSigTick, const Fraction& courtesySigTick, SegmentType segType,
                                      LayoutContext& ctx)
{
    measurelayout_courtesy_detail::setCourtesy(measurelayout_courtesy_detail::CourtesyKind::KEY, m, refSigTick, courtesySigTick, segType, ctx);
}

void MeasureLayout::setCourtesyClef(Measure* m, const Fraction& refSigTick, const Fraction& courtesySigTick, SegmentType segType,
                                    LayoutContext& ctx)
{
    measurelayout_courtesy_detail::setCourtesy(measurelayout_courtesy_detail::CourtesyKind::CLEF, m, refSigTick, courtesySigTick, segType, ctx);
}

// Courtesies at the end of the measure announce the signatures at the start of each measure
// playback can go to from it; the plain next measure is skipped since it follows in normal flow
// anyway.
void MeasureLayout::addRepeatCourtesies(Measure* m, LayoutContext& ctx)
{
    bool processed = false;
    for (Measure* target : findFollowingRepeatMeasures(m)) {
        if (!target || target == m->nextMeasure()) {
            continue;
        }
        // A section break before the target, found on the element before it or as the measure's
        // own section break, can turn these courtesies off.
        const MeasureBase* before = target->prev();
        const LayoutBreak* sb = before ? before->sectionBreakElement() : nullptr;
        if (!sb && before && before->isMeasure()) {
            sb = static_cast<const Measure*>(before)->sectionBreakElement(true);
        }
        if (sb && !sb->showCourtesy()) {
            continue;
        }
        const Fraction refTick = target->tick();
        const Fraction place = m->endTick();
        setCourtesyClef(m, refTick, place, SegmentType::ClefRepeatCourtesy, ctx);
        setCourtesyKeySig(m, refTick, place, SegmentType::KeySigRepeatCourtesy, ctx);
        setCourtesyTimeSig(m, refTick, place, SegmentType::TimeSigRepeatCourtesy, ctx);
        processed = true;
    }
    // With no target left, leftover repeat courtesies of an earlier layout are disabled.
    if (!processed) {
        removeRepeatCourtesies(m);
    }
}

// Repeat courtesies stand after the music, so the walk runs backwards from the last segment and
// stops at the first chord or rest segment; it never looks at the first segment. Segments are
// disabled and their layout data reset, not removed, and all three flags are cleared.
void MeasureLayout::removeRepeatCourtesies(Measure* m)
{
    const SegmentType repeatTypes = SegmentType::ClefRepeatCourtesy | SegmentType::KeySigRepeatCourtesy
                                    | SegmentType::TimeSigRepeatCourtesy;
    for (Segment* s = m->last(); s && s != m->first(); s = s->prev()) {
        if (s->isChordRestType()) {
            break;
        }
        if (s->isType(repeatTypes)) {
            s->mutldata()->reset();
            s->setEnabled(false);
        }
    }
    m->setHasCourtesyTimeSig(false);
    m->setHasCourtesyKeySig(false);
    m->setHasCourtesyClef(false);
}

// Courtesies in the measure after a repeat or jump stand at its start and announce its own start,
// so refTick and place are both the measure's tick.
void MeasureLayout::addRepeatContinuationCourtesies(Measure* m, LayoutContext& ctx)
{
    const Fraction tick = m->tick();
    setCourtesyTimeSig(m, tick, tick, SegmentType::TimeSigRepeatStartCourtesy, ctx);
    setCourtesyKeySig(m, tick, tick, SegmentType::KeySigRepeatStartCourtesy, ctx);
    setCourtesyClef(m, tick, tick, SegmentType::ClefRepeatStartCourtesy, ctx);
}

// The mirror of removeRepeatCourtesies: walks forward from the first segment, stops at the first
// chord or rest segment, never looks at the last one, and leaves the measure's flags as they are.
void MeasureLayout::removeRepeatContinuationCourtesies(Measure* m)
{
    const SegmentType startTypes = SegmentType::ClefRepeatStartCourtesy | SegmentType::KeySigRepeatStartCourtesy
                                   | SegmentType::TimeSigRepeatStartCourtesy;
    for (Segment* s = m->first(); s && s != m->last(); s = s->next()) {
        if (s->isChordRestType()) {
            break;
        }
        if (s->isType(startTypes)) {
            s->mutldata()->reset();
            s->setEnabled(false);
        }
    }
}

// The segments sit at relative tick zero for a continuation and at the measure's length for
// end-of-measure courtesies.
void MeasureLayout::addRepeatCourtesyParentheses(Measure* m, bool continuation, LayoutContext& ctx)
{
    const Fraction rtick = continuation ? Fraction(0, 1) : m->ticks();
    const Segment* clefSeg = m->findSegmentR(continuation ? SegmentType::ClefRepeatStartCourtesy : SegmentType::ClefRepeatCourtesy, rtick);
    const Segment* keySeg = m->findSegmentR(continuation ? SegmentType::KeySigRepeatStartCourtesy : SegmentType::KeySigRepeatCourtesy, rtick);
    const Segment* timeSeg = m->findSegmentR(continuation ? SegmentType::TimeSigRepeatStartCourtesy : SegmentType::TimeSigRepeatCourtesy,
                                             rtick);
    const bool normalPlacement = ctx.conf().style().value(Sid::timeSigPlacement).value<TimeSigPlacement>() == TimeSigPlacement::NORMAL;

    for (staff_idx_t staffIdx = 0; staffIdx < ctx.dom().nstaves(); ++staffIdx) {
        const track_idx_t track = staffIdx * kVoices;
        const Staff* staff = ctx.dom().staff(staffIdx);
        EngravingItem* clef = measurelayout_courtesy_detail::shownItem(clefSeg, track, measurelayout_courtesy_detail::CourtesyKind::CLEF, ctx);
        EngravingItem* key = measurelayout_courtesy_detail::shownItem(keySeg, track, measurelayout_courtesy_detail::CourtesyKind::KEY, ctx);
        EngravingItem* time = measurelayout_courtesy_detail::shownItem(timeSeg, track, measurelayout_courtesy_detail::CourtesyKind::TIME, ctx);
        // A time signature placed other than normally is left out of the group and gets a pair of
        // its own.
        const bool separateTime = time && time->isTimeSig() && !normalPlacement;

        // The shown items in order clef, key, time are enclosed by one pair: only the first keeps
        // a left parenthesis and only the last a right one. With all three, the clef gets the
        // left, the time signature the right and the key none.
        std::vector<EngravingItem*> group;
        for (EngravingItem* e : { clef, key, separateTime ? nullptr : time }) {
            if (e) {
                group.push_back(e);
            }
        }
        EngravingItem* left = group.empty() ? nullptr : group.front();
        EngravingItem* right = group.empty() ? nullptr : group.back();
        for (EngravingItem* e : group) {
            if (e != left) {
                removeRepeatCourtesyParenthesis(e, DirectionH::LEFT);
            }
            if (e != right) {
                removeRepeatCourtesyParenthesis(e, DirectionH::RIGHT);
            }
        }
        if (left) {
            measurelayout_courtesy_detail::placePair(left, right, staff, m->tick(), false, ctx);
        }
        if (separateTime) {
            measurelayout_courtesy_detail::placePair(time, time, staff, m->tick(), true, ctx);
        }
    }
}

// Takes both parentheses off the first-voice item of each staff in the three segments of the
// chosen kind.
void MeasureLayout::removeRepeatCourtesyParenthesesMeasure(Measure* m, bool continuation, LayoutContext& ctx)
{
    const Fraction rtick = continuation ? Fraction(0, 1) : m->ticks();
    const SegmentType types[] = {
        continuation ? SegmentType::ClefRepeatStartCourtesy : SegmentType::ClefRepeatCourtesy,
        continuation ? SegmentType::KeySigRepeatStartCourtesy : SegmentType::KeySigRepeatCourtesy,
        continuation ? SegmentType::TimeSigRepeatStartCourtesy : SegmentType::TimeSigRepeatCourtesy,
    };
    for (SegmentType type : types) {
        const Segment* s = m->findSegmentR(type, rtick);
        if (!s) {
            continue;
        }
        for (staff_idx_t staffIdx = 0; staffIdx < ctx.dom().nstaves(); ++staffIdx) {
            removeRepeatCourtesyParenthesis(s->element(staffIdx * kVoices), DirectionH::AUTO);
        }
    }
}

// AUTO removes both parentheses; LEFT or RIGHT removes only that side; a null item is ignored.
void MeasureLayout::removeRepeatCourtesyParenthesis(EngravingItem* item, DirectionH direction)
{
    if (!item) {
        return;
    }
    if ((direction == DirectionH::LEFT || direction == DirectionH::AUTO) && item->leftParen()) {
        item->remove(item->leftParen());
    }
    if ((direction == DirectionH::RIGHT || direction == DirectionH::AUTO) && item->rightParen()) {
        item->remove(item->rightParen());
    }
}

// Each end of the measure is handled on its own: the end for a repeat or jump in it, the start for
// one in the previous measure. When both a repeat and a jump apply, the jump pass runs second, so
// its parenthesis style is the one that stays.
void MeasureLayout::setRepeatCourtesiesAndParens(Measure* m, LayoutContext& ctx)
{
    const LayoutConfiguration& conf = ctx.conf();
    const bool atRepeat = m->repeatEnd() && conf.styleB(Sid::showCourtesiesRepeats);
    const bool atJump = m->repeatJump() && conf.styleB(Sid::showCourtesiesOtherJumps);
    if (atRepeat) {
        addRepeatCourtesies(m, ctx);
        if (conf.styleB(Sid::useParensRepeatCourtesies)) {
            addRepeatCourtesyParentheses(m, false, ctx);
        } else {
            removeRepeatCourtesyParenthesesMeasure(m, false, ctx);
        }
    }
    if (atJump) {
        addRepeatCourtesies(m, ctx);
        if (conf.styleB(Sid::useParensOtherJumpCourtesies)) {
            addRepeatCourtesyParentheses(m, false, ctx);
        } else {
            removeRepeatCourtesyParenthesesMeasure(m, false, ctx);
        }
    }
    // Neither applies at the measure's end, so parentheses come off before the courtesies are
    // disabled.
    if (!atRepeat && !atJump) {
        removeRepeatCourtesyParenthesesMeasure(m, false, ctx);
        removeRepeatCourtesies(m);
    }

    const Measure* prev = m->prevMeasure();
    // A continuation courtesy needs both the style for courtesies after cancelling and the style
    // for courtesies at that kind of repeat or jump.
    const bool afterRepeat = prev && prev->repeatEnd() && conf.styleB(Sid::showCourtesiesAfterCancellingRepeats)
                             && conf.styleB(Sid::showCourtesiesRepeats);
    const bool afterJump = prev && prev->repeatJump() && conf.styleB(Sid::showCourtesiesAfterCancellingOtherJumps)
                           && conf.styleB(Sid::showCourtesiesOtherJumps);
    if (afterRepeat) {
        addRepeatContinuationCourtesies(m, ctx);
        if (conf.styleB(Sid::useParensRepeatCourtesiesAfterCancelling)) {
            addRepeatCourtesyParentheses(m, true, ctx);
        } else {
            removeRepeatCourtesyParenthesesMeasure(m, true, ctx);
        }
    }
    if (afterJump) {
        addRepeatContinuationCourtesies(m, ctx);
        if (conf.styleB(Sid::useParensOtherJumpCourtesiesAfterCancelling)) {
            addRepeatCourtesyParentheses(m, true, ctx);
        } else {
            removeRepeatCourtesyParenthesesMeasure(m, true, ctx);
        }
    }
    if (!afterRepeat && !afterJump) {
        removeRepeatCourtesyParenthesesMeasure(m, true, ctx);
        removeRepeatContinuationCourtesies(m);
    }
}
}
