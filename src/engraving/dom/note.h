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

    // Pitch and tablature position (string and fret -1 while not placed); a note that cannot
    // be placed carries the fret-conflict mark
    int pitch() const { return m_pitch; }
    void setPitch(int v) { m_pitch = v; }
    int string() const { return m_string; }
    void setString(int v) { m_string = v; }
    int fret() const { return m_fret; }
    void setFret(int v) { m_fret = v; }
    bool fretConflict() const { return m_fretConflict; }
    void setFretConflict(bool v) { m_fretConflict = v; }
    //! 0 shows the fret as placed; other values mark natural or artificial harmonics.
    int displayFret() const { return m_displayFret; }
    void setDisplayFret(int v) { m_displayFret = v; }
    PropertyValue getProperty(Pid id) const override;
    bool setProperty(Pid id, const PropertyValue& v) override;

private:
    bool m_mark = false;
    // Pitch and tablature position
    int m_pitch = 60;
    int m_string = -1;
    int m_fret = -1;
    bool m_fretConflict = false;
    int m_displayFret = 0;
};
}
