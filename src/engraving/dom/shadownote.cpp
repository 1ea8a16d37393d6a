/*
 * Holds and draws the preview note that follows the mouse during input. setState sets the head,
 * duration, rest flag, accidental, articulations and the vertical extent of the segment's skyline,
 * while the tick and staff line are set on their own. Stem and flag direction come from computeUp,
 * which looks at the staff type, the voice, whether the measure holds other voices, and the line.
 * drawArticulations places each articulation symbol around the head and grows a shared box so that
 * later symbols stack past earlier ones. Any coordinate that is not finite is replaced by 0 before
 * it is used.
 */
#include "shadownote.h"

#include <cmath>

#include "engraving/style/style.h"

#include "articulation.h"
#include "hook.h"
#include "measure.h"
#include "score.h"
#include "staff.h"
#include "stafftype.h"

using namespace tes::engraving;
using orva::PointF;
using orva::RectF;

namespace {
// NaN or infinite values become 0, so drawing and box sizes never receive coordinates that are not
// finite.
double shadowFinite(double v)
{
    return std::isfinite(v) ? v : 0.0;
}
}

ShadowNote::ShadowNote(Score* score)
    : EngravingItem(ElementType::SHADOW_NOTE, score)
{
}

void ShadowNote::setState(SymId noteSymbol, TDuration duration, bool isRest, double segmentSkylineTopY,
                          double segmentSkylineBottomY, AccidentalType accidentalType,
                          const std::set<SymId>& articulationIds)
{
    // The tick and line index are left unchanged; setTick and setLineIndex set them.
    m_noteheadSymbol = noteSymbol;
    m_duration = duration;
    m_isRest = isRest;
    m_segmentSkylineTopY = segmentSkylineTopY;
    m_segmentSkylineBottomY = segmentSkylineBottomY;
    m_accidentalType = accidentalType;
    m_articulationIds = articulationIds;
}

bool ShadowNote::hasStem() const
{
    // A rest never shows a stem, whatever its duration.
    return !m_isRest && m_duration.hasStem();
}

bool ShadowNote::hasFlag() const
{
    return hasStem() && m_duration.hooks() > 0;
}

SymId ShadowNote::flagSym() const
{
    if (!hasStem()) {
        return SymId::noSym;
    }
    const int hooks = m_duration.hooks();
    const bool straight = score() && style().value(Sid::useStraightNoteFlags).value<bool>();
    // The sign of the hook count gives the direction: an eighth has hooks 1, which is passed as 1
    // when the stem points up and -1 when it points down.
    return Hook::symIdForHookIndex(computeUp() ? hooks : -hooks, straight);
}

bool ShadowNote::computeUp() const
{
    const Staff* st = score() ? staff() : nullptr;
    const StaffType* type = st ? st->staffType(m_tick) : nullptr;
    // On a tablature staff with no stems, or with stems that do not go through, the stem always
    // points up.
    if (type && type->isTabStaff() && (type->stemless() || !type->stemThrough())) {
        return true;
    }
    const voice_idx_t v = voice();
    const Measure* m = score() ? score()->tick2measure(m_tick) : nullptr;
    if (v != 0 || (m && st && m->hasVoices(staffIdx()))) {
        // When several voices are in play, voices 0 and 2 point up and voices 1 and 3 point down,
        // whatever the pitch.
        return v == 0 || v == 2;
    }
    if (type) {
        return type->middleLine() < m_lineIndex;
    }
    return m_lineIndex > 4;
}

bool ShadowNote::ledgerLinesVisible() const
{
    // The default line index of 1000 lies outside ±99, so a preview that has not yet been placed
    // draws no ledger lines.
    return !m_isRest && m_lineIndex >= -99 && m_lineIndex <= 99;
}

void ShadowNote::drawArticulations(orva::draw::Painter* painter) const
{
    const double sp = spatium();
    const double w = symWidth(m_noteheadSymbol);
    const double m = mag();
    const double x1 = shadowFinite(w / 2 - sp * m);
    const double y1 = shadowFinite(m_segmentSkylineTopY - m_lineIndex * sp / 2);
    const double x2 = shadowFinite(w / 2 + sp * m);
    const double y2 = shadowFinite(m_segmentSkylineBottomY - m_lineIndex * sp / 2);
    RectF box(PointF(x1, y1), PointF(x2, y2));
    // The set iterates in SymId order, and that order decides how the symbols stack.
    for (const SymId& id : m_articulationIds) {
        if (Articulation::symId2ArticulationName(id).contains(u"marcato")) {
            drawMarcato(painter, id, box);
        } else {
            drawArticulation(painter, id, box);
        }
    }
}

void ShadowNote::drawMarcato(orva::draw::Painter* painter, const SymId& id, RectF& box) const
{
    const double h = symHeight(id);
    // The mark goes above whichever is higher, the box top or the head at 0, and the top then
    // rises by its height plus one space.
    drawSymbol(id, painter, PointF(0.0, shadowFinite(std::min(box.top(), 0.0) - h)), 1.0);
    box.setTop(shadowFinite(box.top() - (h + spatium())));
}

void ShadowNote::drawArticulation(orva::draw::Painter* painter, const SymId& id, RectF& box) const
{
    const double sp = spatium();
    const bool up = computeUp();
    if (id == SymId::articLaissezVibrerAbove || id == SymId::articLaissezVibrerBelow) {
        // The tie mark goes on the side away from the stem: the below variant when the stem points
        // up.
        const SymId drawn = up ? SymId::articLaissezVibrerBelow : SymId::articLaissezVibrerAbove;
        const double w = symWidth(m_noteheadSymbol);
        const double h = symHeight(m_noteheadSymbol);
        const double x = 0.1 * sp + w / 2 - symBbox(drawn).left();
        const double y = up ? 0.2 * sp + h / 2 : -0.2 * sp - h / 2;
        drawSymbol(drawn, painter, PointF(shadowFinite(x), shadowFinite(y)), 1.0);
        box.setWidth(shadowFinite(box.width() + symWidth(drawn)));
        return;
    }
    const double symH = symHeight(id);
    if (up) {
        // Below the head, under what the segment already holds.
        double b = box.top() + box.height();
        if (b < 0) {
            // When the bottom of the box is still above the head, stacking starts from the head's
            // own height instead.
            b = symHeight(m_noteheadSymbol);
        }
        drawSymbol(id, painter, PointF(0.0, shadowFinite(b + symH)), 1.0);
        box.setHeight(shadowFinite(sp + b + symH));
    } else {
        const double t = std::min(box.top(), 0.0);
        drawSymbol(id, painter, PointF(0.0, shadowFinite(t - symH)), 1.0);
        // This moves the top to t - symH - sp; for example, a top of 5 with symH 8 and sp 10 gives
        // v = -23 and a new top of -18.
        const double v = shadowFinite(t - symH - sp - box.top());
        box.setTop(box.top() + v);
    }
}
