// Parentheses around items: their geometry from the enclosed item (top, height, thickness, bulge),
// an outline of two cubic curves (or a tall bracket glyph), a shape that follows the curve, the
// placement of a pair around its parent and the padding that horizontal spacing keeps beside them.
//
//     start (0,0)                 d = -1 left, +1 right
//        \   control (d(b+v), 0.2H)     b: bulge of the centre line
//         |                             v: half the thickness in the middle
//        /   control (d(b+v), 0.8H)
//     end (0,H)

#include "parenthesislayout.h"

#include <algorithm>
#include <cmath>

#include "engraving/rendering/layoutground.h"
#include "engraving/dom/chord.h"
#include "engraving/dom/clef.h"
#include "engraving/dom/harmony.h"
#include "engraving/dom/measure.h"
#include "engraving/dom/note.h"
#include "engraving/dom/parenthesis.h"
#include "engraving/dom/score.h"
#include "engraving/dom/staff.h"
#include "engraving/dom/stafftype.h"
#include "engraving/dom/timesig.h"
#include "engraving/infrastructure/cubicbezier.h"
#include "engraving/style/parenpaddingtable.h"
#include "engraving/style/style.h"
#include "engraving/types/symid.h"

#include "horizontalspacing.h"
#include "layoutcontext.h"

#include "global/log.h"

using namespace tes::engraving;
using namespace tes::engraving::rendering::score;

namespace parenthesislayout_detail {
// Shape of a parenthesis, in staff spaces unless said.
// How far a parenthesis reaches above and below what it encloses.
constexpr double kParenOverhang = 0.25;
// Between a parenthesis and the item it encloses.
constexpr double kParenItemGap = 0.2;
// A plain parenthesis is this many times as tall as it is thick in the middle.
constexpr double kParenHeightPerThickness = 60.0;
// Around notes the middle thickness grows with the height to this power (a taller parenthesis
// is relatively thinner); tablature frets take a slightly heavier one.
constexpr double kParenThicknessGrowth = 0.33;
// Chosen in setChordValues only when the chord's staff type is a tablature staff.
constexpr double kTabParenThicknessGrowth = 0.36;
// Thickness of the pointed ends.
constexpr double kParenEndThickness = 0.05;
// Chord symbols: clearance above and below the text, per this font size in points; their
// parentheses are thinner in the middle and at the ends.
constexpr double kHarmonyParenClearance = 0.1;
// Clearance scales with the chord symbol's size: at 10 pt it is 0.1 sp, at 20 pt 0.2 sp, at 12 pt
// with a 10-unit spatium 0.1 * 10 * 1.2 = 1.2.
constexpr double kHarmonyParenReferenceSize = 10.0;
// Three times thicker per height than kParenHeightPerThickness, and in setHarmonyValues the result
// is further divided by the text's height-to-cap ratio.
constexpr double kHarmonyParenHeightPerThickness = 20.0;
constexpr double kHarmonyParenEndThickness = 0.03;
// How far the curve bows out (its shoulder): a ratio of the height, grown less than the height
// (power) and slightly with the scale, never below the minimum; the middle never thicker than the
// maximum.
constexpr double kParenShoulderRatio = 0.2;
// Used only when arcShoulder is zero: H = 100 gives 100^0.95 ≈ 79.4, times 0.2 ≈ 15.9, times
// mag^0.1 (1 at mag 1).
constexpr double kParenShoulderHeightGrowth = 0.95;
constexpr double kParenShoulderMagGrowth = 0.1;
// Scaled by spatium and the intrinsic mag, so small notes may bow out less.
constexpr double kParenMinShoulder = 0.25;
// Caps v, the half-thickness added and subtracted from the shoulder, at 0.2 sp whatever the
// thickness computed before.
constexpr double kParenMaxThickness = 0.2;
// The curve's control points stand at these shares of its height.
constexpr double kParenUpperControlShare = 0.2;
// Symmetric shares, so the outline and the centre line are mirror images about H / 2.
constexpr double kParenLowerControlShare = 0.8;

// Moves the item's shape from its own coordinates into its parent's by pos() only; the staff
// offset is not added here.
Shape shapeAtPos(const EngravingItem* item)
{
    return item->ldata()->shape().translated(item->pos());
}
}

// ---------------------------------------------------------------------------------------------
// One parenthesis

void ParenthesisLayout::layoutParenthesis(Parenthesis* item, Parenthesis::LayoutData* ldata, const LayoutContext& ctx)
{
    // Only setHarmonyValues sets a symbol, and only when the style asks for the tall glyph; every
    // other parent gets a drawn outline.
    setLayoutValues(item, ldata, ctx);
    if (ldata->symbol != SymId::noSym) {
        createSmuflShape(item, ldata);
    } else {
        createPathAndShape(item, ldata);
    }
}

void ParenthesisLayout::setLayoutValues(const Parenthesis* item, Parenthesis::LayoutData* ldata, const LayoutContext& ctx)
{
    // Every branch below reads the parent, so a parenthesis without one is left untouched.
    const EngravingItem* parent = item->parentItem();
    if (!parent) {
        return;
    }
    // Top, height, thickness, bulge and scale survive: owners may have set them beforehand.
    ldata->setPos(orva::PointF());
    // Shape, path and symbol are cleared so that a symbol from an earlier layout cannot select
    // createSmuflShape now.
    ldata->clearShape();
    ldata->path = orva::draw::PainterPath();
    ldata->symbol = SymId::noSym;

    // Clef and time signature branches only shift the startY already held in the layout data; key
    // signatures keep all preset values.
    switch (parent->type()) {
    case ElementType::CHORD:
        setChordValues(item, ldata);
        break;
    case ElementType::CLEF:
        setClefValues(item, ldata);
        break;
    case ElementType::KEYSIG:
        break;
    case ElementType::TIMESIG:
        setTimeSigValues(item, ldata, ctx);
        break;
    case ElementType::HARMONY:
        setHarmonyValues(item, ldata, ctx);
        break;
    default:
        setDefaultValues(item, ldata);
        break;
    }
}

// Example with spatium 10, parent box y = -20, height 40, mag 1: startY = -22.5, height = 45,
// middle thickness 45 / 60 = 0.75, and a left parenthesis stands 2 units left of the box.
void ParenthesisLayout::setDefaultValues(const Parenthesis* item, Parenthesis::LayoutData* ldata)
{
    using parenthesislayout_detail::kParenHeightPerThickness;
    using parenthesislayout_detail::kParenItemGap;
    using parenthesislayout_detail::kParenOverhang;
    const EngravingItem* parent = item->parentItem();
    const double s = item->spatium();
    const orva::RectF bb = parent->ldata()->bbox();
    const double mag = parent->mag();
    ldata->setMag(mag);
    ldata->startY = bb.y() - kParenOverhang * s;
    ldata->height = bb.height() + 2.0 * kParenOverhang * s;
    ldata->midPointThickness = ldata->height / kParenHeightPerThickness * mag;
    const double x = item->direction() == DirectionH::LEFT ? bb.x() - kParenItemGap * s : bb.x() + bb.width() + kParenItemGap * s;
    ldata->setPosX(rendering::finiteOrZero(x));
}

void ParenthesisLayout::setChordValues(const Parenthesis* item, Parenthesis::LayoutData* ldata)
{
    // The cast holds because setLayoutValues calls this only for a CHORD parent.
    const Chord* chord = static_cast<const Chord*>(item->parentItem());
    ldata->setMag(chord->mag());
    const double mi = chord->intrinsicMag();
    ldata->intrinsicMag = mi;

    const NoteParenthesisInfo* info = nullptr;
    // Finds the entry that owns this parenthesis, skipping null entries; it lists the notes it
    // encloses.
    for (const NoteParenthesisInfo* i : chord->noteParenthesisInfos()) {
        if (i && (i->leftParen == item || i->rightParen == item)) {
            info = i;
            break;
        }
    }
    // Without an entry the mag is already set but the geometry keeps its previous values.
    ON_ASSERT_FAILED(info) {
        LOGD() << "No parenthesis info found for this chord";
        return;
    }

    Shape notes;
    // Notes are united in chord coordinates; getNoteShape has dropped accidentals, dots and
    // similar parts so only the notes' own extent sets the height.
    for (const Note* note : info->notes) {
        notes.add(getNoteShape(note, item).translated(note->pos()));
    }
    const orva::RectF bb = notes.bbox();
    const double s = item->spatium();
    const bool tab = chord->staffType() && chord->staffType()->isTabStaff();
    if (tab) {
        // On tablature the parenthesis spans exactly the fret marks, with no overhang.
        ldata->startY = bb.top();
        ldata->height = bb.height();
    } else {
        // The overhang shrinks with the chord's intrinsic mag, e.g. grace notes.
        ldata->startY = bb.top() - parenthesislayout_detail::kParenOverhang * s * mi;
        ldata->height = bb.height() + 2.0 * parenthesislayout_detail::kParenOverhang * s * mi;
    }

    const double s0 = item->defaultSpatium();
    if (s > 0.0 && s0 > 0.0) {
        const double p = tab ? parenthesislayout_detail::kTabParenThicknessGrowth : parenthesislayout_detail::kParenThicknessGrowth;
        // Thickness = mi * s^(1-p) * H^p / s0^(1-p); with s = s0 and H = 45 this is mi * 45^0.33 ≈
        // 3.5 mi, and when height scales with spatium the thickness scales linearly with it.
        ldata->midPointThickness = rendering::finiteOrZero(mi * s / std::pow(s0, 1.0 - p) * std::pow(ldata->height / s, p));
    } else {
        ON_ASSERT_FAILED(s > 0.0 && s0 > 0.0) {
            LOGE() << "spatium or default spatium is 0";
        }
        // A zero spatium would divide by zero above, so thickness becomes 0 instead.
        ldata->midPointThickness = 0.0;
    }
    ldata->endPointThickness = parenthesislayout_detail::kParenEndThickness;
}

void ParenthesisLayout::setClefValues(const Parenthesis* item, Parenthesis::LayoutData* ldata)
{
    const Clef* clef = static_cast<const Clef*>(item->parentItem());
    const double d = rendering::finiteOrZero(clef->y());
    const Measure* measure = clef->findMeasure();
    // A clef standing at its measure's end tick is a clef before the barline, where the staff type
    // may change; the offsets compare the clef's staff type with the paren staff's type a tick
    // slightly earlier.
    if (measure && clef->tick() == measure->endTick()) {
        const Staff* clefStaff = clef->staff();
        const Staff* parenStaff = item->staff();
        const StaffType* st1 = clefStaff ? clefStaff->staffType(clef->tick()) : nullptr;
        const Fraction before = clef->tick() - Fraction(1, 1920);
        // The non-negative check keeps the lookup from asking for a tick before the score's start.
        const StaffType* st2 = parenStaff && before >= Fraction(0, 1) ? parenStaff->staffType(before) : nullptr;
        const double off1 = st1 ? st1->yoffset().val() : 0.0;
        const double off2 = st2 ? st2->yoffset().val() : 0.0;
        // Example: preset startY 5, offsets 0.5 and 0, spatium 10, clef y 3: 5 + 5 - 3 = 7.
        ldata->startY = ldata->startY + (off1 - off2) * item->spatium() - d;
    } else {
        ldata->startY = ldata->startY - d;
    }
}

void ParenthesisLayout::setTimeSigValues(const Parenthesis* item, Parenthesis::LayoutData* ldata, const LayoutContext& ctx)
{
    const PropertyValue v = ctx.conf().style().value(Sid::timeSigPlacement);
    // Only non-normal time signature placement moves the preset top, by the parent's y.
    if (v.value<TimeSigPlacement>() != TimeSigPlacement::NORMAL) {
        ldata->startY = ldata->startY - rendering::finiteOrZero(item->parentItem()->y());
    }
}

void ParenthesisLayout::setHarmonyValues(const Parenthesis* item, Parenthesis::LayoutData* ldata, const LayoutContext& ctx)
{
    using parenthesislayout_detail::kHarmonyParenClearance;
    using parenthesislayout_detail::kHarmonyParenEndThickness;
    using parenthesislayout_detail::kHarmonyParenHeightPerThickness;
    using parenthesislayout_detail::kHarmonyParenReferenceSize;
    using parenthesislayout_detail::kParenItemGap;
    using parenthesislayout_detail::kParenShoulderMagGrowth;
    using parenthesislayout_detail::kParenShoulderRatio;
    const Harmony* harmony = static_cast<const Harmony*>(item->parentItem());
    const double s = item->spatium();
    const double c = kHarmonyParenClearance * s * (harmony->size() / kHarmonyParenReferenceSize);
    const double baseline = harmony->ldata()->harmonyBaseline;
    // Without a text segment the symbol's own height stands in for the font's cap height.
    double cap = harmony->ldata()->bbox().height();

    const TextSegment* firstText = nullptr;
    // With no text segment top stays at the bbox height, so h below is measured from that.
    double top = cap;
    bool anyText = false;
    for (const HarmonyRenderItem* ri : harmony->ldata()->renderItemList) {
        const TextSegment* ts = dynamic_cast<const TextSegment*>(ri);
        if (!ts) {
            continue;
        }
        if (!firstText) {
            firstText = ts;
        }
        const double t = ts->pos.y() - ts->capHeight();
        // The first text segment sets top directly; later ones keep the highest cap line (smallest
        // y).
        top = anyText ? std::min(top, t) : t;
        anyText = true;
    }
    // Baseline to top plus clearance on both sides: baseline 0, top -8, c 1.2 give h = 10.4.
    const double h = baseline + c - (top - c);

    if (ctx.conf().styleB(Sid::harmonyParenUseSmuflSym)) {
        ldata->symbol = item->direction() == DirectionH::LEFT ? SymId::csymParensLeftTall : SymId::csymParensRightTall;
        const double gh = item->score() && item->score()->engravingFont() ? item->symHeight(ldata->symbol) : 0.0;
        // The glyph is scaled to the text height; without an engraving font or with a zero glyph
        // height the scale is 0, and the return leaves position and mag at the values set before.
        ldata->symbolScale = gh != 0.0 ? h / gh : 0.0;
        return;
    }

    if (firstText) {
        cap = firstText->capHeight();
    }
    const double m = harmony->mag();
    ldata->setMag(m);
    ldata->startY = top - c;
    ldata->height = h;
    // k is the square root of the text extent over one cap height: one line of cap height gives k
    // = 1, two cap heights give k ≈ 1.41, which makes both thickness and shoulder thinner for
    // taller text.
    const double k = cap != 0.0 ? std::sqrt(std::max(0.0, (h - 2.0 * c) / cap)) : 0.0;
    ldata->midPointThickness = k != 0.0 ? rendering::finiteOrZero(h / kHarmonyParenHeightPerThickness * m / k) : 0.0;
    ldata->endPointThickness = kHarmonyParenEndThickness;
    // A non-zero arcShoulder is used as is by createPathAndShape instead of its height formula.
    ldata->arcShoulder = k != 0.0 ? rendering::finiteOrZero(kParenShoulderRatio * h * std::pow(m, kParenShoulderMagGrowth) / k) : 0.0;
    const orva::RectF bb = harmony->ldata()->bbox();
    const double x = item->direction() == DirectionH::LEFT ? bb.x() - kParenItemGap * s : bb.x() + bb.width() + kParenItemGap * s;
    ldata->setPosX(rendering::finiteOrZero(x));
}

int ParenthesisLayout::shapeRectCount(double height, double spatium)
{
    // Written as a negated comparison so a NaN spatium also falls back to 3.
    if (!(spatium > 0.0)) {
        return 3;
    }
    // Two rectangles per staff space of height, clamped to 3 to 10: H = 45, s = 10 gives 9; H = 12
    // gives round(2.4) = 2, raised to 3; H = 80 gives 16, cut to 10.
    const double n = std::round(2.0 * height / spatium);
    if (!std::isfinite(n) || n <= 3.0) {
        return 3;
    }
    return static_cast<int>(std::min(n, 10.0));
}

void ParenthesisLayout::createPathAndShape(const Parenthesis* item, Parenthesis::LayoutData* ldata)
{
    using parenthesislayout_detail::kParenLowerControlShare;
    using parenthesislayout_detail::kParenMaxThickness;
    using parenthesislayout_detail::kParenMinShoulder;
    using parenthesislayout_detail::kParenShoulderHeightGrowth;
    using parenthesislayout_detail::kParenShoulderMagGrowth;
    using parenthesislayout_detail::kParenShoulderRatio;
    using parenthesislayout_detail::kParenUpperControlShare;
    const double H = ldata->height;
    const double T = ldata->startY;
    // A NaN height also fails the finiteness test; the path and shape stay as cleared by
    // setLayoutValues.
    if (!std::isfinite(H)) {
        LOGE() << "Error: parenthesis height is infinite";
        return;
    }
    const double s = item->spatium();
    const double m = ldata->mag();
    double b = ldata->arcShoulder;
    if (b == 0.0) {
        b = std::pow(std::max(0.0, H), kParenShoulderHeightGrowth) * kParenShoulderRatio * std::pow(std::max(0.0, m), kParenShoulderMagGrowth);
    }
    b = std::max(b, kParenMinShoulder * s * ldata->intrinsicMag);
    const double v = std::min(kParenMaxThickness * s, ldata->midPointThickness);
    // A left parenthesis bows toward negative x, a right one toward positive x.
    const double d = item->direction() == DirectionH::LEFT ? -1.0 : 1.0;

    const orva::PointF start(0.0, 0.0);
    const orva::PointF end(0.0, H);
    orva::draw::PainterPath path;
    path.moveTo(start);
    // The outer curve runs down at b + v, the inner one back up at b - v; both meet at the two
    // pointed ends, giving a crescent 2v wide in the middle.
    path.cubicTo(orva::PointF(d * (b + v), kParenUpperControlShare * H), orva::PointF(d * (b + v), kParenLowerControlShare * H), end);
    path.cubicTo(orva::PointF(d * (b - v), kParenLowerControlShare * H), orva::PointF(d * (b - v), kParenUpperControlShare * H), start);
    ldata->path = path;

    // The shape follows the centre line, with more rectangles near the ends where it turns.
    const CubicBezier centre(start, orva::PointF(d * b, kParenUpperControlShare * H), orva::PointF(d * b, kParenLowerControlShare * H),
                             end);
    const int n = shapeRectCount(H, s);
    Shape shape;
    orva::PointF prev = start;
    for (int i = 1; i <= n; ++i) {
        // u = sin²(iπ/2n) crowds samples at both ends where the curve turns: n = 4 gives 0.146,
        // 0.5, 0.854, 1.
        const double sn = std::sin(double(i) / double(n) * M_PI / 2.0);
        const double u = sn * sn;
        const orva::PointF p = centre.pointAtPercent(u);
        double left = std::min(prev.x(), p.x());
        double right = std::max(prev.x(), p.x());
        // Each rectangle covers the chord between two samples, widened to the outline's width,
        // which is 2v at u = 0.5 and falls linearly to 0 at the ends (2v * 0.292 at u = 0.146).
        const double minWidth = 2.0 * v * (1.0 - 2.0 * std::abs(0.5 - u));
        if (right - left < minWidth) {
            const double grow = (minWidth - (right - left)) / 2.0;
            left -= grow;
            right += grow;
        }
        const double top = std::min(prev.y(), p.y());
        const double bottom = std::max(prev.y(), p.y());
        shape.add(orva::RectF(left, top, right - left, bottom - top), item);
        prev = p;
    }
    ldata->setShape(shape);
    // y comes from startY; x keeps what the parent-specific step set, or 0 from the reset.
    ldata->setPos(rendering::finiteOrZero(ldata->pos().x()), rendering::finiteOrZero(T));
}

void ParenthesisLayout::createSmuflShape(const Parenthesis* item, Parenthesis::LayoutData* ldata)
{
    // The glyph's box is scaled like the glyph; without an engraving font the box stays empty, and
    // a zero scale gives a zero-size shape.
    const double scale = rendering::finiteOrZero(ldata->symbolScale);
    orva::RectF bb;
    if (item->score() && item->score()->engravingFont()) {
        bb = item->symBbox(ldata->symbol);
    }
    const orva::RectF scaled(bb.x() * scale, bb.y() * scale, bb.width() * scale, bb.height() * scale);
    ldata->setShape(Shape(scaled, item));
}

// ---------------------------------------------------------------------------------------------
// Shapes the parentheses stand around

Shape ParenthesisLayout::getParentShape(const EngravingItem* item)
{
    // Works on a copy: drops elements without an item and parentheses, and for chords also stems,
    // hooks, arpeggios, chord brackets and laissez vibrer, so parentheses are spaced against what
    // remains; the bbox is then recomputed from the remaining elements.
    Shape shape = item->ldata()->shape();
    const bool chord = item->isChord();
    auto& elements = shape.elements();
    elements.erase(std::remove_if(elements.begin(), elements.end(), [chord](const ShapeElement& e) {
        const EngravingItem* it = e.item();
        if (!it || it->isParenthesis()) {
            return true;
        }
        return chord && ((it->type() == ElementType::LAISSEZ_VIB_SEGMENT) || (it->type() == ElementType::ARPEGGIO) || (it->type() == ElementType::CHORD_BRACKET) || (it->type() == ElementType::STEM)
                         || (it->type() == ElementType::HOOK));
    }), elements.end());
    shape.invalidateBBox();
    return shape;
}

Shape ParenthesisLayout::getNoteShape(const Note* note, const Parenthesis*)
{
    // Unlike getParentShape, elements without an item are kept here; the parenthesis argument is
    // unused.
    Shape shape = note->ldata()->shape();
    auto& elements = shape.elements();
    elements.erase(std::remove_if(elements.begin(), elements.end(), [](const ShapeElement& e) {
        const EngravingItem* it = e.item();
        return it && (it->isParenthesis() || (it->type() == ElementType::ACCIDENTAL) || (it->type() == ElementType::NOTEDOT) || (it->type() == ElementType::LAISSEZ_VIB_SEGMENT)
                      || (it->type() == ElementType::GUITAR_BEND_SEGMENT));
    }), elements.end());
    shape.invalidateBBox();
    return shape;
}

// ---------------------------------------------------------------------------------------------
// Pairs

void ParenthesisLayout::layoutParentheses(const EngravingItem* item, const LayoutContext& ctx)
{
    Parenthesis* left = item->leftParen();
    Parenthesis* right = item->rightParen();
    if (!left && !right) {
        return;
    }
    for (Parenthesis* p : { left, right }) {
        if (p) {
            layoutParenthesis(p, p->mutldata(), ctx);
        }
    }
    // Both parentheses are always laid out, but only an autoplaced, drawn item gets them moved
    // next to its shape.
    const bool addAndPlace = item->autoplace() && !item->ldata()->isSkipDraw();
    Shape parentShape = getParentShape(item);
    layoutParentheses(left, right, parentShape, addAndPlace, ctx);
}

void ParenthesisLayout::layoutChordParentheses(const Chord* chord, const LayoutContext& ctx)
{
    const bool addAndPlace = chord->autoplace() && !chord->ldata()->isSkipDraw();
    for (NoteParenthesisInfo* info : chord->noteParenthesisInfos()) {
        // The loop stops at the first null or empty entry, so entries after it are not laid out.
        if (!info || (!info->leftParen && !info->rightParen)) {
            break;
        }
        for (Parenthesis* p : { info->leftParen, info->rightParen }) {
            if (p) {
                layoutParenthesis(p, p->mutldata(), ctx);
            }
        }
        // Taken afresh per entry because the placement below adds the left parenthesis into this
        // shape.
        Shape parentShape = getParentShape(chord);
        layoutParentheses(info->leftParen, info->rightParen, parentShape, addAndPlace, ctx);
    }
}

void ParenthesisLayout::layoutParentheses(Parenthesis* left, Parenthesis* right, Shape& parentShape, bool addAndPlace,
                                          const LayoutContext&)
{
    using parenthesislayout_detail::shapeAtPos;
    if (!addAndPlace) {
        return;
    }
    if (left && right) {
        const orva::RectF bb = parentShape.bbox();
        const double x0 = bb.x();
        const double w = bb.width();

        // The left parenthesis moves left by the smallest gap its shape needs from the enclosed
        // shape.
        const double dl = HorizontalSpacing::minHorizontalDistance(shapeAtPos(left), parentShape,
                                                                   left->spatium(), 1.0);
        left->mutldata()->setPosX(rendering::finiteOrZero(left->ldata()->pos().x() - dl));
        // The left one joins the shape with its staff offset before the right one is spaced
        // against the whole.
        parentShape.add(left->ldata()->shape().translated(left->pos() + left->staffOffset()));

        const double dr = HorizontalSpacing::minHorizontalDistance(parentShape, shapeAtPos(right),
                                                                   right->spatium(), 1.0);
        right->mutldata()->setPosX(rendering::finiteOrZero(right->ldata()->pos().x() + dr));

        // Internal padding between two parentheses uses factor 1.0, so q is one spatium times the
        // average mag, applied twice; only an enclosed shape narrower than that is recentred.
        const double q = computeInternalParenthesisPadding(left, right) * (left->mag() + right->mag()) / 2.0;
        if (w >= q) {
            return;
        }
        // The enclosed shape is narrower than two parentheses need: centre it between them.
        const orva::RectF lb = left->ldata()->bbox();
        const orva::RectF rb = right->ldata()->bbox();
        // gl and gr are the gaps from each parenthesis's inner middle edge to the enclosed box;
        // both move by the same amount so each gap becomes their mean: gl = 2, gr = 6 move both 2
        // units left, giving 4 and 4.
        const double gl = x0 - (left->x() + lb.x() + left->ldata()->midPointThickness);
        const double gr = (right->x() + rb.x() + rb.width() - right->ldata()->midPointThickness) - (x0 + w);
        const double a = (gl + gr) / 2.0;
        left->mutldata()->setPosX(rendering::finiteOrZero(left->ldata()->pos().x() - (a - gl)));
        right->mutldata()->setPosX(rendering::finiteOrZero(right->ldata()->pos().x() - (gr - a)));
        return;
    }
    // A lone parenthesis is only pushed clear of the shape, with no recentring.
    if (left) {
        const double d = HorizontalSpacing::minHorizontalDistance(shapeAtPos(left), parentShape,
                                                                  left->spatium(), 1.0);
        left->mutldata()->setPosX(rendering::finiteOrZero(left->ldata()->pos().x() - d));
    } else if (right) {
        const double d = HorizontalSpacing::minHorizontalDistance(parentShape, shapeAtPos(right),
                                                                  right->spatium(), 1.0);
        right->mutldata()->setPosX(rendering::finiteOrZero(right->ldata()->pos().x() + d));
    }
}

// ---------------------------------------------------------------------------------------------
// Padding for horizontal spacing

bool ParenthesisLayout::isInternalParenPadding(const EngravingItem* left, const EngravingItem* right)
{
    if (!left || !right) {
        return false;
    }
    // Internal when a parenthesis is paired with its own parent, when both share a parent, or when
    // both sit in the same chord, e.g. a note's parenthesis beside that chord's stem.
    if ((left->isParenthesis() && left->parentItem() == right) || (right->isParenthesis() && right->parentItem() == left)) {
        return true;
    }
    if (left->parentItem() && left->parentItem() == right->parentItem()) {
        return true;
    }
    const EngravingItem* cl = left->findAncestor(ElementType::CHORD);
    return cl && cl == right->findAncestor(ElementType::CHORD);
}

double ParenthesisLayout::computeParenthesisPadding(const EngravingItem* left, const EngravingItem* right)
{
    return isInternalParenPadding(left, right) ? computeInternalParenthesisPadding(left, right)
           : computeExternalParenthesisPadding(left, right);
}

// Factors are in staff spaces; tablature notes use the style's fret padding instead of 0.3, and
// anything not listed gets 0.1.
double ParenthesisLayout::internalPaddingFactor(ElementType other, bool parenIsLeft, bool onTab, double tabFretPadding)
{
    switch (other) {
    case ElementType::NOTE:
        return onTab ? tabFretPadding : 0.3;
    case ElementType::ACCIDENTAL:
    case ElementType::LEDGER_LINE:
    case ElementType::STEM:
    case ElementType::HOOK:
    case ElementType::ARTICULATION:
        return 0.3;
    case ElementType::CLEF:
    case ElementType::TIMESIG:
        // Clefs and time signatures keep 0.2 sp after a left parenthesis and 0.25 sp before a
        // right one.
        return parenIsLeft ? 0.2 : 0.25;
    case ElementType::KEYSIG:
        return parenIsLeft ? 0.35 : 0.25;
    case ElementType::HARMONY:
        return 0.2;
    case ElementType::NOTEDOT:
        return 0.15;
    case ElementType::PARENTHESIS:
        // Also used by the pair placement to decide when the enclosed shape is too narrow.
        return 1.0;
    default:
        return 0.1;
    }
}

double ParenthesisLayout::computeInternalParenthesisPadding(const EngravingItem* left, const EngravingItem* right)
{
    if (!left || !right) {
        return 0.0;
    }
    const bool parenIsLeft = left->isParenthesis();
    // The factor is chosen by the item that is not the parenthesis when the left one is; otherwise
    // by the left item.
    const EngravingItem* other = parenIsLeft ? right : left;
    const MStyle& style = left->style();
    const double x = style.spatium();
    const bool onTab = other->staffType() && other->staffType()->isTabStaff();
    const double tabFret = style.value(Sid::tabFretPadding).toReal();
    // Example: spatium 10, left parenthesis before a note on a standard staff, mags 1 and 0.8: 10
    // * 0.3 * 0.9 = 2.7.
    return x * internalPaddingFactor(other->type(), parenIsLeft, onTab, tabFret) * (left->mag() + right->mag()) / 2.0;
}

double ParenthesisLayout::computeExternalParenthesisPadding(const EngravingItem* left, const EngravingItem* right)
{
    if (!left || !right) {
        return 0.0;
    }
    // When both are parentheses the left one's parent chooses the table.
    const EngravingItem* paren = left->isParenthesis() ? left : right;
    const EngravingItem* parent = paren->parentItem();
    // No table for that parent means no extra padding.
    ParenPaddingTablePtr table = ParenPaddingTable::getPaddingTable(parent);
    if (!table) {
        return 0.0;
    }
    return table->padding(left->type(), right->type()) * (left->mag() + right->mag()) / 2.0;
}
