#include "utils.h"

#include "pitchspelling.h"

namespace tes::engraving {
// Interim pitch helpers for notes and chords (see utils.h).
namespace {
//! The absolute step of line 0 under each clef.
int utilsClefPitchOffset(ClefType clef)
{
    switch (clef) {
    case ClefType::G: return 45;
    case ClefType::G15_MB: return 31;
    case ClefType::G8_VB:
    case ClefType::G8_VB_O:
    case ClefType::G8_VB_P:
    case ClefType::G8_VB_C: return 38;
    case ClefType::G8_VA: return 52;
    case ClefType::G15_MA: return 59;
    case ClefType::G_1: return 47;
    case ClefType::C1:
    case ClefType::C1_F18C:
    case ClefType::C1_F20C: return 43;
    case ClefType::C2: return 41;
    case ClefType::C3:
    case ClefType::C_19C:
    case ClefType::C3_F18C:
    case ClefType::C3_F20C: return 39;
    case ClefType::C4:
    case ClefType::C4_F18C:
    case ClefType::C4_F20C: return 37;
    case ClefType::C5: return 35;
    case ClefType::C4_8VB: return 30;
    case ClefType::F:
    case ClefType::F_F18C:
    case ClefType::F_19C: return 33;
    case ClefType::F15_MB: return 19;
    case ClefType::F8_VB: return 26;
    case ClefType::F_8VA: return 40;
    case ClefType::F_15MA: return 47;
    case ClefType::F_B: return 35;
    case ClefType::F_C: return 31;
    default: return 45;
    }
}
}

bool tpcIsValid(int tpc)
{
    return tpc >= -8 && tpc <= 40;
}

int tpc2pitch(int tpc)
{
    static constexpr int STEP_PITCH[7] = { 0, 2, 4, 5, 7, 9, 11 };
    if (!tpcIsValid(tpc)) {
        return 0;
    }
    return STEP_PITCH[tpc2step(tpc)] + (tpc + 8) / 7 - 3;
}

int pitch2tpc(int pitch, Key key, Prefer prefer)
{
    const int b = int(key) + int(prefer);
    return (7 * pitch - b + 26) % 12 + b;
}

int tpc2alterByKey(int tpc, Key key)
{
    return (tpc - int(key) + 15) / 7 - 4;
}

int tpc2degree(int tpc, Key key)
{
    // Tonic letters of the major keys from 7 flats to 7 sharps, as steps C = 0 .. B = 6.
    static constexpr int TONIC_STEP[15] = { 0, 4, 1, 5, 2, 6, 3, 0, 4, 1, 5, 2, 6, 3, 0 };
    const int k = int(key) < -7 ? -7 : (int(key) > 7 ? 7 : int(key));
    return (tpc2step(tpc) - TONIC_STEP[k + 7] + 28) % 7;
}

int absStep(int tpc, int pitch)
{
    const int p = tpc2pitch(tpc);
    const int c = p >= 0 ? 7 * (p / 12) : -7;
    return tpc2step(tpc) + 7 * (pitch / 12) - c;
}

int relStep(int pitch, int tpc, ClefType clef)
{
    return utilsClefPitchOffset(clef) - absStep(tpc, pitch);
}

int relStep(int line, ClefType clef)
{
    return utilsClefPitchOffset(clef) - line;
}
// End of the interim pitch helpers
}
