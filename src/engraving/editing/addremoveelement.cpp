#include "addremoveelement.h"

#include <algorithm>
#include <cstdio>

#include "global/log.h"

#include "engraving/dom/arpeggio.h"
#include "engraving/dom/chord.h"
#include "engraving/dom/engravingitem.h"
#include "engraving/dom/keysig.h"
#include "engraving/dom/note.h"
#include "engraving/dom/score.h"
#include "engraving/dom/select.h"
#include "engraving/dom/spanner.h"
#include "engraving/dom/staff.h"
#include "engraving/dom/system.h"
#include "engraving/dom/tempotext.h"
#include "engraving/dom/textbase.h"
#include "engraving/dom/tie.h"
#include "engraving/dom/tiejumppoint.h"
#include "engraving/dom/tremolotwochord.h"
#include "engraving/dom/tuplet.h"
// Layout: segment moves
#include "engraving/dom/measure.h"
#include "engraving/dom/measurerepeat.h"
#include "engraving/dom/segment.h"

#include "textedit.h"

using namespace tes::engraving;

namespace {
// Formats the description of an item into a shared 64-byte buffer, cut at 63 bytes on a
// UTF-8 character boundary.
const char* areDescribe(char (&buf)[64], const char* verb, const EngravingItem* e, bool plainForm)
{
    if (!e) {
        std::snprintf(buf, sizeof(buf), "%s <null>", verb);
        return buf;
    }
    int n = 0;
    if (e->isTextBase()) {
        const std::string text = static_cast<const TextBase*>(e)->plainText().toStdString();
        n = std::snprintf(buf, sizeof(buf), "%s %s <%s> %p", verb, e->typeName(), text.c_str(), static_cast<const void*>(e));
    } else if (e->isSegment()) {
        n = std::snprintf(buf, sizeof(buf), "%s <%s-%s> %p", verb, e->typeName(), static_cast<const Segment*>(e)->subTypeName(),
                          static_cast<const void*>(e));
    } else if (plainForm) {
        n = std::snprintf(buf, sizeof(buf), "%s %s %p", verb, e->typeName(), static_cast<const void*>(e));
    } else {
        n = std::snprintf(buf, sizeof(buf), "%s <%s> %p", verb, e->typeName(), static_cast<const void*>(e));
    }
    if (n >= static_cast<int>(sizeof(buf))) {
        // Cut: never leave half a UTF-8 sequence at the end.
        size_t len = sizeof(buf) - 1;
        while (len > 0 && (static_cast<unsigned char>(buf[len]) & 0xC0) == 0x80) {
            --len;
        }
        buf[len] = '\0';
    }
    return buf;
}

// Leaves the tuplets an item is taken out of; a tuplet emptied so leaves its own tuplet too.
void areLeaveTuplets(EngravingItem* item)
{
    EngravingItem* e = item;
    DurationElement* de = static_cast<DurationElement*>(item);
    while (Tuplet* t = de->tuplet()) {
        t->remove(e);
        if (!t->elements().empty()) {
            break;
        }
        e = t;
        de = t;
    }
}

// Rejoins the tuplets; a tuplet that has just become non-empty goes back into its own tuplet.
void areJoinTuplets(EngravingItem* item)
{
    EngravingItem* e = item;
    DurationElement* de = static_cast<DurationElement*>(item);
    while (Tuplet* t = de->tuplet()) {
        t->add(e);
        if (t->elements().size() != 1) {
            break;
        }
        e = t;
        de = t;
    }
}

bool areHasTupletWalk(const EngravingItem* e)
{
    return e->isRest() || e->isMMRest() || e->isMeasureRepeat() || e->isChord();
}

// Removes through undo what would dangle when the note goes.
void areRemoveNote(const Note* note)
{
    Score* score = note->score();
    if (Tie* tie = note->tieFor(); tie && tie->endNote()) {
        score->doUndoRemoveElement(tie);
    }
    if (Tie* tie = note->tieBack()) {
        const TieJumpPointList* jumps = tie->tieJumpPoints();
        if (jumps && jumps->size() > 1) {
            Tie::changeTieType(tie, nullptr);
        } else {
            score->doUndoRemoveElement(tie);
        }
    }
    // Copies: a removal changes the lists.
    const std::vector<Spanner*> back = note->spannerBack();
    for (Spanner* s : back) {
        score->doUndoRemoveElement(s);
    }
    const std::vector<Spanner*> fwd = note->spannerFor();
    for (Spanner* s : fwd) {
        score->doUndoRemoveElement(s);
    }
}

void areLayoutFromNextClefOrKey(EngravingItem* e)
{
    Staff* staff = e->staff();
    if (!staff) {
        return;
    }
    const Fraction next = e->isClef() ? staff->nextClefTick(e->tick()) : staff->nextKeyTick(e->tick());
    e->score()->setLayout(next, e->staffIdx(), nullptr);
}
}

// ---------------------------------------------------------------------------------------------
// AddElement
// ---------------------------------------------------------------------------------------------

AddElement::AddElement(EngravingItem* item)
    : m_element(item)
{
    ON_ASSERT_FAILED(item) {
        return;
    }
    if (item->generated()) {
        LOGE() << "ASSERT FAILED: Generated item " << item->typeName() << " passed to AddElement";
    }
    // An item without a parent has no place to go: the command does nothing.
    ON_ASSERT_FAILED(item->parent()) {
        m_element = nullptr;
        return;
    }
    const EngravingObject* p = item->parent();
    const Score* ps = p->isEngravingItem() ? static_cast<const EngravingItem*>(p)->score() : nullptr;
    if (p->isEngravingItem() && ps != item->score()) {
        LOGE() << "ASSERT FAILED: Item " << item->typeName() << " is in a different score to its parent " << p->typeName();
    }
}

const char* AddElement::name() const
{
    static char buf[64];
    return areDescribe(buf, "Add:   ", m_element, false);
}

void AddElement::endUndoRedo(bool isUndo) const
{
    if (m_element->isClef() || m_element->isKeySig()) {
        m_element->triggerLayout();
        areLayoutFromNextClefOrKey(m_element);
    } else if (areHasTupletWalk(m_element)) {
        if (isUndo) {
            areLeaveTuplets(m_element);
        } else {
            areJoinTuplets(m_element);
        }
    }
}

void AddElement::redo(EditData*)
{
    if (!m_element) {
        return;
    }
    if (!m_element->isTuplet()) {
        m_element->score()->addElement(m_element);
        updateStaffTextCache(m_element, m_element->score());
    }
    endUndoRedo(false);
}

void AddElement::undo(EditData*)
{
    if (!m_element) {
        return;
    }
    if (!m_element->isTuplet()) {
        m_element->score()->removeElement(m_element);
        updateStaffTextCache(m_element, m_element->score());
    }
    endUndoRedo(true);
}

void AddElement::cleanup(bool done)
{
    // Discarded while undone: nobody else holds the item.
    if (!done && m_element) {
        if (UndoStack* stack = m_element->score() ? m_element->score()->undoStack() : nullptr) {
            stack->excludeElementFromSelectionInfo(m_element);
        }
        delete m_element;
        m_element = nullptr;
    }
}

std::vector<EngravingObject*> AddElement::objectItems() const
{
    return compoundObjects(m_element);
}

bool AddElement::isFiltered(Filter f, const EngravingItem* target) const
{
    if (!m_element) {
        return false;
    }
    if (f == Filter::AddElement) {
        return target == m_element;
    }
    if (f == Filter::AddElementLinks && target) {
        const EngravingObjectList links = target->linkList();
        return std::find(links.begin(), links.end(), m_element) != links.end();
    }
    return false;
}

// ---------------------------------------------------------------------------------------------
// RemoveElement
// ---------------------------------------------------------------------------------------------

RemoveElement::RemoveElement(EngravingItem* item)
    : m_element(item)
{
    ON_ASSERT_FAILED(item) {
        return;
    }
    if (item->generated()) {
        LOGE() << "ASSERT FAILED: Generated item " << item->typeName() << " passed to RemoveElement";
    }
    Score* score = item->score();
    if (!score) {
        return;
    }
    if (item->isNote()) {
        areRemoveNote(static_cast<Note*>(item));
    } else if (areHasTupletWalk(item)) {
        DurationElement* de = static_cast<DurationElement*>(item);
        if (Tuplet* t = de->tuplet(); t && t->elements().size() <= 1) {
            score->doUndoRemoveElement(t);
        }
        if (item->isChord()) {
            Chord* chord = static_cast<Chord*>(item);
            if (chord->tremoloTwoChord()) {
                score->doUndoRemoveElement(chord->tremoloTwoChord());
            }
            if (Arpeggio* a = chord->arpeggio()) {
                a->rebaseStartAnchor(AnchorRebaseDirection::DOWN);
            } else if (Arpeggio* sa = chord->spanArpeggio();
                       sa && sa->track() + static_cast<track_idx_t>(sa->span()) - 1 == chord->track()) {
                sa->rebaseEndAnchor(AnchorRebaseDirection::UP);
            }
            const std::vector<Note*> notes = chord->notes();
            for (const Note* n : notes) {
                areRemoveNote(n);
            }
        }
    }
}

const char* RemoveElement::name() const
{
    static char buf[64];
    return areDescribe(buf, "Remove:", m_element, true);
}

void RemoveElement::redo(EditData*)
{
    if (!m_element || m_element->isTuplet()) {
        return;
    }
    Score* score = m_element->score();
    score->removeElement(m_element);
    updateStaffTextCache(m_element, score);
    if (m_element->isKeySig() || m_element->isClef()) {
        areLayoutFromNextClefOrKey(m_element);
    } else if (areHasTupletWalk(m_element)) {
        areLeaveTuplets(m_element);
        if (m_element->isChord()) {
            for (Note* n : static_cast<Chord*>(m_element)->notes()) {
                n->disconnectTiedNotes();
            }
        }
    }
}

void RemoveElement::undo(EditData*)
{
    if (!m_element || m_element->isTuplet()) {
        return;
    }
    Score* score = m_element->score();
    score->addElement(m_element);
    updateStaffTextCache(m_element, score);
    if (m_element->isKeySig() || m_element->isClef()) {
        areLayoutFromNextClefOrKey(m_element);
    } else if (areHasTupletWalk(m_element)) {
        if (m_element->isChord()) {
            for (Note* n : static_cast<Chord*>(m_element)->notes()) {
                n->connectTiedNotes();
            }
        }
        areJoinTuplets(m_element);
    }
}

void RemoveElement::cleanup(bool done)
{
    // Discarded while done: the item is out of the score for good.
    if (done && m_element) {
        if (UndoStack* stack = m_element->score() ? m_element->score()->undoStack() : nullptr) {
            stack->excludeElementFromSelectionInfo(m_element);
        }
        delete m_element;
        m_element = nullptr;
    }
}

std::vector<EngravingObject*> RemoveElement::objectItems() const
{
    return compoundObjects(m_element);
}

bool RemoveElement::isFiltered(Filter f, const EngravingItem* target) const
{
    if (!m_element) {
        return false;
    }
    if (f == Filter::RemoveElement) {
        return target == m_element;
    }
    if (f == Filter::RemoveElementLinks && target) {
        const EngravingObjectList links = target->linkList();
        return std::find(links.begin(), links.end(), m_element) != links.end();
    }
    return false;
}

// ---------------------------------------------------------------------------------------------
// ChangeElement and ChangeParent
// ---------------------------------------------------------------------------------------------

std::vector<EngravingObject*> ChangeElement::objectItems() const
{
    return { m_oldElement, m_newElement };
}

void ChangeElement::cleanup(bool)
{
    // After every flip the stored new item is the one taken out: nobody else holds it.
    delete m_newElement;
    m_newElement = nullptr;
}

void ChangeElement::flip(EditData*)
{
    if (!m_oldElement || !m_newElement) {
        return;
    }
    if (m_oldElement->links()) {
        m_newElement->linkTo(m_oldElement);
        m_oldElement->unlink();
    }
    m_newElement->setTrack(m_oldElement->track());
    if (m_newElement->isSpanner()) {
        static_cast<Spanner*>(m_newElement)->setTrack2(static_cast<Spanner*>(m_oldElement)->track2());
    }
    Score* score = m_oldElement->score();
    if (!score->selection().isRange()) {
        if (m_oldElement->selected()) {
            score->deselect(m_oldElement);
        }
        if (m_newElement->selected()) {
            score->select(m_newElement, SelectType::ADD, 0);
        }
    }
    if (EngravingObject* p = m_oldElement->explicitParent(); p && p->isEngravingItem()) {
        static_cast<EngravingItem*>(p)->change(m_oldElement, m_newElement);
    } else {
        m_newElement->setScore(score);
        score->removeElement(m_oldElement);
        score->addElement(m_newElement);
    }
    if (m_newElement->type() == ElementType::TEMPO_TEXT) {
        TempoText* tt = static_cast<TempoText*>(m_newElement);
        if (EngravingItem* p = tt->parentItem(); p && p->isSegment()) {
            Segment* seg = static_cast<Segment*>(p);
            score->setTempo(seg, tt->tempo());
        }
    } else if (m_newElement->isKeySig() && !m_newElement->generated()) {
        if (Staff* st = m_newElement->staff()) {
            st->setKey(m_newElement->tick(), static_cast<KeySig*>(m_newElement)->keySigEvent());
        }
    }
    if (m_newElement->isSpannerSegment()) {
        if (EngravingObject* op = m_oldElement->explicitParent(); op && op->isSystem()) {
            static_cast<System*>(op)->remove(m_oldElement);
        }
        if (EngravingObject* np = m_newElement->explicitParent(); np && np->isSystem()) {
            static_cast<System*>(np)->add(m_newElement);
        }
    }
    updateStaffTextCache(m_newElement, score);
    std::swap(m_oldElement, m_newElement);
    m_oldElement->triggerLayout();
    m_newElement->triggerLayout();
}

std::vector<EngravingObject*> ChangeParent::objectItems() const
{
    return { m_element };
}

void ChangeParent::flip(EditData*)
{
    if (!m_element || !m_parent) {
        return;
    }
    EngravingItem* oldParent = m_element->parentItem();
    const staff_idx_t oldStaff = m_element->staffIdx();
    if (oldParent) {
        oldParent->remove(m_element);
    }
    m_element->setParent(m_parent);
    m_element->setTrack(m_element->voice() + m_staffIdx * VOICES);
    m_parent->add(m_element);
    m_parent = oldParent;
    m_staffIdx = oldStaff;
    m_element->triggerLayout();
}

// Layout: moving a segment across a bar line
std::vector<EngravingObject*> ChangeSegmentParent::objectItems() const
{
    return { m_segment };
}

void ChangeSegmentParent::flip(EditData*)
{
    if (!m_segment || !m_parent) {
        return;
    }
    Measure* oldParent = m_segment->measure();
    const Fraction oldRtick = m_segment->rtick();
    if (oldParent) {
        oldParent->remove(m_segment);
    }
    m_segment->setParent(m_parent);
    m_segment->setRtick(m_rtick);
    m_parent->add(m_segment);
    m_parent = oldParent;
    m_rtick = oldRtick;
    m_segment->triggerLayout();
}

// ---------------------------------------------------------------------------------------------
// Adding and removing through undo, with the linked copies
// ---------------------------------------------------------------------------------------------

namespace {
// The place of a linked copy in another staff: the same kind of segment at the same tick, or
// the linked copy of the parent item.
EngravingItem* areLinkedParent(EngravingItem* parent, Staff* staff)
{
    if (!parent || !staff) {
        return nullptr;
    }
    Score* score = staff->score();
    if (parent->isSegment()) {
        Segment* seg = static_cast<Segment*>(parent);
        if (score == parent->score()) {
            return seg;
        }
        Measure* m = score->tick2measure(seg->tick());
        return m ? m->undoGetSegment(seg->segmentType(), seg->tick()) : nullptr;
    }
    return parent->findLinkedInStaff(staff);
}
}

void Score::undoAddElement(EngravingItem* element, bool addToLinkedStaves, bool, EngravingItem* elementToRelink)
{
    ON_ASSERT_FAILED(element && element->parent()) {
        return;
    }
    // The score adds an item to its explicit parent: a parent given at creation becomes one.
    if (!element->explicitParent()) {
        element->setParent(element->parent());
    }
    // An item to relink is already in place: only its copies on the other staves are added, linked
    // to it. Adding it again would put it twice into its parent's lists.
    if (!elementToRelink) {
        undo(new AddElement(element));
    }
    Staff* ostaff = element->staff();
    EngravingItem* parent = element->parentItem();
    // Items on a staff appear on its linked staves too, as linked copies.
    if (!addToLinkedStaves || !ostaff || element->systemFlag() || !parent || (!parent->isSegment() && !parent->links())) {
        return;
    }
    for (Staff* staff : ostaff->staffList()) {
        if (staff == ostaff) {
            continue;
        }
        EngravingItem* np = areLinkedParent(parent, staff);
        if (!np) {
            continue;
        }
        EngravingItem* copy = elementToRelink ? elementToRelink->linkedClone() : element->linkedClone();
        copy->setScore(staff->score());
        copy->setParent(np);
        copy->setTrack(staff->idx() * VOICES + element->voice());
        undo(new AddElement(copy));
    }
}

void Score::undoRemoveElement(EngravingItem* element, bool removeLinked)
{
    if (!element) {
        return;
    }
    // Read before any removal: outside an action a removed item is freed at once.
    Measure* repeatFirst = nullptr;
    int repeatCount = 0;
    staff_idx_t repeatStaff = 0;
    if (element->isMeasureRepeat()) {
        const MeasureRepeat* mr = static_cast<const MeasureRepeat*>(element);
        repeatFirst = mr->firstMeasureOfGroup();
        repeatCount = mr->numMeasures();
        repeatStaff = mr->staffIdx();
    }
    std::vector<Segment*> segments;
    const std::vector<EngravingObject*> links = element->links() ? element->linkList()
                                                : std::vector<EngravingObject*> { element };
    for (EngravingObject* o : links) {
        if (!o->isEngravingItem() || (o != element && !removeLinked)) {
            continue;
        }
        EngravingItem* e = static_cast<EngravingItem*>(o);
        Score* sc = e->score();
        if (!sc) {
            continue;
        }
        EngravingObject* parent = e->parent();
        const bool kept = e->generated() || (sc->undoStack() && sc->undoStack()->activeMacro());
        sc->doUndoRemoveElement(e);
        if (parent && parent->isSegment()) {
            Segment* seg = static_cast<Segment*>(parent);
            if (std::find(segments.begin(), segments.end(), seg) == segments.end()) {
                segments.push_back(seg);
            }
        } else if (kept && parent && parent->isSystem()) {
            e->setParent(nullptr);
        }
    }
    Measure* m = repeatFirst;
    for (int i = 0; m && i < repeatCount; ++i) {
        undoChangeMeasureRepeatCount(m, 0, repeatStaff);
        m = m->nextMeasure();
    }
    // A header or trailer segment keeps its place in the measure; other emptied segments go.
    for (Segment* seg : segments) {
        seg->checkEmpty();
        if (!seg->empty()) {
            continue;
        }
        if (seg->header() || seg->trailer()) {
            seg->setEnabled(false);
        } else if (seg->score()) {
            seg->score()->doUndoRemoveElement(seg);
        }
    }
}

void Score::doUndoAddElement(EngravingItem* el)
{
    if (el->generated()) {
        addElement(el);
    } else {
        undo(new AddElement(el));
    }
}

void Score::doUndoRemoveElement(EngravingItem* el)
{
    if (el->generated()) {
        // No command owns a generated item: it goes once the current action is over.
        removeElement(el);
        el->deleteLater();
    } else {
        undo(new RemoveElement(el));
    }
}
