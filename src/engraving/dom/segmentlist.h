#pragma once

// The segments of one measure in order: by measure-relative tick and, at one
// tick, by the order of segment kinds.

#include "engravingitem.h"
#include "segmenttype.h"

namespace tes::engraving {
class Segment;

//! A doubly linked list over the segments' own links. The list itself does not
//! sort: the measure chooses the insertion point.
class SegmentList
{
public:
    SegmentList() = default;

    //! A list of copies of every segment, linked in the same order.
    SegmentList clone() const;

    int size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    Segment* first() const { return m_first; }
    Segment* last() const { return m_last; }
    Segment* first(SegmentType types) const;
    Segment* last(SegmentType types) const;
    Segment* first(ElementFlag flags) const;
    Segment* last(ElementFlag flags) const;
    Segment* firstCRSegment() const;
    Segment* firstActive() const;
    //! The i-th segment from the front; null outside 0 .. size - 1.
    Segment* at(int i) const;

    void clear() { m_first = m_last = nullptr; m_size = 0; }
    void push_back(Segment* s);
    void push_front(Segment* s);
    //! Inserts in front of before; appends when before is null.
    void insert(Segment* s, Segment* before);
    //! Unlinks; the segment keeps its own links.
    void remove(Segment* s);

    //! Checks the links and the count; logs what is wrong.
    bool check() const;

private:
    Segment* m_first = nullptr;
    Segment* m_last = nullptr;
    int m_size = 0;
};
}
