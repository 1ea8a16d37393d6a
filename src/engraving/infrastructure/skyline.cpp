/*
 * Builds the north and south outlines of a staff from shape elements. Skyline picks the sides for
 * each element, keeping cross-staff stems and arpeggios out of the side facing the other staff.
 * Each SkylineLine records the staff-line top and bottom it meets, keyed by rounded x, and
 * afterwards keeps only elements reaching beyond them on its side, so staff lines must be added
 * before the items they screen. Distances come from the Shape spacing methods, the upper staff's
 * south line acting as the upper shape.
 */
#include "skyline.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "draw/painter.h"
#include "global/realfn.h"

#include "engraving/dom/arpeggio.h"
#include "engraving/dom/beam.h"
#include "engraving/dom/chord.h"
#include "engraving/dom/engravingitem.h"
#include "engraving/dom/tremolotwochord.h"

using orva::draw::Brush;
using orva::draw::BrushStyle;
using orva::draw::Painter;
using orva::draw::Pen;
using orva::draw::PenCapStyle;
using orva::draw::PenJoinStyle;
using orva::draw::PenStyle;

namespace tes::engraving {
namespace {
double edgeKey(double x)
{
    // Map keys are whole numbers: 2.6 and 3.4 both give 3, so two staff-line starts that round
    // alike share one key and emplace keeps the first.
    return std::round(orva::finiteOrZero(x));
}

bool isStaffLines(const EngravingItem* item)
{
    return item && item->type() == ElementType::STAFF_LINES;
}

// A beam is cross-staff when its chord-rests do not all share one staff move.
bool skylineBeamIsCrossStaff(const Beam* beam)
{
    const std::vector<ChordRest*>& crs = beam->elements();
    for (const ChordRest* cr : crs) {
        // Each chord-rest is compared with the first one; null entries are passed over.
        if (cr && crs.front() && cr->staffMove() != crs.front()->staffMove()) {
            return true;
        }
    }
    return false;
}

// A stem of a chord joined across staves (by a beam or a two-chord tremolo) stays out of
// the side that faces the other staff: the companions moved further up keep it out of the
// north line, those moved further down out of the south line.
void skylineCrossStaffSides(const EngravingItem* stem, bool& skipNorth, bool& skipSouth)
{
    const EngravingObject* parent = stem->explicitParent();
    // Only stems whose parent is a chord are screened here; others go into both lines.
    if (!parent || parent->type() != ElementType::CHORD) {
        return;
    }
    const Chord* chord = static_cast<const Chord*>(parent);
    const Beam* beam = chord->beam();
    const TremoloTwoChord* tremolo = chord->tremoloTwoChord();

    auto moveOf = [](const ChordRest* cr) { return cr ? cr->staffMove() : 0; };
    const int move = chord->staffMove();
    auto decide = [&](int companionMove) {
        // With the stem's chord at move 0, a companion at -1 sets skipNorth and one at +1 sets
        // skipSouth; the flags only ever turn on.
        skipNorth = skipNorth || companionMove < move;
        skipSouth = skipSouth || companionMove > move;
    };

    if (beam && skylineBeamIsCrossStaff(beam)) {
        for (const ChordRest* cr : beam->elements()) {
            decide(moveOf(cr));
        }
    } else if (tremolo && moveOf(tremolo->chord1()) != moveOf(tremolo->chord2())) {
        if (beam) {
            for (const ChordRest* cr : beam->elements()) {
                decide(moveOf(cr));
            }
        } else {
            decide(moveOf(tremolo->chord1()));
            decide(moveOf(tremolo->chord2()));
        }
    } else {
        // Neither a cross-staff beam nor a cross-staff tremolo: the stem goes into both lines.
        return;
    }
    // The stem's own move adds to the answer: a chord moved to -1 also stays out of the north
    // line.
    skipNorth = skipNorth || move < 0;
    skipSouth = skipSouth || move > 0;
}

// Both null counts as the same item.
bool hasElementOf(const SkylineLine& line, const EngravingItem* item)
{
    for (const ShapeElement& e : line.elements()) {
        if (e.item() == item) {
            return true;
        }
    }
    return false;
}
}

// ---------------------------------------------------------------------------
// SkylineLine
// ---------------------------------------------------------------------------

const SkylineLine::StaffLineEdge* SkylineLine::edgeAt(double x) const
{
    if (m_staffLineEdges.empty()) {
        return nullptr;
    }
    // Greatest key not above the rounded x; with keys 0 and 50, x 30 finds the edge at 0. Points
    // left of every key fall back to the first edge instead of to none.
    auto it = m_staffLineEdges.upper_bound(edgeKey(x));
    return it == m_staffLineEdges.begin() ? &it->second : &std::prev(it)->second;
}

void SkylineLine::add(const ShapeElement& e)
{
    if (e.excludeFromSkyline()) {
        return;
    }
    const double top = e.top();
    const double bottom = e.bottom();
    // The edge is looked up at the element's left only.
    const StaffLineEdge* edge = edgeAt(e.left());
    if (isStaffLines(e.item())) {
        // Without an edge yet, the comparison is against a top and bottom of 0.
        const double edgeTop = edge ? edge->top : 0.0;
        const double edgeBottom = edge ? edge->bottom : 0.0;
        if (!orva::RealIsEqual(top, edgeTop) || !orva::RealIsEqual(bottom, edgeBottom)) {
            // A new edge only when it differs from the one in force; emplace leaves an existing
            // key untouched. Staff lines themselves still enter the shape below.
            m_staffLineEdges.emplace(edgeKey(e.left()), StaffLineEdge { top, bottom });
        }
    } else if (edge) {
        // Only what sticks out beyond the staff lines enters the line.
        if (m_north && (top > edge->top || orva::RealIsEqual(top, edge->top))) {
            // North drops an element whose top is not smaller than the staff-lines top, equality
            // by RealIsEqual included.
            return;
        }
        // South keeps an element only when its bottom is larger than the staff-lines bottom,
        // equality again dropping it.
        if (!m_north && (bottom < edge->bottom || orva::RealIsEqual(bottom, edge->bottom))) {
            return;
        }
    }
    m_shape.add(e);
}

void SkylineLine::add(const Shape& s)
{
    for (const ShapeElement& e : s.elements()) {
        add(e);
    }
}

void SkylineLine::clear()
{
    m_shape.clear();
    m_staffLineEdges.clear();
}

SkylineLine SkylineLine::getFilteredCopy(const std::function<bool(const ShapeElement&)>& leaveOut) const
{
    // Side and staff-line edges are copied as they are; the kept elements go straight into the
    // shape, so no edge filtering runs again.
    SkylineLine copy(*this);
    copy.m_shape.elements().clear();
    copy.m_shape.invalidateBBox();
    for (const ShapeElement& e : m_shape.elements()) {
        if (!leaveOut(e)) {
            copy.m_shape.add(e);
        }
    }
    return copy;
}

void SkylineLine::translateElementsY(const std::function<bool(const ShapeElement&)>& select, double dy)
{
    // Non-finite or zero moves are ignored; staff-line edges never move with the elements.
    if (!std::isfinite(dy) || dy == 0.0) {
        return;
    }
    for (ShapeElement& e : m_shape.elements()) {
        if (select(e)) {
            e.translate(0.0, dy);
        }
    }
    m_shape.invalidateBBox();
}

void SkylineLine::removeElements(const std::function<bool(const ShapeElement&)>& select)
{
    auto& els = m_shape.elements();
    els.erase(std::remove_if(els.begin(), els.end(), select), els.end());
    m_shape.invalidateBBox();
}

double SkylineLine::staffLinesTopAtX(double x) const
{
    const StaffLineEdge* edge = edgeAt(x);
    return edge ? edge->top : 0.0;
}

double SkylineLine::staffLinesBottomAtX(double x) const
{
    const StaffLineEdge* edge = edgeAt(x);
    return edge ? edge->bottom : 0.0;
}

double SkylineLine::top(double x1, double x2) const
{
    double result = std::numeric_limits<double>::max();
    bool found = false;
    for (const ShapeElement& e : m_shape.elements()) {
        // Open interval: an element ending exactly at x1 does not count. With elements 0 to 10
        // (top -5) and 8 to 20 (top -2), the range 9 to 12 gives -5.
        if (e.left() < x2 && e.right() > x1) {
            result = std::min(result, e.top());
            found = true;
        }
    }
    return found ? result : 0.0;
}

double SkylineLine::bottom(double x1, double x2) const
{
    double result = std::numeric_limits<double>::lowest();
    bool found = false;
    for (const ShapeElement& e : m_shape.elements()) {
        if (e.left() < x2 && e.right() > x1) {
            result = std::max(result, e.bottom());
            found = true;
        }
    }
    return found ? result : 0.0;
}

double SkylineLine::max() const
{
    if (m_north) {
        double result = std::numeric_limits<double>::max();
        for (const ShapeElement& e : m_shape.elements()) {
            result = std::min(result, e.top());
        }
        return result;
    }
    double result = -std::numeric_limits<double>::max();
    for (const ShapeElement& e : m_shape.elements()) {
        result = std::max(result, e.bottom());
    }
    return result;
}

double SkylineLine::minDistance(const SkylineLine& other, double horizontalClearance) const
{
    // This line is the upper shape, so a south line is measured against the north line of the
    // staff below.
    return m_shape.minVerticalDistance(other.m_shape, horizontalClearance);
}

double SkylineLine::minDistanceToShapeAbove(const Shape& shape, double horizontalClearance) const
{
    return shape.minVerticalDistance(m_shape, horizontalClearance);
}

double SkylineLine::minDistanceToShapeBelow(const Shape& shape, double horizontalClearance) const
{
    return m_shape.minVerticalDistance(shape, horizontalClearance);
}

double SkylineLine::verticalClearanceAbove(const Shape& shape) const
{
    // Gap with no horizontal clearance; kDblLargest when nothing overlaps horizontally, 0 when
    // either side is empty.
    return shape.verticalClearance(m_shape, 0.0);
}

double SkylineLine::verticalClaranceBelow(const Shape& shape) const
{
    return m_shape.verticalClearance(shape, 0.0);
}

// ---------------------------------------------------------------------------
// Skyline
// ---------------------------------------------------------------------------

void Skyline::add(const ShapeElement& e)
{
    if (e.excludeFromSkyline()) {
        return;
    }
    bool skipNorth = false;
    bool skipSouth = false;
    if (const EngravingItem* item = e.item()) {
        if (item->type() == ElementType::STEM) {
            // Stems of cross-staff beams or two-chord tremolos may be kept out of one side.
            skylineCrossStaffSides(item, skipNorth, skipSouth);
        } else if (item->type() == ElementType::ARPEGGIO || item->type() == ElementType::CHORD_BRACKET) {
            // An arpeggio reaching into another staff would push the staff below away.
            if (static_cast<const Arpeggio*>(item)->crossStaff()) {
                // Chord brackets are read through Arpeggio as well; a cross-staff one stays out of
                // the south line only.
                skipSouth = true;
            }
        }
    }
    if (!skipNorth) {
        m_northLine.add(e);
    }
    if (!skipSouth) {
        m_southLine.add(e);
    }
}

void Skyline::add(const Shape& s)
{
    for (const ShapeElement& e : s.elements()) {
        add(e);
    }
}

void Skyline::clear()
{
    m_northLine.clear();
    m_southLine.clear();
}

double Skyline::minDistance(const Skyline& other, double horizontalClearance) const
{
    // This staff's south line against the other's north line.
    return m_southLine.minDistance(other.m_northLine, horizontalClearance);
}

void Skyline::paint(Painter& painter, double lineWidth) const
{
    // State saved here is restored at the end, so the pens set below do not leak to the caller.
    painter.save();
    painter.setBrush(Brush(orva::Color(0, 0, 0), BrushStyle::NoBrush));
    const Pen northPen(orva::Color(0x90, 0xee, 0x90), lineWidth, PenStyle::SolidLine, PenCapStyle::SquareCap,
                       PenJoinStyle::BevelJoin);
    const Pen bothPen(orva::Color(0x90, 0xbf, 0xbf), lineWidth, PenStyle::SolidLine, PenCapStyle::SquareCap,
                      PenJoinStyle::BevelJoin);
    for (const ShapeElement& e : m_northLine.elements()) {
        // North elements whose item also appears in the south line get the shared pen, so each
        // item's colour shows which sides hold it.
        painter.setPen(hasElementOf(m_southLine, e.item()) ? bothPen : northPen);
        painter.drawRect(e.rect());
    }
    painter.setPen(Pen(orva::Color(0x90, 0x90, 0xee), lineWidth, PenStyle::SolidLine, PenCapStyle::SquareCap,
                       PenJoinStyle::BevelJoin));
    for (const ShapeElement& e : m_southLine.elements()) {
        // South elements sharing an item with the north line were already drawn above.
        if (!hasElementOf(m_northLine, e.item())) {
            painter.drawRect(e.rect());
        }
    }
    painter.restore();
}

void dump(const SkylineLine& line, std::stringstream& ss)
{
    ss << "North: " << (line.isNorth() ? 1 : 0);
    for (const ShapeElement& e : line.elements()) {
        dump(e, ss);
    }
}

std::string dump(const Skyline& skyline)
{
    std::stringstream ss;
    ss << "Skyline dump.\n";
    dump(skyline.north(), ss);
    dump(skyline.south(), ss);
    return ss.str();
}
}
