// Arpeggio and chord-bracket geometry: how far the line reaches beyond the chord's notes, how many
// wiggle glyphs a wavy arpeggio takes, where its arrow or hooks leave room that accidentals may
// tuck into, and how far it moves left to clear the accidentals and ledger lines beside it.

#include "arpeggiolayout.h"

#include <cmath>
#include <limits>

#include "engraving/dom/accidental.h"
#include "engraving/dom/arpeggio.h"
#include "engraving/dom/chord.h"
#include "engraving/dom/note.h"
#include "engraving/dom/part.h"
#include "engraving/dom/score.h"
#include "engraving/dom/segment.h"
#include "engraving/dom/staff.h"
#include "engraving/rendering/layoutground.h"
#include "engraving/style/paddingtable.h"
#include "engraving/style/style.h"

#include "layoutcontext.h"
#include "tlayout.h"

#include "global/log.h"

using namespace tes::engraving;
using namespace tes::engraving::rendering::score;

namespace arpeggiolayout_detail {
// Reaches "without end" up or down for cross-staff arpeggios.
constexpr double kEndless = 2147483647.0;

// In staff spaces: how far a straight arpeggio line starts above the top note's line.
constexpr double kStraightArpeggioOverhang = 0.25;
// And this far below the bottom note's line.
constexpr double kStraightArpeggioUnderhang = 0.5;
// How far a wavy arpeggio starts higher when the top note sits in a space, so that its first
// wave is not level with the head; more when the bottom note sits in a space too.
constexpr double kWaveLiftTopInSpace = 0.25;
constexpr double kWaveLiftBothInSpaces = 0.4;
// An accidental or a ledger line in the arpeggio's way counts one pad wider on its left and two on
// its right: its width grows by three pads.
constexpr double kArpeggioObstacleWidthPads = 3.0;

// Chord brackets and arpeggios read separate style widths, converted to millimetres by valueMM.
double lineWidth(const Arpeggio* arpeggio)
{
    const Sid sid = arpeggio->type() == ElementType::CHORD_BRACKET ? Sid::chordBracketLineWidth : Sid::arpeggioLineWidth;
    return arpeggio->style().valueMM(sid);
}

// Glyph boxes are measured only when the score has an engraving font; without one, every
// glyph-based adjustment below is skipped.
bool hasFont(const EngravingItem* item)
{
    return item->score() && item->score()->engravingFont();
}

staff_idx_t chordStaff(const Chord* chord)
{
    // The staff the chord is drawn on: its own staff plus staffMove, worked out in signed
    // arithmetic because staffMove can be negative. Example: staff 1 with staffMove −1 gives 0.
    return static_cast<staff_idx_t>(static_cast<long>(chord->staffIdx()) + chord->staffMove());
}

const PaddingTable* paddingTable(const LayoutContext& ctx)
{
    // An invalid context yields no table, and callers then use a padding of 0.
    return ctx.isValid() ? &ctx.dom().paddingTable() : nullptr;
}
}

// Finds the chord in the same segment on the last track the arpeggio spans; a span below 1 counts
// as 1. Example: track 4 with span 3 looks at track 6. Without a segment, or when no chord is on
// that track, it returns the arpeggio's own chord.
Chord* ArpeggioLayout::endChord(const Arpeggio* arpeggio)
{
    Chord* chord = arpeggio ? arpeggio->chord() : nullptr;
    if (!chord) {
        return nullptr;
    }
    const Segment* seg = chord->segment();
    if (!seg) {
        return chord;
    }
    const track_idx_t lastTrack = arpeggio->track() + static_cast<track_idx_t>(std::max(1, arpeggio->span())) - 1;
    EngravingItem* e = seg->element(lastTrack);
    return e && e->isChord() ? static_cast<Chord*>(e) : chord;
}

// Gives the page-space distance from the top of the top note's head to the bottom of the end
// chord's lowest head. Example: top note at y 10 and bottom note at y 20, both with head height 1,
// give 20.5 − 9.5 = 11. The boolean parameter is unused.
double ArpeggioLayout::computeHeight(const Arpeggio* arpeggio, bool)
{
    const Chord* chord = arpeggio ? arpeggio->chord() : nullptr;
    const Chord* end = endChord(arpeggio);
    if (!chord || !end) {
        return 0.0;
    }
    const Note* up = chord->upNote();
    const Note* down = end->downNote();
    if (!up || !down) {
        return 0.0;
    }
    const double bottom = down->pagePos().y() + 0.5 * down->headHeight();
    const double top = up->pagePos().y() - 0.5 * up->headHeight();
    return rendering::finiteOrZero(bottom - top);
}

double ArpeggioLayout::calcTop(const Arpeggio* arpeggio, const LayoutConfiguration&)
{
    // Every type starts at −userLen1. Brackets rise by half their line width, and straight lines
    // by 0.25 staff space.
    double top = -arpeggio->userLen1();
    switch (arpeggio->arpeggioType()) {
    case ArpeggioType::BRACKET:
        return top - 0.5 * arpeggiolayout_detail::lineWidth(arpeggio);
    case ArpeggioType::UP_STRAIGHT:
    case ArpeggioType::DOWN_STRAIGHT:
        return top - arpeggiolayout_detail::kStraightArpeggioOverhang * arpeggio->spatium();
    default:
        break;
    }
    const Chord* chord = arpeggio->chord();
    if (!chord || chord->notes().empty()) {
        return top;
    }
    const Staff* staff = arpeggio->staff();
    // Without a staff, five lines are assumed.
    const int n = staff ? staff->lines(arpeggio->tick()) : 5;
    const int a = chord->upNote()->line();
    const int b = chord->downNote()->line();
    // A top note in a space inside the staff: the line starts a little higher so that its first
    // wave does not sit level with the head.
    if (a % 2 == 1 && a >= 1 && a < 2 * n - 2) {
        const bool bottomInSpace = b % 2 == 1 && b > 0 && b < 2 * n - 2;
        top -= (bottomInSpace ? arpeggiolayout_detail::kWaveLiftBothInSpaces : arpeggiolayout_detail::kWaveLiftTopInSpace)
            * arpeggio->spatium();
    }
    return top;
}

double ArpeggioLayout::calcBottom(const Arpeggio* arpeggio, double height, const LayoutConfiguration&)
{
    switch (arpeggio->arpeggioType()) {
    case ArpeggioType::BRACKET:
        // Brackets and straight lines add both user lengths and the height, plus the full line
        // width or 0.5 staff space. The wavy types add only userLen2 and the height.
        return arpeggio->userLen1() + arpeggio->userLen2() + height + arpeggiolayout_detail::lineWidth(arpeggio);
    case ArpeggioType::UP_STRAIGHT:
    case ArpeggioType::DOWN_STRAIGHT:
        return arpeggio->userLen1() + arpeggio->userLen2() + height
            + arpeggiolayout_detail::kStraightArpeggioUnderhang * arpeggio->spatium();
    default:
        return arpeggio->userLen2() + height;
    }
}

int ArpeggioLayout::wiggleCount(double length, double endAdvance, double wiggleAdvance)
{
    // A zero, negative or NaN wiggle advance gives no wiggles, which also keeps the division below
    // from dividing by zero.
    if (!(wiggleAdvance > 0.0)) {
        return 0;
    }
    // Halves to even, as the default rounding mode does.
    const double n = std::nearbyint((length - endAdvance) / wiggleAdvance);
    if (!std::isfinite(n) || n < 1.0) {
        return 0;
    }
    return static_cast<int>(std::min(n, 100000.0));
}

void ArpeggioLayout::fillWiggles(const IEngravingFont* font, double top, double bottom, double symbolScale,
                                 SymId endSymbol, SymIdList& symbols)
{
    // The list always ends with the end symbol. Without a font it holds only that symbol;
    // otherwise it holds n wiggles followed by the end symbol.
    symbols.clear();
    if (!font) {
        symbols.push_back(endSymbol);
        return;
    }
    const int n = wiggleCount(bottom - top, font->advance(endSymbol, symbolScale),
                              font->advance(SymId::wiggleArpeggiatoUp, symbolScale));
    symbols.reserve(static_cast<size_t>(n) + 1);
    symbols.insert(symbols.end(), static_cast<size_t>(n), SymId::wiggleArpeggiatoUp);
    symbols.push_back(endSymbol);
}

double ArpeggioLayout::insetTop(const Arpeggio* arpeggio, const Chord* chord)
{
    const Note* note = chord ? chord->upNote() : nullptr;
    if (!note) {
        return 0.0;
    }
    // Takes the top of the top note's box in chord-relative y. Arrowed UP types push it down by
    // the width of the arrow glyph's box.
    double top = rendering::finiteOrZero(note->y()) - 0.5 * note->ldata()->bbox().height();
    if (arpeggiolayout_detail::hasFont(arpeggio)) {
        if (arpeggio->arpeggioType() == ArpeggioType::UP) {
            top += arpeggio->symBbox(SymId::wiggleArpeggiatoUpArrow).width();
        } else if (arpeggio->arpeggioType() == ArpeggioType::UP_STRAIGHT) {
            top += arpeggio->symBbox(SymId::arrowheadBlackUp).width();
        }
    }
    return top;
}

double ArpeggioLayout::insetBottom(const Arpeggio* arpeggio, const Chord* chord)
{
    const Note* note = chord ? chord->downNote() : nullptr;
    if (!note) {
        return 0.0;
    }
    // The mirror of insetTop: the bottom of the lowest note's box, raised by the arrow glyph's
    // width for the arrowed DOWN types.
    double bottom = rendering::finiteOrZero(note->y()) + 0.5 * note->ldata()->bbox().height();
    if (arpeggiolayout_detail::hasFont(arpeggio)) {
        if (arpeggio->arpeggioType() == ArpeggioType::DOWN) {
            bottom -= arpeggio->symBbox(SymId::wiggleArpeggiatoUpArrow).width();
        } else if (arpeggio->arpeggioType() == ArpeggioType::DOWN_STRAIGHT) {
            bottom -= arpeggio->symBbox(SymId::arrowheadBlackDown).width();
        }
    }
    return bottom;
}

double ArpeggioLayout::insetWidth(const Arpeggio* arpeggio)
{
    // How far accidentals may tuck under the arpeggio's box. For wavy arrows it is half of the box
    // width less the wiggle glyph's height; for straight lines, half of the width less the line
    // width; for brackets, the width less half the line width. Other types give 0.
    const double w = arpeggio->ldata()->bbox().width();
    const double l = arpeggiolayout_detail::lineWidth(arpeggio);
    switch (arpeggio->arpeggioType()) {
    case ArpeggioType::UP:
    case ArpeggioType::DOWN:
        return (w - (arpeggiolayout_detail::hasFont(arpeggio) ? arpeggio->symBbox(SymId::wiggleArpeggiatoUp).height() : 0.0)) * 0.5;
    case ArpeggioType::UP_STRAIGHT:
    case ArpeggioType::DOWN_STRAIGHT:
        return (w - l) * 0.5;
    case ArpeggioType::BRACKET:
        return w - 0.5 * l;
    default:
        return 0.0;
    }
}

double ArpeggioLayout::insetDistance(const Arpeggio* arpeggio, const LayoutContext& ctx, double mag, const Chord* chord)
{
    if (!arpeggio || !chord) {
        return 0.0;
    }
    std::vector<Accidental*> accidentals;
    // Gathers the chord's visible accidentals only; a chord without any gives 0.
    for (const Note* note : chord->notes()) {
        Accidental* acc = note->accidental();
        if (acc && acc->visible()) {
            accidentals.push_back(acc);
        }
    }
    if (accidentals.empty()) {
        return 0.0;
    }
    return insetDistance(arpeggio, ctx, mag, chord, accidentals);
}

double ArpeggioLayout::insetDistance(const Arpeggio* arpeggio, const LayoutContext& ctx, double mag, const Chord* chord,
                                     const std::vector<Accidental*>& accidentals)
{
    if (!arpeggio || !chord || accidentals.empty()) {
        return 0.0;
    }
    const Chord* parent = arpeggio->chord();
    const Chord* end = endChord(arpeggio);
    const staff_idx_t chordStaff = arpeggiolayout_detail::chordStaff(chord);
    // A limit applies only when the chord is on the same staff as that end of the arpeggio.
    // Otherwise it is set kEndless away, so no accidental can reach that end.
    const double topLimit
        = parent && chordStaff == arpeggio->vStaffIdx() ? insetTop(arpeggio, parent) * mag : -arpeggiolayout_detail::kEndless;
    const double bottomLimit
        = end && chordStaff == arpeggiolayout_detail::chordStaff(end) ? insetBottom(arpeggio, end) * mag : arpeggiolayout_detail::kEndless;

    const ArpeggioType type = arpeggio->arpeggioType();
    const bool topInset = type == ArpeggioType::UP || type == ArpeggioType::BRACKET || type == ArpeggioType::UP_STRAIGHT;
    const bool bottomInset = type == ArpeggioType::DOWN || type == ArpeggioType::BRACKET
                             || type == ArpeggioType::DOWN_STRAIGHT;
    const bool font = arpeggiolayout_detail::hasFont(arpeggio);

    // Places the accidental glyph's box at its note's y. With scaleNoteY, the note's y is scaled
    // by mag as well; the selection below leaves it unscaled, and the final test scales both.
    auto reachesEnd = [&](const Accidental* acc, bool scaleNoteY) {
        const Note* note = acc->note();
        const double y = note ? rendering::finiteOrZero(note->y()) : 0.0;
        const orva::RectF g = font ? arpeggio->symBbox(acc->symId()) : orva::RectF();
        const double top = scaleNoteY ? (y + g.top()) * mag : y + g.top() * mag;
        const double bottom = scaleNoteY ? (y + g.bottom()) * mag : y + g.bottom() * mag;
        return (topInset && top <= topLimit) || (bottomInset && bottom >= bottomLimit);
    };

    const Accidental* furthest = nullptr;
    for (const Accidental* acc : accidentals) {
        if (!furthest) {
            furthest = acc;
            continue;
        }
        const double x = rendering::finiteOrZero(acc->x());
        const double fx = rendering::finiteOrZero(furthest->x());
        // The furthest accidental is the leftmost one. On equal x, a later accidental replaces the
        // earlier one only if it reaches an open end.
        if (x < fx || (x == fx && reachesEnd(acc, false))) {
            furthest = acc;
        }
    }
    ON_ASSERT_FAILED(furthest) {
        return 0.0;
    }
    if (reachesEnd(furthest, true)) {
        const PaddingTable* table = arpeggiolayout_detail::paddingTable(ctx);
        const double padding = table ? table->padding(ElementType::ARPEGGIO, ElementType::ACCIDENTAL) : 0.0;
        // If the leftmost accidental runs into the arrow or hook end, it gets table padding less
        // the style minimum, times mag. Example: 0.5 − 0.3 = 0.2 at mag 1. Otherwise it gets the
        // full tuck room from insetWidth.
        return (padding - arpeggio->style().valueMM(Sid::arpeggioAccidentalDistanceMin)) * mag;
    }
    return insetWidth(arpeggio);
}

// Checks every chord of the part in the arpeggio's segment, on staves from the arpeggio's staff to
// the end chord's staff. It collects the leftmost accidental or ledger line that overlaps the
// arpeggio's shape and shifts the arpeggio left to clear it.
void ArpeggioLayout::clearAccidentals(Arpeggio* arpeggio, LayoutContext& ctx)
{
    if (!arpeggio || !arpeggio->chord()) {
        return;
    }
    const Chord* parent = arpeggio->chord();
    const Segment* seg = parent->segment();
    const Chord* end = endChord(arpeggio);
    const Part* part = arpeggio->part();
    if (!seg || !end || !part) {
        return;
    }
    // Both the arpeggio and chord shapes are taken in page coordinates, so they can be compared
    // directly.
    const Shape arpShape = arpeggio->ldata()->shape().translated(arpeggio->pagePos());
    const double right = arpShape.right();

    const PaddingTable* table = arpeggiolayout_detail::paddingTable(ctx);
    const double mag = arpeggio->mag();
    const double padAcc = table ? table->padding(ElementType::ARPEGGIO, ElementType::ACCIDENTAL) * mag : 0.0;
    const double padLedger = table ? table->padding(ElementType::ARPEGGIO, ElementType::LEDGER_LINE) * mag : 0.0;

    const staff_idx_t p = arpeggio->vStaffIdx();
    const staff_idx_t q = arpeggiolayout_detail::chordStaff(end);
    const staff_idx_t parentStaff = arpeggiolayout_detail::chordStaff(parent);
    const bool crossStaff = arpeggio->crossStaff();

    double shift = 0.0;
    for (track_idx_t track = part->startTrack(); track < part->endTrack(); ++track) {
        EngravingItem* e = seg->element(track);
        if (!e || !e->isChord()) {
            continue;
        }
        const Chord* x = static_cast<const Chord*>(e);
        const staff_idx_t s = arpeggiolayout_detail::chordStaff(x);
        // The arpeggio's own chords inside its range roll with it: their accidentals stand right of it.
        if (x->spanArpeggio() == arpeggio && s >= p && s <= q
            && !(s == p && x->downLine() < parent->upLine())
            && !(s == q && end->downLine() < x->upLine())) {
            continue;
        }
        if (s < p || s > q) {
            continue;
        }

        Shape local = arpShape;
        // A cross-staff arpeggio is stretched kEndless downward on the parent's staff. On the end
        // staff it is moved to the end chord's lowest note and stretched upward, so obstacles
        // between the staves still count.
        if (s == parentStaff && crossStaff) {
            const orva::RectF bb = local.bbox();
            local.add(orva::RectF(bb.left(), bb.bottom(), bb.width(), arpeggiolayout_detail::kEndless));
        } else if (s == q && crossStaff) {
            const Note* down = end->downNote();
            if (down) {
                local.translateY(down->pagePos().y() - arpeggio->pagePos().y());
            }
            const orva::RectF bb = local.bbox();
            local.add(orva::RectF(bb.left(), bb.top() - arpeggiolayout_detail::kEndless, bb.width(), arpeggiolayout_detail::kEndless));
        }

        const Shape chordShape = x->ldata()->shape().translated(x->pagePos());
        double leftmost = std::numeric_limits<double>::max();
        bool any = false;
        for (const ShapeElement& el : chordShape.elements()) {
            const EngravingItem* item = el.item();
            if (!item || !((item->type() == ElementType::ACCIDENTAL) || (item->type() == ElementType::LEDGER_LINE))) {
                continue;
            }
            const double pad = (item->type() == ElementType::ACCIDENTAL) ? padAcc : padLedger;
            // The obstacle starts one pad further left and ends two pads further right. Example: x
            // 10, width 2, pad 0.5 give x 9.5 and width 3.5.
            const orva::RectF widened(el.x() - pad, el.y(), el.width() + arpeggiolayout_detail::kArpeggioObstacleWidthPads * pad,
                                      el.height());
            if (!local.intersects(widened)) {
                continue;
            }
            if (rendering::isNearlyZero(widened.height())) {
                continue;
            }
            leftmost = std::min(leftmost, widened.x());
            any = true;
        }
        if (!any) {
            continue;
        }
        // The widened left edge of an overlapping obstacle lies left of the arpeggio's right edge.
        // Example: right 20, leftmost 18 and inset 0.5 give a candidate of −1.5. Because shift
        // starts at 0 and keeps the minimum, the arpeggio can only move left.
        const double d = leftmost - right;
        if (!rendering::isNearlyZero(d)) {
            const double candidate = d + insetDistance(arpeggio, ctx, mag, x);
            shift = std::min(shift, candidate);
        }
    }
    if (!rendering::isNearlyZero(shift)) {
        Arpeggio::LayoutData* ld = arpeggio->mutldata();
        // The total shift is added to the arpeggio's layout x once, after every staff in range has
        // been checked.
        ld->setPosX(rendering::finiteOrZero(ld->pos().x() + shift));
    }
}

void ArpeggioLayout::layoutArpeggio2(Arpeggio* arpeggio, LayoutContext& ctx)
{
    if (!arpeggio) {
        return;
    }
    // A null arpeggio is ignored; otherwise the work is passed to TLayout::layoutItem.
    TLayout::layoutItem(arpeggio, ctx);
}
