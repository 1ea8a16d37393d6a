/*
 * Implements PlayEvent, a script object for one entry in a note's play events, and the QML list
 * callbacks that let a script read and rewrite a note's whole event list. A free-standing event
 * owns its NoteEvent and is changed in place. A view holds a Note wrapper and an index and looks
 * the event up again on each access through liveEvent, so once the note or the entry is gone it
 * finds nothing. Every change to a note, whether to one field or to the whole list, goes through
 * an undoable command on the note's score. The list operations build a modified copy of the list
 * and replace the list as a whole.
 */
#include "playevent.h"

#include "global/log.h"

#include "engraving/dom/chord.h"
#include "engraving/dom/note.h"
#include "engraving/dom/score.h"
#include "engraving/editing/editnote.h"

#include "elements.h"

namespace tes::engraving::apiv1 {
using tes::engraving::NoteEvent;
using tes::engraving::NoteEventList;

PlayEvent::PlayEvent(QObject* parent)
    : QObject(parent), m_own(std::make_unique<NoteEvent>())
{
}

// The view's Note wrapper is SCORE_OWNED, leaving the engine note to the score.
PlayEvent::PlayEvent(tes::engraving::Note* note, qsizetype index)
    : QObject(nullptr), m_note(new Note(note, Ownership::SCORE_OWNED)), m_index(index)
{
    // Parenting the wrapper to this view means Qt destroys it together with the view.
    m_note->setParent(this);
}

PlayEvent::~PlayEvent() = default;

tes::engraving::Note* PlayEvent::parentNote() const
{
    return m_note ? m_note->note() : nullptr;
}

NoteEvent* PlayEvent::liveEvent() const
{
    if (m_own) {
        return m_own.get();
    }
    tes::engraving::Note* n = parentNote();
    // The index is checked against the current list size on every call: after events are removed,
    // a view past the end gets null, and its getters then return 0.
    if (!n || m_index < 0 || static_cast<size_t>(m_index) >= n->playEvents().size()) {
        return nullptr;
    }
    return &n->playEvents()[static_cast<size_t>(m_index)];
}

const NoteEvent* PlayEvent::event() const
{
    return liveEvent();
}

int PlayEvent::pitch() const
{
    const NoteEvent* e = liveEvent();
    return e ? e->pitch : 0;
}

int PlayEvent::ontime() const
{
    const NoteEvent* e = liveEvent();
    return e ? e->ontime : 0;
}

int PlayEvent::len() const
{
    const NoteEvent* e = liveEvent();
    return e ? e->len : 0;
}

void PlayEvent::change(const NoteEvent& changed, const char* op)
{
    // A free-standing event has no note and no score, so the new value is copied straight in
    // without undo.
    if (m_own) {
        *m_own = changed;
        return;
    }
    tes::engraving::Note* n = parentNote();
    NoteEvent* e = liveEvent();
    if (!n || !e) {
        return;
    }
    tes::engraving::Score* score = n->score();
    if (!score) {
        LOGW() << "PluginAPI::PlayEvent::" << op << ": A score is required.";
        return;
    }
    // The live event pointer and the new value go into a ChangeNoteEvent pushed through
    // score->undo, so the edit can be undone.
    score->undo(new ChangeNoteEvent(n, e, changed, PlayEventType::User));
}

void PlayEvent::setPitch(int v)
{
    const NoteEvent* e = liveEvent();
    // An unchanged value returns early, so a write that changes nothing pushes no command.
    if (!e || v == e->pitch) {
        return;
    }
    const tes::engraving::Note* n = parentNote();
    // The pitch is an offset from the note, and the bounds keep note pitch plus offset within
    // 0..127. For a note at pitch 60, v must lie in -60..67. A free-standing event has no note and
    // accepts -127..127.
    const int lo = n ? -n->pitch() : -127;
    const int hi = n ? 127 - n->pitch() : 127;
    if (v < lo || v > hi) {
        LOGW() << "PluginAPI::PlayEvent::setPitch: Invalid relative pitch value when added to parent note pitch.";
        return;
    }
    NoteEvent changed = *e;
    changed.pitch = v;
    change(changed, "setPitch");
}

void PlayEvent::setOntime(int v)
{
    const NoteEvent* e = liveEvent();
    if (!e || v == e->ontime) {
        return;
    }
    // The start is an offset in the event's units and may be negative, down to -2000.
    if (v < -2000 || v > 2000) {
        LOGW() << "PluginAPI::PlayEvent::setOntime: Invalid value.";
        return;
    }
    NoteEvent changed = *e;
    changed.ontime = v;
    change(changed, "setOntime");
}

void PlayEvent::setLen(int v)
{
    const NoteEvent* e = liveEvent();
    if (!e || v == e->len) {
        return;
    }
    // A length of 0 or less is refused, so through this setter the end always falls after the
    // start.
    if (v < 1 || v > 2000) {
        LOGW() << "PluginAPI::PlayEvent::setLen: Invalid value.";
        return;
    }
    NoteEvent changed = *e;
    changed.len = v;
    change(changed, "setLen");
}

namespace {
tes::engraving::Note* modelNote(QQmlListProperty<PlayEvent>* l)
{
    // l->object is the Note wrapper given to list(); with no object there is no note, count
    // returns 0, at returns null, and the changing operations do nothing.
    auto* w = static_cast<Note*>(l->object);
    return w ? w->note() : nullptr;
}

//! Replaces the note's whole list through an undoable command; false without a score.
bool setEvents(tes::engraving::Note* n, const NoteEventList& events, const char* op)
{
    if (!n->score()) {
        LOGW() << "PluginAPI::PlayEvent::" << op << ": A score is required.";
        return false;
    }
    n->score()->undo(new ChangeNoteEventList(n, events, PlayEventType::User));
    return true;
}
}

QQmlListProperty<PlayEvent> QmlPlayEventsListAccess::list(Note* note)
{
    // No data pointer is stored: each callback finds the note again through l->object, so the list
    // always reflects the note's current events.
    return QQmlListProperty<PlayEvent>(note, nullptr, &append, &count, &at, &clear, &replace, &removeLast);
}

qsizetype QmlPlayEventsListAccess::count(QQmlListProperty<PlayEvent>* l)
{
    const tes::engraving::Note* n = modelNote(l);
    return n ? static_cast<qsizetype>(n->playEvents().size()) : 0;
}

PlayEvent* QmlPlayEventsListAccess::at(QQmlListProperty<PlayEvent>* l, qsizetype i)
{
    tes::engraving::Note* n = modelNote(l);
    if (!n || i < 0 || static_cast<size_t>(i) >= n->playEvents().size()) {
        return nullptr;
    }
    // Each read builds a new view object for index i and hands it over through toScript, so two
    // reads of the same index give two distinct objects.
    return toScript(new PlayEvent(n, i));
}

void QmlPlayEventsListAccess::clear(QQmlListProperty<PlayEvent>* l)
{
    if (tes::engraving::Note* n = modelNote(l)) {
        // The empty list replaces the old one as a single undoable command rather than removing
        // events one at a time.
        setEvents(n, NoteEventList(), "clear");
    }
}

void QmlPlayEventsListAccess::append(QQmlListProperty<PlayEvent>* l, PlayEvent* e)
{
    tes::engraving::Note* n = modelNote(l);
    const NoteEvent* ev = e ? e->event() : nullptr;
    if (!n || !ev) {
        return;
    }
    NoteEventList events = n->playEvents();
    // The event is appended as a copy, so later changes to the PlayEvent passed in do not reach
    // the note.
    events.push_back(*ev);
    setEvents(n, events, "append");
}

// The engine's own replace and remove-last read every event, clear and append again: done
// here on a copy taken first, so that no view reads a list that has gone.
void QmlPlayEventsListAccess::replace(QQmlListProperty<PlayEvent>* l, qsizetype i, PlayEvent* e)
{
    tes::engraving::Note* n = modelNote(l);
    const NoteEvent* ev = e ? e->event() : nullptr;
    if (!n || !ev || i < 0 || static_cast<size_t>(i) >= n->playEvents().size()) {
        return;
    }
    NoteEventList events = n->playEvents();
    events[static_cast<size_t>(i)] = *ev;
    setEvents(n, events, "replace");
}

void QmlPlayEventsListAccess::removeLast(QQmlListProperty<PlayEvent>* l)
{
    tes::engraving::Note* n = modelNote(l);
    // An empty list returns early, so pop_back is never called on it and no command is pushed.
    if (!n || n->playEvents().empty()) {
        return;
    }
    NoteEventList events = n->playEvents();
    events.pop_back();
    setEvents(n, events, "removeLast");
}
}
