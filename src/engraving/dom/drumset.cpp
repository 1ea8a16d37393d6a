#include "drumset.h"

using namespace tes::engraving;

namespace tes::engraving {
Drumset* smDrumset = nullptr;

const Drumset& defaultDrumset()
{
    static const Drumset empty;
    return smDrumset ? *smDrumset : empty;
}
}

const DrumInstrument& Drumset::drum(int pitch) const
{
    static const DrumInstrument none;
    if (pitch < 0 || pitch >= PITCHES) {
        return none;
    }
    return m_drums[size_t(pitch)];
}

DrumInstrument* Drumset::drumForEdit(int pitch)
{
    if (pitch < 0 || pitch >= PITCHES) {
        return nullptr;
    }
    return &m_drums[size_t(pitch)];
}
