/*
 * Records where a note's outgoing tie may continue after a repeat or jump, and runs the undoable
 * edits that take or drop each such continuation. A TieJumpPoint holds the target note, whether
 * the continuation is taken, and an id "jumpPoint<idx>" by which undo steps find it again. A
 * TieJumpPointList owns the points of one start note and reaches its start tie through that note.
 * toggleJumpPoint wraps undoAddTieToScore or undoRemoveTieFromScore in one command. Those either
 * switch the start tie between a full and an outgoing partial tie (following-note points), or link
 * a full tie, or add or remove an incoming partial tie at the target note.
 */
#include "tiejumppoint.h"

#include "global/log.h"

#include "engraving/editing/undo.h"

#include "barline.h"
#include "chord.h"
#include "factory.h"
#include "marker.h"
#include "masterscore.h"
#include "measure.h"
#include "note.h"
#include "partialtie.h"
#include "score.h"
#include "segment.h"
#include "spanner.h"
#include "tie.h"
#include "utils.h"
#include "volta.h"

using namespace tes::engraving;
using orva::String;
using orva::TranslatableString;

// ---------------------------------------------------------------------------------------------
// TieJumpPoint

TieJumpPoint::TieJumpPoint(Note* note, bool active, int idx, bool followingNote)
    : m_note(note), m_active(active), m_id(String(u"jumpPoint") + String::number(idx)), m_followingNote(followingNote)
{
    // An active point adopts the tie that already ends at its note, so the two refer to each other
    // from creation on; an inactive point leaves such a tie alone.
    if (active && note && note->tieBack()) {
        note->tieBack()->setJumpPoint(this);
    }
}

Tie* TieJumpPoint::endTie() const
{
    return m_note ? m_note->tieBack() : nullptr;
}

void TieJumpPoint::undoSetActive(bool v)
{
    Score* score = m_note ? m_note->score() : nullptr;
    if (!score || m_active == v) {
        return;
    }
    // The step stores the list and the id rather than this object, and looks the point up again
    // each time it is applied or undone.
    score->undo(new ChangeTieJumpPointActive(m_jumpPointList, m_id, v));
}

String TieJumpPoint::menuTitle() const
{
    const Measure* m = m_note ? m_note->findMeasure() : nullptr;
    // Measure numbers are shown one-based; a note outside any measure shows 0.
    const int measureNo = m ? m->no() + 1 : 0;
    return TranslatableString("engraving", "Tie to %1 (m. %2)").arg(precedingJumpItemName().translated(),
                                                                 String::number(measureNo)).translated();
}

TranslatableString TieJumpPoint::precedingJumpItemName() const
{
    static const char* const ctx = "engraving";
    static const char* const dis = "partial tie menu";
    const Chord* chord = m_note ? m_note->chord() : nullptr;
    const Segment* seg = chord ? chord->segment() : nullptr;
    const Measure* measure = seg ? seg->measure() : nullptr;
    const Score* score = m_note ? m_note->score() : nullptr;
    // Without a full chain from note to score, no jump item can be looked for, so only the
    // fallback label remains.
    if (!chord || !seg || !measure || !score) {
        return TranslatableString(ctx, m_followingNote ? "next note" : "invalid", dis);
    }
    if (seg == score->firstSegment(SegmentType::ChordRest)) {
        return TranslatableString(ctx, "start of score", dis);
    }
    // The first marker in the measure that is not one of the listed jump instructions names the
    // point: coda and varcoda give "coda", every other marker gives "segno".
    for (const EngravingItem* e : measure->el()) {
        if (e->type() != ElementType::MARKER) {
            continue;
        }
        const MarkerType mt = static_cast<const Marker*>(e)->markerType();
        if (mt == MarkerType::FINE || mt == MarkerType::TOCODA || mt == MarkerType::TOCODASYM
            || mt == MarkerType::DA_CODA || mt == MarkerType::DA_DBLCODA) {
            continue;
        }
        const bool coda = mt == MarkerType::CODA || mt == MarkerType::VARCODA;
        return TranslatableString(ctx, coda ? "coda" : "segno", dis);
    }
    // A volta that begins at this chord
    const int mtick = measure->tick().ticks();
    // The spanner map is queried at the measure's start tick, but only a volta starting exactly at
    // the chord's tick counts; its begin text goes into the label.
    const std::vector<interval_tree::Interval> overlapping
        = const_cast<Score*>(score)->spannerMap().findOverlapping(mtick, mtick);
    for (const interval_tree::Interval& iv : overlapping) {
        const Spanner* sp = iv.value;
        if (sp && sp->type() == ElementType::VOLTA && sp->tick() == chord->tick()) {
            const String text = sp->getProperty(Pid::BEGIN_TEXT).value<String>();
            return TranslatableString(ctx, String(u"“%1” volta"), dis).arg(text);
        }
    }
    if (measure->repeatStart()) {
        return TranslatableString(ctx, "start repeat", dis);
    }
    // Walks back over bar-line segments only while they share the chord segment's tick, looking on
    // the chord's track for a start-repeat bar line.
    for (const Segment* s = seg->prev(SegmentType::BarLineType); s && s->tick() == seg->tick();
         s = s->prev(SegmentType::BarLineType)) {
        const EngravingItem* e = s->element(chord->track());
        if (e && e->type() == ElementType::BAR_LINE) {
            const BarLineType bt = static_cast<const BarLine*>(e)->barLineType();
            if (bt == BarLineType::START_REPEAT || bt == BarLineType::END_START_REPEAT) {
                return TranslatableString(ctx, "start repeat", dis);
            }
        }
    }
    return TranslatableString(ctx, m_followingNote ? "next note" : "invalid", dis);
}

// ---------------------------------------------------------------------------------------------
// TieJumpPointList

TieJumpPointList::~TieJumpPointList()
{
    // Deleting the list also unlinks any tie still pointing at one of its points.
    clear();
}

void TieJumpPointList::add(TieJumpPoint* item)
{
    // The list takes ownership, and the back-pointer lets undoSetActive build its step from the
    // list.
    item->setJumpPointList(this);
    m_jumpPoints.push_back(item);
}

void TieJumpPointList::clear()
{
    // The notes are not asked: a list may be cleared while its target notes are gone.
    for (TieJumpPoint* jp : m_jumpPoints) {
        // A tie is unlinked only if it still points at this very point, so a tie relinked to
        // another point keeps that link.
        if (Tie* t = jp->referringTie(); t && t->jumpPoint() == jp) {
            t->setJumpPoint(nullptr);
        }
        delete jp;
    }
    m_jumpPoints.clear();
}

Tie* TieJumpPointList::startTie() const
{
    return m_startNote ? m_startNote->tieFor() : nullptr;
}

TieJumpPoint* TieJumpPointList::findJumpPoint(const String& id) const
{
    for (TieJumpPoint* jp : m_jumpPoints) {
        if (jp->id() == id) {
            return jp;
        }
    }
    return nullptr;
}

void TieJumpPointList::toggleJumpPoint(const String& id)
{
    TieJumpPoint* jp = findJumpPoint(id);
    if (!jp) {
        LOGE() << "No partial tie end point found with id: " << id;
        return;
    }
    Score* score = jp->note() ? jp->note()->score() : nullptr;
    if (!score) {
        return;
    }
    // Both branches run inside one command, so a single undo reverts the whole toggle.
    score->startCmd(orva::TranslatableString("engraving", "Toggle partial tie"));
    if (jp->active()) {
        undoRemoveTieFromScore(jp);
    } else {
        undoAddTieToScore(jp);
    }
    score->endCmd(false, false);
}

void TieJumpPointList::undoAddTieToScore(TieJumpPoint* jumpPoint)
{
    Tie* startTie = this->startTie();
    Note* note = jumpPoint ? jumpPoint->note() : nullptr;
    Score* score = note ? note->score() : nullptr;
    if (!startTie || !score) {
        return;
    }
    // A following-note point only turns an outgoing partial start tie into a full tie to its note;
    // a full or incoming start tie leaves everything unchanged.
    if (jumpPoint->followingNote()) {
        if (startTie->type() != ElementType::PARTIAL_TIE
            || static_cast<PartialTie*>(startTie)->isIncoming()) {
            return;
        }
        // The point is marked active before the tie type changes, in the same command.
        jumpPoint->undoSetActive(true);
        Tie::changeTieType(startTie, note);
        return;
    }
    jumpPoint->undoSetActive(true);
    // A full tie already ending at the note is only linked to the point; otherwise a new incoming
    // partial tie, owned by the note, is added with undo.
    if (Tie* back = note->tieBack(); back && back->type() != ElementType::PARTIAL_TIE) {
        back->setJumpPoint(jumpPoint);
        return;
    }
    PartialTie* pt = Factory::createPartialTie(note);
    pt->setParent(note);
    pt->setEndNote(note);
    pt->setJumpPoint(jumpPoint);
    pt->setTrack(note->track());
    pt->setTick(note->tick());
    score->undoAddElement(pt);
}

void TieJumpPointList::undoRemoveTieFromScore(TieJumpPoint* jumpPoint)
{
    Tie* startTie = this->startTie();
    Note* note = jumpPoint ? jumpPoint->note() : nullptr;
    Score* score = note ? note->score() : nullptr;
    if (!startTie || !score) {
        return;
    }
    if (jumpPoint->followingNote()) {
        // A start tie that is already partial has no full tie to cut back.
        if (startTie->type() == ElementType::PARTIAL_TIE) {
            return;
        }
        if (jumpPoint->active()) {
            jumpPoint->undoSetActive(false);
        }
        // A null end note makes changeTieType leave only an outgoing partial tie.
        Tie::changeTieType(startTie, nullptr);
        return;
    }
    if (jumpPoint->active()) {
        jumpPoint->undoSetActive(false);
    }
    // A full tie ending at the note stays but loses its link; a partial one there is removed with
    // undo.
    Tie* back = note->tieBack();
    if (back && back->type() != ElementType::PARTIAL_TIE) {
        back->setJumpPoint(nullptr);
    } else if (back) {
        score->undoRemoveElement(back);
    }
}

// ---------------------------------------------------------------------------------------------
// ChangeTieJumpPointActive

void ChangeTieJumpPointActive::flip(EditData*)
{
    TieJumpPoint* jp = m_jumpPointList ? m_jumpPointList->findJumpPoint(m_id) : nullptr;
    if (!jp) {
        return;
    }
    // The stored value and the point's value are swapped, so the next flip restores the earlier
    // state and one object serves both undo and redo.
    const bool old = jp->active();
    jp->setActive(m_active);
    m_active = old;
    if (jp->active()) {
        // On activation the tie ending at the note is relinked, since deactivation may have left
        // it pointing elsewhere or nowhere.
        if (Tie* t = jp->endTie(); t && t->jumpPoint() != jp) {
            t->setJumpPoint(jp);
        }
    }
}
