#include "guitarbend.h"

#include <cmath>

#include "global/log.h"

#include "engraving/style/style.h"

#include "chord.h"
#include "note.h"
#include "score.h"
#include "staff.h"
#include "stafftype.h"
#include "utils.h"

using namespace tes::engraving;
using orva::String;

namespace {
Note* guitarBendFirstTiedNote(Note* n)
{
    return n ? n->firstTiedNote() : nullptr;
}

// Halves away from zero.
int guitarBendRoundQuarters(double cents)
{
    return int(std::lround(cents / 50.0));
}
}

// ---------------------------------------------------------------------------------------------
// Construction and type

GuitarBend::GuitarBend(EngravingItem* parent)
    : SLine(ElementType::GUITAR_BEND, parent, ElementFlag::MOVABLE)
{
}

GuitarBend::GuitarBend(const GuitarBend& other)
    : SLine(other), m_bendAmountInQuarterTones(other.m_bendAmountInQuarterTones), m_bendType(other.m_bendType)
{
}

GuitarBend* GuitarBend::clone() const
{
    return new GuitarBend(*this);
}

bool GuitarBend::isNonAccumulating(GuitarBendType t)
{
    return t == GuitarBendType::PRE_BEND || t == GuitarBendType::PRE_DIVE || t == GuitarBendType::DIP
           || t == GuitarBendType::SCOOP;
}

bool GuitarBend::isSingleNoteType(GuitarBendType t)
{
    return t == GuitarBendType::SLIGHT_BEND || t == GuitarBendType::DIP || t == GuitarBendType::SCOOP;
}

void GuitarBend::setBendType(GuitarBendType t)
{
    m_bendType = t;
    for (Pid pid : { Pid::GUITAR_BEND_AMOUNT, Pid::BEND_START_TIME_FACTOR, Pid::BEND_END_TIME_FACTOR,
                     Pid::BEND_TARGET_TIME_FACTOR }) {
        setProperty(pid, propertyDefault(pid));
    }
}

void GuitarBend::setTargetTimeFactor(float f)
{
    ON_ASSERT_FAILED(f < m_endTimeFactor || std::abs(f - m_endTimeFactor) <= 1e-6f) {
        return;
    }
    m_targetTimeFactor = f;
}

GuitarBendType GuitarBend::bendTypeFromActionIcon(int actionIconType)
{
    // The palette's icons from "pre-bend" (25) to "scoop" (31) follow the type order.
    if (actionIconType >= 25 && actionIconType <= 31) {
        return GuitarBendType(actionIconType - 24);
    }
    return GuitarBendType::BEND;
}

// ---------------------------------------------------------------------------------------------
// Notes and chain

Note* GuitarBend::startNote() const
{
    EngravingItem* startEl = startElement();
    ON_ASSERT_FAILED(startEl && startEl->isNote()) {
        return nullptr;
    }
    return static_cast<Note*>(startEl);
}

Note* GuitarBend::endNote() const
{
    EngravingItem* endEl = endElement();
    ON_ASSERT_FAILED(endEl && endEl->isNote()) {
        return nullptr;
    }
    return static_cast<Note*>(endEl);
}

GuitarBend* GuitarBend::overlappingBendOrDive() const
{
    Note* start = startElement() && startElement()->isNote() ? static_cast<Note*>(startElement()) : nullptr;
    if (!start) {
        return nullptr;
    }
    GuitarBend* other = isDive() ? start->bendFor() : start->diveFor();
    if (!other || other == this || other->isDive() == isDive() || other->endElement() != endElement()) {
        return nullptr;
    }
    return other;
}

GuitarBend* GuitarBend::findPrecedingBend() const
{
    Note* note = startElement() && startElement()->isNote() ? static_cast<Note*>(startElement()) : nullptr;
    note = guitarBendFirstTiedNote(note);
    if (!note) {
        return nullptr;
    }
    const bool dive = isDive();
    // Step back over items of the other kind.
    for (int guard = 0; guard < 1000; ++guard) {
        GuitarBend* other = dive ? note->bendBack() : note->diveBack();
        if (!other || other->isDive() == dive || isSingleNoteType(other->bendType())) {
            break;
        }
        Note* otherStart = other->startElement() && other->startElement()->isNote()
                           ? static_cast<Note*>(other->startElement()) : nullptr;
        if (!otherStart) {
            break;
        }
        GuitarBend* opposite = other->isDive() ? otherStart->bendFor() : otherStart->diveFor();
        if (opposite && opposite != other && opposite->endElement() == other->endElement()) {
            break;
        }
        note = otherStart;
    }
    GuitarBend* prev = dive ? note->diveBack() : note->bendBack();
    if (prev && prev->isDive() == dive && !isSingleNoteType(prev->bendType())) {
        return prev;
    }
    return nullptr;
}

Note* GuitarBend::startNoteOfChain() const
{
    Note* start = startElement() && startElement()->isNote() ? static_cast<Note*>(startElement()) : nullptr;
    const GuitarBend* cur = this;
    for (int guard = 0; guard < 1000 && start; ++guard) {
        const GuitarBend* prev = cur->findPrecedingBend();
        if (!prev || !prev->startElement() || !prev->startElement()->isNote()) {
            break;
        }
        cur = prev;
        start = static_cast<Note*>(prev->startElement());
    }
    return start;
}

int GuitarBend::chainTotal(bool includeOwn) const
{
    int total = includeOwn ? m_bendAmountInQuarterTones : 0;
    if (isChainStarter(m_bendType)) {
        return total;
    }
    // Bounded: a chain from a bad file must not loop forever.
    const GuitarBend* prev = findPrecedingBend();
    for (int guard = 0; prev && guard < 1000; ++guard) {
        total += prev->bendAmountInQuarterTones();
        if (isChainStarter(prev->bendType())) {
            break;
        }
        prev = prev->findPrecedingBend();
    }
    return total;
}

int GuitarBend::totBendAmountIncludingPrecedingBends() const
{
    return isNonAccumulating(m_bendType) ? m_bendAmountInQuarterTones : chainTotal(true);
}

bool GuitarBend::isFullRelease() const
{
    if (m_bendAmountInQuarterTones >= 0 || isNonAccumulating(m_bendType) || !findPrecedingBend()) {
        return false;
    }
    return chainTotal(true) == 0;
}

bool GuitarBend::isFullReleaseDive() const
{
    if (!isDive()) {
        return false;
    }
    const int total = m_bendType == GuitarBendType::DIVE ? chainTotal(true) : m_bendAmountInQuarterTones;
    return total == 0;
}

// ---------------------------------------------------------------------------------------------
// Computations

void GuitarBend::computeBendAmount()
{
    if (m_isSlack) {
        const GuitarBend* prev = findPrecedingBend();
        const int total = prev ? prev->totBendAmountIncludingPrecedingBends() : 0;
        m_bendAmountInQuarterTones = SLACK_BEND_AMOUNT - total;
        computeBendText();
        return;
    }
    switch (m_bendType) {
    case GuitarBendType::SLIGHT_BEND:
        m_bendAmountInQuarterTones = 1;
        computeBendText();
        return;
    case GuitarBendType::SCOOP:
        m_bendAmountInQuarterTones = -2;
        computeBendText();
        return;
    case GuitarBendType::DIP:
        computeBendText();
        return;
    default:
        break;
    }
    if (isDive() && overlappingBendOrDive()) {
        computeBendText();
        return;
    }
    const Note* end = endElement() && endElement()->isNote() ? static_cast<Note*>(endElement()) : nullptr;
    const GuitarBend* prev = findPrecedingBend();
    const bool fromSlack = prev && prev->isSlack();
    const GuitarBend* ref = fromSlack ? prev : this;
    const Note* refStart = ref->startElement() && ref->startElement()->isNote() ? static_cast<Note*>(ref->startElement())
                           : nullptr;
    if (!end || !refStart) {
        return;
    }
    int amount = guitarBendRoundQuarters(end->centOffset()) - guitarBendRoundQuarters(refStart->centOffset())
                 + 2 * (end->pitch() - refStart->pitch());
    if (fromSlack) {
        amount += -SLACK_BEND_AMOUNT;
    }
    if (const GuitarBend* other = overlappingBendOrDive()) {
        amount -= other->bendAmountInQuarterTones();
    }
    m_bendAmountInQuarterTones = amount;
    computeBendText();
    computeIsInvalidOrNeedsWarning();
}

void GuitarBend::computeIsInvalidOrNeedsWarning()
{
    const int total = totBendAmountIncludingPrecedingBends();
    if (isDive()) {
        m_isInvalid = m_bendAmountInQuarterTones == 0 || total > 16 || total < -32;
        m_needsWarning = false;
        return;
    }
    m_isInvalid = m_bendAmountInQuarterTones == 0 || total >= 15 || total < 0;
    m_needsWarning = !m_isInvalid && total >= 9 && total <= 14;
}

void GuitarBend::computeBendText()
{
    LayoutData* ld = mutldata();
    if (m_isSlack) {
        ld->bendText = u"slack";
        return;
    }
    if (isChainStarter(m_bendType)) {
        const GuitarBend* prev = findPrecedingBend();
        if (prev && prev->holdLine()) {
            ld->bendText = String();
            return;
        }
    }
    const int b = totBendAmountIncludingPrecedingBends();
    if (b == 0) {
        ld->bendText = String();
        return;
    }
    const bool fractions = style().value(Sid::useFractionCharacters).value<bool>();
    String text = bendAmountToString(b / 4, b % 4, fractions);
    if (isDive()) {
        if (b > 0) {
            text = String(u"+") + text;
        } else if (b >= -3) {
            text = String(u"-") + text;
        }
    }
    if (text == u"1" && style().value(Sid::guitarBendUseFull).value<bool>()) {
        text = u"full";
    }
    ld->bendText = text;
}

double GuitarBend::lineWidth() const
{
    const StaffType* st = staffType();
    const bool tab = st && st->isTabStaff();
    if (isDive()) {
        return style().valueMM(tab ? Sid::guitarDiveLineWidthTab : Sid::guitarDiveLineWidth);
    }
    return style().valueMM(tab ? Sid::guitarBendLineWidthTab : Sid::guitarBendLineWidth);
}

// ---------------------------------------------------------------------------------------------
// Properties

PropertyValue GuitarBend::getProperty(Pid id) const
{
    switch (id) {
    case Pid::DIRECTION:
        return PropertyValue::fromValue(m_direction);
    case Pid::BEND_SHOW_HOLD_LINE:
        return int(m_showHoldLine);
    case Pid::BEND_START_TIME_FACTOR:
        return double(m_startTimeFactor);
    case Pid::BEND_TARGET_TIME_FACTOR:
        return m_targetTimeFactor ? PropertyValue(double(*m_targetTimeFactor)) : PropertyValue();
    case Pid::BEND_END_TIME_FACTOR:
        return double(m_endTimeFactor);
    case Pid::GUITAR_DIVE_TAB_POS:
        return PropertyValue::fromValue(isDive() ? m_diveTabPos : DirectionV::AUTO);
    case Pid::GUITAR_BEND_AMOUNT:
        return m_bendAmountInQuarterTones;
    case Pid::GUITAR_DIP_TREMOLO_LINE:
        return PropertyValue::fromValue(m_dipVibratoType);
    case Pid::GUITAR_DIVE_IS_SLACK:
        return m_isSlack;
    default:
        return SLine::getProperty(id);
    }
}

bool GuitarBend::setProperty(Pid propertyId, const PropertyValue& v)
{
    auto factor = [&v]() {
        const P_TYPE t = v.type();
        return t == P_TYPE::REAL || t == P_TYPE::SPATIUM || t == P_TYPE::MILLIMETRE ? float(v.value<double>()) : 0.0f;
    };
    switch (propertyId) {
    case Pid::DIRECTION:
        m_direction = v.value<DirectionV>();
        break;
    case Pid::BEND_SHOW_HOLD_LINE:
        m_showHoldLine = GuitarBendShowHoldLine(v.toInt());
        break;
    case Pid::BEND_START_TIME_FACTOR:
        m_startTimeFactor = factor();
        break;
    case Pid::BEND_TARGET_TIME_FACTOR:
        if (v.isValid()) {
            setTargetTimeFactor(factor());
        } else {
            m_targetTimeFactor.reset();
        }
        break;
    case Pid::BEND_END_TIME_FACTOR:
        m_endTimeFactor = factor();
        break;
    case Pid::GUITAR_DIVE_TAB_POS:
        ON_ASSERT_FAILED(isDive()) {
            return false;
        }
        m_diveTabPos = v.value<DirectionV>();
        break;
    case Pid::GUITAR_BEND_AMOUNT:
        m_bendAmountInQuarterTones = v.toInt();
        break;
    case Pid::GUITAR_DIP_TREMOLO_LINE:
        ON_ASSERT_FAILED(bendType() == GuitarBendType::DIP) {
            return false;
        }
        m_dipVibratoType = v.value<VibratoType>();
        break;
    case Pid::GUITAR_DIVE_IS_SLACK:
        m_isSlack = v.value<bool>();
        break;
    default:
        return SLine::setProperty(propertyId, v);
    }
    triggerLayout();
    return true;
}

PropertyValue GuitarBend::propertyDefault(Pid id) const
{
    switch (id) {
    case Pid::DIRECTION:
    case Pid::GUITAR_DIVE_TAB_POS:
        return PropertyValue::fromValue(DirectionV::AUTO);
    case Pid::BEND_SHOW_HOLD_LINE:
        return int(GuitarBendShowHoldLine::AUTO);
    case Pid::BEND_START_TIME_FACTOR:
        return 0.0;
    case Pid::BEND_TARGET_TIME_FACTOR:
        return m_bendType == GuitarBendType::DIP ? PropertyValue(0.25) : PropertyValue();
    case Pid::BEND_END_TIME_FACTOR:
        if (m_bendType == GuitarBendType::SCOOP || m_bendType == GuitarBendType::GRACE_NOTE_BEND) {
            return 0.25;
        }
        return m_bendType == GuitarBendType::DIP ? 0.5 : 1.0;
    case Pid::GUITAR_BEND_AMOUNT:
        return m_bendType == GuitarBendType::DIP ? -2 : 0;
    case Pid::GUITAR_DIP_TREMOLO_LINE:
        return PropertyValue::fromValue(VibratoType::NONE);
    case Pid::GUITAR_DIVE_IS_SLACK:
        return false;
    default:
        return SLine::propertyDefault(id);
    }
}

// ---------------------------------------------------------------------------------------------
// Segments of the bend
// ---------------------------------------------------------------------------------------------

LineSegment* GuitarBend::createLineSegment(System* parent)
{
    GuitarBendSegment* seg = new GuitarBendSegment(this, parent);
    seg->setTrack(track());
    seg->setColor(color());
    return seg;
}

GuitarBendSegment::GuitarBendSegment(GuitarBend* sp, System* parent)
    : LineSegment(ElementType::GUITAR_BEND_SEGMENT, sp, parent, ElementFlag::MOVABLE)
{
}

GuitarBendSegment::GuitarBendSegment(const GuitarBendSegment& other)
    : LineSegment(other), m_vertexPointOff(other.m_vertexPointOff)
{
}
