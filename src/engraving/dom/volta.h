#pragma once

#include <vector>

#include "textlinebase.h"

namespace tes::engraving {

//! A volta bracket: a first or second ending over the measures played on one pass of a repeat.
class Volta : public TextLineBase
{
    OBJECT_ALLOCATOR(engraving, Volta)

public:
    explicit Volta(EngravingItem* parent);
    Volta(const Volta& other);
    Volta& operator=(const Volta&) = delete;

    Volta* clone() const override;

    enum class Type : signed char {
        OPEN = 0,
        CLOSED = 1,
    };

    // The passes of the repeat on which the volta is played, ascending
    const std::vector<int>& endings() const { return m_endings; }
    //! Stored sorted.
    void setEndings(const std::vector<int>& l);
    bool hasEnding(int repeat) const;
    //! 0 for a volta without endings.
    int firstEnding() const { return m_endings.empty() ? 0 : m_endings.front(); }
    int lastEnding() const { return m_endings.empty() ? 0 : m_endings.back(); }
    //! Whether playback takes the volta into account.
    bool play() const { return m_play; }
    void setPlay(bool v) { m_play = v; }

private:
    std::vector<int> m_endings;
    bool m_play = true;
};
}
