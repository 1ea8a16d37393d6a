/*
 * Turns a chord symbol into playable notes: a map from pitch to tpc built from the harmony's
 * parsed form. The setters mark the realization dirty, and the flag spreads to earlier chord
 * symbols because each realization looks ahead to the next symbol. update regenerates the notes
 * only while dirty. generateNotes places a bass note and then the chord tones from getIntervals
 * according to the voicing, and normalizeNoteMap picks which tones survive a note limit.
 */
#include "realizedharmony.h"

#include "harmony.h"
#include "pitchspelling.h"
#include "segment.h"

using namespace orva;

namespace tes::engraving {
void RealizedHarmony::setVoicing(Voicing v)
{
    // Returning early on an equal value keeps an unchanged setting from dirtying this and earlier
    // symbols.
    if (m_voicing == v) {
        return;
    }
    m_voicing = v;
    cascadeDirty(true);
}

void RealizedHarmony::setDuration(HDuration d)
{
    if (m_duration == d) {
        return;
    }
    m_duration = d;
    cascadeDirty(true);
}

void RealizedHarmony::setLiteral(bool b)
{
    if (m_literal == b) {
        return;
    }
    m_literal = b;
    cascadeDirty(true);
}

void RealizedHarmony::cascadeDirty(bool dirty)
{
    // Marking a clean realization dirty also marks the previous symbol's, recursing back until one
    // already dirty or the first symbol is reached, since getIntervals reads findNext.
    if (dirty && !m_dirty && m_harmony) {
        if (Harmony* prev = m_harmony->findPrev()) {
            prev->realizedHarmony().cascadeDirty(true);
        }
    }
    m_dirty = dirty;
}

void RealizedHarmony::update(int rootTpc, int bassTpc, int transposeOffset)
{
    if (!m_dirty) {
        return;
    }
    // With an invalid root the old notes stay, yet the flag is cleared, so nothing is rebuilt
    // until the harmony is marked dirty again.
    if (tpcIsValid(rootTpc)) {
        m_notes = generateNotes(rootTpc, bassTpc, m_literal, m_voicing, transposeOffset);
    }
    m_dirty = false;
}

RealizedHarmony::PitchMap RealizedHarmony::generateNotes(int rootTpc, int bassTpc, bool literal, Voicing voicing,
                                                         int transposeOffset) const
{
    PitchMap notes;
    const int offset = transposeOffset % 12;
    // The % of a negative offset stays negative, so the root is folded back into 0..11: pitch 2
    // with offset -5 gives (-3 % 12 + 12) % 12 = 9.
    const int rootPitch = ((tpc2pitch(rootTpc) + offset) % 12 + 12) % 12;
    // The bass is the root's pitch class at +36 for a root-only voicing or a bassTpc of -9;
    // otherwise the bass's own pitch plus the offset, unfolded.
    if (bassTpc == -9 || voicing == Voicing::ROOT_ONLY) {
        notes.insert({ rootPitch + 36, rootTpc });
    } else {
        notes.insert({ tpc2pitch(bassTpc) + offset + 36, bassTpc });
    }

    // Walks a pitch-class map from the highest class down and puts the i-th note in the octave
    // octaveOf(i) gives.
    auto addAll = [&](const std::multimap<int, int>& m, auto octaveOf) {
        size_t i = 0;
        for (auto it = m.rbegin(); it != m.rend(); ++it, ++i) {
            notes.insert({ it->first + octaveOf(i), it->second });
        }
    };

    switch (voicing) {
    case Voicing::AUTO: {
        const ParsedChord* pc = m_harmony ? m_harmony->parsedForm() : nullptr;
        // Only an understandable parsed chord falls through to close voicing; otherwise just the
        // bass is returned.
        if (!pc || !pc->understandable()) {
            break;
        }
        [[fallthrough]];
    }
    case Voicing::CLOSE: {
        notes.insert({ rootPitch + 60, rootTpc });
        for (const auto& [key, tpc] : getIntervals(rootTpc, literal)) {
            // key % 128 strips the priority that getIntervals adds in multiples of 128, so each
            // tone lands in 60..71.
            notes.insert({ (rootPitch + key % 128) % 12 + 60, tpc });
        }
        break;
    }
    case Voicing::DROP_2: {
        const std::multimap<int, int> m = normalizeNoteMap(getIntervals(rootTpc, literal), rootTpc, rootPitch, 4, false);
        // Up to four tones, padded once with the root; from the top down the second note drops to
        // 48 while the rest stay at 60.
        addAll(m, [](size_t i) { return i == 1 ? 48 : 60; });
        break;
    }
    case Voicing::SIX_NOTE:
    case Voicing::FOUR_NOTE: {
        // Five or three tones, padded to that count, placed alternately at 60 and 48 from the top;
        // with the bass that makes six or four notes.
        const size_t n = voicing == Voicing::SIX_NOTE ? 5 : 3;
        const std::multimap<int, int> m = normalizeNoteMap(getIntervals(rootTpc, literal), rootTpc, rootPitch, n, true);
        addAll(m, [](size_t i) { return i % 2 == 0 ? 60 : 48; });
        break;
    }
    case Voicing::THREE_NOTE: {
        const std::multimap<int, int> m = normalizeNoteMap(getIntervals(rootTpc, literal), rootTpc, rootPitch, 2, true);
        size_t i = 0;
        // The two lowest pitch classes are kept, both at 60, for three notes with the bass.
        for (auto it = m.begin(); it != m.end() && i < 2; ++it, ++i) {
            notes.insert({ it->first + 60, it->second });
        }
        break;
    }
    default:
        break;
    }
    return notes;
}

std::multimap<int, int> RealizedHarmony::normalizeNoteMap(const std::multimap<int, int>& intervals, int rootTpc,
                                                          int rootPitch, size_t max, bool enforceMaxAsGoal) const
{
    std::multimap<int, int> ret;
    auto it = intervals.begin();
    // Intervals come in key order, so priority 0 tones (thirds, sus, altered fifths) are taken
    // before sevenths (128), ninths (256) and so on.
    for (size_t i = 0; i < max && it != intervals.end(); ++i, ++it) {
        ret.insert({ (rootPitch + it->first % 128) % 12, it->second });
    }
    if (!enforceMaxAsGoal) {
        if (ret.size() < max) {
            ret.insert({ rootPitch, rootTpc });
        }
        return ret;
    }
    // Each cycle adds at least the root, so the loop ends; the multimap keeps repeats, so they
    // count toward max.
    while (ret.size() < max) {
        ret.insert({ rootPitch, rootTpc });
        for (auto iv = intervals.begin(); ret.size() < max && iv != intervals.end(); ++iv) {
            ret.insert({ (rootPitch + iv->first % 128) % 12, iv->second });
        }
    }
    return ret;
}

namespace {
// The flag of a degree in the word of handled degrees; a degree beyond the word has none
// (a typed "add135" must not shift past the width of the word).
constexpr int degreeBit(int degree)
{
    return degree >= 0 && degree < 31 ? 1 << degree : 0;
}
}

std::multimap<int, int> RealizedHarmony::getIntervals(int rootTpc, bool literal) const
{
    std::multimap<int, int> ret;
    const ParsedChord* p = m_harmony ? m_harmony->parsedForm() : nullptr;
    if (!p) {
        return ret;
    }
    const String quality = p->quality();
    bool extOk = false;
    int ext = p->extension().toInt(&extOk);
    if (!extOk) {
        ext = 0;
    }
    const StringList& modList = p->modifierList();

    int omit = 0;
    bool alt5 = false;
    // The key is the interval plus a priority; sorting by key orders tones by priority, and key %
    // 128 recovers an interval below 128.
    auto add = [&](int degree, int alter, int priority) {
        ret.insert({ step2pitchInterval(degree, alter) + priority, tpcInterval(rootTpc, degree, alter) });
    };

    for (const String& s : modList) {
        size_t idx = nidx;
        // A modifier splits at its first digit: the later digits form the degree, a # or b just
        // before it sets the alteration, and the rest is the prefix.
        for (size_t i = 0; i < s.size(); ++i) {
            if (Char::isDigit(s.at(i))) {
                idx = i;
                break;
            }
        }
        if (idx != nidx) {
            String digits;
            for (size_t i = idx; i < s.size(); ++i) {
                if (Char::isDigit(s.at(i))) {
                    digits += s.at(i);
                }
            }
            const int d = digits.toInt();
            int alter = 0;
            String prefix = s.left(idx);
            if (idx > 0) {
                const Char c = s.at(idx - 1);
                if (c == u'#') {
                    // A sharp on 7 adds no alteration, so #7 yields the natural seventh.
                    alter = d == 7 ? 0 : 1;
                    prefix.chop(1);
                } else if (c == u'b') {
                    alter = -1;
                    prefix.chop(1);
                }
            }
            if (prefix.empty() || prefix == u"major") {
                add(d, alter, d == 9 ? 256 : 384);
                if (d == 5) {
                    alt5 = true;
                }
                // Flagged degrees are skipped by the quality and extension code below.
                omit |= degreeBit(d);
                continue;
            }
            if (prefix == u"sus") {
                add(d, alter, 0);
                omit |= degreeBit(3);
                continue;
            }
            if (prefix == u"no") {
                omit |= degreeBit(d);
                continue;
            }
            if (prefix == u"add") {
                add(d, alter, 384);
                omit |= degreeBit(d);
                continue;
            }
        }
        if (s == u"phryg") {
            add(9, -1, 256);
            omit |= degreeBit(9);
        } else if (s == u"lyd") {
            add(11, 1, 384);
            omit |= degreeBit(11);
        } else if (s == u"blues") {
            add(9, 1, 384);
            omit |= degreeBit(9);
        } else if (s == u"alt") {
            add(5, -1, 384);
            add(5, 1, 384);
            add(9, -1, 256);
            add(9, 1, 256);
            omit |= degreeBit(5) | degreeBit(9);
        } else {
            // Not understood: add nothing of our own to this chord.
            omit = ~0;
        }
    }

    int omitted = omit;
    // A 5 extension flags the third, leaving root and fifth.
    if (ext == 5) {
        omitted |= degreeBit(3);
    }
    auto has = [&omitted](int d) { return (omitted & degreeBit(d)) != 0; };

    if (quality == u"minor") {
        if (!has(3)) {
            add(3, -1, 0);
        }
        if (!has(5)) {
            add(5, 0, 512);
        }
    } else if (quality == u"augmented") {
        if (!has(3)) {
            add(3, 0, 0);
        }
        if (!has(5)) {
            add(5, 1, 0);
        }
    } else if (quality == u"diminished" || quality == u"half-diminished") {
        if (!has(3)) {
            add(3, -1, 0);
        }
        if (!has(5)) {
            add(5, -1, 0);
        }
        alt5 = true;
        if (quality == u"half-diminished" && !has(7)) {
            add(7, -1, 128);
        }
    } else {
        if (!has(3)) {
            add(3, 0, 0);
        }
        if (!has(5)) {
            add(5, 0, 512);
        }
    }

    auto seventh = [&]() {
        if (has(7)) {
            return;
        }
        if (quality == u"major") {
            add(7, 0, 128);
        } else if (quality == u"diminished") {
            add(7, -2, 128);
        } else if (quality != u"half-diminished") {
            add(7, -1, 128);
        }
    };
    auto ninth = [&]() {
        if (!has(9)) {
            add(9, 0, 256);
            omitted |= degreeBit(9);
        }
        seventh();
    };
    auto eleventh = [&]() {
        if (!has(11)) {
            if (quality == u"minor") {
                add(11, 0, 384);
            } else if (literal) {
                add(11, 0, 512);
            }
        }
        ninth();
    };
    // Extensions chain down: 13 calls eleventh, which calls ninth, which calls seventh, each
    // skipping flagged degrees; the eleventh itself is added only for minor or literal chords.
    switch (ext) {
    case 2:
        if (!has(2)) {
            add(2, 0, 384);
        }
        // Flagging 9 keeps the stylistic ninth below off a chord with a 2; 13 is flagged for 6 the
        // same way.
        omitted |= degreeBit(9);
        break;
    case 4:
        if (!has(4)) {
            add(4, 0, 384);
        }
        break;
    case 6:
        if (!has(6)) {
            add(6, 0, 384);
        }
        omitted |= degreeBit(13);
        break;
    case 69:
        add(6, 0, 384);
        add(9, 0, 384);
        // Setting every flag makes the stylistic additions below add nothing to a 6/9 chord.
        omitted = ~0;
        break;
    case 13:
        if (!has(13)) {
            add(13, 0, 384);
            omitted |= degreeBit(13);
        }
        eleventh();
        break;
    case 11:
        eleventh();
        break;
    case 9:
        ninth();
        break;
    case 7:
        seventh();
        break;
    default:
        break;
    }

    // Stylistic additions towards the next chord symbol.
    if (!literal && m_harmony) {
        const Harmony* next = m_harmony->findNext();
        if (next && tpcIsValid(next->rootTpc())) {
            const ParsedChord* np = next->parsedForm();
            const String nq = np ? np->quality() : String();
            const int nextExt = np ? np->extension().toInt() : 0;
            // A next root 5 semitones higher, mod 12, counts as resolving.
            const bool resolves = ((tpc2pitch(next->rootTpc()) - tpc2pitch(rootTpc) + 12) % 12) == 5;
            const bool dominantResolution = resolves && quality == u"dominant";
            if (!has(9)) {
                // A dominant resolving to minor, or to major with an extension above 6, gets a
                // flat ninth; otherwise the natural ninth.
                if (dominantResolution && (nq == u"minor" || (nq == u"major" && nextExt > 6))) {
                    add(9, -1, 256);
                } else {
                    add(9, 0, 256);
                }
            }
            if (!has(13) && !alt5 && dominantResolution && nq == u"minor") {
                // Key 519 is the unaltered fifth added with priority 512; a dominant resolving to
                // minor swaps it for a flat thirteenth.
                const auto fifth = ret.find(519);
                if (fifth != ret.end()) {
                    ret.erase(fifth);
                }
                add(13, -1, 384);
            }
        }
    }
    return ret;
}

Fraction RealizedHarmony::getActualDuration(int utick, HDuration durationType) const
{
    // INVALID selects the stored duration type.
    const HDuration type = durationType == HDuration::INVALID ? m_duration : durationType;
    switch (type) {
    case HDuration::SEGMENT_DURATION: {
        const Segment* seg = m_harmony ? m_harmony->getParentSeg() : nullptr;
        return seg ? seg->ticks() : Fraction(0, 1);
    }
    case HDuration::UNTIL_NEXT_CHORD_SYMBOL:
    case HDuration::STOP_AT_MEASURE_END:
        return m_harmony ? m_harmony->ticksTillNext(utick, type == HDuration::STOP_AT_MEASURE_END) : Fraction(0, 1);
    default:
        return Fraction(0, 1);
    }
}
}
