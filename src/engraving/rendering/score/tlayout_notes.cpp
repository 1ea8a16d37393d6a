// Layout of the smallest parts of a chord: note heads and fret marks, dots, flags,
// ledger lines, stems and stem slashes. Each sets only its own box and cached values;
// the chord layout positions them.

#include <cmath>

#include "tlayout_notes.h"
#include "bendgeometry.h"
#include "layoutcontext.h"

#include "global/log.h"

#include "engraving/iengravingconfiguration.h"

#include "engraving/dom/accidental.h"
#include "engraving/dom/beam.h"
#include "engraving/dom/chord.h"
#include "engraving/dom/durationtype.h"
#include "engraving/dom/fingering.h"
#include "engraving/dom/guitarbend.h"
#include "engraving/dom/instrument.h"
#include "engraving/dom/laissezvib.h"
#include "engraving/dom/part.h"
#include "engraving/dom/hook.h"
#include "engraving/dom/ledgerline.h"
#include "engraving/dom/measure.h"
#include "engraving/dom/note.h"
#include "engraving/dom/notedot.h"
#include "engraving/dom/score.h"
#include "engraving/dom/spanner.h"
#include "engraving/dom/staff.h"
#include "engraving/dom/stafftype.h"
#include "engraving/dom/stem.h"
#include "engraving/dom/stemslash.h"
#include "engraving/rendering/layoutground.h"
#include "engraving/style/style.h"

using namespace tes::engraving;
using namespace tes::engraving::rendering::score;
using orva::PointF;
using orva::RectF;

namespace tlayout_notes_detail {
// Note, stem and stem slash distances, in staff spaces unless said.
// A slight bend's outline joins its note's this far right of the head and this far up.
constexpr double kSlightBendShapeOffset = kSlightBendOffset;
// On a tablature staff with stems through the strings, the stem starts this far (in line
// distances) past its farthest fret mark.
constexpr double kTabStemThroughStart = 0.7;
// A grace-note slash on a stem without a curved flag starts at this share of the styled
// position from the tip.
constexpr double kStemSlashPlainShare = 0.66;
// Fonts whose curved flags of two or more hooks spread wider take a steeper slash by this factor.
constexpr double kStemSlashWideFlagAngleFactor = 1.2;
// A slash on a beamed stem is this long, and this much longer when it runs against the beam's
// slope.
constexpr double kStemSlashBeamedLength = 2.0;
// E.g. 2.0 spaces become 2.2 against the slope.
constexpr double kStemSlashAgainstBeamFactor = 1.1;

// Items hidden from collisions add nothing to a note's outline.
bool takesPart(const EngravingItem* e)
{
    // A null item also takes no part.
    return e && e->visible() && e->autoplace() && !e->ldata()->isSkipDraw();
}

orva::String harmonicNumber(double v)
{
    return orva::String::number(v, 6);
}
}

// On tablature the note gets its fret text and a box from the staff type's fret box, scaled by
// magS; a hidden fret or a missing staff type returns with nothing set. Elsewhere dead and
// harmonic notes have their head group forced, the head symbol is cached and its box set. Both
// paths end in fillNoteShape, which reads the box just set.
void TLayout::layoutNote(const Note* item, Note::LayoutData* ldata)
{
    const Staff* staff = item->staff();
    const Chord* chord = item->chord();
    const Fraction tick = chord ? chord->tick() : item->tick();
    ldata->useTablature = staff ? staff->isTabStaff(tick) : false;

    if (ldata->useTablature) {
        if (item->displayFret() == Note::kDisplayFretHide) {
            return;
        }
        const StaffType* tab = staff->staffTypeForElement(item);
        if (!tab) {
            return;
        }
        orva::String fretText;
        // A fixed note shows a slash. Otherwise the text is the absolute fret, prefixed with a
        // minus only when the configuration allows negative frets, and never on a dead note.
        if (item->fixed()) {
            fretText = u"/";
        } else {
            fretText = tab->fretString(std::abs(item->fret()), item->string(), item->deadNote());
            const IEngravingConfiguration* conf = item->configuration();
            const bool negativeFretUsed = conf && conf->negativeFretsAllowed() && item->fret() < 0;
            if (negativeFretUsed && !item->deadNote()) {
                fretText = orva::String(u"-") + fretText;
            }
            // A natural harmonic replaces the text, minus included, with the harmonic fret in
            // angle brackets. An artificial one appends it, so a text 5 with harmonic fret 12
            // reads "5 <12>".
            if (item->displayFret() == Note::kDisplayFretNaturalHarmonic) {
                fretText = orva::String(u"<") + tlayout_notes_detail::harmonicNumber(item->harmonicFret()) + u">";
            } else if (item->displayFret() == Note::kDisplayFretArtificialHarmonic) {
                fretText = fretText + u" <" + tlayout_notes_detail::harmonicNumber(item->harmonicFret()) + u">";
            }
        }
        ldata->fretString = fretText;
        const double magS = item->magS();
        const bool dead = item->deadNote();
        // The box starts at x 0 with width tabHeadWidth; dead notes use the dead fret box's y and
        // height.
        const double y = magS * (dead ? tab->deadFretBoxY() : tab->fretBoxY());
        const double h = magS * (dead ? tab->deadFretBoxH() : tab->fretBoxH());
        ldata->setBbox(RectF(0.0, y, item->tabHeadWidth(tab), h));
        fillNoteShape(item, ldata);
        return;
    }

    Note* mutableNote = const_cast<Note*>(item);
    // Dead notes get a cross head, otherwise harmonics get a diamond, as an undoable property
    // change on the note behind the const pointer. Nothing changes when the head already matches,
    // and a dead harmonic gets the cross.
    if (item->deadNote()) {
        if (item->headGroup() != NoteHeadGroup::HEAD_CROSS) {
            mutableNote->undoChangeProperty(Pid::HEAD, PropertyValue::fromValue(NoteHeadGroup::HEAD_CROSS));
        }
    } else if (item->harmonic()) {
        if (item->headGroup() != NoteHeadGroup::HEAD_DIAMOND) {
            mutableNote->undoChangeProperty(Pid::HEAD, PropertyValue::fromValue(NoteHeadGroup::HEAD_DIAMOND));
        }
    }
    ldata->cachedNoteheadSym = item->noteHead();
    // For note-name heads cachedSymNull holds an empty head. The head type, or the chord's
    // duration type when automatic, picks whole or half; any other type gets black. Other notes
    // hold noSym.
    if (item->isNoteName()) {
        NoteHeadType type = item->headType();
        if (type == NoteHeadType::HEAD_AUTO && chord) {
            type = chord->durationType().headType();
        }
        switch (type) {
        case NoteHeadType::HEAD_WHOLE: ldata->cachedSymNull = SymId::noteEmptyWhole;
            break;
        case NoteHeadType::HEAD_HALF: ldata->cachedSymNull = SymId::noteEmptyHalf;
            break;
        default: ldata->cachedSymNull = SymId::noteEmptyBlack;
            break;
        }
    } else {
        ldata->cachedSymNull = SymId::noSym;
    }
    // The box is that of the head symbol just cached, read after any head change above.
    ldata->setBbox(item->symBbox(ldata->cachedNoteheadSym));
    fillNoteShape(item, ldata);
}

// The shape starts from the box in ldata, so the caller sets it first. It then adds each dot, the
// accidental, and child items except fingerings laid out elsewhere than on the note. A laissez
// vibrer follows and, on fretted instruments, a slight bend or scoop. Each is added only if
// takesPart allows it.
void TLayout::fillNoteShape(const Note* item, Note::LayoutData* ldata)
{
    const RectF head = ldata->bbox();
    Shape shape(head, item);
    for (const NoteDot* dot : item->dots()) {
        if (tlayout_notes_detail::takesPart(dot)) {
            // Dots use the dot symbol's box at each dot's position.
            shape.add(item->symBbox(SymId::augmentationDot).translated(dot->pos()), dot);
        }
    }
    const Accidental* acc = item->accidental();
    if (tlayout_notes_detail::takesPart(acc)) {
        shape.add(acc->ldata()->shape().translated(acc->pos()));
    }
    for (const EngravingItem* e : item->el()) {
        if (!tlayout_notes_detail::takesPart(e)) {
            continue;
        }
        if (e->type() == ElementType::FINGERING && static_cast<const Fingering*>(e)->layoutType() != ElementType::NOTE) {
            continue;
        }
        shape.add(e->ldata()->bbox().translated(e->pos()), e);
    }
    // A laissez vibrer: its outline placed with the corner at its start point, seen from the note.
    if (const LaissezVib* lv = item->laissezVib()) {
        const SpannerSegment* seg = lv->frontSegment();
        if (seg && seg->type() == ElementType::LAISSEZ_VIB_SEGMENT && tlayout_notes_detail::takesPart(seg)) {
            const auto* lvld = static_cast<const LaissezVibSegment::LayoutData*>(seg->ldata());
            const Shape lvShape = lvld->shape(LD_ACCESS::MAYBE_NOTINITED);
            const RectF box = lvShape.bbox();
            // The corner is bottom left when up() holds, top left otherwise, and lands at
            // posRelativeToNote. E.g. a box from (0, -4) to (20, 0) that is up has corner (0, 0),
            // so a posRelativeToNote of (8, -3) shifts it by (8, -3).
            const PointF corner = lv->up() ? box.bottomLeft() : box.topLeft();
            shape.add(lvShape.translated(lvld->posRelativeToNote - corner));
        }
    }
    // Slight bends and scoops hang on the note itself on fretted instruments.
    const Part* part = item->part();
    const Instrument* instrument = part ? part->instrument(item->tick()) : nullptr;
    // Fretted instruments are those whose string data is not null.
    if (instrument && !instrument->stringData()->isNull()) {
        const double sp = item->spatium();
        auto bendOfType = [](const Spanner* s, GuitarBendType type) {
            return s->type() == ElementType::GUITAR_BEND && static_cast<const GuitarBend*>(s)->bendType() == type;
        };
        for (const Spanner* spanner : item->spannerFor()) {
            // Only the first slight bend starting at this note counts, placed the head width plus
            // the offset to the right and the offset up. The loop stops at it even when it takes
            // no part.
            if (bendOfType(spanner, GuitarBendType::SLIGHT_BEND)) {
                const SpannerSegment* seg = spanner->frontSegment();
                if (seg && tlayout_notes_detail::takesPart(seg)) {
                    shape.add(seg->ldata()
                                  ->shape(LD_ACCESS::MAYBE_NOTINITED)
                                  .translated(PointF(head.width() + tlayout_notes_detail::kSlightBendShapeOffset * sp,
                                                     -tlayout_notes_detail::kSlightBendShapeOffset * sp)));
                }
                break;
            }
        }
        const System* system = item->chord() && item->chord()->measure() ? item->chord()->measure()->system() : nullptr;
        for (const Spanner* spanner : item->spannerBack()) {
            // Only the first scoop ending at this note counts, and only when the chord has a
            // system; the loop stops at it.
            if (system && bendOfType(spanner, GuitarBendType::SCOOP)) {
                const SpannerSegment* seg = spanner->frontSegment();
                if (seg && tlayout_notes_detail::takesPart(seg)) {
                    // Both page positions carry the staff's place in the system.
                    shape.add(seg->ldata()->shape(LD_ACCESS::MAYBE_NOTINITED).translated(seg->pagePos() - item->pagePos()));
                }
                break;
            }
        }
    }
    ldata->setShape(shape);
}

void TLayout::layoutNoteDot(const NoteDot* item, NoteDot::LayoutData* ldata)
{
    // A valid box is kept, so the box is set once until the layout data is invalidated.
    if (ldata->isValid()) {
        return;
    }
    ldata->setBbox(item->symBbox(SymId::augmentationDot));
}

void TLayout::layoutHook(const Hook* item, Hook::LayoutData* ldata)
{
    // As with dots, a valid box is not recomputed.
    if (ldata->isValid()) {
        return;
    }
    ldata->setBbox(item->symBbox(item->sym()));
}

void TLayout::layoutLedgerLine(const LedgerLine* item, LedgerLine::LayoutData* ldata, LayoutContext& ctx)
{
    (void)ctx;
    const EngravingObject* p = item->explicitParent();
    const Chord* chord = (p && p->isChord()) ? static_cast<const Chord*>(p) : nullptr;
    const double mag = chord ? chord->mag() : item->mag();
    ldata->setMag(mag);
    ldata->lineWidth = mag * item->style().valueMM(Sid::ledgerLineWidth);
    if (const Staff* staff = item->staff()) {
        if (const StaffType* st = staff->staffType(item->tick())) {
            const_cast<LedgerLine*>(item)->setColor(st->color());
        }
    }
    const double w = ldata->lineWidth;
    if (item->vertical()) {
        ldata->setBbox(RectF(-w / 2, 0.0, w, item->len()));
    } else {
        ldata->setBbox(RectF(0.0, -w / 2, item->len(), w));
    }
}

// s is -1 for an up stem, so lengths grow upward. y2 is the base plus user length in spaces, and x
// is s times half the width, or 0 on tablature. The line runs from y1, its start at the note, to
// y2; the box adds beamCorrection past y2 and half the width on each side.
void TLayout::layoutStem(const Stem* item, Stem::LayoutData* ldata, const LayoutConfiguration& conf)
{
    (void)conf;
    const EngravingObject* p = item->explicitParent();
    const Chord* chord = (p && p->isChord()) ? static_cast<const Chord*>(p) : nullptr;
    const double sp = item->spatium();
    const bool up = item->up();
    const double s = up ? -1.0 : 1.0;

    double y1 = 0.0;
    double y2 = s * (item->baseLength().val() + item->userLength().val()) * sp;
    const double h = item->lineWidthMag() / 2.0;
    double x = s * h;

    if (chord) {
        ldata->setMag(chord->mag());
        const Staff* staff = chord->staff();
        const StaffType* st = staff ? staff->staffTypeForElement(chord) : nullptr;
        if (st && st->isTabStaff()) {
            x = 0.0;
            if (st->stemThrough()) {
                // With stems through the strings, the stem starts past the far fret mark. E.g.
                // line distance 15, strings 1 and 4, up: y1 is -45, then -10.5 more gives -55.5;
                // when marks sit between lines, half a distance is also taken off.
                const double d = st->lineDistance().val() * sp;
                y1 = s * d * (chord->downString() - chord->upString());
                if (!st->onLines()) {
                    y1 -= d / 2.0;
                }
                y1 += s * d * tlayout_notes_detail::kTabStemThroughStart;
            }
        } else {
            // The stem starts at the far note's head anchor: up stems from the down note, down
            // stems from the up note. A mirrored head swaps the anchor, and the stem takes that
            // note's y.
            const Note* note = up ? chord->downNote() : chord->upNote();
            if (note) {
                const bool mirror = note->ldata()->mirror;
                const SmuflAnchorId anchor = (up != mirror) ? SmuflAnchorId::stemUpSE : SmuflAnchorId::stemDownNW;
                y1 = note->symSmuflAnchor(note->noteHead(), anchor).y();
                ldata->setPosY(note->ldata()->pos().y());
            }
        }
        const Beam* beam = chord->beam();
        const Hook* hook = chord->hook();
        // A flag without a beam shifts the end by the flag's anchor y.
        if (hook && !beam) {
            y2 += hook->smuflAnchor().y();
        } else if (beam) {
            // The stem ends on the beam's centre line; grace beams are thinner.
            const bool grace = !beam->elements().empty() && beam->elements().front()->isGrace();
            const double graceMag = grace ? item->style().value(Sid::graceNoteMag).toReal() : 1.0;
            // E.g. beam width 0.5, spatium 10 and magnifications of 1: the end pulls back 2.5
            // toward the note.
            y2 -= s * item->style().value(Sid::beamWidth).toReal() * beam->spatium() * 0.5 * beam->mag() * graceMag;
        }
    } else {
        // Without a parent chord the stem starts at 0 with no magnification set.
        y1 = 0.0;
    }

    ldata->line = orva::LineF(x, rendering::finiteOrZero(y1), x, rendering::finiteOrZero(y2));
    const double ext = ldata->beamCorrection;
    RectF r = RectF(PointF(x, y1), PointF(x, y2 + ext)).normalized();
    ldata->setBbox(r.adjusted(-h, 0.0, h, 0.0));
}

// The slash needs a parent chord with a stem. It starts half a scaled head width left of the
// stem's right edge. It sits back from the stem tip by the styled position times mag, or 0.66 of
// that without a curved flag. With a flag it runs at the styled angle to the flag's right edge.
// With a beam it runs a fixed length tilted by half the beam's angle. Otherwise it ends half a
// head right of the stem's left edge. Its box is padded by half the slash thickness.
void TLayout::layoutStemSlash(const StemSlash* item, StemSlash::LayoutData* ldata, const LayoutConfiguration& conf)
{
    (void)conf;
    ON_ASSERT_FAILED(item->explicitParent()) {
        return;
    }
    const EngravingObject* p = item->explicitParent();
    const Chord* chord = p->isChord() ? static_cast<const Chord*>(p) : nullptr;
    if (!chord || !chord->stem()) {
        return;
    }
    const MStyle& style = item->style();
    const Stem* stem = chord->stem();
    const Hook* hook = chord->hook();
    const Beam* beam = chord->beam();
    const bool up = chord->ldata()->up;
    const double m = chord->mag();
    const double s = up ? -1.0 : 1.0;
    const double sp = item->spatium();
    const RectF stemBox = stem->ldata()->bbox().translated(stem->pos());
    const double tipY = up ? stemBox.top() : stemBox.bottom();
    const double headW = item->score() ? item->score()->noteHeadWidth() : 0.0;
    const double leftHang = m * headW / 2.0;

    double angle = style.value(Sid::stemSlashAngle).toReal() * M_PI / 180.0;
    const bool straight = style.value(Sid::useStraightNoteFlags).value<bool>();
    const double f = (hook && !straight) ? 1.0 : tlayout_notes_detail::kStemSlashPlainShare;
    const double x1 = stemBox.right() - leftHang;
    const double y1 = tipY - s * m * style.valueMM(Sid::stemSlashPosition) * f;
    double x2 = 0.0;
    double y2 = 0.0;
    if (hook) {
        const orva::String font = style.value(Sid::musicalSymbolFont).value<orva::String>();
        // With two or more curved hooks in these fonts, the angle is 1.2 times steeper.
        if (chord->durationType().hooks() >= 2 && !straight
            && (font == u"Bravura" || font == u"Finale Maestro" || font == u"Gonville")) {
            angle *= tlayout_notes_detail::kStemSlashWideFlagAngleFactor;
        }
        x2 = hook->pos().x() + hook->ldata()->bbox().right();
        y2 = y1 + std::tan(angle) * s * (x2 - x1);
    } else if (beam) {
        const PointF a = beam->startAnchor();
        const PointF b = beam->endAnchor();
        // The beam angle is 0 unless the start anchor lies left of the end anchor.
        const double beamAngle = a.x() < b.x() ? std::atan((b.y() - a.y()) / (b.x() - a.x())) : 0.0;
        angle += s * beamAngle / 2.0;
        double length = tlayout_notes_detail::kStemSlashBeamedLength * sp;
        // An up stem under a negative beam angle, or a down stem under a positive one, gets the
        // longer slash.
        if ((up && beamAngle < 0.0) || (!up && beamAngle > 0.0)) {
            length *= tlayout_notes_detail::kStemSlashAgainstBeamFactor;
        }
        x2 = x1 + length * std::cos(angle);
        y2 = y1 + std::sin(angle) * s * length;
    } else {
        // E.g. up, mag 1, head 12 and a stem box from 0 to 1: x1 is -5 and x2 is 6, so at 45
        // degrees y2 is y1 - 11.
        x2 = stemBox.left() + m * headW / 2.0;
        y2 = y1 + std::tan(angle) * s * (x2 - x1);
    }
    const orva::LineF line(rendering::finiteOrZero(x1), rendering::finiteOrZero(y1), rendering::finiteOrZero(x2),
                           rendering::finiteOrZero(y2));
    ldata->line = line;
    ldata->stemWidth = m * style.valueMM(Sid::stemSlashThickness);
    const double hw = ldata->stemWidth / 2.0;
    ldata->setBbox(RectF(line.p1(), line.p2()).normalized().adjusted(-hw, -hw, hw, hw));
}
