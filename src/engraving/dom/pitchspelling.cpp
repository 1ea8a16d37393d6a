#include "pitchspelling.h"

namespace tes::engraving {
int tpc2step(int tpc)
{
    // F C G D A E B: the order of the line of fifths.
    static constexpr int STEPS[7] = { 3, 0, 4, 1, 5, 2, 6 };
    const int idx = ((tpc + 8) % 7 + 7) % 7;
    return STEPS[idx];
}
}
