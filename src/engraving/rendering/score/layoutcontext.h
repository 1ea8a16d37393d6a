#pragma once

// The state of one layout run. Layout classes are static operations; everything a run
// knows lives in the LayoutContext handed to them: the score, a read-only view of its
// settings (LayoutConfiguration), access to its structure (DomAccessor) and the
// cursor of the drivers (LayoutState).

#include <cstddef>
#include <list>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "engraving/iengravingfont.h"
#include "engraving/types/fraction.h"
#include "engraving/types/spatium.h"
#include "engraving/types/types.h"
#include "engraving/style/styledef.h"

#include "engraving/dom/engravingobject.h"
#include "engraving/dom/layoutoptions.h"
#include "engraving/dom/select.h"

namespace tes::engraving {
class ChordRest;
class EditData;
class EngravingItem;
class Measure;
class MeasureBase;
class MStyle;
class PaddingTable;
class Page;
class Part;
class RootItem;
class Score;
class Segment;
class Spanner;
class SpannerMap;
class Staff;
class System;
class SystemLocks;
class UndoCommand;
namespace compat {
class DummyElement;
}
}

namespace tes::engraving::rendering::score {
//! Gives the score a configuration or DOM accessor works on.
class IGetScoreInternal
{
public:
    virtual Score* score() const = 0;

protected:
    ~IGetScoreInternal() = default;
};

//! The score's settings as layout reads them; every call fetches the score anew.
class LayoutConfiguration
{
public:
    explicit LayoutConfiguration(IGetScoreInternal* s)
        : m_getScore(s) {}

    const Score* score() const;

    const LayoutOptions& options() const;
    bool isPaletteMode() const;
    bool isPrintingMode() const;
    IEngravingFontPtr engravingFont() const;

    const MStyle& style() const;
    bool styleB(Sid id) const;
    double styleD(Sid id) const;
    Spatium styleS(Sid id) const;

    bool isShowInvisible() const;
    int pageNumberOffset() const;

    //! Vertical spread is on in the style and the score is not in the vertical view.
    bool isVerticalSpreadEnabled() const;
    //! The largest system distance: the spread limit when spreading, else the plain one.
    double maxSystemDistance() const;

    bool isShowInstrumentNames() const;

private:
    IGetScoreInternal* m_getScore = nullptr;
};

//! The score's structure as layout reads and changes it.
class DomAccessor
{
public:
    explicit DomAccessor(IGetScoreInternal* s)
        : m_getScore(s) {}

    const Score* score() const;
    Score* score();

    const std::vector<Part*>& parts() const;
    size_t visiblePartCount() const;

    size_t npages() const;
    const std::vector<Page*>& pages() const;
    std::vector<Page*>& pages();

    const std::vector<System*>& systems() const;
    std::vector<System*>& systems();

    size_t nstaves() const;
    const std::vector<Staff*>& staves() const;
    const Staff* staff(size_t idx) const;
    Staff* staff(size_t idx);
    bool allStavesInvisible() const;
    size_t ntracks() const;

    int nmeasures() const;
    const MeasureBase* first() const;
    MeasureBase* first();
    const Measure* firstMeasure() const;
    Measure* firstMeasure();
    const Measure* lastMeasure() const;
    Measure* lastMeasure();
    const Measure* lastMeasureMM() const;
    Measure* lastMeasureMM();
    const Measure* tick2measure(const Fraction& tick) const;
    Measure* tick2measure(const Fraction& tick);
    const Measure* tick2measureMM(const Fraction& tick) const;
    Measure* tick2measureMM(const Fraction& tick);
    const Segment* lastSegment() const;
    const ChordRest* findCR(Fraction tick, track_idx_t track) const;
    ChordRest* findCR(Fraction tick, track_idx_t track);

    const SpannerMap& spannerMap() const;
    const std::set<Spanner*>& unmanagedSpanners() const;
    const SystemLocks* systemLocks() const;
    const PaddingTable& paddingTable() const;

    RootItem* rootItem() const;
    //! The temporary parent of items made by layout before they are placed.
    compat::DummyElement* dummyParent() const;

    // Changes of the score that layout makes
    //! Immediate, not undoable.
    void addElement(EngravingItem* item);
    void removeElement(EngravingItem* item);
    //! Pushes the command and performs it; with no command open it is performed at once.
    void undo(UndoCommand* cmd, EditData* ed = nullptr) const;
    //! A generated item is added directly; any other through an undoable command.
    void doUndoAddElement(EngravingItem* item);
    //! A generated item is removed directly and deleted later; any other through undo.
    void doUndoRemoveElement(EngravingItem* item);
    void undoAddElement(EngravingItem* item, bool addToLinkedStaves = true, bool ctrlModifier = false);
    void undoRemoveElement(EngravingItem* item);
    void updateSystemLocksOnCreateMMRest(Measure* first, Measure* last);
    void addUnmanagedSpanner(Spanner* s);

private:
    IGetScoreInternal* m_getScore = nullptr;
};

//! The cursor of a layout run: what the drivers, measure, system and page layout
//! are working on, and what they pass to each other.
class LayoutState
{
public:
    bool firstSystem = true;
    bool firstSystemIndent = true;
    bool startWithLongNames = true;
    Fraction tick = Fraction(0, 1);
    Fraction startTick = Fraction(0, 1);
    Fraction endTick = Fraction(0, 1);
    bool layoutAll = false;
    Page* page = nullptr;
    size_t pageIdx = 0;
    //! Systems of the previous layout still to be reused, taken from the front.
    std::list<System*> systemList;
    System* prevSystem = nullptr;
    System* curSystem = nullptr;
    MeasureBase* prevMeasure = nullptr;
    MeasureBase* curMeasure = nullptr;
    MeasureBase* nextMeasure = nullptr;
    MeasureBase* systemOldMeasure = nullptr;
    MeasureBase* pageOldMeasure = nullptr;
    int measureNo = 0;
    //! Spanners whose system layout is finished when the context ends.
    std::set<Spanner*> processedSpanners;
    bool rangeDone = false;
    bool redoHeadersFooters = false;
    //! Cache of the system's total bracket offset; negative: not yet computed.
    double totalBracketsWidth = -1.0;
};

//! The state of one layout run. Made on the stack for each request; its configuration
//! and DOM accessor point back to it, so it is never copied or moved.
class LayoutContext : public IGetScoreInternal
{
public:
    explicit LayoutContext(Score* score);
    ~LayoutContext();

    LayoutContext(const LayoutContext&) = delete;
    LayoutContext& operator=(const LayoutContext&) = delete;
    LayoutContext(LayoutContext&&) = delete;
    LayoutContext& operator=(LayoutContext&&) = delete;

    bool isValid() const { return m_score != nullptr; }
    Score* score() const override { return m_score; }

    const LayoutConfiguration& conf() const { return m_configuration; }

    const DomAccessor& dom() const { return m_domAccessor; }
    DomAccessor& mutDom() { return m_domAccessor; }

    const LayoutState& state() const { return m_state; }
    LayoutState& mutState() { return m_state; }

    IEngravingFontPtr engravingFont() const;
    const Selection& selection() const;
    void select(EngravingItem* item, SelectType type = SelectType::SINGLE, staff_idx_t staffIdx = 0) const;
    void deselect(EngravingItem* item) const;

    //! A context of a whole layout run tells the score's views when it ends; contexts made
    //! for one item do not, so views hear of each run once.
    void markAsLayoutRun() { m_isLayoutRun = true; }

private:
    bool m_isLayoutRun = false;
    Score* m_score = nullptr;
    LayoutConfiguration m_configuration;
    DomAccessor m_domAccessor;
    LayoutState m_state;
};

//! A record of named layout calls, printed as an indented tree; called by hand while
//! investigating a layout.
class LayoutDebug
{
public:
    struct Call {
        std::string name;
        std::string info;
        Call* parent = nullptr;
        std::list<Call> children;
    };

    static LayoutDebug* instance();

    void callBegin(std::string_view name, std::string_view info);
    void callEnd();
    void callClear();

    std::string callDump() const;
    void callDump(std::stringstream& ss) const;
    static void callDump(const Call& call, std::stringstream& ss, int& level);
    void callPrint() const;

private:
    LayoutDebug() = default;

    Call* m_currentCall = nullptr;
    // A list: calls never move, so the parent pointers of open calls stay valid.
    std::list<Call> m_calls;
};

//! The layout data of every item of a score as one text, to compare two layouts.
class DumpLayoutData
{
public:
    static std::string dump(const Score* score);
};
}
