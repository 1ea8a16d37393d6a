#include "staff.h"

#include <algorithm>
#include <optional>

#include "global/log.h"

#include "engraving/style/style.h"

#include "bracketitem.h"
#include "clef.h"
#include "segment.h"
#include "timesig.h"
#include "linkedobjects.h"
#include "part.h"
#include "score.h"
#include "segment.h"
#include "timesig.h"

using namespace tes::engraving;

Staff::Staff(Part* parent)
    : EngravingItem(ElementType::STAFF, parent)
{
}

Staff::Staff(const Staff& other)
    : EngravingItem(other), m_part(other.m_part), m_staffType(other.m_staffType), m_hidden(other.m_hidden),
    m_cutaway(other.m_cutaway), m_reflectTranspositionInLinkedTab(other.m_reflectTranspositionInLinkedTab),
    m_keys(other.m_keys), m_timesigs(other.m_timesigs)
{
}

Staff* Staff::clone() const
{
    return new Staff(*this);
}

staff_idx_t Staff::idx() const
{
    if (!score()) {
        return orva::nidx;
    }
    const auto& staves = score()->staves();
    auto it = std::find(staves.begin(), staves.end(), this);
    return it == staves.end() ? orva::nidx : staff_idx_t(it - staves.begin());
}

bool Staff::show() const
{
    return !m_hidden;
}

bool Staff::isSystemObjectStaff() const
{
    if (!score()) {
        return false;
    }
    const auto& sys = score()->systemObjectStaves();
    return std::find(sys.begin(), sys.end(), this) != sys.end();
}

bool Staff::hasSystemObjectsBelowBottomStaff() const
{
    if (!score() || score()->staves().empty()) {
        return false;
    }
    return isSystemObjectStaff() && score()->staves().back() == this
           && style().value(Sid::systemObjectsBelowBottomStaff).value<bool>();
}

double Staff::staffMag(const Fraction&) const
{
    return m_staffType.userMag();
}

double Staff::spatium(const EngravingItem* e) const
{
    const PropertyValue& v = style().value(Sid::spatium);
    const double sp = v.type() == P_TYPE::REAL ? v.value<double>() : v.value<Spatium>().val();
    return sp * staffMag(e ? e->tick() : Fraction(0, 1));
}

const StaffType* Staff::staffTypeForElement(const EngravingItem*) const
{
    return &m_staffType;
}

bool Staff::isPitchedStaff(const Fraction&) const
{
    return m_staffType.group() == StaffGroup::STANDARD;
}

bool Staff::isTabStaff(const Fraction&) const
{
    return m_staffType.group() == StaffGroup::TAB;
}

bool Staff::isDrumStaff(const Fraction&) const
{
    return m_staffType.group() == StaffGroup::PERCUSSION;
}

bool Staff::isPrimaryStaff() const
{
    if (!links()) {
        return true;
    }
    std::vector<const Staff*> inScore;
    std::vector<const Staff*> nonTab;
    for (const EngravingObject* o : *links()) {
        if (!o->isStaff() || o->score() != score()) {
            continue;
        }
        const Staff* s = static_cast<const Staff*>(o);
        inScore.push_back(s);
        if (!s->isTabStaff(Fraction(0, 1))) {
            nonTab.push_back(s);
        }
    }
    ON_ASSERT_FAILED(!inScore.empty()) {
        return true;
    }
    return nonTab.empty() ? inScore.front() == this : nonTab.front() == this;
}

Staff* Staff::primaryStaff() const
{
    if (!links()) {
        return nullptr;
    }
    for (EngravingObject* o : *links()) {
        if (o->isStaff() && static_cast<Staff*>(o)->isPrimaryStaff()) {
            return static_cast<Staff*>(o);
        }
    }
    return nullptr;
}

Staff* Staff::findLinkedInScore(const Score* s) const
{
    if (!links()) {
        return s == score() ? const_cast<Staff*>(this) : nullptr;
    }
    for (EngravingObject* o : *links()) {
        if (o->score() == s && o->isStaff()) {
            return static_cast<Staff*>(o);
        }
    }
    return nullptr;
}

BracketItem* Staff::bracketItem(size_t column) const
{
    for (BracketItem* b : m_brackets) {
        if (b->column() == column) {
            return b;
        }
    }
    return nullptr;
}

void Staff::addBracket(BracketItem* b)
{
    b->setStaff(this);
    m_brackets.push_back(b);
}

PropertyValue Staff::getProperty(Pid id) const
{
    if (id == Pid::CUTAWAY) {
        return PropertyValue(m_cutaway);
    }
    return EngravingItem::getProperty(id);
}

bool Staff::setProperty(Pid id, const PropertyValue& v)
{
    if (id == Pid::CUTAWAY) {
        m_cutaway = v.value<bool>();
        return true;
    }
    return EngravingItem::setProperty(id, v);
}

bool Staff::isLinesInvisible(const Fraction&) const
{
    // Staff types with invisible lines come with the staff-type list.
    return false;
}

namespace {
template<typename Map>
typename Map::const_iterator inForce(const Map& m, int tick)
{
    auto it = m.upper_bound(tick);
    return it == m.begin() ? m.end() : std::prev(it);
}

int segmentTickOf(const EngravingItem* e)
{
    const EngravingObject* p = e->explicitParent();
    if (p && p->isSegment()) {
        return static_cast<const Segment*>(static_cast<const EngravingItem*>(p))->tick().ticks();
    }
    return e->tick().ticks();
}
}

void Staff::setClef(Clef* clef)
{
    if (!clef || clef->generated()) {
        return;
    }
    m_clefs[segmentTickOf(clef)] = clef->clefType();
}

void Staff::removeClef(const Clef* clef)
{
    if (!clef || clef->generated()) {
        return;
    }
    m_clefs.erase(segmentTickOf(clef));
}

ClefType Staff::clefType(const Fraction& tick) const
{
    auto it = inForce(m_clefs, tick.ticks());
    return it == m_clefs.end() ? (m_clefs.empty() ? ClefType::G : m_clefs.begin()->second) : it->second;
}

int Staff::currentClefTick(const Fraction& tick) const
{
    auto it = inForce(m_clefs, tick.ticks());
    return it == m_clefs.end() ? -1 : it->first;
}

// ---------------------------------------------------------------------------
// Key and time signatures
// ---------------------------------------------------------------------------

namespace {
// The segment tick of a time signature that sits in a time-signature segment.
std::optional<int> timeSigSegmentTick(const TimeSig* ts)
{
    const EngravingObject* p = ts ? ts->explicitParent() : nullptr;
    if (!p || p->type() != ElementType::SEGMENT) {
        return std::nullopt;
    }
    const Segment* seg = static_cast<const Segment*>(p);
    if (seg->segmentType() != SegmentType::TimeSig) {
        return std::nullopt;
    }
    return seg->tick().ticks();
}
}

Fraction Staff::currentKeyTick(const Fraction& tick) const
{
    const int t = m_keys.currentKeyTick(tick.ticks());
    return t == -1 ? Fraction(-1, 1) : Fraction::fromTicks(t);
}

TimeSig* Staff::timeSig(const Fraction& tick) const
{
    auto it = m_timesigs.upper_bound(tick.ticks());
    if (it == m_timesigs.begin()) {
        return nullptr;
    }
    --it;
    // The map is keyed by whole ticks: an entry in force by its key may still lie
    // after a tick between two whole ticks.
    const Fraction key = it->first == -1 ? Fraction(-1, 1) : Fraction::fromTicks(it->first);
    return key <= tick ? it->second : nullptr;
}

Fraction Staff::currentTimeSigTick(const Fraction& tick) const
{
    auto it = m_timesigs.upper_bound(tick.ticks());
    if (it == m_timesigs.begin()) {
        return Fraction(0, 1);
    }
    --it;
    return it->first == -1 ? Fraction(-1, 1) : Fraction::fromTicks(it->first);
}

Fraction Staff::timeStretch(const Fraction& tick) const
{
    const TimeSig* ts = timeSig(tick);
    return ts ? ts->stretch() : Fraction(1, 1);
}

bool Staff::shouldShowMeasureNumbers() const
{
    if (!score() || score()->staves().empty()) {
        return false;
    }
    const bool first = score()->staves().front() == this;
    switch (style().value(Sid::measureNumberPlacementMode).value<MeasureNumberPlacement>()) {
    case MeasureNumberPlacement::ABOVE_SYSTEM:
        return first;
    case MeasureNumberPlacement::BELOW_SYSTEM:
        return score()->staves().back() == this;
    case MeasureNumberPlacement::ON_SYSTEM_OBJECT_STAVES:
        return (first && m_showMeasureNumbers != AutoOnOff::OFF)
               || (isSystemObjectStaff() && m_showMeasureNumbers == AutoOnOff::ON);
    case MeasureNumberPlacement::ON_ALL_STAVES:
        return show();
    }
    return false;
}

const Groups& Staff::group(const Fraction& tick) const
{
    if (const TimeSig* ts = timeSig(tick)) {
        return ts->groups().empty() ? Groups::endings(ts->sig()) : ts->groups();
    }
    return Groups::endings(Fraction(4, 4));
}

void Staff::addTimeSig(TimeSig* ts)
{
    if (const std::optional<int> tick = timeSigSegmentTick(ts)) {
        m_timesigs[*tick] = ts;
    }
}

void Staff::removeTimeSig(TimeSig* ts)
{
    const std::optional<int> tick = timeSigSegmentTick(ts);
    if (!tick) {
        return;
    }
    auto it = m_timesigs.find(*tick);
    if (it != m_timesigs.end() && it->second == ts) {
        m_timesigs.erase(it);
    }
}

// Bracket columns (see staff.h).
namespace {
void staffFillBrackets(Staff* staff, std::vector<BracketItem*>& brackets, size_t column)
{
    while (brackets.size() <= column) {
        BracketItem* b = new BracketItem(staff);
        b->setStaff(staff);
        b->setColumn(brackets.size());
        brackets.push_back(b);
    }
}

void staffCleanBrackets(std::vector<BracketItem*>& brackets)
{
    while (!brackets.empty() && brackets.back()->bracketType() == BracketType::NO_BRACKET) {
        delete brackets.back();
        brackets.pop_back();
    }
}
}

void Staff::setBracketType(size_t column, BracketType type)
{
    staffFillBrackets(this, m_brackets, column);
    m_brackets[column]->setBracketType(type);
    staffCleanBrackets(m_brackets);
}

void Staff::changeBracketColumn(size_t from, size_t to)
{
    staffFillBrackets(this, m_brackets, std::max(from, to));
    const int step = from < to ? 1 : -1;
    for (size_t i = from; i != to; i += step) {
        std::swap(m_brackets[i], m_brackets[i + step]);
        m_brackets[i]->setColumn(i);
        m_brackets[i + step]->setColumn(i + step);
    }
    staffCleanBrackets(m_brackets);
}
