/*
 * Keeps a measure's segments in an intrusive doubly linked list. The list holds only its two end
 * pointers and a count, while each segment carries its own next and prev links. Insertions and
 * removals rewire those links and keep the count in step. Queries walk from one end and return the
 * first match, and check verifies that the links and the count agree.
 */
#include "segmentlist.h"

#include "global/log.h"

#include "segment.h"

using namespace tes::engraving;

// Copies are appended in order, so each copy's links point at the other copies rather than at the
// originals; the source list is not modified.
SegmentList SegmentList::clone() const
{
    SegmentList dl;
    for (const Segment* s = m_first; s; s = s->next()) {
        dl.push_back(s->clone());
    }
    return dl;
}

// Walks forward from m_first and returns the earliest segment whose kind isType accepts for the
// mask; null when nothing matches or the list is empty.
Segment* SegmentList::first(SegmentType types) const
{
    for (Segment* s = m_first; s; s = s->next()) {
        if (s->isType(types)) {
            return s;
        }
    }
    return nullptr;
}

// Walks backward through prev from m_last, so the latest matching segment is returned.
Segment* SegmentList::last(SegmentType types) const
{
    for (Segment* s = m_last; s; s = s->prev()) {
        if (s->isType(types)) {
            return s;
        }
    }
    return nullptr;
}

// Same forward walk as the type query, but testing element flags instead of the segment kind.
Segment* SegmentList::first(ElementFlag flags) const
{
    for (Segment* s = m_first; s; s = s->next()) {
        if (s->flag(flags)) {
            return s;
        }
    }
    return nullptr;
}

Segment* SegmentList::last(ElementFlag flags) const
{
    for (Segment* s = m_last; s; s = s->prev()) {
        if (s->flag(flags)) {
            return s;
        }
    }
    return nullptr;
}

Segment* SegmentList::firstCRSegment() const
{
    return first(SegmentType::ChordRest);
}

Segment* SegmentList::firstActive() const
{
    for (Segment* s = m_first; s; s = s->next()) {
        if (s->isActive()) {
            return s;
        }
    }
    return nullptr;
}

// Walks i steps from the front, so the cost grows with i. The bounds test against m_size stops a
// negative or too-large index from walking: with size 3, at(-1) and at(3) return null and at(2)
// returns the last segment.
Segment* SegmentList::at(int i) const
{
    if (i < 0 || i >= m_size) {
        return nullptr;
    }
    Segment* s = m_first;
    for (; s && i > 0; --i) {
        s = s->next();
    }
    return s;
}

// The next link is cleared so that a segment coming from another list does not keep a stale
// forward link. On an empty list the segment becomes both ends.
void SegmentList::push_back(Segment* s)
{
    ++m_size;
    s->setNext(nullptr);
    s->setPrev(m_last);
    if (m_last) {
        m_last->setNext(s);
    } else {
        m_first = s;
    }
    m_last = s;
}

// Mirror of push_back: the previous link is cleared, and on an empty list the segment also becomes
// m_last.
void SegmentList::push_front(Segment* s)
{
    ++m_size;
    s->setPrev(nullptr);
    s->setNext(m_first);
    if (m_first) {
        m_first->setPrev(s);
    } else {
        m_last = s;
    }
    m_first = s;
}

// Links s between before's predecessor and before, and when before was first, s becomes the new
// first. m_last never changes here because s always lands ahead of an existing segment; before
// must already be in this list.
void SegmentList::insert(Segment* s, Segment* before)
{
    if (!before) {
        push_back(s);
        return;
    }
    ++m_size;
    s->setNext(before);
    s->setPrev(before->prev());
    if (before->prev()) {
        before->prev()->setNext(s);
    } else {
        m_first = s;
    }
    before->setPrev(s);
}

// s must be in this list; the count drops before any relinking. The neighbours are joined around
// s.
void SegmentList::remove(Segment* s)
{
    --m_size;
    if (s == m_first) {
        m_first = m_first->next();
        if (m_first) {
            m_first->setPrev(nullptr);
        }
        if (s == m_last) {
            m_last = nullptr;
        }
        return;
    }
    if (s == m_last) {
        m_last = m_last->prev();
        if (m_last) {
            m_last->setNext(nullptr);
        }
        return;
    }
    if (s->prev()) {
        s->prev()->setNext(s->next());
    }
    if (s->next()) {
        s->next()->setPrev(s->prev());
    }
}

// Checks each back link against the segment just visited, then requires the walk to end at m_last
// after exactly m_size steps. For example, size 3 with only two linked segments logs "count 3, 2
// linked".
bool SegmentList::check() const
{
    int n = 0;
    const Segment* s = m_first;
    const Segment* prev = nullptr;
    for (; s; prev = s, s = s->next()) {
        if (s->prev() != prev) {
            LOGD("SegmentList::check: bad prev link at segment %d", n);
            return false;
        }
        ++n;
    }
    if (prev != m_last || n != m_size) {
        LOGD("SegmentList::check: count %d, %d linked", m_size, n);
        return false;
    }
    return true;
}
