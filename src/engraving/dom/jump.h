#pragma once

#include "textbase.h"

namespace tes::engraving {
class Measure;

//! A jump instruction such as "D.C. al Fine" or "D.S. al Coda" at the end of a measure.
class Jump : public TextBase
{
    OBJECT_ALLOCATOR(engraving, Jump)

public:
    explicit Jump(Measure* parent);
    Jump(const Jump& other);
    Jump& operator=(const Jump&) = delete;

    Jump* clone() const override;

    // The marker labels that playback follows
    const orva::String& jumpTo() const { return m_jumpTo; }
    void setJumpTo(const orva::String& s) { m_jumpTo = s; }
    const orva::String& playUntil() const { return m_playUntil; }
    void setPlayUntil(const orva::String& s) { m_playUntil = s; }
    const orva::String& continueAt() const { return m_continueAt; }
    void setContinueAt(const orva::String& s) { m_continueAt = s; }
    //! Whether the repeats after the jump target are played again.
    bool playRepeats() const { return m_playRepeats; }
    void setPlayRepeats(bool v) { m_playRepeats = v; }

private:
    orva::String m_jumpTo;
    orva::String m_playUntil;
    orva::String m_continueAt;
    bool m_playRepeats = false;
};
}
