/*
 * Implements a system: one row of measure bases on a page, with one SysStaff per staff holding its
 * box, outlines and instrument names, plus brackets, dividers, spanner segments and indicators.
 * Measures and spanner segments get the system as their parent but are not owned by it. Teardown
 * only clears parent pointers that still point here. Staves, brackets and indicators are deleted
 * only when m_ownsParts is set. Visibility queries combine the score staff's show() with this
 * system's staffVisible(). Snapping, navigation and spacer queries read the positions that layout
 * has stored.
 */
#include "system.h"
#include "page.h"

#include <algorithm>
#include <cmath>

#include "global/log.h"

#include "engraving/style/style.h"

#include "beam.h"
#include "box.h"
#include "chordrest.h"
#include "bracket.h"
#include "bracketitem.h"
#include "factory.h"
#include "instrumentname.h"
#include "input.h"
#include "measure.h"
#include "segment.h"
#include "part.h"
#include "score.h"
#include "spacer.h"
#include "spannersegment.h"
#include "staff.h"
#include "engraving/iengravingconfiguration.h"
#include "staffvisibilityindicator.h"
#include "systemdivider.h"
#include "systemlockindicator.h"

using namespace tes::engraving;

// ---------------------------------------------------------------------------
// SysStaff
// ---------------------------------------------------------------------------

SysStaff::~SysStaff()
{
    // A SysStaff owns its instrument names and deletes them with itself.
    for (InstrumentName* n : m_instrumentNames) {
        delete n;
    }
}

void SysStaff::saveLayout()
{
    m_savedTop = m_bbox.top();
    m_savedHeight = m_bbox.height();
}

void SysStaff::restoreLayout()
{
    double dy = m_savedTop - m_bbox.top();
    // A non-finite saved top leaves the box where it is instead of moving it by NaN or infinity.
    if (!std::isfinite(dy)) {
        dy = 0.0;
    }
    m_bbox.translate(0.0, dy);
    m_bbox.setHeight(std::isfinite(m_savedHeight) ? m_savedHeight : 0.0);
}

// ---------------------------------------------------------------------------
// System
// ---------------------------------------------------------------------------

System::System(Page* parent)
    : EngravingItem(ElementType::SYSTEM, parent, ElementFlag::NOT_SELECTABLE)
{
}

System::System(const System& other)
    : EngravingItem(other), m_systemDividerLeft(other.m_systemDividerLeft),
    m_systemDividerRight(other.m_systemDividerRight), m_measures(other.m_measures), m_staves(other.m_staves),
    m_brackets(other.m_brackets), m_spannerSegments(other.m_spannerSegments), m_lockIndicators(other.m_lockIndicators),
    m_staffVisibilityIndicator(other.m_staffVisibilityIndicator), m_leftMargin(other.m_leftMargin),
    m_fixedDownDistance(other.m_fixedDownDistance), m_distance(other.m_distance), m_systemHeight(other.m_systemHeight),
    m_ownsParts(false)
{
}

System::~System()
{
    for (SpannerSegment* ss : m_spannerSegments) {
        // Only segments still parented here are detached; one already moved to another system
        // keeps its new parent.
        if (ss->explicitParent() == this) {
            ss->resetExplicitParent();
        }
    }
    for (MeasureBase* mb : m_measures) {
        if (mb->explicitParent() == this) {
            mb->resetExplicitParent();
        }
    }
    if (!m_ownsParts) {
        return;
    }
    for (SysStaff* s : m_staves) {
        delete s;
    }
    for (Bracket* b : m_brackets) {
        delete b;
    }
    deleteLockIndicators();
    delete m_staffVisibilityIndicator;
}

System* System::clone() const
{
    return new System(*this);
}

Page* System::page() const
{
    EngravingObject* p = explicitParent();
    return (p && p->isPage()) ? static_cast<Page*>(static_cast<EngravingItem*>(p)) : nullptr;
}

void System::moveToPage(Page* page)
{
    setParent(page);
}

// ---------------------------------------------------------------------------
// Measures
// ---------------------------------------------------------------------------

void System::appendMeasure(MeasureBase* mb)
{
    mb->setParent(this);
    m_measures.push_back(mb);
}

void System::removeMeasure(MeasureBase* mb)
{
    // Every occurrence of the measure is erased. Its parent is cleared only if it still points to
    // this system.
    std::erase(m_measures, mb);
    if (mb->explicitParent() == this) {
        mb->resetExplicitParent();
    }
}

void System::removeLastMeasure()
{
    if (m_measures.empty()) {
        return;
    }
    MeasureBase* mb = m_measures.back();
    m_measures.pop_back();
    if (mb->explicitParent() == this) {
        mb->resetExplicitParent();
    }
}

void System::clear()
{
    for (MeasureBase* mb : m_measures) {
        if (mb->explicitParent() == this) {
            mb->resetExplicitParent();
        }
    }
    m_measures.clear();
    for (SpannerSegment* ss : m_spannerSegments) {
        if (ss->explicitParent() == this) {
            ss->resetExplicitParent();
        }
    }
    m_spannerSegments.clear();
}

Measure* System::firstMeasure() const
{
    for (MeasureBase* mb : m_measures) {
        if (mb->isMeasure()) {
            return static_cast<Measure*>(mb);
        }
    }
    return nullptr;
}

Measure* System::lastMeasure() const
{
    for (auto it = m_measures.rbegin(); it != m_measures.rend(); ++it) {
        if ((*it)->isMeasure()) {
            return static_cast<Measure*>(*it);
        }
    }
    return nullptr;
}

MeasureBase* System::nextMeasure(const MeasureBase* mb) const
{
    if (!mb || mb == last()) {
        return nullptr;
    }
    MeasureBase* next = mb->next();
    // With multi-measure rests on, a following measure that starts such a rest is replaced by that
    // rest, so stepping skips the measures it covers.
    if (next && next->isMeasure() && score() && score()->style().value(Sid::createMultiMeasureRests).value<bool>()) {
        Measure* m = static_cast<Measure*>(next);
        if (m->mmRest()) {
            return m->mmRest();
        }
    }
    return next;
}

Box* System::vbox() const
{
    MeasureBase* mb = first();
    // A system headed by one of these boxes is treated as that box: scanElements then visits
    // nothing, and minBottom uses the box's gap.
    if (mb && (mb->isVBox() || mb->isTBox() || mb->isFBox())) {
        return static_cast<Box*>(mb);
    }
    return nullptr;
}

bool System::pageBreak() const
{
    return !m_measures.empty() && m_measures.back()->pageBreak();
}

Fraction System::endTick() const
{
    const MeasureBase* mb = last();
    // An empty system ends at tick 0.
    return mb ? mb->endTick() : Fraction(0, 1);
}

ChordRest* System::lastChordRest(track_idx_t track) const
{
    const Measure* m = lastMeasure();
    return m ? m->lastChordRest(track) : nullptr;
}

// ---------------------------------------------------------------------------
// Staves
// ---------------------------------------------------------------------------

SysStaff* System::insertStaff(size_t idx)
{
    SysStaff* staff = new SysStaff();
    // The index is clamped, so with 3 staves an index of 10 appends at position 3. With the
    // previous top at 0, no offset and a spatium of 1.75, the new staff's top is 10.5.
    const size_t pos = std::min(idx, m_staves.size());
    if (pos > 0) {
        // Six spaces below the previous staff's top line, so a new staff does
        // not sit on the one above it before layout places it.
        const SysStaff* prev = m_staves[pos - 1];
        const double top = prev->bbox().top() + prev->yOffset() + 6.0 * spatium();
        staff->bbox().setTop(top);
    }
    m_staves.insert(m_staves.begin() + static_cast<std::ptrdiff_t>(pos), staff);
    return staff;
}

void System::removeStaff(size_t idx)
{
    // An out-of-range index only asserts; the staff is deleted only when this system owns its
    // parts.
    ON_ASSERT_FAILED(idx < m_staves.size()) {
        return;
    }
    SysStaff* s = m_staves[idx];
    m_staves.erase(m_staves.begin() + static_cast<std::ptrdiff_t>(idx));
    if (m_ownsParts) {
        delete s;
    }
}

void System::adjustStavesNumber(size_t n)
{
    // Growing and shrinking both happen at the end of the list, so the existing staves keep their
    // indices.
    while (m_staves.size() < n) {
        insertStaff(m_staves.size());
    }
    while (m_staves.size() > n) {
        removeStaff(m_staves.size() - 1);
    }
}

double System::staffYpage(size_t staffIdx) const
{
    if (staffIdx >= m_staves.size()) {
        // An unknown staff gives the system's own page y.
        return pagePos().y();
    }
    const SysStaff* s = m_staves[staffIdx];
    // The staff's y within the system plus the system's y gives a position relative to the page.
    return s->bbox().y() + s->yOffset() + y();
}

double System::staffCanvasYpage(size_t staffIdx) const
{
    const Page* p = page();
    return staffYpage(staffIdx) + (p ? p->canvasPos().y() : 0.0);
}

bool System::staffShown(size_t idx) const
{
    const Staff* st = score() ? score()->staff(idx) : nullptr;
    // Both conditions are needed: the staff must be shown in the score and visible in this system.
    return st && st->show() && staffVisible(idx);
}

size_t System::firstVisibleStaff() const
{
    return firstVisibleStaffFrom(0);
}

size_t System::firstVisibleStaffFrom(size_t startStaffIdx) const
{
    for (size_t i = startStaffIdx; i < m_staves.size(); ++i) {
        if (staffShown(i)) {
            return i;
        }
    }
    return orva::nidx;
}

size_t System::lastVisibleStaff() const
{
    const size_t n = score() ? score()->nstaves() : 0;
    // Counts down with i − 1 so the unsigned index never wraps below zero.
    for (size_t i = n; i > 0; --i) {
        if (staffShown(i - 1)) {
            return i - 1;
        }
    }
    return orva::nidx;
}

size_t System::nextVisibleStaff(size_t staffIdx) const
{
    // nidx would wrap to 0 if one were added, so it is passed through unchanged.
    return staffIdx == orva::nidx ? orva::nidx : firstVisibleStaffFrom(staffIdx + 1);
}

size_t System::prevVisibleStaff(size_t staffIdx) const
{
    if (staffIdx == 0 || staffIdx == orva::nidx) {
        return orva::nidx;
    }
    for (size_t i = staffIdx; i > 0; --i) {
        if (staffShown(i - 1)) {
            return i - 1;
        }
    }
    return orva::nidx;
}

size_t System::firstVisibleSysStaff() const
{
    for (size_t i = 0; i < m_staves.size(); ++i) {
        // Only the SysStaff's own flag is tested here, not the score staff's show().
        if (m_staves[i]->show()) {
            return i;
        }
    }
    return orva::nidx;
}

size_t System::lastVisibleSysStaff() const
{
    for (size_t i = m_staves.size(); i > 0; --i) {
        if (m_staves[i - 1]->show()) {
            return i - 1;
        }
    }
    return orva::nidx;
}

size_t System::firstSysStaffOfPart(const Part* part) const
{
    if (!score()) {
        return orva::nidx;
    }
    size_t staffIdx = 0;
    // The first index is the sum of the staff counts of all earlier parts. Parts with 2, 1 and 3
    // staves start at 0, 2 and 3.
    for (const Part* p : score()->parts()) {
        if (p == part) {
            return staffIdx;
        }
        staffIdx += p->nstaves();
    }
    return orva::nidx;
}

size_t System::lastSysStaffOfPart(const Part* part) const
{
    const size_t first = firstSysStaffOfPart(part);
    // An unknown part, or a part with no staves, gives nidx instead of first − 1.
    if (first == orva::nidx || part->nstaves() == 0) {
        return orva::nidx;
    }
    return first + part->nstaves() - 1;
}

size_t System::firstVisibleSysStaffOfPart(const Part* part) const
{
    const size_t first = firstSysStaffOfPart(part);
    if (first == orva::nidx) {
        return orva::nidx;
    }
    for (size_t i = first; i < first + part->nstaves(); ++i) {
        if (staffVisible(i)) {
            return i;
        }
    }
    return orva::nidx;
}

size_t System::lastVisibleSysStaffOfPart(const Part* part) const
{
    const size_t first = firstSysStaffOfPart(part);
    if (first == orva::nidx) {
        return orva::nidx;
    }
    for (size_t i = first + part->nstaves(); i > first; --i) {
        if (staffVisible(i - 1)) {
            return i - 1;
        }
    }
    return orva::nidx;
}

size_t System::searchStaff(double y, size_t preferredStaff, double spacingFactor) const
{
    const size_t nstaves = score() ? score()->nstaves() : 0;
    if (nstaves == 0) {
        return 0;
    }
    size_t i = firstVisibleStaff();
    while (i != orva::nidx && i < m_staves.size()) {
        const SysStaff* sti = m_staves[i];
        const size_t j = nextVisibleStaff(i);
        double boundary = 0.0;
        // Below the last visible staff, the boundary is the page bottom measured in system
        // coordinates.
        if (j == orva::nidx || j >= m_staves.size()) {
            const Page* p = page();
            boundary = (p ? p->height() : 0.0) - this->y();
        } else {
            const SysStaff* stj = m_staves[j];
            // The preferred staff gets the whole gap on its side. Otherwise the gap is split by
            // spacingFactor: a bottom at 40, a next top at 60 and a factor of 0.5 give 50, so y =
            // 55 picks the next staff.
            if (preferredStaff == i) {
                boundary = stj->bbox().top();
            } else if (preferredStaff == j) {
                boundary = sti->bbox().bottom();
            } else {
                boundary = sti->bbox().bottom() + (stj->bbox().top() - sti->bbox().bottom()) * spacingFactor;
            }
        }
        if (y <= boundary) {
            return i;
        }
        i = j;
    }
    // A y below every boundary gives nstaves, one past the last index; a score with no staves
    // gives 0.
    return nstaves;
}

// ---------------------------------------------------------------------------
// Spacers
// ---------------------------------------------------------------------------

Spacer* System::upSpacer(size_t staffIdx, Spacer* prevDownSpacer) const
{
    if (staffIdx == orva::nidx) {
        return nullptr;
    }
    // A fixed down spacer on the staff above decides the gap on its own.
    if (prevDownSpacer && prevDownSpacer->spacerType() == SpacerType::FIXED) {
        return prevDownSpacer;
    }
    Spacer* spacer = prevDownSpacer;
    for (const MeasureBase* mb : m_measures) {
        if (!mb->isMeasure()) {
            continue;
        }
        Spacer* sp = static_cast<const Measure*>(mb)->vspacerUp(staffIdx);
        if (!sp) {
            continue;
        }
        // Only an UP spacer already chosen can be replaced by a larger one. A non-fixed down
        // spacer passed in therefore keeps its place over every up spacer.
        if (!spacer || (spacer->spacerType() == SpacerType::UP && sp->gap().val() > spacer->gap().val())) {
            spacer = sp;
        }
    }
    return spacer;
}

Spacer* System::downSpacer(size_t staffIdx) const
{
    if (staffIdx == orva::nidx) {
        return nullptr;
    }
    Spacer* spacer = nullptr;
    for (const MeasureBase* mb : m_measures) {
        if (!mb->isMeasure()) {
            continue;
        }
        Spacer* sp = static_cast<const Measure*>(mb)->vspacerDown(staffIdx);
        if (!sp) {
            continue;
        }
        // The first fixed spacer wins at once; otherwise the largest gap wins.
        if (sp->spacerType() == SpacerType::FIXED) {
            return sp;
        }
        if (!spacer || sp->gap().val() > spacer->gap().val()) {
            spacer = sp;
        }
    }
    return spacer;
}

double System::spacerDistance(bool up) const
{
    const size_t staff = up ? firstVisibleSysStaff() : lastVisibleSysStaff();
    if (staff == orva::nidx) {
        return 0.0;
    }
    double dist = 0.0;
    for (const MeasureBase* mb : m_measures) {
        if (!mb->isMeasure()) {
            continue;
        }
        const Measure* m = static_cast<const Measure*>(mb);
        const Spacer* sp = up ? m->vspacerUp(staff) : m->vspacerDown(staff);
        if (!sp) {
            continue;
        }
        // Gaps are in spaces: gaps of 3 and 5 at a spatium of 1.75 give 8.75 unless a fixed spacer
        // comes first.
        const double d = sp->gap().val() * sp->spatium();
        if (sp->spacerType() == SpacerType::FIXED) {
            return d;
        }
        dist = std::max(dist, d);
    }
    return dist;
}

// ---------------------------------------------------------------------------
// Brackets and indicators
// ---------------------------------------------------------------------------

size_t System::getBracketsColumnsCount() const
{
    if (!score()) {
        return 0;
    }
    size_t columns = 0;
    for (const Staff* st : score()->staves()) {
        for (const BracketItem* bi : st->brackets()) {
            // Columns count from 0, so bracket items in columns 0 and 2 give 3 columns.
            columns = std::max(columns, bi->column() + 1);
        }
    }
    return columns;
}

// Bracket columns placed leftwards from an x, by layout
void System::setBracketsXPosition(double x)
{
    const double halfBracketWidth = score() ? score()->style().valueMM(Sid::bracketWidth) * 0.5 : 0.0;
    for (Bracket* b : m_brackets) {
        const BracketItem* bi = b->bracketItem();
        const BracketType type = b->bracketType();
        const double shift = (type == BracketType::NORMAL || type == BracketType::LINE) ? halfBracketWidth : 0.0;
        double others = 0.0;
        for (const Bracket* o : m_brackets) {
            const BracketItem* oi = o->bracketItem();
            // Only visible brackets in lower columns that cover this bracket's first or last staff
            // push it further left.
            if (o == b || !oi || !bi || !oi->visible() || oi->column() >= bi->column()) {
                continue;
            }
            const bool containsFirst = o->firstStaff() <= b->firstStaff() && b->firstStaff() <= o->lastStaff();
            const bool containsLast = o->firstStaff() <= b->lastStaff() && b->lastStaff() <= o->lastStaff();
            if (containsFirst || containsLast) {
                others += o->ldata()->bbox(LD_ACCESS::MAYBE_NOTINITED).width();
            }
        }
        // Example: x = 0, its own width 2, an inner bracket of width 1.5 and a half width of 0.25
        // for a NORMAL or LINE bracket give −3.25.
        double bx = x - others - b->ldata()->bbox(LD_ACCESS::MAYBE_NOTINITED).width() + shift;
        b->mutldata()->setPosX(std::isfinite(bx) ? bx : 0.0);
    }
}

bool System::isLocked() const
{
    const MeasureBase* mb = first();
    return mb && mb->isStartOfSystemLock();
}

const SystemLock* System::systemLock() const
{
    const MeasureBase* mb = first();
    return mb ? mb->systemLock() : nullptr;
}

void System::deleteLockIndicators()
{
    for (SystemLockIndicator* sli : m_lockIndicators) {
        delete sli;
    }
    // Clearing the list after deleting leaves no dangling pointers for scanElements.
    m_lockIndicators.clear();
}

void System::setHasStaffVisibilityIndicator(bool has)
{
    // Repeated calls with the same value do nothing, so at most one indicator exists.
    if (has && !m_staffVisibilityIndicator) {
        m_staffVisibilityIndicator = Factory::createStaffVisibilityIndicator(this);
        m_staffVisibilityIndicator->setParent(this);
    } else if (!has && m_staffVisibilityIndicator) {
        delete m_staffVisibilityIndicator;
        m_staffVisibilityIndicator = nullptr;
    }
}

// ---------------------------------------------------------------------------
// Items
// ---------------------------------------------------------------------------

namespace {
bool systemHoldsMeasureBase(ElementType t)
{
    switch (t) {
    case ElementType::MEASURE:
    case ElementType::HBOX:
    case ElementType::VBOX:
    case ElementType::TBOX:
    case ElementType::FBOX:
        return true;
    default:
        return false;
    }
}
}

namespace {
// A chord or rest on a staff that its measure hides.
bool systemOnHiddenMeasureStaff(const EngravingItem* e)
{
    if (!e || !(e->isChord() || e->isRest() || e->isMMRest() || e->isMeasureRepeat())) {
        return false;
    }
    const Measure* m = static_cast<const ChordRest*>(e)->measure();
    return m && !m->visible(e->staffIdx());
}

// A spanner between two chord-rests that both sit on hidden measure staves is not shown.
bool systemSpannerShownInMeasures(const Spanner* sp)
{
    if (!sp || !(sp->anchor() == Spanner::Anchor::SEGMENT || sp->anchor() == Spanner::Anchor::CHORD)) {
        return true;
    }
    return !(systemOnHiddenMeasureStaff(sp->startElement()) && systemOnHiddenMeasureStaff(sp->endElement()));
}
}

void System::add(EngravingItem* e)
{
    if (!e) {
        return;
    }
    // The parent is set even for types that are then rejected; only handled types get added().
    e->setParent(this);
    const ElementType t = e->type();
    if (t == ElementType::INSTRUMENT_NAME) {
        InstrumentName* name = static_cast<InstrumentName*>(e);
        SysStaff* ss = staff(e->staffIdx());
        if (ss) {
            ss->instrumentNames().push_back(name);
        }
        // An instrument name whose staff index has no SysStaff is recorded with a null SysStaff.
        name->setSysStaff(ss);
    } else if (t == ElementType::BEAM) {
        // The score's own add would hand the beam back to its parent, this system: only
        // its chord-rests learn their beam here.
        Beam* beam = static_cast<Beam*>(e);
        for (ChordRest* cr : beam->elements()) {
            cr->setBeam(beam);
        }
    } else if (systemHoldsMeasureBase(t)) {
        if (Score* sc = score()) {
            sc->addElement(e);
        }
    } else if (t == ElementType::SYSTEM_DIVIDER) {
        SystemDivider* sd = static_cast<SystemDivider*>(e);
        // Divider type 0 is the left divider; any other type is the right one.
        if (sd->dividerType() == 0) {
            m_systemDividerLeft = sd;
        } else {
            m_systemDividerRight = sd;
        }
    } else if (e->isSpannerSegment()) {
        m_spannerSegments.push_back(static_cast<SpannerSegment*>(e));
    } else if (t == ElementType::BRACKET) {
        m_brackets.push_back(static_cast<Bracket*>(e));
    } else {
        LOGD("System::add(%s) not implemented", e->typeName());
        return;
    }
    e->added();
}

void System::remove(EngravingItem* e)
{
    const ElementType t = e->type();
    if (t == ElementType::INSTRUMENT_NAME) {
        InstrumentName* name = static_cast<InstrumentName*>(e);
        if (SysStaff* ss = staff(e->staffIdx())) {
            std::erase(ss->instrumentNames(), name);
        }
        name->setSysStaff(nullptr);
    } else if (t == ElementType::BEAM || systemHoldsMeasureBase(t)) {
        if (Score* sc = score()) {
            sc->removeElement(e);
        }
    } else if (t == ElementType::SYSTEM_DIVIDER) {
        // Any divider that is not the left one clears the right slot.
        if (e == m_systemDividerLeft) {
            m_systemDividerLeft = nullptr;
        } else {
            m_systemDividerRight = nullptr;
        }
    } else if (e->isSpannerSegment()) {
        auto it = std::find(m_spannerSegments.begin(), m_spannerSegments.end(), e);
        if (it == m_spannerSegments.end()) {
            LOGD("System::remove: %p(%s) not found, score %p", static_cast<void*>(e), e->typeName(),
                 static_cast<void*>(score()));
        } else {
            m_spannerSegments.erase(it);
        }
    } else if (t == ElementType::BRACKET) {
        auto it = std::find(m_brackets.begin(), m_brackets.end(), e);
        if (it == m_brackets.end()) {
            LOGD("System::remove: bracket not found");
        } else {
            m_brackets.erase(it);
        }
    } else {
        LOGD("System::remove(%s) not implemented", e->typeName());
        return;
    }
    e->removed();
}

void System::change(EngravingItem* o, EngravingItem* n)
{
    // The old item is detached and notified before the new one is parented.
    remove(o);
    add(n);
}

void System::scanElements(std::function<void(EngravingItem*)> func)
{
    if (vbox()) {
        return;
    }
    for (Bracket* b : m_brackets) {
        func(b);
    }
    if (m_systemDividerLeft) {
        func(m_systemDividerLeft);
    }
    if (m_systemDividerRight) {
        func(m_systemDividerRight);
    }
    if (m_staffVisibilityIndicator) {
        func(m_staffVisibilityIndicator);
    }
    for (SystemLockIndicator* sli : m_lockIndicators) {
        func(sli);
    }
    for (SysStaff* ss : m_staves) {
        if (!ss->show()) {
            continue;
        }
        for (InstrumentName* n : ss->instrumentNames()) {
            func(n);
        }
    }
    for (SpannerSegment* ss : m_spannerSegments) {
        staff_idx_t staffIdx = ss->staffIdx();
        // A segment without a staff is treated as being on staff 0.
        if (staffIdx == orva::nidx) {
            LOGD("System::scanElements: staffIDx == -1: %s %p", ss->typeName(), static_cast<void*>(ss));
            staffIdx = 0;
        }
        // Volta segments and system-flagged segments are visited whatever the visibility of their
        // staff.
        const bool always = ss->type() == ElementType::VOLTA_SEGMENT || ss->systemFlag();
        const Staff* st = score() ? score()->staff(staffIdx) : nullptr;
        if (always || (st && st->show() && systemSpannerShownInMeasures(ss->spanner()) && staffVisible(staffIdx))) {
            ss->scanElements(func);
        }
    }
}

// ---------------------------------------------------------------------------
// Keyboard navigation
// ---------------------------------------------------------------------------

EngravingItem* System::nextSegmentElement()
{
    const Measure* m = firstMeasure();
    const Segment* first = m ? m->first() : nullptr;
    if (!first) {
        // With no first segment, the score's last element is used, so navigation can wrap around.
        return score() ? score()->lastElement(true) : nullptr;
    }
    return first->element(0);
}

EngravingItem* System::prevSegmentElement()
{
    const Measure* m = firstMeasure();
    if (!m) {
        return nullptr;
    }
    Score* sc = score();
    if (!sc) {
        return nullptr;
    }
    const size_t nstaves = sc->nstaves();
    if (nstaves == 0) {
        return nullptr;
    }
    const staff_idx_t lastStaff = nstaves - 1;
    // Walks backward from the system's first segment across measures, returning the first item
    // found for the bottom staff.
    for (const Segment* s = m->first(); s; s = s->prev1MM()) {
        if (s->isEndBarLineType()) {
            // Stepping back over a bar line lands on the bottom staff.
            sc->inputState().setTrack(lastStaff * kVoices);
        }
        if (EngravingItem* e = s->lastElementForNavigation(lastStaff)) {
            return e;
        }
    }
    // Falls back to the score's first element when nothing earlier is found.
    return sc->firstElement(true);
}

double SysStaff::yBottom() const
{
    // An empty south outline falls back to the height saved by saveLayout.
    return m_skyline.south().valid() ? m_skyline.south().max() : m_savedHeight;
}

ChordRest* System::firstChordRest(track_idx_t track) const
{
    const Measure* m = firstMeasure();
    return m ? m->firstChordRest(track) : nullptr;
}

namespace {
double systemFinite(double v)
{
    return std::isfinite(v) ? v : 0.0;
}

bool systemSkipsPartialSkylines(const System* sys)
{
    const Score* sc = sys->score();
    if (!sc || sc->layoutMode() != LayoutMode::LINE) {
        return false;
    }
    const IEngravingConfiguration* conf = sc->configuration();
    // In line mode, unless the configuration enables partial outlines, the top and bottom
    // distances are reported as 0.
    return !(conf && conf->minDistanceForPartialSkylineCalculated());
}
}

double System::topDistance(size_t staffIdx, const SkylineLine& s) const
{
    const SysStaff* ss = staff(staffIdx);
    ON_ASSERT_FAILED(ss) {
        return 0.0;
    }
    if (systemSkipsPartialSkylines(this)) {
        return 0.0;
    }
    return s.minDistance(ss->skyline().north());
}

double System::bottomDistance(size_t staffIdx, const SkylineLine& s) const
{
    const SysStaff* ss = staff(staffIdx);
    ON_ASSERT_FAILED(ss) {
        return 0.0;
    }
    if (systemSkipsPartialSkylines(this)) {
        return 0.0;
    }
    return ss->skyline().south().minDistance(s);
}

double System::minTop() const
{
    const size_t idx = firstVisibleSysStaff();
    const SysStaff* ss = staff(idx);
    // An empty outline reaches nowhere: it must not answer the largest double.
    return ss && ss->skyline().north().valid() ? -ss->skyline().north().max() : 0.0;
}

double System::minBottom() const
{
    if (const Box* box = vbox()) {
        return box->absoluteFromSpatium(box->bottomGap());
    }
    const size_t idx = lastVisibleSysStaff();
    const SysStaff* ss = staff(idx);
    // This is how far the bottom staff's outline reaches past its box height: a maximum of 50 with
    // a height of 40 gives 10.
    return ss && ss->skyline().south().valid() ? ss->skyline().south().max() - ss->bbox().height() : 0.0;
}

Fraction System::snap(const Fraction& tick, const orva::PointF& p) const
{
    for (const MeasureBase* mb : m_measures) {
        const double right = mb->x() + mb->ldata()->bbox(LD_ACCESS::MAYBE_NOTINITED).width();
        // A point over a box goes on to the next measure whose right edge lies beyond it;
        // coordinates become local to that measure.
        if (p.x() < right && mb->isMeasure()) {
            const orva::PointF local(systemFinite(p.x() - mb->x()), systemFinite(p.y() - mb->y()));
            return static_cast<const Measure*>(mb)->snap(tick, local);
        }
    }
    const MeasureBase* lastMb = last();
    if (lastMb && lastMb->isMeasure()) {
        // Points right of every measure snap in the last measure, using system-relative
        // coordinates.
        const orva::PointF local(systemFinite(p.x() - x()), systemFinite(p.y() - y()));
        return static_cast<const Measure*>(lastMb)->snap(tick, local);
    }
    return tick;
}

Fraction System::snapNote(const Fraction& tick, const orva::PointF& p, int staffIdx) const
{
    for (const MeasureBase* mb : m_measures) {
        const double right = mb->x() + mb->ldata()->bbox(LD_ACCESS::MAYBE_NOTINITED).width();
        if (p.x() < right && mb->isMeasure()) {
            const orva::PointF local(systemFinite(p.x() - mb->x()), systemFinite(p.y() - mb->y()));
            return static_cast<const Measure*>(mb)->snapNote(tick, local, staffIdx);
        }
    }
    const MeasureBase* lastMb = last();
    if (lastMb && lastMb->isMeasure()) {
        const orva::PointF local(systemFinite(p.x() - x()), systemFinite(p.y() - y()));
        return static_cast<const Measure*>(lastMb)->snap(tick, local);
    }
    return tick;
}

double System::endingXForOpenEndedLines() const
{
    if (const Measure* m = lastMeasure()) {
        return m->endingXForOpenEndedLines();
    }
    const double d = score() ? score()->style().valueMM(Sid::lineEndToBarlineDistance) : 0.0;
    // Without measures, the end is the system width minus the style's line-end distance.
    return systemFinite(ldata()->bbox(LD_ACCESS::MAYBE_NOTINITED).width()) - d;
}

double System::firstNoteRestSegmentX(bool leading) const
{
    if (const Measure* m = firstMeasure()) {
        return m->firstNoteRestSegmentX(leading);
    }
    // Without measures, the style's header distance is used.
    return score() ? score()->style().valueMM(Sid::headerToLineStartDistance) : 0.0;
}
