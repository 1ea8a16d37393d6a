/*
 * Checks and bounds values read from score files before they reach the model: measure lengths and
 * signatures, ticks and positions, tuplet sizes and nesting, tempos, playback factors and pitches.
 * The range checks and the optional-returning converters leave the decision to the caller. The
 * raise helpers put an error carrying the reader's byte offset on the XmlReader. tempoFromFile,
 * playbackFactorFromFile and pitchFromFile clamp, log a warning and return the value used.
 * acceptMeasure and checkReadMeasure apply the score-wide limits to a measure not yet added, and
 * addCourtesyKeySig and readTimeSigStretch adjust items as they enter the score.
 */
#include "readlimits.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numeric>

#include "global/log.h"
#include "global/translation.h"
#include "global/types/string.h"

#include "engraving/dom/keysig.h"
#include "engraving/dom/measure.h"
#include "engraving/dom/repeatlist.h"
#include "engraving/dom/score.h"
#include "engraving/dom/segment.h"
#include "engraving/dom/staff.h"
#include "engraving/dom/tempotext.h"
#include "engraving/dom/timesig.h"
#include "engraving/dom/tuplet.h"
#include "engraving/rw/xmlreader.h"

using namespace orva;

namespace tes::engraving::rw {
// Playback unrolls repeats within the same limits.
static_assert(RepeatList::kDefaultMaxUnrolledTicks == kMaxTicks);
static_assert(RepeatList::kMaxUnrolledMeasures == size_t(kMaxMeasures));

namespace {
// The reader's byte offset as a decimal string, used in every error message below.
String rlOffset(const XmlReader& e)
{
    return String::number(static_cast<long long>(e.byteOffset()));
}
}

bool isMeasureLengthInRange(const Fraction& len)
{
    // Accepts n/d with 1 ≤ n ≤ INT32_MAX and 1 ≤ d ≤ kMaxMeasureDenominator, a length of at least
    // 1/128 of a whole and at most kMaxMeasureWholes wholes; 1/256 fails the lower bound since 256
    // > 128·1.
    const int64_t n = len.numerator();
    const int64_t d = len.denominator();
    // Both bounded before anything is multiplied: no product overflows.
    return n > 0 && n <= INT32_MAX && d > 0 && d <= kMaxMeasureDenominator && d <= int64_t(128) * n
           && n <= kMaxMeasureWholes * d;
}

namespace {
// Both parts positive (the sign of the denominator moved), within 32 bits; reduced on request.
std::optional<Fraction> rlFraction(int64_t numerator, int64_t denominator, bool reduce)
{
    // A negative denominator moves its sign up: (3, -4) becomes (-3, 4) and is refused, while (-3,
    // -4) becomes 3/4.
    if (denominator < 0) {
        numerator = -numerator;
        denominator = -denominator;
    }
    if (numerator <= 0 || denominator <= 0 || numerator > INT32_MAX || denominator > INT32_MAX) {
        return std::nullopt;
    }
    // Reducing is optional: as a measure length 6/8 becomes 3/4, as a signature it stays 6/8. The
    // range check runs on the result, so reducing can bring an oversized pair into range.
    const int64_t g = reduce ? std::gcd(numerator, denominator) : 1;
    const Fraction f(static_cast<int>(numerator / g), static_cast<int>(denominator / g));
    if (!isMeasureLengthInRange(f)) {
        return std::nullopt;
    }
    return f;
}
}

std::optional<Fraction> measureLengthFromFile(int64_t numerator, int64_t denominator)
{
    return rlFraction(numerator, denominator, true);
}

std::optional<Fraction> signatureFromFile(int64_t numerator, int64_t denominator)
{
    return rlFraction(numerator, denominator, false);
}

void raiseInvalidMeasureLength(XmlReader& e, const String& text)
{
    e.raiseError(mtrc("engraving", "TVXX error at byte offset %1: invalid measure length: %2").arg(rlOffset(e), text));
}

bool isTupletNotesInRange(int64_t notes)
{
    // Negative counts are accepted down to -kMaxTupletNotes; only the size matters.
    if (notes >= -kMaxTupletNotes && notes <= kMaxTupletNotes) {
        return true;
    }
    LOGW() << "tuplet of " << notes << " notes, more than " << kMaxTupletNotes << ": not kept";
    return false;
}

double tempoFromFile(double bps)
{
    // NaN and infinities become 2.0, and finite values are clamped; NaN never equals itself, so it
    // is always logged.
    const double used = std::isfinite(bps) ? std::clamp(bps, TempoText::kMinTempo, TempoText::kMaxTempo) : 2.0;
    if (used != bps) {
        LOGW() << "tempo " << bps << " out of range: " << used << " used";
    }
    return used;
}

double playbackFactorFromFile(double v, const char* what, bool keepNonPositive)
{
    double used = v;
    // A non-finite value becomes 1.0. With keepNonPositive, zero and negatives pass unchanged;
    // otherwise they are raised to kMinPlaybackFactor.
    if (!std::isfinite(v)) {
        used = 1.0;
    } else if (v > 0.0 || !keepNonPositive) {
        used = std::clamp(v, kMinPlaybackFactor, kMaxPlaybackFactor);
    }
    if (used != v) {
        LOGW() << what << " " << v << " out of range: " << used << " used";
    }
    return used;
}

bool isNestedTupletRatioInRange(const Tuplet* outer, const Fraction& ratio)
{
    // The new ratio is multiplied by each enclosing tuplet's ratio and reduced at every step: 3:2
    // inside 5:4 gives 15:8. The chain fails as soon as either side passes kMaxTupletNotes.
    int64_t num = std::abs(int64_t(ratio.numerator()));
    int64_t den = std::abs(int64_t(ratio.denominator()));
    if (num == 0 || den == 0) {
        // Dropped when it is closed, whatever it stands in.
        return true;
    }
    // Tuplet chains come from files: a cycle must not hang the walk.
    constexpr int kMaxDepth = 64;
    int depth = 0;
    for (const Tuplet* t = outer; t; t = t->tuplet()) {
        if (++depth > kMaxDepth) {
            break;
        }
        const int64_t n = std::abs(int64_t(t->ratio().numerator()));
        const int64_t d = std::abs(int64_t(t->ratio().denominator()));
        if (n == 0 || d == 0) {
            // One without a ratio (refused here before) is dropped when it is closed, its
            // members kept in the one around it: it multiplies nothing, and what it holds must
            // still fit the ones around it.
            continue;
        }
        // Each factor is within the bound, so each product fits before it is reduced.
        num *= n;
        den *= d;
        const int64_t g = std::gcd(num, den);
        if (g > 1) {
            num /= g;
            den /= g;
        }
        if (num > kMaxTupletNotes || den > kMaxTupletNotes) {
            LOGW() << "tuplets nested to a ratio of " << num << ":" << den << ", more than " << kMaxTupletNotes
                   << " notes: the inner one is not kept";
            return false;
        }
    }
    // A chain that stops by exceeding the depth is refused even if every product fitted.
    if (depth > kMaxDepth) {
        LOGW() << "tuplets nested more than " << kMaxDepth << " deep: the inner one is not kept";
        return false;
    }
    return true;
}

void warnEnumOutOfRange(const char* what, int64_t value, int64_t used)
{
    LOGW() << what << " " << value << " out of range: " << used << " used";
}

// Unlike a measure length, any positive denominator up to INT32_MAX is allowed; the upper bound is
// kMaxMeasureWholes wholes.
bool isDurationInRange(const Fraction& d)
{
    // Both fields bounded before the product: none overflows.
    return d.numerator() > 0 && d.denominator() > 0 && d.numerator() <= INT32_MAX && d.denominator() <= INT32_MAX
           && d.numerator() <= kMaxMeasureWholes * d.denominator();
}

std::optional<Fraction> tickFromFile(int64_t ticks)
{
    // Ticks from 0 to kMaxTicks inclusive become a fraction; anything else gives nullopt.
    if (ticks < 0 || ticks > kMaxTicks) {
        return std::nullopt;
    }
    return Fraction::fromTicks(int(ticks));
}

void raiseInvalidTick(XmlReader& e, int64_t ticks)
{
    e.raiseError(mtrc("engraving", "TVXX error at byte offset %1: invalid position: tick %2")
                 .arg(rlOffset(e), String::number(static_cast<long long>(ticks))));
}

bool isPositionInRange(const Fraction& tick)
{
    // Cross-multiplied so no division is needed: n/d · kTicksPerWhole ≤ kMaxTicks.
    const int64_t n = tick.numerator();
    const int64_t d = tick.denominator();
    // In 128 bits: the fields of a fraction a file moved to may use all of their 64.
    return d > 0 && n >= 0 && __int128(n) * Fraction::kTicksPerWhole <= __int128(kMaxTicks) * d;
}

bool checkReadVoicePosition(XmlReader& e, const Measure* m, const Fraction& tick)
{
    if (isPositionInRange(tick)) {
        const Fraction start = m->tick();
        // The tick must lie between the measure's start and that start plus the larger of its
        // length and kMaxMeasureWholes wholes, so a short measure still admits positions that many
        // wholes past its start.
        const Fraction reach = std::max(Fraction(int(kMaxMeasureWholes), 1), m->ticks());
        if (tick >= start && tick <= start + reach) {
            return true;
        }
    }
    // For the message the fraction is turned into whole ticks and clamped to the int64 range; a
    // non-positive denominator reports 0.
    const __int128 ticks = tick.denominator() > 0 ? __int128(tick.numerator()) * Fraction::kTicksPerWhole / tick.denominator()
                           : __int128(0);
    raiseInvalidTick(e, int64_t(std::clamp<__int128>(ticks, INT64_MIN, INT64_MAX)));
    return false;
}

std::optional<Fraction> readTick(XmlReader& e, int64_t ticks)
{
    const std::optional<Fraction> tick = tickFromFile(ticks);
    if (!tick) {
        // The caller gets nullopt while the error stays on the reader.
        raiseInvalidTick(e, ticks);
    }
    return tick;
}

int pitchFromFile(int pitch)
{
    const int kept = std::clamp(pitch, 0, 127);
    if (kept != pitch) {
        LOGW() << "note pitch " << pitch << " out of range: " << kept << " used";
    }
    return kept;
}

int readPitchText(XmlReader& e)
{
    const String text = e.readText().trimmed();
    bool ok = false;
    const int pitch = text.toInt(&ok);
    if (ok) {
        return pitch;
    }
    // When parsing fails on a plain signed run of digits, the number has overflowed: it becomes
    // INT32_MIN or INT32_MAX, which a clamp such as pitchFromFile's turns into 0 or 127. Anything
    // else, empty text included, gives -1.
    bool digits = !text.empty();
    for (size_t i = text.startsWith(u'-') || text.startsWith(u'+') ? 1 : 0; digits && i < text.size(); ++i) {
        digits = Char::isDigit(text.at(i));
    }
    if (!digits) {
        LOGW() << "note pitch <" << text << "> is no number";
        return -1;
    }
    return text.startsWith(u'-') ? INT32_MIN : INT32_MAX;
}

bool acceptMeasure(XmlReader& e, const Score* score, const Fraction& tick, const Fraction& len)
{
    if (score->measures()->size() >= kMaxMeasures) {
        e.raiseError(mtrc("engraving", "TVXX error at byte offset %1: the score has more than %2 measures and frames")
                     .arg(rlOffset(e), String::number(kMaxMeasures)));
        return false;
    }
    // The staff count is at least 1, and the check counts the measure about to be added; with 4
    // staves the message names kMaxStaffMeasures / 4 measures.
    const int64_t staves = std::max<int64_t>(1, int64_t(score->nstaves()));
    if ((int64_t(score->measures()->size()) + 1) * staves > kMaxStaffMeasures) {
        e.raiseError(mtrc("engraving", "TVXX error at byte offset %1: the score has more than %2 measures on its %3 staves")
                     .arg(rlOffset(e), String::number(static_cast<long long>(kMaxStaffMeasures / staves)),
                          String::number(static_cast<long long>(staves))));
        return false;
    }
    const Fraction end = tick + len;
    if (tick < Fraction(0, 1) || end > Fraction::fromTicks(kMaxTicks)) {
        e.raiseError(mtrc("engraving", "TVXX error at byte offset %1: the score is longer than %2 whole notes")
                     .arg(rlOffset(e), String::number(static_cast<long long>(kMaxTicks / Fraction::kTicksPerWhole))));
        return false;
    }
    return true;
}

bool checkReadMeasure(XmlReader& e, const Score* score, const Measure* m, bool newToScore)
{
    // A reader already in error stops here without a second message; multi-measure rests skip the
    // length and count checks.
    if (e.isError()) {
        return false;
    }
    if (m->isMMRest()) {
        return true;
    }
    if (!isMeasureLengthInRange(m->ticks())) {
        raiseInvalidMeasureLength(e, m->ticks().toString());
        return false;
    }
    // Only a measure new to the score is counted against the score's limits.
    return !newToScore || acceptMeasure(e, score, m->tick(), m->ticks());
}

void addCourtesyKeySig(Segment* segment, KeySig* ks, Staff* staff, const Fraction& tick)
{
    // The key entry at exactly this tick is saved before the signature is added. For a
    // non-generated signature it is then restored, or removed if there was none, so the staff's
    // key list ends as it was at this tick.
    std::optional<KeySigEvent> before;
    if (staff) {
        const KeyList* keys = staff->keyList();
        const int t = tick.ticks();
        const auto it = std::find_if(keys->begin(), keys->end(), [t](const auto& ev) { return ev.first == t; });
        if (it != keys->end()) {
            before = it->second;
        }
    }
    ks->setParent(segment);
    segment->add(ks);
    if (staff && !ks->generated()) {
        if (before) {
            staff->setKey(tick, *before);
        } else {
            staff->removeKey(tick);
        }
    }
}

Fraction readTimeSigStretch(const TimeSig* ts)
{
    const Fraction stretch = ts->stretch().reduced();
    // A stretch with a zero part becomes 1/1; any other is returned reduced, e.g. 2/4 as 1/2.
    if (stretch.numerator() == 0 || stretch.denominator() == 0) {
        LOGD() << "time signature with a zero stretch: taken as 1/1";
        return Fraction(1, 1);
    }
    return stretch;
}
}
