/*
 * Converts between note types with dots and lengths as fractions of a whole note, and splits
 * arbitrary lengths into notatable pieces. Tables indexed by type number, from 0 (longest) to 12
 * (shortest note type), supply each type's fraction, hook count and tick length. A length is
 * fitted by starting from a maximum type and dot count and moving to shorter types until a value
 * does not exceed it; toDurationList repeats this greedily on the remainder.
 * toRhythmicDurationList instead cuts at metrical points taken from the time signature, recursing
 * through populateRhythmicList and the forceRhythmicSplit rules.
 */
#include "durationtype.h"

#include "global/log.h"

#include "measure.h"

namespace tes::engraving {
namespace {
// Index 12: shifting and fitting treat any type past it as invalid.
constexpr int kLastNoteType = static_cast<int>(DurationType::V_1024TH);

// By type number 0-13 (V_LONG to V_ZERO); V_MEASURE and V_INVALID count as 0/0.
constexpr int kNumerators[14] = { 4, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0 };
constexpr int kDenominators[14] = { 1, 1, 1, 2, 4, 8, 16, 32, 64, 128, 256, 512, 1024, 1 };
// Hooks per type: none up to index 4, one at index 5 (1/8), and one more for each shorter type;
// indices 13-15 get none.
constexpr int kHooks[16] = { 0, 0, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8, 0, 0, 0 };
constexpr int kTicks[13] = { 7680, 3840, 1920, 960, 480, 240, 120, 60, 30, 15, 8, 4, 2 };

int typeNumber(DurationType t)
{
    return static_cast<int>(t);
}

DurationType typeOf(int n)
{
    return static_cast<DurationType>(n);
}
}

// Starts at maxType with maxDots, then truncateToFraction moves to shorter types until one fits.
TDuration::TDuration(const Fraction& l, bool, int maxDots, DurationType maxType)
    : m_type(maxType), m_dots(clampDots(maxDots))
{
    truncateToFraction(l, maxDots);
}

void TDuration::setType(DurationType t)
{
    m_type = t;
    if (t == DurationType::V_MEASURE) {
        m_dots = 0;
    }
}

Fraction TDuration::valueWithDots(int dots) const
{
    const int n = typeNumber(m_type);
    if (n > 13) {
        return Fraction(0, 0);
    }
    // A value with d dots is the base times (2^(d+1) - 1) / 2^d, so a quarter with one dot is 3/8
    // and with two dots is 7/16.
    return Fraction(kNumerators[n] * ((1 << (dots + 1)) - 1), kDenominators[n] * (1 << dots));
}

Fraction TDuration::fraction() const
{
    return valueWithDots(m_dots);
}

Fraction TDuration::ticks() const
{
    switch (m_type) {
    case DurationType::V_ZERO:
    case DurationType::V_MEASURE:
        return Fraction(0, 1);
    case DurationType::V_INVALID:
        return Fraction(-1, 1);
    default:
        break;
    }
    const int n = typeNumber(m_type);
    Fraction add(kNumerators[n], kDenominators[n]);
    Fraction result = add;
    // Each dot adds half of the previous addition, so a half with one dot is 1/2 + 1/4 = 3/4.
    for (int i = 0; i < m_dots; ++i) {
        add = Fraction(static_cast<int>(add.numerator()), static_cast<int>(add.denominator() * 2));
        result += add;
    }
    return result;
}

int TDuration::hooks() const
{
    const int n = typeNumber(m_type);
    return n >= 0 && n < 16 ? kHooks[n] : 0;
}

NoteHeadType TDuration::headType() const
{
    switch (m_type) {
    case DurationType::V_LONG:
    case DurationType::V_BREVE:
        return NoteHeadType::HEAD_BREVIS;
    case DurationType::V_WHOLE:
    case DurationType::V_MEASURE:
        return NoteHeadType::HEAD_WHOLE;
    case DurationType::V_HALF:
        return NoteHeadType::HEAD_HALF;
    default:
        return NoteHeadType::HEAD_QUARTER;
    }
}

bool TDuration::hasStem() const
{
    const int n = typeNumber(m_type);
    // Index 0 and the half through the 1024th have stems; the breve and whole (1 and 2) do not,
    // and neither do zero, measure or invalid durations.
    return n == 0 || (n >= typeNumber(DurationType::V_HALF) && n <= kLastNoteType);
}

void TDuration::setVal(int ticks)
{
    if (ticks == 0) {
        m_type = DurationType::V_MEASURE;
        return;
    }
    int found = -1;
    // The first entry that fits into ticks at least once is the longest type not exceeding it: 720
    // ticks skips 960 and stops at 480 (index 4).
    for (int i = 0; i <= kLastNoteType; ++i) {
        if (ticks / kTicks[i] != 0) {
            found = i;
            break;
        }
    }
    // A count smaller in size than the shortest entry, such as 1, ends here as a quarter.
    if (found < 0) {
        LOGD("2: no duration type for ticks %d", ticks);
        m_type = DurationType::V_QUARTER;
        return;
    }
    const int t = kTicks[found];
    int rem = ticks - (ticks / t) * t;
    // If the remainder is within 1/16 of the type of reaching a full next multiple, the longer
    // type is taken, with dots unchanged. For example, 950 ticks finds 480, leaves 470, is 10
    // short of 960 (under 30) and becomes a half.
    if (t - rem < t / 16) {
        // Just short of the next longer type; nothing is longer than a longa.
        m_type = typeOf(found > 0 ? found - 1 : 0);
        return;
    }
    m_type = typeOf(found);
    // For types under 16 ticks (index 9 onward), the dots are left as they were.
    if (t < 16) {
        return;
    }
    int dots = 0;
    // Adds up to four dots, one for each half, quarter, eighth and sixteenth of t still left: 720
    // ticks leaves 240 on 480, which takes one dot and gives a dotted quarter.
    for (int div = 2; div <= 16; div *= 2) {
        if (rem >= t / div) {
            rem -= t / div;
            ++dots;
        }
    }
    m_dots = dots;
}

void TDuration::shiftType(int steps, bool stepDotted)
{
    if (m_type == DurationType::V_ZERO || m_type == DurationType::V_MEASURE || m_type == DurationType::V_INVALID) {
        m_type = DurationType::V_INVALID;
        return;
    }
    int newType = 0;
    int newDots = 0;
    if (stepDotted) {
        // The scale alternates plain and dotted values, each dotted one sitting just above its
        // plain type. A quarter (4) with +1 gives p 9, a dotted eighth, and with -1 gives p 7, a
        // dotted quarter; a dotted quarter with -1 gives p 6, a half.
        const int p = 2 * typeNumber(m_type) - (m_dots > 0 ? 1 : 0) + steps;
        newDots = p % 2;
        newType = p / 2 + newDots;
    } else {
        newType = typeNumber(m_type) + steps;
        newDots = m_dots;
    }
    // A result past the longa or the 1024th, or with more dots than room before the 1024th, is
    // invalid; shifting a longa to -1 lands here.
    if (newType < 0 || newType > kLastNoteType || newType + newDots > kLastNoteType) {
        m_type = DurationType::V_INVALID;
        return;
    }
    m_type = typeOf(newType);
    m_dots = clampDots(newDots);
}

bool TDuration::setDotsToFitFraction(const Fraction& l, int maxDots)
{
    if (maxDots < 0) {
        return false;
    }
    // Goes from most dots to none and keeps the first value not above l, so the fit never
    // overshoots. For 5/8 on a half, 7/8 and 3/4 are too long and the plain half is chosen.
    for (int d = maxDots; d >= 0; --d) {
        const Fraction diff = valueWithDots(d) - l;
        if (diff.numerator() <= 0) {
            m_dots = clampDots(d);
            return true;
        }
    }
    m_dots = 0;
    return false;
}

void TDuration::truncateToFraction(const Fraction& l, int maxDots)
{
    // No fitted duration has more dots than its type leaves room for before the 1024th.
    auto dotRoom = [this](int dots) {
        const int n = typeNumber(m_type);
        // The cap is 12 minus the type number: a half (3) allows 9 dots, a 512th (11) only one.
        return n <= kLastNoteType && dots > kLastNoteType - n ? kLastNoteType - n : dots;
    };
    // The first try keeps the current type and dots. Fitting 3/8 from a longa with one dot fails
    // through longa, breve, whole and half, then stops at a dotted quarter.
    if (setDotsToFitFraction(l, dotRoom(m_dots))) {
        return;
    }
    while (true) {
        const int n = typeNumber(m_type);
        // A zero or negative l always ends here, because no value is at or below it.
        if (m_type == DurationType::V_ZERO || m_type == DurationType::V_MEASURE || m_type == DurationType::V_INVALID
            || n + 1 > kLastNoteType || n + 1 + m_dots > kLastNoteType) {
            m_type = DurationType::V_INVALID;
            return;
        }
        m_type = typeOf(n + 1);
        m_dots = clampDots(m_dots);
        if (setDotsToFitFraction(l, dotRoom(maxDots))) {
            return;
        }
    }
}

bool TDuration::isValid(const Fraction& f)
{
    // Fits with up to four dots from the longa down, then requires an exact match: 5/8 fits only
    // as a half, and 1/2 differs, so 5/8 is not valid.
    const TDuration d(f, true, 4, DurationType::V_LONG);
    if (!d.isValid()) {
        return false;
    }
    return d.fraction() == f;
}

bool TDuration::operator<(const TDuration& t) const
{
    // Higher type numbers are shorter, so this is less than t when its type is shorter, or the
    // same type with fewer dots; a dotted quarter is less than a half.
    return typeNumber(t.m_type) < typeNumber(m_type) || (t.m_type == m_type && m_dots < t.m_dots);
}

bool TDuration::operator<=(const TDuration& t) const
{
    return typeNumber(t.m_type) < typeNumber(m_type) || (t.m_type == m_type && m_dots <= t.m_dots);
}

TDuration& TDuration::operator+=(const TDuration& t)
{
    // A measure-long or invalid duration has no length to add.
    if (!isValid() || isMeasure() || !t.isValid() || t.isMeasure()) {
        *this = TDuration();
        return *this;
    }
    *this = TDuration(fraction() + t.fraction(), true, 4, DurationType::V_LONG);
    return *this;
}

TDuration& TDuration::operator-=(const TDuration& t)
{
    if (!isValid() || isMeasure() || !t.isValid() || t.isMeasure()) {
        *this = TDuration();
        return *this;
    }
    const Fraction diff = fraction() - t.fraction();
    // If t is equal or longer, the result is the default duration rather than a negative length.
    if (diff.numerator() <= 0) {
        *this = TDuration();
        return *this;
    }
    *this = TDuration(diff, true, 4, DurationType::V_LONG);
    return *this;
}

// ---------------------------------------------------------------------------
// Duration lists
// ---------------------------------------------------------------------------

std::vector<TDuration> toDurationList(Fraction l, bool useDots, int maxDots, bool printRestRemains)
{
    std::vector<TDuration> dList;
    dList.reserve(8);
    const int dots = useDots ? maxDots : 0;
    TDuration d(l, true, dots, DurationType::V_LONG);
    // Stops at an invalid fit or once nothing positive remains, so a remainder below a 1024th
    // stays unlisted.
    while (d.isValid() && l.numerator() > 0 && l.denominator() > 0) {
        dList.push_back(d);
        l -= d.fraction();
        // Each later piece starts its search at the previous type: 5/8 without dots gives a half,
        // then an eighth.
        d = TDuration(l, true, dots, d.type());
    }
    if (printRestRemains && l.numerator() > 0) {
        LOGD("toDurationList:: rest remains %d/%d", static_cast<int>(l.numerator()), static_cast<int>(l.denominator()));
    }
    return dList;
}

std::vector<TDuration> toRhythmicDurationList(const Fraction& l, bool isRest, Fraction rtickStart,
                                              const TimeSigFrac& nominal, Measure* msr, int maxDots,
                                              const Fraction& stretch)
{
    std::vector<TDuration> dList;
    ON_ASSERT_FAILED(l > Fraction(0, 1)) {
        return dList;
    }
    dList.reserve(8);
    // In a pickup measure, positions are shifted by the offset scaled by stretch, and such a
    // measure never gets a measure rest here.
    if (msr && msr->isAnacrusis()) {
        rtickStart += msr->anacrusisOffset() * stretch;
    } else if (isRest && msr && l == msr->ticks() * stretch) {
        dList.push_back(TDuration(DurationType::V_MEASURE));
        return dList;
    }
    if (nominal.isCompound()) {
        splitCompoundBeatsForList(&dList, l, isRest, rtickStart, nominal, maxDots);
    } else {
        populateRhythmicList(&dList, l, isRest, rtickStart, nominal, maxDots);
    }
    return dList;
}

namespace {
void durationtypeAppend(std::vector<TDuration>* dList, const std::vector<TDuration>& more)
{
    dList->insert(dList->end(), more.begin(), more.end());
}
}

void splitCompoundBeatsForList(std::vector<TDuration>* dList, const Fraction& l, bool isRest,
                               const Fraction& rtickStart, const TimeSigFrac& nominal, int maxDots)
{
    const Fraction rtickEnd = rtickStart + l;
    const int s = rtickStart.ticks();
    const int e = rtickEnd.ticks();
    const int lTicks = l.ticks();
    // A compound beat is three units, so a 240-tick unit gives a 720-tick beat.
    const int beatTicks = 3 * nominal.dUnitTicks();
    // No unit (a broken signature): nothing to split along.
    if (beatTicks <= 0) {
        populateRhythmicList(dList, l, isRest, rtickStart, nominal, maxDots);
        return;
    }
    const BeatType startBeat = nominal.rtick2beatType(s);
    const BeatType endBeat = nominal.rtick2beatType(e);

    const int toNextBeat = beatTicks - (s % beatTicks);
    // A start at beat type 4 or higher that runs past the next beat is cut there, and the
    // remainder is handled again: start 240, length 960 and beat 720 give 480 now and 480 from
    // tick 720.
    if (static_cast<int>(startBeat) >= 4 && toNextBeat < lTicks) {
        const Fraction first = Fraction::fromTicks(toNextBeat);
        populateRhythmicList(dList, first, isRest, rtickStart, nominal, maxDots);
        splitCompoundBeatsForList(dList, l - first, isRest, rtickStart + first, nominal, maxDots);
        return;
    }
    const int pastBeat = e % beatTicks;
    // Likewise, an end at beat type 4 or higher is cut back to the beat before it, and the ticks
    // past that beat become their own piece.
    if (static_cast<int>(endBeat) >= 4 && pastBeat < lTicks) {
        const Fraction last = Fraction::fromTicks(pastBeat);
        populateRhythmicList(dList, l - last, isRest, rtickStart, nominal, maxDots);
        populateRhythmicList(dList, last, isRest, rtickEnd - last, nominal, maxDots);
        return;
    }
    populateRhythmicList(dList, l, isRest, rtickStart, nominal, maxDots);
}

void populateRhythmicList(std::vector<TDuration>* dList, const Fraction& l, bool isRest, const Fraction& rtickStart,
                          const TimeSigFrac& nominal, int maxDots)
{
    const Fraction rtickEnd = rtickStart + l;
    const int s = rtickStart.ticks();
    const int e = rtickEnd.ticks();
    int rtickSplit = 0;

    const int startLevel = nominal.rtick2subbeatLevel(s);
    const int endLevel = nominal.rtick2subbeatLevel(e);
    const int strongest = nominal.strongestSubbeatLevelInRange(s, e, &rtickSplit);

    // A negative level means the signature gives no grid, so the plain greedy list is used.
    if (startLevel < 0 || endLevel < 0 || strongest < 0) {
        durationtypeAppend(dList, toDurationList(l, maxDots > 0, maxDots, false));
        return;
    }

    // Splits when some point strictly inside lies on a stronger (lower) level than both ends.
    bool needToSplit = strongest < startLevel && strongest < endLevel;
    if (needToSplit && startLevel == endLevel && (startLevel == strongest + 1 || startLevel == strongest + 2)) {
        // Both ends on one grid, symmetric about the coarser point between them.
        needToSplit = false;
    }

    if (!needToSplit && strongest == 0) {
        const BeatType startBeat = nominal.rtick2beatType(s);
        const BeatType endBeat = nominal.rtick2beatType(e);
        int dUnitsCrossed = 0;
        const bool laterWins = static_cast<int>(startBeat) <= 4;
        const BeatType strongestBeat = nominal.strongestBeatInRange(s, e, &dUnitsCrossed, &rtickSplit, laterWins);
        // The beat-level rules decide, and the beat found may replace rtickSplit as the cut point.
        needToSplit = forceRhythmicSplit(isRest, startBeat, endBeat, dUnitsCrossed, strongestBeat, nominal);
    }

    if (!needToSplit) {
        const TDuration d(l, true, maxDots, DurationType::V_LONG);
        // The length stays whole only when one value with up to maxDots dots equals it exactly;
        // 5/8 has no such value, so it is split even without a metrical reason.
        if (d.isValid() && d.fraction() == l) {
            dList->push_back(d);
            return;
        }
    }

    // The split point must lie strictly inside the range, or the recursion would not shorten the
    // pieces.
    ON_ASSERT_FAILED(rtickStart.ticks() < rtickSplit && rtickSplit < rtickEnd.ticks()) {
        durationtypeAppend(dList, toDurationList(l, maxDots > 0, maxDots, false));
        return;
    }
    const Fraction first = Fraction::fromTicks(rtickSplit) - rtickStart;
    const Fraction second = l - first;
    // Both parts are handled again at their own positions, until every piece is a single value.
    populateRhythmicList(dList, first, isRest, rtickStart, nominal, maxDots);
    populateRhythmicList(dList, second, isRest, Fraction::fromTicks(rtickSplit), nominal, maxDots);
}

namespace {
// An end lies off every unit boundary: a rest splits at a single crossed boundary, and
// anything splits when it crosses more than one.
bool durationtypeSubbeatRule(bool isRest, BeatType startBeat, BeatType endBeat, int dUnitsCrossed)
{
    if (startBeat == BeatType::Subbeat || endBeat == BeatType::Subbeat) {
        return dUnitsCrossed <= 1 ? isRest : true;
    }
    return false;
}

bool durationtypeStressedRule(bool isRest, BeatType startBeat, BeatType endBeat)
{
    // Rests always split; notes split only when both ends have beat type 3 or higher and at least
    // one is above 4.
    if (isRest) {
        return true;
    }
    const int sb = static_cast<int>(startBeat);
    const int eb = static_cast<int>(endBeat);
    return sb >= 3 && eb >= 3 && (sb > 4 || eb > 4);
}
}

bool forceRhythmicSplit(bool isRest, BeatType startBeat, BeatType endBeat, int dUnitsCrossed, BeatType strongestBeat,
                        const TimeSigFrac& nominal)
{
    const int beats = nominal.beatsPerMeasure();
    const bool triple = beats % 3 == 0;
    const bool duple = beats % 2 == 0;
    const int strongest = static_cast<int>(strongestBeat);
    // Meters with a beat count divisible by neither 2 nor 3, such as 5 or 7, split whenever the
    // strongest beat crossed has type 2 or lower.
    if (strongest <= 2 && !triple && !duple) {
        return true;
    }
    // Rests in two-beat meters, or in meters whose beat count is divisible by three, split
    // whenever the strongest beat crossed has type 4 or lower.
    if (strongest <= 4 && isRest && (nominal.num() == 2 || triple)) {
        return true;
    }
    if (nominal.isCompound()) {
        return forceRhythmicSplitCompound(isRest, startBeat, endBeat, dUnitsCrossed, strongestBeat);
    }
    return forceRhythmicSplitSimple(isRest, startBeat, endBeat, dUnitsCrossed, strongestBeat);
}

bool forceRhythmicSplitCompound(bool isRest, BeatType startBeat, BeatType endBeat, int dUnitsCrossed,
                                BeatType strongestBeat)
{
    switch (strongestBeat) {
    case BeatType::CompoundStressed:
    case BeatType::SimpleStressed:
        return durationtypeStressedRule(isRest, startBeat, endBeat);
    case BeatType::SimpleUnstressed:
        return durationtypeSubbeatRule(isRest, startBeat, endBeat, dUnitsCrossed);
    case BeatType::CompoundSubbeat:
        // When both ends have beat type under 4, the value stays whole across a compound subbeat;
        // a rest starting at 4 or higher splits.
        if (static_cast<int>(startBeat) < 4 && static_cast<int>(endBeat) < 4) {
            return false;
        }
        if (static_cast<int>(startBeat) >= 4 && isRest) {
            return true;
        }
        return durationtypeSubbeatRule(isRest, startBeat, endBeat, dUnitsCrossed);
    default:
        return false;
    }
}

bool forceRhythmicSplitSimple(bool isRest, BeatType startBeat, BeatType endBeat, int dUnitsCrossed,
                              BeatType strongestBeat)
{
    // Only stressed and unstressed beats can force a split in simple meters; any other strongest
    // beat type keeps the value whole.
    switch (strongestBeat) {
    case BeatType::SimpleStressed:
        return durationtypeStressedRule(isRest, startBeat, endBeat);
    case BeatType::SimpleUnstressed:
        return durationtypeSubbeatRule(isRest, startBeat, endBeat, dUnitsCrossed);
    default:
        return false;
    }
}
}
