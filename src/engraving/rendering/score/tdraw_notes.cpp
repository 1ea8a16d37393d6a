// Notes, note dots, ledger lines and the note-input preview.

#include "tdraw.h"

#include <algorithm>

#include "global/log.h"

#include "draw/painter.h"

#include "engraving/dom/segment.h"
#include "engraving/dom/accidental.h"
#include "engraving/dom/shadownote.h"
#include "engraving/style/style.h"
#include "engraving/dom/chord.h"
#include "engraving/dom/harppedaldiagram.h"
#include "engraving/dom/instrument.h"
#include "engraving/dom/ledgerline.h"
#include "engraving/dom/note.h"
#include "engraving/dom/notedot.h"
#include "engraving/dom/part.h"
#include "engraving/dom/quenor.h"
#include "engraving/dom/rest.h"
#include "engraving/dom/score.h"
#include "engraving/dom/staff.h"
#include "engraving/dom/stafftype.h"
#include "engraving/iengravingconfiguration.h"
#include "engraving/types/symid.h"

using namespace tes::engraving;
using namespace tes::engraving::rendering::score;
using orva::draw::Brush;
using orva::draw::Painter;
using orva::draw::Pen;
using orva::draw::PenCapStyle;
using orva::draw::PenJoinStyle;
using orva::draw::PenStyle;

namespace tdraw_notes_detail {
// A shadow note's stem is this long (staff spaces), whatever the note.
constexpr double kShadowNoteDrawnStemLength = 3.5;

// Paints notes, augmentation dots, ledger lines and the note-input preview onto a painter. The
// Note drawer splits tablature from standard staves: tablature shows the fret string that layout
// stored, sometimes over a box in the critical colour, while standard staves go through
// drawNoteOnStaff, which may recolour the pen on screen before painting the cached notehead. The
// Note and ledger-line drawers read what layout stored in each item's layout data, and both skip
// the second chord of a cross-measure pair. The shadow-note drawer works in page coordinates,
// translating the painter to the item and back, and builds the accidental, head, dots, stem, flag
// and ledger lines itself from style values.
bool isContinuationChord(const Chord* chord)
{
    return chord && chord->crossMeasure() == CrossMeasure::SECOND;
}

// Reads one colour through a member-function pointer, so each caller chooses which configuration
// getter to use. When the item has no configuration the fallback is returned instead; for example,
// the critical colour falls back to red.
orva::Color configuredColor(const EngravingItem* item, orva::Color (IEngravingConfiguration::* getter)() const,
                            const orva::Color& fallback)
{
    const IEngravingConfiguration* conf = item->configuration();
    return conf ? (conf->*getter)() : fallback;
}
}

void TDraw::draw(const Note* item, Painter* painter, const PaintOptions& opt)
{
    // A hidden note paints nothing at all: no fret text, no box and no notehead.
    if (item->hidden()) {
        return;
    }
    const Note::LayoutData* ldata = item->ldata();
    const Staff* staff = item->staff();
    const StaffType* st = staff ? staff->staffTypeForElement(item) : nullptr;
    const bool tab = st && st->isTabStaff();

    const orva::Color critical = tdraw_notes_detail::configuredColor(item, &IEngravingConfiguration::criticalColor, orva::Color::RED);

    orva::Color color = item->curColor(opt);
    // A negative fret on tablature always gets the critical box below, in print as well as on
    // screen. The pen itself turns critical only when printing and the note is not dead, so on
    // screen the fret text keeps curColor.
    bool markedCritical = false;
    if (tab && item->negativeFretUsed()) {
        if (opt.forPrint && !item->deadNote()) {
            color = critical;
        }
        markedCritical = true;
    }
    painter->setPen(color);

    if (tab) {
        // A harmonic mark that hides the fret (stored as -1) shows no fret text.
        if (item->displayFret() == -1 || item->shouldHideFret()) {
            return;
        }
        const Score* score = item->score();
        // A fret conflict is boxed only on screen, and only when the score displays unprintable
        // marks; a null score suppresses it.
        const bool showConflict = item->fretConflict() && !opt.forPrint && score && score->showUnprintable();
        if (markedCritical || showConflict) {
            // The save/restore pair keeps the critical pen and filled brush away from the fret
            // text, which is then drawn with the pen chosen above.
            painter->save();
            painter->setPen(critical);
            painter->setBrush(Brush(tdraw_notes_detail::configuredColor(item, &IEngravingConfiguration::criticalBackgroundColor, orva::Color::RED)));
            const orva::RectF box = ldata->bbox();
            // drawRects takes a pointer and a count, so the single box is passed by address with a
            // count of 1.
            painter->drawRects(&box, 1);
            painter->restore();
        }
        sharedraw::drawFretText(item, st, painter);
        return;
    }
    sharedraw::drawNoteOnStaff(item, painter, opt);
}

// Draws the fret string that layout prepared, in the staff type's fret font scaled by the note's
// magnification, so a 10-point font at mag 0.5 becomes 5 points. The text starts at the left of
// the layout bbox, and its y is the staff type's fret offset, scaled the same way.
void sharedraw::drawFretText(const Note* item, const StaffType* st, Painter* painter)
{
    orva::draw::Font f = st->fretFont();
    f.setPointSizeF(f.pointSizeF() * item->magS());
    painter->setFont(f);
    painter->drawText(orva::PointF(item->ldata()->bbox().left(), st->fretFontYOffset() * item->magS()),
                      item->ldata()->fretString);
}

// Order matters here: continuation chords are skipped first, then the on-screen checks may replace
// the pen set by the caller, then an optional background symbol is painted, and the notehead comes
// last.
void sharedraw::drawNoteOnStaff(const Note* item, Painter* painter, const PaintOptions& opt)
{
    using namespace tdraw_notes_detail;
    const Note::LayoutData* ldata = item->ldata();
    const Staff* staff = item->staff();
    const orva::Color critical = configuredColor(item, &IEngravingConfiguration::criticalColor, orva::Color::RED);

    // The second chord of a cross-measure pair draws no head, just as its ledger lines and
    // incoming tie draw nothing.
    if (isContinuationChord(item->chord())) {
        return;
    }

    // On screen, notes the instrument cannot play (or plays only with difficulty) and harp
    // notes that the pedals in force cannot play are coloured.
    const Chord* chord = item->chord();
    // The checks need a chord placed in a segment and a staff that is not a drum staff at that
    // tick. They never run in print, so printed notes keep the caller's pen.
    if (chord && chord->segment() && staff && !opt.forPrint && !staff->isDrumStaff(chord->tick())) {
        const bool selected = item->selected();
        const Part* part = staff->part();
        if (Quenor::warnPitchRange && part) {
            if (const Instrument* instrument = part->instrument(chord->tick())) {
                const int pitch = item->ppitch();
                // Outside minPitchP..maxPitchP is critical; inside that but outside
                // minPitchA..maxPitchA only warns. With P bounds 40..90 and A bounds 45..85, pitch
                // 95 is critical and pitch 42 is a warning.
                if (pitch < instrument->minPitchP() || pitch > instrument->maxPitchP()) {
                    painter->setPen(selected ? configuredColor(item, &IEngravingConfiguration::criticalSelectedColor,
                                                               orva::Color(0x8B, 0x00, 0x00)) : critical);
                } else if (pitch < instrument->minPitchA() || pitch > instrument->maxPitchA()) {
                    painter->setPen(configuredColor(item, selected ? &IEngravingConfiguration::warningSelectedColor
                                                    : &IEngravingConfiguration::warningColor, orva::Color(0x80, 0x80, 0x00)));
                }
            }
        }
        if (part) {
            // The harp check runs after the range check and does not depend on warnPitchRange, so
            // an unplayable harp note overrides any range colour with the critical one.
            const HarpPedalDiagram* harp = part->currentHarpDiagram(chord->segment()->tick());
            if (harp && !harp->isTpcPlayable(item->tpc())) {
                painter->setPen(selected ? configuredColor(item, &IEngravingConfiguration::criticalSelectedColor,
                                                           orva::Color(0x8B, 0x00, 0x00)) : critical);
            }
        }
    }

    // A cached background symbol is painted first, in the note-background colour, so the notehead
    // drawn next sits on it. The save/restore pair keeps any warning pen for the head.
    if (ldata->cachedSymNull != SymId::noSym) {
        painter->save();
        painter->setPen(configuredColor(item, &IEngravingConfiguration::noteBackgroundColor, orva::Color::WHITE));
        item->drawSymbol(ldata->cachedSymNull, painter, orva::PointF());
        painter->restore();
    }
    item->drawSymbol(ldata->cachedNoteheadSym, painter, orva::PointF());
}

void TDraw::draw(const NoteDot* item, Painter* painter, const PaintOptions& opt)
{
    const EngravingItem* parent = item->parentItem();
    const Note* note = item->note();
    // The dots are skipped when their note hides them and when they belong to a gap rest.
    if (note && note->dotsHidden()) {
        return;
    }
    const Rest* rest = (parent && parent->isRest()) ? static_cast<const Rest*>(parent) : nullptr;
    if (rest && rest->isGap()) {
        return;
    }
    // The tick comes from the owning chord when there is one, else from the parent, else from the
    // dot itself. It selects the staff type that applies at that point.
    const Fraction tick = (note && note->chord()) ? note->chord()->tick() : (parent ? parent->tick() : item->tick());
    if (const Staff* staff = item->staff()) {
        if (staff->isTabStaff(tick)) {
            const StaffType* st = staff->staffType(tick);
            if (st) {
                // On tablature, note dots appear only when the staff type draws stems through the
                // staff, and rest dots only when it shows rests.
                if (note && !st->stemThrough()) {
                    return;
                }
                if (rest && !st->showRests()) {
                    return;
                }
            }
        }
    }
    painter->setPen(item->curColor(opt));
    item->drawSymbol(SymId::augmentationDot, painter, orva::PointF());
}

void TDraw::draw(const LedgerLine* item, Painter* painter, const PaintOptions& opt)
{
    const EngravingItem* parent = item->parentItem();
    // The lines of a continuation chord are skipped, like its notehead.
    if (parent && parent->isChord() && tdraw_notes_detail::isContinuationChord(static_cast<const Chord*>(parent))) {
        return;
    }
    // Flat caps end the stroke exactly at len, without caps reaching past it; the line is drawn
    // from the local origin.
    painter->setPen(Pen(item->curColor(opt), item->ldata()->lineWidth, PenStyle::SolidLine, PenCapStyle::FlatCap,
                        PenJoinStyle::BevelJoin));
    if (item->vertical()) {
        painter->drawLine(orva::LineF(0.0, 0.0, 0.0, item->len()));
    } else {
        painter->drawLine(orva::LineF(0.0, 0.0, item->len(), 0.0));
    }
}

void TDraw::draw(const ShadowNote* item, Painter* painter, const PaintOptions&)
{
    // Normal drawing places the stem at the glyph's SMuFL anchor rather than at the head's edge.
    drawShadowNote(item, painter, false);
}

void TDraw::drawShadowNote(const ShadowNote* item, Painter* painter, bool stemAtHeadEdge)
{
    if (!item->visible() || !item->isValid()) {
        return;
    }
    // The painter is translated here and translated back at the end, without save/restore. The
    // only early return comes before the translation, so nothing is left shifted.
    const orva::PointF at = item->pagePos();
    painter->translate(at);

    const MStyle& style = item->style();
    const double sp = item->spatium();
    const double mag = item->mag();
    const double stemWidth = style.valueMM(Sid::stemWidth) * mag;
    // One pen at stem width serves the stem; further down it is re-widthed for the ledger lines.
    Pen pen(item->color(), stemWidth, PenStyle::SolidLine, PenCapStyle::FlatCap, PenJoinStyle::BevelJoin);
    painter->setPen(pen);

    const bool up = item->computeUp();
    const SymId head = item->noteheadSymbol();

    const SymId accSym = Accidental::subtype2symbol(item->accidentalType());
    if (accSym != SymId::noSym) {
        // The accidental sits left of the head, with its right edge accidentalNoteDistance from
        // the head's origin: a glyph width of 1.0 and a distance of 0.25 put it at x = -1.25.
        const double x = -(item->symWidth(accSym) + style.valueMM(Sid::accidentalNoteDistance) * mag);
        item->drawSymbol(accSym, painter, orva::PointF(x, 0.0));
    }

    item->drawSymbol(head, painter, orva::PointF());
    const double headWidth = item->symWidth(head);

    const int dots = item->duration().dots();
    if (dots > 0) {
        double x = headWidth + style.valueMM(Sid::dotNoteDistance) * mag;
        double y = 0.0;
        // Rests take their dot height from the dot line for their duration, in half spaces. A note
        // on an even line index, which the ledger loop below also treats as a line position, lifts
        // its dots half a space into the space above.
        if (item->isRest()) {
            y = Rest::getDotline(item->duration().type()) * sp / 2;
        } else if (item->lineIndex() % 2 == 0) {
            y = -sp / 2;
        }
        // An up-stem flag sits right of the head, so the dots move past its right edge: with
        // headWidth 1.2, flag x 0.0 and flag width 0.8, x becomes at least 2.0.
        if (up && item->hasFlag()) {
            const orva::RectF flag = item->symBbox(item->flagSym());
            x = std::max(x, headWidth + flag.x() + flag.width());
        }
        const double step = style.valueMM(Sid::dotDotDistance) * mag;
        for (int i = 0; i < dots; ++i) {
            item->drawSymbol(SymId::augmentationDot, painter, orva::PointF(x + i * step, y));
        }
    }

    if (item->hasStem()) {
        // Up stems attach at the head's south-east anchor and down stems at its north-west anchor;
        // the anchor's y is also where the stem line starts.
        const orva::PointF anchor = item->symSmuflAnchor(head, up ? SmuflAnchorId::stemUpSE : SmuflAnchorId::stemDownNW);
        double x;
        // In edge mode the stem's outer side lies flush with the head's right edge when up and
        // with its left edge when down. Otherwise the stem moves half its width inward from the
        // anchor.
        if (stemAtHeadEdge) {
            x = up ? headWidth - stemWidth / 2 : stemWidth / 2;
        } else {
            x = up ? anchor.x() - stemWidth / 2 : anchor.x() + stemWidth / 2;
        }
        // The stem length is fixed in staff spaces and negative when up: with sp 20 it ends at y =
        // -70.
        double yEnd = (up ? -tdraw_notes_detail::kShadowNoteDrawnStemLength : tdraw_notes_detail::kShadowNoteDrawnStemLength) * sp;
        if (item->hasFlag()) {
            const SymId flag = item->flagSym();
            // The flag hangs from the stem end. Its own anchor then moves yEnd so the stem line
            // reaches the flag's attachment point.
            item->drawSymbol(flag, painter, orva::PointF(x - stemWidth / 2, yEnd));
            yEnd += item->symSmuflAnchor(flag, up ? SmuflAnchorId::stemUpNW : SmuflAnchorId::stemDownSW).y();
        }
        painter->drawLine(orva::LineF(x, anchor.y(), x, yEnd));
    }

    if (item->ledgerLinesVisible()) {
        pen.setWidthF(style.valueMM(Sid::ledgerLineWidth) * mag);
        painter->setPen(pen);
        const StaffType* st = item->staffType();
        // Without a staff type, the staff is taken to have five lines at normal spacing.
        const double lineDistance = st ? st->lineDistance().val() : 1.0;
        const int lines = st ? st->lines() : 5;
        const double ext = style.valueMM(Sid::ledgerLineLength) * mag;
        const double step = sp / 2 * lineDistance;
        const int line = item->lineIndex();
        // This guard keeps the division below from dividing by zero.
        if (step > 0.0) {
            // The offset converts the staff's vertical offset into line-index units.
            const double offset = item->staffOffset().y() / step;
            // Ledger lines above the staff start two positions above the top line and step toward
            // the note by 2: with offset 0 and line -5, lines are drawn at -2 and -4.
            for (int i = static_cast<int>(offset - 2); i >= line; i -= 2) {
                painter->drawLine(orva::LineF(-ext, step * (i - line), headWidth + ext, step * (i - line)));
            }
            for (int j = static_cast<int>(offset + 2 * lines); line >= j; j += 2) {
                painter->drawLine(orva::LineF(-ext, step * (j - line), headWidth + ext, step * (j - line)));
            }
        }
    }

    // The articulations are drawn before the painter is translated back, so they share the note's
    // origin.
    item->drawArticulations(painter);
    painter->translate(-at);
}
