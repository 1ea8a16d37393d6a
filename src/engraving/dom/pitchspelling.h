#pragma once

// Conversions between tonal pitch classes (positions on the line of fifths, C = 14)
// and diatonic steps.

namespace tes::engraving {
//! The diatonic step, C = 0 to B = 6, of a tonal pitch class.
int tpc2step(int tpc);
}
