/*
 * Implements the tuplet element, which holds an ordered list of member chords, rests and nested
 * tuplets, plus a set of every item whose tuplet link points here. Number-text properties are
 * routed to an owned Text, and other properties are validated before member layout is requested.
 * Edit grips shift the user offsets of the bracket ends, and calcHasBracket decides from the
 * members' beams whether an automatic bracket is needed. Repair code adjusts a tuplet's duration
 * and base length, and fills gaps in a tuplet with invisible rests. computeTupletDenominator
 * derives a normal-notes count from a duration.
 */
#include "tuplet.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "global/log.h"

#include "engraving/style/style.h"

#include "beam.h"
#include "chord.h"
#include "chordrest.h"
#include "editdata.h"
#include "factory.h"
#include "measure.h"
#include "note.h"
#include "rest.h"
#include "score.h"
#include "segment.h"
#include "text.h"

using orva::PointF;

namespace tes::engraving {
namespace {
// Each entry binds a style id to the property it feeds. The constructor installs the table, and
// propertyDefault falls back to it for pids that its switch does not handle.
const ElementStyle tupletStyle {
    { Sid::tupletDirection, Pid::DIRECTION },
    { Sid::tupletNumberType, Pid::NUMBER_TYPE },
    { Sid::tupletBracketType, Pid::BRACKET_TYPE },
    { Sid::tupletBracketWidth, Pid::LINE_WIDTH },
    { Sid::tupletFontFace, Pid::FAMILY },
    { Sid::tupletFontSize, Pid::FONT_SIZE },
    { Sid::tupletFontStyle, Pid::FONT_STYLE },
    { Sid::tupletAlign, Pid::ALIGN },
    { Sid::tupletPosition, Pid::POSITION },
    { Sid::tupletMinDistance, Pid::MIN_DISTANCE },
    { Sid::tupletFontSpatiumDependent, Pid::SIZE_IS_SPATIUM_DEPENDENT },
};

// The properties the number text carries, in the order they are reset.
constexpr Pid kTupletNumberPids[] = {
    Pid::FAMILY, Pid::FONT_STYLE, Pid::FONT_SIZE, Pid::ALIGN, Pid::POSITION, Pid::SIZE_IS_SPATIUM_DEPENDENT,
};

// Linear search over the six number pids. propertyDelegate, getProperty and setProperty use it to
// send font, alignment and position to the number text instead of the tuplet.
bool tupletIsNumberPid(Pid pid)
{
    return std::find(std::begin(kTupletNumberPids), std::end(kTupletNumberPids), pid) != std::end(kTupletNumberPids);
}

// Only chords, rests and tuplets can join or leave through add and remove. MMREST and
// MEASURE_REPEAT count as chord-rests elsewhere but are refused here.
bool tupletAcceptsMember(const EngravingItem* e)
{
    return e->type() == ElementType::CHORD || e->type() == ElementType::REST || e->type() == ElementType::TUPLET;
}

// The types read as chord-rests when members are inspected, for cross-staff checks, hook counting
// in calcHasBracket and previous-element navigation.
bool tupletIsChordRest(const EngravingItem* e)
{
    switch (e->type()) {
    case ElementType::CHORD:
    case ElementType::REST:
    case ElementType::MMREST:
    case ElementType::MEASURE_REPEAT:
        return true;
    default:
        return false;
    }
}

// Replaces a NaN or infinite coordinate with 0 on each axis independently, so (inf, 2) becomes (0,
// 2) and grips and drags never carry non-finite values.
PointF tupletFinite(const PointF& p)
{
    return PointF(std::isfinite(p.x()) ? p.x() : 0.0, std::isfinite(p.y()) ? p.y() : 0.0);
}

// The highest nesting a file can make us walk; deeper chains are corrupt.
constexpr int kTupletMaxDepth = 64;
}

Tuplet::Tuplet(Measure* parent)
    : DurationElement(ElementType::TUPLET, parent, ElementFlag::MOVABLE | ElementFlag::ON_STAFF)
{
    initElementStyle(&tupletStyle);
}

Tuplet::Tuplet(const Tuplet& other)
    : DurationElement(other), m_direction(other.m_direction), m_numberType(other.m_numberType),
    m_bracketType(other.m_bracketType), m_bracketWidth(other.m_bracketWidth), m_hasBracket(other.m_hasBracket),
    m_ratio(other.m_ratio), m_baseLen(other.m_baseLen), m_isUp(other.m_isUp), m_isSmall(true), m_tick(other.m_tick),
    m_p1(other.m_p1), m_p2(other.m_p2), m_userP1(other.m_userP1), m_userP2(other.m_userP2), m_id(other.m_id)
{
}

Tuplet::~Tuplet()
{
    // Set before any link is cleared, so the removeDurationElement callbacks triggered by
    // setTuplet(nullptr) return at once instead of erasing from the set.
    m_destroying = true;
    // Copy first: clearing a link calls back into removeDurationElement.
    const std::vector<DurationElement*> linked(m_durationElements.begin(), m_durationElements.end());
    for (DurationElement* de : linked) {
        de->setTuplet(nullptr);
    }
    // The number text is owned by the tuplet; members are not deleted, only unlinked.
    delete m_number;
    m_number = nullptr;
}

Tuplet* Tuplet::clone() const
{
    return new Tuplet(*this);
}

// Tick relative to the enclosing measure. For example, a tuplet at 5/4 in a measure starting at
// 1/1 gives 1/4. With no measure found, the absolute tick is returned unchanged.
Fraction Tuplet::rtick() const
{
    const Measure* m = const_cast<Tuplet*>(this)->findMeasure();
    return m ? m_tick - m->tick() : m_tick;
}

// Passing the current pointer is a no-op, so the text is not deleted and then kept. Any other
// value, null included, deletes the old number first.
void Tuplet::setNumber(Text* t)
{
    if (t == m_number) {
        return;
    }
    delete m_number;
    m_number = t;
}

// The link is set before rtick is read. The member goes before the first member whose rtick is
// strictly greater, so equal ticks keep insertion order. For example, a member at 1/16 lands
// between members at 0 and 1/8. An rtick of -1 appends at the end.
void Tuplet::add(EngravingItem* e)
{
    if (!e || !tupletAcceptsMember(e)) {
        LOGD("Tuplet::add() unknown element");
        return;
    }
    DurationElement* de = static_cast<DurationElement*>(e);
    de->setTuplet(this);
    const Fraction rt = de->rtick();
    auto it = m_elements.end();
    if (rt != Fraction(-1, 1)) {
        it = std::find_if(m_elements.begin(), m_elements.end(), [&rt](const DurationElement* x) {
            return x && x->rtick() > rt;
        });
    }
    m_elements.insert(it, de);
    e->added();
}

void Tuplet::remove(EngravingItem* e)
{
    if (!e || !tupletAcceptsMember(e)) {
        LOGD("Tuplet::remove: unknown element");
        return;
    }
    // Matched by pointer. An element not in the list is logged, the list is left as is, and
    // removed() is not called.
    auto it = std::find(m_elements.begin(), m_elements.end(), e);
    if (it == m_elements.end()) {
        LOGD("Tuplet::remove: cannot find element <%s>", e->typeName());
        LOGD("  elements %zu", m_elements.size());
        return;
    }
    m_elements.erase(it);
    e->removed();
}

// A set, so linking the same item twice keeps one entry; null is ignored.
void Tuplet::addDurationElement(DurationElement* de)
{
    if (de) {
        m_durationElements.insert(de);
    }
}

// While the destructor runs, erasing is skipped, because the set is already being dismantled
// through the destructor's copy.
void Tuplet::removeDurationElement(DurationElement* de)
{
    if (m_destroying) {
        return;
    }
    m_durationElements.erase(de);
}

bool tickGreater(const DurationElement* a, const DurationElement* b)
{
    return a->tick() < b->tick();
}

void Tuplet::sortElements()
{
    // std::sort is not stable, so members sharing a tick may swap order. add keeps insertion order
    // for them.
    std::sort(m_elements.begin(), m_elements.end(), tickGreater);
}

// Null members are skipped. For example, three eighths sum to 3/8, which addMissingElements
// compares with ticks() times the ratio.
Fraction Tuplet::elementsDuration() const
{
    Fraction f(0, 1);
    for (const DurationElement* de : m_elements) {
        if (de) {
            f += de->ticks();
        }
    }
    return f;
}

// Recurses into nested tuplets. It is true as soon as a chord-rest member is drawn on a staff
// other than its own.
bool Tuplet::cross() const
{
    for (const DurationElement* de : m_elements) {
        if (!de) {
            continue;
        }
        if (tupletIsChordRest(de) && de->vStaffIdx() != de->staffIdx()) {
            return true;
        }
        if (de->type() == ElementType::TUPLET && static_cast<const Tuplet*>(de)->cross()) {
            return true;
        }
    }
    return false;
}

// Follows first members down through nested tuplets to a chord-rest and returns that member's
// staff. An empty list, a null first member or a chain deeper than 64 levels gives nidx.
staff_idx_t Tuplet::vStaffIdx() const
{
    const Tuplet* t = this;
    for (int depth = 0; depth < kTupletMaxDepth; ++depth) {
        if (t->m_elements.empty() || !t->m_elements.front()) {
            return orva::nidx;
        }
        const DurationElement* first = t->m_elements.front();
        if (first->type() != ElementType::TUPLET) {
            return first->vStaffIdx();
        }
        t = static_cast<const Tuplet*>(first);
    }
    return orva::nidx;
}

// Propagates up to the enclosing tuplet and across to the number text before setting its own
// track. Members are not changed here.
void Tuplet::setTrack(track_idx_t val)
{
    if (tuplet()) {
        tuplet()->setTrack(val);
    }
    if (m_number) {
        m_number->setTrack(val);
    }
    DurationElement::setTrack(val);
}

// Returns null for pids that are not number pids, and also when no number text exists yet.
EngravingObject* Tuplet::propertyDelegate(Pid pid)
{
    return tupletIsNumberPid(pid) ? m_number : nullptr;
}

// NORMAL_NOTES reads the ratio's denominator and ACTUAL_NOTES its numerator, so a triplet stored
// as 3/2 reports 2 and 3. Number pids fall through to the number text only when it exists.
PropertyValue Tuplet::getProperty(Pid pid) const
{
    switch (pid) {
    case Pid::DIRECTION:
        return PropertyValue::fromValue(m_direction);
    case Pid::NUMBER_TYPE:
        return static_cast<int>(m_numberType);
    case Pid::BRACKET_TYPE:
        return static_cast<int>(m_bracketType);
    case Pid::NORMAL_NOTES:
        return static_cast<int>(m_ratio.denominator());
    case Pid::ACTUAL_NOTES:
        return static_cast<int>(m_ratio.numerator());
    case Pid::P1:
        return m_userP1;
    case Pid::P2:
        return m_userP2;
    case Pid::LINE_WIDTH:
        return m_bracketWidth;
    default:
        break;
    }
    if (tupletIsNumberPid(pid) && m_number) {
        return m_number->getProperty(pid);
    }
    return DurationElement::getProperty(pid);
}

// Returns false for a refused count. Every accepted local value ends by asking the first and last
// members for layout. Delegated pids return the number's or the base class's result without that
// step.
bool Tuplet::setProperty(Pid pid, const PropertyValue& v)
{
    switch (pid) {
    case Pid::DIRECTION:
        if (v.type() == P_TYPE::DIRECTION_V) {
            m_direction = v.value<DirectionV>();
        } else if (v.type() == P_TYPE::INT) {
            const int d = v.toInt();
            // Ints 0 to 2 are cast straight to DirectionV. Any other int, or a value of another
            // type, becomes AUTO.
            m_direction = d >= 0 && d <= 2 ? static_cast<DirectionV>(d) : DirectionV::AUTO;
        } else {
            m_direction = DirectionV::AUTO;
        }
        break;
    case Pid::NUMBER_TYPE: {
        const int t = v.toInt();
        // Out-of-range ints fall back to the first enum value, like the bracket type below.
        m_numberType = t >= 0 && t <= 2 ? static_cast<TupletNumberType>(t) : TupletNumberType::SHOW_NUMBER;
        break;
    }
    case Pid::BRACKET_TYPE: {
        const int t = v.toInt();
        m_bracketType = t >= 0 && t <= 2 ? static_cast<TupletBracketType>(t) : TupletBracketType::AUTO_BRACKET;
        break;
    }
    case Pid::NORMAL_NOTES: {
        const int n = v.toInt();
        // A zero count would make every duration in the tuplet a division by zero.
        if (n == 0) {
            LOGD("Tuplet: normal notes 0 refused, %d kept", static_cast<int>(m_ratio.denominator()));
            return false;
        }
        // The lowest int has no magnitude, nor a numerator of it a sign change.
        const int64_t actual = m_ratio.numerator();
        if (n == INT_MIN || (n < 0 && actual == INT_MIN)) {
            LOGD("Tuplet: normal notes %d refused", n);
            return false;
        }
        // The sign moves into the numerator so the denominator stays positive. For example, ratio
        // 3/2 with n = -4 becomes -3/4, and with n = 4 becomes 3/4.
        m_ratio = Fraction(static_cast<int>(n < 0 ? -actual : actual), std::abs(n));
        break;
    }
    case Pid::ACTUAL_NOTES: {
        const int n = v.toInt();
        if (n == 0) {
            LOGD("Tuplet: actual notes 0 refused, %d kept", static_cast<int>(m_ratio.numerator()));
            return false;
        }
        // Keeps the current denominator, or 1 when it is 0. From the default 0/1, setting actual 3
        // gives 3/1, and then setting normal 2 gives 3/2.
        m_ratio = Fraction(n, m_ratio.denominator() == 0 ? 1 : static_cast<int>(m_ratio.denominator()));
        break;
    }
    case Pid::P1:
        m_userP1 = v.value<PointF>();
        break;
    case Pid::P2:
        m_userP2 = v.value<PointF>();
        break;
    case Pid::LINE_WIDTH:
        // Accepts a Spatium or a plain real; a value of any other type sets the width to zero.
        if (v.type() == P_TYPE::SPATIUM) {
            m_bracketWidth = v.value<Spatium>();
        } else if (v.type() == P_TYPE::REAL) {
            m_bracketWidth = Spatium(v.toReal());
        } else {
            m_bracketWidth = Spatium(0.0);
        }
        break;
    default:
        if (tupletIsNumberPid(pid) && m_number) {
            return m_number->setProperty(pid, v);
        }
        return DurationElement::setProperty(pid, v);
    }
    triggerMembersLayout();
    return true;
}

// Only the first and last members are asked to relayout, and a null end is skipped.
void Tuplet::triggerMembersLayout() const
{
    if (!m_elements.empty()) {
        if (m_elements.front()) {
            m_elements.front()->triggerLayout();
        }
        if (m_elements.back()) {
            m_elements.back()->triggerLayout();
        }
    }
}

// Both note counts default to 0. The number's font, alignment and position defaults come straight
// from style. Any other pid listed in tupletStyle, such as DIRECTION, resolves through styleValue
// with its matching style id.
PropertyValue Tuplet::propertyDefault(Pid pid) const
{
    switch (pid) {
    case Pid::STYLE:
        return TextStyleType::TUPLET;
    case Pid::SYSTEM_FLAG:
        return false;
    case Pid::TEXT:
        return orva::String();
    case Pid::NORMAL_NOTES:
    case Pid::ACTUAL_NOTES:
        return 0;
    case Pid::P1:
    case Pid::P2:
        return PointF();
    case Pid::FAMILY:
        return style().value(Sid::tupletFontFace);
    case Pid::FONT_SIZE:
        return style().value(Sid::tupletFontSize);
    case Pid::FONT_STYLE:
        return style().value(Sid::tupletFontStyle);
    case Pid::SIZE_IS_SPATIUM_DEPENDENT:
        return style().value(Sid::tupletFontSpatiumDependent);
    case Pid::ALIGN:
        return style().value(Sid::tupletAlign);
    case Pid::POSITION:
        return style().value(Sid::tupletPosition);
    default:
        break;
    }
    for (const StyledProperty& sp : tupletStyle) {
        if (sp.pid == pid) {
            return styleValue(pid, sp.sid);
        }
    }
    return DurationElement::propertyDefault(pid);
}

void Tuplet::resetNumberProperty()
{
    resetNumberProperty(m_number);
}

// Static, so it can reset a number text that is not attached to a tuplet. It is a no-op for null
// and resets the six pids in table order.
void Tuplet::resetNumberProperty(Text* number)
{
    if (!number) {
        return;
    }
    for (Pid pid : kTupletNumberPids) {
        number->resetProperty(pid);
    }
}

// Selection, visibility and colour are mirrored onto the number text, so the number follows the
// tuplet.
void Tuplet::setSelected(bool f)
{
    DurationElement::setSelected(f);
    if (m_number) {
        m_number->setSelected(f);
    }
}

void Tuplet::setVisible(bool f)
{
    DurationElement::setVisible(f);
    if (m_number) {
        m_number->setVisible(f);
    }
}

void Tuplet::setColor(const orva::Color& c)
{
    DurationElement::setColor(c);
    if (m_number) {
        m_number->setColor(c);
    }
}

// Visits the number text and then the tuplet itself. Members are not visited from here.
void Tuplet::scanElements(std::function<void(EngravingItem*)> func)
{
    if (m_number) {
        func(m_number);
    }
    func(this);
}

bool Tuplet::calcHasBracket(const DurationElement* cr1, const DurationElement* cr2) const
{
    // An explicit bracket setting wins outright. Only AUTO_BRACKET goes on to inspect the notes.
    if (m_bracketType != TupletBracketType::AUTO_BRACKET) {
        return m_bracketType == TupletBracketType::SHOW_BRACKET;
    }
    // A group that starts and ends on the same item never gets an automatic bracket.
    if (cr1 == cr2) {
        return false;
    }
    if (!cr1 || !cr2 || cr1->type() != ElementType::CHORD || cr2->type() != ElementType::CHORD) {
        return true;
    }
    const Chord* c1 = static_cast<const Chord*>(cr1);
    const Chord* c2 = static_cast<const Chord*>(cr2);
    const Beam* beam = c1->beam();
    // Both ends must be chords on one shared, non-empty beam; otherwise a bracket is drawn.
    if (!beam || !c2->beam() || beam != c2->beam() || beam->elements().empty()) {
        return true;
    }
    const ChordRest* first = beam->elements().front();
    const ChordRest* last = beam->elements().back();
    // Missing layout data counts as stem up. crUp is up when c1 is up, and otherwise takes c2's
    // direction.
    const bool up1 = !c1->ldata() || c1->ldata()->up;
    const bool crUp = up1 ? true : (!c2->ldata() || c2->ldata()->up);
    // Stems on the other side of the beam from the number: the beam alone cannot show the group.
    const bool opposite = m_isUp != crUp && c1->vStaffIdx() == c2->vStaffIdx();
    // A group covering the whole beam, with the number on the stem side, needs no bracket.
    if (c1 == first && c2 == last && !opposite) {
        return false;
    }
    if (m_elements.empty()) {
        return true;
    }
    // Collects the common hook count of the members. A null member, a rest, a nested tuplet, an
    // unbeamed chord-rest or a change in hooks forces a bracket. For example, three eighths give
    // hooks 1, while eighth, eighth, sixteenth returns true.
    int hooks = -1;
    for (const DurationElement* de : m_elements) {
        if (!de || de->type() == ElementType::REST || de->type() == ElementType::TUPLET) {
            return true;
        }
        if (!tupletIsChordRest(de)) {
            continue;
        }
        const ChordRest* cr = static_cast<const ChordRest*>(de);
        if (!cr->beam()) {
            return true;
        }
        const int h = cr->durationType().hooks();
        if (hooks != -1 && h != hooks) {
            return true;
        }
        hooks = h;
    }
    // No hooks means no beam level can set the group apart.
    if (hooks <= 0) {
        return true;
    }
    // The group is visible in the beam when the beams break (or thin) right at both of its ends.
    bool startClear = c1 == first;
    // The start is clear if c1 begins the beam, or if Beam::calcBeamBreaks reports a break at
    // level hooks - 1, or if the previous chord has fewer hooks. For example, sixteenths that
    // follow an eighth are clear, since 1 < 2.
    if (const Chord* prev = c1->prev()) {
        bool broken32 = false;
        bool broken64 = false;
        Beam::calcBeamBreaks(c1, prev, hooks - 1, broken32, broken64);
        startClear = startClear || broken32 || broken64 || prev->durationType().hooks() < hooks;
    }
    bool endClear = c2 == last;
    if (const Chord* next = c2->next()) {
        bool broken32 = false;
        bool broken64 = false;
        Beam::calcBeamBreaks(next, c2, hooks - 1, broken32, broken64);
        endClear = endClear || broken32 || broken64 || next->durationType().hooks() < hooks;
    }
    return !(startClear && endClear && !opposite);
}

// Three page-coordinate grips: the start point, the end point and their midpoint. For example, p1
// (0,0) and p2 (10,4) on a page position of (100,50) give (100,50), (110,54) and (105,52). With no
// bracket, gripsCount is 0 and an empty list is returned.
std::vector<PointF> Tuplet::gripsPositions(const EditData&) const
{
    ON_ASSERT_FAILED(gripsCount() != 0) {
        return {};
    }
    const PointF pp = pagePos();
    const PointF a = tupletFinite(m_p1 + pp);
    const PointF b = tupletFinite(m_p2 + pp);
    return { a, b, PointF((a.x() + b.x()) * 0.5, (a.y() + b.y()) * 0.5) };
}

// P1 and P2 are pushed so the whole drag can be undone as one property change.
void Tuplet::startDragGrip(EditData& ed)
{
    DurationElement::startDragGrip(ed);
    if (std::shared_ptr<ElementEditData> eed = ed.getData(this)) {
        eed->pushProperty(Pid::P1);
        eed->pushProperty(Pid::P2);
    }
}

// START and END move one user offset and MIDDLE moves both by the same finite delta. The generated
// flag is then cleared and layout requested.
void Tuplet::dragGrip(EditData& ed)
{
    const PointF d = tupletFinite(ed.delta);
    switch (ed.curGrip) {
    case Grip::START:
        m_userP1 += d;
        break;
    case Grip::END:
        m_userP2 += d;
        break;
    case Grip::MIDDLE:
        m_userP1 += d;
        m_userP2 += d;
        break;
    default:
        UNREACHABLE;
        return;
    }
    setGenerated(false);
    triggerLayout();
}

// Both user offsets return to zero through undoable changes before the base reset runs.
void Tuplet::reset()
{
    undoChangeProperty(Pid::P1, PointF());
    undoChangeProperty(Pid::P2, PointF());
    DurationElement::reset();
}

// Steps into the first member. For a chord, the step lands on its first grace note or note when it
// has one.
EngravingItem* Tuplet::nextElement()
{
    if (m_elements.empty() || !m_elements.front()) {
        return nullptr;
    }
    DurationElement* first = m_elements.front();
    // Into a chord, the step lands where chord navigation starts: its first grace note or note.
    if (first->isChord()) {
        if (Note* n = static_cast<Chord*>(first)->firstGraceOrNote()) {
            return n;
        }
    }
    return first;
}

// Asks the first member's segment for the previous element on that staff. A nested tuplet as first
// member, or a parent that is not a segment, gives null.
EngravingItem* Tuplet::prevElement()
{
    if (m_elements.empty() || !m_elements.front() || !tupletIsChordRest(m_elements.front())) {
        return nullptr;
    }
    DurationElement* first = m_elements.front();
    EngravingItem* p = first->parentItem(false);
    if (!p || p->type() != ElementType::SEGMENT) {
        return nullptr;
    }
    return static_cast<Segment*>(p)->prevElement(first->staffIdx());
}

// Logs the ratio as actual/normal, for example 3/2.
void Tuplet::dump() const
{
    DurationElement::dump();
    LOGD("ratio: %s", orva::String(u"%1/%2").arg(static_cast<int>(m_ratio.numerator()),
                                                 static_cast<int>(m_ratio.denominator())).toStdString().c_str());
}

// --- repair of tuplets from older files

void Tuplet::sanitizeTuplet()
{
    // Zero parts are skipped, and so is a ratio already in lowest terms. Only ratios such as 6/4
    // are repaired.
    if (m_ratio.denominator() == 0 || m_ratio.numerator() == 0) {
        return;
    }
    if (m_ratio.numerator() == m_ratio.reduced().numerator()) {
        return;
    }
    // The time the normal notes fill. For example, ratio 6/4 with an eighth base gives 4 × 1/8 =
    // 1/2.
    const Fraction baseLenDuration = (Fraction(static_cast<int>(m_ratio.denominator()), 1) * m_baseLen.fraction()).reduced();
    Fraction testDuration(0, 1);
    // Nested tuplets are repaired first so that their corrected length enters the sum.
    for (DurationElement* de : m_elements) {
        if (!de) {
            continue;
        }
        if (de->type() == ElementType::TUPLET) {
            Tuplet* t = static_cast<Tuplet*>(de);
            t->sanitizeTuplet();
            testDuration += t->ticks();
        } else {
            testDuration += de->ticks();
        }
    }
    // Written total divided by the ratio gives real time. For example, six eighths under 6/4 give
    // 6/8 ÷ 6/4 = 1/2.
    testDuration = (testDuration / m_ratio).reduced();
    if (m_elements.empty() || !m_elements.front() || !m_elements.back()) {
        return;
    }
    // If the members' sum is shorter than the span they actually occupy, the tuplet is left alone.
    const Fraction span = m_elements.back()->tick() + m_elements.back()->actualTicks() - m_elements.front()->tick();
    if (testDuration < span) {
        return;
    }
    // Nothing to change when the sum, the base-length duration and the stored length already
    // agree.
    if (testDuration == baseLenDuration && baseLenDuration == ticks()) {
        return;
    }
    // The new base length is 1 over the denominator of testDuration divided by the normal count.
    // For example, 3/4 with denominator 4 gives f = 3/16 and a base of 1/16.
    const Fraction f = (testDuration * Fraction(1, static_cast<int>(m_ratio.denominator()))).reduced();
    const Fraction fbl = Fraction(1, static_cast<int>(f.denominator())).reduced();
    if (TDuration::isValid(fbl)) {
        setTicks(testDuration);
        m_baseLen = TDuration(fbl);
        LOGD("Tuplet %p sanitized duration %d/%d   baseLen %d/%d", static_cast<void*>(this),
             static_cast<int>(testDuration.numerator()), static_cast<int>(testDuration.denominator()), 1,
             static_cast<int>(fbl.denominator()));
    } else {
        LOGD("Impossible to sanitize the tuplet");
    }
}

// Scales the real-time gap by the ratio into written time. For example, a gap of 1/12 under 3/2
// becomes 1/8, an eighth rest. It returns 0 when no valid positive duration fits, or when no
// measure or segment is found.
Fraction Tuplet::addMissingElement(const Fraction& startTick, const Fraction& endTick)
{
    Fraction f = (endTick - startTick) * m_ratio;
    const TDuration d(f, true);
    if (!d.isValid() || f <= Fraction(0, 1)) {
        LOGD("Tuplet::addMissingElement(): invalid duration: %d/%d", static_cast<int>(f.numerator()),
             static_cast<int>(f.denominator()));
        return Fraction(0, 1);
    }
    f = d.fraction();
    Measure* m = findMeasure();
    if (!m) {
        return Fraction(0, 1);
    }
    Segment* seg = m->getSegment(SegmentType::ChordRest, startTick);
    if (!seg) {
        return Fraction(0, 1);
    }
    // The rest goes into the chord-rest segment at startTick on the tuplet's track, hidden, and
    // joins this tuplet. It is returned in written time, so callers subtract it from the written
    // shortfall.
    Rest* rest = Factory::createRest(seg);
    rest->setDurationType(d);
    rest->setTicks(f);
    rest->setTrack(track());
    rest->setVisible(false);
    seg->add(rest);
    add(rest);
    return f;
}

void Tuplet::addMissingElements()
{
    // Nested tuplets, voice 0, empty tuplets and a zero ratio are skipped.
    if (tuplet() || voice() == 0 || m_elements.empty() || m_ratio.numerator() == 0) {
        return;
    }
    // Shortfall in written time. For example, a 3/2 tuplet lasting 1/4 should hold 3/8; with two
    // eighths present, 1/8 is missing.
    Fraction missing = ticks() * m_ratio - elementsDuration();
    if (missing == Fraction(0, 1)) {
        return;
    }
    DurationElement* firstMember = m_elements.front();
    DurationElement* lastMember = m_elements.back();
    if (!firstMember || !lastMember) {
        return;
    }

    // Gaps between members.
    Fraction start = firstMember->tick();
    // Copied because addMissingElement calls add, which inserts into m_elements while the loop
    // runs.
    const std::vector<DurationElement*> members = m_elements;
    for (DurationElement* de : members) {
        if (!de) {
            continue;
        }
        // A member that starts after the running end leaves a gap. The end advances by actual
        // ticks, which are in real time.
        if (de->tick() != start) {
            missing -= addMissingElement(start, de->tick());
            if (missing == Fraction(0, 1)) {
                return;
            }
        }
        start += de->actualTicks();
    }

    Measure* m = findMeasure();
    if (!m) {
        return;
    }
    // Gap before the first member, aligned to the tuplet's length; skipped for a
    // tuplet of no length, where there is nothing to align to.
    const int tupletTicks = ticks().ticks();
    if (tupletTicks > 0) {
        // Rounds the first member's tick down to a multiple of the tuplet's length. For example, a
        // length of 480 ticks with the first member at 1200 gives 960.
        const Fraction alignedStart = firstMember->tick() - Fraction::fromTicks(firstMember->tick().ticks() % tupletTicks);
        if (firstMember->tick() != alignedStart) {
            // The previous chord-rest on this track bounds the fill, but only if it lies in the
            // same measure; otherwise the fill starts at the measure start.
            Fraction prevEnd = m->tick();
            if (Segment* s = m->findSegment(SegmentType::ChordRest, firstMember->tick())) {
                if (Segment* before = s->prev1()) {
                    if (ChordRest* prev = before->nextChordRest(track(), true, false)) {
                        if (prev->findMeasure() == m) {
                            prevEnd = prev->tick() + prev->actualTicks();
                        }
                    }
                }
            }
            if (prevEnd != firstMember->tick()) {
                // The fill starts no earlier than the previous end, the point the shortfall
                // reaches back to (missing ÷ ratio, back in real time), or the aligned start.
                Fraction st = std::max(prevEnd, firstMember->tick() - missing / m_ratio);
                st = std::max(st, alignedStart);
                missing -= addMissingElement(st, firstMember->tick());
                if (missing == Fraction(0, 1)) {
                    return;
                }
            }
        }
    }

    // Gap after the last member.
    const Fraction lastEnd = lastMember->tick() + lastMember->actualTicks();
    // The nominal end, measured from the first member, is cut short at the next chord-rest on the
    // track. Any shortfall still left after this last fill is only logged.
    Fraction end = firstMember->tick() + ticks();
    if (Segment* s = m->findSegment(SegmentType::ChordRest, lastMember->tick())) {
        if (Segment* after = s->next1()) {
            if (ChordRest* next = after->nextChordRest(track(), false, false)) {
                if (next->tick() < end) {
                    end = next->tick();
                }
            }
        }
    }
    missing -= addMissingElement(lastEnd, end);
    if (missing != Fraction(0, 1)) {
        LOGD("Tuplet::addMissingElements(): still missing duration of %d/%d", static_cast<int>(missing.numerator()),
             static_cast<int>(missing.denominator()));
    }
}

// Tries units 1, 1/2, 1/4 and so on, and returns the count of the first unit that divides the
// total evenly and whose half is shorter than one note. For example, numerator 3 over 1/4 gives a
// note of 1/12: units 1 and 1/2 do not divide, 1/4 gives count 1 but 1/8 is not below 1/12, and
// 1/8 gives count 2 with 1/16 below 1/12, so 2 is returned.
int Tuplet::computeTupletDenominator(int numerator, Fraction totalDuration)
{
    if (numerator <= 0) {
        return 0;
    }
    totalDuration = totalDuration.reduced();
    const Fraction baseLength = (totalDuration / numerator).reduced();
    // Units 1, 1/2, 1/4 ... down to 1/1024; past that no written duration exists.
    for (int denom = 1; denom <= 1024; denom *= 2) {
        const Fraction u(1, denom);
        const Fraction count = (totalDuration / u).reduced();
        if (count.denominator() != 1) {
            continue;
        }
        if (Fraction(1, denom * 2) < baseLength) {
            return static_cast<int>(count.numerator());
        }
    }
    return 0;
}
}
