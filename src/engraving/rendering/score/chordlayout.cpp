// Chord layout: the note heads, stems, flags, dots, ledger lines and attached marks of chords.
//
// A chord is laid out twice over, at two scopes:
//
//   layoutChords1(segment, staff)     all chords of one staff in one segment, voices together
//                                     (chordlayout_segment.cpp)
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
// to the middle line (chordlayout_stems.cpp, with the stem and flag of one chord). The chord's
// articulations are in chordlayout_articulations.cpp.
//
// This file holds the one-chord pass and what hangs on it: pitched and tablature chords, the
// chord's shape, ledger lines, arpeggios, laissez vibrer ties, grace notes after a chord,
// fingering and articulations kept clear of slurs. After it every head, dot, flag, ledger line
// and mark of the chord stands relative to the chord, and the chord's shape and the left and
// right space it claims (its layout data) are what horizontal spacing reads; nothing here is
// relative to the page.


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
#include "engraving/rendering/layoutground.h"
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

namespace chordlayout_detail {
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

// A Spatium setting as an absolute length of the score.
double styleMM(const LayoutContext& ctx, Sid id)
{
    // The style value is already an absolute length that includes the score's spatium. Callers
    // multiply it by a staff mag to fit small staves.
    return ctx.conf().style().valueMM(id);
}

bool isType(const EngravingItem* e, ElementType t)
{
    // A null item gives false, so callers may pass parts of a chord that may be absent, such as a
    // missing hook or stem, without checking first.
    return e && e->type() == t;
}
}

// ---------------------------------------------------------------------------------------------
// Chord entry

void ChordLayout::layout(Chord* item, LayoutContext& ctx)
{
    // A chord without notes is left untouched. Its spaces and shape stay as they were from before.
    if (item->notes().empty()) {
        return;
    }
    // Grace chords are numbered from zero in the order graceNotes() gives, before either layout
    // runs.
    size_t idx = 0;
    for (Chord* g : item->graceNotes()) {
        g->setGraceIndex(idx++);
    }
    // Tablature chords take their own path. That path falls back to the pitched layout when the
    // staff has no staff type.
    if (item->onTabStaff()) {
        layoutTablature(item, ctx);
    } else {
        layoutPitched(item, ctx);
    }
}

void ChordLayout::layoutPitched(Chord* item, LayoutContext& ctx)
{
    // Grace chords are laid out first by this same method, so their boxes exist before the main
    // chord's spaces are taken.
    for (Chord* g : item->graceNotes()) {
        layoutPitched(g, ctx);
    }
    const Staff* staff = item->staff();
    // The staff's mag for this chord scales every style distance below, so small staves keep
    // proportional gaps. Without a staff the mag is 1.
    const double mag = staff ? staff->staffMag(item) : 1.0;
    const double dotNoteDistance = chordlayout_detail::styleMM(ctx, Sid::dotNoteDistance) * mag;
    // Only a normal chord's own x enters the left and right spaces. Grace chords measure from
    // their origin.
    const double chordX = item->noteType() == NoteType::NORMAL ? item->ldata()->pos().x() : 0.0;

    if (TabDurationSymbol* tab = item->tabDur()) {
        item->setTabDur(nullptr);
        delete tab;
    }

    // lll is the room the chord needs left of its origin and rrr the room right of it. Both start
    // at 0 and only grow, so neither is ever negative.
    double lll = 0.0;
    double rrr = 0.0;
    Note* leftmost = nullptr;
    std::vector<Accidental*> visibleAccidentals;
    for (Note* note : item->notes()) {
        TLayout::layoutNote(note, note->mutldata());
        // x1 is the note head's left edge in chord terms. For example, a head moved to -12 makes
        // lll at least 12, and its right edge widens rrr.
        const double x1 = chordX + note->ldata()->pos().x() + note->offset().x();
        rrr = std::max(rrr, x1 + note->headWidth());
        lll = std::max(lll, -x1);
        // The leftmost head by x is kept for the arpeggio pass. There it decides whether ledger
        // lines stand between the arpeggio and the notes.
        if (!leftmost || note->x() < leftmost->x()) {
            leftmost = note;
        }
        if (Accidental* acc = note->accidental()) {
            if (acc->visible()) {
                visibleAccidentals.push_back(acc);
                // An accidental widens the left space, including the accidental distance, only
                // when it is autoplaced, drawn and on a note that is not fixed. For example, an
                // accidental at x -15 on a note at 0 with a distance of 2 gives lll 17.
                if (acc->autoplace() && !acc->ldata()->isSkipDraw() && !note->fixed()) {
                    const double x = acc->x() + note->x() + chordX - chordlayout_detail::styleMM(ctx, Sid::accidentalDistance) * mag;
                    lll = std::max(lll, -x);
                }
            }
        }
        // Note-anchored fingerings get their position and box cleared here. layoutNote2 lays them
        // out again after the spaces are set.
        for (EngravingItem* e : note->el()) {
            if (chordlayout_detail::isType(e, ElementType::FINGERING) && static_cast<Fingering*>(e)->layoutType() == ElementType::NOTE) {
                e->mutldata()->setPos(0.0, 0.0);
                e->mutldata()->setBbox(orva::RectF());
            }
        }
    }

    // Arpeggios are placed once lll is known, because they stand left of everything the notes and
    // accidentals claim.
    layoutArpeggios(item, ctx, mag, chordX, lll, leftmost, visibleAccidentals);

    const int dots = item->dots();
    if (dots > 0) {
        // The dots claim the dot distance, the chord's dot column x, one dot-to-dot step for each
        // dot after the first, and one dot's width. For example, with 2 dots, distance 5, dotPosX
        // 30, step 6 and dot width 4, that is 45.
        rrr = std::max(rrr, dotNoteDistance + item->dotPosX() + mag * chordlayout_detail::styleMM(ctx, Sid::dotDotDistance) * (dots - 1)
                       + item->symWidth(SymId::augmentationDot));
    }

    if (Hook* hook = item->hook()) {
        // A beamed chord shows no flag.
        if (item->beam()) {
            // The removal stays undoable: an edit that unbeams the chord brings the hook back.
            ctx.mutDom().undoRemoveElement(hook);
        } else {
            TLayout::layoutHook(hook, hook->mutldata());
            // Only an up-stem flag, which hangs right of the stem, widens the right space. A
            // down-stem flag is not counted here.
            if (item->ldata()->up && item->stem()) {
                rrr = std::max(rrr, chordX + item->stem()->flagPosition().x() + hook->ldata()->bbox().right());
            }
        }
    }

    // The spaces are stored now because layoutChordElements reads them and only widens them
    // further.
    ChordRest::LayoutData* ldata = item->mutldata();
    ldata->setLeftSpace(lll);
    ldata->setRightSpace(rrr);

    for (Note* note : item->notes()) {
        layoutNote2(note, ctx);
    }

    layoutChordElements(item, ctx, chordX);
    alignRightHandFingerings(item);

    // The order matters here. The laissez vibrer ties go first, then generated parentheses are
    // created and laid out, then chord brackets. The shape comes last because it collects
    // everything placed before it.
    layoutLvArticulation(item, ctx);
    createParenGroups(item);
    ParenthesisLayout::layoutChordParentheses(item, ctx);
    for (EngravingItem* e : item->el()) {
        if (chordlayout_detail::isType(e, ElementType::CHORD_BRACKET)) {
            TLayout::layoutItem(e, ctx);
        }
    }
    fillShape(static_cast<const Chord*>(item), item->mutldata());
}

void ChordLayout::layoutChordElements(Chord* item, LayoutContext& ctx, double chordX)
{
    ChordRest::LayoutData* ldata = item->mutldata();
    for (EngravingItem* e : item->el()) {
        // Slurs, chord brackets, hammer-ons and tapping half slurs are skipped here. Chord
        // brackets are laid out in layoutPitched after the parentheses.
        if (chordlayout_detail::isType(e, ElementType::SLUR) || chordlayout_detail::isType(e, ElementType::CHORD_BRACKET)
            || chordlayout_detail::isType(e, ElementType::HAMMER_ON_PULL_OFF)
            || chordlayout_detail::isType(e, ElementType::TAPPING_HALF_SLUR)) {
            continue;
        }
        TLayout::layoutItem(e, ctx);
        // Only chord lines widen the spaces: the right space grows to the line's right edge
        // whenever that edge lies beyond it.
        if (chordlayout_detail::isType(e, ElementType::CHORDLINE)) {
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
    // Right-hand guitar fingerings are set into one column at the smallest x among them. Only the
    // first such fingering of each note proposes an x, though every one of them is moved.
    std::vector<Fingering*> rh;
    // With no such fingering, the second loop moves nothing, so the max sentinel is never written
    // into a position.
    double minX = std::numeric_limits<double>::max();
    for (Note* note : item->notes()) {
        bool first = true;
        for (EngravingItem* e : note->el()) {
            if (!chordlayout_detail::isType(e, ElementType::FINGERING)) {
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
    // A note without a staff or chord is left as it is, including its dots and elements.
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
        // On tablature, a tied-over fret needs generated parentheses when the note is not fixed,
        // the style shows tied frets or a bend ends on it, and its fret is not hidden.
        const int showTied = ctx.conf().style().value(Sid::tabShowTiedFret).toInt();
        needParens = !item->fixed() && item->tieBack() && (showTied != 0 || item->bendBack() != nullptr)
                     && !item->shouldHideFret();
    }
    Note::LayoutData* nld = item->mutldata();
    if (needParens || item->ghost()) {
        // The parentheses are generated unless the note's property hides them. With a non-zero
        // display-fret setting, they are generated only when that setting is 1. In every other
        // case the flag is cleared.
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
        // On a slash chord, a hidden note also hides its dots.
        if (chord->slash() && !item->visible()) {
            for (NoteDot* d : item->dots()) {
                d->setVisible(false);
            }
        }
        const double styleSp = ctx.conf().style().spatium();
        // A lone note uses its own mag, while a chord of several notes uses the chord's mag for
        // the dot gaps.
        const double m = chord->notes().size() == 1 ? item->mag() : chord->mag();
        double d = ctx.conf().styleS(Sid::dotNoteDistance).val() * styleSp * m;
        double dd = ctx.conf().styleS(Sid::dotDotDistance).val() * styleSp * m;
        // The dots are placed relative to the note. On pitched staves the chord's x is taken off
        // as well; on tablature it is not.
        double x = chord->dotPosX() - item->x();
        if (!isTabType) {
            x -= chord->x();
        }
        if (!orva::RealIsEqual(item->mag(), chord->mag()) && chord->notes().size() > 1 && item->mag() > 0.0) {
            // In a chord of several notes, a note of a different size moves its dots by half a dot
            // width times the size ratio minus one. For example, a chord at mag 1 and a note at
            // 0.5 move the dots by half a dot width.
            x += (chord->mag() / item->mag() - 1.0) * item->dots().front()->ldata()->bbox().width() * 0.5;
        }
        if (chord->ldata()->up) {
            if (const Hook* hook = chord->hook(); hook && hook->visible()) {
                const orva::RectF& hb = hook->ldata()->bbox();
                const double hookRight = hb.width() + hook->x() + chord->x();
                const Note* top = chord->upNote();
                const double dotY = top && !top->dots().empty() ? top->y() + top->dots().front()->y() : 0.0;
                // When an up-stem flag reaches past the dot column and the top note's dot is no
                // lower than a quarter space below the flag, the dot distance becomes the flag's
                // width, pushing the dots clear of it.
                if (hookRight > chord->dotPosX()
                    && dotY < hb.height() + hook->y() + chord->y() + chordlayout_detail::kDotFlagReach * item->spatium()) {
                    d = hb.width();
                }
            }
        }
        if (isTabType && type->stemThrough()) {
            item->setDotRelativeLine(0);
            dd = chordlayout_detail::kTabDotStep * item->spatium();
            d = dd * 0.5;
        }
        // Visible dots advance by the dot-to-dot step from x plus the dot distance. Hidden dots
        // are chained from x: each stands a small gap after the end of the one before.
        double visibleX = x + d;
        double hiddenX = x;
        for (NoteDot* dot : item->dots()) {
            if (dot->visible()) {
                // finiteOrZero keeps a non-finite value from the maths above out of the stored
                // positions.
                dot->mutldata()->setPosX(rendering::finiteOrZero(visibleX));
                visibleX += dd;
            } else {
                const double hx = hiddenX + chordlayout_detail::kHiddenDotGap * item->spatium();
                dot->mutldata()->setPosX(rendering::finiteOrZero(hx));
                hiddenX = hx + dot->symWidth(SymId::augmentationDot) * dot->mag();
            }
        }
    }

    for (EngravingItem* e : item->el()) {
        if (chordlayout_detail::isType(e, ElementType::FINGERING)) {
            Fingering* f = static_cast<Fingering*>(e);
            // A fingering with a styled placement recomputes it on each layout. Only note-anchored
            // fingerings are laid out here; chord-anchored ones wait for layoutChordBaseFingering.
            if (f->isStyled(Pid::PLACEMENT)) {
                f->setPlacement(f->calculatePlacement());
            }
            if (f->layoutType() == ElementType::NOTE) {
                TLayout::layoutFingering(f, f->mutldata());
            }
            continue;
        }
        // Every other element of the note is scaled to the note's mag before its layout.
        e->mutldata()->setMag(item->mag());
        TLayout::layoutItem(e, ctx);
    }
    // The head's shape was made before its dots and elements had their places: spacing reads
    // the chord's shape, which must hold the dots where they are drawn.
    TLayout::fillNoteShape(item, item->mutldata());
}

// ---------------------------------------------------------------------------------------------
// Shapes

void ChordLayout::checkAndFillShape(const ChordRest* item, ChordRest::LayoutData* ldata, const LayoutConfiguration& conf)
{
    // Forwards to fillShape unchanged, with no extra test before it.
    fillShape(item, ldata, conf);
}

void ChordLayout::fillShape(const ChordRest* item, ChordRest::LayoutData* ldata, const LayoutConfiguration& conf)
{
    // Anything that is neither a chord nor a measure repeat is cast to a rest, so only chord-rests
    // of those three kinds may be passed in.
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

namespace chordlayout_detail {
bool autoplacedAndShown(const EngravingItem* e)
{
    // A null item gives false. Hidden, manually placed or skipped items stay out of the shape that
    // spacing reads.
    return e && e->visible() && e->autoplace() && !e->ldata()->isSkipDraw();
}

void addItemShape(Shape& shape, const EngravingItem* e)
{
    Shape scratch;
    // The item's shape is moved by the item's position, so it lands in the parent's coordinates.
    shape.addTranslated(e->ldata()->shapeRef(scratch), e->pos());
}
}

void ChordLayout::fillShape(const Chord* item, ChordRest::LayoutData* ldata)
{
    Shape shape;
    // The flag, stem, stem slash and single-chord tremolo enter only when autoplaced and shown.
    // Null parts are skipped by autoplacedAndShown.
    const EngravingItem* parts[] = { item->hook(), item->stem(), item->stemSlash(), item->tremoloSingleChord() };
    for (const EngravingItem* e : parts) {
        if (chordlayout_detail::autoplacedAndShown(e)) {
            chordlayout_detail::addItemShape(shape, e);
        }
    }
    if (const Arpeggio* arp = item->arpeggio()) {
        if (chordlayout_detail::autoplacedAndShown(arp)) {
            chordlayout_detail::addItemShape(shape, arp);
        }
    } else if (const Arpeggio* span = item->spanArpeggio()) {
        if (span->vStaffIdx() != item->vStaffIdx() && chordlayout_detail::autoplacedAndShown(span) && span->chord()) {
            const PointF shift = span->pos() - (item->pagePos() - span->chord()->pagePos());
            shape.add(span->ldata()->shape().translated(shift));
        }
    }
    // Every note enters, visible or not, so hidden heads still hold their room.
    for (const Note* n : item->notes()) {
        chordlayout_detail::addItemShape(shape, n);
    }
    for (const NoteParenthesisInfo* info : item->noteParenthesisInfos()) {
        if (chordlayout_detail::autoplacedAndShown(info->leftParen)) {
            chordlayout_detail::addItemShape(shape, info->leftParen);
        }
        if (chordlayout_detail::autoplacedAndShown(info->rightParen)) {
            chordlayout_detail::addItemShape(shape, info->rightParen);
        }
    }
    for (const EngravingItem* e : item->el()) {
        if (chordlayout_detail::autoplacedAndShown(e)) {
            chordlayout_detail::addItemShape(shape, e);
        }
    }
    // Lyrics enter only as horizontal spacing, from chordRestShape.
    shape.add(chordRestShape(item));
    for (const LedgerLine* l : item->ledgerLines()) {
        chordlayout_detail::addItemShape(shape, l);
    }
    if (const BeamSegment* beamlet = item->beamlet(); beamlet && item->stem()) {
        const Stem* stem = item->stem();
        // x measures from the stem to the beamlet's start. A beamlet before a down-stem chord, or
        // after an up-stem chord, is moved by the stem's line width.
        double x = beamlet->line.x1() - stem->x();
        if (beamlet->isBefore && !item->ldata()->up) {
            x -= stem->lineWidthMag();
        } else if (!beamlet->isBefore && item->ldata()->up) {
            x += stem->lineWidthMag();
        }
        shape.add(beamlet->shape().translated(PointF(-x, 0.0)));
    }
    for (const Articulation* a : item->articulations()) {
        // Of the articulations, only laissez vibrer ties enter the shape here.
        if (a->hasCategory(ArticulationCategory::LAISSEZ_VIBRER)) {
            chordlayout_detail::addItemShape(shape, a);
        }
    }
    if (chordlayout_detail::autoplacedAndShown(item->leftParen())) {
        chordlayout_detail::addItemShape(shape, item->leftParen());
    }
    if (chordlayout_detail::autoplacedAndShown(item->rightParen())) {
        chordlayout_detail::addItemShape(shape, item->rightParen());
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
        // Lyrics that are hidden, manually placed, skipped or have empty text claim no room.
        if (!chordlayout_detail::autoplacedAndShown(l) || l->plainText().empty()) {
            continue;
        }
        const double left = l->x() + l->ldata()->bbox().x();
        shape.addHorizontalSpacing(l, left, left + l->ldata()->bbox().width());
    }
    return shape;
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
        // The lines belong to the first track of the chord's visual staff, or to no track when
        // that staff index is unset.
        track = vStaff == orva::nidx ? orva::nidx : vStaff * kVoices;
    }
    const std::vector<Note*>& notes = item->notes();
    // When every note lies between line -1 and bottomLine + 1, which are the spaces just outside
    // the staff, all ledger lines are dropped.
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
    // At most 64 ledger lines are made; beyond that the loops stop adding.
    std::array<LedgerRecord, 64> records;
    size_t count = 0;
    const double extra = chordlayout_detail::styleMM(ctx, Sid::ledgerLineLength);
    bool visible = false;

    // Pass 0 makes the lines below the staff, walking the notes from the front of the list. Pass 1
    // makes those above, walking from the back. Each pass stops at the first note that needs no
    // line on its side.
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
            // Ledger lines fall on even lines only. For example, a note on 11 gives 10, a note on
            // -3 gives -2, and a note on -4 gives -4.
            const int ledger = l < 0 ? ((l + 1) & ~1) : (l & ~1);
            const double x = note->ldata()->pos().x() + note->offset().x() + note->bboxXShift();
            const double noteMag = note->mag();
            auto between = [&](const LedgerRecord& r) { return below ? r.line <= ledger : r.line >= ledger; };
            // When a note extends further left, every line already made between the staff and this
            // note's ledger is widened to the new left end. The right end below works the same
            // way.
            if (x - extra * noteMag < minX) {
                minX = x - extra * noteMag;
                for (size_t i = passStart; i < count; ++i) {
                    if (between(records[i])) {
                        records[i].left = minX;
                    }
                }
            }
            // The widest head seen in the pass sets the right end, so a narrow note after a wide
            // one does not shorten the lines.
            widest = std::max(widest, note->headWidth());
            if (x + widest + extra * noteMag > maxX) {
                maxX = x + widest + extra * noteMag;
                for (size_t i = passStart; i < count; ++i) {
                    if (between(records[i])) {
                        records[i].right = maxX;
                    }
                }
            }
            // Once any note is visible, all later lines, including those of the second pass, are
            // made visible.
            visible = visible || note->visible();
            if (below) {
                // Below the staff, lines are made from the last one made down to this note. For
                // example, with a bottom line of 8 and a note on 12, the lines are 10 and 12.
                for (int line = lastMade + 2; line <= ledger && count < records.size(); line += 2) {
                    records[count++] = { line, minX, maxX, visible };
                    lastMade = line;
                }
            } else {
                // Above the staff the lines are made from the note's line towards the staff.
                const int stop = lastMade;   // the line before the last one made (starts at 0)
                // For example, notes on -4 then -6 make -4 and -2 first, then only -6, since stop
                // is now -4.
                for (int line = ledger; line < stop && count < records.size(); line += 2) {
                    records[count++] = { line, minX, maxX, visible };
                }
                lastMade = std::min(lastMade, ledger);
            }
        }
    }

    // The chord's ledger-line list is resized to the count, then each line takes the record of the
    // same index.
    item->resizeLedgerLinesTo(count);
    const double sp = item->spatium();
    const std::vector<LedgerLine*>& lines = item->ledgerLines();
    for (size_t i = 0; i < count && i < lines.size(); ++i) {
        LedgerLine* ll = lines[i];
        const LedgerRecord& r = records[i];
        ll->setParent(item);
        ll->setTrack(track);
        ll->setVisible(linesVisible && r.visible);
        ll->setLen(rendering::finiteOrZero(r.right - r.left));
        ll->mutldata()->setPos(rendering::finiteOrZero(r.left), rendering::finiteOrZero(r.line * halfLineDistance * sp));
    }
    for (LedgerLine* ll : lines) {
        TLayout::layoutLedgerLine(ll, ll->mutldata(), ctx);
    }
}

void ChordLayout::layoutLedgerLines(const std::vector<Chord*>& chords, LayoutContext& ctx)
{
    // Each chord's grace chords get their own ledger lines after the main chord's.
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
    // The chord that owns the arpeggio attaches it and resets both accumulators. This comes before
    // any covered chord adds to them.
    if (Arpeggio* arp = item->arpeggio()) {
        arp->findAndAttachToChords();
        Arpeggio::LayoutData* al = arp->mutldata();
        al->maxChordPad = 0.0;
        al->minChordX = std::numeric_limits<double>::max();
        TLayout::layoutItem(arp, ctx);
    }
    // The spanning arpeggio is read before and after attaching, since attaching may change it.
    // Both are handled, but the same one only once.
    Arpeggio* const spanAfter = item->spanArpeggio();
    Arpeggio* const candidates[2] = { spanBefore, spanAfter != spanBefore ? spanAfter : nullptr };
    for (Arpeggio* arp : candidates) {
        Chord* parent = arp ? arp->chord() : nullptr;
        if (!parent) {
            continue;
        }
        const Chord* last = item;
        if (const Segment* seg = parent->segment()) {
            // The last covered chord is the one in the owner's segment on track track + span - 1.
            // When none is found there, this chord stands in.
            const int lastTrack = int(arp->track()) + arp->span() - 1;
            EngravingItem* e = lastTrack >= 0 ? seg->element(track_idx_t(lastTrack)) : nullptr;
            if (e && e->isChord()) {
                last = static_cast<const Chord*>(e);
            }
        }
        const int v = int(item->vStaffIdx());
        const int arpV = int(parent->vStaffIdx());
        const int lastV = int(last->vStaffIdx());
        // Staff indexes grow downwards, and a smaller line number is higher. A chord wholly above
        // the arpeggio's first chord, or wholly below its last, adds nothing.
        const bool whollyAbove = v < arpV || (v == arpV && item->downLine() < parent->upLine());
        const bool whollyBelow = lastV < v || (lastV == v && last->downLine() < item->upLine());
        if (whollyAbove || whollyBelow) {
            continue;
        }

        // The gap is the arpeggio-to-note padding. Ledger lines at the chord's left edge replace
        // it with their length plus the ledger padding. Visible accidentals replace either one.
        double gap = mag * ctx.dom().paddingTable().padding(ElementType::ARPEGGIO, ElementType::NOTE);
        if (leftmost) {
            const Note* bottom = item->downNote();
            const Note* top = item->upNote();
            const int lines = item->staff() ? item->staff()->lines(bottom->tick()) : 5;
            const bool off = std::abs(leftmost->x()) > rendering::kLayoutTolerance;
            const bool ledgers = off ? (leftmost->line() >= 2 * lines || leftmost->line() <= -2)
                                 : (bottom->line() >= 2 * lines || top->line() <= -2);
            if (ledgers) {
                gap = ctx.conf().styleS(Sid::ledgerLineLength).val() * item->spatium()
                      + mag * ctx.dom().paddingTable().padding(ElementType::ARPEGGIO, ElementType::LEDGER_LINE);
            }
        }
        if (!visibleAccidentals.empty()) {
            gap = mag * ctx.dom().paddingTable().padding(ElementType::ARPEGGIO, ElementType::ACCIDENTAL)
                  - mag * chordlayout_detail::styleMM(ctx, Sid::accidentalDistance)
                  - ArpeggioLayout::insetDistance(arp, ctx, mag, item, visibleAccidentals);
        }
        Arpeggio::LayoutData* al = arp->mutldata();
        // The pad is this chord's left space plus the gap plus the arpeggio's width. The largest
        // pad over all covered chords, and the smallest chord x (at most 0), are kept.
        const double pad = lll + gap + al->bbox().width();
        al->maxChordPad = std::max(al->maxChordPad, pad);
        al->minChordX = std::min(al->minChordX, std::min(chordX, 0.0));

        if (arp == item->arpeggio()) {
            const Note* top = item->upNote();
            // Only the owning chord sets the height: the arpeggio's top is at the top of its
            // highest head.
            al->setPosY(rendering::finiteOrZero(top->y() - top->headHeight() * 0.5));
        }
        const Note* lastBottom = last->downNote();
        if (lastBottom && lastBottom->track() == item->track()) {
            // The arpeggio is placed once the chord on the last chord's track lays it out. For
            // example, an owner at x 0, minChordX 0 and a pad of 20 give x -20.
            al->setPosX(rendering::finiteOrZero(-(parent->ldata()->pos().x() - al->minChordX + al->maxChordPad)));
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
    // Each laissez vibrer tie is laid out on its own side, and the other articulations are left to
    // their own layout.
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
            // An auto anchor puts the tie on the stem side when the staff has several voices at
            // this time, and away from the stem otherwise.
            up = voices ? item->ldata()->up : !item->ldata()->up;
            break;
        }
        }
        a->setUp(up);
        TLayout::layoutItem(a, ctx);
        // The tie hangs off the top note when above and the bottom note when below. It keeps its
        // layout but not this placement if that note is missing.
        const Note* note = up ? item->upNote() : item->downNote();
        if (!note) {
            continue;
        }
        const PointF base = note->pos() + item->pos();
        const double sp = a->spatium();
        // The shift right is a tenth of a space by default. Slash heads and hidden frets take 0.2,
        // and a tie above an up-stem chord takes 0.7 to clear the stem.
        double k = chordlayout_detail::kLvHeadShift;
        if (note->headGroup() == NoteHeadGroup::HEAD_SLASH || note->shouldHideFret()) {
            k = chordlayout_detail::kLvSlashHeadShift;
        } else if (item->ldata()->up && up) {
            k = chordlayout_detail::kLvUpStemShift;
        }
        // From the point a tie on that side leaves the head (a slash head's end on that side).
        const double x = SlurTieLayout::noteOpticalCenterForTie(note, up) + sp * k - a->ldata()->bbox().x();
        const double h = note->ldata()->bbox().height() * 0.5;
        // The tie stands half a head plus the clearance above or below the head's middle.
        const double y = up ? -(chordlayout_detail::kLvHeadClearance * sp + h) : chordlayout_detail::kLvHeadClearance * sp + h;
        a->mutldata()->setPos(base + PointF(x, y));
    }
}

bool ChordLayout::leaveSpaceForTie(const Articulation* item)
{
    // True when the note on the articulation's side has a tie on that same side that is the
    // chord's outer tie at that end.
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
    // A forward tie on this side that is not outermost gives false when there is no back tie. With
    // a back tie, the back tie decides.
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
    // Tablature chords have a fixed centre. Pitched chords use the centre of the head at the far
    // end from the stem: the bottom note when up.
    if (type && type->isTabStaff()) {
        return chordlayout_detail::kTabChordCentre * chord->spatium();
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
    // Switching off resets a decided chord to UNKNOWN and lays its stem out again. An undecided
    // chord is left alone.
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
    // Only an undecided single-note chord, tied forward into another chord, is decided.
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
    // A tie within the measure, or into a chord of several notes, marks both chords NONE.
    if (tied->measure() == chord->measure() || tied->notes().size() > 1) {
        chord->setCrossMeasure(CrossMeasure::NONE);
        tied->setCrossMeasure(CrossMeasure::NONE);
        return;
    }
    const std::vector<TDuration> values = toDurationList(chord->ticks() + tied->ticks(), true, 4, false);
    // When the summed length comes back as one duration value (for example, two quarters as one
    // half), the first chord shows that value and its stem is laid out again; the tied chord
    // becomes SECOND.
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
    // For notes that need generated parentheses, the user's own parentheses stay. A previous
    // generated group is removed, and the note is regrouped with the others. Notes that no longer
    // need them lose their generated group.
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
            // The property change is undoable.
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
    // Grace chords before go into the segment's slot for this track. If a group already holds the
    // slot, they are added to its end.
    if (!before.empty() && track < preItems.size()) {
        EngravingItem* held = preItems[track];
        if (held && chordlayout_detail::isType(held, ElementType::GRACE_NOTES_GROUP)) {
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
    // Grace chords after move to the first segment, at or after the chord's end, that has elements
    // on this staff and is not a time-tick segment. With none found, they stay unplaced.
    Segment* s = measure->tick2segment(endTick, SegmentType::All);
    const staff_idx_t staffIdx = chord->staffIdx();
    while (s && !(s->hasElements(staffIdx * kVoices, staffIdx * kVoices + kVoices - 1) && !s->isTimeTickType())) {
        s = s->next();
    }
    if (!s) {
        return;
    }
    after.setAppendedSegment(s);
    std::vector<EngravingItem*>& target = s->preAppendedItems();
    // A track beyond the segment's slot list is not registered.
    if (track < target.size()) {
        target[track] = &after;
    }
}

void ChordLayout::repositionGraceNotesAfter(Segment* segment, size_t tracks)
{
    std::vector<EngravingItem*>& preItems = segment->preAppendedItems();
    for (track_idx_t t = 0; t < tracks && t < preItems.size(); ++t) {
        EngravingItem* e = preItems[t];
        if (!e || !chordlayout_detail::isType(e, ElementType::GRACE_NOTES_GROUP)) {
            continue;
        }
        for (Chord* g : *static_cast<GraceNotesGroup*>(e)) {
            const EngravingItem* main = g->parentItem();
            const EngravingItem* mainSeg = main ? main->parentItem() : nullptr;
            // Each grace chord's x changes from its main chord's segment to this segment. For
            // example, at x 10 with this segment at 300 and the main one at 250, it becomes 60. y
            // is reset to 0.
            const double x = g->ldata()->pos().x() + segment->x() - (mainSeg ? mainSeg->x() : 0.0);
            g->mutldata()->setPos(rendering::finiteOrZero(x), 0.0);
        }
    }
}

void ChordLayout::layoutSpanners(Chord* chord, LayoutContext& ctx)
{
    for (Note* note : chord->notes()) {
        // Forward ties and spanners ending on the notes are always laid out here.
        if (Tie* tie = note->tieFor()) {
            TLayout::layoutTie(tie, ctx);
        }
        for (Spanner* sp : note->spannerBack()) {
            TLayout::layoutSpanner(sp, ctx);
        }
        for (Spanner* sp : note->spannerFor()) {
            if (!chordlayout_detail::isType(sp, ElementType::GLISSANDO) && !chordlayout_detail::isType(sp, ElementType::GUITAR_BEND)) {
                continue;
            }
            const Page* page = ctx.state().page;
            const Fraction end = sp->tick() + sp->ticks();
            // A glissando or bend starting here is laid out now only when it ends at or after the
            // current page's end tick.
            if (page && end >= page->endTick()) {
                TLayout::layoutSpanner(sp, ctx);
            }
        }
    }
}

void ChordLayout::skipAccidentals(Segment* segment, track_idx_t startTrack, track_idx_t endTrack)
{
    // Tracks run from startTrack up to but not including endTrack. The accidentals of chords there
    // are marked not to draw.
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

namespace chordlayout_detail {
// Grace chords after a main chord stand further off after longer values.
double graceAfterFactor(DurationType t)
{
    switch (t) {
    case DurationType::V_LONG:
    case DurationType::V_BREVE:
    // For example, after a quarter note the first grace chord starts 2.1 times the gap plus the
    // right space.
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
    // Grace chords first, as on pitched staves. Without a staff type, the chord falls back to the
    // pitched layout.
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
    const double tieRoom = mag * chordlayout_detail::styleMM(ctx, Sid::minTieLength);
    const double headWidth = item->symWidth(SymId::noteheadBlack);
    const double half = headWidth * 0.5;
    // The line distance is in staff spaces and is multiplied by the spatium below.
    const double lineDist = tab->lineDistance().val();

    double widest = headWidth;
    // 1000 is only a start value. Only a smallest y below 0, a fret above the staff, is used
    // later.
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
        // A fixed note stands by its line, and other notes by their string. Each mark is centred
        // on a black head's width.
        const double y = note->fixed() ? note->line() * lineDist * sp * 0.5 : sp * tab->physStringToYOffset(note->string());
        const double x = half - markW * 0.5;
        note->mutldata()->setPos(rendering::finiteOrZero(x), rendering::finiteOrZero(y));
        smallestY = std::min(smallestY, y);

        // The string with the most ledger lines sets their count and where they start.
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
            // Only a tie from the previous chord-rest in the same measure counts. There the two
            // marks are close and the tie needs room.
            if (startChord && startChord == prevCR && startChord->measure() == item->measure()) {
                const double startW = startNote->ldata()->bbox().width();
                const bool longStart = startChord->notes().size() <= 1
                                       && (!startChord->stem() || startChord->ldata()->up != tie->up());
                // t is the room the two marks already leave the tie, so the clearance is tieRoom -
                // t (never below 0). For example, tieRoom 10 and two lone marks 8 wide give t =
                // 5.6 and a clearance of 4.4.
                double t = longStart ? chordlayout_detail::kTabTieOpenShare * startW : -chordlayout_detail::kTabTieTightShare * startW;
                if (item->notes().size() <= 1 && (!item->stem() || item->ldata()->up || tie->up())) {
                    t += longStart ? chordlayout_detail::kTabTieOpenShare * markW : chordlayout_detail::kTabTieAfterTightShare * markW;
                } else if (rendering::isNearlyZero(x)) {
                    t -= chordlayout_detail::kTabTieTightShare * markW;
                } else {
                    t += std::abs(x);
                }
                tieClearance = std::max(tieClearance, std::max(0.0, tieRoom - t));
            }
        }
        widest = std::max(widest, markW);
    }

    // The ledger lines are as long as the widest mark, centred on it, and spread one line distance
    // over their count.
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
    // The right space starts at the right edge of the widest mark.
    double rightSpace = std::max(half + widest * 0.5, 0.0);

    if (item->shouldHaveStem()) {
        // A missing stem is created as generated. A beamed chord drops its flag, and an unbeamed
        // flag widens the right space and hangs at the stem's flag position.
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
        // Without a stem, any stem, flag and beam are removed.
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

    // The left space is the larger of the tie clearance and the left edge of the widest mark.
    double leftSpace = std::max(tieClearance, half - widest * 0.5);

    // Duration symbol above the staff.
    const bool noSymbol = !tab->genDurations() || item->track() % kVoices != 0
                          || (item->isGrace() && item->beamMode() == BeamMode::AUTO) || item->noStem();
    // Duration symbols are shown only in the first voice, and not for auto-beamed grace chords or
    // stemless chords. In those cases any old symbol is deleted.
    if (noSymbol) {
        if (TabDurationSymbol* d = item->tabDur()) {
            item->setTabDur(nullptr);
            delete d;
        }
    } else {
        bool show = true;
        bool repeat = false;
        // A repeat of the previous non-rest chord's value, dots and tuplet is shown only in a new
        // measure for the SYSTEM and MEASURE modes, always for ALWAYS, and never otherwise.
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
            // With frets above the staff, the symbol and its box are raised by that height so it
            // stays above them.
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
        // The arpeggio widens the left space by its width and a half-space gap, then stands at the
        // new left edge.
        leftSpace += arp->ldata()->bbox().width() + chordlayout_detail::kTabArpeggioChordGap * sp;
        const Note* top = item->upNote();
        arp->mutldata()->setPos(-leftSpace, top->y() - top->headHeight() * 0.5);
    }

    // A note-anchored line ending on a chord that is not at the start of its measure needs half a
    // space plus the tie room on the left.
    if (item->endsNoteAnchoredLine() && item->rtick() != Fraction(0, 1)) {
        leftSpace += chordlayout_detail::kTabAnchoredLineEndRoom * sp + tieRoom;
    }

    if (Hook* hook = item->hook(); hook && item->beam()) {
        ctx.mutDom().undoRemoveElement(hook);
    }

    const int dots = item->dots();
    if (dots > 0) {
        double v = 0.0;
        if (tab->stemThrough()) {
            v = mag * chordlayout_detail::styleMM(ctx, Sid::dotNoteDistance) + item->dotPosX()
                + ctx.conf().styleS(Sid::dotDotDistance).val() * (dots - 1) * sp;
        } else {
            // Without stems through the staff, dots start three quarters of a space right, or
            // after an unbeamed flag plus the dot distance.
            v = chordlayout_detail::kTabChordDotOffset * sp;
            if (item->hook() && !item->beam()) {
                v = mag * chordlayout_detail::styleMM(ctx, Sid::dotNoteDistance) + item->hook()->ldata()->bbox().width();
            }
            item->setDotPosX(v);
        }
        rightSpace = std::max(rightSpace, v + item->symWidth(SymId::augmentationDot));
    }

    ChordRest::LayoutData* ldata = item->mutldata();
    ldata->setLeftSpace(leftSpace);
    ldata->setRightSpace(rightSpace);

    const double g = mag * chordlayout_detail::styleMM(ctx, Sid::minNoteDistance);
    const double gm = ctx.conf().styleD(Sid::graceNoteMag);
    const GraceNotesGroup& before = item->graceNotesBefore();
    if (!before.empty()) {
        // Grace chords before are placed right to left, each left of the next by its spaces plus
        // the scaled gap. A group wider than the left space widens it.
        double x = -(g + leftSpace);
        for (auto it = before.rbegin(); it != before.rend(); ++it) {
            Chord* gc = *it;
            x -= gc->ldata()->rightSpace();
            gc->mutldata()->setPos(rendering::finiteOrZero(x), 0.0);
            x -= gc->ldata()->leftSpace() + g * gm;
        }
        if (leftSpace < -x) {
            leftSpace -= x;
        }
    }
    const GraceNotesGroup& after = item->graceNotesAfter();
    if (!after.empty()) {
        // Grace chords after start at the duration factor times the gap plus the right space. The
        // first one's left space counts 1.3 times, and the group may widen the right space.
        double x = chordlayout_detail::graceAfterFactor(item->durationType().type()) * (g + rightSpace);
        bool first = true;
        for (Chord* gc : after) {
            const double at = x + (first ? chordlayout_detail::kFirstGraceAfterLeftSpaceFactor : 1.0) * gc->ldata()->leftSpace();
            gc->mutldata()->setPos(rendering::finiteOrZero(at), 0.0);
            x = at + g * gm + gc->ldata()->rightSpace();
            first = false;
        }
        if (rightSpace < x) {
            rightSpace = x;
        }
    }
    ldata->setLeftSpace(leftSpace);
    ldata->setRightSpace(rightSpace);

    // Chord elements, the notes' dots and elements, the stem slash and the ties come after the
    // spaces are final. The shape is filled last.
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

namespace chordlayout_detail {
// The white a fingering keeps from the rests and notes of its staff, in spaces, and how far it
// may leave its place sideways to find it (further away it would read as the next note's).
constexpr double kFingeringClearance = 0.1;
constexpr double kFingeringMaxSideways = 1.0;
// Only rests and notes within this many spaces to either side of the fingering can be in its way.
constexpr double kFingeringObstacleReach = 3.0;

bool isFingeringObstacle(const EngravingItem* item)
{
    // Only visible, autoplaced, drawn rests, heads, dots, accidentals, stems and flags stand in a
    // fingering's way.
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
void keepFingeringClear(Fingering* f, const Note* note, const Chord* chord, const Segment* seg, const Measure* m)
{
    const System* system = m->system();
    // Cross-staff chords and chords not in a system are left where they are.
    if (!system || chord->staffMove() != 0) {
        return;
    }
    const double sp = f->spatium();
    const double pad = kFingeringClearance * sp;
    // The fingering's box is taken into system coordinates through the note, chord, segment and
    // measure, where the staff outlines also lie.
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
        // Segments on another system, and disabled ones, are skipped. Only boxes within three
        // spaces horizontally are kept.
        if (!sm || sm->system() != system || !s->enabled()) {
            return;
        }
        const PointF at = s->pos() + sm->pos();
        for (const ShapeElement& e : s->staffShape(staffIdx).elements()) {
            if (count < obstacles.size() && isFingeringObstacle(e.item())) {
                const RectF r = RectF(e).translated(at);
                if (r.right() > box.left() - kFingeringObstacleReach * sp
                    && r.left() < box.right() + kFingeringObstacleReach * sp) {
                    obstacles[count++] = r;
                }
            }
        }
    };
    collect(seg);
    const Segment* s = seg;
    // Three chord-rest segments back and three forward, across bar lines, are searched.
    for (int i = 0; i < 3 && (s = s->prev1(SegmentType::ChordRest)); ++i) {
        collect(s);
    }
    s = seg;
    for (int i = 0; i < 3 && (s = s->next1(SegmentType::ChordRest)); ++i) {
        collect(s);
    }
    // Boxes count as meeting when they come within the padding of each other.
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
        // Each step moves past the deepest obstacle met. At most count + 1 steps are taken, and a
        // direction that still meets something is dropped.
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
        // The shortest clear move wins. A sideways move over one space is refused, and when
        // nothing clears, the fingering stays.
        if (clear(b) && moved < bestDist && !(sideways && moved > kFingeringMaxSideways * sp)) {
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
    // Grace chords' notes come before the main chord's notes. Only chord-anchored fingerings that
    // are not on the cross-beam side are collected.
    std::vector<Note*> notes;
    for (Chord* g : chord->graceNotes()) {
        notes.insert(notes.end(), g->notes().begin(), g->notes().end());
    }
    notes.insert(notes.end(), chord->notes().begin(), chord->notes().end());

    std::vector<Fingering*> fingerings;
    for (Note* n : notes) {
        for (EngravingItem* e : n->el()) {
            if (!chordlayout_detail::isType(e, ElementType::FINGERING)) {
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
            // A fingering overlapping, sideways, the previous one on its side of the same chord
            // moves just beyond it: up above, down below.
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
        // Without a system there is no skyline, and fingerings that are not autoplaced and shown
        // keep the place given above.
        if (!system || !chordlayout_detail::autoplacedAndShown(f)) {
            continue;
        }
        const Note* n = f->note();
        const Chord* c = n ? n->chord() : nullptr;
        const Segment* seg = c ? c->segment() : nullptr;
        const Measure* m = seg ? seg->measure() : nullptr;
        if (!n || !c || !seg || !m) {
            continue;
        }
        chordlayout_detail::keepFingeringClear(f, n, c, seg, m);
        const PointF at = f->pos() + n->pos() + c->pos() + seg->pos() + m->pos();
        if (SysStaff* ss = system->staff(chord->vStaffIdx())) {
            // The fingering goes into the chord's staff skyline at its final place, so later items
            // avoid it.
            ss->skyline().add(ShapeElement(f->ldata()->bbox().translated(at), f));
        }
    }
    if (Segment* seg = chord->segment()) {
        for (staff_idx_t s : staves) {
            // Each staff that held a fingering gets its segment shape built again, so spacing sees
            // the new places.
            seg->createShape(s);
        }
    }
}

void ChordLayout::layoutArticulations3(Chord* item, Slur* slur, LayoutContext& ctx)
{
    SpannerSegment* ss = nullptr;
    // Only the slur's first segment at its start chord, or its last at its end chord, is tested.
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
    // The staff offsets are 0 without a system, so both shapes are then compared in measure terms.
    double chordStaffY = 0.0;
    double slurStaffY = 0.0;
    if (system) {
        const SysStaff* cs = system->staff(item->vStaffIdx());
        const SysStaff* sls = system->staff(ss->vStaffIdx());
        chordStaffY = cs ? cs->y() : 0.0;
        slurStaffY = sls ? sls->y() : 0.0;
    }
    const double minDist = chordlayout_detail::styleMM(ctx, Sid::articulationMinDistance);
    const std::vector<Articulation*>& arts = item->articulations();
    for (size_t i = 0; i < arts.size(); ++i) {
        Articulation* a = arts[i];
        // Articulations set close to the note, those not autoplaced, and any articulation when the
        // slur segment is hidden, are left where they are.
        if (a->layoutCloseToNote() || !a->autoplace() || !chordlayout_detail::autoplacedAndShown(ss)) {
            continue;
        }
        const PointF at = a->pos() + item->pos() + seg->pos() + measure->pos() + item->staffOffset();
        Shape aShape = a->ldata()->shape().translated(at);
        aShape.translateY(chordStaffY);
        Shape sShape = ss->ldata()->shape().translated(ss->pos());
        sShape.translateY(slurStaffY);
        sShape.removeTypes({ ElementType::HAMMER_ON_PULL_OFF_TEXT });

        const bool slurBelowOrHere = ss->vStaffIdx() >= item->vStaffIdx();
        // The clearance is measured from the articulation when it is above and the slur is on its
        // staff or lower. Otherwise it is measured from the slur.
        const double clearance = a->ldata()->up && slurBelowOrHere ? aShape.verticalClearance(sShape)
                                 : sShape.verticalClearance(aShape);
        if (clearance >= minDist) {
            continue;
        }
        const bool slurUp = slur->up();
        const double overlap = slurUp ? aShape.minVerticalDistance(sShape) : sShape.minVerticalDistance(aShape);
        // The shift is the minimum distance plus any overlap, away from the slur's side. It moves
        // this articulation and every later one, together with their skyline and segment-shape
        // entries.
        const double d = minDist + std::max(0.0, overlap);
        const double shift = slurUp ? -d : d;
        for (size_t j = i; j < arts.size(); ++j) {
            Articulation* moved = arts[j];
            moved->mutldata()->move(PointF(0.0, shift));
            if (system && chordlayout_detail::autoplacedAndShown(moved)) {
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
    // top and bottom are running bounds: they only ever grow outwards. Without a parent they stay
    // as given.
    EngravingItem* inner = item->parentItem();
    if (!inner) {
        return;
    }
    // An item that has not been laid out is laid out first, so its box is current.
    if (!inner->ldata()->isValid()) {
        TLayout::layoutItem(inner, ctx);
    }
    const double sp = item->spatium();
    const orva::RectF& bb = inner->ldata()->bbox();
    // The parentheses reach a quarter space short of the item's box at both ends.
    top = std::min(top, inner->y() + bb.y() + chordlayout_detail::kParenthesisBoxInset * sp);
    bottom = std::max(bottom, inner->y() + bb.y() + bb.height() - chordlayout_detail::kParenthesisBoxInset * sp);
}
