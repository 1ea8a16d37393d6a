#pragma once

#include <vector>

#include "global/types/string.h"
#include "global/types/translatablestring.h"

namespace tes::engraving {
class Note;
class Tie;
class TieJumpPointList;

//! One place where a tie may continue after a repeat or jump: the note it would reach and
//! whether a tie goes there now.
class TieJumpPoint
{
public:
    //! When created active, the tie that already ends at the note comes to refer to this point.
    TieJumpPoint(Note* note, bool active, int idx, bool followingNote);
    TieJumpPoint(const TieJumpPoint&) = delete;
    TieJumpPoint& operator=(const TieJumpPoint&) = delete;

    Note* note() const { return m_note; }
    //! The tie that ends at the point's note; null when none does.
    Tie* endTie() const;
    bool followingNote() const { return m_followingNote; }
    const orva::String& id() const { return m_id; }
    bool active() const { return m_active; }
    void setActive(bool v) { m_active = v; }
    //! The change made as an undoable step; nothing without a note or score or when unchanged.
    void undoSetActive(bool v);
    TieJumpPointList* jumpPointList() const { return m_jumpPointList; }
    void setJumpPointList(TieJumpPointList* list) { m_jumpPointList = list; }
    // The tie that refers to this point, kept by Tie::setJumpPoint so that neither side is
    // left with a dangling reference whichever goes first.
    Tie* referringTie() const { return m_referringTie; }
    void setReferringTie(Tie* t) { m_referringTie = t; }

    //! "Tie to <preceding jump item> (m. <measure number>)".
    orva::String menuTitle() const;
    orva::TranslatableString precedingJumpItemName() const;

private:
    Note* m_note = nullptr;
    bool m_active = false;
    orva::String m_id;
    TieJumpPointList* m_jumpPointList = nullptr;
    bool m_followingNote = false;
    Tie* m_referringTie = nullptr;
};

//! The possible continuations of the outgoing tie of one note; owns its points.
class TieJumpPointList
{
public:
    explicit TieJumpPointList(Note* startNote = nullptr)
        : m_startNote(startNote) {}
    TieJumpPointList(const TieJumpPointList&) = delete;
    TieJumpPointList& operator=(const TieJumpPointList&) = delete;
    //! Clears the ties' references to the points before deleting them.
    ~TieJumpPointList();

    void add(TieJumpPoint* item);
    //! Ties ending at a point stop referring to it, then every point is deleted.
    void clear();
    bool empty() const { return m_jumpPoints.empty(); }
    size_t size() const { return m_jumpPoints.size(); }
    const std::vector<TieJumpPoint*>& jumpPoints() const { return m_jumpPoints; }
    std::vector<TieJumpPoint*>::const_iterator begin() const { return m_jumpPoints.begin(); }
    std::vector<TieJumpPoint*>::const_iterator end() const { return m_jumpPoints.end(); }

    Note* startNote() const { return m_startNote; }
    void setStartNote(Note* note) { m_startNote = note; }
    //! The start note's outgoing tie; null when it has none.
    Tie* startTie() const;

    //! The point with exactly that id; null when none has it.
    TieJumpPoint* findJumpPoint(const orva::String& id) const;
    //! Adds or removes the tie of the point as one user command.
    void toggleJumpPoint(const orva::String& id);

    void undoAddTieToScore(TieJumpPoint* jumpPoint);
    void undoRemoveTieFromScore(TieJumpPoint* jumpPoint);

private:
    std::vector<TieJumpPoint*> m_jumpPoints;
    Note* m_startNote = nullptr;
};
}
