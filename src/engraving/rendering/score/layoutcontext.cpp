// The state of one layout run: the score, a read-only view of its settings, access to its
// structure and the running state (current measure, system, page). Without a score the
// context answers neutrally (empty lists, no staves) instead of failing.

#include "layoutcontext.h"

#include <sstream>

#include "global/log.h"

#include "engraving/dom/chordrest.h"
#include "engraving/dom/engravingitem.h"
#include "engraving/dom/masterscore.h"
#include "engraving/dom/measure.h"
#include "engraving/dom/measurebase.h"
#include "engraving/dom/page.h"
#include "engraving/dom/part.h"
#include "engraving/dom/rootitem.h"
#include "engraving/dom/score.h"
#include "engraving/dom/segment.h"
#include "engraving/dom/spanner.h"
#include "engraving/dom/spannermap.h"
#include "engraving/dom/staff.h"
#include "engraving/dom/system.h"
#include "engraving/dom/systemlock.h"
#include "engraving/dom/tessivaview.h"
#include "engraving/editing/editsystemlocks.h"
#include "engraving/editing/addremoveelement.h"
#include "engraving/editing/undo.h"
#include "engraving/rw/compat/dummyelement.h"
#include "engraving/style/defaultstyle.h"
#include "engraving/style/paddingtable.h"
#include "engraving/style/style.h"

#include "tlayout_lines.h"

using namespace tes::engraving;
using namespace tes::engraving::rendering::score;

namespace layoutcontext_detail {
// Neutral answers of a context without a score, made once and shared.
const std::vector<Part*>& emptyParts()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid for any caller that holds on to it.
    static const std::vector<Part*> empty;
    return empty;
}

const std::vector<Staff*>& emptyStaves()
{
    static const std::vector<Staff*> empty;
    return empty;
}

const std::set<Spanner*>& emptySpanners()
{
    static const std::set<Spanner*> empty;
    return empty;
}

const SpannerMap& emptySpannerMap()
{
    static const SpannerMap empty;
    return empty;
}

const Selection& emptySelection()
{
    // A selection bound to no score, handed out when the context has none.
    static const Selection empty(nullptr);
    return empty;
}

// Each element type T gets its own static empty list; the const overloads of DomAccessor use it
// for pages and systems.
template<typename T>
const std::vector<T*>& emptyList()
{
    static const std::vector<T*> empty;
    return empty;
}

// A writable list handed out without a score: emptied on every call, so nothing a
// caller put into it survives into the next call.
template<typename T>
std::vector<T*>& freshList()
{
    // Each thread has its own list. Because of the clear, a reference kept from an earlier call in
    // the same thread sees its contents vanish on the next call; callers must use the list at once
    // and keep nothing in it.
    static thread_local std::vector<T*> fresh;
    fresh.clear();
    return fresh;
}
}

// ---- LayoutConfiguration ----

const Score* LayoutConfiguration::score() const
{
    const Score* score = m_getScore->score();
    // Without a score the assertion fails and the block returns null, so callers get null plus a
    // logged failure instead of a crash.
    ON_ASSERT_FAILED(score) {
        return nullptr;
    }
    return score;
}

// The score, with the failed assertion "score()" when the context has none.
#define LCTX_CHECKED_SCORE(s) \
    const auto score = [this]() { return m_getScore->score(); }; \
    ON_ASSERT_FAILED(score()) {} \
    s = score()

const LayoutOptions& LayoutConfiguration::options() const
{
    // Requires a score: the pointer from m_getScore is used without a check.
    return m_getScore->score()->layoutOptions();
}

bool LayoutConfiguration::isPaletteMode() const
{
    const Score* s = nullptr;
    // Expands to a lambda that fetches the score, the assertion on it, and the assignment to s;
    // the score is fetched again on each call, never cached.
    LCTX_CHECKED_SCORE(s);
    if (!s) {
        return false;
    }
    return s->isPaletteScore();
}

bool LayoutConfiguration::isPrintingMode() const
{
    const Score* s = nullptr;
    LCTX_CHECKED_SCORE(s);
    if (!s) {
        return false;
    }
    return s->printing();
}

IEngravingFontPtr LayoutConfiguration::engravingFont() const
{
    const Score* s = nullptr;
    LCTX_CHECKED_SCORE(s);
    if (!s) {
        return nullptr;
    }
    return s->engravingFont();
}

const MStyle& LayoutConfiguration::style() const
{
    const Score* s = nullptr;
    LCTX_CHECKED_SCORE(s);
    if (!s) {
        // Without a score the default style still answers, so styleB, styleD and styleS keep
        // working and return default values.
        return DefaultStyle::defaultStyle();
    }
    return s->style();
}

bool LayoutConfiguration::styleB(Sid id) const
{
    // Only BOOL and INT values are read as bool; any other type, such as a REAL, gives false
    // instead of a converted value.
    const PropertyValue& v = style().value(id);
    switch (v.type()) {
    case P_TYPE::BOOL:
    case P_TYPE::INT:
        return v.value<bool>();
    default:
        return false;
    }
}

double LayoutConfiguration::styleD(Sid id) const
{
    // REAL, SPATIUM and MILLIMETRE values come back as the bare stored number, in whatever unit
    // that type carries; other types give 0.0.
    const PropertyValue& v = style().value(id);
    switch (v.type()) {
    case P_TYPE::REAL:
    case P_TYPE::SPATIUM:
    case P_TYPE::MILLIMETRE:
        return v.value<double>();
    default:
        return 0.0;
    }
}

Spatium LayoutConfiguration::styleS(Sid id) const
{
    // A SPATIUM value is returned as is; a REAL one is wrapped, so a stored 1.5 becomes
    // Spatium(1.5); any other type gives a zero spatium.
    const PropertyValue& v = style().value(id);
    switch (v.type()) {
    case P_TYPE::SPATIUM:
        return v.value<Spatium>();
    case P_TYPE::REAL:
        return Spatium(v.value<double>());
    default:
        return Spatium(0.0);
    }
}

bool LayoutConfiguration::isShowInvisible() const
{
    const Score* s = nullptr;
    LCTX_CHECKED_SCORE(s);
    if (!s) {
        return false;
    }
    return s->showInvisible();
}

int LayoutConfiguration::pageNumberOffset() const
{
    const Score* s = nullptr;
    LCTX_CHECKED_SCORE(s);
    if (!s) {
        return 0;
    }
    return s->pageNumberOffset();
}

bool LayoutConfiguration::isVerticalSpreadEnabled() const
{
    // Requires a score. In SYSTEM layout mode the result is false whatever the style says.
    return m_getScore->score()->style().value(Sid::enableVerticalSpread).value<bool>()
           && options().mode != LayoutMode::SYSTEM;
}

double LayoutConfiguration::maxSystemDistance() const
{
    const MStyle& st = m_getScore->score()->style();
    // Values are read in millimetres through valueMM. With spread on, the spread limit replaces
    // the plain maximum distance.
    return isVerticalSpreadEnabled() ? st.valueMM(Sid::maxSystemSpread) : st.valueMM(Sid::maxSystemDistance);
}

bool LayoutConfiguration::isShowInstrumentNames() const
{
    // Requires a score: the pointer is used without a check.
    return m_getScore->score()->showInstrumentNames();
}

// ---- DomAccessor ----

const Score* DomAccessor::score() const
{
    const Score* s = nullptr;
    LCTX_CHECKED_SCORE(s);
    if (!s) {
        return nullptr;
    }
    return s;
}

// After a failed assertion s is null, and the caller receives that null.
Score* DomAccessor::score()
{
    Score* s = nullptr;
    LCTX_CHECKED_SCORE(s);
    return s;
}

const std::vector<Part*>& DomAccessor::parts() const
{
    const Score* s = score();
    // From here on, each accessor returns a neutral value without a score: an empty list, 0, false
    // or null.
    return s ? s->parts() : layoutcontext_detail::emptyParts();
}

size_t DomAccessor::visiblePartCount() const
{
    const Score* s = score();
    return s ? s->visiblePartCount() : 0;
}

size_t DomAccessor::npages() const
{
    const Score* s = score();
    return s ? s->npages() : 0;
}

const std::vector<Page*>& DomAccessor::pages() const
{
    const Score* s = score();
    return s ? s->pages() : layoutcontext_detail::emptyList<Page>();
}

std::vector<Page*>& DomAccessor::pages()
{
    Score* s = score();
    // The writable overload hands out the shared, freshly cleared list, so anything added to it is
    // lost on the next call.
    return s ? s->pages() : layoutcontext_detail::freshList<Page>();
}

const std::vector<System*>& DomAccessor::systems() const
{
    const Score* s = score();
    return s ? s->systems() : layoutcontext_detail::emptyList<System>();
}

std::vector<System*>& DomAccessor::systems()
{
    Score* s = score();
    return s ? s->systems() : layoutcontext_detail::freshList<System>();
}

size_t DomAccessor::nstaves() const
{
    const Score* s = score();
    return s ? s->nstaves() : 0;
}

const std::vector<Staff*>& DomAccessor::staves() const
{
    const Score* s = score();
    return s ? s->staves() : layoutcontext_detail::emptyStaves();
}

const Staff* DomAccessor::staff(size_t idx) const
{
    const Score* s = score();
    // Bounds-checked: with three staves, idx 3 or more gives null instead of reading past the end.
    return s && idx < s->nstaves() ? s->staves()[idx] : nullptr;
}

Staff* DomAccessor::staff(size_t idx)
{
    Score* s = score();
    return s && idx < s->nstaves() ? s->staves()[idx] : nullptr;
}

bool DomAccessor::allStavesInvisible() const
{
    const Score* s = score();
    return s ? s->allStavesInvisible() : false;
}

size_t DomAccessor::ntracks() const
{
    // Four tracks per staff, e.g. 2 staves give 8 tracks; without a score nstaves() is 0, so this
    // is 0 too.
    return nstaves() * 4;
}

int DomAccessor::nmeasures() const
{
    const Score* s = score();
    return s ? s->nmeasures() : 0;
}

const MeasureBase* DomAccessor::first() const
{
    const Score* s = score();
    return s ? s->first() : nullptr;
}

MeasureBase* DomAccessor::first()
{
    Score* s = score();
    return s ? s->first() : nullptr;
}

const Measure* DomAccessor::firstMeasure() const
{
    const Score* s = score();
    return s ? s->firstMeasure() : nullptr;
}

Measure* DomAccessor::firstMeasure()
{
    Score* s = score();
    return s ? s->firstMeasure() : nullptr;
}

const Measure* DomAccessor::lastMeasure() const
{
    const Score* s = score();
    return s ? s->lastMeasure() : nullptr;
}

Measure* DomAccessor::lastMeasure()
{
    Score* s = score();
    return s ? s->lastMeasure() : nullptr;
}

const Measure* DomAccessor::lastMeasureMM() const
{
    const Score* s = score();
    return s ? s->lastMeasureMM() : nullptr;
}

Measure* DomAccessor::lastMeasureMM()
{
    Score* s = score();
    return s ? s->lastMeasureMM() : nullptr;
}

const Measure* DomAccessor::tick2measure(const Fraction& tick) const
{
    const Score* s = score();
    return s ? s->tick2measure(tick) : nullptr;
}

Measure* DomAccessor::tick2measure(const Fraction& tick)
{
    Score* s = score();
    return s ? s->tick2measure(tick) : nullptr;
}

const Measure* DomAccessor::tick2measureMM(const Fraction& tick) const
{
    const Score* s = score();
    return s ? s->tick2measureMM(tick) : nullptr;
}

Measure* DomAccessor::tick2measureMM(const Fraction& tick)
{
    Score* s = score();
    return s ? s->tick2measureMM(tick) : nullptr;
}

const Segment* DomAccessor::lastSegment() const
{
    const Score* s = score();
    return s ? s->lastSegment() : nullptr;
}

const ChordRest* DomAccessor::findCR(Fraction tick, track_idx_t track) const
{
    const Score* s = score();
    return s ? s->findCR(tick, track) : nullptr;
}

ChordRest* DomAccessor::findCR(Fraction tick, track_idx_t track)
{
    Score* s = score();
    return s ? s->findCR(tick, track) : nullptr;
}

const SpannerMap& DomAccessor::spannerMap() const
{
    const Score* s = score();
    return s ? s->spannerMap() : layoutcontext_detail::emptySpannerMap();
}

const std::set<Spanner*>& DomAccessor::unmanagedSpanners() const
{
    const Score* s = score();
    return s ? s->unmanagedSpanners() : layoutcontext_detail::emptySpanners();
}

const SystemLocks* DomAccessor::systemLocks() const
{
    const Score* s = score();
    return s ? s->systemLocks() : nullptr;
}

const PaddingTable& DomAccessor::paddingTable() const
{
    // Requires a score: the pointer is used without a check.
    return m_getScore->score()->paddingTable();
}

RootItem* DomAccessor::rootItem() const
{
    const Score* s = score();
    return s ? s->rootItem() : nullptr;
}

compat::DummyElement* DomAccessor::dummyParent() const
{
    const RootItem* root = rootItem();
    // Null when there is no score or no root item.
    return root ? root->dummy() : nullptr;
}

void DomAccessor::addElement(EngravingItem* item)
{
    if (Score* s = score()) {
        s->addElement(item);
    }
}

void DomAccessor::removeElement(EngravingItem* item)
{
    if (Score* s = score()) {
        s->removeElement(item);
    }
}

void DomAccessor::undo(UndoCommand* cmd, EditData* ed) const
{
    const Score* s = score();
    if (!s) {
        // Without a score the command is deleted here, so the caller must not touch cmd after the
        // call.
        delete cmd;
        return;
    }
    s->undo(cmd, ed);
}

void DomAccessor::doUndoAddElement(EngravingItem* item)
{
    if (!score() || !item) {
        return;
    }
    // Generated items skip the undo stack: they are added straight away and leave nothing to undo.
    if (item->generated()) {
        addElement(item);
    } else {
        undo(new AddElement(item));
    }
}

void DomAccessor::doUndoRemoveElement(EngravingItem* item)
{
    if (!score() || !item) {
        return;
    }
    if (item->generated()) {
        removeElement(item);
        // The generated item is removed from the score first and then queued for deletion; the
        // caller must not use it afterwards.
        item->deleteLater();
    } else {
        undo(new RemoveElement(item));
    }
}

void DomAccessor::undoAddElement(EngravingItem* item, bool addToLinkedStaves, bool ctrlModifier)
{
    if (Score* s = score()) {
        // The trailing argument is passed as null on every call through this wrapper.
        s->undoAddElement(item, addToLinkedStaves, ctrlModifier, nullptr);
    }
}

void DomAccessor::undoRemoveElement(EngravingItem* item)
{
    if (Score* s = score()) {
        s->undoRemoveElement(item, true);
    }
}

void DomAccessor::updateSystemLocksOnCreateMMRest(Measure* first, Measure* last)
{
    if (Score* s = score()) {
        EditSystemLocks::updateSystemLocksOnCreateMMRests(s, first, last);
    }
}

void DomAccessor::addUnmanagedSpanner(Spanner* sp)
{
    if (Score* s = score()) {
        s->addUnmanagedSpanner(sp);
    }
}

#undef LCTX_CHECKED_SCORE

// ---- LayoutContext ----

LayoutContext::LayoutContext(Score* score)
    : m_score(score), m_configuration(this), m_domAccessor(this)
{
    // Without a score firstSystemIndent keeps its default of true.
    if (m_score) {
        m_state.firstSystemIndent = m_score->style().value(Sid::enableIndentationOnFirstSystem).value<bool>();
    }
}

LayoutContext::~LayoutContext()
{
    // Spanners collected in processedSpanners during the run get their system layout finished when
    // the context goes out of scope, after all systems are laid out.
    for (Spanner* sp : m_state.processedSpanners) {
        TLayout::layoutSystemsDone(sp);
    }
    // Views are told only for contexts marked as a whole layout run, so layouts of single items do
    // not notify them.
    if (m_score && m_isLayoutRun) {
        for (TessivaView* v : m_score->getViewers()) {
            v->layoutChanged();
        }
    }
}

IEngravingFontPtr LayoutContext::engravingFont() const
{
    ON_ASSERT_FAILED(m_score) {
        return nullptr;
    }
    return m_score->engravingFont();
}

const Selection& LayoutContext::selection() const
{
    ON_ASSERT_FAILED(m_score) {
        return layoutcontext_detail::emptySelection();
    }
    return m_score->selection();
}

void LayoutContext::select(EngravingItem* item, SelectType type, staff_idx_t staffIdx) const
{
    ON_ASSERT_FAILED(m_score) {
        return;
    }
    m_score->select(item, type, staffIdx);
}

void LayoutContext::deselect(EngravingItem* item) const
{
    ON_ASSERT_FAILED(m_score) {
        return;
    }
    m_score->deselect(item);
}

// ---- LayoutDebug ----

LayoutDebug* LayoutDebug::instance()
{
    static LayoutDebug s_instance;
    return &s_instance;
}

void LayoutDebug::callBegin(std::string_view name, std::string_view info)
{
    // The call is copied into a node and then moved into either the open call's children or the
    // top-level list; m_currentCall then points at the stored node.
    Call call;
    call.name = std::string(name);
    call.info = std::string(info);
    if (m_currentCall) {
        // The parent pointer lets callEnd climb back up; std::list keeps earlier nodes in place as
        // siblings are added, so the pointer stays valid.
        call.parent = m_currentCall;
        m_currentCall->children.push_back(std::move(call));
        m_currentCall = &m_currentCall->children.back();
    } else {
        m_calls.push_back(std::move(call));
        m_currentCall = &m_calls.back();
    }
}

void LayoutDebug::callEnd()
{
    ON_ASSERT_FAILED(m_currentCall) {
        return;
    }
    // At the top level parent is null, so the next callBegin starts a new root entry. A callEnd
    // with no open call fails the assertion and changes nothing.
    m_currentCall = m_currentCall->parent;
}

void LayoutDebug::callClear()
{
    // Dropping the current pointer first matters: it points into m_calls, which is emptied next.
    m_currentCall = nullptr;
    m_calls.clear();
}

std::string LayoutDebug::callDump() const
{
    std::stringstream ss;
    callDump(ss);
    return ss.str();
}

void LayoutDebug::callDump(std::stringstream& ss) const
{
    for (const Call& c : m_calls) {
        // The depth starts at 0 again for each root call.
        int level = 0;
        callDump(c, ss, level);
    }
}

void LayoutDebug::callDump(const Call& call, std::stringstream& ss, int& level)
{
    // Each call goes on its own line, indented two spaces per level: a call nested twice under a
    // root gets four spaces before its name and info.
    ss << "\n";
    for (int i = 0; i < level; ++i) {
        ss << "  ";
    }
    ss << call.name << " " << call.info;
    // level is shared by reference through the recursion; it is raised for the children and
    // lowered again, so siblings print at the same depth.
    ++level;
    for (const Call& ch : call.children) {
        callDump(ch, ss, level);
    }
    --level;
}

void LayoutDebug::callPrint() const
{
    LOGD() << "\n" << callDump();
}

// ---- DumpLayoutData ----

namespace layoutcontext_detail {
void dumpItem(const EngravingItem* item, std::stringstream& ss)
{
    // Depth-first, parent before children: an item's own layout data comes first, then each child
    // in the order childrenItems gives. Items without layout data add nothing but are still walked
    // through.
    if (const EngravingItem::LayoutData* ld = item->ldata()) {
        ld->dump(ss);
    }
    for (const EngravingItem* ch : item->childrenItems()) {
        dumpItem(ch, ss);
    }
}
}

std::string DumpLayoutData::dump(const Score* score)
{
    std::stringstream ss;
    // A null score or a score without a root item gives an empty string.
    if (score && score->rootItem()) {
        layoutcontext_detail::dumpItem(score->rootItem(), ss);
    }
    return ss.str();
}
