// System elements: the items of a finished system (measure numbers, beams, rests, ties,
// articulations, slurs, tuplets, lines, lyrics, texts, chord symbols, fret diagrams) laid out in
// numbered passes, after the system's measures are spaced and its width is final.
//
// The passes run in a priority order: from the skylines pass on, each pass places its items
// against the staves' skylines and then grows them, so an earlier pass wins the nearer place.
// After layoutSystemElements every item of the system has its final position and shape, and
// the skylines hold all of them, ready for the staff distances of the second pass.

#include "systemlayout.h"

#include <algorithm>

#include "global/log.h"

#include "engraving/dom/arpeggio.h"
#include "engraving/dom/beam.h"
#include "engraving/dom/box.h"
#include "engraving/dom/chord.h"
#include "engraving/dom/fretdiagram.h"
#include "engraving/dom/harmony.h"
#include "engraving/dom/instrument.h"
#include "engraving/dom/measure.h"
#include "engraving/dom/note.h"
#include "engraving/dom/ornament.h"
#include "engraving/dom/page.h"
#include "engraving/dom/score.h"
#include "engraving/dom/segment.h"
#include "engraving/dom/spanner.h"
#include "engraving/dom/spannermap.h"
#include "engraving/dom/staff.h"
#include "engraving/dom/system.h"
#include "engraving/dom/timesig.h"
#include "engraving/dom/tremolotwochord.h"
#include "engraving/dom/dynamic.h"
#include "engraving/dom/expression.h"
#include "engraving/dom/figuredbass.h"
#include "engraving/dom/guitarbend.h"
#include "engraving/dom/harppedaldiagram.h"
#include "engraving/dom/image.h"
#include "engraving/dom/instrumentchange.h"
#include "engraving/dom/jump.h"
#include "engraving/dom/marker.h"
#include "engraving/dom/measurenumber.h"
#include "engraving/dom/mmrestrange.h"
#include "engraving/dom/parenthesis.h"
#include "engraving/dom/pedal.h"
#include "engraving/dom/playcounttext.h"
#include "engraving/dom/rehearsalmark.h"
#include "engraving/dom/slur.h"
#include "engraving/dom/stafflines.h"
#include "engraving/dom/stafftext.h"
#include "engraving/dom/stafftype.h"
#include "engraving/dom/sticking.h"
#include "engraving/dom/systemtext.h"
#include "engraving/dom/tempotext.h"
#include "engraving/style/style.h"
#include "engraving/rendering/layoutground.h"

#include "beamlayout.h"
#include "alignmentlayout.h"
#include "autoplace.h"
#include "chordlayout.h"
#include "measurelayout.h"
#include "restlayout.h"
#include "tlayout.h"
#include "layoutcontext.h"

using namespace tes::engraving;
using namespace tes::engraving::rendering::score;

namespace systemlayout_elements_detail {
// Visible, autoplaced and drawn: only such items push later items away.
bool entersSkyline(const EngravingItem* item)
{
    return item && item->visible() && !item->flag(ElementFlag::NO_AUTOPLACE) && !item->ldata()->isSkipDraw();
}

bool isLinearMode(const LayoutContext& ctx)
{
    const Score* score = ctx.dom().score();
    if (!score) {
        return false;
    }
    const LayoutMode mode = score->layoutMode();
    return mode == LayoutMode::LINE || mode == LayoutMode::HORIZONTAL_FIXED;
}

const Measure* ownerMeasure(const EngravingItem* item)
{
    const EngravingObject* p = item->parent();
    return p && p->isMeasure() ? static_cast<const Measure*>(p) : nullptr;
}

void autoplaceLast(EngravingItem* item)
{
    Autoplace::autoplaceSegmentElement(item, item->mutldata(), item->placeAbove(), true);
}

// The figures of one staff in a system are read as one line: each is first placed clear of the
// notes on its own, then all of them are brought to the height of the one that had to go
// furthest from the staff, and only then do they enter the skyline.
void layoutFiguredBass(const std::vector<FiguredBass*>& figures, LayoutContext& ctx)
{
    struct Row {
        staff_idx_t staff;
        bool above;
        double y;
    };
    std::vector<Row> rows;
    rows.reserve(4);
    const auto rowOf = [&rows](const FiguredBass* fb) {
        const staff_idx_t staff = fb->effectiveStaffIdx();
        const bool above = fb->placeAbove();
        return std::find_if(rows.begin(), rows.end(), [&](const Row& r) { return r.staff == staff && r.above == above; });
    };
    for (FiguredBass* fb : figures) {
        TLayout::layoutItem(fb, ctx);
        if (!fb->autoplace()) {
            continue;
        }
        Autoplace::autoplaceSegmentElement(fb, fb->mutldata(), fb->placeAbove(), false);
        if (!entersSkyline(fb)) {
            continue;
        }
        const double y = fb->ldata()->pos().y();
        const auto it = rowOf(fb);
        if (it == rows.end()) {
            rows.push_back({ fb->effectiveStaffIdx(), fb->placeAbove(), y });
        } else {
            it->y = fb->placeAbove() ? std::min(it->y, y) : std::max(it->y, y);
        }
    }
    for (FiguredBass* fb : figures) {
        if (!fb->autoplace()) {
            continue;
        }
        if (entersSkyline(fb)) {
            const auto it = rowOf(fb);
            if (it != rows.end()) {
                fb->mutldata()->setPosY(it->y);
            }
        }
        // It stands clear already, so this only enters it into the skyline.
        autoplaceLast(fb);
    }
}

void collectAnnotation(EngravingItem* e, SystemLayout::ElementsToLayout& elements)
{
    switch (e->type()) {
    case ElementType::STICKING: elements.stickings.push_back(static_cast<Sticking*>(e));
        break;
    case ElementType::FERMATA:
    case ElementType::TREMOLOBAR: elements.fermatasAndTremoloBars.push_back(e);
        break;
    case ElementType::FIGURED_BASS: elements.figuredBass.push_back(static_cast<FiguredBass*>(e));
        break;
    case ElementType::DYNAMIC: elements.dynamics.push_back(static_cast<Dynamic*>(e));
        break;
    case ElementType::EXPRESSION: elements.expressions.push_back(static_cast<Expression*>(e));
        break;
    case ElementType::HARP_DIAGRAM: elements.harpPedalDiagrams.push_back(static_cast<HarpPedalDiagram*>(e));
        break;
    case ElementType::FRET_DIAGRAM: {
        FretDiagram* fd = static_cast<FretDiagram*>(e);
        elements.fretDiagrams.push_back(fd);
        if (Harmony* h = fd->harmony()) {
            elements.harmonies.push_back(h);
        }
        break;
    }
    case ElementType::STAFF_TEXT: elements.staffTexts.push_back(static_cast<StaffText*>(e));
        break;
    case ElementType::INSTRUMENT_CHANGE: elements.instrumentChanges.push_back(static_cast<InstrumentChange*>(e));
        break;
    case ElementType::SYSTEM_TEXT: elements.systemTexts.push_back(static_cast<SystemText*>(e));
        break;
    case ElementType::PLAYTECH_ANNOTATION:
    case ElementType::CAPO:
    case ElementType::STRING_TUNINGS:
    case ElementType::TRIPLET_FEEL: elements.techniqueAndTuningTexts.push_back(e);
        break;
    case ElementType::REHEARSAL_MARK: elements.rehearsalMarks.push_back(static_cast<RehearsalMark*>(e));
        break;
    case ElementType::TEMPO_TEXT: elements.tempoTexts.push_back(static_cast<TempoText*>(e));
        break;
    case ElementType::IMAGE: elements.images.push_back(static_cast<Image*>(e));
        break;
    case ElementType::PARENTHESIS: elements.parentheses.push_back(static_cast<Parenthesis*>(e));
        break;
    case ElementType::HARMONY: elements.harmonies.push_back(static_cast<Harmony*>(e));
        break;
    case ElementType::PLAY_COUNT_TEXT: elements.playCountTexts.push_back(static_cast<PlayCountText*>(e));
        break;
    default:
        break;
    }
}

// Bends ending on the chord's notes always; bends starting there only when they stay
// on the note or run past the end of the system.
void collectGuitarBends(const Chord* chord, SystemLayout::ElementsToLayout& elements)
{
    const Fraction sysEnd = elements.system->endTick();
    for (const Note* note : chord->notes()) {
        for (Spanner* sp : note->spannerBack()) {
            if (sp->type() == ElementType::GUITAR_BEND) {
                elements.guitarBends.push_back(static_cast<GuitarBend*>(sp));
            }
        }
        for (Spanner* sp : note->spannerFor()) {
            if (sp->type() != ElementType::GUITAR_BEND) {
                continue;
            }
            GuitarBend* bend = static_cast<GuitarBend*>(sp);
            const Note* end = bend->endNote();
            if (bend->bendType() == GuitarBendType::SLIGHT_BEND || (end && end->tick() >= sysEnd)) {
                elements.guitarBends.push_back(bend);
            }
        }
    }
}

void collectChordBends(const Chord* chord, SystemLayout::ElementsToLayout& elements)
{
    for (const Chord* g : chord->graceNotesBefore()) {
        collectGuitarBends(g, elements);
    }
    collectGuitarBends(chord, elements);
    for (const Chord* g : chord->graceNotesAfter()) {
        collectGuitarBends(g, elements);
    }
}

bool isTabStaff(const Spanner* sp)
{
    const Staff* staff = sp->staff();
    const StaffType* st = staff ? staff->staffType(sp->tick()) : nullptr;
    return st && st->group() == StaffGroup::TAB;
}

// The arpeggio of a chord spanning several staves would stretch every staff's skyline:
// it enters as one box, clipped to the staff it is drawn on.
void addArpeggio(const Chord* chord, const Arpeggio* arpeggio, const SysStaff* ss, const orva::PointF& p, Shape& shape,
                   Skyline& skyline)
{
    auto& els = shape.elements();
    els.erase(std::remove_if(els.begin(), els.end(), [arpeggio](const ShapeElement& el) {
        return el.item() == arpeggio;
    }), els.end());
    const orva::RectF arpRect = arpeggio->ldata()->bbox().translated(arpeggio->pos() + chord->pos() + p);
    orva::RectF staffRect = ss->bbox().translated(orva::PointF(0.0, -ss->bbox().top()));
    if (arpeggio->track() == chord->track()) {
        staffRect.setTop(arpRect.top());
    } else if (chord->track() == arpeggio->track() + track_idx_t(arpeggio->span()) - 1) {
        staffRect.setBottom(arpRect.bottom());
    }
    skyline.add(ShapeElement(staffRect.isEmpty() ? arpRect : arpRect.intersected(staffRect), arpeggio));
}
}

void SystemLayout::layoutSystemElements(System* system, LayoutContext& ctx)
{
    if (ctx.dom().nstaves() == 0) {
        return;
    }

    // 1. Measure numbers, multi-measure rest ranges, play counts, time-tick anchors; collect the
    //    system's items by kind. After: every item of the system is in `elements`.
    ElementsToLayout elements(system);
    const bool linear = systemlayout_elements_detail::isLinearMode(ctx);
    for (MeasureBase* mb : system->measures()) {
        if (!mb->isMeasure()) {
            continue;
        }
        if (linear && (mb->tick() < ctx.state().startTick || mb->tick() > ctx.state().endTick)) {
            continue;
        }
        Measure* m = static_cast<Measure*>(mb);
        MeasureLayout::layoutMeasureNumber(m, ctx);
        MeasureLayout::layoutMMRestRange(m, ctx);
        MeasureLayout::layoutPlayCountText(m, ctx);
        MeasureLayout::layoutTimeTickAnchors(m, ctx);
        collectElementsToLayout(m, elements, ctx);
    }

    if (elements.segments.empty()) {
        return;
    }

    // 2. Grace-note groups. After: grace notes stand at their final x beside their chords.
    for (Chord* c : elements.chords) {
        GraceNotesGroup& before = c->graceNotesBefore();
        TLayout::layoutGraceNotesGroup2(&before, before.mutldata());
        GraceNotesGroup& after = c->graceNotesAfter();
        TLayout::layoutGraceNotesGroup2(&after, after.mutldata());
    }

    // 3. Beams other than cross-staff ones. After: stems have their final length.
    // The system's width is final here: beams are laid out against their chords' final x.
    for (ChordRest* cr : elements.chordRests) {
        BeamLayout::layoutNonCrossBeams(cr, ctx);
    }

    // 4. Rests aligned across voices, full-measure rests kept off other voices' notes.
    RestLayout::alignRests(system, ctx);
    RestLayout::checkFullMeasureRestCollisions(system, ctx);

    // 5. Bar line shapes. After: every segment has its final shape.
    for (BarLine* bl : elements.barlines) {
        TLayout::updateBarlineShape(bl, bl->mutldata(), ctx);
    }

    // Everything after this point places itself against the skylines and then grows them,
    // so the order of the passes below is a priority order.
    // 6. Skylines of every staff from the segments' shapes.
    createSkylines(elements, ctx);

    // 7. Ties and guitar bends (in linear view also the note-anchored lines to the end).
    layoutTiesAndBends(elements, ctx);
    if (linear) {
        // The whole score is one system: ties and note-anchored lines run to its end.
        doLayoutNoteSpannersLinear(system, ctx);
    }

    // 8. Articulations and chord-base fingering, placed against the heads, stems and ties.
    for (Chord* c : elements.chords) {
        ChordLayout::layoutArticulations(c, ctx);
        ChordLayout::layoutArticulations2(c, ctx, false);
        ChordLayout::layoutChordBaseFingering(c, system, ctx);
    }

    // 9. The system's spanners sorted by kind, in the order of the passes below.
    collectSpannersToLayout(elements, ctx);

    // 10. Slurs and hammer-ons, then the articulations that move outside a slur end.
    processLines(system, ctx, elements.slurs);
    for (Spanner* sp : elements.slurs) {
        if (sp->startElement() && sp->startElement()->isChord()) {
            ChordLayout::layoutArticulations3(static_cast<Chord*>(sp->startElement()), static_cast<Slur*>(sp), ctx);
        }
        if (sp->endElement() && sp->endElement()->isChord()) {
            ChordLayout::layoutArticulations3(static_cast<Chord*>(sp->endElement()), static_cast<Slur*>(sp), ctx);
        }
        if (sp->type() != ElementType::HAMMER_ON_PULL_OFF) {
            continue;
        }
        const Sid key = systemlayout_elements_detail::isTabStaff(sp) ? Sid::hopoAlignLettersTabStaves : Sid::hopoAlignLettersStandardStaves;
        if (!sp->style().value(key).value<bool>()) {
            continue;
        }
        for (SpannerSegment* ss : sp->spannerSegments()) {
            if (ss->system() == system) {
                AlignmentLayout::alignHopoLetters(static_cast<HammerOnPullOffSegment*>(ss), system);
            }
        }
    }

    // 11. Tuplet brackets and numbers, outside the slurs over their notes: the slurs are in the
    // skylines the tuplets are placed against.
    layoutTuplets(elements.chordRests, ctx);

    // 12. Trills and sticking.
    processLines(system, ctx, elements.trills);
    layoutSticking(elements.stickings, system, ctx);

    // 13. Fermatas and tremolo bars.
    for (EngravingItem* item : elements.fermatasAndTremoloBars) {
        TLayout::layoutItem(item, ctx);
    }

    // 14. Figured bass.
    systemlayout_elements_detail::layoutFiguredBass(elements.figuredBass, ctx);

    // 15. Dynamics, expressions and hairpins (aligned in chains), then the other lines.
    layoutDynamicExpressionAndHairpins(elements, ctx);
    processLines(system, ctx, elements.otherSpanners);

    // 16. Measure numbers and multi-measure rest ranges placed and added to the skylines.
    for (MeasureNumber* mno : elements.measureNumbers) {
        if (!mno->visible()) {
            continue;
        }
        Autoplace::autoplaceMeasureElement(mno, mno->mutldata(), mno->placeAbove(), true);
        const Measure* m = systemlayout_elements_detail::ownerMeasure(mno);
        if (SysStaff* ss = system->staff(mno->staffIdx()); ss && m) {
            ss->skyline().add(ShapeElement(mno->ldata()->bbox().translated(m->pos() + mno->pos() + mno->staffOffset()),
                                           mno));
        }
    }

    for (MMRestRange* range : elements.mmrRanges) {
        Autoplace::autoplaceMeasureElement(range, range->mutldata(), range->placeAbove(), true);
        const Measure* m = systemlayout_elements_detail::ownerMeasure(range);
        if (SysStaff* ss = system->staff(range->staffIdx()); ss && m) {
            ss->skyline().add(ShapeElement(range->ldata()->bbox().translated(m->pos() + range->pos()), range));
        }
    }

    // 17. Ottavas and pedal lines.
    processLines(system, ctx, elements.ottavas);
    processLines(system, ctx, elements.pedals, true);

    // 18. Lyrics lines (dashes, melismas), then every verse's vertical position on each staff.
    layoutLyrics(elements, ctx);

    // 19. Harp pedal diagrams; chord symbols (before the staff texts unless fret diagrams carry
    //     them); staff texts, instrument changes, technique and tuning texts; fret diagrams.
    for (HarpPedalDiagram* d : elements.harpPedalDiagrams) {
        TLayout::layoutItem(d, ctx);
    }

    if (elements.fretDiagrams.empty()) {
        layoutHarmonies(elements.harmonies, system, ctx);
    }

    for (StaffText* t : elements.staffTexts) {
        TLayout::layoutItem(t, ctx);
    }
    for (InstrumentChange* t : elements.instrumentChanges) {
        TLayout::layoutItem(t, ctx);
    }
    for (EngravingItem* t : elements.techniqueAndTuningTexts) {
        TLayout::layoutItem(t, ctx);
    }

    if (!elements.fretDiagrams.empty()) {
        layoutFretDiagrams(elements, system, ctx);
    }

    // 20. System texts and voltas.
    for (SystemText* t : elements.systemTexts) {
        TLayout::layoutSystemText(t, t->mutldata());
    }

    layoutVoltas(elements, ctx);

    // 21. Rehearsal marks, tempo texts, gradual tempo changes and play counts, then the tempo
    //     items aligned on one line (the snapping chain) and the rehearsal marks placed.
    for (RehearsalMark* r : elements.rehearsalMarks) {
        TLayout::layoutItem(r, ctx);
    }

    std::vector<EngravingItem*> snapping;
    snapping.reserve(elements.tempoTexts.size());
    for (TempoText* t : elements.tempoTexts) {
        TLayout::layoutItem(t, ctx);
        snapping.push_back(t);
    }

    processLines(system, ctx, elements.gradualTempoChanges);

    for (SpannerSegment* ss : system->spannerSegments()) {
        if (ss->type() == ElementType::GRADUAL_TEMPO_CHANGE_SEGMENT) {
            snapping.push_back(ss);
        }
    }

    for (PlayCountText* t : elements.playCountTexts) {
        TLayout::layoutPlayCountText(t, t->mutldata());
        if (t->autoplace()) {
            systemlayout_elements_detail::autoplaceLast(t);
        }
    }

    AlignmentLayout::alignItemsWithTheirSnappingChain(snapping, system);

    for (RehearsalMark* r : elements.rehearsalMarks) {
        systemlayout_elements_detail::autoplaceLast(r);
    }

    // 22. Markers, jumps and images.
    for (EngravingItem* e : elements.markersAndJumps) {
        TLayout::layoutItem(e, ctx);
    }
    for (Image* e : elements.images) {
        TLayout::layoutItem(e, ctx);
    }

    // 23. Parentheses and large time signatures that span staves. After: the system is complete.
    layoutParenthesisAndBigTimeSigs(elements);
}

void SystemLayout::collectElementsToLayout(Measure* measure, ElementsToLayout& elements, const LayoutContext& ctx)
{
    const System* system = elements.system;
    elements.measures.push_back(measure);

    const size_t nstaves = ctx.dom().nstaves();
    for (staff_idx_t i = 0; i < nstaves; ++i) {
        if (measure->showMeasureNumberOnStaff(i)) {
            if (MeasureNumber* mno = measure->noText(i)) {
                elements.measureNumbers.push_back(mno);
            }
        }
        if (!system || !system->staffVisible(i)) {
            continue;
        }
        MMRestRange* range = measure->mmRangeText(i);
        if (systemlayout_elements_detail::entersSkyline(range)) {
            elements.mmrRanges.push_back(range);
        }
        for (EngravingItem* e : measure->el()) {
            if ((e->type() == ElementType::MARKER || e->type() == ElementType::JUMP) && e->effectiveStaffIdx() == i) {
                elements.markersAndJumps.push_back(e);
            }
        }
    }

    const size_t ntracks = ctx.dom().ntracks();
    for (Segment* s = measure->first(); s; s = s->next()) {
        if (s->isChordRestType() || !s->annotations().empty()) {
            elements.segments.push_back(s);
        }
        const bool timeSigsAbove = s->hasTimeSigAboveStaves();
        const bool barLines = s->isType(SegmentType::BarLineType);
        for (track_idx_t t = 0; t < ntracks;) {
            EngravingItem* e = s->element(t);
            if (timeSigsAbove) {
                if (e && e->isTimeSig() && static_cast<TimeSig*>(e)->showOnThisStaff()) {
                    elements.timeSigsAboveStaves.push_back(static_cast<TimeSig*>(e));
                }
                t += kVoices;
                continue;
            }
            if (!system || !system->staffVisible(t / kVoices)) {
                t += kVoices;
                continue;
            }
            if (barLines) {
                if (e && e->isBarLine()) {
                    elements.barlines.push_back(static_cast<BarLine*>(e));
                }
                t += kVoices;
                continue;
            }
            if (e && s->isChordRestType() && e->isChordRest()) {
                elements.chordRests.push_back(static_cast<ChordRest*>(e));
                if (e->isChord()) {
                    Chord* c = static_cast<Chord*>(e);
                    elements.chords.push_back(c);
                    systemlayout_elements_detail::collectChordBends(c, elements);
                }
            }
            ++t;
        }
        for (EngravingItem* a : s->annotations()) {
            if (a->systemFlag() || (system && system->staffVisible(a->staffIdx()))) {
                systemlayout_elements_detail::collectAnnotation(a, elements);
            }
        }
    }
}

void SystemLayout::collectSpannersToLayout(ElementsToLayout& elements, const LayoutContext& ctx)
{
    const System* system = elements.system;
    const Measure* first = system ? system->firstMeasure() : nullptr;
    const Measure* last = system ? system->lastMeasure() : nullptr;
    Score* score = const_cast<Score*>(ctx.dom().score());
    if (!first || !last || !score) {
        return;
    }
    const Fraction start = first->tick();
    const Fraction end = last->endTick();

    std::vector<Spanner*> spanners;
    const std::vector<interval_tree::Interval>& found = score->spannerMap().findOverlapping(start.ticks(), end.ticks());
    spanners.reserve(found.size());
    for (const interval_tree::Interval& iv : found) {
        if (iv.value) {
            spanners.push_back(iv.value);
        }
    }
    std::stable_sort(spanners.begin(), spanners.end(), [](const Spanner* a, const Spanner* b) {
        return a->tick() < b->tick();
    });

    for (Spanner* sp : spanners) {
        if (!sp->systemFlag() && !system->staffVisible(sp->staffIdx())) {
            continue;
        }
        if (sp->tick() >= end || sp->tick2() < start) {
            continue;
        }
        const bool isSlur = sp->type() == ElementType::SLUR || sp->type() == ElementType::HAMMER_ON_PULL_OFF || sp->type() == ElementType::TAPPING_HALF_SLUR;
        const bool pageLaidSlur = isSlur && (static_cast<Slur*>(sp)->isCrossStaff()
                                             || static_cast<Slur*>(sp)->hasCrossBeams());
        if (sp->tick2() == start) {
            // Ends where the system begins: only what draws a piece at the system's start.
            if (isSlur && !pageLaidSlur) {
                elements.slurs.push_back(sp);
            } else if (sp->type() == ElementType::PEDAL && static_cast<Pedal*>(sp)->connect45HookToNext()) {
                elements.pedals.push_back(sp);
            }
            continue;
        }
        switch (sp->type()) {
        case ElementType::SLUR:
        case ElementType::HAMMER_ON_PULL_OFF:
            // cross-staff slurs are laid out with the page
            if (!pageLaidSlur) {
                elements.slurs.push_back(sp);
            }
            break;
        case ElementType::VOLTA: elements.voltas.push_back(sp);
            break;
        case ElementType::HAIRPIN: elements.hairpins.push_back(sp);
            break;
        case ElementType::OTTAVA:
            if (!systemlayout_elements_detail::isTabStaff(sp)) {
                elements.ottavas.push_back(sp);
            }
            break;
        case ElementType::TRILL: elements.trills.push_back(sp);
            break;
        case ElementType::GRADUAL_TEMPO_CHANGE: elements.gradualTempoChanges.push_back(sp);
            break;
        case ElementType::PEDAL: elements.pedals.push_back(sp);
            break;
        case ElementType::PARTIAL_LYRICSLINE: elements.partialLyricsLines.push_back(sp);
            break;
        default: elements.otherSpanners.push_back(sp);
            break;
        }
    }
}

void SystemLayout::createSkylines(const ElementsToLayout& elements, LayoutContext& ctx)
{
    System* system = elements.system;
    if (!system) {
        return;
    }
    const size_t nstaves = ctx.dom().nstaves();
    for (staff_idx_t staffIdx = 0; staffIdx < nstaves; ++staffIdx) {
        SysStaff* ss = system->staff(staffIdx);
        if (!ss) {
            continue;
        }
        Skyline& skyline = ss->skyline();
        skyline.clear();
        const track_idx_t strack = staffIdx * kVoices;
        const track_idx_t etrack = strack + kVoices;
        for (const Measure* m : elements.measures) {
            if (const StaffLines* lines = m->staffLines(staffIdx); systemlayout_elements_detail::entersSkyline(lines)) {
                skyline.add(ShapeElement(lines->ldata()->bbox().translated(m->pos()), lines));
            }
            for (const Segment* s = m->first(); s; s = s->next()) {
                if (!s->enabled()) {
                    continue;
                }
                const orva::PointF p = m->pos() + s->pos();
                if (s->isType(SegmentType::BarLineType)) {
                    const EngravingItem* e = s->element(strack);
                    if (systemlayout_elements_detail::entersSkyline(e)) {
                        skyline.add(e->ldata()->shape().translated(p + e->pos() + e->staffOffset()));
                    }
                    continue;
                }
                if (s->isType(SegmentType::TimeSigType)) {
                    const EngravingItem* e = s->element(strack);
                    if (systemlayout_elements_detail::entersSkyline(e) && e->isTimeSig() && static_cast<const TimeSig*>(e)->showOnThisStaff()
                        && e->style().value(Sid::timeSigPlacement).value<TimeSigPlacement>()
                        != TimeSigPlacement::ACROSS_STAVES) {
                        skyline.add(e->ldata()->shape().translated(p + e->pos() + e->staffOffset()));
                    }
                    continue;
                }
                for (const EngravingItem* e : s->elist()) {
                    if (!e) {
                        continue;
                    }
                    const track_idx_t vtrack = e->vStaffIdx() * kVoices + e->voice();
                    if (vtrack < strack || vtrack >= etrack) {
                        continue;
                    }
                    const Chord* chord = e->isChord() ? static_cast<const Chord*>(e) : nullptr;
                    if (systemlayout_elements_detail::entersSkyline(e)) {
                        Shape shape = e->ldata()->shape();
                        if (chord) {
                            for (const GraceNotesGroup* g : { &chord->graceNotesBefore(), &chord->graceNotesAfter() }) {
                                if (!g->empty()) {
                                    skyline.add(g->ldata()->shape().translated(g->pos() + p + chord->staffOffset()));
                                }
                            }
                            const Ornament* ornament = chord->findOrnament();
                            const Chord* cue = ornament ? ornament->cueNoteChord() : nullptr;
                            if (cue && cue->upNote() && cue->upNote()->visible()) {
                                skyline.add(cue->ldata()->shape().translated(cue->pos() + p + cue->staffOffset()));
                            }
                            if (const Arpeggio* arpeggio = chord->arpeggio()) {
                                systemlayout_elements_detail::addArpeggio(chord, arpeggio, ss, p, shape, skyline);
                            }
                        }
                        skyline.add(shape.translated(e->pos() + p + e->staffOffset()));
                    }
                    if (chord) {
                        const TremoloTwoChord* trem = chord->tremoloTwoChord();
                        if (trem && trem->chord1() == chord && trem->chord2() && chord->staffMove() == 0
                            && trem->chord2()->staffMove() == 0 && systemlayout_elements_detail::entersSkyline(trem)) {
                            skyline.add(trem->ldata()->shape().translated(trem->pos() + chord->pos() + p));
                        }
                    }
                    if (e->isChordRest() && BeamLayout::isStartOfNonCrossBeam(static_cast<const ChordRest*>(e))) {
                        static_cast<const ChordRest*>(e)->beam()->addSkyline(skyline);
                    }
                }
            }
        }
    }
}
