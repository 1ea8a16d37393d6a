// Measure layout: the cursor over the measure list, the first pass of a measure that does not
// depend on its system (chords, stems, grace notes, pre-spacing items), and the steps that run
// once the measure belongs to a system (full-measure items, staff lines, bar lines). Headers
// and trailers are in measurelayout_header.cpp, courtesy signatures in
// measurelayout_courtesy.cpp, multimeasure rests in measurelayout_mmrest.cpp.
// After layoutMeasure a measure's segments have their shapes and the measure its natural width.

#include "measurelayout.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <vector>

#include "global/log.h"

#include "engraving/dom/arpeggio.h"
#include "engraving/dom/barline.h"
#include "engraving/dom/breath.h"
#include "engraving/dom/chord.h"
#include "engraving/dom/chordrest.h"
#include "engraving/dom/clef.h"
#include "engraving/dom/factory.h"
#include "engraving/dom/fermata.h"
#include "engraving/dom/layoutbreak.h"
#include "engraving/dom/lyrics.h"
#include "engraving/dom/measure.h"
#include "engraving/dom/measurenumber.h"
#include "engraving/dom/measurerepeat.h"
#include "engraving/dom/mmrest.h"
#include "engraving/dom/note.h"
#include "engraving/dom/playcounttext.h"
#include "engraving/dom/rest.h"
#include "engraving/dom/score.h"
#include "engraving/dom/segment.h"
#include "engraving/dom/spacer.h"
#include "engraving/dom/staff.h"
#include "engraving/dom/stafflines.h"
#include "engraving/dom/stafftype.h"
#include "engraving/dom/textcursor.h"
#include "engraving/types/typesconv.h"
#include "engraving/dom/system.h"
#include "engraving/dom/tie.h"
#include "engraving/dom/timetickanchor.h"
#include "engraving/dom/tremolosinglechord.h"
#include "engraving/dom/tremolotwochord.h"
#include "engraving/style/style.h"
#include "engraving/rendering/layoutground.h"

#include "beamlayout.h"
#include "chordlayout.h"
#include "arpeggiolayout.h"
#include "layoutcontext.h"
#include "modifydom.h"
#include "restlayout.h"
#include "segmentlayout.h"
#include "slurtielayout.h"
#include "tlayout.h"
#include "tlayout_barlines.h"
#include "tlayout_chords.h"
#include "tlayout_measure.h"
#include "tlayout_rests.h"
#include "tlayout_text.h"
#include "tremololayout.h"

namespace tes::engraving::rendering::score {
namespace measurelayout_detail {
// Converts a fraction to a double; a zero denominator gives 0.0 instead of a division by zero. For
// example, 3/8 becomes 0.375.
double toDouble(const Fraction& f)
{
    return f.denominator() ? double(f.numerator()) / double(f.denominator()) : 0.0;
}
}

// ---------------------------------------------------------------------------
// The cursor
// ---------------------------------------------------------------------------

void MeasureLayout::moveToNextMeasure(LayoutContext& ctx)
{
    LayoutState& state = ctx.mutState();
    const bool frames = ctx.conf().options().showVerticalFrames;
    // Shifts the three-slot cursor so that prev takes cur and cur takes next, then looks up a new
    // next. When showVerticalFrames is set, the walk visits every MeasureBase, frames included.
    // Otherwise it steps from measure to measure only.
    state.prevMeasure = state.curMeasure;
    state.curMeasure = state.nextMeasure;
    MeasureBase* cur = state.curMeasure;
    if (!cur) {
        // When the slot just filled is empty, next restarts at the first item of the list.
        // Starting from an all-empty cursor, the first call fills only next, and the second call
        // makes the first item current.
        state.nextMeasure = frames ? ctx.mutDom().first() : static_cast<MeasureBase*>(ctx.mutDom().firstMeasure());
    } else {
        state.nextMeasure = frames ? cur->next() : static_cast<MeasureBase*>(cur->nextMeasure());
    }
}

void MeasureLayout::getNextMeasure(LayoutContext& ctx)
{
    // Advances the cursor before laying out. layoutMeasure refuses any argument that is not the
    // cursor's current measure, and this order keeps that condition true.
    moveToNextMeasure(ctx);
    layoutMeasure(ctx.mutState().curMeasure, ctx);
}

int MeasureLayout::adjustMeasureNo(MeasureBase* m, int measureNo)
{
    // The shown number is the running count plus the user offset. The offset carries into the
    // count because next is taken from no(). Example: running count 7 with offset 2 gives number 9
    // and returns 10. If the measure is irregular it returns 9 instead. A section break that
    // starts with measure one returns 0 in either case.
    m->setNo(measureNo + m->noOffset());
    int next = m->no() + (m->irregular() ? 0 : 1);
    const LayoutBreak* sectionBreak = m->sectionBreakElement();
    if (sectionBreak && sectionBreak->startWithMeasureOne()) {
        next = 0;
    }
    return next;
}

void MeasureLayout::checkStaffMoveValidity(Measure* measure, const LayoutContext& ctx)
{
    const track_idx_t ntracks = ctx.dom().ntracks();
    for (Segment* s = measure->first(SegmentType::ChordRest); s; s = s->next(SegmentType::ChordRest)) {
        // Each chord-rest segment is checked over every track from 0 to ntracks, so staff moves
        // are validated on all staves, hidden ones included.
        SegmentLayout::checkStaffMoveValidity(*s, 0, ntracks);
    }
}

// ---------------------------------------------------------------------------
// The first pass
// ---------------------------------------------------------------------------

void MeasureLayout::layoutMeasure(MeasureBase* currentMB, LayoutContext& ctx)
{
    // A null measure returns before any cursor state, numbering or tick is touched.
    if (!currentMB) {
        return;
    }
    // The measure must be the cursor's current one. On a mismatch the assert fires and nothing at
    // all is done, not even numbering.
    ON_ASSERT_FAILED(currentMB == ctx.state().curMeasure) {
        return;
    }

    // Numbering runs before the isMeasure check, so frames get numbers and advance the count as
    // well.
    ctx.mutState().measureNo = adjustMeasureNo(currentMB, ctx.state().measureNo);

    // This may put a multimeasure rest in the cursor's place, so the code below reads curMeasure
    // again instead of using currentMB.
    createMultiMeasureRestsIfNeed(currentMB, ctx);

    // From here on the cursor's measure: a multimeasure rest may have taken its place.
    MeasureBase* mb = ctx.mutState().curMeasure;
    // Frames, and an empty cursor, stop here after numbering. Only real measures go on to be timed
    // and laid out.
    if (!mb || !mb->isMeasure()) {
        return;
    }
    Measure* measure = static_cast<Measure*>(mb);

    // Placing in time
    measure->moveTicks(ctx.state().tick - measure->tick());
    // The measure is shifted so that it starts at the running tick, and then the running tick
    // grows by the measure's length. Example: running tick 2/1, measure at 1/1 with length 3/4.
    // The measure moves by 1/1 and the running tick becomes 11/4.
    ctx.mutState().tick = ctx.state().tick + measure->ticks();

    const LayoutMode mode = ctx.conf().options().mode;
    // In LINE and HORIZONTAL_FIXED modes, measures outside the inclusive range startTick..endTick
    // are numbered and placed in time but not laid out. This keeps the tick bookkeeping of later
    // measures correct.
    if ((mode == LayoutMode::LINE || mode == LayoutMode::HORIZONTAL_FIXED)
        && (measure->tick() < ctx.state().startTick || measure->tick() > ctx.state().endTick)) {
        return;
    }
    // With every staff invisible, nothing past numbering and timing is done.
    if (ctx.dom().allStavesInvisible()) {
        return;
    }

    checkStaffMoveValidity(measure, ctx);

    // The model facts that editing leaves to layout
    ModifyDom::setCrossMeasure(measure, ctx);
    ModifyDom::connectTremolo(measure);
    ModifyDom::cmdUpdateNotes(measure, ctx.dom());
    ModifyDom::createStems(measure, ctx);
    ModifyDom::setTrackForChordGraceNotes(measure, ctx.dom());
    ModifyDom::sortMeasureSegments(measure, ctx);

    const size_t nstaves = ctx.dom().nstaves();
    const SegmentType timeSigTypes = SegmentType::TimeSigType;
    for (staff_idx_t staffIdx = 0; staffIdx < nstaves; ++staffIdx) {
        const Staff* staff = ctx.dom().staff(staffIdx);
        const bool shown = staff->show();
        // Each staff owns kVoices consecutive tracks. For staff 2 these run from 2*kVoices up to,
        // but not including, 3*kVoices.
        const track_idx_t strack = staffIdx * kVoices;
        const track_idx_t etrack = strack + kVoices;
        for (Segment* s = measure->first(); s; s = s->next()) {
            // Time signatures are laid out on hidden staves too.
            if (shown || s->isType(timeSigTypes)) {
                SegmentLayout::layoutMeasureIndependentElements(*s, strack, ctx);
            }
            // Chord steps run only on shown staves, in a fixed order: magnification, drumset, stem
            // direction, then stems. computeChordsUp has to come before layoutChordsStem, which
            // uses the chosen direction.
            if (shown && s->isChordRestType()) {
                SegmentLayout::setChordMag(staff, *s, strack, etrack, ctx.conf());
                SegmentLayout::layoutChordDrumset(staff, *s, strack, etrack, ctx.conf());
                SegmentLayout::computeChordsUp(*s, strack, etrack, ctx);
                SegmentLayout::layoutChordsStem(*s, strack, etrack, ctx);
            }
        }
    }

    // Beams are created only after the stem directions of all staves are known.
    BeamLayout::createBeams(ctx, measure);

    for (Segment* s = measure->first(SegmentType::ChordRest); s; s = s->next(SegmentType::ChordRest)) {
        for (EngravingItem* e : s->elist()) {
            // Only chords, rests, multimeasure rests and measure repeats are beamed. The test uses
            // vStaffIdx, the staff an item is drawn on, so a chord moved onto a hidden staff is
            // skipped even if its own staff is shown.
            if (!e || !(e->isChord() || e->isRest() || e->isMMRest() || e->isMeasureRepeat())) {
                continue;
            }
            const Staff* staff = ctx.dom().staff(e->vStaffIdx());
            if (!staff || !staff->show()) {
                continue;
            }
            BeamLayout::layoutNonCrossBeams(static_cast<ChordRest*>(e), ctx);
        }
    }

    for (staff_idx_t staffIdx = 0; staffIdx < nstaves; ++staffIdx) {
        if (!ctx.dom().staff(staffIdx)->show()) {
            continue;
        }
        for (Segment* s = measure->first(SegmentType::ChordRest); s; s = s->next(SegmentType::ChordRest)) {
            // For each shown staff, chords are laid out before rest collisions are resolved, so
            // the rests move around the final note positions. Lyrics are laid out afterwards, per
            // voice.
            ChordLayout::layoutChords1(ctx, s, staffIdx);
            RestLayout::resolveVerticalRestConflicts(ctx, s, staffIdx);
            for (voice_idx_t v = 0; v < kVoices; ++v) {
                EngravingItem* e = s->element(staffIdx * kVoices + v);
                if (!e || !e->isChordRest()) {
                    continue;
                }
                ChordRest* cr = static_cast<ChordRest*>(e);
                for (Lyrics* l : cr->lyrics()) {
                    if (l) {
                        TLayout::layoutLyrics(l, ctx);
                    }
                }
                // The chord-rest's shape was made before its lyrics had their boxes: the
                // segment shapes built below must see the syllables for spacing.
                if (!cr->lyrics().empty()) {
                    ChordLayout::checkAndFillShape(cr, cr->mutldata(), ctx.conf());
                }
            }
        }
    }

    // A second pass lays out symbol, fret diagram and harmony annotations of chord-rest segments,
    // and the breath marks of breath segments. Both must be done before the segment shapes are
    // built at the end.
    for (Segment* s = measure->first(); s; s = s->next()) {
        if (s->isChordRestType()) {
            for (EngravingItem* e : s->annotations()) {
                if (e->type() == ElementType::SYMBOL || e->type() == ElementType::FRET_DIAGRAM || e->isHarmony()) {
                    TLayout::layoutItem(e, ctx);
                }
            }
        } else if (s->isType(SegmentType::Breath)) {
            for (EngravingItem* e : s->elist()) {
                if (e && e->type() == ElementType::BREATH) {
                    TLayout::layoutItem(e, ctx);
                }
            }
        }
    }

    // Start repeat
    if (measure->repeatStart()) {
        // getSegmentR returns the start-repeat segment at relative tick 0, creating it if needed.
        // Its span is set before any bar line in it is laid out.
        Segment* s = measure->getSegmentR(SegmentType::StartRepeatBarLine, Fraction(0, 1));
        barLinesSetSpan(s, ctx);
        for (staff_idx_t staffIdx = 0; staffIdx < nstaves; ++staffIdx) {
            // Bar lines are held only on the first track of each staff, so only that track is
            // read.
            EngravingItem* e = s->element(staffIdx * kVoices);
            if (e && e->isBarLine()) {
                BarLine* bl = static_cast<BarLine*>(e);
                // The type is forced to START_REPEAT on every pass, whatever type the bar line had
                // before.
                bl->setBarLineType(BarLineType::START_REPEAT);
                TLayout::layoutBarLine(bl, bl->mutldata(), ctx);
            }
        }
    } else if (Segment* s = measure->findSegmentR(SegmentType::StartRepeatBarLine, Fraction(0, 1))) {
        // Without a repeat start, a leftover start-repeat segment is removed through the undo
        // path, so the removal can be undone together with the edit that caused it.
        ctx.mutDom().undoRemoveElement(s);
    }

    // Shapes are built last, after every item above has its layout. Building them earlier would
    // leave the shapes without those items.
    for (Segment* s = measure->first(); s; s = s->next()) {
        // End bar lines get their shapes with the system.
        if (!s->isEndBarLineType()) {
            s->createShapes();
        }
    }

    // Ticks are recomputed once the segment list is final, after possible segment creation or
    // removal above.
    measure->computeTicks();
}

// ---------------------------------------------------------------------------
// Steps with a system
// ---------------------------------------------------------------------------

void MeasureLayout::computePreSpacingItems(Measure* m, LayoutContext& ctx)
{
    // Lines register their ends again as they are laid out below.
    ChordLayout::clearLineAttachPoints(m);
    // Only the measure's first chord-rest segment counts as first. The flag is cleared after that
    // segment even if it holds no chord.
    bool isFirstChordInMeasure = true;
    for (Segment* s = m->first(SegmentType::ChordRest); s; s = s->next(SegmentType::ChordRest)) {
        for (EngravingItem* e : s->elist()) {
            if (!e || !e->isChord()) {
                continue;
            }
            Chord* chord = static_cast<Chord*>(e);
            const Staff* staff = chord->staff();
            // Chords with a hidden staff are skipped. Chords without a staff are still processed,
            // because the test needs a staff to be present.
            if (staff && !staff->show()) {
                continue;
            }
            ChordLayout::updateLineAttachPoints(chord, isFirstChordInMeasure, ctx);
            for (Chord* grace : chord->graceNotes()) {
                ChordLayout::updateLineAttachPoints(grace, false, ctx);
            }
            if (chord->arpeggio()) {
                ArpeggioLayout::clearAccidentals(chord->arpeggio(), ctx);
            }
            // Articulations are laid out once, then slurs starting or ending at the chord are
            // checked, then a second articulation pass runs. The second pass can place marks
            // relative to the slurs.
            ChordLayout::layoutArticulations(chord, ctx);
            ChordLayout::checkStartEndSlurs(chord, ctx);
            ChordLayout::layoutArticulations2(chord, ctx, false);
            // Spacing reads these flags: marks and slurs claim the space above or below.
            chord->computeKerningExceptions();
        }
        // Fermatas are laid out before createShapes so the segment's shape includes them.
        for (EngravingItem* e : s->annotations()) {
            if (e->type() == ElementType::FERMATA) {
                TLayout::layoutItem(e, ctx);
            }
        }
        s->createShapes();
        isFirstChordInMeasure = false;
    }
}

void MeasureLayout::updateGraceNotes(Measure* measure, LayoutContext& ctx)
{
    // Clear the previous attachment.
    for (Segment* s = measure->first(); s; s = s->next()) {
        // Entries are nulled in place, so the vector keeps its size. For each group taken out, the
        // shapes of every staff its grace chords sit on or are moved to are rebuilt, so the old
        // group leaves no trace. Example: a grace chord on staff 1 moved by -1 gives staves {1,
        // 0}. After sort and unique this becomes {0, 1}, and duplicates are rebuilt only once.
        std::vector<EngravingItem*>& preAppended = s->preAppendedItems();
        for (EngravingItem*& item : preAppended) {
            if (!item || item->type() != ElementType::GRACE_NOTES_GROUP) {
                continue;
            }
            GraceNotesGroup* group = static_cast<GraceNotesGroup*>(item);
            item = nullptr;
            std::vector<staff_idx_t> staves;
            for (const Chord* grace : *group) {
                staves.push_back(grace->staffIdx());
                staves.push_back(static_cast<staff_idx_t>(static_cast<int>(grace->staffIdx()) + grace->staffMove()));
            }
            std::sort(staves.begin(), staves.end());
            staves.erase(std::unique(staves.begin(), staves.end()), staves.end());
            for (staff_idx_t st : staves) {
                // Staff indices outside the score's staves are skipped.
                if (st < ctx.dom().nstaves()) {
                    s->createShape(st);
                }
            }
        }
    }

    // Attach.
    for (Segment* s = measure->first(SegmentType::ChordRest); s; s = s->next(SegmentType::ChordRest)) {
        // Attaching runs between clearing and the layout pass, which then picks up whatever groups
        // the segments' preAppendedItems hold.
        for (EngravingItem* e : s->elist()) {
            if (e && e->isChord() && !static_cast<Chord*>(e)->graceNotes().empty()) {
                ChordLayout::appendGraceNotes(static_cast<Chord*>(e));
            }
        }
    }

    // Lay out.
    for (Segment* s = measure->first(); s; s = s->next()) {
        for (EngravingItem* item : s->preAppendedItems()) {
            if (item && item->type() == ElementType::GRACE_NOTES_GROUP) {
                GraceNotesGroup* group = static_cast<GraceNotesGroup*>(item);
                // Each group is laid out before it adds itself to the shapes, so the shapes get
                // its final boxes.
                TLayout::layoutGraceNotesGroup(group, ctx);
                // The group adds itself as when the segment builds its shapes: on its chords'
                // own staves and, for a moved chord, also on the staff it is drawn on.
                group->addToShape();
            }
        }
    }
}

void MeasureLayout::layoutMeasureElements(Measure* m, LayoutContext& ctx)
{
    const track_idx_t ntracks = ctx.dom().ntracks();
    for (Segment* s = m->first(); s; s = s->next()) {
        // Disabled segments are left untouched. For the others, grace notes placed after chords
        // are repositioned first, then every track's item is handled.
        if (!s->enabled()) {
            continue;
        }
        ChordLayout::repositionGraceNotesAfter(s, ntracks);
        for (track_idx_t track = 0; track < ntracks; ++track) {
            EngravingItem* e = s->element(track);
            if (!e) {
                continue;
            }
            const staff_idx_t staffIdx = track / kVoices;
            if (e->isBarLine()) {
                // Bar lines go back to y 0. All of them except end bar lines also go back to x 0,
                // because end bar lines get their x with the system.
                e->mutldata()->setPosY(0.0);
                if (!s->isEndBarLineType()) {
                    e->mutldata()->setPosX(0.0);
                }
            } else if (e->isRest() && static_cast<Rest*>(e)->durationType().type() != DurationType::V_MEASURE) {
                e->mutldata()->setPosX(0.0);
            } else if (e->isRest() || e->isMMRest() || e->isMeasureRepeat()) {
                const bool isMMRest = e->isMMRest();
                // New-style multimeasure rests stop at the first non-chord-rest segment with an
                // item on the staff. Old-style ones, full rests and measure repeats stop only at
                // courtesy clef or key signature segments, end bar lines, or courtesy time
                // signatures that are not above the staves.
                const bool endAtAnyItem = isMMRest && !static_cast<MMRest*>(e)->isOldStyle();
                const auto [x1, x2] = getMeasureStartEndPos(m, s, staffIdx, isMMRest, endAtAnyItem, ctx);
                if (e->isMeasureRepeat() && !(static_cast<MeasureRepeat*>(e)->numMeasures() % 2)) {
                    // Centred on the bar line that follows.
                    MeasureRepeat* mr = static_cast<MeasureRepeat*>(e);
                    const double barWidth = mr->absoluteFromSpatium(ctx.conf().styleS(Sid::barWidth));
                    // Converts the bar line's x to segment coordinates and centres the repeat sign
                    // on the middle of the bar line. Example: x2 40, segment x 10, bar width 0.3,
                    // sign width 4. The position is 30 + 0.15 - 2 = 28.15.
                    mr->mutldata()->setPosX(x2 - s->x() + barWidth / 2.0 - mr->ldata()->bbox().width() / 2.0);
                    // Extenders are laid out only for four-measure repeats, and only when the
                    // style asks for them.
                    if (mr->numMeasures() == 4 && ctx.conf().styleB(Sid::fourMeasureRepeatShowExtenders)) {
                        TLayout::layoutMeasureRepeatExtender(mr, mr->mutldata(), ctx);
                    }
                } else if (isMMRest) {
                    MMRest* mmrest = static_cast<MMRest*>(e);
                    const double margin = mmrest->absoluteFromSpatium(ctx.conf().styleS(Sid::multiMeasureRestMargin));
                    // The rest's width is the free space minus a margin on each side, and it is
                    // placed one margin past the start. Example: x1 5, x2 65, margin 1. The width
                    // is 58 and the position is 6 minus the segment's x.
                    mmrest->mutldata()->restWidth = x2 - x1 - 2.0 * margin;
                    TLayout::layoutMMRest(mmrest, mmrest->mutldata(), ctx);
                    mmrest->mutldata()->setPosX(margin + x1 - s->x());
                } else {
                    TLayout::layoutItem(e, ctx);
                    const Shape shape = e->ldata()->shape();
                    std::optional<ShapeElement> el = shape.find_first(ElementType::REST);
                    if (!el) {
                        el = shape.get_first();
                    }
                    if (el) {
                        // Centres the rest glyph, or the shape's first element when there is no
                        // rest element, in the space between x1 and x2. Subtracting el->x()
                        // removes the element's own offset inside the shape. Example: x1 0, x2 60,
                        // glyph width 4 at x 1, segment x 10. The position is 28 - 10 - 1 = 17.
                        e->mutldata()->setPosX(x1 + (x2 - x1 - el->width()) / 2.0 - s->x() - el->x());
                    }
                }
                // The staff's shape is rebuilt, because the item was moved after the shape was
                // made.
                s->createShape(staffIdx);
            } else if (e->isChord()) {
                Chord* chord = static_cast<Chord*>(e);
                auto layoutTremolos = [&ctx](Chord* c) {
                    if (c->tremoloSingleChord()) {
                        TremoloLayout::layout(c->tremoloSingleChord(), ctx);
                    } else if (TremoloTwoChord* t = c->tremoloTwoChord()) {
                        const Chord* c1 = t->chord1();
                        const Chord* c2 = t->chord2();
                        // A two-chord tremolo is laid out here only when both chords exist and
                        // neither is moved to another staff. Otherwise it is left unlaid at this
                        // step.
                        if (c1 && c2 && !c1->staffMove() && !c2->staffMove()) {
                            TremoloLayout::layout(t, ctx);
                        }
                    }
                };
                layoutTremolos(chord);
                for (Chord* grace : chord->graceNotes()) {
                    layoutTremolos(grace);
                }
            }
        }
    }
}

void MeasureLayout::layout2(Measure* item, LayoutContext& ctx)
{
    System* system = item->system();
    const double spatium = item->spatium();
    const size_t nstaves = ctx.dom().nstaves();
    for (staff_idx_t staffIdx = 0; staffIdx < nstaves; ++staffIdx) {
        const SysStaff* ss = system ? system->staff(staffIdx) : nullptr;
        const double staffY = ss ? ss->y() : 0.0;
        // A down spacer hangs from the staff's bottom line: staff y plus offset plus staff height
        // at the measure's tick, inset half a spatium from the left.
        if (Spacer* sp = item->vspacerDown(staffIdx)) {
            TLayout::layoutSpacer(sp, ctx);
            const Staff* staff = ctx.dom().staff(staffIdx);
            const double h = staff ? staff->staffHeight(item->tick()) : 0.0;
            sp->setPos(spatium * 0.5, staffY + sp->staffOffset().y() + h);
        }
        if (Spacer* sp = item->vspacerUp(staffIdx)) {
            TLayout::layoutSpacer(sp, ctx);
            // An up spacer's top is its gap above the staff's top line, so it reaches up toward
            // the staff above.
            sp->setPos(spatium * 0.5, staffY + sp->staffOffset().y() - sp->absoluteFromSpatium(sp->gap()));
        }
    }

    TLayout::layoutBaseMeasureBase(item, item->mutldata(), ctx);

    // A measure without a system gets only spacers and base layout. Ties need a system to be
    // placed.
    if (!system) {
        return;
    }
    // Cross-staff ties; the others are laid out with the system's elements.
    const Fraction systemTick = system->first() ? system->first()->tick() : Fraction(0, 1);
    for (staff_idx_t staffIdx = 0; staffIdx < nstaves; ++staffIdx) {
        if (!ctx.dom().staff(staffIdx)->show()) {
            continue;
        }
        for (track_idx_t track = staffIdx * kVoices; track < (staffIdx + 1) * kVoices; ++track) {
            for (Segment* s = item->first(SegmentType::ChordRest); s; s = s->next(SegmentType::ChordRest)) {
                EngravingItem* e = s->element(track);
                if (!e || !e->isChord()) {
                    continue;
                }
                Chord* chord = static_cast<Chord*>(e);
                auto doTies = [&](Chord* c) {
                    for (Note* note : c->notes()) {
                        Tie* tieFor = note->tieFor();
                        // A cross-staff laissez-vibrer tie is laid out for the whole chord. A
                        // normal cross-staff tie is laid out from its start note against this
                        // system.
                        if (tieFor && tieFor->isLaissezVib()) {
                            if (tieFor->isCrossStaff()) {
                                SlurTieLayout::layoutLaissezVibChord(c, ctx);
                            }
                        } else if (tieFor && tieFor->isCrossStaff()) {
                            SlurTieLayout::layoutTieFor(tieFor, system);
                        }
                        Tie* tieBack = note->tieBack();
                        // The back half is laid out only for cross-staff ties that begin before
                        // this system, that is, ties broken across a system break.
                        if (tieBack && tieBack->tick() < systemTick && tieBack->isCrossStaff()) {
                            SlurTieLayout::layoutTieBack(tieBack, system, ctx);
                        }
                    }
                };
                // Grace chords are processed before their main chord.
                for (Chord* grace : chord->graceNotes()) {
                    doTies(grace);
                }
                doTies(chord);
            }
        }
    }
}

std::pair<double, double> MeasureLayout::getMeasureStartEndPos(const Measure* measure, const Segment* segment, staff_idx_t staffIdx,
                                                               bool isMMRest, bool endAtAnyItem, const LayoutContext& ctx)
{
    if (!measure || !segment) {
        return { 0.0, 0.0 };
    }
    const track_idx_t track = staffIdx * kVoices;

    // Steps back past segments whose items are all invisible, so prev is the nearest visible
    // active segment.
    const Segment* prev = segment->prevActive();
    while (prev && prev->allElementsInvisible()) {
        prev = prev->prevActive();
    }

    const Segment* next = segment->nextActive();
    for (; next; next = next->nextActive()) {
        // Only the staff's first track is checked. Segments with nothing on it never end the span.
        const EngravingItem* e = next->element(track);
        if (!e) {
            continue;
        }
        if (endAtAnyItem) {
            if (!next->isChordRestType()) {
                break;
            }
        } else if (next->isType(SegmentType::ClefRepeatCourtesy | SegmentType::KeySigRepeatCourtesy | SegmentType::EndBarLine)) {
            break;
        } else if (next->isType(SegmentType::TimeSigRepeatCourtesy) && !next->hasTimeSigAboveStaves()) {
            break;
        }
    }

    // The start is the largest right edge among the earlier segments. Time signatures drawn above
    // the staves and invisible segments are skipped. The walk stops after taking in the first
    // courtesy clef, key or time signature segment it meets. With no earlier segment the start
    // stays 0.
    double start = 0.0;
    const SegmentType announceTypes = SegmentType::CourtesyClefType | SegmentType::CourtesyKeySigType
                                      | SegmentType::CourtesyTimeSigType;
    for (const Segment* s = prev; s; s = s->prevActive()) {
        if (s->hasTimeSigAboveStaves() || s->allElementsInvisible()) {
            continue;
        }
        start = std::max(start, s->x() + s->minRight());
        if (s->isType(announceTypes)) {
            break;
        }
    }

    // With no stopping segment after it, the span ends at the measure's full width.
    const double end = next ? next->x() - next->minLeft() : measure->ldata()->bbox().width();

    if (measure->header() && isMMRest) {
        const Segment* before = segment->prev();
        if (before && !before->isType(SegmentType::StartRepeatBarLine)) {
            // A multimeasure rest in a measure with a header starts barNoteDistance before its own
            // segment. This overrides the computed start, unless the segment just before is a
            // start repeat.
            start = segment->x() - measure->absoluteFromSpatium(ctx.conf().styleS(Sid::barNoteDistance));
        }
    }
    return { start, end };
}

// ---------------------------------------------------------------------------
// Measure numbers, play counts, staff lines, time-tick anchors
// ---------------------------------------------------------------------------

void MeasureLayout::layoutMeasureNumber(Measure* m, LayoutContext& ctx)
{
    // The stored number is 0-based, so the text adds one. Staves are limited to those both the
    // measure and the score have.
    const orva::String text = orva::String::number(m->no() + 1);
    const size_t nstaves = std::min(m->staffCount(), ctx.dom().nstaves());
    const bool onAllStaves = ctx.conf().style().value(Sid::measureNumberPlacementMode).value<MeasureNumberPlacement>()
                             == MeasureNumberPlacement::ON_ALL_STAVES;
    for (staff_idx_t staffIdx = 0; staffIdx < nstaves; ++staffIdx) {
        if (!m->showMeasureNumberOnStaff(staffIdx)) {
            continue;
        }
        MeasureNumber* number = m->noText(staffIdx);
        if (!number) {
            // A missing number is created as a generated item on the staff's first track and added
            // to the score before its text is set.
            number = new MeasureNumber(m);
            number->setTrack(staffIdx * kVoices);
            number->setGenerated(true);
            number->setParent(m);
            ctx.mutDom().addElement(number);
        }
        number->setXmlText(text);
        // The SYSTEM flag is set unless the style places numbers on all staves.
        number->setFlag(ElementFlag::SYSTEM, !onAllStaves);
        TLayout::layoutMeasureNumber(number, number->mutldata(), ctx);
    }
}

void MeasureLayout::layoutPlayCountText(Measure* m, LayoutContext& ctx)
{
    // Only measures that end a repeat get play-count texts, and only when the score has staves.
    if (!m->repeatEnd() || ctx.dom().nstaves() == 0) {
        return;
    }
    const Segment* barLineSeg = m->last(SegmentType::BarLineType);
    if (!barLineSeg) {
        return;
    }
    const RepeatPlayCountPreset presetId
        = ctx.conf().style().value(Sid::repeatPlayCountPreset).value<RepeatPlayCountPreset>();
    // The preset's translated pattern receives the measure's repeat count as its argument.
    const orva::String preset = TConv::translatedUserName(presetId).arg(m->repeatCount());
    for (staff_idx_t staffIdx = 0; staffIdx < ctx.dom().nstaves(); ++staffIdx) {
        const track_idx_t track = staffIdx * kVoices;
        EngravingItem* e = barLineSeg->findAnnotation(ElementType::PLAY_COUNT_TEXT, track, track);
        if (!e) {
            continue;
        }
        PlayCountText* text = static_cast<PlayCountText*>(e);
        // A text whose cursor is editing is left alone, so typing is not overwritten by layout.
        if (text->cursor() && text->cursor()->editing()) {
            continue;
        }
        switch (text->playCountTextSetting()) {
        case AutoCustomHide::AUTO:
            text->setXmlText(preset);
            break;
        case AutoCustomHide::CUSTOM:
            // CUSTOM falls back to the preset when the custom text is empty.
            text->setXmlText(text->playCountCustomText().empty() ? preset : text->playCountCustomText());
            break;
        case AutoCustomHide::HIDE:
            // HIDE empties the text and marks it to be skipped while drawing.
            text->mutldata()->setIsSkipDraw(true);
            text->setXmlText(orva::String());
            break;
        }
    }
}

void MeasureLayout::layoutStaffLines(Measure* m, LayoutContext& ctx)
{
    const size_t n = m->staffCount();
    for (staff_idx_t staffIdx = 0; staffIdx < n; ++staffIdx) {
        StaffLines* lines = m->staffLines(staffIdx);
        if (!lines) {
            continue;
        }
        const Staff* staff = ctx.dom().staff(staffIdx);
        const bool cutaway = staff && staff->cutaway();
        // Full staff lines are laid out unless the measure has a cutaway clef and the staff is
        // cutaway or invisible in this measure. In that case only the short piece under the
        // end-of-measure clef is drawn.
        if (!m->isCutawayClef(staffIdx) || (!cutaway && m->visible(staffIdx))) {
            TLayout::layoutStaffLines(lines, ctx);
            continue;
        }
        // Only the piece under the clef change at the end of the measure.
        const double mag = staff ? staff->staffMag(m->tick()) : 1.0;
        const double spatium = m->spatium();
        const double width = m->ldata()->bbox().width();
        const Segment* clefSeg = m->findSegmentR(SegmentType::Clef, m->ticks());
        double partial = 0.0;
        if (clefSeg) {
            // The piece runs from the clef's left edge, less the scaled clef margin, to the
            // measure's end. Example: width 100, clef x 90, minLeft 1, margin 0.8 gives 11.8.
            // Without an end clef segment the piece is 0 wide.
            partial = width - clefSeg->x() + clefSeg->minLeft() + mag * m->absoluteFromSpatium(ctx.conf().styleS(Sid::clefLeftMargin));
        }
        const double scale = mag * spatium;
        // The width is passed in units of mag times spatium. A non-positive scale passes 0.
        layoutPartialWidth(lines, ctx, true, width, scale > 0.0 ? partial / scale : 0.0);
    }
}

void MeasureLayout::layoutPartialWidth(StaffLines* lines, LayoutContext& ctx, bool alignRight, double width, double partialWidth)
{
    StaffLines::LayoutData* ldata = lines->mutldata();
    const Staff* staff = lines->staff();
    const Measure* m = lines->measure();
    const Fraction tick = m ? m->tick() : Fraction(0, 1);
    const double spatium = lines->spatium();

    ldata->setPos(0.0, 0.0);
    // Defaults to five lines one spatium apart when there is no staff or staff type.
    int n = 5;
    double dist = spatium;
    if (staff) {
        ldata->setMag(staff->staffMag(tick));
        lines->setColor(staff->color(tick));
        const StaffType* st = staff->staffType(tick);
        if (st) {
            n = st->lines();
            dist = spatium * st->lineDistance().val();
        }
        ldata->setPosY(lines->staffOffset().y());
    }
    const double lw = spatium * ctx.conf().styleD(Sid::staffLineWidth);
    lines->setLw(lw);

    const double x = ldata->pos().x() + lines->offset().x();
    const double y = ldata->pos().y() + lines->offset().y();
    orva::RectF box(x, y - lw * 0.5, width, (n - 1) * dist + lw);
    if (n == 1) {
        box.adjust(0.0, -spatium, 0.0, spatium);
    }
    ldata->setBbox(box);

    std::vector<orva::LineF> ll;
    // Clamping to zero keeps a negative line count from asking for a huge reservation.
    ll.reserve(size_t(std::max(n, 0)));
    // Only the lines are shortened, to partialWidth spatiums, at the right or the left end.
    // Example: width 100, partial 4, spatium 1.75, right-aligned. The lines run from x+93 to
    // x+100.
    const double x1 = alignRight ? x + width - partialWidth * spatium : x;
    const double x2 = alignRight ? x + width : x + partialWidth * spatium;
    double ly = y;
    for (int i = 0; i < n; ++i) {
        ll.emplace_back(orva::PointF(x1, ly), orva::PointF(x2, ly));
        ly += dist;
    }
    lines->setLines(ll);
}

void MeasureLayout::layoutTimeTickAnchors(Measure* m, LayoutContext& ctx)
{
    bool flag = true;
    for (Segment* tt = m->first(SegmentType::TimeTick); tt; tt = tt->next(SegmentType::TimeTick)) {
        // The reference is the chord-rest segment at the same tick when that segment is enabled
        // and visible. Otherwise it is the nearest earlier active chord-rest segment.
        const Segment* ref = m->findSegmentR(SegmentType::ChordRest, tt->rtick());
        if (!ref || !ref->enabled() || !ref->visible()) {
            ref = nullptr;
            for (const Segment* s = tt->prev(); s; s = s->prev()) {
                if (s->isChordRestType() && s->isActive()) {
                    ref = s;
                    break;
                }
            }
        }
        // Reference segments with zero length are skipped. This also keeps the division below away
        // from zero, and a skipped segment does not toggle the shade flag.
        if (!ref || ref->ticks().numerator() == 0) {
            continue;
        }
        const Fraction refEnd = ref->rtick() + ref->ticks();
        // The span is the distance to the next visible chord-rest segment at the reference's end,
        // else to a bar line at that tick, else the reference's own width.
        double span = 0.0;
        const Segment* nextCR = m->findSegmentR(SegmentType::ChordRest, refEnd);
        if (nextCR && nextCR->enabled() && nextCR->visible()) {
            span = nextCR->x() - ref->x();
        } else if (const Segment* bl = m->findSegmentR(SegmentType::BarLineType, refEnd)) {
            span = bl->x() - ref->x();
        } else {
            span = ref->width();
        }
        const double refTicks = measurelayout_detail::toDouble(ref->ticks());
        // Ticks are mapped to x linearly inside the span. Example: reference x 20, rtick 1/4,
        // length 1/4, span 16, with a time tick at 3/8 lasting 1/16. Then x = 20 + 16*(1/8)/(1/4)
        // = 28 and w = 16*(1/16)/(1/4) = 4.
        const double x = ref->x() + span * measurelayout_detail::toDouble(tt->rtick() - ref->rtick()) / refTicks;
        double w = span * measurelayout_detail::toDouble(tt->ticks()) / refTicks;
        if (!std::isfinite(w)) {
            w = 0.0;
        }
        tt->mutldata()->setPosX(rendering::finiteOrZero(x));
        orva::RectF box = tt->ldata()->bbox();
        box.setWidth(w);
        tt->mutldata()->setBbox(box);
        for (EngravingItem* e : tt->elist()) {
            if (e && e->type() == ElementType::TIME_TICK_ANCHOR) {
                TLayout::layoutItem(e, ctx);
                // The shade alternates between successive positioned time-tick segments and is set
                // after each anchor's layout.
                static_cast<TimeTickAnchor::LayoutData*>(e->mutldata())->darker = flag;
            }
        }
        flag = !flag;
    }
}

void MeasureLayout::stretchMeasureInPracticeMode(Measure* m, double targetWidth, LayoutContext& ctx)
{
    orva::RectF box = m->ldata()->bbox();
    // The measure takes the target width whether or not its segments are stretched.
    box.setWidth(targetWidth);
    m->mutldata()->setBbox(box);

    Segment* first = m->firstEnabled();
    // The natural width is the first enabled segment's x plus width and spacing of every segment.
    // Only segments with a duration count toward sumWithTicks, and every stretch is first reset to
    // 1.
    double natural = first ? first->x() : 0.0;
    double sumWithTicks = 0.0;
    for (Segment* s = m->first(); s; s = s->next()) {
        s->setStretch(1.0);
        natural += s->width() + s->spacing();
        if (s->ticks().numerator() != 0) {
            sumWithTicks += s->width() + s->spacing();
        }
    }
    if (targetWidth > natural && sumWithTicks > 0.0) {
        // The extra width is shared in proportion among segments with a duration. Example: target
        // 120, natural 100, sumWithTicks 40 gives stretch 20/40 + 1 = 1.5.
        const double stretch = (targetWidth - natural) / sumWithTicks + 1.0;
        for (Segment* s = m->first(); s; s = s->next()) {
            if (s->ticks().numerator() != 0) {
                s->setStretch(stretch);
            }
        }
        // Enabled segments are re-placed left to right. Each x is the running position plus its
        // scaled spacing, and the position then advances by the rest of its scaled width. A
        // near-zero stretch counts as 1. Without extra width, positions are left as they were.
        double p = first ? first->x() + first->offset().x() : 0.0;
        for (Segment* s = m->first(); s; s = s->next()) {
            if (!s->enabled()) {
                continue;
            }
            const double sf = rendering::isNearlyZero(s->stretch()) ? 1.0 : s->stretch();
            const double x = p + s->spacing() * sf;
            s->mutldata()->setPosX(x);
            p = x + (s->width() - s->spacing()) * sf;
        }
    }

    // Items are re-placed as in layoutMeasureElements, with four differences. Full-measure items
    // span from the previous enabled segment's right edge to the first later non-chord-rest
    // segment with an item on the staff, or to the target width. Multimeasure rests also move to
    // half the staff height. Other items centre by their bounding box. A missing tremolo chord
    // does not block the tremolo's layout.
    const track_idx_t ntracks = ctx.dom().ntracks();
    for (Segment* s = m->first(); s; s = s->next()) {
        if (!s->enabled()) {
            continue;
        }
        ChordLayout::repositionGraceNotesAfter(s, ntracks);
        for (track_idx_t track = 0; track < ntracks; ++track) {
            EngravingItem* e = s->element(track);
            if (!e) {
                continue;
            }
            const staff_idx_t staffIdx = track / kVoices;
            if (e->isBarLine()) {
                e->mutldata()->setPosY(0.0);
                if (!s->isEndBarLineType()) {
                    e->mutldata()->setPosX(0.0);
                }
                continue;
            }
            const bool fullRest = e->isRest() && static_cast<Rest*>(e)->durationType().type() == DurationType::V_MEASURE;
            if (e->isRest() && !fullRest) {
                e->mutldata()->setPosX(0.0);
                continue;
            }
            if (fullRest || e->isMMRest() || e->isMeasureRepeat()) {
                const Segment* prev = s->prevEnabled();
                double x1 = prev ? prev->x() + prev->minRight() : 0.0;
                double x2 = targetWidth;
                for (const Segment* nx = s->nextEnabled(); nx; nx = nx->nextEnabled()) {
                    if (!nx->isChordRestType() && nx->element(staffIdx * kVoices)) {
                        x2 = nx->x() - nx->minLeft();
                        break;
                    }
                }
                if (e->isMMRest()) {
                    MMRest* mmrest = static_cast<MMRest*>(e);
                    const double margin = mmrest->absoluteFromSpatium(ctx.conf().styleS(Sid::multiMeasureRestMargin));
                    mmrest->mutldata()->restWidth = x2 - x1 - 2.0 * margin;
                    TLayout::layoutMMRest(mmrest, mmrest->mutldata(), ctx);
                    const Staff* staff = ctx.dom().staff(staffIdx);
                    const double h = staff ? staff->staffHeight(m->tick()) : 0.0;
                    mmrest->mutldata()->setPos(margin + x1 - s->x(), h * 0.5);
                } else {
                    const orva::RectF& bb = e->ldata()->bbox();
                    e->mutldata()->setPosX(x1 + (x2 - x1 - bb.width()) / 2.0 - s->x() - bb.x());
                }
                s->createShape(staffIdx);
            } else if (e->isChord()) {
                Chord* chord = static_cast<Chord*>(e);
                if (chord->tremoloSingleChord()) {
                    TremoloLayout::layout(chord->tremoloSingleChord(), ctx);
                } else if (TremoloTwoChord* t = chord->tremoloTwoChord()) {
                    const Chord* c1 = t->chord1();
                    const Chord* c2 = t->chord2();
                    if (!(c1 && c1->staffMove()) && !(c2 && c2->staffMove())) {
                        TremoloLayout::layout(t, ctx);
                    }
                }
            }
        }
    }
}
}
