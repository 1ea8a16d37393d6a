// Chord layout: the note heads, stems, flags, dots, ledger lines and attached marks of chords.
//
// A chord is laid out twice over, at two scopes:
//
//   layoutChords1(segment, staff)     all chords of one staff in one segment, voices together
//     calculateChordPosInfo           chords split by stem direction; grace chords done first
//     calculateMaxNoteWidths          layoutChords2 per direction: heads of seconds mirrored
//     centreChords / calculateChordOffsets / applyChordOffsets
//                                     up- and down-stem voices shifted apart where heads,
//                                     dots or flags would collide, or merged where they share
//     layoutChords3                   heads placed on their lines, dot columns (placeDots)
//     ledger lines, AccidentalsLayout then each chord-rest's own layout (below)
//   layout(chord)                     one chord: heads, arpeggio, dots, flag, the chord's own
//                                     marks, parentheses, then its shape (fillShape)
//
// Tablature chords take layoutTablature instead: no head mirroring or accidentals; the stems
// and duration symbols follow the staff type. Stem direction (computeUp, run by the beam pass)
// is decided before any of this, from beams, two-chord tremolos, voices and the notes' distances
// to the middle line. The left and right space a chord claims (its layout data) is what
// horizontal spacing reads; everything here is relative to the chord or its segment, never to
// the page.

#include "chordlayout.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <map>

#include "global/log.h"
#include "global/realfn.h"

#include "engraving/dom/accidental.h"
#include "engraving/dom/arpeggio.h"
#include "engraving/dom/articulation.h"
#include "engraving/dom/beam.h"
#include "engraving/dom/chord.h"
#include "engraving/dom/drumset.h"
#include "engraving/dom/factory.h"
#include "engraving/dom/fingering.h"
#include "engraving/dom/hook.h"
#include "engraving/dom/instrument.h"
#include "engraving/dom/ledgerline.h"
#include "engraving/dom/lyrics.h"
#include "engraving/dom/measure.h"
#include "engraving/dom/measurerepeat.h"
#include "engraving/dom/note.h"
#include "engraving/dom/notedot.h"
#include "engraving/dom/ornament.h"
#include "engraving/dom/page.h"
#include "engraving/dom/parenthesis.h"
#include "engraving/dom/part.h"
#include "engraving/dom/rest.h"
#include "engraving/dom/score.h"
#include "engraving/dom/segment.h"
#include "engraving/dom/slur.h"
#include "engraving/dom/spannersegment.h"
#include "engraving/dom/spanner.h"
#include "engraving/dom/staff.h"
#include "engraving/dom/stafftype.h"
#include "engraving/dom/stem.h"
#include "engraving/dom/stemslash.h"
#include "engraving/dom/system.h"
#include "engraving/dom/tabdurationsymbol.h"
#include "engraving/dom/tie.h"
#include "engraving/dom/tremolosinglechord.h"
#include "engraving/dom/tremolotwochord.h"
#include "engraving/editing/editchord.h"
#include "engraving/style/paddingtable.h"
#include "engraving/style/style.h"

#include "accidentalslayout.h"
#include "arpeggiolayout.h"
#include "beamtremololayout.h"
#include "parenthesislayout.h"
#include "restlayout.h"
#include "slurtielayout.h"
#include "stemlayout.h"
#include "systemlayout.h"
#include "tlayout.h"
#include "tlayout_chords.h"
#include "tlayout_lines.h"
#include "tlayout_notes.h"
#include "layoutcontext.h"
#include "tremololayout.h"


using namespace tes::engraving;
using namespace tes::engraving::rendering::score;
using orva::PointF;
using orva::RectF;

namespace {
// Room the voice-offset stages keep between two voices that collide on one staff, in staff spaces.
// Head widths that differ by less than this are taken as equal when the voices are centred.
constexpr double kVoiceWidthTolerance = 0.01;
// Between the heads of the other voice and a dotted up-stem voice moved to their right; also the
// extra room the lone dotted voice's dots get when the voices are a second apart.
constexpr double kVoiceDottedClearance = 0.1;
// Between two unison heads that cannot be shared and so stand side by side.
constexpr double kVoiceUnisonClearance = 0.15;
// Between a stem that reaches into the other voice's ledger lines and those lines' ends.
constexpr double kVoiceLedgerStemClearance = 0.15;
// Between a down-stem flag and the up-stem heads moved past it.
constexpr double kVoiceFlagClearance = 0.3;
// How far the heads of an up-stem voice overlap the down-stem voice when a down-stem chord holds
// a second (negative room).
constexpr double kVoiceSecondOverlap = 0.2;
// Between the two stems when the voices are set side by side.
constexpr double kVoiceStemClearance = 0.3;
// Room before a dotted up-stem voice's dots need more shift than the flag clearance gives.
constexpr double kVoiceDotThresholdMargin = 0.3;

// Dots of a note, in staff spaces.
// Dots up to this far below the bottom of an up-stem flag still move right past the flag.
constexpr double kDotFlagReach = 0.25;
// The step from dot to dot on tablature with stems through the staff (the first dot half of it).
constexpr double kTabDotStep = 0.75;
// Between a hidden dot and what stands before it; hidden dots keep their place for editing.
constexpr double kHiddenDotGap = 0.1;
// On tablature, an arpeggio keeps this clear of its chord, and a note-anchored line ending on
// the chord this much (with the tie room); dots without stems through the staff start this far
// right of the chord.
constexpr double kTabArpeggioChordGap = 0.5;
constexpr double kTabAnchoredLineEndRoom = 0.5;
constexpr double kTabChordDotOffset = 0.75;
// Parentheses around an item reach this much less than its box at top and bottom.
constexpr double kParenthesisBoxInset = 0.25;
// A tablature chord's centre stands this far right of its origin.
constexpr double kTabChordCentre = 0.75;
// A tie between two tablature duration marks keeps clear of them by these shares of a mark's
// width: more beside a lone mark it leaves from its open side, less where a stem or another note
// is in the way, and between the two after a tight start.
constexpr double kTabTieOpenShare = 0.35;
constexpr double kTabTieTightShare = 0.125;
constexpr double kTabTieAfterTightShare = 0.15;
// The first grace chord after a chord stands further off: its left space counts this many times.
constexpr double kFirstGraceAfterLeftSpaceFactor = 1.3;

// Laissez vibrer ties, from the optical centre of the note head, in staff spaces.
constexpr double kLvHeadShift = 0.1;
// Slash heads and hidden frets are wider: the tie starts further right.
constexpr double kLvSlashHeadShift = 0.2;
// Above an up-stem chord the tie starts right of the stem.
constexpr double kLvUpStemShift = 0.7;
// Between the head and the tie above or below it.
constexpr double kLvHeadClearance = 0.2;

double chordFiniteOr0(double v)
{
    return std::isfinite(v) ? v : 0.0;
}

// A Spatium setting as an absolute length of the score.
double chordStyleMM(const LayoutContext& ctx, Sid id)
{
    return ctx.conf().style().valueMM(id);
}

// Whether the chord-rest's staff move puts it at or below the beam's cross-staff position.
bool chordIsBelowCrossBeam(const ChordRest* cr, const BeamBase* beam)
{
    return cr->staffMove() >= beam->crossStaffIdx();
}

bool chordIsType(const EngravingItem* e, ElementType t)
{
    return e && e->type() == t;
}

// Lowest note first: lines grow downwards, so the largest line comes first. Stable.
void chordSortNotesLowestFirst(std::vector<Note*>& notes)
{
    std::stable_sort(notes.begin(), notes.end(), [](const Note* a, const Note* b) {
        return a->stringOrLine() > b->stringOrLine();
    });
}

double chordScoreHeadWidth(const Staff* staff, const Fraction& tick)
{
    const Score* score = staff->score();
    return (score ? score->noteHeadWidth() : 0.0) * staff->staffMag(tick);
}
}

// ---------------------------------------------------------------------------------------------
// Chord entry

void ChordLayout::layout(Chord* item, LayoutContext& ctx)
{
    if (item->notes().empty()) {
        return;
    }
    size_t idx = 0;
    for (Chord* g : item->graceNotes()) {
        g->setGraceIndex(idx++);
    }
    if (item->onTabStaff()) {
        layoutTablature(item, ctx);
    } else {
        layoutPitched(item, ctx);
    }
}

void ChordLayout::layoutPitched(Chord* item, LayoutContext& ctx)
{
    for (Chord* g : item->graceNotes()) {
        layoutPitched(g, ctx);
    }
    const Staff* staff = item->staff();
    const double mag = staff ? staff->staffMag(item) : 1.0;
    const double dotNoteDistance = chordStyleMM(ctx, Sid::dotNoteDistance) * mag;
    const double chordX = item->noteType() == NoteType::NORMAL ? item->ldata()->pos().x() : 0.0;

    if (TabDurationSymbol* tab = item->tabDur()) {
        item->setTabDur(nullptr);
        delete tab;
    }

    double lll = 0.0;
    double rrr = 0.0;
    Note* leftmost = nullptr;
    std::vector<Accidental*> visibleAccidentals;
    for (Note* note : item->notes()) {
        TLayout::layoutNote(note, note->mutldata());
        const double x1 = chordX + note->ldata()->pos().x() + note->offset().x();
        rrr = std::max(rrr, x1 + note->headWidth());
        lll = std::max(lll, -x1);
        if (!leftmost || note->x() < leftmost->x()) {
            leftmost = note;
        }
        if (Accidental* acc = note->accidental()) {
            if (acc->visible()) {
                visibleAccidentals.push_back(acc);
                if (acc->autoplace() && !acc->ldata()->isSkipDraw() && !note->fixed()) {
                    const double x = acc->x() + note->x() + chordX - chordStyleMM(ctx, Sid::accidentalDistance) * mag;
                    lll = std::max(lll, -x);
                }
            }
        }
        for (EngravingItem* e : note->el()) {
            if (chordIsType(e, ElementType::FINGERING) && static_cast<Fingering*>(e)->layoutType() == ElementType::NOTE) {
                e->mutldata()->setPos(0.0, 0.0);
                e->mutldata()->setBbox(orva::RectF());
            }
        }
    }

    layoutArpeggios(item, ctx, mag, chordX, lll, leftmost, visibleAccidentals);

    const int dots = item->dots();
    if (dots > 0) {
        rrr = std::max(rrr, dotNoteDistance + item->dotPosX() + mag * chordStyleMM(ctx, Sid::dotDotDistance) * (dots - 1)
                       + item->symWidth(SymId::augmentationDot));
    }

    if (Hook* hook = item->hook()) {
        if (item->beam()) {
            // The removal stays undoable: an edit that unbeams the chord brings the hook back.
            ctx.mutDom().undoRemoveElement(hook);
        } else {
            TLayout::layoutHook(hook, hook->mutldata());
            if (item->ldata()->up && item->stem()) {
                rrr = std::max(rrr, chordX + item->stem()->flagPosition().x() + hook->ldata()->bbox().right());
            }
        }
    }

    ChordRest::LayoutData* ldata = item->mutldata();
    ldata->setLeftSpace(lll);
    ldata->setRightSpace(rrr);

    for (Note* note : item->notes()) {
        layoutNote2(note, ctx);
    }

    layoutChordElements(item, ctx, chordX);
    alignRightHandFingerings(item);

    layoutLvArticulation(item, ctx);
    createParenGroups(item);
    ParenthesisLayout::layoutChordParentheses(item, ctx);
    for (EngravingItem* e : item->el()) {
        if (chordIsType(e, ElementType::CHORD_BRACKET)) {
            TLayout::layoutItem(e, ctx);
        }
    }
    fillShape(static_cast<const Chord*>(item), item->mutldata());
}

void ChordLayout::layoutChordElements(Chord* item, LayoutContext& ctx, double chordX)
{
    ChordRest::LayoutData* ldata = item->mutldata();
    for (EngravingItem* e : item->el()) {
        if (chordIsType(e, ElementType::SLUR) || chordIsType(e, ElementType::CHORD_BRACKET) || chordIsType(e, ElementType::HAMMER_ON_PULL_OFF) || chordIsType(e, ElementType::TAPPING_HALF_SLUR)) {
            continue;
        }
        TLayout::layoutItem(e, ctx);
        if (chordIsType(e, ElementType::CHORDLINE)) {
            const orva::RectF& bb = e->ldata()->bbox();
            const double left = e->x() + bb.left();
            const double right = left + bb.width();
            if (-(chordX + left) > ldata->leftSpace()) {
                ldata->setLeftSpace(ldata->leftSpace() - (chordX + left));
            }
            if (chordX + right > ldata->rightSpace()) {
                ldata->setRightSpace(chordX + right);
            }
        }
    }
}

void ChordLayout::alignRightHandFingerings(Chord* item)
{
    std::vector<Fingering*> rh;
    double minX = std::numeric_limits<double>::max();
    for (Note* note : item->notes()) {
        bool first = true;
        for (EngravingItem* e : note->el()) {
            if (!chordIsType(e, ElementType::FINGERING)) {
                continue;
            }
            Fingering* f = static_cast<Fingering*>(e);
            if (f->autoplace() && f->layoutType() == ElementType::NOTE && f->textStyleType() == TextStyleType::RH_GUITAR_FINGERING) {
                rh.push_back(f);
                if (first) {
                    minX = std::min(minX, f->ldata()->pos().x());
                    first = false;
                }
            }
        }
    }
    for (Fingering* f : rh) {
        f->mutldata()->setPosX(minX);
    }
}

void ChordLayout::layoutNote2(Note* item, LayoutContext& ctx)
{
    const Staff* staff = item->staff();
    if (!staff) {
        return;
    }
    Chord* chord = item->chord();
    if (!chord) {
        return;
    }
    const StaffType* type = staff->staffTypeForElement(item);
    const bool isTabType = type && type->isTabStaff();

    // Generated parentheses: ghost notes, and tied-over frets on tablature.
    bool needParens = false;
    if (isTabType) {
        const int showTied = ctx.conf().style().value(Sid::tabShowTiedFret).toInt();
        needParens = !item->fixed() && item->tieBack() && (showTied != 0 || item->bendBack() != nullptr)
                     && !item->shouldHideFret();
    }
    Note::LayoutData* nld = item->mutldata();
    if (needParens || item->ghost()) {
        bool flag = !item->getProperty(Pid::HIDE_GENERATED_PARENTHESES).value<bool>();
        if (item->displayFret() != 0) {
            flag = flag && item->displayFret() == 1;
        }
        nld->needsGeneratedParentheses = flag;
    } else if (!(item->ghost() && !item->shouldHideFret() && !item->getProperty(Pid::HIDE_GENERATED_PARENTHESES).value<bool>())) {
        nld->needsGeneratedParentheses = false;
    }

    const int dots = chord->dots();
    if (dots > 0 && !item->dots().empty()) {
        if (chord->slash() && !item->visible()) {
            for (NoteDot* d : item->dots()) {
                d->setVisible(false);
            }
        }
        const double styleSp = ctx.conf().style().spatium();
        const double m = chord->notes().size() == 1 ? item->mag() : chord->mag();
        double d = ctx.conf().styleS(Sid::dotNoteDistance).val() * styleSp * m;
        double dd = ctx.conf().styleS(Sid::dotDotDistance).val() * styleSp * m;
        double x = chord->dotPosX() - item->x();
        if (!isTabType) {
            x -= chord->x();
        }
        if (!orva::RealIsEqual(item->mag(), chord->mag()) && chord->notes().size() > 1 && item->mag() > 0.0) {
            x += (chord->mag() / item->mag() - 1.0) * item->dots().front()->ldata()->bbox().width() * 0.5;
        }
        if (chord->ldata()->up) {
            if (const Hook* hook = chord->hook(); hook && hook->visible()) {
                const orva::RectF& hb = hook->ldata()->bbox();
                const double hookRight = hb.width() + hook->x() + chord->x();
                const Note* top = chord->upNote();
                const double dotY = top && !top->dots().empty() ? top->y() + top->dots().front()->y() : 0.0;
                if (hookRight > chord->dotPosX() && dotY < hb.height() + hook->y() + chord->y() + kDotFlagReach * item->spatium()) {
                    d = hb.width();
                }
            }
        }
        if (isTabType && type->stemThrough()) {
            item->setDotRelativeLine(0);
            dd = kTabDotStep * item->spatium();
            d = dd * 0.5;
        }
        double visibleX = x + d;
        double hiddenX = x;
        for (NoteDot* dot : item->dots()) {
            if (dot->visible()) {
                dot->mutldata()->setPosX(chordFiniteOr0(visibleX));
                visibleX += dd;
            } else {
                const double hx = hiddenX + kHiddenDotGap * item->spatium();
                dot->mutldata()->setPosX(chordFiniteOr0(hx));
                hiddenX = hx + dot->symWidth(SymId::augmentationDot) * dot->mag();
            }
        }
    }

    for (EngravingItem* e : item->el()) {
        if (chordIsType(e, ElementType::FINGERING)) {
            Fingering* f = static_cast<Fingering*>(e);
            if (f->isStyled(Pid::PLACEMENT)) {
                f->setPlacement(f->calculatePlacement());
            }
            if (f->layoutType() == ElementType::NOTE) {
                TLayout::layoutFingering(f, f->mutldata());
            }
            continue;
        }
        e->mutldata()->setMag(item->mag());
        TLayout::layoutItem(e, ctx);
    }
    // The head's shape was made before its dots and elements had their places: spacing reads
    // the chord's shape, which must hold the dots where they are drawn.
    TLayout::fillNoteShape(item, item->mutldata());
}

// ---------------------------------------------------------------------------------------------
// Stems

void ChordLayout::layoutStem(Chord* item, LayoutContext& ctx)
{
    if (Hook* hook = item->hook()) {
        const TDuration d = item->crossMeasure() == CrossMeasure::FIRST ? item->crossMeasureDurationType() : item->durationType();
        const int hooks = d.hooks();
        hook->setHookType(item->ldata()->up ? hooks : -hooks);
        TLayout::layoutHook(hook, hook->mutldata());
    }
    item->setDefaultStemLength(StemLayout::calcDefaultStemLength(item, ctx));

    Stem* stem = item->stem();
    if (!stem) {
        return;
    }
    stem->mutldata()->setPosX(StemLayout::stemPosX(item));
    const double sp = item->spatium();
    stem->setBaseLength(Spatium(sp > 0.0 ? item->defaultStemLength() / sp : 0.0));
    TLayout::layoutStem(stem, stem->mutldata(), ctx.conf());
    if (Hook* hook = item->hook()) {
        hook->mutldata()->setPos(stem->flagPosition());
    }

    const Beam* beam = item->beam();
    const bool slashWanted = item->showStemSlash() && (!beam || (!beam->elements().empty() && beam->elements().front() == item));
    if (slashWanted) {
        StemSlash* slash = item->stemSlash();
        if (!slash) {
            slash = Factory::createStemSlash(item, true);
            item->add(slash);
        }
        slash->mutldata()->setIsSkipDraw(false);
        TLayout::layoutStemSlash(slash, slash->mutldata(), ctx.conf());
    } else if (StemSlash* slash = item->stemSlash()) {
        // Kept with the chord, not drawn: the undo history may still hold a change the user made
        // to it, and that change comes back with it when the chord heads its group again.
        slash->mutldata()->setIsSkipDraw(true);
    }
}

// ---------------------------------------------------------------------------------------------
// Shapes

void ChordLayout::checkAndFillShape(const ChordRest* item, ChordRest::LayoutData* ldata, const LayoutConfiguration& conf)
{
    fillShape(item, ldata, conf);
}

void ChordLayout::fillShape(const ChordRest* item, ChordRest::LayoutData* ldata, const LayoutConfiguration& conf)
{
    switch (item->type()) {
    case ElementType::CHORD:
        fillShape(static_cast<const Chord*>(item), ldata);
        break;
    case ElementType::MEASURE_REPEAT:
        fillShape(static_cast<const MeasureRepeat*>(item), ldata, conf);
        break;
    default:
        RestLayout::fillShape(static_cast<const Rest*>(item), static_cast<Rest::LayoutData*>(ldata), conf);
        break;
    }
}

namespace {
bool chordEligible(const EngravingItem* e)
{
    return e && e->visible() && e->autoplace() && !e->ldata()->isSkipDraw();
}

void chordAddItemShape(Shape& shape, const EngravingItem* e)
{
    Shape scratch;
    shape.addTranslated(e->ldata()->shapeRef(scratch), e->pos());
}
}

void ChordLayout::fillShape(const Chord* item, ChordRest::LayoutData* ldata)
{
    Shape shape;
    const EngravingItem* parts[] = { item->hook(), item->stem(), item->stemSlash(), item->tremoloSingleChord() };
    for (const EngravingItem* e : parts) {
        if (chordEligible(e)) {
            chordAddItemShape(shape, e);
        }
    }
    if (const Arpeggio* arp = item->arpeggio()) {
        if (chordEligible(arp)) {
            chordAddItemShape(shape, arp);
        }
    } else if (const Arpeggio* span = item->spanArpeggio()) {
        if (span->vStaffIdx() != item->vStaffIdx() && chordEligible(span) && span->chord()) {
            const PointF shift = span->pos() - (item->pagePos() - span->chord()->pagePos());
            shape.add(span->ldata()->shape().translated(shift));
        }
    }
    for (const Note* n : item->notes()) {
        chordAddItemShape(shape, n);
    }
    for (const NoteParenthesisInfo* info : item->noteParenthesisInfos()) {
        if (chordEligible(info->leftParen)) {
            chordAddItemShape(shape, info->leftParen);
        }
        if (chordEligible(info->rightParen)) {
            chordAddItemShape(shape, info->rightParen);
        }
    }
    for (const EngravingItem* e : item->el()) {
        if (chordEligible(e)) {
            chordAddItemShape(shape, e);
        }
    }
    shape.add(chordRestShape(item));
    for (const LedgerLine* l : item->ledgerLines()) {
        chordAddItemShape(shape, l);
    }
    if (const BeamSegment* beamlet = item->beamlet(); beamlet && item->stem()) {
        const Stem* stem = item->stem();
        double x = beamlet->line.x1() - stem->x();
        if (beamlet->isBefore && !item->ldata()->up) {
            x -= stem->lineWidthMag();
        } else if (!beamlet->isBefore && item->ldata()->up) {
            x += stem->lineWidthMag();
        }
        shape.add(beamlet->shape().translated(PointF(-x, 0.0)));
    }
    for (const Articulation* a : item->articulations()) {
        if (a->hasCategory(ArticulationCategory::LAISSEZ_VIBRER)) {
            chordAddItemShape(shape, a);
        }
    }
    if (chordEligible(item->leftParen())) {
        chordAddItemShape(shape, item->leftParen());
    }
    if (chordEligible(item->rightParen())) {
        chordAddItemShape(shape, item->rightParen());
    }
    ldata->setShape(shape);
}

void ChordLayout::fillShape(const MeasureRepeat* item, ChordRest::LayoutData* ldata, const LayoutConfiguration&)
{
    Shape shape;
    // Two boxes, so that neighbours may kern under the number beside the sign.
    // A sign without a number gets no empty box that spacing would see.
    const orva::RectF number = item->numberRect();
    if (!number.isNull()) {
        shape.add(number, item);
    }
    shape.add(item->symBbox(item->ldata()->symId), item);
    ldata->setShape(shape);
}

Shape ChordLayout::chordRestShape(const ChordRest* item)
{
    Shape shape;
    for (const Lyrics* l : item->lyrics()) {
        if (!chordEligible(l) || l->plainText().empty()) {
            continue;
        }
        const double left = l->x() + l->ldata()->bbox().x();
        shape.addHorizontalSpacing(l, left, left + l->ldata()->bbox().width());
    }
    return shape;
}

// ---------------------------------------------------------------------------------------------
// Stem direction

int ChordLayout::computeAutoStemDirection(const std::vector<int>& noteDistances)
{
    if (noteDistances.empty()) {
        return 0;
    }
    size_t left = 0;
    size_t right = noteDistances.size() - 1;
    while (left <= right) {
        const int sum = noteDistances[left] + noteDistances[right];
        if (sum != 0) {
            return sum > 0 ? 1 : -1;
        }
        if (right == 0) {
            break;
        }
        ++left;
        --right;
    }
    return 0;
}

void ChordLayout::computeUp(ChordRest* item, LayoutContext& ctx)
{
    if (item->isChord()) {
        Chord* chord = static_cast<Chord*>(item);
        computeUp(chord, chord->mutldata(), ctx);
        return;
    }
    const Beam* beam = item->beam();
    bool up = true;
    if (beam && beam->elements().size() >= 2) {
        up = beam->up();
    }
    item->mutldata()->up = up;
}

// On tablature a voice the user hid still stands for itself: a hidden rest under a pick-up's
// melody keeps the melody's stems on the side they take in the bars around it. A gap left by a
// deleted rest is no voice.
bool ChordLayout::hasVoicesForStems(const Measure* m, const Staff* staff, const Fraction& tick, const Fraction& len)
{
    if (!m || !staff) {
        return false;
    }
    if (m->hasVoices(staff->idx(), tick, len)) {
        return true;
    }
    if (!staff->isTabStaff(tick)) {
        return false;
    }
    const Fraction end = tick + m->stretchedLen(staff);
    const track_idx_t first = staff->idx() * VOICES + 1;
    for (const Segment* s = m->first(SegmentType::ChordRest); s && s->tick() < end; s = s->next(SegmentType::ChordRest)) {
        for (track_idx_t t = first; t < first + VOICES - 1; ++t) {
            const EngravingItem* e = s->element(t);
            if (e && e->isChordRest() && s->tick() + static_cast<const ChordRest*>(e)->actualTicks() > tick
                && !(e->isRest() && static_cast<const Rest*>(e)->isGap())) {
                return true;
            }
        }
    }
    return false;
}

void ChordLayout::computeUp(const Chord* item, ChordRest::LayoutData* ldata, const LayoutContext& ctx)
{
    const Staff* staff = item->staff();
    const StaffType* type = staff ? staff->staffTypeForElement(item) : nullptr;
    const Measure* measure = item->measure();
    const bool hasVoices = hasVoicesForStems(measure, staff, item->tick(), item->actualTicks());

    if (type && type->isTabStaff()) {
        if (type->stemless()) {
            ldata->up = false;
            return;
        }
        if (!type->stemThrough()) {
            ldata->up = hasVoices ? (item->track() % 2 == 0) : !type->stemsDown();
            return;
        }
    }

    Beam* beam = item->beam();
    const bool inBeam = beam && beam->elements().size() >= 2;
    const TremoloTwoChord* trem = item->tremoloTwoChord();

    if (!inBeam && item->stemDirection() != DirectionV::AUTO && !trem) {
        ldata->up = item->stemDirection() == DirectionV::UP;
        return;
    }
    if (inBeam) {
        ldata->up = computeUpBeamCase(item, beam);
        return;
    }
    if (trem) {
        ldata->up = computeUpTremoloCase(item, const_cast<TremoloTwoChord*>(trem), ctx);
        return;
    }
    if (hasVoices) {
        ldata->up = item->track() % 2 == 0;
        return;
    }
    if (item->noteType() != NoteType::NORMAL) {
        ldata->up = true;
        return;
    }
    if (item->staffMove() != 0) {
        ldata->up = item->staffMove() > 0;
        return;
    }
    // A drum's stem points the way its drum set says, beamed or not: on a one-line staff the
    // notes' places would turn every lone note down and every beam the drum's way.
    if (const DirectionV drum = drumsetStemDirection(item); drum != DirectionV::AUTO) {
        ldata->up = drum == DirectionV::UP;
        return;
    }
    ldata->up = computeAutoStemDirection(item->noteDistances()) > 0;
}

DirectionV ChordLayout::drumsetStemDirection(const Chord* item)
{
    const Staff* staff = item->staff();
    const Note* top = item->upNote();
    if (!staff || !top || !staff->isDrumStaff(item->tick())) {
        return DirectionV::AUTO;
    }
    const Part* part = item->part();
    const Instrument* instrument = part ? part->instrument(item->tick()) : nullptr;
    const Drumset* drums = instrument ? instrument->drumset() : nullptr;
    return drums && drums->isValid(top->pitch()) ? drums->stemDirection(top->pitch()) : DirectionV::AUTO;
}

bool ChordLayout::computeUpBeamCase(const Chord* item, Beam* beam)
{
    if (beam->cross()) {
        return chordIsBelowCrossBeam(item, beam);
    }
    if (beam->userModified()) {
        return isChordPosBelowBeam(const_cast<Chord*>(item), beam);
    }
    return beam->up();
}

namespace {
bool chordAnchorSet(const PointF& p)
{
    return !(std::abs(p.x()) <= 1e-7 && std::abs(p.y()) <= 1e-7);
}

// The page y of the note farthest from the stem tip.
double chordStemBaseNoteY(const Chord* item)
{
    const Note* n = item->ldata()->up ? item->downNote() : item->upNote();
    return n ? n->pagePos().y() : item->pagePos().y();
}
}

bool ChordLayout::isChordPosBelowBeam(Chord* item, Beam* beam)
{
    const double y = chordStemBaseNoteY(item);
    const BeamBase::LayoutData* bl = beam->ldata();
    const PointF start = bl->startAnchor;
    const PointF end = bl->endAnchor;
    if (chordAnchorSet(start) && chordAnchorSet(end)) {
        const auto& els = beam->elements();
        if (!els.empty() && els.front() == item) {
            return y > start.y();
        }
        if (!els.empty() && els.back() == item) {
            return y > end.y();
        }
        const double x = BeamTremoloLayout::chordBeamAnchorX(bl, item, BeamBase::ChordBeamAnchorType::Middle);
        const double dx = end.x() - start.x();
        double slope = 0.0;
        if (!(std::abs(dx) * 1e9 <= std::min(std::abs(start.x()), std::abs(end.x())))) {
            slope = (end.y() - start.y()) / dx;
        }
        const double lineY = start.y() + slope * (x - start.x());
        return y > lineY;
    }
    if (beam->cross()) {
        return chordIsBelowCrossBeam(item, beam);
    }
    return beam->up();
}

bool ChordLayout::computeUpTremoloCase(const Chord* item, TremoloTwoChord* trem, const LayoutContext& ctx)
{
    const Chord* c1 = trem->chord1();
    const Chord* c2 = trem->chord2();
    if (!c1 || !c2) {
        return true;
    }
    if (item == c1) {
        TremoloLayout::layout(trem, const_cast<LayoutContext&>(ctx));
    }
    const bool modified = trem->userModified();
    if (c1->staffMove() == c2->staffMove() && !modified) {
        return trem->up();
    }
    const Measure* m = item->measure();
    if (!m || !m->parent()) {
        return item->ldata()->up;
    }
    if (modified) {
        return isChordPosBelowTrem(item, trem);
    }
    if (item->staffMove() != 0) {
        return item->staffMove() > 0;
    }
    const int move = c1->staffMove() != 0 ? c1->staffMove() : c2->staffMove();
    return move < 0;
}

bool ChordLayout::isChordPosBelowTrem(const Chord* item, TremoloTwoChord* trem)
{
    if (!item || !trem || !trem->ldata() || !trem->ldata()->isValid()) {
        return true;
    }
    const double y = chordStemBaseNoteY(item);
    const BeamBase::LayoutData* tl = trem->ldata();
    if (chordAnchorSet(tl->startAnchor) && chordAnchorSet(tl->endAnchor)) {
        return item == trem->chord1() ? y > tl->startAnchor.y() : y > tl->endAnchor.y();
    }
    if (trem->crossStaffBeamBetween()) {
        return chordIsBelowCrossBeam(item, trem);
    }
    return trem->up();
}

// ---------------------------------------------------------------------------------------------
// Segment pass

void ChordLayout::layoutChords1(LayoutContext& ctx, Segment* segment, staff_idx_t staffIdx)
{
    const Staff* staff = ctx.dom().staff(staffIdx);
    if (!staff || !segment) {
        return;
    }
    const Fraction tick = segment->tick();
    const bool isTab = staff->isTabStaff(tick);
    const StaffType* typeAtTick = staff->staffType(tick);
    const Part* part = staff->part();
    const track_idx_t startTrack = part ? part->startTrack() : staffIdx * VOICES;
    const track_idx_t endTrack = part ? part->endTrack() : staffIdx * VOICES + VOICES;
    const track_idx_t ownStart = staffIdx * VOICES;

    if (isTab) {
        for (track_idx_t t = ownStart; t < ownStart + VOICES; ++t) {
            EngravingItem* e = segment->element(t);
            if (e && e->isChord()) {
                for (Note* n : static_cast<Chord*>(e)->notes()) {
                    if (n->accidental()) {
                        n->accidental()->mutldata()->setIsSkipDraw(true);
                    }
                }
            }
        }
    }

    const StaffType* typeAt0 = staff->staffType(Fraction(0, 1));
    const bool stemmed = typeAt0 && (typeAt0->stemThrough() || typeAt0->isCommonTabStaff());
    if (isTab && !stemmed) {
        for (track_idx_t t = startTrack; t < endTrack; ++t) {
            EngravingItem* e = segment->element(t);
            if (e && e->isChord() && e->vStaffIdx() == staffIdx) {
                e->mutldata()->setPosX(0.0);
            }
        }
        for (track_idx_t t = ownStart; t < ownStart + VOICES; ++t) {
            EngravingItem* e = segment->element(t);
            if (e && e->vStaffIdx() == staffIdx) {
                TLayout::layoutItem(e, ctx);
            }
        }
        return;
    }

    ChordPosInfo info = calculateChordPosInfo(segment, staffIdx, startTrack, endTrack, ctx);
    if (info.upVoices + info.downVoices > 0 && typeAtTick
        && (typeAtTick->stemThrough() || typeAtTick->isCommonTabStaff())) {
        calculateMaxNoteWidths(info, tick, staff, ctx);
        OffsetInfo offsets = centreChords(segment, info, staffIdx, tick, ctx);
        calculateChordOffsets(segment, staffIdx, tick, offsets, info, ctx);
        applyChordOffsets(segment, staffIdx, startTrack, endTrack, offsets, info, ctx);
    }

    if (!isTab) {
        for (Chord* c : info.chords) {
            updateLedgerLines(c, ctx);
            for (Chord* g : c->graceNotes()) {
                updateLedgerLines(g, ctx);
            }
        }
        AccidentalsLayout::layoutAccidentals(info.chords, ctx);
        for (Chord* c : info.chords) {
            for (Chord* g : c->graceNotes()) {
                std::vector<Chord*> one { g };
                AccidentalsLayout::layoutAccidentals(one, ctx);
            }
        }
    }

    for (track_idx_t t = startTrack; t < endTrack; ++t) {
        EngravingItem* e = segment->element(t);
        if (e && e->vStaffIdx() == staffIdx) {
            TLayout::layoutItem(e, ctx);
        }
    }

    for (Chord* c : info.chords) {
        Ornament* orn = c->findOrnament(false);
        if (orn && orn->showCueNote()) {
            TLayout::layoutOrnamentCueNote(orn, ctx);
        }
    }
}

ChordPosInfo ChordLayout::calculateChordPosInfo(Segment* segment, staff_idx_t staffIdx, track_idx_t partStartTrack,
                                                             track_idx_t partEndTrack, LayoutContext& ctx)
{
    ChordPosInfo info;
    for (track_idx_t t = partStartTrack; t < partEndTrack; ++t) {
        EngravingItem* e = segment->element(t);
        if (!e || !e->isChord()) {
            continue;
        }
        Chord* chord = static_cast<Chord*>(e);
        if (chord->vStaffIdx() != staffIdx) {
            continue;
        }
        info.chords.push_back(chord);
        bool hasGraceBefore = false;
        for (Chord* g : chord->graceNotes()) {
            if (g->isGraceBefore()) {
                hasGraceBefore = true;
            }
            std::vector<Note*> gnotes = g->notes();
            layoutChords2(gnotes, g->ldata()->up, ctx);
            std::vector<Chord*> gone { g };
            layoutChords3(gone, gnotes, g->staff(), ctx);
        }
        const bool beamed = chord->beam() != nullptr;
        if (chord->ldata()->up) {
            ++info.upVoices;
            info.upStemNotes.insert(info.upStemNotes.end(), chord->notes().begin(), chord->notes().end());
            info.upDots = std::max(info.upDots, chord->dots());
            info.maxUpMag = std::max(info.maxUpMag, chord->mag());
            if (!info.upHooks && !beamed) {
                info.upHooks = chord->hook() != nullptr;
            }
            if (hasGraceBefore) {
                info.upGrace = true;
            }
        } else {
            ++info.downVoices;
            info.downStemNotes.insert(info.downStemNotes.end(), chord->notes().begin(), chord->notes().end());
            info.downDots = std::max(info.downDots, chord->dots());
            info.maxDownMag = std::max(info.maxDownMag, chord->mag());
            if (!info.downHooks && !beamed) {
                info.downHooks = chord->hook() != nullptr;
            }
            if (hasGraceBefore) {
                info.downGrace = true;
            }
        }
    }
    return info;
}


void ChordLayout::calculateMaxNoteWidths(ChordPosInfo& info, const Fraction& tick, const Staff* staff, LayoutContext& ctx)
{
    const double nhw = chordScoreHeadWidth(staff, tick);
    info.maxUpWidth = info.maxUpMag * nhw;
    info.maxDownWidth = info.maxDownMag * nhw;
    if (info.upVoices > 1) {
        chordSortNotesLowestFirst(info.upStemNotes);
    }
    if (info.upVoices > 0) {
        info.maxUpWidth = std::max(info.maxUpWidth, layoutChords2(info.upStemNotes, true, ctx));
    }
    if (info.downVoices > 1) {
        chordSortNotesLowestFirst(info.downStemNotes);
    }
    if (info.downVoices > 0) {
        info.maxDownWidth = std::max(info.maxDownWidth, layoutChords2(info.downStemNotes, false, ctx));
    }
}

double ChordLayout::layoutChords2(std::vector<Note*>& notes, bool up, LayoutContext& ctx)
{
    if (notes.empty()) {
        return 0.0;
    }
    const size_t n = notes.size();
    int prevLine = 1000;
    bool prevVisible = false;
    const Chord* firstChord = notes.front()->chord();
    staff_idx_t prevStaff = firstChord ? firstChord->vStaffIdx() : 0;
    track_idx_t prevTrack = firstChord ? firstChord->track() : 0;
    bool onLeft = firstChord ? firstChord->ldata()->up : up;
    const Note* prevNote = nullptr;
    double maxWidth = 0.0;

    for (size_t k = 0; k < n; ++k) {
        Note* note = up ? notes[k] : notes[n - 1 - k];
        Chord* chord = note->chord();
        if (!chord) {
            continue;
        }
        const bool isTab = note->staff() && note->staff()->isTabStaff(chord->tick());
        if (isTab) {
            TLayout::layoutItem(note, ctx);
        }
        const int line = note->stringOrLine();
        const staff_idx_t staffIdx = chord->vStaffIdx();
        bool conflict = false;
        if (std::abs(prevLine - line) < 2 && staffIdx == prevStaff) {
            if (note->visible() && prevVisible) {
                if (note->track() == prevTrack) {
                    conflict = true;
                } else if (prevNote && Chord::combineVoice(chord, prevNote->chord())) {
                    conflict = true;
                }
            }
        }
        const bool chordUp = chord->ldata()->up;
        if (conflict || onLeft != chordUp) {
            onLeft = !onLeft;
        }
        note->setHidden(false);
        note->setDotsHidden(false);
        if (chord->noteType() == NoteType::NORMAL) {
            chord->mutldata()->setPosX(0.0);
        }
        bool mirror = false;
        switch (note->userMirror()) {
        case DirectionH::AUTO: mirror = onLeft != chordUp;
            break;
        case DirectionH::LEFT: mirror = !chordUp;
            break;
        case DirectionH::RIGHT: mirror = chordUp;
            break;
        }
        note->mutldata()->mirror = mirror;
        if (Stem* stem = chord->stem()) {
            stem->mutldata()->setPosX(StemLayout::stemPosX(chord));
            TLayout::layoutStem(stem, stem->mutldata(), ctx.conf());
        }
        if (!mirror) {
            if (isTab) {
                const StaffType* type = note->staff()->staffTypeForElement(note);
                const double w = note->tabHeadWidth(type) + 2.0 * ctx.conf().styleD(Sid::tabFretPadding) * note->spatium();
                maxWidth = std::max(maxWidth, w);
            } else {
                maxWidth = std::max(maxWidth, note->bboxRightPos());
            }
        }
        prevLine = line;
        prevVisible = note->visible();
        prevStaff = staffIdx;
        prevTrack = note->track();
        prevNote = note;
    }
    return maxWidth;
}

OffsetInfo ChordLayout::centreChords(const Segment*, ChordPosInfo& info, staff_idx_t staffIdx, const Fraction& tick,
                                     LayoutContext& ctx)
{
    OffsetInfo o {};
    const Staff* staff = ctx.dom().staff(staffIdx);
    if (!staff || staff->isTabStaff(tick)) {
        return o;
    }
    const double staffMag = staff->staffMag(tick);
    const double nhw = chordScoreHeadWidth(staff, tick);
    const double tolerance = kVoiceWidthTolerance * staff->spatium(tick);

    const double upExcess = info.maxUpWidth - nhw;
    const double upExtra = info.maxUpWidth - nhw * (staffMag > 0.0 ? info.maxUpMag / staffMag : 1.0);
    if (upExcess > tolerance) {
        o.centerUp = -upExcess / 2.0;
        info.maxUpWidth += -upExcess / 2.0;
        if (upExtra > tolerance) {
            o.centerUp = -upExcess / 2.0 + upExtra;
            o.oversizeUp = upExtra;
        }
    } else if (-upExcess > tolerance) {
        o.centerUp = -upExcess / 2.0;
        if (upExtra > tolerance) {
            o.oversizeUp = upExtra;
            o.centerUp = o.centerAdjustUp = -upExcess / 2.0 + upExtra;
        } else {
            o.centerAdjustUp = -upExcess / 2.0;
        }
    }

    const double downExcess = info.maxDownWidth - nhw;
    if (downExcess > tolerance) {
        o.centerDown = -downExcess / 2.0;
        info.maxDownWidth = nhw + downExcess / 2.0;
    } else if (-downExcess > tolerance) {
        o.centerDown = o.centerAdjustDown = -downExcess / 2.0;
    }
    return o;
}

namespace {
// The two notes whose distance decides how two voices of one staff collide, and what follows.
struct VoicePair {
    Note* bottomUp = nullptr;       // lowest note of the up-stem voices
    Note* topDown = nullptr;        // highest note of the down-stem voices
    Chord* bottomUpChord = nullptr;
    Chord* topDownChord = nullptr;
    int bottomUpLine = 0;
    int topDownLine = 0;
    int separation = 0;             // topDownLine - bottomUpLine: positive when the up voice is above
    double sp = 0.0;
    int staffLines = 0;
    bool isTab = false;
};

// What the walk over the overlapping notes of the two voices found.
struct VoiceOverlapWalk {
    bool share = true;              // the unison heads can be drawn once for both voices
    bool unisonMet = false;
    bool secondUp = false;          // a second met in an up-stem chord
    bool secondDown = false;        // a second met in a down-stem chord
};

// Whether a stem of one voice runs into the other voice's ledger lines.
struct VoiceStemReach {
    int downStemHalfSpaces = 0;
    bool downStemReachesLedgers = false;
    bool upStemReachesLedgers = false;
    bool any() const { return downStemReachesLedgers || upStemReachesLedgers; }
};

// The voices are a second apart: the dotted up voice moves right, else the down voice moves right
// so that its heads touch the up voice's stem.
void offsetVoicesASecondApart(const VoicePair& v, OffsetInfo& o, const ChordPosInfo& info, const LayoutContext& ctx)
{
    if (info.upDots && !info.downDots) {
        o.upOffset = info.maxDownWidth + kVoiceDottedClearance * v.sp;
        o.tracksToAdjust.insert(v.bottomUp->track());
        return;
    }
    double stemWidth = 0.0;
    if (v.topDownChord->stem() && v.bottomUpChord->stem()) {
        stemWidth = v.topDownChord->stem()->lineWidthMag();
    } else {
        const bool breve = v.topDownChord->actualDurationType().headType() == NoteHeadType::HEAD_BREVIS
                           || v.bottomUpChord->actualDurationType().headType() == NoteHeadType::HEAD_BREVIS;
        if (!breve) {
            stemWidth = chordStyleMM(ctx, Sid::stemWidth) * v.topDownChord->mag();
        }
    }
    o.downOffset = info.maxUpWidth - stemWidth;
    o.tracksToAdjust.insert(v.topDown->track());
}

// The notes of each voice within a step of the other voice, lowest first.
std::vector<Note*> collectOverlappingNotes(const VoicePair& v, const ChordPosInfo& info)
{
    std::vector<Note*> overlap;
    overlap.reserve(8);
    for (Note* n : info.upStemNotes) {
        if (n->stringOrLine() >= v.topDownLine - 1) {
            overlap.push_back(n);
        } else {
            break;
        }
    }
    for (auto it = info.downStemNotes.rbegin(); it != info.downStemNotes.rend(); ++it) {
        if ((*it)->stringOrLine() <= v.bottomUpLine + 1) {
            overlap.push_back(*it);
        } else {
            break;
        }
    }
    chordSortNotesLowestFirst(overlap);
    return overlap;
}

// Walks the overlapping notes bottom up and decides whether unison heads can be shared; notes
// that cannot are recorded with their neighbour.
// After this: o.tracksToAdjust holds every track that must take its voice's offset.
VoiceOverlapWalk walkOverlappingNotes(const std::vector<Note*>& overlap, int separation, OffsetInfo& o)
{
    VoiceOverlapWalk walk;
    bool gapMet = false;
    const Note* prev = overlap.empty() ? nullptr : overlap.front();
    track_idx_t prevTrack = orva::nidx;
    int prevLine = 1000;
    for (Note* n : overlap) {
        if (separation < 0 && n->ldata()->mirror) {
            walk.share = false;
            continue;
        }
        const int line = n->stringOrLine();
        const int steps = prevLine - line;
        bool rec = false;
        if (steps == 0) {
            const Chord* c = n->chord();
            const Chord* pc = prev->chord();
            NoteHeadType ht = n->headType() == NoteHeadType::HEAD_AUTO ? c->actualDurationType().headType() : n->headType();
            NoteHeadType pht = prev->headType() == NoteHeadType::HEAD_AUTO ? pc->actualDurationType().headType()
                               : prev->headType();
            gapMet = false;
            walk.unisonMet = true;
            if (n->headGroup() != prev->headGroup() || n->tpc() != prev->tpc() || n->ldata()->mirror
                || prev->ldata()->mirror) {
                rec = true;
            } else if (c->isSmall() != pc->isSmall()
                       && !(ht == NoteHeadType::HEAD_QUARTER && pht == NoteHeadType::HEAD_QUARTER)) {
                rec = true;
            } else {
                const bool sameShape = c->dots() == pc->dots() && c->stem() && pc->stem() && ht == pht
                                       && !n->isSmall() && !prev->isSmall();
                const bool fixedHeads = (n->headType() != NoteHeadType::HEAD_AUTO
                                         || prev->headType() != NoteHeadType::HEAD_AUTO) && ht == pht;
                if (sameShape || fixedHeads) {
                    rec = !walk.share;
                } else {
                    rec = !(walk.share && (n->visible() != prev->visible()));
                }
            }
        } else if (steps == 1) {
            if (separation < 0) {
                walk.secondUp |= n->chord()->ldata()->up;
                walk.secondDown |= !n->chord()->ldata()->up;
                rec = true;
            } else {
                rec = !walk.share;
            }
        } else {
            if (walk.share && !gapMet) {
                gapMet = true;
            } else {
                gapMet = true;
                rec = true;
            }
        }
        if (rec) {
            o.tracksToAdjust.insert(n->track());
            if (prevTrack != orva::nidx) {
                o.tracksToAdjust.insert(prevTrack);
            }
            walk.share = false;
        }
        prev = n;
        prevTrack = n->track();
        prevLine = line;
    }
    walk.share = walk.share && !gapMet;
    return walk;
}

// Whether either voice's stem runs into the other voice's ledger lines (only without a unison).
VoiceStemReach measureStemReach(const VoicePair& v, const Staff* staff, bool unisonMet)
{
    VoiceStemReach reach;
    if (unisonMet) {
        return reach;
    }
    const double sp = v.sp;
    if (v.topDownChord->stem() && sp > 0.0) {
        reach.downStemHalfSpaces
            = int(std::round(v.topDownChord->stem()->ldata()->bbox(LD_ACCESS::MAYBE_NOTINITED).height() / sp * 2.0));
    }
    const int lines2 = 2 * staff->lines(v.bottomUpChord->tick());
    reach.downStemReachesLedgers = v.topDownChord->stem() && v.bottomUpLine >= lines2 && v.topDownLine < v.bottomUpLine
                                   && v.topDownLine + reach.downStemHalfSpaces >= lines2;
    int upStemHalf = 0;
    if (v.bottomUpChord->stem() && sp > 0.0) {
        upStemHalf = int(std::round(v.bottomUpChord->stem()->ldata()->bbox(LD_ACCESS::MAYBE_NOTINITED).height() / sp * 2.0));
    }
    reach.upStemReachesLedgers = v.bottomUpChord->stem() && v.topDownLine <= -2 && v.topDownLine < v.bottomUpLine
                                 && v.bottomUpLine - upStemHalf < -1;
    return reach;
}

// Unison heads drawn once for both voices: one of two equal dot sets is hidden, and a small
// chord's centring is undone.
void shareUnisonHeads(const std::vector<Note*>& overlap, OffsetInfo& o)
{
    if (overlap.size() < 2) {
        return;
    }
    for (int i = int(overlap.size()) - 2; i >= 0; i -= 2) {
        Note* n1 = overlap[size_t(i)];
        Note* n2 = overlap[size_t(i) + 1];
        Chord* c1 = n1->chord();
        Chord* c2 = n2->chord();
        auto hasUserOffset = [](const Chord* c) {
            return std::abs(c->offset().x()) > 1e-7 || std::abs(c->offset().y()) > 1e-7;
        };
        if (hasUserOffset(c1) || hasUserOffset(c2)) {
            continue;
        }
        Chord* adjusted = nullptr;
        if (c1->dots() == c2->dots()) {
            if (c1->isSmall()) {
                n1->setDotsHidden(true);
                adjusted = c1;
            } else if (!c2->isSmall()) {
                const bool oddVoice = n1->voice() & 1;
                if (n1->line() & 1) {
                    (oddVoice ? n2 : n1)->setDotsHidden(true);
                } else {
                    (oddVoice ? n1 : n2)->setDotsHidden(true);
                }
                continue;
            } else {
                n2->setDotsHidden(true);
            }
        }
        if (!adjusted) {
            if (c1->isSmall() && !c2->isSmall()) {
                adjusted = c1;
            } else if (c2->isSmall() && !c1->isSmall()) {
                adjusted = c2;
            }
        }
        if (adjusted) {
            if (adjusted->ldata()->up) {
                o.centerUp *= 2.0;
            } else {
                o.centerDown = 0.0;
            }
        }
    }
}

// Overlapping voices that cannot share: the first rule that fits sets the up or the down offset.
// After this: info.downDots is 0 when the up voice has no stem to set its dots against.
void offsetOverlappingVoices(const VoicePair& v, const VoiceOverlapWalk& walk, const VoiceStemReach& reach, OffsetInfo& o,
                             ChordPosInfo& info, const LayoutContext& ctx)
{
    const double sp = v.sp;
    const double ledger = chordStyleMM(ctx, Sid::ledgerLineLength);
    const double ledgerGap = kVoiceLedgerStemClearance * sp;
    const bool stemReachesLedgers = reach.any();
    const bool unisonMet = walk.unisonMet;
    const bool secondUp = walk.secondUp;
    const bool secondDown = walk.secondDown;

    if (info.upDots && !info.downDots && (unisonMet || secondUp || secondDown)) {
        o.upOffset = info.maxDownWidth + kVoiceDottedClearance * sp;
    } else if (unisonMet && v.bottomUpLine == v.topDownLine && (!info.downGrace || info.upGrace)) {
        o.downOffset = info.maxUpWidth + kVoiceUnisonClearance * sp;
    } else if (unisonMet || secondUp) {
        o.upOffset = info.maxDownWidth + kVoiceUnisonClearance * sp;
    } else if (info.downHooks && !info.upHooks && !(info.upDots && !info.downDots)) {
        o.downOffset = info.maxUpWidth + (stemReachesLedgers ? ledgerGap + ledger : kVoiceFlagClearance * sp);
    } else if (secondDown) {
        if (info.downDots && !info.upDots) {
            o.downOffset = info.maxUpWidth + (stemReachesLedgers ? ledgerGap + ledger : kVoiceSecondOverlap * sp);
        } else {
            const bool outside = v.topDownLine < -1 || v.bottomUpLine >= 2 * v.staffLines;
            o.upOffset = info.maxDownWidth + (outside ? ledger - ledgerGap - kVoiceSecondOverlap * sp : -kVoiceSecondOverlap * sp);
            if (info.downHooks) {
                const double hookW = v.topDownChord->hook() ? v.topDownChord->hook()->width() : 0.0;
                o.upOffset = stemReachesLedgers ? ledgerGap + ledger + hookW : o.upOffset + kVoiceFlagClearance * sp;
            }
        }
    } else {
        // Side by side by the stems: the larger of the room the down stem and the up stem need.
        double downStemCand = 0.0;
        double upStemCand = 0.0;
        double stemGap = kVoiceStemClearance;
        if (v.isTab) {
            downStemCand = upStemCand = StemLayout::stemPosX(v.bottomUpChord);
            stemGap = 0.0;
        }
        if (v.topDownChord->stem()) {
            downStemCand += v.topDownChord->stem()->lineWidthMag()
                            + (reach.downStemReachesLedgers ? ledgerGap + ledger : stemGap * sp);
        }
        if (v.bottomUpChord->stem()) {
            upStemCand += v.bottomUpChord->stem()->lineWidthMag()
                          + (reach.upStemReachesLedgers ? ledgerGap + ledger + info.maxDownWidth - info.maxUpWidth
                             : stemGap * sp + std::max(0.0, info.maxDownWidth - info.maxUpWidth));
        } else {
            info.downDots = 0;
        }
        o.upOffset = std::max(downStemCand, upStemCand);
        const int straightAdd = ctx.conf().styleB(Sid::useStraightNoteFlags) ? 2 : 1;
        const int highestUpLine = info.upStemNotes.back()->stringOrLine();
        if (info.downHooks
            && (reach.downStemReachesLedgers || v.topDownLine + reach.downStemHalfSpaces + straightAdd > highestUpLine)) {
            const double hookW = v.topDownChord->hook() ? v.topDownChord->hook()->width() : 0.0;
            if (reach.downStemReachesLedgers) {
                o.upOffset = ledgerGap + ledger + hookW;
            }
            if (v.isTab) {
                o.upOffset = hookW + info.maxDownWidth;
            }
            o.upOffset = std::max(o.upOffset, info.maxDownWidth + kVoiceDottedClearance * sp);
            o.dotAdjustThreshold = info.maxUpWidth - kVoiceDotThresholdMargin * sp;
        }
        if (o.centerDown > 0.0) {
            o.centerDown = 0.0;
            o.centerAdjustDown = 0.0;
            o.dotAdjustThreshold = o.upOffset - info.maxDownWidth + info.maxUpWidth - kVoiceDotThresholdMargin * sp;
        }
    }
}

// Extra shift for the voice that must clear the other voice's dots.
void addDotClearance(const VoicePair& v, OffsetInfo& o, const ChordPosInfo& info, const LayoutContext& ctx)
{
    if ((info.upDots > 0) != (info.downDots > 0)) {
        const int n = info.upDots > 0 ? info.upDots : info.downDots;
        const double m = info.upDots > 0 ? info.maxUpMag : info.maxDownMag;
        const Chord* anyChord = info.upDots > 0 ? v.bottomUpChord : v.topDownChord;
        double adj = anyChord->symWidth(SymId::augmentationDot) + chordStyleMM(ctx, Sid::dotNoteDistance);
        if (n >= 2) {
            adj += chordStyleMM(ctx, Sid::dotDotDistance) * (n - 1);
        }
        o.dotAdjust = std::max(0.0, m * adj - o.dotAdjustThreshold);
    }
    if (v.separation == 1) {
        o.dotAdjust += kVoiceDottedClearance * v.sp;
    }
}
}

void ChordLayout::calculateChordOffsets(Segment*, staff_idx_t staffIdx, const Fraction& tick, OffsetInfo& o, ChordPosInfo& info,
                                        LayoutContext& ctx)
{
    if (info.upVoices == 0 || info.downVoices == 0 || info.upStemNotes.empty() || info.downStemNotes.empty()) {
        return;
    }
    const Staff* staff = ctx.dom().staff(staffIdx);
    if (!staff) {
        return;
    }
    VoicePair v;
    v.sp = staff->spatium(tick);
    v.staffLines = staff->lines(tick);
    v.bottomUp = info.upStemNotes.front();
    v.topDown = info.downStemNotes.back();
    v.bottomUpChord = v.bottomUp->chord();
    v.topDownChord = v.topDown->chord();
    v.bottomUpLine = v.bottomUp->stringOrLine();
    v.topDownLine = v.topDown->stringOrLine();
    v.separation = v.topDownLine - v.bottomUpLine;
    v.isTab = staff->isTabStaff(tick);

    if (v.separation == 1) {
        offsetVoicesASecondApart(v, o, info, ctx);
    } else if (v.separation <= 0) {
        const std::vector<Note*> overlap = collectOverlappingNotes(v, info);
        const VoiceOverlapWalk walk = walkOverlappingNotes(overlap, v.separation, o);
        const VoiceStemReach reach = measureStemReach(v, staff, walk.unisonMet);
        if (walk.share) {
            shareUnisonHeads(overlap, o);
        } else {
            offsetOverlappingVoices(v, walk, reach, o, info, ctx);
        }
    }
    addDotClearance(v, o, info, ctx);
}

void ChordLayout::applyChordOffsets(Segment* segment, staff_idx_t staffIdx, track_idx_t partStartTrack, track_idx_t partEndTrack,
                                    const OffsetInfo& o, ChordPosInfo& info, LayoutContext& ctx)
{
    for (track_idx_t t = partStartTrack; t < partEndTrack; ++t) {
        EngravingItem* e = segment->element(t);
        if (!e || !e->isChord() || e->vStaffIdx() != staffIdx) {
            continue;
        }
        Chord* chord = static_cast<Chord*>(e);
        double x = chord->ldata()->pos().x();
        const bool takesOffset = chord->shouldCombineVoice() || o.tracksToAdjust.count(chord->track()) > 0;
        if (chord->ldata()->up) {
            if (takesOffset && std::abs(o.upOffset) > 1e-9) {
                x += o.upOffset + o.centerAdjustDown + o.oversizeUp;
                if (info.downDots && !info.upDots) {
                    x += o.dotAdjust;
                }
            } else {
                x += o.centerUp;
            }
        } else {
            if (takesOffset && std::abs(o.downOffset) > 1e-9) {
                x += o.downOffset + o.centerAdjustUp;
                if (info.upDots && !info.downDots) {
                    x += o.dotAdjust;
                }
            } else {
                x += o.centerDown;
            }
        }
        chord->mutldata()->setPosX(chordFiniteOr0(x));
    }

    std::vector<Note*> notes;
    notes.reserve(info.upStemNotes.size() + info.downStemNotes.size());
    if (info.upVoices) {
        notes.insert(notes.end(), info.upStemNotes.begin(), info.upStemNotes.end());
    }
    if (info.downVoices) {
        notes.insert(notes.end(), info.downStemNotes.begin(), info.downStemNotes.end());
    }
    if (info.upVoices + info.downVoices > 1) {
        chordSortNotesLowestFirst(notes);
    }
    layoutChords3(info.chords, notes, ctx.dom().staff(staffIdx), ctx);
}

namespace {
constexpr int CHORD_DOT_TABLE_SIZE = 12;

// The entry of the per-voice head-edge table for a chord drawn on this staff; -1 when the
// chord belongs to a staff further away than one above or below.
int chordDotTableIndex(const Chord* c, staff_idx_t staffIdx)
{
    const long long idx = (static_cast<long long>(c->staffIdx()) - static_cast<long long>(staffIdx)) * 4
                          + static_cast<long long>(c->voice()) + 4;
    return idx >= 0 && idx < CHORD_DOT_TABLE_SIZE ? int(idx) : -1;
}

bool chordNoteDotUp(const Note* n)
{
    return n->ldata()->dotPosition != DirectionV::DOWN;
}

DirectionV chordVoiceDotDefault(const Note* n)
{
    return (n->voice() & 1) ? DirectionV::DOWN : DirectionV::UP;
}

bool chordNoteTakesPartInDots(const Note* n)
{
    const Chord* c = n->chord();
    return n->visible() && !n->dotsHidden() && c && c->dots() > 0;
}

double chordRightEdgeOfHeads(const Chord* c)
{
    const double cx = c->ldata()->pos().x() + c->offset().x();
    double r = cx;
    for (const Note* n : c->notes()) {
        r = std::max(r, cx + n->ldata()->pos().x() + n->headBodyWidth());
    }
    return r;
}
}

void ChordLayout::layoutChords3(const std::vector<Chord*>& chords, const std::vector<Note*>& notes, const Staff* staff,
                                LayoutContext& ctx)
{
    if (!staff || chords.empty()) {
        return;
    }
    const Segment* seg = chords.front()->segment();
    const Fraction tick = seg ? seg->tick() : chords.front()->tick();
    const double sp = staff->spatium(tick);
    const double lineDistance = staff->lineDistance(tick);
    const StaffType* type = staff->staffType(tick);
    const int stepOffset = type ? type->stepOffset() : 0;
    const staff_idx_t staffIdx = staff->idx();

    std::array<double, CHORD_DOT_TABLE_SIZE> dotTable {};
    double upDotX = 0.0;
    double downDotX = 0.0;

    setDotPositions(notes);
    placeDots(chords, notes);

    for (Chord* chord : chords) {
        if (StemSlash* slash = chord->stemSlash()) {
            TLayout::layoutStemSlash(slash, slash->mutldata(), ctx.conf());
        }
        double w = 0.0;
        if (chord->stem()) {
            w = chord->stem()->lineWidthMag();
        } else if (chord->actualDurationType().headType() == NoteHeadType::HEAD_WHOLE) {
            w = chordStyleMM(ctx, Sid::stemWidth) * chord->mag();
        }
        const bool up = chord->ldata()->up;
        const double stemX = chord->stem() ? chord->stem()->ldata()->pos().x() : StemLayout::stemPosX(chord);
        const double chordHeadWidth = chord->noteHeadWidth();
        const double chordX = chord->ldata()->pos().x() + chord->offset().x();

        std::vector<Note*> sorted = chord->notes();
        std::stable_sort(sorted.begin(), sorted.end(), [](const Note* a, const Note* b) { return a->line() < b->line(); });

        double rightEdge = -std::numeric_limits<double>::max();
        const int tableIdx = chord->dots() ? chordDotTableIndex(chord, staffIdx) : -1;
        for (Note* note : sorted) {
            double x = 0.0;
            const double bodyW = note->headBodyWidth();
            if (note->ldata()->mirror) {
                x = up ? stemX - w : w - bodyW;
            } else if (up) {
                x = chordHeadWidth - bodyW;
            }
            const double y = sp * lineDistance * 0.5 * (note->line() + stepOffset);
            if (!orva::RealIsEqual(y, note->ldata()->pos().y())) {
                note->mutldata()->setPosY(chordFiniteOr0(y));
                if (Stem* stem = chord->stem()) {
                    TLayout::layoutStem(stem, stem->mutldata(), ctx.conf());
                    if (Hook* hook = chord->hook()) {
                        hook->mutldata()->setPosY(stem->flagPosition().y());
                    }
                }
            }
            const double edge = chordX + x + bodyW;
            if (tableIdx >= 0) {
                dotTable[size_t(tableIdx)] = std::max(dotTable[size_t(tableIdx)], edge);
            }
            note->mutldata()->setPosX(chordFiniteOr0(x));
            rightEdge = std::max(rightEdge, edge);
        }

        if (chord->dots()) {
            if (chordHasDotsAllInvisible(chord)) {
                chord->setDotPosX(chordFiniteOr0(rightEdge));
            } else if (up) {
                upDotX = std::max(upDotX, rightEdge);
            } else {
                downDotX = std::max(downDotX, rightEdge);
            }
        }
    }

    setDotX(chords, dotTable, staff, upDotX, downDotX);
}

void ChordLayout::setDotPositions(const std::vector<Note*>& notes)
{
    if (notes.size() == 1) {
        Note* n = notes.front();
        n->mutldata()->dotPosition = n->userDotPosition() != DirectionV::AUTO ? n->userDotPosition() : chordVoiceDotDefault(n);
        return;
    }
    for (size_t i = notes.size(); i-- > 0;) {
        Note* note = notes[i];
        if (note->userDotPosition() != DirectionV::AUTO) {
            note->mutldata()->dotPosition = note->userDotPosition();
            continue;
        }
        if (!chordNoteTakesPartInDots(note)) {
            note->mutldata()->dotPosition = chordVoiceDotDefault(note);
            continue;
        }
        Note* upper = i + 1 < notes.size() ? notes[i + 1] : nullptr;
        Note* lower = i > 0 ? notes[i - 1] : nullptr;
        auto counts = [&](const Note* other) {
            return other && chordNoteTakesPartInDots(other) && Chord::combineVoice(note->chord(), other->chord());
        };
        if (!counts(upper)) {
            upper = nullptr;
        }
        if (!counts(lower)) {
            lower = nullptr;
        }
        const int line = note->line();
        const int above = upper ? line - upper->line() : 1000;
        const int below = lower ? lower->line() - line : 1000;
        DirectionV pos = chordVoiceDotDefault(note);
        if ((line & 1) == 0) {
            if (above == 1 && below != 1) {
                pos = DirectionV::DOWN;
            } else if (below == 1 && above != 1) {
                pos = DirectionV::UP;
            }
        } else if (above == 0 && upper && upper->chord()->dots()) {
            if ((note->voice() & 1) == 0) {
                pos = DirectionV::UP;
            } else if (upper->voice() & 1) {
                pos = DirectionV::DOWN;
            } else {
                upper->mutldata()->dotPosition = DirectionV::UP;
            }
        }
        note->mutldata()->dotPosition = pos;
    }
}

void ChordLayout::getNoteListForDots(Chord* c, std::vector<Note*>& topDownNotes, std::vector<Note*>& bottomUpNotes,
                                     std::vector<int>& anchoredDots)
{
    const staff_idx_t vStaff = c->vStaffIdx();
    const Part* part = c->part();
    const Segment* seg = c->segment();
    const Measure* measure = c->measure();
    const track_idx_t partStart = part ? part->startTrack() : vStaff * VOICES;
    const track_idx_t partEnd = part ? part->endTrack() : vStaff * VOICES + VOICES;
    const staff_idx_t firstStaff = partStart / VOICES;
    const staff_idx_t lastStaff = partEnd > 0 ? (partEnd - 1) / VOICES : 0;
    const bool hasVoices = measure && measure->hasVoices(vStaff, c->tick(), c->actualTicks());

    auto chordAt = [&](track_idx_t t) -> Chord* {
        EngravingItem* e = seg ? seg->element(t) : nullptr;
        return e && e->isChord() ? static_cast<Chord*>(e) : nullptr;
    };

    track_idx_t startTrack = vStaff * VOICES;
    bool movedInAbove = false;
    if (seg && vStaff != firstStaff) {
        for (track_idx_t t = firstStaff * VOICES; t < firstStaff * VOICES + VOICES; ++t) {
            const Chord* other = chordAt(t);
            if (other && other->vStaffIdx() == vStaff) {
                startTrack = t;
                movedInAbove = true;
                break;
            }
        }
    }
    track_idx_t endTrack = startTrack;
    bool collect = false;
    if (seg && vStaff != lastStaff) {
        for (track_idx_t t = (vStaff + 1) * VOICES; t < partEnd; ++t) {
            const Chord* other = chordAt(t);
            if (other && other->vStaffIdx() == vStaff) {
                endTrack = std::min(partEnd, (vStaff + 2) * VOICES);
                collect = true;
                break;
            }
        }
    }
    if (!collect && (movedInAbove || hasVoices)) {
        endTrack = vStaff * VOICES + VOICES;
        collect = true;
    }

    if (collect && seg) {
        for (track_idx_t t = startTrack; t < endTrack; ++t) {
            Chord* other = chordAt(t);
            if (!other || other->vStaffIdx() != vStaff) {
                continue;
            }
            const bool toBottomUp = ((other->voice() & 1) && !other->ldata()->up) || other->staffMove() == -1;
            for (Note* n : other->notes()) {
                if (n->line() & 1) {
                    anchoredDots.push_back(n->line());
                } else if (toBottomUp) {
                    bottomUpNotes.push_back(n);
                } else {
                    topDownNotes.push_back(n);
                }
            }
        }
    } else {
        const bool oddDown = (c->voice() & 1) && !c->ldata()->up;
        for (Note* n : c->notes()) {
            const int line = n->line();
            if ((line & 1) == 0) {
                topDownNotes.push_back(n);
                continue;
            }
            if (anchoredDots.empty() || anchoredDots.back() != line) {
                anchoredDots.push_back(line);
                continue;
            }
            int moved = oddDown ? line + 2 : line - 2;
            if (anchoredDots.size() >= 2 && anchoredDots[anchoredDots.size() - 2] == moved) {
                moved = oddDown ? line - 2 : line + 2;
            }
            anchoredDots.push_back(moved);
        }
    }
    std::stable_sort(topDownNotes.begin(), topDownNotes.end(), [](const Note* a, const Note* b) { return a->line() < b->line(); });
    std::stable_sort(bottomUpNotes.begin(), bottomUpNotes.end(), [](const Note* a, const Note* b) { return a->line() > b->line(); });
}

void ChordLayout::placeDots(const std::vector<Chord*>& chords, const std::vector<Note*>& notes)
{
    Chord* dotted = nullptr;
    for (Chord* c : chords) {
        if (c->dots() > 0) {
            dotted = c;
            break;
        }
        for (Note* n : c->notes()) {
            n->setDotRelativeLine(0);
        }
    }
    if (!dotted) {
        return;
    }
    const Staff* staff = dotted->staff();
    if (staff && staff->isTabStaff(dotted->tick())) {
        const StaffType* type = staff->staffTypeForElement(dotted);
        if (!type || !type->stemThrough()) {
            return;
        }
    }
    std::vector<Note*> topDown;
    std::vector<Note*> bottomUp;
    std::vector<int> anchored;
    topDown.reserve(notes.size());
    bottomUp.reserve(notes.size());
    anchored.reserve(notes.size() * 2);
    getNoteListForDots(dotted, topDown, bottomUp, anchored);

    auto isAnchored = [&](int line) { return std::find(anchored.begin(), anchored.end(), line) != anchored.end(); };

    for (Note* note : notes) {
        const int line = note->line();
        const Chord* chord = note->chord();
        if (line & 1) {
            bool sameLineBefore = false;
            for (const Note* other : chord->notes()) {
                if (other == note) {
                    break;
                }
                if (other->line() == line) {
                    sameLineBefore = true;
                    break;
                }
            }
            int rel = 0;
            if (sameLineBefore) {
                rel = (note->voice() & 1) ? (chord->ldata()->up ? -2 : 2) : -2;
            }
            note->setDotRelativeLine(rel);
            continue;
        }

        bool placed = false;
        for (const Note* other : bottomUp) {
            if (other->visible() != note->visible() || other != note) {
                continue;
            }
            const bool up = chordNoteDotUp(note);
            const int preferred = up ? line - 1 : line + 1;
            const int chosen = isAnchored(preferred) ? (up ? line + 1 : line - 1) : preferred;
            note->setDotRelativeLine(chosen - line);
            anchored.push_back(chosen);
            placed = true;
            break;
        }
        if (placed) {
            continue;
        }

        std::map<int, const Note*> taken;
        for (const Note* other : topDown) {
            if (other->visible() != note->visible()) {
                continue;
            }
            const int oline = other->line();
            const bool up = chordNoteDotUp(other);
            const int preferred = up ? oline - 1 : oline + 1;
            const int opposite = up ? oline + 1 : oline - 1;
            int chosen = 0;
            auto it = taken.find(preferred);
            if (it != taken.end()) {
                if (other != note) {
                    continue;
                }
                chosen = it->second == note ? preferred : opposite;
            } else {
                chosen = isAnchored(preferred) ? opposite : preferred;
            }
            if (other != note) {
                taken[chosen] = other;
                continue;
            }
            note->setDotRelativeLine(chosen - line);
            anchored.push_back(chosen);
            placed = true;
            break;
        }
        const bool finished = placed;
        ON_ASSERT_FAILED(finished) {
            note->setDotRelativeLine(0);
        }
    }
}

void ChordLayout::setDotX(const std::vector<Chord*>& chords, const std::array<double, 12>& dotTable, const Staff* staff,
                          double upDotX, double downDotX)
{
    const staff_idx_t staffIdx = staff ? staff->idx() : 0;
    std::set<track_idx_t> combined;
    std::set<track_idx_t> separated;
    for (const Chord* a : chords) {
        for (const Chord* b : chords) {
            if (a == b) {
                continue;
            }
            const bool combine = Chord::combineVoice(a, b);
            const bool aUp = a->ldata()->up;
            const bool bUp = b->ldata()->up;
            if (aUp != bUp) {
                const Chord* upC = aUp ? a : b;
                const Chord* downC = aUp ? b : a;
                if (downC->upLine() - upC->downLine() < 2 && combine) {
                    combined.insert(a->track());
                    combined.insert(b->track());
                }
            } else if (a->upLine() - b->downLine() < 2 && !combine) {
                separated.insert(a->track());
                separated.insert(b->track());
            }
        }
    }
    for (Chord* c : chords) {
        if (c->dots() && chordHasDotsAllInvisible(c)) {
            continue;
        }
        double x = 0.0;
        if (!combined.empty() && (combined.count(c->track()) || c->shouldCombineVoice())) {
            x = std::max(upDotX, downDotX);
        } else if (combined.empty() && c->shouldCombineVoice() && !separated.count(c->track())) {
            x = c->ldata()->up ? upDotX : downDotX;
        } else {
            const int idx = chordDotTableIndex(c, staffIdx);
            // A chord moved further than one staff has no column entry: its dots follow its own heads.
            x = idx >= 0 ? dotTable[size_t(idx)] : chordRightEdgeOfHeads(c);
        }
        c->setDotPosX(chordFiniteOr0(x));
    }
}

bool ChordLayout::chordHasDotsAllInvisible(const Chord* c)
{
    if (c->dots() == 0) {
        return false;
    }
    for (const Note* n : c->notes()) {
        for (const NoteDot* d : n->dots()) {
            if (d->visible()) {
                return false;
            }
        }
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// Ledger lines

void ChordLayout::updateLedgerLines(Chord* item, LayoutContext& ctx)
{
    int bottomLine = 8;
    int stepOffset = 0;
    double halfLineDistance = 0.5;
    bool linesVisible = true;
    track_idx_t track = 0;
    if (const Segment* seg = item->segment()) {
        const Fraction tick = seg->tick();
        const staff_idx_t vStaff = item->vStaffIdx();
        const Staff* staff = ctx.dom().staff(vStaff);
        if (staff) {
            bottomLine = 2 * staff->lines(tick) - 2;
            halfLineDistance = staff->lineDistance(tick) * 0.5;
            linesVisible = !staff->isLinesInvisible(tick);
            const StaffType* type = staff->staffType(tick);
            stepOffset = type ? type->stepOffset() : 0;
        }
        track = vStaff == orva::nidx ? orva::nidx : vStaff * VOICES;
    }
    const std::vector<Note*>& notes = item->notes();
    if (notes.empty() || (item->downLine() + stepOffset <= bottomLine + 1 && item->upLine() + stepOffset >= -1)) {
        item->resizeLedgerLinesTo(0);
        return;
    }

    struct LedgerRecord {
        int line = 0;
        double left = 0.0;
        double right = 0.0;
        bool visible = false;
    };
    std::array<LedgerRecord, 64> records;
    size_t count = 0;
    const double extra = chordStyleMM(ctx, Sid::ledgerLineLength);
    bool visible = false;

    for (int pass = 0; pass < 2; ++pass) {
        const bool below = pass == 0;
        double minX = std::numeric_limits<double>::max();
        double maxX = std::numeric_limits<double>::min();
        double widest = 0.0;
        const size_t passStart = count;
        int lastMade = below ? bottomLine : 0;
        const size_t n = notes.size();
        for (size_t k = 0; k < n; ++k) {
            const Note* note = below ? notes[k] : notes[n - 1 - k];
            const int l = note->line() + stepOffset;
            if (below ? l <= bottomLine + 1 : l >= -1) {
                break;
            }
            const int ledger = l < 0 ? ((l + 1) & ~1) : (l & ~1);
            const double x = note->ldata()->pos().x() + note->offset().x() + note->bboxXShift();
            const double noteMag = note->mag();
            auto between = [&](const LedgerRecord& r) { return below ? r.line <= ledger : r.line >= ledger; };
            if (x - extra * noteMag < minX) {
                minX = x - extra * noteMag;
                for (size_t i = passStart; i < count; ++i) {
                    if (between(records[i])) {
                        records[i].left = minX;
                    }
                }
            }
            widest = std::max(widest, note->headWidth());
            if (x + widest + extra * noteMag > maxX) {
                maxX = x + widest + extra * noteMag;
                for (size_t i = passStart; i < count; ++i) {
                    if (between(records[i])) {
                        records[i].right = maxX;
                    }
                }
            }
            visible = visible || note->visible();
            if (below) {
                for (int line = lastMade + 2; line <= ledger && count < records.size(); line += 2) {
                    records[count++] = { line, minX, maxX, visible };
                    lastMade = line;
                }
            } else {
                // Above the staff the lines are made from the note's line towards the staff.
                const int stop = lastMade;   // the line before the last one made (starts at 0)
                for (int line = ledger; line < stop && count < records.size(); line += 2) {
                    records[count++] = { line, minX, maxX, visible };
                }
                lastMade = std::min(lastMade, ledger);
            }
        }
    }

    item->resizeLedgerLinesTo(count);
    const double sp = item->spatium();
    const std::vector<LedgerLine*>& lines = item->ledgerLines();
    for (size_t i = 0; i < count && i < lines.size(); ++i) {
        LedgerLine* ll = lines[i];
        const LedgerRecord& r = records[i];
        ll->setParent(item);
        ll->setTrack(track);
        ll->setVisible(linesVisible && r.visible);
        ll->setLen(chordFiniteOr0(r.right - r.left));
        ll->mutldata()->setPos(chordFiniteOr0(r.left), chordFiniteOr0(r.line * halfLineDistance * sp));
    }
    for (LedgerLine* ll : lines) {
        TLayout::layoutLedgerLine(ll, ll->mutldata(), ctx);
    }
}

void ChordLayout::layoutLedgerLines(const std::vector<Chord*>& chords, LayoutContext& ctx)
{
    for (Chord* c : chords) {
        updateLedgerLines(c, ctx);
        for (Chord* g : c->graceNotes()) {
            updateLedgerLines(g, ctx);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Arpeggios next to a chord

void ChordLayout::layoutArpeggios(Chord* item, LayoutContext& ctx, double mag, double chordX, double lll, const Note* leftmost,
                                  const std::vector<Accidental*>& visibleAccidentals)
{
    // An arpeggio may cover chords of other voices and staves. Each covered chord, laid out in
    // track order after the arpeggio's own, widens the room the arpeggio keeps from the chords;
    // the last one covered places it, left of all of them.
    Arpeggio* const spanBefore = item->spanArpeggio();
    if (Arpeggio* arp = item->arpeggio()) {
        arp->findAndAttachToChords();
        Arpeggio::LayoutData* al = arp->mutldata();
        al->maxChordPad = 0.0;
        al->minChordX = std::numeric_limits<double>::max();
        TLayout::layoutItem(arp, ctx);
    }
    Arpeggio* const spanAfter = item->spanArpeggio();
    Arpeggio* const candidates[2] = { spanBefore, spanAfter != spanBefore ? spanAfter : nullptr };
    for (Arpeggio* arp : candidates) {
        Chord* parent = arp ? arp->chord() : nullptr;
        if (!parent) {
            continue;
        }
        const Chord* last = item;
        if (const Segment* seg = parent->segment()) {
            const int lastTrack = int(arp->track()) + arp->span() - 1;
            EngravingItem* e = lastTrack >= 0 ? seg->element(track_idx_t(lastTrack)) : nullptr;
            if (e && e->isChord()) {
                last = static_cast<const Chord*>(e);
            }
        }
        const int v = int(item->vStaffIdx());
        const int arpV = int(parent->vStaffIdx());
        const int lastV = int(last->vStaffIdx());
        const bool whollyAbove = v < arpV || (v == arpV && item->downLine() < parent->upLine());
        const bool whollyBelow = lastV < v || (lastV == v && last->downLine() < item->upLine());
        if (whollyAbove || whollyBelow) {
            continue;
        }

        double gap = mag * ctx.dom().paddingTable().padding(ElementType::ARPEGGIO, ElementType::NOTE);
        if (leftmost) {
            const Note* bottom = item->downNote();
            const Note* top = item->upNote();
            const int lines = item->staff() ? item->staff()->lines(bottom->tick()) : 5;
            const bool off = std::abs(leftmost->x()) > 1e-9;
            const bool ledgers = off ? (leftmost->line() >= 2 * lines || leftmost->line() <= -2)
                                 : (bottom->line() >= 2 * lines || top->line() <= -2);
            if (ledgers) {
                gap = ctx.conf().styleS(Sid::ledgerLineLength).val() * item->spatium()
                      + mag * ctx.dom().paddingTable().padding(ElementType::ARPEGGIO, ElementType::LEDGER_LINE);
            }
        }
        if (!visibleAccidentals.empty()) {
            gap = mag * ctx.dom().paddingTable().padding(ElementType::ARPEGGIO, ElementType::ACCIDENTAL)
                  - mag * chordStyleMM(ctx, Sid::accidentalDistance)
                  - ArpeggioLayout::insetDistance(arp, ctx, mag, item, visibleAccidentals);
        }
        Arpeggio::LayoutData* al = arp->mutldata();
        const double pad = lll + gap + al->bbox().width();
        al->maxChordPad = std::max(al->maxChordPad, pad);
        al->minChordX = std::min(al->minChordX, std::min(chordX, 0.0));

        if (arp == item->arpeggio()) {
            const Note* top = item->upNote();
            al->setPosY(chordFiniteOr0(top->y() - top->headHeight() * 0.5));
        }
        const Note* lastBottom = last->downNote();
        if (lastBottom && lastBottom->track() == item->track()) {
            al->setPosX(chordFiniteOr0(-(parent->ldata()->pos().x() - al->minChordX + al->maxChordPad)));
            if (parent != item) {
                // The arpeggio is part of its own chord's outline, made before this placed it.
                fillShape(static_cast<const Chord*>(parent), parent->mutldata());
            }
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Articulations around a chord

void ChordLayout::layoutLvArticulation(Chord* item, LayoutContext& ctx)
{
    if (item->articulations().empty()) {
        return;
    }
    for (Articulation* a : item->articulations()) {
        if (!a->hasCategory(ArticulationCategory::LAISSEZ_VIBRER)) {
            continue;
        }
        bool up = true;
        switch (a->anchor()) {
        case ArticulationAnchor::TOP: up = true;
            break;
        case ArticulationAnchor::BOTTOM: up = false;
            break;
        default: {
            const Measure* m = item->measure();
            const bool voices = m && m->hasVoices(a->staffIdx(), item->tick(), item->actualTicks());
            up = voices ? item->ldata()->up : !item->ldata()->up;
            break;
        }
        }
        a->setUp(up);
        TLayout::layoutItem(a, ctx);
        const Note* note = up ? item->upNote() : item->downNote();
        if (!note) {
            continue;
        }
        const PointF base = note->pos() + item->pos();
        const double sp = a->spatium();
        double k = kLvHeadShift;
        if (note->headGroup() == NoteHeadGroup::HEAD_SLASH || note->shouldHideFret()) {
            k = kLvSlashHeadShift;
        } else if (item->ldata()->up && up) {
            k = kLvUpStemShift;
        }
        // From the point a tie on that side leaves the head (a slash head's end on that side).
        const double x = SlurTieLayout::noteOpticalCenterForTie(note, up) + sp * k - a->ldata()->bbox().x();
        const double h = note->ldata()->bbox().height() * 0.5;
        const double y = up ? -(kLvHeadClearance * sp + h) : kLvHeadClearance * sp + h;
        a->mutldata()->setPos(base + PointF(x, y));
    }
}

bool ChordLayout::leaveSpaceForTie(const Articulation* item)
{
    const EngravingItem* p = item->parentItem();
    if (!p || !p->isChord()) {
        return false;
    }
    const Chord* chord = static_cast<const Chord*>(p);
    const bool up = item->ldata()->up;
    const Note* note = up ? chord->upNote() : chord->downNote();
    if (!note) {
        return false;
    }
    const Tie* tieFor = note->tieFor();
    const Tie* tieBack = note->tieBack();
    if (!tieFor && !tieBack) {
        return false;
    }
    if (tieFor && tieFor->up() == up) {
        if (tieFor->isOuterTieOfChord(Grip::START)) {
            return true;
        }
        if (!tieBack) {
            return false;
        }
    }
    if (tieBack && tieBack->up() == up) {
        return tieBack->isOuterTieOfChord(Grip::END);
    }
    return false;
}

double ChordLayout::centerX(const Chord* chord)
{
    const StaffType* type = chord->staff() ? chord->staff()->staffTypeForElement(chord) : nullptr;
    if (type && type->isTabStaff()) {
        return kTabChordCentre * chord->spatium();
    }
    const Note* n = chord->ldata()->up ? chord->downNote() : chord->upNote();
    if (!n) {
        return 0.0;
    }
    return n->x() + n->noteheadCenterX();
}

// ---------------------------------------------------------------------------------------------
// Cross-measure values

void ChordLayout::crossMeasureSetup(Chord* chord, bool on, LayoutContext& ctx)
{
    if (!on) {
        if (chord->crossMeasure() != CrossMeasure::UNKNOWN) {
            chord->setCrossMeasure(CrossMeasure::UNKNOWN);
            layoutStem(chord, ctx);
        }
        return;
    }
    if (chord->crossMeasure() != CrossMeasure::UNKNOWN) {
        return;
    }
    if (chord->notes().size() != 1) {
        return;
    }
    const Tie* tie = chord->notes().front()->tieFor();
    if (!tie || !tie->endNote()) {
        return;
    }
    Chord* tied = tie->endNote()->chord();
    if (!tied) {
        return;
    }
    if (tied->measure() == chord->measure() || tied->notes().size() > 1) {
        chord->setCrossMeasure(CrossMeasure::NONE);
        tied->setCrossMeasure(CrossMeasure::NONE);
        return;
    }
    const std::vector<TDuration> values = toDurationList(chord->ticks() + tied->ticks(), true, 4, false);
    if (values.size() == 1) {
        chord->setCrossMeasure(CrossMeasure::FIRST);
        chord->setCrossMeasureDurationType(values.front());
        layoutStem(chord, ctx);
        tied->setCrossMeasure(CrossMeasure::SECOND);
    } else {
        chord->setCrossMeasure(CrossMeasure::NONE);
        tied->setCrossMeasure(CrossMeasure::NONE);
    }
}

// ---------------------------------------------------------------------------------------------
// Generated parentheses

void ChordLayout::createParenGroups(Chord* chord)
{
    std::vector<Note*> toAdd;
    std::vector<Note*> toRemove;
    for (Note* note : chord->notes()) {
        NoteParenthesisInfo* info = chord->findNoteParenthesisInfo(note);
        const bool generatedGroup = info && info->leftParen && info->leftParen->generated();
        if (note->ldata()->needsGeneratedParentheses) {
            if (info && !generatedGroup) {
                continue;   // the user's own parentheses stay
            }
            if (info && generatedGroup) {
                EditChord::removeChordParentheses(chord, std::vector<Note*>(info->notes), true, true);
            }
            toAdd.push_back(note);
            note->undoChangeProperty(Pid::PARENTHESES, PropertyValue(ParenthesesMode::BOTH));
        } else if (generatedGroup) {
            toRemove.push_back(note);
        }
    }
    if (!toAdd.empty()) {
        EditChord::addChordParentheses(chord, toAdd, true, true);
    }
    if (!toRemove.empty()) {
        EditChord::removeChordParentheses(chord, toRemove, true, true);
    }
}

// ---------------------------------------------------------------------------------------------
// Grace notes and spanners of a chord

void ChordLayout::appendGraceNotes(Chord* chord)
{
    Segment* segment = chord->segment();
    if (!segment) {
        return;
    }
    const track_idx_t track = chord->track();
    std::vector<EngravingItem*>& preItems = segment->preAppendedItems();

    GraceNotesGroup& before = chord->graceNotesBefore();
    if (!before.empty() && track < preItems.size()) {
        EngravingItem* held = preItems[track];
        if (held && chordIsType(held, ElementType::GRACE_NOTES_GROUP)) {
            GraceNotesGroup* group = static_cast<GraceNotesGroup*>(held);
            group->insert(group->end(), before.begin(), before.end());
        } else {
            before.setAppendedSegment(segment);
            preItems[track] = &before;
        }
    }

    GraceNotesGroup& after = chord->graceNotesAfter();
    if (after.empty()) {
        return;
    }
    Measure* measure = chord->measure();
    if (!measure) {
        return;
    }
    const Fraction endTick = chord->tick() + chord->actualTicks();
    Segment* s = measure->tick2segment(endTick, SegmentType::All);
    const staff_idx_t staffIdx = chord->staffIdx();
    while (s && !(s->hasElements(staffIdx * VOICES, staffIdx * VOICES + VOICES - 1) && !s->isTimeTickType())) {
        s = s->next();
    }
    if (!s) {
        return;
    }
    after.setAppendedSegment(s);
    std::vector<EngravingItem*>& target = s->preAppendedItems();
    if (track < target.size()) {
        target[track] = &after;
    }
}

void ChordLayout::repositionGraceNotesAfter(Segment* segment, size_t tracks)
{
    std::vector<EngravingItem*>& preItems = segment->preAppendedItems();
    for (track_idx_t t = 0; t < tracks && t < preItems.size(); ++t) {
        EngravingItem* e = preItems[t];
        if (!e || !chordIsType(e, ElementType::GRACE_NOTES_GROUP)) {
            continue;
        }
        for (Chord* g : *static_cast<GraceNotesGroup*>(e)) {
            const EngravingItem* main = g->parentItem();
            const EngravingItem* mainSeg = main ? main->parentItem() : nullptr;
            const double x = g->ldata()->pos().x() + segment->x() - (mainSeg ? mainSeg->x() : 0.0);
            g->mutldata()->setPos(chordFiniteOr0(x), 0.0);
        }
    }
}

void ChordLayout::layoutSpanners(Chord* chord, LayoutContext& ctx)
{
    for (Note* note : chord->notes()) {
        if (Tie* tie = note->tieFor()) {
            TLayout::layoutTie(tie, ctx);
        }
        for (Spanner* sp : note->spannerBack()) {
            TLayout::layoutSpanner(sp, ctx);
        }
        for (Spanner* sp : note->spannerFor()) {
            if (!chordIsType(sp, ElementType::GLISSANDO) && !chordIsType(sp, ElementType::GUITAR_BEND)) {
                continue;
            }
            const Page* page = ctx.state().page;
            const Fraction end = sp->tick() + sp->ticks();
            if (page && end >= page->endTick()) {
                TLayout::layoutSpanner(sp, ctx);
            }
        }
    }
}

void ChordLayout::skipAccidentals(Segment* segment, track_idx_t startTrack, track_idx_t endTrack)
{
    for (track_idx_t t = startTrack; t < endTrack; ++t) {
        EngravingItem* e = segment->element(t);
        if (!e || !e->isChord()) {
            continue;
        }
        for (Note* n : static_cast<Chord*>(e)->notes()) {
            if (Accidental* a = n->accidental()) {
                a->mutldata()->setIsSkipDraw(true);
            }
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Tablature chords

namespace {
// Grace chords after a main chord stand further off after longer values.
double chordGraceAfterFactor(DurationType t)
{
    switch (t) {
    case DurationType::V_LONG:
    case DurationType::V_BREVE:
    case DurationType::V_WHOLE: return 3.8;
    case DurationType::V_HALF: return 3.6;
    case DurationType::V_QUARTER: return 2.1;
    case DurationType::V_EIGHTH: return 1.4;
    case DurationType::V_16TH: return 1.2;
    default: return 1.0;
    }
}
}

void ChordLayout::layoutTablature(Chord* item, LayoutContext& ctx)
{
    for (Chord* g : item->graceNotes()) {
        layoutTablature(g, ctx);
    }
    const Staff* staff = item->staff();
    const StaffType* tab = staff ? staff->staffTypeForElement(item) : nullptr;
    if (!tab) {
        layoutPitched(item, ctx);
        return;
    }
    const double sp = item->spatium();
    const double mag = staff->staffMag(item);
    const double tieRoom = mag * chordStyleMM(ctx, Sid::minTieLength);
    const double headWidth = item->symWidth(SymId::noteheadBlack);
    const double half = headWidth * 0.5;
    const double lineDist = tab->lineDistance().val();

    double widest = headWidth;
    double smallestY = 1000.0;
    double tieClearance = 0.0;
    int ledgerCount = 0;
    double ledgerY = 0.0;

    // The previous chord-rest of the track, also across the bar line: a repeated duration
    // symbol is shown again in a new measure.
    const ChordRest* prevCR = nullptr;
    if (const Segment* seg = item->segment()) {
        for (const Segment* s = seg->prev1(SegmentType::ChordRest); s; s = s->prev1(SegmentType::ChordRest)) {
            EngravingItem* e = s->element(item->track());
            if (e && e->isChordRest()) {
                prevCR = static_cast<const ChordRest*>(e);
                break;
            }
        }
    }

    for (Note* note : item->notes()) {
        note->setDotRelativeLine(0);
        TLayout::layoutNote(note, note->mutldata());
        const double markW = note->ldata()->bbox().width();
        const double y = note->fixed() ? note->line() * lineDist * sp * 0.5 : sp * tab->physStringToYOffset(note->string());
        const double x = half - markW * 0.5;
        note->mutldata()->setPos(chordFiniteOr0(x), chordFiniteOr0(y));
        smallestY = std::min(smallestY, y);

        const int n = tab->numOfTabLedgerLines(note->string());
        if (n > ledgerCount) {
            ledgerCount = n;
            ledgerY = y;
        }

        Tie* tie = note->tieBack();
        if (tie && tie->visible() && tie->autoplace() && !tie->ldata()->isSkipDraw()) {
            // The tie is laid out later: its direction from its last layout may be stale.
            SlurTieLayout::calculateDirection(tie);
            const Note* startNote = tie->startNote();
            const Chord* startChord = startNote ? startNote->chord() : nullptr;
            if (startChord && startChord == prevCR && startChord->measure() == item->measure()) {
                const double startW = startNote->ldata()->bbox().width();
                const bool longStart = startChord->notes().size() <= 1
                                       && (!startChord->stem() || startChord->ldata()->up != tie->up());
                double t = longStart ? kTabTieOpenShare * startW : -kTabTieTightShare * startW;
                if (item->notes().size() <= 1 && (!item->stem() || item->ldata()->up || tie->up())) {
                    t += longStart ? kTabTieOpenShare * markW : kTabTieAfterTightShare * markW;
                } else if (std::abs(x) <= 1e-9) {
                    t -= kTabTieTightShare * markW;
                } else {
                    t += std::abs(x);
                }
                tieClearance = std::max(tieClearance, std::max(0.0, tieRoom - t));
            }
        }
        widest = std::max(widest, markW);
    }

    if (ledgerCount > 0) {
        item->resizeLedgerLinesTo(size_t(ledgerCount));
        double y = ledgerY;
        for (LedgerLine* ll : item->ledgerLines()) {
            ll->setParent(item);
            ll->setTrack(item->track());
            ll->setVisible(item->visible());
            ll->setLen(widest);
            ll->mutldata()->setPos(half - widest * 0.5, y);
            y += lineDist * sp / ledgerCount;
            TLayout::layoutLedgerLine(ll, ll->mutldata(), ctx);
        }
    } else {
        item->resizeLedgerLinesTo(0);
    }

    item->setDotPosX(widest);
    double rightSpace = std::max(half + widest * 0.5, 0.0);

    if (item->shouldHaveStem()) {
        if (!item->stem()) {
            Stem* stem = Factory::createStem(item);
            stem->setParent(item);
            stem->setGenerated(true);
            ctx.mutDom().addElement(stem);
        }
        if (Stem* stem = item->stem()) {
            stem->mutldata()->setPos(StemLayout::tabStemPos(item, tab) * sp);
        }
        if (Hook* hook = item->hook()) {
            if (item->beam()) {
                ctx.mutDom().undoRemoveElement(hook);
            } else {
                rightSpace = std::max(rightSpace, half + hook->ldata()->bbox().width());
                if (item->stem()) {
                    hook->mutldata()->setPos(item->stem()->flagPosition());
                }
            }
        }
    } else {
        if (item->stem()) {
            ctx.mutDom().undoRemoveElement(item->stem());
        }
        if (item->hook()) {
            ctx.mutDom().undoRemoveElement(item->hook());
        }
        if (item->beam()) {
            item->removeDeleteBeam(false);
        }
    }

    double leftSpace = std::max(tieClearance, half - widest * 0.5);

    // Duration symbol above the staff.
    const bool noSymbol = !tab->genDurations() || item->track() % VOICES != 0
                          || (item->isGrace() && item->beamMode() == BeamMode::AUTO) || item->noStem();
    if (noSymbol) {
        if (TabDurationSymbol* d = item->tabDur()) {
            item->setTabDur(nullptr);
            delete d;
        }
    } else {
        bool show = true;
        bool repeat = false;
        if (prevCR && item->beamMode() == BeamMode::AUTO && prevCR->durationType().type() == item->durationType().type()
            && prevCR->dots() == item->dots() && prevCR->tuplet() == item->tuplet() && !prevCR->isRest()) {
            switch (tab->symRepeat()) {
            case TablatureSymbolRepeat::SYSTEM:
            case TablatureSymbolRepeat::MEASURE:
                show = prevCR->measure() != item->measure();
                repeat = show;
                break;
            case TablatureSymbolRepeat::ALWAYS:
                repeat = true;
                break;
            default:
                show = false;
                break;
            }
        }
        if (!show) {
            if (TabDurationSymbol* d = item->tabDur()) {
                item->setTabDur(nullptr);
                delete d;
            }
        } else {
            TabDurationSymbol* d = item->tabDur();
            if (d) {
                d->setDuration(item->durationType().type(), item->dots(), tab);
            } else {
                d = new TabDurationSymbol(item, tab, item->durationType().type(), item->dots());
                item->setTabDur(d);
            }
            d->setParent(item);
            d->setRepeat(repeat);
            TLayout::layoutTabDurationSymbol(d, d->mutldata());
            if (smallestY < 0.0) {
                d->mutldata()->setPosY(d->ldata()->pos().y() + smallestY);
                orva::RectF bb = d->ldata()->bbox();
                bb.translate(0.0, smallestY);
                d->mutldata()->setBbox(bb);
            }
        }
    }

    if (Arpeggio* arp = item->arpeggio()) {
        arp->findAndAttachToChords();
        TLayout::layoutArpeggio(arp, arp->mutldata(), ctx.conf());
        leftSpace += arp->ldata()->bbox().width() + kTabArpeggioChordGap * sp;
        const Note* top = item->upNote();
        arp->mutldata()->setPos(-leftSpace, top->y() - top->headHeight() * 0.5);
    }

    if (item->endsNoteAnchoredLine() && item->rtick() != Fraction(0, 1)) {
        leftSpace += kTabAnchoredLineEndRoom * sp + tieRoom;
    }

    if (Hook* hook = item->hook(); hook && item->beam()) {
        ctx.mutDom().undoRemoveElement(hook);
    }

    const int dots = item->dots();
    if (dots > 0) {
        double v = 0.0;
        if (tab->stemThrough()) {
            v = mag * chordStyleMM(ctx, Sid::dotNoteDistance) + item->dotPosX()
                + ctx.conf().styleS(Sid::dotDotDistance).val() * (dots - 1) * sp;
        } else {
            v = kTabChordDotOffset * sp;
            if (item->hook() && !item->beam()) {
                v = mag * chordStyleMM(ctx, Sid::dotNoteDistance) + item->hook()->ldata()->bbox().width();
            }
            item->setDotPosX(v);
        }
        rightSpace = std::max(rightSpace, v + item->symWidth(SymId::augmentationDot));
    }

    ChordRest::LayoutData* ldata = item->mutldata();
    ldata->setLeftSpace(leftSpace);
    ldata->setRightSpace(rightSpace);

    const double g = mag * chordStyleMM(ctx, Sid::minNoteDistance);
    const double gm = ctx.conf().styleD(Sid::graceNoteMag);
    const GraceNotesGroup& before = item->graceNotesBefore();
    if (!before.empty()) {
        double x = -(g + leftSpace);
        for (auto it = before.rbegin(); it != before.rend(); ++it) {
            Chord* gc = *it;
            x -= gc->ldata()->rightSpace();
            gc->mutldata()->setPos(chordFiniteOr0(x), 0.0);
            x -= gc->ldata()->leftSpace() + g * gm;
        }
        if (leftSpace < -x) {
            leftSpace -= x;
        }
    }
    const GraceNotesGroup& after = item->graceNotesAfter();
    if (!after.empty()) {
        double x = chordGraceAfterFactor(item->durationType().type()) * (g + rightSpace);
        bool first = true;
        for (Chord* gc : after) {
            const double at = x + (first ? kFirstGraceAfterLeftSpaceFactor : 1.0) * gc->ldata()->leftSpace();
            gc->mutldata()->setPos(chordFiniteOr0(at), 0.0);
            x = at + g * gm + gc->ldata()->rightSpace();
            first = false;
        }
        if (rightSpace < x) {
            rightSpace = x;
        }
    }
    ldata->setLeftSpace(leftSpace);
    ldata->setRightSpace(rightSpace);

    layoutChordElements(item, ctx, 0.0);
    for (Note* note : item->notes()) {
        layoutNote2(note, ctx);
    }
    if (StemSlash* slash = item->stemSlash()) {
        TLayout::layoutStemSlash(slash, slash->mutldata(), ctx.conf());
    }
    layoutLvArticulation(item, ctx);
    createParenGroups(item);
    ParenthesisLayout::layoutChordParentheses(item, ctx);
    fillShape(static_cast<const Chord*>(item), item->mutldata());
}

// ---------------------------------------------------------------------------------------------
// Fingering above or below the chord, articulations against slurs, parenthesis ranges

namespace {
// The white a fingering keeps from the rests and notes of its staff, in spaces, and how far it
// may leave its place sideways to find it (further away it would read as the next note's).
constexpr double CHORD_FINGERING_CLEARANCE = 0.1;
constexpr double CHORD_FINGERING_MAX_SIDEWAYS = 1.0;
// Only rests and notes within this many spaces to either side of the fingering can be in its way.
constexpr double CHORD_FINGERING_OBSTACLE_REACH = 3.0;

bool chordFingeringObstacle(const EngravingItem* item)
{
    if (!item || !item->visible() || !item->autoplace() || item->ldata()->isSkipDraw()) {
        return false;
    }
    switch (item->type()) {
    case ElementType::REST:
    case ElementType::NOTE:
    case ElementType::NOTEDOT:
    case ElementType::ACCIDENTAL:
    case ElementType::STEM:
    case ElementType::HOOK:
        return true;
    default:
        return false;
    }
}

//! Moves a fingering the least way (up, down, or a little sideways) off the rests and notes of
//! its staff around it: its fixed place beside a chord in two voices knows only its own chord,
//! and on a tight system the rest before the chord, or the dot and flag of the chord, stand
//! there. The obstacles are the staff's outlines of the chord-rest segments near it.
void chordKeepFingeringClear(Fingering* f, const Note* note, const Chord* chord, const Segment* seg, const Measure* m)
{
    const System* system = m->system();
    if (!system || chord->staffMove() != 0) {
        return;
    }
    const double sp = f->spatium();
    const double pad = CHORD_FINGERING_CLEARANCE * sp;
    const RectF box = f->ldata()->bbox().translated(f->pos() + note->pos() + chord->pos() + seg->pos() + m->pos());
    if (box.isNull()) {
        return;
    }
    const staff_idx_t staffIdx = chord->vStaffIdx();
    // Up to a few segments each way: beyond that nothing reaches a fingering's box.
    std::array<RectF, 48> obstacles;
    size_t count = 0;
    const auto collect = [&](const Segment* s) {
        const Measure* sm = s->measure();
        if (!sm || sm->system() != system || !s->enabled()) {
            return;
        }
        const PointF at = s->pos() + sm->pos();
        for (const ShapeElement& e : s->staffShape(staffIdx).elements()) {
            if (count < obstacles.size() && chordFingeringObstacle(e.item())) {
                const RectF r = RectF(e).translated(at);
                if (r.right() > box.left() - CHORD_FINGERING_OBSTACLE_REACH * sp
                    && r.left() < box.right() + CHORD_FINGERING_OBSTACLE_REACH * sp) {
                    obstacles[count++] = r;
                }
            }
        }
    };
    collect(seg);
    const Segment* s = seg;
    for (int i = 0; i < 3 && (s = s->prev1(SegmentType::ChordRest)); ++i) {
        collect(s);
    }
    s = seg;
    for (int i = 0; i < 3 && (s = s->next1(SegmentType::ChordRest)); ++i) {
        collect(s);
    }
    const auto hit = [&](const RectF& b, size_t i) {
        const RectF& o = obstacles[i];
        return b.left() - pad < o.right() && o.left() < b.right() + pad && b.top() - pad < o.bottom() && o.top() < b.bottom() + pad;
    };
    const auto clear = [&](const RectF& b) {
        for (size_t i = 0; i < count; ++i) {
            if (hit(b, i)) {
                return false;
            }
        }
        return true;
    };
    if (clear(box)) {
        return;
    }
    // Each way, step past everything the box meets until it meets nothing.
    const PointF ways[] = { PointF(0.0, -1.0), PointF(0.0, 1.0), PointF(-1.0, 0.0), PointF(1.0, 0.0) };
    PointF best;
    double bestDist = std::numeric_limits<double>::max();
    for (const PointF& w : ways) {
        RectF b = box;
        double moved = 0.0;
        for (size_t step = 0; step <= count && !clear(b); ++step) {
            double need = 0.0;
            for (size_t i = 0; i < count; ++i) {
                if (!hit(b, i)) {
                    continue;
                }
                const RectF& o = obstacles[i];
                const double d = w.y() < 0.0 ? b.bottom() - o.top() + pad
                                 : w.y() > 0.0 ? o.bottom() + pad - b.top()
                                 : w.x() < 0.0 ? b.right() - o.left() + pad
                                 : o.right() + pad - b.left();
                need = std::max(need, d);
            }
            b.translate(w * need);
            moved += need;
        }
        const bool sideways = w.x() != 0.0;
        if (clear(b) && moved < bestDist && !(sideways && moved > CHORD_FINGERING_MAX_SIDEWAYS * sp)) {
            bestDist = moved;
            best = w * moved;
        }
    }
    if (bestDist < std::numeric_limits<double>::max()) {
        f->mutldata()->move(best);
    }
}
}

void ChordLayout::layoutChordBaseFingering(Chord* chord, System* system, LayoutContext&)
{
    std::vector<Note*> notes;
    for (Chord* g : chord->graceNotes()) {
        notes.insert(notes.end(), g->notes().begin(), g->notes().end());
    }
    notes.insert(notes.end(), chord->notes().begin(), chord->notes().end());

    std::vector<Fingering*> fingerings;
    for (Note* n : notes) {
        for (EngravingItem* e : n->el()) {
            if (!chordIsType(e, ElementType::FINGERING)) {
                continue;
            }
            Fingering* f = static_cast<Fingering*>(e);
            if (f->layoutType() != ElementType::CHORD || f->isOnCrossBeamSide()) {
                continue;
            }
            if (f->placeAbove()) {
                fingerings.push_back(f);
            } else {
                fingerings.insert(fingerings.begin(), f);
            }
        }
    }
    if (fingerings.empty()) {
        return;
    }
    std::set<staff_idx_t> staves;
    // Each fingering is placed by its own note against the chord's outline, so two of one chord
    // on one side would stand at the same height: each stands clear of the one laid out before
    // it on its side (the list runs outwards from the chord).
    const Chord* stackChord[2] = { nullptr, nullptr };
    orva::RectF stackBox[2];
    for (Fingering* f : fingerings) {
        TLayout::layoutFingering(f, f->mutldata());
        staves.insert(f->staffIdx());
        const Note* fn = f->note();
        if (fn && f->autoplace() && f->visible() && !f->ldata()->isSkipDraw()) {
            const size_t side = f->placeAbove() ? 0 : 1;
            orva::RectF box = f->ldata()->bbox().translated(f->pos() + fn->pos());
            if (stackChord[side] == fn->chord() && box.right() > stackBox[side].left()
                && box.left() < stackBox[side].right()) {
                const double dy = side == 0 ? std::min(0.0, stackBox[side].top() - box.bottom())
                                  : std::max(0.0, stackBox[side].bottom() - box.top());
                f->mutldata()->move(PointF(0.0, dy));
                box.translate(0.0, dy);
            }
            stackChord[side] = fn->chord();
            stackBox[side] = box;
        }
        if (!system || !chordEligible(f)) {
            continue;
        }
        const Note* n = f->note();
        const Chord* c = n ? n->chord() : nullptr;
        const Segment* seg = c ? c->segment() : nullptr;
        const Measure* m = seg ? seg->measure() : nullptr;
        if (!n || !c || !seg || !m) {
            continue;
        }
        chordKeepFingeringClear(f, n, c, seg, m);
        const PointF at = f->pos() + n->pos() + c->pos() + seg->pos() + m->pos();
        if (SysStaff* ss = system->staff(chord->vStaffIdx())) {
            ss->skyline().add(ShapeElement(f->ldata()->bbox().translated(at), f));
        }
    }
    if (Segment* seg = chord->segment()) {
        for (staff_idx_t s : staves) {
            seg->createShape(s);
        }
    }
}

void ChordLayout::layoutArticulations3(Chord* item, Slur* slur, LayoutContext& ctx)
{
    SpannerSegment* ss = nullptr;
    if (slur->startCR() == item) {
        ss = slur->frontSegment();
    } else if (slur->endCR() == item) {
        ss = slur->backSegment();
    }
    if (!ss) {
        return;
    }
    Segment* seg = item->segment();
    Measure* measure = item->measure();
    if (!seg || !measure) {
        return;
    }
    System* system = measure->system();
    double chordStaffY = 0.0;
    double slurStaffY = 0.0;
    if (system) {
        const SysStaff* cs = system->staff(item->vStaffIdx());
        const SysStaff* sls = system->staff(ss->vStaffIdx());
        chordStaffY = cs ? cs->y() : 0.0;
        slurStaffY = sls ? sls->y() : 0.0;
    }
    const double minDist = chordStyleMM(ctx, Sid::articulationMinDistance);
    const std::vector<Articulation*>& arts = item->articulations();
    for (size_t i = 0; i < arts.size(); ++i) {
        Articulation* a = arts[i];
        if (a->layoutCloseToNote() || !a->autoplace() || !chordEligible(ss)) {
            continue;
        }
        const PointF at = a->pos() + item->pos() + seg->pos() + measure->pos() + item->staffOffset();
        Shape aShape = a->ldata()->shape().translated(at);
        aShape.translateY(chordStaffY);
        Shape sShape = ss->ldata()->shape().translated(ss->pos());
        sShape.translateY(slurStaffY);
        sShape.removeTypes({ ElementType::HAMMER_ON_PULL_OFF_TEXT });

        const bool slurBelowOrHere = ss->vStaffIdx() >= item->vStaffIdx();
        const double clearance = a->ldata()->up && slurBelowOrHere ? aShape.verticalClearance(sShape)
                                 : sShape.verticalClearance(aShape);
        if (clearance >= minDist) {
            continue;
        }
        const bool slurUp = slur->up();
        const double overlap = slurUp ? aShape.minVerticalDistance(sShape) : sShape.minVerticalDistance(aShape);
        const double d = minDist + std::max(0.0, overlap);
        const double shift = slurUp ? -d : d;
        for (size_t j = i; j < arts.size(); ++j) {
            Articulation* moved = arts[j];
            moved->mutldata()->move(PointF(0.0, shift));
            if (system && chordEligible(moved)) {
                SystemLayout::updateSkylineForElement(moved, system, shift);
                for (ShapeElement& e : seg->staffShape(item->vStaffIdx()).elements()) {
                    if (e.item() == moved) {
                        e.translate(0.0, shift);
                    }
                }
                seg->staffShape(item->vStaffIdx()).invalidateBBox();
            }
        }
    }
}

void tes::engraving::rendering::score::calcParenTopBottom(const Parenthesis* item, double& top, double& bottom, LayoutContext& ctx)
{
    EngravingItem* inner = item->parentItem();
    if (!inner) {
        return;
    }
    if (!inner->ldata()->isValid()) {
        TLayout::layoutItem(inner, ctx);
    }
    const double sp = item->spatium();
    const orva::RectF& bb = inner->ldata()->bbox();
    top = std::min(top, inner->y() + bb.y() + kParenthesisBoxInset * sp);
    bottom = std::max(bottom, inner->y() + bb.y() + bb.height() - kParenthesisBoxInset * sp);
}
