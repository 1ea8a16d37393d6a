// Layout of marks around notes and chords: fermatas, breath marks, bends, tremolo bars,
// chord lines and dead/slapped crosses.

#include <algorithm>
#include <cmath>
#include <string_view>

#include "tlayout_marks.h"
#include "bendgeometry.h"
#include "chordmarkgeometry.h"
#include "layoutcontext.h"

#include "global/log.h"

#include "draw/types/fontmetrics.h"
#include "draw/types/painterpath.h"

#include "engraving/dom/bend.h"
#include "engraving/dom/breath.h"
#include "engraving/dom/chord.h"
#include "engraving/dom/chordline.h"
#include "engraving/dom/deadslapped.h"
#include "engraving/dom/fermata.h"
#include "engraving/dom/note.h"
#include "engraving/dom/notedot.h"
#include "engraving/dom/rest.h"
#include "engraving/dom/score.h"
#include "engraving/dom/segment.h"
#include "engraving/dom/staff.h"
#include "engraving/dom/stafftype.h"
#include "engraving/dom/tremolobar.h"
#include "engraving/iengravingfont.h"
#include "engraving/style/style.h"
#include "engraving/types/symnames.h"
#include "engraving/rendering/layoutground.h"

#include "autoplace.h"
#include "chordlayout.h"

using namespace tes::engraving;
using namespace tes::engraving::rendering::score;
using orva::PointF;
using orva::RectF;

namespace tlayout_marks_detail {
// The distances of breath marks, bends, tremolo bars, chord lines and dead-slapped marks, in
// staff spaces unless said.
// A chant caesura below the staff hangs this far under the bottom line.
constexpr double kChantCaesuraDrop = 1.5;
// A breath mark stands this far clear of the staff; the Dadadezavo comma, drawn from a different
// origin, moves this much the other way.
constexpr double kBreathMarkGap = 0.5;
constexpr double kDadadezavoCommaShift = 0.5;
// A tremolo bar sits this far above the staff (a bend's measures are in bendgeometry.h).
constexpr double kTremoloBarHeight = 3.0;
// The air between a chord line and the chord's heads and dots.
constexpr double kChordLineChordGap = 0.33;
// A chord line starts this far off its note's line, towards the side it runs to; a wavy one
// below the chord comes this much back up.
constexpr double kChordLineNoteOffset = 0.25;
constexpr double kWavyChordLineRise = 0.125;
// A wavy chord line above the chord sits this much lower, to meet the head.
constexpr double kWavyChordLineDrop = 0.075;
// A dead-slapped mark is this wide (and this tall without a staff); its strokes are this share
// of its width thick.
constexpr double kDeadSlappedWidth = 2.0;
constexpr double kDeadSlappedDefaultHeight = 4.0;
constexpr double kDeadSlappedStrokeShare = 0.1;
}

namespace tlayout_marks_detail {
// True only when the name is at least as long as suffix and ends with it exactly; stem then gets
// the rest, so "fermataAbove" with "Above" yields "fermata". On false, stem is left as it was.
bool endsWith(const orva::AsciiStringView& name, std::string_view suffix, std::string& stem)
{
    const std::string_view v(name.ascii() ? name.ascii() : "", name.size());
    if (v.size() < suffix.size() || v.substr(v.size() - suffix.size()) != suffix) {
        return false;
    }
    stem = std::string(v.substr(0, v.size() - suffix.size()));
    return true;
}

// The fermata glyph of the other placement, when its name says it has one.
SymId fermataVariant(SymId sym, bool below)
{
    // When below is set, a name ending in "Above" is rebuilt with "Below" and looked up; the
    // reverse happens when not below. Any other name, including one already ending in the wanted
    // side, returns sym unchanged. The current sym is passed as the lookup's second argument.
    std::string stem;
    const orva::AsciiStringView name = SymNames::nameForSymId(sym);
    if (below && endsWith(name, "Above", stem)) {
        return SymNames::symIdByName(orva::AsciiStringView((stem + "Below").c_str()), sym);
    }
    if (!below && endsWith(name, "Below", stem)) {
        return SymNames::symIdByName(orva::AsciiStringView((stem + "Above").c_str()), sym);
    }
    return sym;
}

}

// Centres the fermata over whatever occupies its track in the parent segment and swaps in the
// glyph for its side. It then moves the fermata clear of that segment's staff shape and hands it
// to autoplace.
void TLayout::layoutFermata(const Fermata* item, Fermata::LayoutData* ldata, const LayoutConfiguration& conf)
{
    (void)conf;
    const StaffType* st = item->staffType();
    // A staff type that hides fermatas on tablature marks the item skip-draw and returns before
    // position, shape or glyph are touched.
    if (st && st->isHiddenElementOnTab(Sid::fermataShowTabCommon, Sid::fermataShowTabSimple)) {
        ldata->setIsSkipDraw(true);
        return;
    }
    ldata->setIsSkipDraw(false);
    ldata->setPos(PointF());

    Fermata* fermata = const_cast<Fermata*>(item);
    const bool styledOffset = item->isStyled(Pid::OFFSET);
    // A styled offset is reset to the property default on each layout. The same flag later adds
    // and removes that offset's y around the clearance check.
    if (styledOffset) {
        fermata->setOffset(item->propertyDefault(Pid::OFFSET).value<PointF>());
    }
    const double sp = item->spatium();
    const bool below = item->placeBelow();
    const Staff* staff = item->staff();
    // Below the staff, y starts at the bottom line; above, or with no staff, it starts at the top
    // line.
    double y = (below && staff) ? staff->staffHeight(item->tick()) : 0.0;

    const EngravingObject* p = item->explicitParent();
    const Segment* seg = (p && p->isSegment()) ? static_cast<const Segment*>(p) : nullptr;
    double x = 0.0;
    // x becomes the centre of the element in this track. For a rest it is the rest's x plus its
    // centerX. For a chord it is the laid-out x plus the user offset plus the chord's centre.
    // Otherwise it is the element's x less its shape's left, plus half its bbox width scaled by
    // the staff magnification at tick zero. With no segment, or nothing in the track, x stays 0.
    const EngravingItem* under = seg ? seg->element(item->track()) : nullptr;
    if (under) {
        if (under->isRest()) {
            x = under->x() + static_cast<const Rest*>(under)->centerX();
        } else if (under->isChord()) {
            x = under->ldata()->pos().x() + under->offset().x() + ChordLayout::centerX(static_cast<const Chord*>(under));
        } else {
            const double staffMag = staff ? staff->staffMag(Fraction(0, 1)) : 1.0;
            x = under->x() - under->ldata()->shape().left() + under->ldata()->bbox().width() * staffMag / 2.0;
        }
    }

    // The glyph is swapped before its bbox is read, so width and shape belong to the glyph that
    // will be drawn.
    const SymId sym = tlayout_marks_detail::fermataVariant(item->symId(), below);
    if (sym != item->symId()) {
        fermata->setSymId(sym);
    }
    const RectF box = item->symBbox(sym);
    Shape shape(box, item);
    ldata->setShape(shape);
    const double w = box.width();

    // The offset's y counts while clearance is checked and is removed from the stored position.
    // For example, below a 4sp staff with an offset y of 1sp, y is 5sp. If clearing the staff
    // needs 6sp, y becomes 6sp and the stored position is 5sp.
    if (styledOffset) {
        y += item->offset().y();
    }
    // Other fermatas are taken out of the staff shape so they do not push this one. Below the
    // staff, y grows to at least the gap under the staff shape plus the minimum distance. Above, y
    // drops to at most minus that gap, and a more negative y is higher.
    if (seg && item->staffIdx() != orva::nidx) {
        Shape staffShape = seg->staffShape(item->staffIdx());
        staffShape.removeTypes({ ElementType::FERMATA });
        const double md = item->getProperty(Pid::MIN_DISTANCE).toReal() * sp;
        if (below) {
            const double d = staffShape.minVerticalDistance(shape) + md;
            y = std::max(y, d);
        } else {
            const double d = -(shape.minVerticalDistance(staffShape) + md);
            y = std::min(y, d);
        }
    }
    double py = y;
    if (styledOffset) {
        py -= item->offset().y();
    }
    // The glyph's left edge goes half its width left of the centre x.
    ldata->setPos(finiteOrZero(x - w / 2.0), finiteOrZero(py));
    Autoplace::autoplaceSegmentElement(item, ldata, item->placeAbove(), true);
}

// Runs only when the data is not valid. A chant caesura drops 1.5sp and other caesuras drop half
// the glyph height. A Dadadezavo comma goes its glyph height less 0.5sp down below the staff, or
// 0.5sp down above it. Other marks go 0.5sp plus the glyph height below, or 0.5sp up above; for
// example, a comma above at sp 1.75 sits at y -0.875.
void TLayout::layoutBreath(const Breath* item, Breath::LayoutData* ldata, const LayoutConfiguration& conf)
{
    using namespace tlayout_marks_detail;
    (void)conf;
    if (ldata->isValid()) {
        return;
    }
    const double sp = item->spatium();
    const bool below = item->placeBelow();
    const Staff* staff = item->staff();
    double y = (below && staff) ? staff->staffHeight(item->tick()) : 0.0;
    const SymId sym = item->symId();
    const double gh = item->symHeight(sym);
    if (item->isCaesura()) {
        y += sym == SymId::chantCaesura ? kChantCaesuraDrop * sp : gh / 2.0;
    } else {
        const orva::String font = item->style().value(Sid::musicalSymbolFont).value<orva::String>();
        if (font == u"Dadadezavo" && sym == SymId::breathMarkComma) {
            y += below ? gh - kDadadezavoCommaShift * sp : kDadadezavoCommaShift * sp;
        } else {
            y += below ? kBreathMarkGap * sp + gh : -kBreathMarkGap * sp;
        }
    }
    const RectF box = item->symBbox(sym);
    ldata->setBbox(box);
    // This x puts the glyph's right edge at the origin, so the mark sits left of its anchor.
    ldata->setPos(-(box.x() + box.width()), y);
}

// Walks consecutive pairs of bend points, starting at the note's right edge at a fixed start
// height. Each drawn piece, arrow and pitch label is added to one box. Only that box and the
// note's position and width are stored.
void TLayout::layoutBend(const Bend* item, Bend::LayoutData* ldata)
{
    using namespace tlayout_marks_detail;
    ON_ASSERT_FAILED(item->explicitParent()) {
        return;
    }
    const double sp = item->spatium();
    const double lw = item->lineWidth().val() * sp;
    const EngravingItem* note = item->parentItem();
    const PointF notePos = note ? note->ldata()->pos() : PointF();
    const double noteWidth = note ? note->ldata()->bbox().width() : 0.0;
    ldata->notePos = notePos;
    ldata->noteWidth = noteWidth;

    const orva::draw::FontMetrics fm(item->font(sp));
    RectF box;
    const double aw = kBendArrowWidth * sp;
    const RectF upArrow(-aw / 2.0, 0.0, aw, aw);
    const RectF downArrow(-aw / 2.0, -aw, aw, aw);

    const PitchValues& points = item->points();
    const size_t n = points.size();
    double x = noteWidth;
    double y = -kBendStartHeight * sp;
    // The n >= 2 test comes first because n - 1 on a size_t wraps to a huge bound for an empty
    // list. With fewer than two points no piece is measured, and the box is only the line-width
    // padding.
    for (size_t k = 0; n >= 2 && k < n - 1; ++k) {
        const int pitch = points[k].pitch;
        const int nextPitch = points[k + 1].pitch;
        double x2 = x;
        double y2 = y;
        // A first point with nonzero pitch is a prebend: a vertical rise at the same x up to the
        // arrow height, with an up arrow and that pitch's label.
        if (k == 0 && pitch != 0) {
            y2 = -notePos.y() - kBendArrowHeight * sp;
            box |= RectF(PointF(x, y), PointF(x2, y2)).normalized();
            box |= upArrow.translated(x2, y2 + kBendArrowLabelGap * sp);
            box |= fm.boundingRect(Bend::label(pitch));
            y = y2;
        }
        // Equal pitches add a flat one-space hold, except on the last pair, where nothing is
        // added.
        if (pitch == nextPitch) {
            if (k == n - 2) {
                break;
            }
            x2 = x + sp;
            y2 = y;
            box |= RectF(PointF(x, y), PointF(x2, y2)).normalized();
        } else {
            const bool up = pitch < nextPitch;
            x2 = x + kBendCurveWidth * sp;
            // A rise always ends kBendArrowHeight above the parent's y origin, because subtracting
            // the note's y undoes where the note sits. A release drops kBendReleaseDrop below the
            // current y. The box takes the bounding rect of a cubic with these control points.
            y2 = up ? -notePos.y() - kBendArrowHeight * sp : y + kBendReleaseDrop * sp;
            const double dx = x2 - x;
            const double dy = y2 - y;
            orva::draw::PainterPath path;
            path.moveTo(x, y);
            path.cubicTo(x + dx / 2.0, y, x2, y + dy / 4.0, x2, y2);
            box |= path.boundingRect();
            if (up) {
                box |= upArrow.translated(x2, y2 + kBendArrowLabelGap * sp);
                box |= fm.boundingRect(Bend::label(nextPitch));
            } else {
                box |= downArrow.translated(x2, y2 - kBendArrowLabelGap * sp);
            }
        }
        x = x2;
        y = y2;
    }
    // Padding by the line width on every side keeps the stroke's outer half inside the box.
    box.adjust(-lw, -lw, lw, lw);
    ldata->setBbox(box);
    ldata->setPos(PointF());
}

// Sits 3sp above its anchor and turns each point into a polygon vertex. Time, scaled by the user
// magnification, runs across. Pitch times kTremoloBarPitchUnit spaces runs upward, since a
// negative y is higher.
void TLayout::layoutTremoloBar(const TremoloBar* item, TremoloBar::LayoutData* ldata)
{
    const double sp = item->spatium();
    ldata->setPos(0.0, -tlayout_marks_detail::kTremoloBarHeight * sp);
    ldata->polygon.clear();
    ldata->polygon.reserve(item->points().size());
    RectF box;
    bool first = true;
    for (const PitchValue& v : item->points()) {
        const PointF pt(v.time * item->userMag(), v.pitch * (-kTremoloBarPitchUnit * sp));
        ldata->polygon.push_back(pt);
        const RectF r(pt, pt);
        // The box starts from the first point itself and then grows by each later point. With no
        // points it stays a default RectF, padded by the line width.
        box = first ? r : box.united(r);
        first = false;
    }
    const double w = item->lineWidth().val() * sp;
    ldata->setBbox(box.adjusted(-w, -w, w, w));
}

// Does nothing unless the parent is a chord. The line attaches to the chord's note with the same
// pitch as its stored note, otherwise to the chord's up note.
void TLayout::layoutChordLine(const ChordLine* item, ChordLine::LayoutData* ldata, LayoutContext& ctx)
{
    using namespace tlayout_marks_detail;
    ON_ASSERT_FAILED(item->explicitParent()) {
        return;
    }
    const EngravingObject* p = item->explicitParent();
    const Chord* chord = p->isChord() ? static_cast<const Chord*>(p) : nullptr;
    if (!chord) {
        return;
    }
    const double sp = item->spatium();
    const Note* note = item->note() ? chord->findNote(item->note()->pitch()) : nullptr;
    if (!note) {
        note = chord->upNote();
    }
    ldata->setMag(chord->mag());
    const ChordLineType type = item->chordLineType();
    // FALL runs below to the right, SCOOP below to the left, PLOP above to the left, and any other
    // type above to the right.
    const bool below = type == ChordLineType::FALL || type == ChordLineType::SCOOP;
    const bool toLeft = type == ChordLineType::PLOP || type == ChordLineType::SCOOP;

    // The default path is rebuilt only for an unmodified, typed, non-wavy line, so an edited path
    // survives. It ends aspect times one scaled space across, and one scaled space down or up. A
    // non-straight line takes a cubic whose control points depend on the direction.
    if (!item->modified() && type != ChordLineType::NOTYPE && !item->isWavy()) {
        const double base = sp * chord->intrinsicMag();
        const double x2 = toLeft ? -kChordLineAspect * base : kChordLineAspect * base;
        const double y2 = below ? base : -base;
        orva::draw::PainterPath path;
        path.moveTo(0.0, 0.0);
        if (item->isStraight()) {
            path.lineTo(x2, y2);
        } else if (!toLeft) {
            path.cubicTo(x2 / 2.0, 0.0, x2, y2 / 2.0, x2, y2);
        } else {
            path.cubicTo(0.0, y2 / 2.0, x2 / 2.0, y2, x2, y2);
        }
        ldata->path = path;
    }

    double y = note ? note->ldata()->pos().y() : 0.0;
    Shape obstacles = chord->ldata()->shape();
    obstacles.removeTypes({ ElementType::CHORDLINE, ElementType::LYRICS, ElementType::HARMONY });

    RectF box;
    if (item->isWavy()) {
        IEngravingFontPtr font = ctx.engravingFont();
        box = font ? font->bbox(item->waveSym(), item->magS()) : RectF();
    } else {
        box = ldata->path.boundingRect();
    }
    const double h = box.height();
    y += below ? kChordLineNoteOffset * sp : -kChordLineNoteOffset * sp;

    // Nothing beside the line in that band: it starts at the chord's origin.
    auto edgeOrZero = [](double v) { return std::abs(v) < 1e15 ? v : 0.0; };
    double x = 0.0;
    // An edge of magnitude 1e15 or more is read as no obstacle in the band and becomes 0, the
    // chord's origin. To the right, the line starts past the rightmost obstacle, the chord shape's
    // left edge and every dot, plus 0.33sp. To the left, it starts 0.33sp left of the leftmost
    // obstacle.
    if (toLeft) {
        x = edgeOrZero(obstacles.leftMostEdgeAtHeight(y, y + h));
        x -= kChordLineChordGap * sp;
    } else {
        x = edgeOrZero(obstacles.rightMostEdgeAtHeight(y, y + h));
        x = std::max(x, edgeOrZero(obstacles.left()));
        for (const Note* n : chord->notes()) {
            for (const NoteDot* dot : n->dots()) {
                x = std::max(x, dot->x() + n->x() + dot->ldata()->bbox().right());
            }
        }
        x += kChordLineChordGap * sp;
    }
    // A wavy glyph shifts down by its height less 0.125sp when below, or by 0.075sp when above.
    // When it runs left, x moves back by its width so the glyph ends at the chosen edge.
    if (item->isWavy()) {
        y += below ? box.height() - kWavyChordLineRise * sp : kWavyChordLineDrop * sp;
        if (toLeft) {
            x -= box.width();
        }
        ldata->setBbox(box);
    } else {
        // Each non-wavy box value is truncated toward zero, so 2.7 becomes 2 and -0.4 becomes 0.
        ldata->setBbox(RectF(std::trunc(box.x()), std::trunc(box.y()), std::trunc(box.width()), std::trunc(box.height())));
    }
    ldata->setPos(finiteOrZero(x), finiteOrZero(y));
}

// Runs only when the data is not valid. The box is 2sp wide and as tall as the staff, or 4sp
// without a staff. At sp 1 the strokes are 0.2 thick. Each path is a closed parallelogram, one
// from the top left to the bottom right, the other from the top right to the bottom left.
void TLayout::layoutDeadSlapped(const DeadSlapped* item, DeadSlapped::LayoutData* ldata)
{
    using namespace tlayout_marks_detail;
    if (ldata->isValid()) {
        return;
    }
    const double sp = item->spatium();
    const Staff* staff = item->staff();
    const RectF rect(0.0, 0.0, kDeadSlappedWidth * sp, staff ? staff->staffHeight(item->tick()) : kDeadSlappedDefaultHeight * sp);
    ldata->setBbox(rect);
    ldata->setPos(PointF());
    const double t = kDeadSlappedStrokeShare * rect.width();
    orva::draw::PainterPath p1;
    p1.moveTo(rect.topLeft());
    p1.lineTo(rect.topLeft() + PointF(t, 0.0));
    p1.lineTo(rect.bottomRight());
    p1.lineTo(rect.bottomRight() - PointF(t, 0.0));
    p1.lineTo(rect.topLeft());
    orva::draw::PainterPath p2;
    p2.moveTo(rect.topRight());
    p2.lineTo(rect.topRight() - PointF(t, 0.0));
    p2.lineTo(rect.bottomLeft());
    p2.lineTo(rect.bottomLeft() + PointF(t, 0.0));
    p2.lineTo(rect.topRight());
    ldata->path1 = p1;
    ldata->path2 = p2;
}
