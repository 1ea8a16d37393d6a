// Multimeasure rests: finding the runs of empty measures, building and updating
// the measure that stands for a run, and its measure-number range.

#include <algorithm>
#include <vector>

#include "global/log.h"

#include "engraving/dom/ambitus.h"
#include "engraving/dom/barline.h"
#include "engraving/dom/clef.h"
#include "engraving/dom/factory.h"
#include "engraving/dom/keysig.h"
#include "engraving/dom/layoutbreak.h"
#include "engraving/dom/marker.h"
#include "engraving/dom/measure.h"
#include "engraving/dom/mmrest.h"
#include "engraving/dom/mmrestrange.h"
#include "engraving/dom/rest.h"
#include "engraving/dom/rootitem.h"
#include "engraving/dom/score.h"
#include "engraving/dom/segment.h"
#include "engraving/dom/spanner.h"
#include "engraving/dom/spannermap.h"
#include "engraving/dom/staff.h"
#include "engraving/dom/timesig.h"
#include "engraving/editing/addremoveelement.h"
#include "engraving/editing/changeproperty.h"
#include "engraving/editing/link.h"
#include "engraving/editing/measurecommands.h"
#include "engraving/style/style.h"
#include "engraving/rw/compat/dummyelement.h"
#include "engraving/types/mmrestelementtypes.h"

#include "layoutcontext.h"
#include "measurelayout.h"
#include "tlayout_measure.h"
#include "tlayout_notes.h"
#include "tlayout_signatures.h"

namespace tes::engraving::rendering::score {
namespace measurelayout_mmrest_detail {
// Relative tick 0, the start of a measure.
constexpr Fraction kZero(0, 1);

// A missing staff counts as hidden.
bool staffShown(const DomAccessor& dom, staff_idx_t staffIdx)
{
    const Staff* staff = dom.staff(staffIdx);
    return staff && staff->show();
}

//! Whether the annotation keeps a run of multimeasure rests from crossing it.
bool breaksRest(const EngravingItem* e, const DomAccessor& dom)
{
    // Some types always break the run; others break it only when system-wide or on a shown staff.
    if (MMREST_ALWAYS_BREAKING_TYPES.count(e->type())) {
        return true;
    }
    if (MMREST_BREAKING_IF_SHOWN_TYPES.count(e->type())) {
        return e->systemFlag() || staffShown(dom, e->staffIdx());
    }
    return false;
}

bool isBreakingSpanner(const Spanner* sp)
{
    // Only visible voltas, gradual tempo changes and text lines can break a run.
    return sp->visible() && (sp->type() == ElementType::VOLTA || sp->type() == ElementType::GRADUAL_TEMPO_CHANGE || sp->type() == ElementType::TEXTLINE);
}

//! Whether the measure can stand in a run at all (first measure included).
bool measureIsEmpty(const Measure* m, const DomAccessor& dom)
{
    // Irregular measures and measures in a measure-repeat group on any staff never join a run.
    if (m->irregular()) {
        return false;
    }
    for (staff_idx_t staffIdx = 0; staffIdx < dom.nstaves(); ++staffIdx) {
        if (m->isMeasureRepeatGroup(staffIdx)) {
            return false;
        }
    }
    int restSegments = 0;
    for (const Segment* s = m->first(); s; s = s->next()) {
        for (const EngravingItem* a : s->annotations()) {
            // A fermata on a chord/rest segment always rules the measure out, even when it is
            // hidden.
            if (s->isChordRestType() && a->type() == ElementType::FERMATA) {
                return false;
            }
            if (!a->visible() || a->type() == ElementType::PLAY_COUNT_TEXT) {
                continue;
            }
            // A visible copyable annotation after the measure start rules it out. The replacement
            // takes its copyable annotations from the start of the first measure and from the last
            // measure's end bar line segment.
            if (s->rtick() != kZero && MMREST_CLONED_ANNOTATION_TYPES.count(a->type())
                && (a->systemFlag() || staffShown(dom, a->staffIdx()))) {
                return false;
            }
        }
        // Only chord/rest segments are checked for rests. Hidden staves are not looked at, so
        // notes on them do not prevent a run.
        if (!s->isChordRestType()) {
            continue;
        }
        bool hasRest = false;
        for (staff_idx_t staffIdx = 0; staffIdx < dom.nstaves(); ++staffIdx) {
            if (!staffShown(dom, staffIdx)) {
                continue;
            }
            for (track_idx_t t = staffIdx * kVoices; t < (staffIdx + 1) * kVoices; ++t) {
                const EngravingItem* e = s->element(t);
                if (!e) {
                    continue;
                }
                // Any note or chord fails the check. A rest must be a measure rest unless the
                // measure's length equals its time signature; for example, two half rests in a
                // full 4/4 measure pass this test.
                if (!e->isRest()) {
                    return false;
                }
                if (static_cast<const Rest*>(e)->durationType().type() != DurationType::V_MEASURE && m->ticks() != m->timesig()) {
                    return false;
                }
                hasRest = true;
            }
        }
        // More than one chord/rest segment holding rests fails the check; for example, two half
        // rests fail here.
        if (hasRest && ++restSegments > 1) {
            return false;
        }
    }
    return true;
}

//! Whether m (not the first measure of the run) may join a run after prev.
bool canContinue(const Measure* m, const Measure* prev, LayoutContext& ctx)
{
    const DomAccessor& dom = ctx.dom();
    // Explicit breaks, a repeat start on m, a repeat end or a section break on prev, and either
    // measure being shorter or longer than its time signature all end the run.
    if (m->breakMultiMeasureRest() || m->repeatStart() || prev->repeatEnd()) {
        return false;
    }
    if (m->ticks() != m->timesig() || prev->ticks() != prev->timesig() || prev->sectionBreak()) {
        return false;
    }
    // Voltas, gradual tempo changes and text lines
    const int mStart = m->tick().ticks();
    const int mEnd = m->endTick().ticks();
    const int pStart = prev->tick().ticks();
    const int pEnd = prev->endTick().ticks();
    // findOverlapping is not const, hence the cast on the map.
    const auto& spanners = const_cast<SpannerMap&>(ctx.dom().spannerMap()).findOverlapping(pStart, mEnd);
    for (const auto& iv : spanners) {
        const Spanner* sp = iv.value;
        if (!sp || !isBreakingSpanner(sp)) {
            continue;
        }
        const int s1 = sp->tick().ticks();
        const int s2 = sp->tick2().ticks();
        // A breaking spanner ends the run if it starts or ends inside m, or strictly inside prev,
        // prev's own start excluded. With prev at [0,1920) and m at [1920,3840), a volta from 0 to
        // 3840 passes, but one ending at 1920 breaks.
        if ((s1 >= mStart && s1 < mEnd) || (s2 >= mStart && s2 < mEnd)) {
            return false;
        }
        if ((s1 > pStart && s1 < pEnd) || (s2 > pStart && s2 < pEnd)) {
            return false;
        }
    }
    for (const EngravingItem* e : m->el()) {
        // A marker on m breaks the run unless it is right-aligned. On prev, a right-aligned marker
        // or any jump breaks it.
        if (e->type() == ElementType::MARKER && static_cast<const Marker*>(e)->position() != AlignH::RIGHT) {
            return false;
        }
    }
    for (const EngravingItem* e : prev->el()) {
        if ((e->type() == ElementType::MARKER && static_cast<const Marker*>(e)->position() == AlignH::RIGHT) || e->type() == ElementType::JUMP) {
            return false;
        }
    }
    for (const Segment* s = prev->first(); s; s = s->next()) {
        // Prev's annotations at its start are not checked. For the first measure they are cloned
        // to the replacement; for later ones they were checked when that measure was m.
        if (s->rtick() == kZero) {
            continue;
        }
        for (const EngravingItem* a : s->annotations()) {
            if (a->visible() && breaksRest(a, dom)) {
                return false;
            }
        }
    }
    for (const Segment* s = m->first(); s; s = s->next()) {
        for (const EngravingItem* a : s->annotations()) {
            if (a->visible() && breaksRest(a, dom)) {
                return false;
            }
        }
    }
    // User signatures, clefs and start repeats on shown staves
    const bool notAtStart = m->tick() != kZero;
    for (staff_idx_t staffIdx = 0; staffIdx < dom.nstaves(); ++staffIdx) {
        if (!staffShown(dom, staffIdx)) {
            continue;
        }
        const track_idx_t track = staffIdx * kVoices;
        for (const Segment* s = m->first(); s; s = s->next()) {
            const EngravingItem* e = s->element(track);
            if (!e || e->generated()) {
                continue;
            }
            // On shown staves, a user's start repeat, key or time signature, or mid-measure clef
            // breaks the run. A clef at m's end is allowed, since it becomes the replacement's end
            // clef.
            if (s->isType(SegmentType::StartRepeatBarLine)) {
                return false;
            }
            if (notAtStart && s->isType(SegmentType::KeySig | SegmentType::TimeSig)) {
                return false;
            }
            if (notAtStart && s->isType(SegmentType::Clef) && s->rtick() != m->ticks()) {
                return false;
            }
        }
        // Segments of prev at m's tick hold changes ending prev; a user's clef, time or key
        // signature there breaks the run.
        for (const Segment* s = prev->first(); s; s = s->next()) {
            if (s->tick() != m->tick()) {
                continue;
            }
            if (!s->isType(SegmentType::Clef | SegmentType::TimeSigType | MeasureLayout::kKeySigTypes)) {
                continue;
            }
            const EngravingItem* e = s->element(track);
            if (e && !e->generated()) {
                return false;
            }
        }
    }
    if (const Segment* endSeg = prev->findSegmentR(SegmentType::EndBarLine, prev->ticks())) {
        for (const EngravingItem* e : endSeg->elist()) {
            // The first bar line found decides. A user's bar line other than normal, dashed or
            // dotted breaks the run.
            if (e && e->isBarLine()) {
                const BarLineType t = static_cast<const BarLine*>(e)->barLineType();
                if (!e->generated() && t != BarLineType::NORMAL && t != BarLineType::DASHED && t != BarLineType::DOTTED) {
                    return false;
                }
                break;
            }
        }
    }
    return true;
}

MeasureBase* nextInRun(const Measure* m, const LayoutContext& ctx)
{
    // With vertical frames shown, the next item may be a frame, and the caller's isMeasure test
    // then ends the run. Otherwise frames are skipped.
    return ctx.conf().options().showVerticalFrames ? m->next() : static_cast<MeasureBase*>(m->nextMeasure());
}

//! A plain copy of a generated item, a linked clone of a user's.
EngravingItem* cloneItem(EngravingItem* e)
{
    return e->generated() ? e->clone() : e->linkedClone();
}

void addItem(EngravingItem* e, LayoutContext& ctx)
{
    // Additions go through the undo stack, so they can be undone.
    ctx.mutDom().doUndoAddElement(e);
}

//! Mirrors the source segment's items into the replacement's segment of the same kind.
Segment* mirrorSegment(Measure* mmr, const Segment* source, SegmentType type, const Fraction& rtick, LayoutContext& ctx)
{
    Segment* target = mmr->findSegmentR(type, rtick);
    // A missing source removes the replacement's segment of that kind, with undo.
    if (!source) {
        if (target) {
            ctx.mutDom().doUndoRemoveElement(target);
        }
        return nullptr;
    }
    if (!target) {
        target = mmr->undoGetSegmentR(type, rtick);
    }
    // The segment flags always follow the source, even when every item already exists.
    target->setEnabled(source->enabled());
    target->setHeader(source->header());
    target->setEndOfMeasureChange(source->endOfMeasureChange());
    // Only the first track of each staff is mirrored.
    for (track_idx_t track = 0; track < ctx.dom().ntracks(); track += kVoices) {
        EngravingItem* src = source->element(track);
        if (!src) {
            continue;
        }
        EngravingItem* existing = target->element(track);
        // An existing item is not recreated: a time signature is laid out again, an ambitus is
        // refreshed from its source, and other items stay as they are.
        if (existing) {
            if (existing->isTimeSig()) {
                TLayout::layoutTimeSig(static_cast<TimeSig*>(existing), static_cast<TimeSig*>(existing)->mutldata(), ctx);
            } else if (existing->type() == ElementType::AMBITUS && src->type() == ElementType::AMBITUS) {
                // The range of the run may have changed since the copy was made.
                Ambitus* ambitus = static_cast<Ambitus*>(existing);
                ambitus->initFrom(static_cast<Ambitus*>(src));
                TLayout::layoutAmbitus(ambitus, ambitus->mutldata(), ctx);
            }
            continue;
        }
        EngravingItem* copy = cloneItem(src);
        copy->setParent(target);
        copy->setTrack(track);
        addItem(copy, ctx);
    }
    return target;
}
}

void MeasureLayout::createMultiMeasureRestsIfNeed(MeasureBase* currentMB, LayoutContext& ctx)
{
    // Frames, null input and scores without staves are ignored.
    if (!currentMB || !currentMB->isMeasure() || ctx.dom().nstaves() == 0) {
        return;
    }
    Measure* measure = static_cast<Measure*>(currentMB);
    if (!ctx.conf().styleB(Sid::createMultiMeasureRests)) {
        // With the style off, the items of any old replacement are removed. A measure that headed
        // a run of count measures advances the running number by count minus one; for example,
        // count 4 adds 3.
        if (measure->mmRest()) {
            removeMMRestElements(measure->mmRest());
        }
        if (measure->mmRestCount() >= 1) {
            LOGD("mmrest: no %d += %d", ctx.state().measureNo, measure->mmRestCount());
            ctx.mutState().measureNo = ctx.state().measureNo + measure->mmRestCount() - 1;
        }
        return;
    }

    // The number is saved so it can be restored if no run forms.
    const int saved = ctx.state().measureNo;
    Measure* first = measure;
    Measure* last = measure;
    Fraction len(0, 1);
    int n = 0;
    // The run grows while each measure is empty and may follow the last one. It stops at the first
    // failure, or at a frame or the end.
    for (MeasureBase* mb = measure; mb && mb->isMeasure(); mb = measurelayout_mmrest_detail::nextInRun(static_cast<Measure*>(mb), ctx)) {
        Measure* m = static_cast<Measure*>(mb);
        if (!measurelayout_mmrest_detail::measureIsEmpty(m, ctx.dom())) {
            break;
        }
        if (m != first && !measurelayout_mmrest_detail::canContinue(m, last, ctx)) {
            break;
        }
        if (m != first) {
            // Each following measure in the run advances the running measure number through
            // adjustMeasureNo.
            ctx.mutState().measureNo = adjustMeasureNo(m, ctx.state().measureNo);
        }
        len += m->ticks();
        ++n;
        last = m;
    }

    // A file may carry a minimum below one: a run of one measure is the least.
    const int minEmpty = std::max(1, ctx.conf().style().value(Sid::minEmptyMeasures).toInt());
    // When the run is too short, any old replacement is dropped and the count reset. For example,
    // with a minimum of 2 and n = 1, no replacement is made and the number goes back to its saved
    // value.
    if (n < minEmpty) {
        if (Measure* mmr = first->mmRest()) {
            removeMMRestElements(mmr);
            ctx.dom().undo(new ChangeMMRest(first, nullptr));
        }
        first->setMMRestCount(0);
        ctx.mutState().measureNo = saved;
        return;
    }
    createMMRest(ctx, first, last, len);
    // Layout continues with the replacement as the current measure and the measure after the run
    // as the next one.
    ctx.mutState().curMeasure = first->mmRest();
    ctx.mutState().nextMeasure = measurelayout_mmrest_detail::nextInRun(last, ctx);
}

void MeasureLayout::createMMRest(LayoutContext& ctx, Measure* firstMeasure, Measure* lastMeasure, const Fraction& len)
{
    // The count starts at 1 for the first measure. Each later measure, through lastMeasure, is
    // marked -1 and loses any replacement of its own; for example, three measures give a count of
    // 3.
    int count = 1;
    for (Measure* m = firstMeasure != lastMeasure ? firstMeasure->nextMeasure() : nullptr; m; m = m->nextMeasure()) {
        m->setMMRestCount(-1);
        if (m->mmRest()) {
            ctx.dom().undo(new ChangeMMRest(m, nullptr));
        }
        ++count;
        if (m == lastMeasure) {
            break;
        }
    }

    Measure* mmr = firstMeasure->mmRest();
    // An existing replacement is reused. If its length changed, the end bar line and clef segments
    // move from the old end to the new length, and the trailer is removed.
    if (mmr) {
        if (mmr->ticks() != len) {
            const Fraction oldEnd = mmr->ticks();
            mmr->setTicks(len);
            for (SegmentType t : { SegmentType::EndBarLine, SegmentType::Clef }) {
                if (Segment* s = mmr->findSegmentR(t, oldEnd)) {
                    s->setRtick(len);
                }
            }
            removeSystemTrailer(mmr, ctx);
        }
    } else {
        // A new replacement is created under the dummy's system and attached to the first measure
        // through an undoable change.
        mmr = Factory::createMeasure(ctx.mutDom().dummyParent()->system());
        mmr->setTicks(len);
        mmr->setTick(firstMeasure->tick());
        if (ctx.dom().nstaves() > 0) {
            mmr->createStaves(ctx.dom().nstaves() - 1);
        }
        ctx.dom().undo(new ChangeMMRest(firstMeasure, mmr));
    }
    // The time signature and number come from the first measure; the breaks and repeat count come
    // from the last.
    mmr->setTimesig(firstMeasure->timesig());
    mmr->setPageBreak(lastMeasure->pageBreak());
    mmr->setLineBreak(lastMeasure->lineBreak());
    mmr->setRepeatCount(lastMeasure->repeatCount());
    mmr->setMMRestCount(count);
    mmr->setNo(firstMeasure->no());
    ctx.mutDom().updateSystemLocksOnCreateMMRest(firstMeasure, lastMeasure);

    // End bar lines
    if (const Segment* lastEnd = lastMeasure->findSegmentR(SegmentType::EndBarLine, lastMeasure->ticks())) {
        // The end bar line segment mirrors the last measure's, staff by staff.
        Segment* mmrEnd = mmr->undoGetSegmentR(SegmentType::EndBarLine, len);
        for (track_idx_t track = 0; track < ctx.dom().ntracks(); track += kVoices) {
            EngravingItem* src = lastEnd->element(track);
            if (!src) {
                continue;
            }
            EngravingItem* existing = mmrEnd->element(track);
            if (existing) {
                // A user's source bar line is linked to an unlinked copy. A type that differs is
                // copied over, together with the generated flag.
                if (!src->generated() && !existing->links()) {
                    ctx.dom().undo(new Link(src, existing));
                }
                if (existing->isBarLine() && src->isBarLine()
                    && static_cast<BarLine*>(existing)->barLineType() != static_cast<BarLine*>(src)->barLineType()) {
                    ctx.dom().undo(new ChangeProperty(existing, Pid::BARLINE_TYPE,
                                                      PropertyValue::fromValue(static_cast<BarLine*>(src)->barLineType())));
                    ctx.dom().undo(new ChangeProperty(existing, Pid::GENERATED, src->generated()));
                }
            } else {
                // A missing bar line is cloned and keeps the source's generated flag.
                EngravingItem* copy = measurelayout_mmrest_detail::cloneItem(src);
                copy->setGenerated(src->generated());
                copy->setParent(mmrEnd);
                copy->setTrack(track);
                measurelayout_mmrest_detail::addItem(copy, ctx);
            }
        }
        cloneAnnotationsToMMRest(const_cast<Segment*>(lastEnd), mmrEnd, ctx);
    }

    // The clef change at the end of the run
    if (const Segment* lastClef = lastMeasure->findSegmentR(SegmentType::Clef, lastMeasure->ticks())) {
        // This call takes an absolute tick. The last measure's end tick equals the replacement's
        // tick plus len, because the replacement starts at the first measure's tick.
        Segment* mmrClef = mmr->undoGetSegment(SegmentType::Clef, lastMeasure->endTick());
        for (track_idx_t track = 0; track < ctx.dom().ntracks(); track += kVoices) {
            const EngravingItem* src = lastClef->element(track);
            if (!src || !src->isClef()) {
                continue;
            }
            EngravingItem* existing = mmrClef->element(track);
            if (existing && existing->isClef()) {
                // Existing clefs take the source's type and courtesy setting; missing ones are
                // cloned.
                static_cast<Clef*>(existing)->setClefType(static_cast<const Clef*>(src)->clefTypeList());
                static_cast<Clef*>(existing)->setShowCourtesy(static_cast<const Clef*>(src)->showCourtesy());
            } else if (!existing) {
                EngravingItem* copy = measurelayout_mmrest_detail::cloneItem(const_cast<EngravingItem*>(src));
                copy->setParent(mmrClef);
                copy->setTrack(track);
                measurelayout_mmrest_detail::addItem(copy, ctx);
            }
        }
        mmrClef->setEnabled(lastClef->enabled());
        mmrClef->setTrailer(lastClef->trailer());
    } else if (Segment* stale = mmr->findSegmentR(SegmentType::Clef, len)) {
        // With no clef at the run's end, a leftover end clef from an earlier layout is removed.
        ctx.mutDom().doUndoRemoveElement(stale);
    }

    // The repeat flags hold if either end of the run carries them.
    mmr->setRepeatStart(firstMeasure->repeatStart() || lastMeasure->repeatStart());
    mmr->setRepeatEnd(firstMeasure->repeatEnd() || lastMeasure->repeatEnd());
    mmr->setSectionBreak(lastMeasure->sectionBreak());

    // Measure-level items: those of the last measure and the markers of the first.
    ElementList oldList = mmr->takeElements();
    std::vector<EngravingItem*> sources(lastMeasure->el().begin(), lastMeasure->el().end());
    if (firstMeasure != lastMeasure) {
        for (EngravingItem* e : firstMeasure->el()) {
            if (e->type() == ElementType::MARKER) {
                sources.push_back(e);
            }
        }
    }
    for (EngravingItem* e : sources) {
        auto it = std::find_if(oldList.begin(), oldList.end(), [e](const EngravingItem* o) {
            return o->type() == e->type() && o->subtype() == e->subtype();
        });
        if (it != oldList.end()) {
            mmr->add(*it);
            oldList.erase(it);
            continue;
        }
        EngravingItem* copy = e->type() == ElementType::LAYOUT_BREAK ? e->clone() : e->linkedClone();
        copy->setParent(mmr);
        ctx.mutDom().doUndoAddElement(copy);
    }
    for (EngravingItem* e : oldList) {
        // Taken out above; put back so that the removal is recorded and can be undone.
        mmr->add(e);
        ctx.mutDom().doUndoRemoveElement(e);
    }

    // The rests
    Segment* crSeg = mmr->undoGetSegmentR(SegmentType::ChordRest, measurelayout_mmrest_detail::kZero);
    for (track_idx_t track = 0; track < ctx.dom().ntracks(); track += kVoices) {
        if (crSeg->element(track)) {
            continue;
        }
        MMRest* rest = Factory::createMMRest(crSeg);
        rest->setDurationType(DurationType::V_MEASURE);
        rest->setTicks(mmr->ticks());
        rest->setTrack(track);
        rest->setParent(crSeg);
        ctx.mutDom().doUndoAddElement(rest);
    }

    // Time signatures, ambitus and key signatures of the run's ends
    measurelayout_mmrest_detail::mirrorSegment(mmr, firstMeasure->findSegmentR(SegmentType::TimeSig, measurelayout_mmrest_detail::kZero), SegmentType::TimeSig, measurelayout_mmrest_detail::kZero, ctx);
    measurelayout_mmrest_detail::mirrorSegment(mmr, lastMeasure->findSegmentR(SegmentType::TimeSig, lastMeasure->ticks()), SegmentType::TimeSig, len, ctx);
    measurelayout_mmrest_detail::mirrorSegment(mmr, firstMeasure->findSegmentR(SegmentType::Ambitus, measurelayout_mmrest_detail::kZero), SegmentType::Ambitus, measurelayout_mmrest_detail::kZero, ctx);
    // Key signatures from the first measure's start are added as generated copies without undo. An
    // existing one whose event differs is changed through an undoable command.
    const Segment* firstKey = firstMeasure->findSegmentR(SegmentType::KeySig, measurelayout_mmrest_detail::kZero);
    if (firstKey) {
        Segment* mmrKey = mmr->undoGetSegmentR(SegmentType::KeySig, measurelayout_mmrest_detail::kZero);
        mmrKey->setEnabled(firstKey->enabled());
        mmrKey->setHeader(firstKey->header());
        for (track_idx_t track = 0; track < ctx.dom().ntracks(); track += kVoices) {
            const EngravingItem* src = firstKey->element(track);
            if (!src || !src->isKeySig()) {
                continue;
            }
            const KeySig* srcKey = static_cast<const KeySig*>(src);
            EngravingItem* existing = mmrKey->element(track);
            if (!existing) {
                EngravingItem* copy = measurelayout_mmrest_detail::cloneItem(const_cast<EngravingItem*>(src));
                copy->setGenerated(true);
                copy->setParent(mmrKey);
                copy->setTrack(track);
                ctx.mutDom().addElement(copy);
            } else if (existing->isKeySig() && static_cast<KeySig*>(existing)->keySigEvent() != srcKey->keySigEvent()) {
                KeySig* ks = static_cast<KeySig*>(existing);
                ctx.dom().undo(new ChangeKeySig(ks, srcKey->keySigEvent(), ks->showCourtesy(), srcKey->isChange()));
            }
        }
    } else if (Segment* s = mmr->findSegmentR(SegmentType::KeySig, measurelayout_mmrest_detail::kZero)) {
        // With no key signature at the run's start, an old key segment on the replacement is
        // disabled rather than removed.
        s->setEnabled(false);
    }

    // Header and trailer are checked only after all start and end segments are settled.
    mmr->checkHeader();
    mmr->checkTrailer();

    // Only annotations at the start of the first measure are carried onto the rest segment.
    cloneAnnotationsToMMRest(firstMeasure->findSegmentR(SegmentType::ChordRest, measurelayout_mmrest_detail::kZero), crSeg, ctx);

    // The replacement points back to the measure before the run and forward to the measure after
    // it.
    mmr->setPrev(firstMeasure->prev());
    mmr->setNext(lastMeasure->next());
}

void MeasureLayout::cloneAnnotationsToMMRest(Segment* source, Segment* target, LayoutContext& ctx)
{
    if (!source || !target) {
        return;
    }
    auto linkedTo = [](const EngravingItem* a, const EngravingItem* b) {
        // Two items count as linked only when they share a non-null link group.
        return a->links() && a->links() == b->links();
    };
    // Each list is taken as a snapshot before the loop, because adding and removing annotations
    // changes the segment's list.
    const std::vector<EngravingItem*> sourceAnnotations = source->annotations();
    for (EngravingItem* e : sourceAnnotations) {
        if (!e->visible() || !MMREST_CLONED_ANNOTATION_TYPES.count(e->type())) {
            continue;
        }
        const auto& ta = target->annotations();
        // A source annotation that already has a linked copy on the target is not cloned again.
        if (std::any_of(ta.begin(), ta.end(), [&](const EngravingItem* t) { return linkedTo(e, t); })) {
            continue;
        }
        EngravingItem* copy = e->linkedClone();
        copy->setParent(target);
        ctx.mutDom().doUndoAddElement(copy);
    }
    const std::vector<EngravingItem*> targetAnnotations = target->annotations();
    for (EngravingItem* t : targetAnnotations) {
        if (!MMREST_CLONED_ANNOTATION_TYPES.count(t->type())) {
            continue;
        }
        // A copyable annotation on the target that is linked to no source annotation is removed.
        if (std::none_of(sourceAnnotations.begin(), sourceAnnotations.end(), [&](const EngravingItem* e) { return linkedTo(e, t); })) {
            ctx.mutDom().doUndoRemoveElement(t);
        }
    }
}

void MeasureLayout::removeMMRestElements(Measure* mmRestMeasure)
{
    if (!mmRestMeasure) {
        return;
    }
    Score* score = mmRestMeasure->score();
    if (!score) {
        return;
    }
    // Items are unlinked before removal, so their originals in the measures are kept. The list is
    // snapshotted because removal changes it.
    const std::vector<EngravingItem*> elements(mmRestMeasure->el().begin(), mmRestMeasure->el().end());
    for (EngravingItem* e : elements) {
        e->undoUnlink();
        score->doUndoRemoveElement(e);
    }
    // Only annotations in the segments at the replacement's start are removed.
    for (Segment* s = mmRestMeasure->first(); s && s->rtick() == measurelayout_mmrest_detail::kZero; s = s->next()) {
        const std::vector<EngravingItem*> annotations = s->annotations();
        for (EngravingItem* e : annotations) {
            e->undoUnlink();
            score->doUndoRemoveElement(e);
        }
    }
}

void MeasureLayout::layoutMMRestRange(Measure* m, LayoutContext& ctx)
{
    // Range texts are removed when the measure is not a replacement or the style is off. Generated
    // ones are removed directly and deleted later; a user's one is removed through undo.
    if (m->mmRestCount() < 1 || !ctx.conf().styleB(Sid::mmRestShowMeasureNumberRange)) {
        for (staff_idx_t staffIdx = 0; staffIdx < m->staffCount(); ++staffIdx) {
            if (MMRestRange* r = m->mmRangeText(staffIdx)) {
                if (r->generated()) {
                    ctx.mutDom().removeElement(r);
                    r->deleteLater();
                } else {
                    ctx.dom().undo(new RemoveElement(r));
                }
            }
        }
        return;
    }
    // The displayed number is the measure's zero-based number plus one. For example, no() = 4 with
    // a count of 3 gives "5–7"; with a count of 1 it gives "5".
    const int firstNo = m->no() + 1;
    const orva::String text = m->mmRestCount() == 1 ? orva::String::number(firstNo)
                              : orva::String(u"%1–%2").arg(firstNo).arg(m->no() + m->mmRestCount());
    // Only staves that exist both in the measure and in the score get a range text.
    for (staff_idx_t staffIdx = 0; staffIdx < m->staffCount() && staffIdx < ctx.dom().nstaves(); ++staffIdx) {
        MMRestRange* range = m->mmRangeText(staffIdx);
        if (!range) {
            range = new MMRestRange(m);
            range->setTrack(staffIdx * kVoices);
            range->setGenerated(true);
            range->setParent(m);
            ctx.mutDom().addElement(range);
        }
        range->setXmlText(text);
        TLayout::layoutMMRestRange(range, range->mutldata(), ctx);
    }
}
}
