#pragma once

// Helpers shared by the whole-score conversions.

#include <unordered_set>
#include <vector>

#include "engraving/dom/chord.h"
#include "engraving/dom/engravingitem.h"
#include "engraving/dom/linkedobjects.h"
#include "engraving/dom/masterscore.h"
#include "engraving/dom/measure.h"
#include "engraving/dom/segment.h"

namespace tes::engraving::compat::detail {
//! The items a conversion replaces: each once, in the order the scan met them, so the
//! new items join their lists in score order.
template<typename T>
class CollectedSet
{
public:
    bool insert(T* item)
    {
        if (!item || !m_seen.insert(item).second) {
            return false;
        }
        m_items.push_back(item);
        return true;
    }
    bool contains(const T* item) const { return m_seen.count(item) > 0; }
    const std::vector<T*>& items() const { return m_items; }
    bool empty() const { return m_items.empty(); }

private:
    std::vector<T*> m_items;
    std::unordered_set<const T*> m_seen;
};

//! Every ChordRest segment of the score's measures, in order; frames are skipped.
template<typename F>
void forEachChordRestSegment(Score* score, F&& f)
{
    for (Measure* m = score->firstMeasure(); m; m = m->nextMeasure()) {
        for (Segment* s = m->first(); s; s = s->next()) {
            if (s->isChordRestType()) {
                f(s);
            }
        }
    }
}

//! Every chord of the score's ChordRest segments, in order.
template<typename F>
void forEachChord(Score* score, F&& f)
{
    forEachChordRestSegment(score, [&f](Segment* s) {
        for (EngravingItem* e : s->elist()) {
            if (e && e->isChord()) {
                f(static_cast<Chord*>(e));
            }
        }
    });
}

//! The new item joins the old item's link group, at its end.
inline void shareLinks(EngravingItem* oldItem, EngravingItem* newItem)
{
    LinkedObjects* links = oldItem->links();
    newItem->setLinks(links);
    if (links) {
        links->push_back(newItem);
    }
}

//! The old annotation's place in its segment goes to the new one; the old one is deleted.
inline void replaceAnnotation(Segment* segment, EngravingItem* oldItem, EngravingItem* newItem)
{
    shareLinks(oldItem, newItem);
    segment->add(newItem);
    segment->removeAnnotation(oldItem);
    delete oldItem;
}
}
