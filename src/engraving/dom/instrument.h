#pragma once

namespace tes::engraving {
//! An instrument of a part.
class Instrument
{
public:
    Instrument() = default;

    bool isVocalInstrument() const { return m_vocal; }
    void setVocalInstrument(bool v) { m_vocal = v; }

private:
    bool m_vocal = false;
};
}
