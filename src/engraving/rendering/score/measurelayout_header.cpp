// System headers and trailers, end bar lines and courtesy signatures.

#include <algorithm>
#include <vector>

#include "global/log.h"

#include "engraving/dom/barline.h"
#include "engraving/dom/clef.h"
#include "engraving/dom/factory.h"
#include "engraving/dom/keysig.h"
#include "engraving/dom/layoutbreak.h"
#include "engraving/dom/measure.h"
#include "engraving/dom/score.h"
#include "engraving/dom/segment.h"
#include "engraving/dom/staff.h"
#include "engraving/dom/stafftype.h"
#include "engraving/dom/system.h"
#include "engraving/dom/timesig.h"
#include "engraving/style/style.h"

#include "layoutcontext.h"
#include "measurelayout.h"
#include "tlayout_barlines.h"
#include "tlayout_signatures.h"

namespace tes::engraving::rendering::score {
namespace measurelayout_header_detail {
constexpr Fraction kZero(0, 1);

Fraction oneTick()
{
    return Fraction::fromTicks(1);
}

template<typename T>
T* itemAs(const Segment* s, track_idx_t track, ElementType type)
{
    if (!s) {
        return nullptr;
    }
    EngravingItem* e = s->element(track);
    return (e && e->type() == type) ? static_cast<T*>(e) : nullptr;
}

Clef* clefAt(const Segment* s, track_idx_t track)
{
    return itemAs<Clef>(s, track, ElementType::CLEF);
}

KeySig* keySigAt(const Segment* s, track_idx_t track)
{
    return itemAs<KeySig>(s, track, ElementType::KEYSIG);
}

TimeSig* timeSigAt(const Segment* s, track_idx_t track)
{
    return itemAs<TimeSig>(s, track, ElementType::TIMESIG);
}

BarLine* barLineAt(const Segment* s, track_idx_t track)
{
    return itemAs<BarLine>(s, track, ElementType::BAR_LINE);
}

//! Takes a generated item out of its parent and deletes it; a user's item is only taken out.
void removeItem(EngravingItem* e)
{
    if (!e) {
        return;
    }
    if (EngravingItem* parent = e->parentItem()) {
        parent->remove(e);
    }
    if (e->generated()) {
        delete e;
    }
}

Segment* getOrCreate(Measure* m, SegmentType type, const Fraction& rtick)
{
    Segment* s = m->findSegmentR(type, rtick);
    if (!s) {
        s = Factory::createSegment(m, type, rtick);
        m->add(s);
    }
    return s;
}

void applyStaffSpan(BarLine* bl, const Staff* staff)
{
    bl->setSpanStaff(staff->barLineSpan());
    bl->setSpanFrom(staff->barLineFrom());
    bl->setSpanTo(staff->barLineTo());
}

//! The section break after the measure (frames included) hides the courtesies.
bool hasNoCourtesy(const Measure* m)
{
    const LayoutBreak* sb = m->sectionBreakElement(true);
    return sb && !sb->showCourtesy();
}
}

// ---------------------------------------------------------------------------
// Header
// ---------------------------------------------------------------------------

void MeasureLayout::addSystemHeader(Measure* m, bool isFirstSystem, LayoutContext& ctx)
{
    // The multimeasure-rest style is read once; when it is on, the scan below follows the measures
    // that replace runs, since those are the ones placed in systems.
    const Fraction tick = m->tick();
    const bool mmRests = ctx.conf().styleB(Sid::createMultiMeasureRests);
    Segment* clefSeg = nullptr;
    Segment* keySeg = nullptr;

    for (staff_idx_t staffIdx = 0; staffIdx < ctx.dom().nstaves(); ++staffIdx) {
        const Staff* staff = ctx.dom().staff(staffIdx);
        const track_idx_t track = staffIdx * kVoices;
        // On the first system the clef and key are always forced. On later systems each stays
        // forced until the scan finds an earlier measure that already showed it on a shown staff.
        bool forceShowClef = true;
        bool forceShowKey = true;
        if (!isFirstSystem) {
            const Fraction clefTick = staff->currentClefTick(tick);
            const Fraction keyTick = staff->currentKeyTick(tick);
            // The scan starts at the measure holding the earlier of the two ticks where the
            // current clef and key took effect, so one walk covers both. For example, if the clef
            // took effect at tick 0 and the key at 3840, the scan starts at tick 0.
            const Measure* mm = ctx.dom().tick2measure(std::min(clefTick, keyTick));
            // If that measure belongs to a multimeasure rest, the scan starts from the replacement
            // instead; nextMeasureMM then keeps stepping through replacements.
            if (mm && mmRests && mm->mmRest()) {
                mm = mm->mmRest();
            }
            // The walk stops at this measure, or as soon as both flags are cleared.
            for (; mm && mm->tick() < tick && (forceShowClef || forceShowKey); mm = mm->nextMeasureMM()) {
                const System* system = mm->system();
                if (forceShowClef && mm->tick() >= clefTick) {
                    // The clef is sought at the start of mm, either as a header clef or as a clef
                    // segment. Failing that, it is sought as a clef change at the end of the
                    // previous measure, which sits at mm's tick.
                    const Segment* s = mm->findFirstR(SegmentType::HeaderClef | SegmentType::Clef, measurelayout_header_detail::kZero);
                    if (!s && mm->prevMeasure()) {
                        s = mm->prevMeasure()->findSegment(SegmentType::Clef, mm->tick());
                    }
                    // When an enabled clef on this staff lies in a laid-out system, the flag
                    // becomes whether that system hid the staff. A shown staff clears the flag and
                    // ends the clef search; a hidden one keeps it forced.
                    if (s && s->enabled() && s->element(track) && system && system->staff(staffIdx)) {
                        forceShowClef = !system->staff(staffIdx)->show();
                    }
                }
                if (forceShowKey && mm->tick() >= keyTick) {
                    const Segment* s = mm->findSegment(SegmentType::KeySig, mm->tick());
                    if (s && s->enabled() && s->element(track) && system && system->staff(staffIdx)) {
                        forceShowKey = !system->staff(staffIdx)->show();
                    }
                }
            }
        }
        // Each staff's call returns the measure's single header clef (or key) segment, so the
        // shapes are built once, after the loop, for all staves.
        if (Segment* s = addHeaderClef(m, forceShowClef, staff, ctx)) {
            clefSeg = s;
        }
        if (Segment* s = addHeaderKeySig(m, forceShowKey, staff, ctx)) {
            keySeg = s;
        }
    }
    if (clefSeg) {
        clefSeg->createShapes();
    }
    if (keySeg) {
        keySeg->createShapes();
    }
    // The begin bar line is handled after the clef and key segments are settled, and checkHeader
    // runs last.
    createSystemBeginBarLine(m, ctx);
    m->checkHeader();
}

Segment* MeasureLayout::addHeaderClef(Measure* m, bool forceShow, const Staff* staff, LayoutContext& ctx)
{
    const Fraction tick = m->tick();
    const track_idx_t track = staff->idx() * kVoices;
    const StaffType* staffType = staff->staffType(tick);
    const bool isTab = staffType && staffType->group() == StaffGroup::TAB;
    // On tablature, hiding after the first system follows its own style. On other staves, clefs
    // are hidden later only when clef generation is turned off.
    const bool hideLater = isTab ? ctx.conf().styleB(Sid::hideTabClefAfterFirst) : !ctx.conf().styleB(Sid::genClef);

    // The clef types the header clef shows.
    ClefTypeList clefTypes;
    // Defaults to showing courtesies when no earlier clef gives a setting.
    bool showCourtesy = true;
    const Measure* prev = m->prevMeasure();
    // A clef change at the end of the previous measure has this measure's tick, so it is looked up
    // in the previous measure.
    const Clef* prevClef = prev ? measurelayout_header_detail::clefAt(prev->findSegment(SegmentType::Clef, tick), track) : nullptr;
    const Clef* firstHeader = nullptr;
    // With no previous measure, a multimeasure rest takes its clef from the header clef of the
    // measure that mmRestFirst returns.
    if (!prev && m->mmRestCount() >= 1 && m->mmRestFirst()) {
        firstHeader = measurelayout_header_detail::clefAt(m->mmRestFirst()->findSegmentR(SegmentType::HeaderClef, measurelayout_header_detail::kZero), track);
    }
    // Priority order: the clef change ending the previous measure, then that header clef, then the
    // staff's clef one tick before this measure, which lies in the previous measure.
    if (prevClef) {
        clefTypes = prevClef->clefTypeList();
        showCourtesy = prevClef->showCourtesy();
    } else if (firstHeader) {
        clefTypes = firstHeader->clefTypeList();
        showCourtesy = firstHeader->showCourtesy();
    } else {
        clefTypes = staff->clefType(tick - measurelayout_header_detail::oneTick());
    }

    Segment* seg = m->findSegmentR(SegmentType::HeaderClef, measurelayout_header_detail::kZero);
    Clef* clef = measurelayout_header_detail::clefAt(seg, track);
    // The clef is removed when the staff type never generates clefs, or when it is not forced and
    // later clefs are hidden. Returning null leaves the caller's segment from another staff
    // untouched.
    if ((staffType && !staffType->genClef()) || (!forceShow && hideLater)) {
        measurelayout_header_detail::removeItem(clef);
        return nullptr;
    }
    if (!seg) {
        seg = measurelayout_header_detail::getOrCreate(m, SegmentType::HeaderClef, measurelayout_header_detail::kZero);
    }
    // The segment may have been disabled or unflagged by removeSystemHeader; both flags are
    // restored here on every call.
    seg->setHeader(true);
    if (!clef) {
        clef = Factory::createClef(seg);
        clef->setTrack(track);
        clef->setGenerated(true);
        clef->setIsHeader(true);
        // The courtesy setting is copied only when the clef is created; an existing clef keeps its
        // own.
        clef->setShowCourtesy(showCourtesy);
        clef->setParent(seg);
        seg->add(clef);
    }
    // Only generated clefs take the computed type; a user's header clef keeps the type it was
    // given.
    if (clef->generated()) {
        clef->setClefType(clefTypes);
    }
    // Header clefs are always full size. The old layout data is reset before a fresh layout.
    clef->setSmall(false);
    clef->mutldata()->reset();
    TLayout::layoutClef(clef, clef->mutldata(), ctx.conf());
    seg->setEnabled(true);
    return seg;
}

Segment* MeasureLayout::addHeaderKeySig(Measure* m, bool forceShow, const Staff* staff, LayoutContext& ctx)
{
    const Fraction tick = m->tick();
    const track_idx_t track = staff->idx() * kVoices;
    // The event in force at this measure's tick is always written onto the key signature, whether
    // generated or the user's.
    const KeySigEvent event = staff->keySigEvent(tick);
    const bool pitched = staff->isPitchedStaff(tick);
    const bool genKeysig = ctx.conf().styleB(Sid::genKeysig);

    if ((forceShow || genKeysig) && event.key() == Key::C) {
        // No invisible key signature without accidentals right after a courtesy one.
        const Measure* pm = m->prevMeasureMM();
        // Both the measure flag and an actual key signature on this staff's track in the courtesy
        // segment at the previous measure's end are required. The key is still shown when
        // genKeysig is on.
        if (pm && pm->hasCourtesyKeySig() && measurelayout_header_detail::keySigAt(pm->findSegmentR(SegmentType::KeySigCourtesy, pm->ticks()), track)) {
            forceShow = false;
        }
    }

    Segment* seg = m->findSegmentR(SegmentType::KeySig, measurelayout_header_detail::kZero);
    KeySig* ks = measurelayout_header_detail::keySigAt(seg, track);
    // Key signatures appear only on pitched staves, and only when forced or when key generation is
    // on.
    if (pitched && (forceShow || genKeysig)) {
        if (!seg) {
            seg = measurelayout_header_detail::getOrCreate(m, SegmentType::KeySig, measurelayout_header_detail::kZero);
        }
        seg->setHeader(true);
        if (!ks) {
            ks = Factory::createKeySig(seg);
            ks->setTrack(track);
            ks->setGenerated(true);
            ks->setParent(seg);
            seg->add(ks);
        }
        ks->setKeySigEvent(event);
        ks->mutldata()->reset();
        TLayout::layoutKeySig(ks, ks->mutldata(), ctx.conf());
        seg->setEnabled(true);
        return seg;
    }
    // A hidden key signature is removed only if it is generated and on a pitched staff. User key
    // signatures, and any on unpitched staves, are left in place.
    if (pitched && ks && ks->generated()) {
        measurelayout_header_detail::removeItem(ks);
    }
    return nullptr;
}

void MeasureLayout::createSystemBeginBarLine(Measure* m, LayoutContext& ctx)
{
    const System* system = m->system();
    // A measure that is not yet in a system gets no begin bar line.
    if (!system) {
        return;
    }
    size_t shown = 0;
    for (const SysStaff* ss : system->staves()) {
        if (ss->show()) {
            ++shown;
        }
    }
    // The bar line is wanted with several shown staves and startBarlineMultiple on. With exactly
    // one shown staff, it is wanted if startBarlineSingle is on or the system has any bracket.
    // With no shown staff it is never wanted.
    const bool wanted = (shown > 1 && ctx.conf().styleB(Sid::startBarlineMultiple))
                        || (shown == 1 && (ctx.conf().styleB(Sid::startBarlineSingle) || !system->brackets().empty()));
    Segment* seg = m->findSegmentR(SegmentType::BeginBarLine, measurelayout_header_detail::kZero);
    if (!wanted) {
        // The segment is disabled rather than deleted, so its bar lines survive for the next
        // layout.
        if (seg) {
            seg->setEnabled(false);
        }
        return;
    }
    if (!seg) {
        seg = measurelayout_header_detail::getOrCreate(m, SegmentType::BeginBarLine, measurelayout_header_detail::kZero);
    }
    // Every staff, shown or not, gets a generated normal spanning bar line where its track is
    // empty. An item already there is kept as it is.
    for (staff_idx_t staffIdx = 0; staffIdx < ctx.dom().nstaves(); ++staffIdx) {
        const track_idx_t track = staffIdx * kVoices;
        if (!seg->element(track)) {
            BarLine* bl = Factory::createBarLine(seg);
            bl->setTrack(track);
            bl->setGenerated(true);
            bl->setBarLineType(BarLineType::NORMAL);
            bl->setSpanStaff(true);
            bl->setParent(seg);
            seg->add(bl);
        }
    }
    // All bar lines in the segment are laid out, including ones that already existed. The shapes
    // are built only after that, from the new layout.
    for (EngravingItem* e : seg->elist()) {
        if (e && e->isBarLine()) {
            TLayout::layoutBarLine(static_cast<BarLine*>(e), static_cast<BarLine*>(e)->mutldata(), ctx);
        }
    }
    seg->createShapes();
    seg->setEnabled(true);
    seg->setHeader(true);
    m->setHeader(true);
}

void MeasureLayout::removeSystemHeader(Measure* m)
{
    // A measure not flagged as having a header has nothing to disable.
    if (!m->header()) {
        return;
    }
    const Score* score = m->score();
    // Only the leading run of header segments is visited; the first non-header segment ends the
    // walk.
    for (Segment* s = m->first(); s && s->header(); s = s->next()) {
        if (s->isType(SegmentType::KeySig) && score) {
            // A real key change at this measure keeps its segment.
            bool keyChange = false;
            // Any staff with a key list entry at exactly this tick counts as a key change. For
            // example, with a measure at tick 1920, an entry keyed 1920 on any staff keeps the
            // segment enabled for all staves.
            for (const Staff* staff : score->staves()) {
                const KeyList* keys = staff->keyList();
                const int tick = m->tick().ticks();
                if (keys && std::any_of(keys->begin(), keys->end(), [tick](const auto& k) { return k.first == tick; })) {
                    keyChange = true;
                    break;
                }
            }
            if (keyChange) {
                continue;
            }
        }
        // Segments are disabled, not removed; the addHeader methods enable them again.
        s->setEnabled(false);
    }
    m->setHeader(false);
}

// ---------------------------------------------------------------------------
// Trailer
// ---------------------------------------------------------------------------

void MeasureLayout::addSystemTrailer(Measure* m, Measure* nm, LayoutContext& ctx)
{
    const bool noCourtesy = measurelayout_header_detail::hasNoCourtesy(m);
    // Courtesy signatures need a following measure. The end-of-measure clef is still marked as a
    // trailer without one.
    if (nm) {
        const Fraction refTick = nm->tick();
        const Fraction endTick = m->endTick();
        // Courtesy time signatures are never made in float layout mode.
        if (ctx.conf().styleB(Sid::genCourtesyTimesig) && !noCourtesy && ctx.conf().options().mode != LayoutMode::FLOAT) {
            setCourtesyTimeSig(m, refTick, endTick, SegmentType::TimeSigCourtesy, ctx);
        }
        if (ctx.conf().styleB(Sid::genCourtesyKeysig) && !noCourtesy) {
            setCourtesyKeySig(m, refTick, endTick, SegmentType::KeySigCourtesy, ctx);
        }
    }
    // A clef change at the measure's end (relative tick equal to its length) ends the system, so
    // it is drawn small and flagged as a trailer.
    if (Segment* clefSeg = m->findSegmentR(SegmentType::Clef, m->ticks())) {
        for (EngravingItem* e : clefSeg->elist()) {
            if (e && e->isClef()) {
                static_cast<Clef*>(e)->setSmall(true);
                static_cast<Clef*>(e)->setIsSystemTrailer(true);
            }
        }
        clefSeg->createShapes();
    }
    m->checkTrailer();
}

void MeasureLayout::removeSystemTrailer(Measure* m, LayoutContext& ctx)
{
    // The walk goes backwards from the last segment and stops at the first chord/rest segment, so
    // only segments after the last music are touched. The first segment is never visited.
    for (Segment* s = m->last(); s && s != m->first(); s = s->prev()) {
        if (s->isChordRestType()) {
            break;
        }
        if (s->isTimeTickType()) {
            continue;
        }
        // Clefs at the end lose the trailer flag and are laid out again, with their segment shapes
        // rebuilt. Their small flag is not changed here.
        if (s->isType(SegmentType::Clef)) {
            for (EngravingItem* e : s->elist()) {
                if (e && e->isClef()) {
                    Clef* clef = static_cast<Clef*>(e);
                    clef->setIsSystemTrailer(false);
                    TLayout::layoutClef(clef, clef->mutldata(), ctx.conf());
                }
            }
            s->createShapes();
        }
        // Only segments that are both enabled and flagged as trailer are disabled; other end
        // segments keep their state.
        if (s->enabled() && s->trailer()) {
            s->setTrailer(false);
            s->setEnabled(false);
        }
    }
    m->setTrailer(false);
}

// ---------------------------------------------------------------------------
// End bar lines
// ---------------------------------------------------------------------------

void MeasureLayout::createEndBarLines(Measure* m, bool isLastMeasureInSystem, LayoutContext& ctx)
{
    const LayoutConfiguration& conf = ctx.conf();
    const size_t nstaves = ctx.dom().nstaves();
    Segment* endSeg = m->findSegmentR(SegmentType::EndBarLine, m->ticks());
    Measure* next = m->nextMeasure();
    const bool noCourtesy = measurelayout_header_detail::hasNoCourtesy(m);
    // The flag is cleared on every run and set again below only when a courtesy key signature is
    // wanted.
    m->setHasCourtesyKeySig(false);

    bool keyChange = false;
    bool timeChange = false;
    bool showTimeCourtesy = false;
    if (next && !noCourtesy) {
        // A courtesy key is wanted when the measure ends the system and genCourtesyKeysig is on,
        // or when it has a repeat jump and showCourtesiesOtherJumps is on.
        const bool showKeyCourtesy = (isLastMeasureInSystem && conf.styleB(Sid::genCourtesyKeysig))
                                     || (m->repeatJump() && conf.styleB(Sid::showCourtesiesOtherJumps));
        const Fraction endTick = m->endTick();
        for (staff_idx_t staffIdx = 0; staffIdx < nstaves; ++staffIdx) {
            const Staff* staff = ctx.dom().staff(staffIdx);
            // A staff is skipped when the key just before the measure's end equals the key at its
            // end.
            if (staff->keySigEvent(endTick - measurelayout_header_detail::oneTick()) == staff->keySigEvent(endTick)) {
                continue;
            }
            const track_idx_t track = staffIdx * kVoices;
            // A key signature segment at the next measure's start counts as a key change. If this
            // staff's key signature there hides its courtesy, the search moves on to the next
            // staff.
            const Segment* ks = next->findSegment(SegmentType::KeySig, endTick);
            if (ks) {
                keyChange = true;
                const KeySig* k = measurelayout_header_detail::keySigAt(ks, track);
                if (k && !k->showCourtesy()) {
                    continue;
                }
            }
            // The first changed staff that allows a courtesy ends the search. This happens even
            // when no key signature segment exists, in which case keyChange stays false while the
            // courtesy flag may still be set.
            if (showKeyCourtesy) {
                m->setHasCourtesyKeySig(true);
            }
            break;
        }

        showTimeCourtesy = (isLastMeasureInSystem && conf.styleB(Sid::genCourtesyTimesig))
                           || (m->repeatJump() && conf.styleB(Sid::showCourtesiesOtherJumps));
        // The first staff with a time signature at the next measure's start decides. Any time
        // signature there counts as a change, and its showCourtesySig can only turn the courtesy
        // off.
        const Segment* tss = next->findSegmentR(SegmentType::TimeSig, measurelayout_header_detail::kZero);
        const TimeSig* ts = nullptr;
        for (staff_idx_t staffIdx = 0; tss && staffIdx < nstaves && !ts; ++staffIdx) {
            ts = measurelayout_header_detail::timeSigAt(tss, staffIdx * kVoices);
        }
        if (ts) {
            timeChange = true;
            showTimeCourtesy = showTimeCourtesy && ts->showCourtesySig();
        } else {
            showTimeCourtesy = false;
        }
    }

    // The join case holds when the next measure starts a repeat, this one does not end one, it is
    // not last in the system, and the next measure directly follows with no frame between.
    const bool repeatJoin = next && next->repeatStart() && !m->repeatEnd() && !isLastMeasureInSystem && m->next() == next;
    const bool barlineBeforeSigChange = conf.styleB(Sid::barlineBeforeSigChange);
    // In the join case the end bar line is dropped, unless barlineBeforeSigChange is on and a key
    // or time change follows.
    const bool wanted = !repeatJoin || (barlineBeforeSigChange && (keyChange || timeChange));

    if (!wanted) {
        // With no segment to disable, the method returns here, before clef visibility is set.
        if (endSeg) {
            endSeg->setEnabled(false);
        } else {
            return;
        }
    } else {
        if (!endSeg) {
            endSeg = m->getSegmentR(SegmentType::EndBarLine, m->ticks());
        }
        endSeg->setEnabled(true);

        // Mode 1 doubles the bar line on any key or time change. Mode 2 doubles it only when the
        // matching courtesy is shown.
        const int keyMode = conf.style().value(Sid::keySigCourtesyBarlineMode).toInt();
        const int timeMode = conf.style().value(Sid::timeSigCourtesyBarlineMode).toInt();
        BarLineType type = BarLineType::NORMAL;
        // The type is chosen in this order: end repeat, then the double cases, then a final bar
        // line when there is no next measure, otherwise normal.
        if (m->repeatEnd()) {
            type = BarLineType::END_REPEAT;
        } else if ((keyChange && keyMode == 1) || (timeChange && timeMode == 1) || (timeMode == 2 && showTimeCourtesy)
                   || (keyMode == 2 && m->hasCourtesyKeySig())
                   || (repeatJoin && barlineBeforeSigChange && keyChange && conf.styleB(Sid::doubleBarlineBeforeKeySig))
                   || (repeatJoin && barlineBeforeSigChange && timeChange && conf.styleB(Sid::doubleBarlineBeforeTimeSig))) {
            type = BarLineType::DOUBLE;
        } else if (!next) {
            type = BarLineType::END;
        }

        for (staff_idx_t staffIdx = 0; staffIdx < nstaves; ++staffIdx) {
            const Staff* staff = ctx.dom().staff(staffIdx);
            const track_idx_t track = staffIdx * kVoices;
            BarLine* bl = measurelayout_header_detail::barLineAt(endSeg, track);
            // A missing bar line is made generated, with the staff's span and the chosen type. A
            // generated one is updated to both. A user's bar line keeps its type, except that a
            // repeat end turns it into an end repeat and marks it generated.
            if (!bl) {
                bl = Factory::createBarLine(endSeg);
                bl->setTrack(track);
                bl->setGenerated(true);
                measurelayout_header_detail::applyStaffSpan(bl, staff);
                bl->setBarLineType(type);
                bl->setParent(endSeg);
                ctx.mutDom().addElement(bl);
            } else if (bl->generated()) {
                measurelayout_header_detail::applyStaffSpan(bl, staff);
                bl->setBarLineType(type);
            } else if (m->repeatEnd() && bl->barLineType() != BarLineType::END_REPEAT) {
                // An end repeat always shows as one, over the user's bar line of another type.
                bl->setBarLineType(BarLineType::END_REPEAT);
                bl->setGenerated(true);
            }
            TLayout::layoutBarLine(bl, bl->mutldata(), ctx);
        }

        // Bar lines of different widths line up on their right edges.
        double widest = 0.0;
        for (EngravingItem* e : endSeg->elist()) {
            if (e && e->isBarLine()) {
                widest = std::max(widest, e->ldata()->bbox().width());
            }
        }
        for (EngravingItem* e : endSeg->elist()) {
            if (e && e->isBarLine()) {
                const double shift = widest - e->ldata()->bbox().width();
                if (shift > 0.0) {
                    e->mutldata()->setPosX(e->ldata()->pos().x() + shift);
                }
            }
        }
        endSeg->createShapes();
    }

    setClefSegVisibility(m, isLastMeasureInSystem, ctx);
}

void MeasureLayout::setClefSegVisibility(Measure* m, bool isLastMeasureInSystem, LayoutContext& ctx)
{
    const LayoutBreak* sb = m->sectionBreakElement(true);
    // Without a section break, courtesies are shown; with one, its own setting decides.
    const bool showAtBreak = sb ? sb->showCourtesy() : true;
    Measure* next = m->nextMeasure();
    // The clef change is sought at this measure's end, then at the next measure's start.
    Segment* seg = m->findSegmentR(SegmentType::Clef, m->ticks());
    if (!seg && next) {
        seg = next->findSegmentR(SegmentType::Clef, measurelayout_header_detail::kZero);
    }
    if (!seg) {
        return;
    }
    bool anyClef = false;
    bool visible = false;
    for (staff_idx_t staffIdx = 0; staffIdx < ctx.dom().nstaves(); ++staffIdx) {
        const Staff* staff = ctx.dom().staff(staffIdx);
        // Hidden staves are skipped entirely; their clefs keep their old layout.
        if (!staff->show()) {
            continue;
        }
        Clef* clef = measurelayout_header_detail::clefAt(seg, staffIdx * kVoices);
        if (!clef) {
            continue;
        }
        anyClef = true;
        // A clef is shown when courtesy clefs are generated and it allows a courtesy. Mid-system,
        // a clef before the directly following measure is always shown.
        bool show = ctx.conf().styleB(Sid::genCourtesyClef) && clef->showCourtesy();
        if (!isLastMeasureInSystem && next) {
            show = show || m->next() == next;
        }
        // A shown clef also needs a following measure and a section break that allows courtesies.
        // Otherwise its layout is cleared.
        if (showAtBreak && next && show) {
            TLayout::layoutClef(clef, clef->mutldata(), ctx.conf());
            visible = true;
        } else {
            clef->clear();
        }
        seg->createShape(staffIdx);
    }
    if (!anyClef) {
        LOGD("Clef Segment without Clef elements at tick %d/%d", int(seg->tick().numerator()), int(seg->tick().denominator()));
    }
    // The segment is visible only if at least one clef was laid out.
    seg->setVisible(visible);
}

void MeasureLayout::barLinesSetSpan(Segment* seg, LayoutContext& ctx)
{
    // Every staff ends up with a bar line in the segment. New ones are generated, take their
    // staff's span and are laid out before being added. Generated ones have their span refreshed,
    // while a user's bar line keeps its own span.
    for (staff_idx_t staffIdx = 0; staffIdx < ctx.dom().nstaves(); ++staffIdx) {
        const Staff* staff = ctx.dom().staff(staffIdx);
        const track_idx_t track = staffIdx * kVoices;
        BarLine* bl = measurelayout_header_detail::barLineAt(seg, track);
        if (!bl) {
            bl = Factory::createBarLine(seg);
            bl->setTrack(track);
            bl->setGenerated(true);
            measurelayout_header_detail::applyStaffSpan(bl, staff);
            bl->setParent(seg);
            TLayout::layoutBarLine(bl, bl->mutldata(), ctx);
            ctx.mutDom().addElement(bl);
        } else if (bl->generated()) {
            measurelayout_header_detail::applyStaffSpan(bl, staff);
        }
    }
}

void MeasureLayout::updateKeySignatures(const Measure* m, LayoutContext& ctx)
{
    // A key signature's naturals depend on the measure before it: on its end repeat, and on
    // whether it ends the system with a courtesy key signature. The measure was laid out
    // while the previous one still ended the system; now it does not. The previous measure is
    // the one laid out before it: a multi-measure rest stands for the measures it covers, which
    // are in no system.
    const Measure* prev = m->prevMeasureMM();
    // The method returns unless the previous measure exists and either ends a repeat or sits in a
    // system without being its last measure.
    if (!prev || !(prev->repeatEnd() || (prev->system() && !prev->isLastInSystem()))) {
        return;
    }
    // Only segments of the key signature types are visited.
    for (Segment* s = m->first(MeasureLayout::kKeySigTypes); s; s = s->next(MeasureLayout::kKeySigTypes)) {
        bool laidOut = false;
        for (EngravingItem* e : s->elist()) {
            if (e && e->isKeySig()) {
                TLayout::layoutKeySig(static_cast<KeySig*>(e), static_cast<KeySig*>(e)->mutldata(), ctx.conf());
                laidOut = true;
            }
        }
        // The segment is spaced by its shapes: they must hold the naturals just added.
        if (laidOut) {
            s->createShapes();
        }
    }
}
}
