#pragma once

// A place in the horizontal sequence of a score: a measure of music or a frame.

#include <vector>

#include "elementlist.h"
#include "engravingitem.h"

namespace tes::engraving {
class LayoutBreak;
class Measure;
class Score;
class System;
class SystemLock;

//! The common base of measures and frames: its place in the score's sequence,
//! its start tick and length, the measure-level items and the repeat and break
//! flags.
class MeasureBase : public EngravingItem
{
public:
    MeasureBase(const ElementType& type, System* parent = nullptr);
    MeasureBase(const MeasureBase& other);
    MeasureBase& operator=(const MeasureBase&) = delete;
    ~MeasureBase() override;

    MeasureBase* clone() const override = 0;

    void setScore(Score* s) override;
    void scanElements(std::function<void(EngravingItem*)> func) override;

    // Position and length
    //! The tick of the outermost enclosing measure base (a frame in a frame
    //! answers its outer frame's tick).
    Fraction tick() const override;
    void setTick(const Fraction& f) { m_tick = f; }
    const Fraction& ticks() const { return m_len; }
    void setTicks(const Fraction& f) { m_len = f; }
    Fraction endTick() const { return tick() + m_len; }
    virtual void moveTicks(const Fraction& diff) { setTick(tick() + diff); }
    virtual void computeMinWidth() {}

    //! The outermost measure-like ancestor through explicit parents.
    const MeasureBase* top() const;
    MeasureBase* top() { return const_cast<MeasureBase*>(std::as_const(*this).top()); }

    // Neighbours in the score's list (not owned)
    MeasureBase* next() const { return m_next; }
    MeasureBase* prev() const { return m_prev; }
    void setNext(MeasureBase* m) { m_next = m; }
    void setPrev(MeasureBase* m) { m_prev = m; }
    //! The next or previous measure, frames skipped; null at the ends.
    //! The index among the score's measures, frames not counted; -1 when not found.
    int measureIndex() const;
    Measure* nextMeasure() const;
    Measure* prevMeasure() const;
    //! As nextMeasure/prevMeasure, with a multimeasure rest in place of the
    //! measures it covers when the style creates them.
    Measure* nextMeasureMM() const;
    Measure* prevMeasureMM() const;
    MeasureBase* nextMM() const;
    MeasureBase* prevMM() const;
    //! The system of the nearest measure base in another system; null when a
    //! vertical, text or fret frame lies between them.
    System* prevNonVBoxSystem() const;
    System* nextNonVBoxSystem() const;
    //! Backwards from this one (included): the first measure or the first frame
    //! that ends a section; null at the start of the list.
    MeasureBase* mbWithPrecedingSectionBreak() const;
    System* system() const;

    //! The position in the score's list over measures and frames; a
    //! multimeasure rest answers its first measure's; -1 when not found.
    int index() const;
    //! The section pause in seconds; 0 without a section break.
    double pause() const;

    bool isBefore(const EngravingItem* other) const override;
    bool isBefore(const MeasureBase* other) const;
    //! The counterpart of this measure base in another score of the same master.
    MeasureBase* getInScore(Score* score, bool useTickLookup) const;

    // Measure numbers
    int no() const { return m_no; }
    void setNo(int n) { m_no = n; }
    int noOffset() const { return m_noOffset; }
    void setNoOffset(int n) { m_noOffset = n; }

    // Flags
    bool repeatEnd() const { return flag(ElementFlag::REPEAT_END); }
    void setRepeatEnd(bool v) { setFlag(ElementFlag::REPEAT_END, v); }
    bool repeatStart() const { return flag(ElementFlag::REPEAT_START); }
    void setRepeatStart(bool v) { setFlag(ElementFlag::REPEAT_START, v); }
    bool repeatJump() const { return flag(ElementFlag::REPEAT_JUMP); }
    void setRepeatJump(bool v) { setFlag(ElementFlag::REPEAT_JUMP, v); }
    bool irregular() const { return flag(ElementFlag::IRREGULAR); }
    void setIrregular(bool v) { setFlag(ElementFlag::IRREGULAR, v); }
    bool lineBreak() const { return flag(ElementFlag::LINE_BREAK); }
    void setLineBreak(bool v) { setFlag(ElementFlag::LINE_BREAK, v); }
    bool pageBreak() const { return flag(ElementFlag::PAGE_BREAK); }
    void setPageBreak(bool v) { setFlag(ElementFlag::PAGE_BREAK, v); }
    bool sectionBreak() const { return flag(ElementFlag::SECTION_BREAK); }
    void setSectionBreak(bool v) { setFlag(ElementFlag::SECTION_BREAK, v); }
    bool noBreak() const { return flag(ElementFlag::NO_BREAK); }
    void setNoBreak(bool v) { setFlag(ElementFlag::NO_BREAK, v); }

    // Measure-level items (owned)
    const ElementList& el() const { return m_el; }
    ElementList& el() { return m_el; }
    void add(EngravingItem* e) override;
    void remove(EngravingItem* e) override;
    void clearElements();
    ElementList takeElements();
    void cleanupLayoutBreaks(bool undo);
    void undoSetBreak(bool v, LayoutBreakType type);
    void undoSetLineBreak(bool v) { undoSetBreak(v, LayoutBreakType::LINE); }
    void undoSetPageBreak(bool v) { undoSetBreak(v, LayoutBreakType::PAGE); }
    void undoSetSectionBreak(bool v) { undoSetBreak(v, LayoutBreakType::SECTION); }
    void undoSetNoBreak(bool v) { undoSetBreak(v, LayoutBreakType::NOBREAK); }
    LayoutBreak* sectionBreakElement() const;

    // System locks of the score
    const SystemLock* systemLock() const;
    bool isStartOfSystemLock() const;
    bool isEndOfSystemLock() const;

    void triggerLayout() const override;

    PropertyValue getProperty(Pid) const override;
    bool setProperty(Pid, const PropertyValue&) override;
    PropertyValue propertyDefault(Pid) const override;

protected:
    bool multiMeasureRestsOn() const;

private:
    Fraction m_len = Fraction(0, 1);
    ElementList m_el;
    MeasureBase* m_next = nullptr;
    MeasureBase* m_prev = nullptr;
    Fraction m_tick = Fraction(0, 1);
    int m_no = 0;
    int m_noOffset = 0;
};

//! A score's measures and frames: a doubly linked list with an index from start
//! tick to the measure bases that start there. It owns none of them. The index is
//! correct after append() calls and after updateTickIndex(); the other linking
//! operations leave it alone so that a structural edit rebuilds it once.
class MeasureBaseList
{
public:
    MeasureBaseList() = default;

    MeasureBase* first() const { return m_first; }
    MeasureBase* last() const { return m_last; }
    int size() const { return m_size; }
    void clear();

    void push_back(MeasureBase* e);
    void push_front(MeasureBase* e);
    void append(MeasureBase* e);
    //! Inserts before the measure base already stored in e's next link.
    void add(MeasureBase* e);
    //! Unlinks; e keeps its own links so that it can be put back.
    void remove(MeasureBase* e);
    //! Puts back a chain whose outer links still point at its old neighbours.
    void insert(MeasureBase* fm, MeasureBase* lm);
    void remove(MeasureBase* fm, MeasureBase* lm);
    void change(MeasureBase* o, MeasureBase* n);

    //! The measure in force at a tick; null after the end of the score. A tick
    //! equal to the end of the last member still finds the last measure.
    Measure* measureByTick(int tick) const;
    //! Every member that starts at the tick, in index order.
    std::vector<MeasureBase*> measureBasesAtTick(int tick) const;
    //! Rebuilds the index in one pass over the list.
    void updateTickIndex();

private:
    bool pastEnd(int tick) const;
    static int indexKey(const MeasureBase* mb);

    int m_size = 0;
    MeasureBase* m_first = nullptr;
    MeasureBase* m_last = nullptr;
    //! (key, member) in key order; equal keys keep their insertion order.
    std::vector<std::pair<int, MeasureBase*> > m_tickIndex;
};
}
