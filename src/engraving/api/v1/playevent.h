#pragma once

#include <memory>

#include <QObject>
#include <QQmlListProperty>

namespace tes::engraving {
class Note;
struct NoteEvent;
}

namespace tes::engraving::apiv1 {
class Note;

//! How one note sounds against how it is written: a pitch offset, a start and a length in
//! thousandths of the chord's length. Either a free-standing event of its own, or a view of
//! one event of a note, found again by its place in the note's list on every use.
class PlayEvent : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int pitch READ pitch WRITE setPitch)
    Q_PROPERTY(int ontime READ ontime WRITE setOntime)
    Q_PROPERTY(int len READ len WRITE setLen)
    Q_PROPERTY(int offtime READ offtime)

public:
    //! A free-standing event: pitch 0, start 0, length 1000.
    explicit PlayEvent(QObject* parent = nullptr);
    //! A view of the index-th event of the note.
    PlayEvent(tes::engraving::Note* note, qsizetype index);
    ~PlayEvent() override;

    int pitch() const;
    void setPitch(int v);
    int ontime() const;
    void setOntime(int v);
    int len() const;
    void setLen(int v);
    int offtime() const { return ontime() + len(); }

    //! The event: the own one, or the note's at the index; null when the note or the event
    //! is gone.
    const tes::engraving::NoteEvent* event() const;

private:
    tes::engraving::NoteEvent* liveEvent() const;
    tes::engraving::Note* parentNote() const;
    //! Writes the event: directly for a free-standing one, through an undoable command on
    //! the note's score otherwise. The caller has checked the value.
    void change(const tes::engraving::NoteEvent& changed, const char* op);

    std::unique_ptr<tes::engraving::NoteEvent> m_own;
    // A view keeps a wrapper of the note, which tells when the score has deleted it.
    Note* m_note = nullptr;
    qsizetype m_index = 0;
};

//! The list operations behind a note's play events.
class QmlPlayEventsListAccess
{
public:
    static QQmlListProperty<PlayEvent> list(Note* note);

private:
    static qsizetype count(QQmlListProperty<PlayEvent>* l);
    static PlayEvent* at(QQmlListProperty<PlayEvent>* l, qsizetype i);
    static void clear(QQmlListProperty<PlayEvent>* l);
    static void append(QQmlListProperty<PlayEvent>* l, PlayEvent* e);
    static void replace(QQmlListProperty<PlayEvent>* l, qsizetype i, PlayEvent* e);
    static void removeLast(QQmlListProperty<PlayEvent>* l);
};
}
