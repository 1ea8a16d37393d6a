#include "transpose.h"

#include "engraving/dom/chord.h"
#include "engraving/dom/note.h"
#include "engraving/dom/part.h"
#include "engraving/dom/pitchspelling.h"
#include "engraving/dom/staff.h"
#include "engraving/dom/utils.h"

using namespace tes::engraving;

namespace {
// Steps an interval moves a tpc along the line of fifths.
int transposeFifths(const Interval& interval)
{
    return interval.chromatic * 7 - interval.diatonic * 12;
}
}

Interval Transpose::keydiff2Interval(Key oKey, Key nKey, TransposeDirection dir)
{
    int d = tpc2step(key2Tpc(nKey)) - tpc2step(key2Tpc(oKey));
    const int x = d * 12 + (static_cast<int>(nKey) - static_cast<int>(oKey));
    int c = x / 7;
    if ((dir == TransposeDirection::CLOSEST && x > 48) || (dir == TransposeDirection::DOWN && x >= 7)) {
        d -= 7;
        c -= 12;
    } else if ((dir == TransposeDirection::CLOSEST && x < -48) || (dir == TransposeDirection::UP && x <= -7)) {
        d += 7;
        c += 12;
    }
    return Interval(d, c);
}

Key Transpose::transposeKey(Key key, const Interval& interval, PreferSharpFlat prefer)
{
    int tpc = key2Tpc(key);
    const int fifths = transposeFifths(interval);
    if (tpcIsValid(tpc) && fifths != 0) {
        tpc = clampEnharmonic(tpc + fifths, false);
    }
    PreferSharpFlat p = prefer;
    if (interval.chromatic % 12 == 0 && interval.diatonic % 7 == 0) {
        p = PreferSharpFlat::NONE;
    }
    return clampKey(tpc2Key(tpc), p);
}

int Transpose::transposeTpc(int tpc, const Interval& interval, bool useDoubleSharpsFlats)
{
    const int fifths = transposeFifths(interval);
    if (tpc == TPC_INVALID || fifths == 0) {
        return tpc;
    }
    return clampEnharmonic(tpc + fifths, useDoubleSharpsFlats);
}

int Transpose::transposeTpcDiatonicByKey(int tpc, int steps, Key key, bool keepAlterations, bool useDoubleSharpsFlats)
{
    if (tpc == TPC_INVALID) {
        return tpc;
    }
    int alter = 0;
    const int step = tpc2stepByKey(tpc, key, alter);
    const int t = step2tpcByKey(step + steps, key);
    return clampEnharmonic(keepAlterations ? t + alter * 7 : t, useDoubleSharpsFlats);
}

void Transpose::transposeChord(Chord* chord, const Fraction& tick)
{
    const Staff* staff = chord ? chord->staff() : nullptr;
    if (!staff) {
        return;
    }
    Interval interval = staff->transpose(tick);
    if (interval.isZero()) {
        for (Note* n : chord->notes()) {
            n->setTpc2(n->tpc1());
        }
        return;
    }
    interval.flip();
    for (Note* n : chord->notes()) {
        n->setTpc2(transposeTpc(n->tpc1(), interval, true));
    }
}
