#pragma once

#include "engravingitem.h"

namespace tes::engraving {
class Chord;

//! One note: a notehead at a pitch, with its accidental, dots, ties and other marks.
class Note : public EngravingItem
{
    OBJECT_ALLOCATOR(engraving, Note)

public:
    Note(Chord* parent = nullptr);
    Note(const Note& other, bool link = false);
    Note& operator=(const Note&) = delete;

    Note* clone() const override;

    Chord* chord() const;
    bool isGrace() const;
    //! A note drawn in the selection colour while marked.
    bool mark() const { return m_mark; }
    void setMark(bool v) { m_mark = v; }

private:
    bool m_mark = false;
};
}
