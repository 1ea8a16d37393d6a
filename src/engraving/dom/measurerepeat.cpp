/*
 * Implements the measure-repeat sign: a rest whose duration type is a whole measure and whose
 * subtype is the count of measures it repeats. Layout picks the glyph through symbolFor and the
 * digits through setNumberSym, and numberPosition and numberRect then place those digits over the
 * glyph. referringMeasure walks back from the group's first measure to the measure being repeated,
 * and ticks takes its length from the containing measure once the sign sits in the score.
 */
#include "measurerepeat.h"
#include "engraving/rw/compat/dummyelement.h"
#include "rootitem.h"

#include <algorithm>
#include <cmath>

#include "engraving/style/styledef.h"
#include "engraving/types/symid.h"

#include "global/log.h"

#include "measure.h"
#include "score.h"
#include "segment.h"
#include "stafftype.h"
#include "utils.h"
#include "engraving/style/style.h"

using namespace tes::engraving;

namespace {
const ElementStyle kMeasureRepeatStyle {
    { Sid::measureRepeatNumberPos, Pid::MEASURE_REPEAT_NUMBER_POS },
};
}

MeasureRepeat::LayoutData::LayoutData()
    : symId(SymId::noSym)
{
}

MeasureRepeat::MeasureRepeat(Segment* parent)
    : Rest(ElementType::MEASURE_REPEAT, parent)
{
    setDurationType(DurationType::V_MEASURE);
    if (parent) {
        // Style values are bound only for a sign created with a parent segment.
        initElementStyle(&kMeasureRepeatStyle);
    }
}

MeasureRepeat::MeasureRepeat(const MeasureRepeat& other)
    : Rest(other, false), m_numMeasures(other.m_numMeasures), m_numberVerticalOffset(other.m_numberVerticalOffset)
{
}

MeasureRepeat* MeasureRepeat::clone() const
{
    return new MeasureRepeat(*this);
}

void MeasureRepeat::setNumMeasures(int n)
{
    // A count above kMaxNumMeasures is clamped to it; smaller values, zero and negatives included,
    // are stored unchanged.
    ON_ASSERT_FAILED(n <= kMaxNumMeasures) {
        n = kMaxNumMeasures;
    }
    m_numMeasures = n;
}

SymId MeasureRepeat::symbolFor(int numMeasures)
{
    // Three measures, zero and any other count have no glyph and get noSym.
    switch (numMeasures) {
    case 1: return SymId::repeat1Bar;
    case 2: return SymId::repeat2Bars;
    case 4: return SymId::repeat4Bars;
    default: return SymId::noSym;
    }
}

orva::PointF MeasureRepeat::numberPosition(const orva::RectF& numberBbox) const
{
    const SymId sign = ldata()->symId;
    const double sp = spatium();
    // The staff top expressed in the sign's own coordinates; on a one-line staff the number is
    // lifted two more spaces.
    double top = -(ldata()->pos().y() + offset().y());
    const StaffType* st = staffType();
    if (st && st->lines() == 1) {
        top -= 2.0 * sp;
    }
    // Centres the box horizontally over the sign: a 3-wide sign and a 1-wide box give x = 1.
    double x = (symWidth(sign) - numberBbox.width()) / 2.0;
    // Takes the higher of the sign's upper half and the staff top (smaller y is higher), adds the
    // styled offset in spaces, and centres the box on that line. With sp 1, top -2, sign height 2,
    // offset 0.5 and box height 1, this gives min(-1, -2) + 0.5 - 0.5 = -2.
    double y = std::min(-symHeight(sign) / 2.0, top) + sp * m_numberVerticalOffset - numberBbox.height() / 2.0;
    // A broken font or offset must not move the number off the canvas.
    if (!std::isfinite(x)) {
        x = 0.0;
    }
    if (!std::isfinite(y)) {
        y = 0.0;
    }
    return orva::PointF(x, y);
}

orva::RectF MeasureRepeat::numberRect() const
{
    // The digit glyphs' box, moved to where numberPosition puts it.
    const orva::RectF box = symBbox(ldata()->numberSym);
    return box.translated(numberPosition(box));
}

Measure* MeasureRepeat::firstMeasureOfGroup() const
{
    const Measure* m = measure();
    // Null when the sign is not in a measure.
    return m ? m->firstOfMeasureRepeatGroup(staffIdx()) : nullptr;
}

const Measure* MeasureRepeat::referringMeasure(const Measure* measure) const
{
    ON_ASSERT_FAILED(measure) {
        return nullptr;
    }
    const Measure* first = firstMeasureOfGroup();
    if (!first) {
        return nullptr;
    }
    // Steps back from the measure before the group by m_numMeasures minus the given measure's
    // measureRepeatCount on this staff. With 2 measures and a count of 2, k is 0 and the result is
    // the measure just before the group. The walk yields null once it runs past the first measure.
    const Measure* m = first->prevMeasure();
    const int k = m_numMeasures - measure->measureRepeatCount(staffIdx());
    for (int i = 0; i < k && m; ++i) {
        m = m->prevMeasure();
    }
    return m;
}

Fraction MeasureRepeat::ticks() const
{
    // A sign not yet placed in a measure of the score (a clipboard copy about to be pasted)
    // keeps the length it was given: the paste fits it by that length.
    const Measure* m = segment() ? measure() : nullptr;
    const Score* sc = score();
    // The root item's dummy measure counts as outside the score.
    if (!m || (sc && sc->rootItem() && sc->rootItem()->dummy() && m == sc->rootItem()->dummy()->measure())) {
        return Rest::ticks();
    }
    // Otherwise the length is the measure's stretched length for this sign's staff.
    return m->stretchedLen(staff());
}

EngravingItem* MeasureRepeat::linkedClone()
{
    // The item's linked clone: a measure repeat, not the rest it derives from.
    return EngravingItem::linkedClone();
}

orva::String MeasureRepeat::accessibleInfo() const
{
    return orva::mtrc("engraving", "%1; Duration: %Ln measure(s)", nullptr, m_numMeasures).arg(EngravingItem::accessibleInfo());
}

orva::TranslatableString MeasureRepeat::subtypeUserName() const
{
    return orva::TranslatableString("engraving", "%Ln measure(s)", nullptr, m_numMeasures);
}

PropertyValue MeasureRepeat::getProperty(Pid propertyId) const
{
    switch (propertyId) {
    // The subtype is the measure count; the number position is returned in spaces.
    case Pid::SUBTYPE: return m_numMeasures;
    case Pid::MEASURE_REPEAT_NUMBER_POS: return Spatium(m_numberVerticalOffset);
    default: return Rest::getProperty(propertyId);
    }
}

bool MeasureRepeat::setProperty(Pid propertyId, const PropertyValue& v)
{
    switch (propertyId) {
    case Pid::SUBTYPE:
        setNumMeasures(v.toInt());
        return true;
    case Pid::MEASURE_REPEAT_NUMBER_POS:
        // Stored as a plain value in spaces; layout is requested because the number moves.
        m_numberVerticalOffset = v.value<Spatium>().val();
        triggerLayout();
        return true;
    default:
        return Rest::setProperty(propertyId, v);
    }
}

PropertyValue MeasureRepeat::propertyDefault(Pid propertyId) const
{
    if (propertyId == Pid::MEASURE_REPEAT_NUMBER_POS) {
        // The default and the style id both come from measureRepeatNumberPos, so they stay in
        // agreement.
        return style().value(Sid::measureRepeatNumberPos);
    }
    return Rest::propertyDefault(propertyId);
}

Sid MeasureRepeat::getPropertyStyle(Pid propertyId) const
{
    if (propertyId == Pid::MEASURE_REPEAT_NUMBER_POS) {
        return Sid::measureRepeatNumberPos;
    }
    return Rest::getPropertyStyle(propertyId);
}

// Single-item layout: the number shown over the sign, as time-signature digits
void MeasureRepeat::LayoutData::setNumberSym(int n)
{
    // The count is written as a decimal string and turned into time-signature digit glyphs.
    numberSym = timeSigSymIdsFromString(orva::String::number(n), TimeSigStyle::NORMAL);
}
