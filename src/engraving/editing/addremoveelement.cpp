/*
 * Undo commands that add, remove, swap and reparent score items, plus the Score methods that carry
 * an add, remove or parent change to every linked copy. AddElement and RemoveElement each hold one
 * item and move it into or out of its score on redo and undo. They keep tuplet membership and the
 * layout after the next clef or key in step, and they delete the item in cleanup once it is out of
 * the score for good. Score::undoAddElement routes by item type: system objects, section breaks,
 * items hung on linked parents, items copied to linked staves, or a plain add to the item's own
 * score. The linked-staff route builds a LinkedCopy for each staff and dispatches to a placeLinked
 * function that gives the copy its parent and track; doUndoAddElement and doUndoRemoveElement push
 * commands unless the item is generated.
 */
#include "addremoveelement.h"

#include <algorithm>
#include <cstdio>
#include <unordered_set>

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

#include "engraving/dom/box.h"
#include "engraving/dom/chordline.h"
#include "engraving/dom/clef.h"
#include "engraving/dom/fretdiagram.h"
#include "engraving/dom/harmony.h"
#include "engraving/dom/instrument.h"
#include "engraving/dom/instrumentchange.h"
#include "engraving/dom/layoutbreak.h"
#include "engraving/dom/linkedobjects.h"
#include "engraving/dom/part.h"
#include "engraving/dom/stafftype.h"
#include "engraving/dom/stringdata.h"
#include "engraving/dom/stringtunings.h"
#include "engraving/style/style.h"

#include "edit.h"
#include "textedit.h"
#include "transpose/transpose.h"

using namespace tes::engraving;

namespace {
// Formats the description of an item into a shared 64-byte buffer, cut at 63 bytes on a
// UTF-8 character boundary.
const char* areDescribe(char (&buf)[64], const char* verb, const EngravingItem* e, bool plainForm)
{
    // A null item is described as the verb followed by "<null>".
    if (!e) {
        std::snprintf(buf, sizeof(buf), "%s <null>", verb);
        return buf;
    }
    int n = 0;
    // Text items show their plain text, segments their subtype, and others their type name, with
    // or without angle brackets as plainForm asks. Each form ends with the item's address.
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
    // snprintf returns the length the full text would need, so 64 or more means the output was cut
    // to fit the buffer.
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
    // Works outward from the innermost tuplet. For example, a chord alone in tuplet A, where A
    // sits in tuplet B beside another member: the chord leaves A, A is now empty and leaves B, B
    // stays non-empty and the walk stops.
    while (Tuplet* t = de->tuplet()) {
        t->remove(e);
        // A tuplet that still has members keeps its place in its own tuplet.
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
        // A size of exactly one means the tuplet was empty before this add. It must then rejoin
        // its own tuplet, mirroring areLeaveTuplets.
        if (t->elements().size() != 1) {
            break;
        }
        e = t;
        de = t;
    }
}

bool areHasTupletWalk(const EngravingItem* e)
{
    // Only these kinds take part in the tuplet walks, and the static casts to DurationElement
    // there rely on this check.
    return e->isRest() || e->isMMRest() || e->isMeasureRepeat() || e->isChord();
}

// Removes through undo what would dangle when the note goes.
void areRemoveNote(const Note* note)
{
    Score* score = note->score();
    // A forward tie goes with the note only when it reaches an end note.
    if (Tie* tie = note->tieFor(); tie && tie->endNote()) {
        score->doUndoRemoveElement(tie);
    }
    if (Tie* tie = note->tieBack()) {
        const TieJumpPointList* jumps = tie->tieJumpPoints();
        // A back tie with more than one jump point changes type instead of being removed, so its
        // other jump points keep a tie.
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
    // Layout reruns from the next clef or key change on the staff, since the removed or added one
    // governed the music up to there.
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
    // A null item leaves the command inert; redo and undo check for it.
    ON_ASSERT_FAILED(item) {
        return;
    }
    // A generated item is only logged; it is still stored and added.
    if (item->generated()) {
        LOGE() << "ASSERT FAILED: Generated item " << item->typeName() << " passed to AddElement";
    }
    // An item without a parent has no place to go: the command does nothing.
    ON_ASSERT_FAILED(item->parent()) {
        // Clearing the item makes redo, undo and cleanup skip it.
        m_element = nullptr;
        return;
    }
    const EngravingObject* p = item->parent();
    const Score* ps = p->isEngravingItem() ? static_cast<const EngravingItem*>(p)->score() : nullptr;
    // A parent in another score is only logged; the command still goes ahead.
    if (p->isEngravingItem() && ps != item->score()) {
        LOGE() << "ASSERT FAILED: Item " << item->typeName() << " is in a different score to its parent " << p->typeName();
    }
}

const char* AddElement::name() const
{
    // The buffer is shared by every AddElement, so the returned text stays valid only until the
    // next call.
    static char buf[64];
    return areDescribe(buf, "Add:   ", m_element, false);
}

void AddElement::endUndoRedo(bool isUndo) const
{
    // Clefs and keys need layout from the next change. Tuplet members leave their tuplets on undo
    // and rejoin them on redo.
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
        // The staff text cache is refreshed after each add and removal, so it never holds an item
        // that is out of the score.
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
        // The item leaves the undo stack's selection info before it is deleted, so no dangling
        // pointer remains there.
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
    // AddElement matches only the item itself; AddElementLinks also matches when the item is in
    // the target's link list.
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
    // Without a score none of the dependent items are removed.
    Score* score = item->score();
    if (!score) {
        return;
    }
    // A note takes its ties and its note-anchored spanners with it.
    if (item->isNote()) {
        areRemoveNote(static_cast<Note*>(item));
    } else if (areHasTupletWalk(item)) {
        DurationElement* de = static_cast<DurationElement*>(item);
        // A tuplet that holds only this item, or nothing, is removed too, through undo.
        if (Tuplet* t = de->tuplet(); t && t->elements().size() <= 1) {
            score->doUndoRemoveElement(t);
        }
        if (item->isChord()) {
            Chord* chord = static_cast<Chord*>(item);
            // A two-chord tremolo cannot outlive either of its chords.
            if (chord->tremoloTwoChord()) {
                score->doUndoRemoveElement(chord->tremoloTwoChord());
            }
            if (Arpeggio* a = chord->arpeggio()) {
                // A chord's own arpeggio moves its start anchor down. A spanning arpeggio moves
                // its end anchor up when its last track is this chord's, for example track 4 with
                // span 3 ending on track 6.
                a->rebaseStartAnchor(AnchorRebaseDirection::DOWN);
            } else if (Arpeggio* sa = chord->spanArpeggio();
                       sa && sa->track() + static_cast<track_idx_t>(sa->span()) - 1 == chord->track()) {
                sa->rebaseEndAnchor(AnchorRebaseDirection::UP);
            }
            // Iterates over a copy of the note list, and every note's ties and spanners go through
            // undo.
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
    // Same shared buffer as AddElement::name, with the plain form for items other than text and
    // segments.
    return areDescribe(buf, "Remove:", m_element, true);
}

void RemoveElement::redo(EditData*)
{
    // Tuplets are not passed to the score; they change only through their members' tuplet walks.
    if (!m_element || m_element->isTuplet()) {
        return;
    }
    Score* score = m_element->score();
    score->removeElement(m_element);
    updateStaffTextCache(m_element, score);
    // Redo removes first and then fixes layout or leaves the tuplets and disconnects the chord's
    // ties. Undo runs the same steps in reverse order.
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
                // Ties are reconnected before the chord rejoins its tuplets, the reverse of redo.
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
        // Deleted only when the removal stands. An undone removal leaves the item in the score,
        // which then owns it again.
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
    // Both items are reported, since either one may be in the score, depending on the flip count.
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
    // The new item joins the old item's link list and the old one leaves it, so linked copies now
    // follow the new item.
    if (m_oldElement->links()) {
        m_newElement->linkTo(m_oldElement);
        m_oldElement->unlink();
    }
    // The new item takes the old item's track, and for spanners its end track as well.
    m_newElement->setTrack(m_oldElement->track());
    if (m_newElement->isSpanner()) {
        static_cast<Spanner*>(m_newElement)->setTrack2(static_cast<Spanner*>(m_oldElement)->track2());
    }
    Score* score = m_oldElement->score();
    // Outside a range selection the selection moves from the old item to the new one.
    if (!score->selection().isRange()) {
        if (m_oldElement->selected()) {
            score->deselect(m_oldElement);
        }
        if (m_newElement->selected()) {
            score->select(m_newElement, SelectType::ADD, 0);
        }
    }
    // A parent item swaps the two children itself. Without one, the score removes the old item and
    // adds the new.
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
            // Tempo text under a segment sets its tempo in the score's tempo map at that segment.
            score->setTempo(seg, tt->tempo());
        }
    } else if (m_newElement->isKeySig() && !m_newElement->generated()) {
        if (Staff* st = m_newElement->staff()) {
            // A non-generated key signature updates the staff's key at its tick.
            st->setKey(m_newElement->tick(), static_cast<KeySig*>(m_newElement)->keySigEvent());
        }
    }
    if (m_newElement->isSpannerSegment()) {
        if (EngravingObject* op = m_oldElement->explicitParent(); op && op->isSystem()) {
            // Spanner segments are also listed by their system, so the system's list swaps them
            // too.
            static_cast<System*>(op)->remove(m_oldElement);
        }
        if (EngravingObject* np = m_newElement->explicitParent(); np && np->isSystem()) {
            static_cast<System*>(np)->add(m_newElement);
        }
    }
    updateStaffTextCache(m_newElement, score);
    // After the swap the next flip reverses this one, which lets one flip serve both undo and
    // redo.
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
    // The track is rebuilt on the stored staff with the same voice, for example voice 2 on staff 3
    // gives 2 + 3 × kVoices.
    m_element->setTrack(m_element->voice() + m_staffIdx * kVoices);
    m_parent->add(m_element);
    // The old parent and staff are stored, so the next flip moves the item back.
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
    // The segment takes its stored position within the new measure; the old measure and position
    // are kept for the next flip.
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
// Types whose items are copied to a linked staff even when their voice has no counterpart there
// (they then go to voice 0 of that staff).
bool areTrackFree(ElementType t)
{
    // Copied to voice 0 of a linked staff even when their own voice has no counterpart there.
    static const std::unordered_set<ElementType> types {
        ElementType::SYMBOL, ElementType::IMAGE, ElementType::TREMOLOBAR, ElementType::DYNAMIC,
        ElementType::EXPRESSION, ElementType::STAFF_TEXT, ElementType::PLAYTECH_ANNOTATION, ElementType::CAPO,
        ElementType::STRING_TUNINGS, ElementType::STICKING, ElementType::FRET_DIAGRAM, ElementType::HARMONY,
        ElementType::HAIRPIN, ElementType::OTTAVA, ElementType::TRILL, ElementType::SLUR,
        ElementType::HAMMER_ON_PULL_OFF, ElementType::VIBRATO, ElementType::TEXTLINE, ElementType::PEDAL,
        ElementType::LYRICS, ElementType::PARTIAL_LYRICSLINE, ElementType::CLEF, ElementType::AMBITUS,
    };
    return types.count(t) > 0;
}

// Staff-bound annotations: copied only to linked staves at the same place in their part, so a
// linked tablature staff under its standard staff does not repeat them.
bool areSamePositionOnly(ElementType t)
{
    // Skipped on a linked staff that sits at a different position in its part, for example a
    // tablature staff linked under its standard staff.
    static const std::unordered_set<ElementType> types {
        ElementType::DYNAMIC, ElementType::EXPRESSION, ElementType::LYRICS, ElementType::FIGURED_BASS,
        ElementType::STAFF_TEXT, ElementType::SYSTEM_TEXT, ElementType::PLAY_COUNT_TEXT,
        ElementType::PLAYTECH_ANNOTATION, ElementType::CAPO, ElementType::STRING_TUNINGS,
        ElementType::TRIPLET_FEEL, ElementType::FRET_DIAGRAM, ElementType::HARMONY, ElementType::WHAMMY_BAR,
        ElementType::PARTIAL_LYRICSLINE,
    };
    return types.count(t) > 0;
}

bool areIsTextLineBase(ElementType t)
{
    switch (t) {
    case ElementType::VOLTA: case ElementType::HAIRPIN: case ElementType::OTTAVA: case ElementType::LET_RING:
    case ElementType::GRADUAL_TEMPO_CHANGE: case ElementType::PALM_MUTE: case ElementType::WHAMMY_BAR:
    case ElementType::RASGUEADO: case ElementType::HARMONIC_MARK: case ElementType::PICK_SCRAPE:
    case ElementType::TEXTLINE: case ElementType::PEDAL: case ElementType::NOTELINE:
        return true;
    default:
        return false;
    }
}

// Text lines count as system objects only when their system flag is set.
bool areIsSystemTextLine(const EngravingItem* e)
{
    return areIsTextLineBase(e->type()) && e->systemFlag();
}

bool areSystemRoute(const EngravingItem* e)
{
    // Markers, jumps, tempo and system texts, rehearsal marks and system text lines are copied to
    // every score's system-object staves.
    switch (e->type()) {
    case ElementType::MARKER: case ElementType::JUMP: case ElementType::TEMPO_TEXT: case ElementType::SYSTEM_TEXT:
    case ElementType::PLAY_COUNT_TEXT: case ElementType::TRIPLET_FEEL: case ElementType::REHEARSAL_MARK:
        return true;
    default:
        return areIsSystemTextLine(e);
    }
}

bool areParentLinkRoute(const EngravingItem* e)
{
    switch (e->type()) {
    case ElementType::TEXT: case ElementType::LAISSEZ_VIB: case ElementType::PARTIAL_TIE: case ElementType::NOTE:
    case ElementType::FINGERING: case ElementType::BEND: case ElementType::GLISSANDO: case ElementType::NOTELINE:
    case ElementType::GUITAR_BEND: case ElementType::PARENTHESIS:
        return true;
    case ElementType::CHORD:
        // Chords other than normal ones, such as grace chords, follow the links of the chord they
        // hang on.
        return static_cast<const Chord*>(e)->noteType() != NoteType::NORMAL;
    case ElementType::SYMBOL: case ElementType::IMAGE:
        // Symbols and images on a segment take the linked-staff route; on any other parent they
        // follow that parent's links.
        return !(e->explicitParent() && e->explicitParent()->isSegment());
    default:
        return false;
    }
}

bool areLinkedStaffRoute(ElementType t)
{
    switch (t) {
    case ElementType::SLUR: case ElementType::TIE: case ElementType::ARPEGGIO: case ElementType::CHORD_BRACKET:
    case ElementType::CLEF: case ElementType::AMBITUS: case ElementType::SYMBOL: case ElementType::BREATH:
    case ElementType::ARTICULATION: case ElementType::ORNAMENT: case ElementType::FERMATA:
    case ElementType::CHORDLINE: case ElementType::DYNAMIC: case ElementType::EXPRESSION: case ElementType::LYRICS:
    case ElementType::FIGURED_BASS: case ElementType::STAFF_TEXT: case ElementType::PLAYTECH_ANNOTATION:
    case ElementType::CAPO: case ElementType::STRING_TUNINGS: case ElementType::INSTRUMENT_CHANGE:
    case ElementType::FRET_DIAGRAM: case ElementType::HARMONY: case ElementType::HARP_DIAGRAM:
    case ElementType::TREMOLOBAR: case ElementType::HAIRPIN: case ElementType::OTTAVA: case ElementType::TRILL:
    case ElementType::LET_RING: case ElementType::VIBRATO: case ElementType::PALM_MUTE:
    case ElementType::WHAMMY_BAR: case ElementType::TEXTLINE: case ElementType::PEDAL:
    case ElementType::PARTIAL_LYRICSLINE: case ElementType::IMAGE: case ElementType::STICKING:
    case ElementType::TREMOLO_TWOCHORD: case ElementType::TREMOLO_SINGLECHORD:
    case ElementType::HAMMER_ON_PULL_OFF: case ElementType::TAPPING:
        return true;
    default:
        return false;
    }
}

Segment* areParentSegment(const EngravingItem* e)
{
    EngravingObject* p = e->explicitParent();
    return p && p->isSegment() ? static_cast<Segment*>(p) : nullptr;
}

//! The first linked copy of e that lies in the score on the track.
EngravingItem* areLinkedOnTrack(EngravingItem* e, const Score* score, track_idx_t track)
{
    if (!e) {
        return nullptr;
    }
    // Returns the first match in link-list order, or null when no copy is on that track of that
    // score.
    for (EngravingObject* o : e->linkList()) {
        if (!o || !o->isEngravingItem()) {
            continue;
        }
        EngravingItem* c = static_cast<EngravingItem*>(o);
        if (c->score() == score && c->track() == track) {
            return c;
        }
    }
    return nullptr;
}

//! The chord-rest segment in force at the tick in the score, looked up, never made.
Segment* areFoundSegment(const Score* sc, SegmentType type, const Fraction& tick)
{
    // Returns null when the score has no measure or no segment of that type at the tick.
    Measure* m = sc->tick2measure(tick);
    return m ? m->findSegment(type, tick) : nullptr;
}

//! The linked copy of the note on the staff.
Note* areNoteOnStaff(EngravingItem* note, const Staff* staff)
{
    if (!note || !note->isNote()) {
        return nullptr;
    }
    // Returns null unless the copy found on the staff is itself a note.
    EngravingItem* c = note->findLinkedInStaff(staff);
    return c && c->isNote() ? static_cast<Note*>(c) : nullptr;
}

void areDeselect(EngravingItem* copy)
{
    // Copies start unselected, so an edit never selects items in other scores.
    copy->setSelected(false);
}
}

//---------------------------------------------------------------------------------------------
// Adding an item with its linked copies
//---------------------------------------------------------------------------------------------

void Score::undoAddElement(EngravingItem* element, bool addToLinkedStaves, bool ctrlModifier, EngravingItem* elementToRelink)
{
    if (!element) {
        return;
    }
    // The score adds an item to its explicit parent: a parent given at creation becomes one.
    if (!element->explicitParent() && element->parent()) {
        // Setting the same parent again makes it explicit. Every route below reads explicitParent.
        element->setParent(element->parent());
    }
    // The routes are tried in order, and the first one that matches handles the item.
    if (areSystemRoute(element)) {
        undoAddSystemElement(element, addToLinkedStaves, ctrlModifier, elementToRelink);
        return;
    }
    if (element->type() == ElementType::LAYOUT_BREAK && static_cast<LayoutBreak*>(element)->isSectionBreak()) {
        undoAddSectionBreak(static_cast<LayoutBreak*>(element));
        return;
    }
    if (areParentLinkRoute(element)) {
        undoAddToLinkedParents(element, addToLinkedStaves);
        return;
    }
    // Items without a staff, or of a kind not copied to linked staves, are added to their own
    // score only.
    if (!element->staff() || !areLinkedStaffRoute(element->type())) {
        element->score()->doUndoAddElement(element);
        return;
    }
    undoAddToLinkedStaves(element, addToLinkedStaves, elementToRelink);
}

void Score::undoAddSystemElement(EngravingItem* element, bool addToLinkedStaves, bool ctrlModifier,
                                 EngravingItem* elementToRelink)
{
    Staff* ostaff = element->staff();
    // An item without a track counts as voice 0.
    const voice_idx_t voice = element->track() == orva::nidx ? 0 : element->track() % kVoices;
    const bool textLine = areIsSystemTextLine(element);

    std::vector<Staff*> staves;
    // Without linking, the item goes to its own staff alone.
    if (!addToLinkedStaves) {
        staves.push_back(ostaff);
    } else if (ctrlModifier && textLine) {
        // A staff-level line: it and its copies leave the system objects.
        element->setSystemFlag(false);
        if (ostaff) {
            staves = ostaff->staffList();
        }
    } else {
        // Otherwise every score's first staff and its system-object staves each receive the item
        // or a copy.
        for (Score* sc : scoreList()) {
            staves.push_back(sc->staff(0));
            for (Staff* st : sc->systemObjectStaves()) {
                ON_ASSERT_FAILED(st->idx() != orva::nidx) {
                    continue;
                }
                staves.push_back(st);
            }
        }
    }
    if (elementToRelink) {
        // When relinking, the item's own staff is skipped, since the item is already there.
        std::erase(staves, ostaff);
    }

    Segment* srcSeg = areParentSegment(element);
    const Fraction segTick = srcSeg ? srcSeg->tick() : element->tick();
    Measure* srcMeasure = element->findMeasure();
    const Fraction measureTick = srcMeasure ? srcMeasure->tick() : segTick;
    const track_idx_t track = element->track();
    const track_idx_t track2 = element->isSpanner() ? static_cast<Spanner*>(element)->track2() : track;

    bool itemUsed = false;
    for (Staff* st : staves) {
        if (!st) {
            continue;
        }
        Score* sc = st->score();
        const track_idx_t base = st->idx() * kVoices;
        EngravingItem* copy = nullptr;
        // The item itself goes to the first listed staff of its own score; copies go elsewhere.
        if (ostaff && sc == ostaff->score() && !itemUsed) {
            copy = element;
            itemUsed = true;
        } else {
            copy = element->linkedClone();
            copy->setScore(sc);
            areDeselect(copy);
            copy->setTrack(base + voice);
        }
        if (textLine) {
            Spanner* sp = static_cast<Spanner*>(copy);
            // The end track moves by the same amount as the start track. A line on tracks 0 to 4
            // copied to track 8 spans 8 to 12.
            sp->setTrack2(track2 + (copy->track() - track));
            sp->computeStartElement();
            sp->computeEndElement();
        } else if (copy->type() == ElementType::MARKER || copy->type() == ElementType::JUMP) {
            Measure* m = sc->tick2measure(measureTick);
            if (!m) {
                // A copy whose score has no measure at the tick is not added.
                continue;
            }
            copy->setTrack(base);
            copy->setParent(m);
        } else if (copy->type() == ElementType::PLAY_COUNT_TEXT) {
            // Play count text belongs to the end bar line at its tick, so the measure is the one
            // that holds the point just before that tick.
            Measure* m = sc->tick2measure(segTick - Fraction(1, 1920));
            if (!m) {
                continue;
            }
            copy->setTrack(base);
            copy->setParent(m->undoGetSegment(SegmentType::EndBarLine, segTick));
        } else {
            Measure* m = sc->tick2measure(segTick);
            if (!m) {
                continue;
            }
            copy->setTrack(base);
            // Other system items go on the chord-rest segment at the tick, made through undo if
            // missing.
            copy->setParent(m->undoGetSegment(SegmentType::ChordRest, segTick));
        }
        sc->doUndoAddElement(copy);
    }
}

void Score::undoAddSectionBreak(LayoutBreak* element)
{
    // The break is added to its own score before any copies are made.
    element->score()->doUndoAddElement(element);
    EngravingObject* parent = element->explicitParent();
    if (!parent || !parent->isEngravingItem()) {
        return;
    }
    MeasureBase* mb = static_cast<MeasureBase*>(parent);
    Measure* m = nullptr;
    if (mb->isBox()) {
        // A frame with linked copies puts a copy on each linked frame in the other scores and
        // stops there.
        if (mb->links()) {
            for (EngravingObject* o : mb->linkList()) {
                if (o == mb || !o->isEngravingItem() || !static_cast<EngravingItem*>(o)->isBox()) {
                    continue;
                }
                Box* frame = static_cast<Box*>(o);
                if (frame->score() == element->score()) {
                    continue;
                }
                EngravingItem* copy = element->linkedClone();
                copy->setScore(frame->score());
                copy->setParent(frame);
                frame->score()->doUndoAddElement(copy);
            }
            return;
        }
        // A frame without copies in the parts stands for the measure before it.
        m = mb->prevMeasure();
    } else if (mb->isMeasure()) {
        m = static_cast<Measure*>(mb);
    }
    if (!m) {
        return;
    }
    for (Score* sc : scoreList()) {
        if (sc == element->score()) {
            continue;
        }
        // Each other score gets a copy on its measure at the same tick. Scores with no measure
        // there are skipped.
        Measure* target = sc->tick2measure(m->tick());
        if (!target) {
            continue;
        }
        EngravingItem* copy = element->linkedClone();
        copy->setScore(sc);
        copy->setParent(target);
        sc->doUndoAddElement(copy);
    }
}

void Score::undoAddToLinkedParents(EngravingItem* element, bool addToLinkedStaves)
{
    EngravingObject* p = element->explicitParent();
    EngravingItem* parent = p && p->isEngravingItem() ? static_cast<EngravingItem*>(p) : nullptr;
    LinkedObjects* links = parent ? parent->links() : nullptr;
    // The part name of a part score belongs to that score alone.
    if (element->type() == ElementType::TEXT && static_cast<TextBase*>(element)->textStyleType() == TextStyleType::INSTRUMENT_EXCERPT) {
        links = nullptr;
    }
    // Without a linked parent, or with linking off, only the own score gets the item.
    if (!parent || !links || !addToLinkedStaves) {
        element->score()->doUndoAddElement(element);
        return;
    }
    const bool noteSpanner = element->type() == ElementType::GLISSANDO || element->type() == ElementType::NOTELINE || element->type() == ElementType::GUITAR_BEND;
    // The list may grow while copies go in (a copied note links to its own list): walk a copy.
    const std::vector<EngravingObject*> targets(links->begin(), links->end());
    for (EngravingObject* o : targets) {
        if (!o || !o->isEngravingItem()) {
            continue;
        }
        EngravingItem* e = static_cast<EngravingItem*>(o);
        EngravingItem* copy = nullptr;
        if (e == parent) {
            // The original goes on its own parent, and each linked parent gets a clone.
            copy = element;
        } else if (noteSpanner) {
            Spanner* sp = static_cast<Spanner*>(element);
            // A note spanner copy needs end notes on both sides of the linked copy, or it is
            // skipped.
            EngravingItem* end = Spanner::endElementFromSpanner(sp, e);
            if (!end || !e->isNote() || !end->isNote()) {
                continue;
            }
            Spanner* c = static_cast<Spanner*>(element->linkedClone());
            c->setNoteSpan(static_cast<Note*>(e), static_cast<Note*>(end));
            if (element->type() == ElementType::GUITAR_BEND && element->staffType() && element->staffType()->isTabStaff()) {
                // A guitar bend added on a tablature staff makes the end note visible on each
                // linked copy.
                end->setVisible(true);
            }
            copy = c;
        } else if (element->type() == ElementType::FINGERING) {
            const Staff* st = e->staff();
            // A fingering is not copied to a tablature staff whose staff type hides fingering.
            if (st && st->isTabStaff(e->tick()) && !st->staffType(e->tick())->showTabFingering()) {
                continue;
            }
            copy = element->linkedClone();
        } else {
            copy = element->linkedClone();
        }
        copy->setScore(e->score());
        areDeselect(copy);
        copy->setParent(e);
        // A copy lives on the track of the item it hangs on.
        if (copy != element && !copy->isSpanner() && e->track() != orva::nidx) {
            copy->setTrack(e->track());
        }
        e->score()->doUndoAddElement(copy);
    }
}

void Score::undoAddToLinkedStaves(EngravingItem* element, bool addToLinkedStaves, EngravingItem* elementToRelink)
{
    Staff* ostaff = element->staff();
    const track_idx_t strack = element->track();
    const voice_idx_t voice = strack % kVoices;
    const ElementType et = element->type();

    // The route is taken only when the item has a staff, so ostaff is set here.
    std::vector<Staff*> staves = addToLinkedStaves ? ostaff->staffList() : std::vector<Staff*> { ostaff };
    if (elementToRelink) {
        std::erase(staves, ostaff);
    }

    for (Staff* staff : staves) {
        Score* score = staff->score();
        const staff_idx_t staffIdx = staff->idx();
        track_idx_t linkedTrack = ostaff->getLinkedTrackInStaff(staff, strack);
        // With no counterpart voice, only voice-0 items of track-free types go on, placed on voice
        // 0 of the linked staff; any other item skips that staff.
        if (linkedTrack == orva::nidx) {
            if (voice != 0 || !areTrackFree(et)) {
                continue;
            }
            linkedTrack = staffIdx * kVoices;
        }
        EngravingItem* ne = nullptr;
        if (staff == ostaff) {
            ne = element;
        } else {
            // Same-position-only annotations skip linked staves at another position in their part.
            if (staff->rstaff() != ostaff->rstaff() && areSamePositionOnly(et)) {
                continue;
            }
            ne = element->linkedClone();
            ne->setScore(score);
            areDeselect(ne);
            ne->setTrack(linkedTrack);
            if (ne->type() == ElementType::FRET_DIAGRAM) {
                // A fret diagram's chord symbol moves with it to the new score and track.
                if (Harmony* h = static_cast<FretDiagram*>(ne)->harmony()) {
                    h->setScore(score);
                    h->setSelected(false);
                    h->setTrack(linkedTrack);
                }
            }
        }
        // A copy with no place ends the walk, so later staves get no copy.
        if (!placeLinkedStaffCopy(element, ne, staff, linkedTrack)) {
            return;
        }
        // The copy reads the style of its own score.
        ne->styleChanged();
        if (elementToRelink) {
            // When relinking, the existing item joins the copy's link list; if the copy has no
            // list, the two are linked directly.
            if (LinkedObjects* l = ne->links()) {
                elementToRelink->setLinks(l);
                l->push_back(elementToRelink);
            } else {
                ne->linkTo(elementToRelink);
            }
        }
    }
}

namespace {
// Where placing a linked copy left it.
enum class LinkedCopyPlace : unsigned char {
    Missing, // its place is not on the linked staff: nothing is added
    Found,   // it has its parent and track there: the caller adds it
    Added,   // it is added already, with what follows from it (a transposition)
};

// One copy to place: the original, the copy (the original itself on its own staff), the linked
// staff with its score and the copy's track there, the score the edit runs on, and the original's
// parent item (null when it has none).
struct LinkedCopy {
    EngravingItem* element = nullptr;
    EngravingItem* copy = nullptr;
    Staff* staff = nullptr;
    Score* score = nullptr;
    Score* editScore = nullptr;
    // The copy's track on the linked staff, from getLinkedTrackInStaff, or voice 0 of that staff.
    track_idx_t track = 0;
    EngravingItem* parent = nullptr;
};

// The segment of the same kind and tick as src in the score's measure of src's measure; null
// when the score has none there.
Segment* sameSegmentIn(Score* score, const Segment* src)
{
    // Returns null when the score has no measure at the source's measure tick, or no such segment
    // in it.
    Measure* m = score->tick2measure(src->measure()->tick());
    return m ? m->findSegment(src->segmentType(), src->tick()) : nullptr;
}

// Articulations, ornaments and tapping: on the linked chord-rest, or on the linked bar line.
LinkedCopyPlace placeLinkedMark(const LinkedCopy& c)
{
    EngravingItem* parent = c.parent;
    if (!parent) {
        return LinkedCopyPlace::Missing;
    }
    Segment* seg = nullptr;
    if (parent->isChordRest()) {
        // A mark on a chord-rest goes to the chord-rest segment at that chord-rest's tick.
        const Fraction t = static_cast<ChordRest*>(parent)->segment()->tick();
        seg = areFoundSegment(c.score, SegmentType::ChordRest, t);
    } else {
        // A mark on a bar line: the bar line ends the measure before its tick.
        Segment* ps = parent->explicitParent() && parent->explicitParent()->isSegment()
                      ? static_cast<Segment*>(parent->explicitParent()) : nullptr;
        if (ps) {
            const Fraction t = ps->tick();
            Measure* m = c.score->tick2measure(t);
            // A bar line at the start of a measure ends the measure before it, so its end bar line
            // segment is looked up there.
            if (m && m->tick() == t) {
                m = m->prevMeasure();
            }
            seg = m ? m->findSegment(SegmentType::EndBarLine, t) : nullptr;
        }
    }
    if (!seg) {
        return LinkedCopyPlace::Missing;
    }
    c.copy->setTrack(c.track);
    if (parent->isChord() && static_cast<Chord*>(parent)->isGrace()) {
        // A mark on a grace chord goes on the linked grace chord, not on the segment's main item.
        c.copy->setParent(findLinkedChord(static_cast<Chord*>(parent), c.staff));
    } else {
        c.copy->setParent(seg->element(c.track));
    }
    return LinkedCopyPlace::Found;
}

// Chord lines and lyrics: on the linked chord-rest; a chord line also on the linked grace chord
// and note.
LinkedCopyPlace placeLinkedChordRestChild(const LinkedCopy& c)
{
    EngravingItem* parent = c.parent;
    if (!parent || !parent->isChordRest()) {
        return LinkedCopyPlace::Missing;
    }
    ChordRest* cr = static_cast<ChordRest*>(parent);
    Segment* seg = areFoundSegment(c.score, SegmentType::ChordRest, cr->segment()->tick());
    if (!seg) {
        return LinkedCopyPlace::Missing;
    }
    c.copy->setTrack(c.track);
    c.copy->setParent(seg->element(c.track));
    if (c.copy->type() == ElementType::CHORDLINE) {
        ChordLine* src = static_cast<ChordLine*>(c.element);
        ChordLine* cl = static_cast<ChordLine*>(c.copy);
        if (cr->isChord() && static_cast<Chord*>(cr)->isGrace()) {
            // A chord line on a grace chord moves to the linked grace chord.
            cl->setParent(findLinkedChord(static_cast<Chord*>(cr), c.staff));
        }
        EngravingObject* np = cl->explicitParent();
        if (src->note() && np && np->isChord()) {
            // The chord line's note is found again by pitch, first unison.
            cl->setNote(static_cast<Chord*>(np)->findNote(src->note()->pitch(), 0));
        }
    }
    return LinkedCopyPlace::Found;
}

// Spanners: the tracks moved to the linked staff; slurs and hammer-ons take the linked end
// items, a text line on notes the notes of the linked staff.
LinkedCopyPlace placeLinkedSpanner(const LinkedCopy& c)
{
    const ElementType et = c.element->type();
    Spanner* sp = static_cast<Spanner*>(c.element);
    Spanner* nsp = static_cast<Spanner*>(c.copy);
    // The end track keeps its offset from the start track. With tracks 4 and 6 copied to track 12,
    // the copy spans 12 to 14.
    nsp->setTrack2(c.track + (sp->effectiveTrack2() - sp->track()));
    nsp->setTrack(c.track);
    // The original keeps its own end items. A copied slur or hammer-on takes the linked items on
    // its new tracks, or keeps the cloned ones when no copy is found.
    if (c.copy != c.element && (et == ElementType::SLUR || et == ElementType::HAMMER_ON_PULL_OFF)) {
        if (EngravingItem* s = areLinkedOnTrack(sp->startElement(), c.score, nsp->track())) {
            nsp->setStartElement(s);
        }
        if (EngravingItem* e = areLinkedOnTrack(sp->endElement(), c.score, nsp->track2())) {
            nsp->setEndElement(e);
        }
    }
    if (c.copy != c.element && et == ElementType::TEXTLINE) {
        // A text line on notes moves to the linked notes on that staff.
        if (c.parent && c.parent->isNote()) {
            if (Note* n = areNoteOnStaff(c.parent, c.staff)) {
                nsp->setParent(n);
            }
        }
        if (sp->endElement() && sp->endElement()->isNote()) {
            if (Note* n = areNoteOnStaff(sp->endElement(), c.staff)) {
                nsp->setEndElement(n);
            }
        }
    }
    return LinkedCopyPlace::Found;
}

// Annotations of a segment (clefs, texts, symbols, diagrams, ...): on the same kind of segment
// of the linked measure, made if missing. A chord symbol copy is added here, transposed when the
// two scores differ in concert pitch.
LinkedCopyPlace placeLinkedAnnotation(const LinkedCopy& c)
{
    EngravingItem* element = c.element;
    EngravingItem* ne = c.copy;
    Score* score = c.score;
    Segment* src = areParentSegment(element);
    if (!src) {
        return LinkedCopyPlace::Missing;
    }
    const Fraction t = src->tick();
    Measure* m = score->tick2measure(t);
    if (!m) {
        return LinkedCopyPlace::Missing;
    }
    // At a measure start, an end bar line or a mid-staff clef belongs to the end of the previous
    // measure.
    if (m->tick() == t && m->prevMeasure()) {
        const bool endBar = src->segmentType() == SegmentType::EndBarLine;
        EngravingItem* se = src->element(element->track());
        const bool clefEnd = src->segmentType() == SegmentType::Clef && se && se->isClef()
                             && !static_cast<Clef*>(se)->isHeader();
        if (endBar || clefEnd) {
            m = m->prevMeasure();
        }
    }
    // The segment is made through undo if missing, so the copy always gets a parent here.
    ne->setParent(m->undoGetSegment(src->segmentType(), t));
    ne->setTrack(c.track);
    if (ne->type() == ElementType::STRING_TUNINGS) {
        StringTunings* stt = static_cast<StringTunings*>(ne);
        // A string tunings copy without string data takes the part's data at that tick.
        if (!stt->stringData() || stt->stringData()->isNull()) {
            if (const StringData* sd = c.staff->part()->stringData(t, c.staff->idx())) {
                stt->setStringData(*sd);
            }
        }
    }
    // A chord symbol copy is added here, so the caller does not add it twice.
    if (ne->isHarmony() && ne != element) {
        score->doUndoAddElement(ne);
        // The copy is transposed only when the two scores differ in concert pitch. The staff's
        // interval is flipped when the target score is not at concert pitch.
        if (score->style().value(Sid::concertPitch).value<bool>() != element->score()->style().value(Sid::concertPitch).value<bool>()) {
            Interval interval = ne->staff() ? ne->staff()->transpose(t) : Interval();
            if (!interval.isZero()) {
                if (!score->style().value(Sid::concertPitch).value<bool>()) {
                    interval.flip();
                }
                Transpose::undoTransposeHarmony(score, static_cast<Harmony*>(ne), interval, true);
            }
        }
        return LinkedCopyPlace::Added;
    }
    return LinkedCopyPlace::Found;
}

// Chord symbols: on the linked fret diagram when they belong to one, else as annotations.
LinkedCopyPlace placeLinkedHarmony(const LinkedCopy& c)
{
    if (c.parent && c.parent->type() == ElementType::FRET_DIAGRAM) {
        // A chord symbol on a fret diagram in another score hangs on the linked diagram; in the
        // same score it keeps its parent.
        if (c.score != c.element->score()) {
            c.copy->setParent(c.parent->findLinkedInScore(c.score));
        }
        return LinkedCopyPlace::Found;
    }
    return placeLinkedAnnotation(c);
}

// Ties: between the linked notes of the linked chords (the end chord may be on another staff).
LinkedCopyPlace placeLinkedTie(const LinkedCopy& c)
{
    Tie* tie = static_cast<Tie*>(c.element);
    Tie* ntie = static_cast<Tie*>(c.copy);
    Note* sn = tie->startNote();
    Note* en = tie->endNote();
    Chord* c1 = sn ? sn->chord() : nullptr;
    Chord* c2 = en ? en->chord() : nullptr;
    // A cross-staff tie keeps its staff distance. A tie from staff 2 to staff 3 gives a shift of
    // 1, so the end chord is looked up one staff below the linked staff.
    const staff_idx_t shift = (c1 && c2 && c2->staffIdx() != c1->staffIdx()) ? c2->staffIdx() - c1->staffIdx() : 0;
    Chord* lc1 = c1 ? findLinkedChord(c1, c.staff) : nullptr;
    Chord* lc2 = c2 ? findLinkedChord(c2, c.score->staff(c.staff->idx() + shift)) : nullptr;
    ON_ASSERT_FAILED(lc1) {
        return LinkedCopyPlace::Missing;
    }
    // Notes are found by pitch and unison index in the linked chords.
    Note* nsn = lc1->findNote(sn->pitch(), sn->unisonIndex());
    Note* nen = lc2 && en ? lc2->findNote(en->pitch(), en->unisonIndex()) : nullptr;
    // Segments cloned from the original are dropped, so layout builds new ones for the copy.
    ntie->eraseSpannerSegments();
    ntie->setTrack(lc1->track());
    ntie->setTrack2(lc2 ? lc2->track() : lc1->track());
    ntie->setStartNote(nsn);
    ntie->setEndNote(nen);
    return LinkedCopyPlace::Found;
}

// Arpeggios and chord brackets: on the linked chord.
LinkedCopyPlace placeLinkedChordSpan(const LinkedCopy& c)
{
    Chord* pc = c.parent && c.parent->isChord() ? static_cast<Chord*>(c.parent) : nullptr;
    Segment* src = pc ? pc->segment() : nullptr;
    if (!src) {
        return LinkedCopyPlace::Missing;
    }
    Segment* seg = sameSegmentIn(c.score, src);
    if (!seg) {
        return LinkedCopyPlace::Missing;
    }
    // The copy goes on the chord-rest at its track in the matching segment.
    c.copy->setParent(seg->element(c.track));
    return LinkedCopyPlace::Found;
}

// Breaths: on the breath segment of the linked measure (the measure before, at its start).
LinkedCopyPlace placeLinkedBreath(const LinkedCopy& c)
{
    Segment* src = areParentSegment(c.element);
    if (!src) {
        return LinkedCopyPlace::Missing;
    }
    const Fraction t = src->tick();
    Measure* m = c.score->tick2measure(t);
    // A breath at a measure start belongs to the previous measure.
    if (m && m->tick() == t && m->prevMeasure()) {
        m = m->prevMeasure();
    }
    if (!m) {
        return LinkedCopyPlace::Missing;
    }
    c.copy->setParent(m->undoGetSegment(SegmentType::Breath, t));
    c.copy->setScore(c.score);
    c.copy->setTrack(c.track);
    return LinkedCopyPlace::Found;
}

// Instrument changes: on the linked segment with the instrument, added here; on the master score
// a change of transposition is carried to the music up to the next change.
LinkedCopyPlace placeLinkedInstrumentChange(const LinkedCopy& c)
{
    EngravingItem* element = c.element;
    EngravingItem* ne = c.copy;
    Score* score = c.score;
    Segment* src = areParentSegment(element);
    if (!src) {
        return LinkedCopyPlace::Missing;
    }
    Segment* seg = sameSegmentIn(score, src);
    if (!seg) {
        return LinkedCopyPlace::Missing;
    }
    ne->setParent(seg);
    const Fraction t = seg->tick();
    // The transposition is read before the add, so a change can be detected afterwards.
    const Interval oldV = ne->staff() ? ne->staff()->transpose(t) : Interval();
    InstrumentChange* is = static_cast<InstrumentChange*>(element);
    InstrumentChange* nis = static_cast<InstrumentChange*>(ne);
    const Instrument* instr = is->instrument();
    InstrChannel* ch0 = instr ? instr->channel(0) : nullptr;
    // A change without a program takes the part's instrument at that tick. The original keeps its
    // own instrument, and a copy takes a copy of it.
    if (!ch0 || ch0->program() == -1) {
        nis->setInstrument(*c.staff->part()->instrument(src->tick()));
    } else if (ne != element) {
        nis->setInstrument(*instr);
    }
    score->doUndoAddElement(ne);
    // Only the master score carries a transposition change into the music.
    if (score->isMaster() && ne->staff()) {
        const Interval v = ne->staff()->transpose(t);
        if (v.diatonic != oldV.diatonic || v.chromatic != oldV.chromatic) {
            Part* part = ne->part();
            Fraction end = Fraction(-1, 1);
            // The change runs up to the next instrument change, or to the end (-1) when there is
            // none. With changes at ticks 0 and 3840, a change at 1920 ends at 3840.
            auto next = part->instruments().upper_bound(t.ticks());
            if (next != part->instruments().end()) {
                end = Fraction::fromTicks(next->first);
            }
            Transpose::transpositionChanged(c.editScore, part, oldV, t, end);
        }
    }
    return LinkedCopyPlace::Added;
}

// Two-chord tremolos: between the linked chords.
LinkedCopyPlace placeLinkedTwoChordTremolo(const LinkedCopy& c)
{
    TremoloTwoChord* tr = static_cast<TremoloTwoChord*>(c.element);
    TremoloTwoChord* ntr = static_cast<TremoloTwoChord*>(c.copy);
    Chord* c1 = tr->chord1();
    Chord* c2 = tr->chord2();
    if (!c1 || !c2) {
        return LinkedCopyPlace::Missing;
    }
    Segment* ns1 = sameSegmentIn(c.score, c1->segment());
    Segment* ns2 = sameSegmentIn(c.score, c2->segment());
    if (!ns1 || !ns2) {
        return LinkedCopyPlace::Missing;
    }
    EngravingItem* e1 = ns1->element(c.track);
    // The second chord keeps its track offset from the first.
    EngravingItem* e2 = ns2->element(c.track + (c2->track() - c1->track()));
    Chord* nc1 = e1 && e1->isChord() ? static_cast<Chord*>(e1) : nullptr;
    Chord* nc2 = e2 && e2->isChord() ? static_cast<Chord*>(e2) : nullptr;
    ntr->setChord1(nc1);
    ntr->setChord2(nc2);
    ntr->setParent(nc1);
    return LinkedCopyPlace::Found;
}

// Single-chord tremolos: on the linked chord.
LinkedCopyPlace placeLinkedSingleChordTremolo(const LinkedCopy& c)
{
    Chord* pc = c.parent && c.parent->isChord() ? static_cast<Chord*>(c.parent) : nullptr;
    // The copy goes on the linked chord, or has no parent when none is found.
    c.copy->setParent(pc ? findLinkedChord(pc, c.staff) : nullptr);
    return LinkedCopyPlace::Found;
}

// The copy's place by the kind of item; other kinds keep what the copy has.
LinkedCopyPlace placeLinkedCopyByKind(const LinkedCopy& c)
{
    switch (c.element->type()) {
    case ElementType::ARTICULATION:
    case ElementType::ORNAMENT:
    case ElementType::TAPPING:
        return placeLinkedMark(c);
    case ElementType::CHORDLINE:
    case ElementType::LYRICS:
        return placeLinkedChordRestChild(c);
    case ElementType::SLUR:
    case ElementType::HAIRPIN:
    case ElementType::OTTAVA:
    case ElementType::TRILL:
    case ElementType::LET_RING:
    case ElementType::VIBRATO:
    case ElementType::PALM_MUTE:
    case ElementType::WHAMMY_BAR:
    case ElementType::TEXTLINE:
    case ElementType::PEDAL:
    case ElementType::PARTIAL_LYRICSLINE:
    case ElementType::HAMMER_ON_PULL_OFF:
        return placeLinkedSpanner(c);
    case ElementType::HARMONY:
        return placeLinkedHarmony(c);
    case ElementType::CLEF:
    case ElementType::AMBITUS:
    case ElementType::SYMBOL:
    case ElementType::FERMATA:
    case ElementType::DYNAMIC:
    case ElementType::EXPRESSION:
    case ElementType::FIGURED_BASS:
    case ElementType::STAFF_TEXT:
    case ElementType::PLAYTECH_ANNOTATION:
    case ElementType::CAPO:
    case ElementType::STRING_TUNINGS:
    case ElementType::FRET_DIAGRAM:
    case ElementType::HARP_DIAGRAM:
    case ElementType::TREMOLOBAR:
    case ElementType::IMAGE:
    case ElementType::STICKING:
        return placeLinkedAnnotation(c);
    case ElementType::TIE:
        return placeLinkedTie(c);
    case ElementType::ARPEGGIO:
    case ElementType::CHORD_BRACKET:
        return placeLinkedChordSpan(c);
    case ElementType::BREATH:
        return placeLinkedBreath(c);
    case ElementType::INSTRUMENT_CHANGE:
        return placeLinkedInstrumentChange(c);
    case ElementType::TREMOLO_TWOCHORD:
        return placeLinkedTwoChordTremolo(c);
    case ElementType::TREMOLO_SINGLECHORD:
        return placeLinkedSingleChordTremolo(c);
    default:
        // Other kinds keep the parent and track they already have.
        return LinkedCopyPlace::Found;
    }
}
}

bool Score::placeLinkedStaffCopy(EngravingItem* element, EngravingItem* ne, Staff* staff, track_idx_t linkedTrack)
{
    EngravingObject* parentObj = element->explicitParent();
    // editScore is this score, the one the edit runs on. The transposition carry-over uses it.
    const LinkedCopy copy { element, ne, staff, staff->score(), this, linkedTrack,
                            parentObj && parentObj->isEngravingItem() ? static_cast<EngravingItem*>(parentObj) : nullptr };

    LinkedCopyPlace place = placeLinkedCopyByKind(copy);
    // After this: the copy has its parent and track on the linked staff (Found), or it is added
    // already with what follows from it (Added), or its place is not there (Missing).

    if (place == LinkedCopyPlace::Found && !ne->explicitParent() && !ne->isSpanner()) {
        place = LinkedCopyPlace::Missing;
    }
    if (place == LinkedCopyPlace::Missing) {
        LOGW() << "placeLinkedStaffCopy: no place on the linked staff for a copy of " << element->typeName();
        return false;
    }
    // After this: every copy but a spanner has a parent in the linked staff's score.

    if (place == LinkedCopyPlace::Found) {
        copy.score->doUndoAddElement(ne);
    }
    // After this: the copy is in the linked staff's score, through undo.
    return true;
}

//---------------------------------------------------------------------------------------------
// Removing an item with its linked copies
//---------------------------------------------------------------------------------------------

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
    // The item itself when it has no linked copies.
    const std::vector<EngravingObject*> links = element->linkList();
    for (EngravingObject* o : links) {
        // Without removeLinked only the item itself is removed.
        if (!o->isEngravingItem() || (o != element && !removeLinked)) {
            continue;
        }
        EngravingItem* e = static_cast<EngravingItem*>(o);
        Score* sc = e->score();
        if (!sc) {
            continue;
        }
        EngravingObject* parent = e->parent();
        // Read before removal: a generated item, or one removed inside an active macro, survives
        // the removal.
        const bool kept = e->generated() || (sc->undoStack() && sc->undoStack()->activeMacro());
        sc->doUndoRemoveElement(e);
        if (parent && parent->isSegment()) {
            Segment* seg = static_cast<Segment*>(parent);
            // Each parent segment is collected once, then checked for emptiness after all
            // removals.
            if (std::find(segments.begin(), segments.end(), seg) == segments.end()) {
                segments.push_back(seg);
            }
        } else if (kept && parent && parent->isSystem()) {
            // A surviving item leaves its system parent, so it no longer points there.
            e->setParent(nullptr);
        }
    }
    Measure* m = repeatFirst;
    for (int i = 0; m && i < repeatCount; ++i) {
        // Every measure of the removed repeat group gets its repeat count reset to 0 on that
        // staff.
        undoChangeMeasureRepeatCount(m, 0, repeatStaff);
        m = m->nextMeasure();
    }
    // A header or trailer segment keeps its place in the measure; other emptied segments go.
    for (Segment* seg : segments) {
        // checkEmpty refreshes the segment's empty state after the removals.
        seg->checkEmpty();
        if (!seg->empty()) {
            continue;
        }
        if (seg->header() || seg->trailer()) {
            // A header or trailer segment is disabled rather than removed, so it keeps its place.
            seg->setEnabled(false);
        } else if (seg->score()) {
            seg->score()->doUndoRemoveElement(seg);
        }
    }
}

//---------------------------------------------------------------------------------------------
// Moving an item to another parent in every score that holds a copy
//---------------------------------------------------------------------------------------------

namespace {
// The counterpart of a new parent in a linked score: the segment of the same type at the same
// tick, else the parent's linked copy on the staff.
EngravingItem* areParentCounterpart(EngravingItem* newParent, Score* sc, Staff* ns, bool createTimeTick)
{
    if (newParent->isSegment()) {
        Segment* seg = static_cast<Segment*>(newParent);
        Measure* m = sc->tick2measure(seg->measure()->tick());
        Segment* found = m ? m->findSegment(seg->segmentType(), seg->tick()) : nullptr;
        // Only when asked, a missing time-tick or chord-rest counterpart is made as a time-tick
        // segment through undo.
        if (!found && createTimeTick && m
            && (seg->segmentType() == SegmentType::TimeTick || seg->segmentType() == SegmentType::ChordRest)) {
            found = m->undoGetSegment(SegmentType::TimeTick, seg->tick());
        }
        return found;
    }
    // Non-segment parents are matched by their linked copy on the staff, or in the score when no
    // staff is given.
    return ns ? newParent->findLinkedInStaff(ns) : newParent->findLinkedInScore(sc);
}
}

void Score::undoChangeParent(EngravingItem* element, EngravingItem* newParent, staff_idx_t staffIdx)
{
    if (!element || !newParent) {
        return;
    }
    // A move to the same parent and staff does nothing.
    if (element->explicitParent() == newParent && element->staffIdx() == staffIdx) {
        return;
    }
    Staff* target = staff(staffIdx);
    bool copyRemoved = false;
    // The item itself when it has no linked copies.
    const std::vector<EngravingObject*> links = element->linkList();
    for (EngravingObject* o : links) {
        if (!o || !o->isEngravingItem()) {
            continue;
        }
        EngravingItem* e = static_cast<EngravingItem*>(o);
        Score* sc = e->score();
        if (!sc) {
            continue;
        }
        Staff* se = e->staff();
        Staff* ns = nullptr;
        // Items in this score, or a move that keeps the staff, stay on their own staff. Otherwise
        // the target's linked staff in that score is used.
        if (sc == this || target == element->staff()) {
            ns = se;
        } else if (target) {
            ns = target->findLinkedInScore(sc);
        }
        // A system item with no linked staff falls back to the score's first staff.
        if (!ns && element->systemFlag()) {
            ns = sc->staff(0);
        }
        if (e == element) {
            // The item itself gets its command on this score, and each copy gets one on its own
            // score.
            undo(new ChangeParent(element, newParent, staffIdx));
        } else if (se && ns) {
            EngravingItem* counterpart = areParentCounterpart(newParent, sc, ns, true);
            ON_ASSERT_FAILED(counterpart) {
                continue;
            }
            sc->undo(new ChangeParent(e, counterpart, ns->idx()));
        } else if (se && !ns) {
            sc->undoRemoveElement(e, false);
            copyRemoved = true;
        }
    }
    if (!copyRemoved || !target) {
        return;
    }
    // A copy that left a part score for want of the staff reappears where the new staff is.
    for (Staff* l : target->staffList()) {
        if (l == target) {
            continue;
        }
        Score* sc = l->score();
        if (element->findLinkedInScore(sc)) {
            continue;
        }
        EngravingItem* counterpart = nullptr;
        if (newParent->isSegment()) {
            Segment* seg = static_cast<Segment*>(newParent);
            Measure* m = sc->tick2measure(seg->tick());
            counterpart = m ? m->findSegment(seg->segmentType(), seg->tick()) : nullptr;
        } else {
            counterpart = newParent->findLinkedInScore(sc);
        }
        if (!counterpart) {
            continue;
        }
        EngravingItem* copy = element->linkedClone();
        copy->setScore(sc);
        copy->setParent(counterpart);
        copy->setTrack(l->idx() * kVoices);
        // The new copy starts with no offset, on voice 0 of its staff.
        copy->setOffset(orva::PointF(0.0, 0.0));
        counterpart->undoAddElement(copy, LinkedCopies::SKIP);
    }
}

void Score::doUndoAddElement(EngravingItem* el)
{
    // Generated items bypass the undo stack and are added directly.
    if (el->generated()) {
        addElement(el);
    } else {
        undo(new AddElement(el));
    }
}

void Score::doUndoRemoveElement(EngravingItem* el)
{
    // Generated items are removed directly, without an undo command.
    if (el->generated()) {
        // No command owns a generated item: it goes once the current action is over.
        removeElement(el);
        el->deleteLater();
    } else {
        undo(new RemoveElement(el));
    }
}
