// Consistency checks of the note-level content of measures, and the one repair readers rely
// on: every read measure is complete in voice 1 and has no holes between chord-rests in the
// other voices.

#include <vector>

#include "global/log.h"
#include "global/translation.h"

#include "chordrest.h"
#include "durationtype.h"
#include "excerpt.h"
#include "factory.h"
#include "keysig.h"
#include "masterscore.h"
#include "measure.h"
#include "rest.h"
#include "score.h"
#include "segment.h"
#include "sig.h"
#include "staff.h"
#include "tuplet.h"

using orva::Ret;
using orva::String;

namespace tes::engraving {
namespace {
// The error code returned with the problem text whenever any check fails.
constexpr int kScCorruptedCode = 2009;

// Writes the fraction's stored numerator and denominator, so 3/4 becomes "3/4".
String scFraction(const Fraction& f)
{
    return String(u"%1/%2").arg(static_cast<int>(f.numerator()), static_cast<int>(f.denominator()));
}

// The chord-rest segment holding the last chord-rest of the outermost tuplet of cr.
Segment* scSkipTuplet(Tuplet* t)
{
    // The walk descends through nested tuplets by taking the last element at each level, for at
    // most 64 levels. The result is null if a tuplet is empty or the last member's parent is not a
    // segment.
    const DurationElement* last = t;
    for (int depth = 0; depth < 64 && last && last->type() == ElementType::TUPLET; ++depth) {
        const auto& elements = static_cast<const Tuplet*>(last)->elements();
        last = elements.empty() ? nullptr : elements.back();
    }
    if (!last) {
        return nullptr;
    }
    EngravingItem* p = last->parentItem(false);
    return p && p->type() == ElementType::SEGMENT ? static_cast<Segment*>(p) : nullptr;
}
}

// A staff with no MStaff in this measure reads as not corrupted.
bool Measure::corrupted(staff_idx_t staffIdx) const
{
    const MStaff* ms = mstaff(staffIdx);
    return ms && ms->corrupted();
}

void Measure::setCorrupted(staff_idx_t staffIdx, bool v)
{
    if (MStaff* ms = mstaff(staffIdx)) {
        ms->setCorrupted(v);
    }
}

// Each track is walked with expected holding the end of the previous chord-rest. Gaps are filled
// with rests, and an overlap stops the walk for that track. Only voice 1 is checked unless the
// staff has voices in this measure.
void Measure::checkMeasure(staff_idx_t staffIdx, bool useGapRests)
{
    if (isMMRest()) {
        return;
    }
    const track_idx_t strack = staffIdx * kVoices;
    const track_idx_t etrack = hasVoices(staffIdx) ? strack + kVoices : strack + 1;
    const Staff* st = score() ? score()->staff(staffIdx) : nullptr;
    const Fraction stretch = st ? st->timeStretch(tick()) : Fraction(1, 1);
    // Positions and lengths are compared in stretched time. For example, a 1920-tick measure with
    // stretch 1/2 gives len 960.
    const Fraction len = (ticks() * stretch).reduced();

    for (track_idx_t track = strack; track < etrack; ++track) {
        Fraction expected(0, 1);
        for (Segment* seg = first(SegmentType::ChordRest); seg;) {
            ChordRest* cr = seg->cr(track);
            if (!cr) {
                seg = seg->next(SegmentType::ChordRest);
                continue;
            }
            const Fraction pos = seg->rtick() * stretch;
            if (pos < expected) {
                break; // overlap: the rest of the track cannot be trusted
            }
            if (pos > expected) {
                fillGap(expected, pos - expected, track, stretch, useGapRests);
            }
            Segment* nextSeg = seg->next(SegmentType::ChordRest);
            Fraction length = cr->ticks();
            // A tuplet counts as one step of its whole length, and the walk resumes after the
            // segment of its last member.
            if (Tuplet* t = cr->topTuplet()) {
                length = t->ticks();
                if (Segment* ls = scSkipTuplet(t)) {
                    nextSeg = ls->next(SegmentType::ChordRest);
                    // Members running past the tuplet's own length (a damaged file) are no gap:
                    // a rest put there would take a member's place.
                    if (const ChordRest* last = ls->cr(track)) {
                        // For example, with pos 0, a last member at rtick 480 lasting 480 gives
                        // 960. That is more than a tuplet length of 720, so expected becomes 960.
                        const Fraction membersEnd = (ls->rtick() + last->actualTicks()) * stretch - pos;
                        if (membersEnd > length) {
                            length = membersEnd;
                        }
                    }
                }
            }
            expected = pos + length;
            seg = nextSeg;
        }
        // An overrun is only logged.
        if (expected > len) {
            LOGD("measure overrun %6d, %d > %d, track %zu", tick().ticks(), expected.ticks(), len.ticks(), track);
        } else if (expected < len && (track % kVoices == 0 || expected != Fraction(0, 1))) {
            fillGap(expected, len - expected, track, stretch, true);
        }
    }
}

void Measure::fillGap(const Fraction& pos, const Fraction& len, track_idx_t track, const Fraction& stretch,
                      bool useGapRests)
{
    // A zero stretch would make the division below undefined, so nothing is filled.
    if (stretch.numerator() == 0) {
        return;
    }
    // The stretched position is converted back to a tick. For example, pos 960 with stretch 1/2
    // lands 1920 ticks after the measure start.
    Fraction at = tick() + pos / stretch;
    // Rests that show the beats of the nominal signature; a whole measure is one measure rest.
    TimeSigFrac nominal(timesig());
    if (const TimeSigMap* sigs = score() ? score()->sigmap() : nullptr; sigs && !sigs->empty()) {
        nominal = sigs->timesig(tick().ticks()).nominal();
    }
    const std::vector<TDuration> durations = toRhythmicDurationList(len, true, pos, nominal, this, 0, stretch);
    for (const TDuration& d : durations) {
        Segment* seg = getSegment(SegmentType::ChordRest, at);
        if (!seg) {
            return;
        }
        Rest* rest = Factory::createRest(seg);
        // A measure-length duration gets the whole stretched measure length rather than its own
        // fraction.
        rest->setTicks(d.isMeasure() ? (ticks() * stretch).reduced() : d.fraction());
        rest->setDurationType(d);
        rest->setTrack(track);
        rest->setGap(useGapRests);
        if (score()) {
            score()->undoAddElement(rest);
        } else {
            seg->add(rest);
        }
        // Each rest starts where the previous one ends.
        at += rest->actualTicks();
    }
}

// Sums the actual ticks per voice for each staff and measure. Voice 1 must equal the measure
// length, other voices must not exceed it, and a measure repeat group must hold its element. Each
// problem adds a message and marks the staff corrupted. The messages are joined with newlines
// under the error code.
Ret Score::sanityCheckLocal()
{
    // This stays false only when there is no measure or no staff to check.
    m_corruptionChecked = false;
    std::vector<String> problems;
    String scoreName = orva::mtrc("engraving", "Full score");
    // A part score takes the name of the excerpt whose score it is, or an empty name if none
    // matches.
    if (!isMaster()) {
        String name;
        if (MasterScore* ms = masterScore()) {
            for (const Excerpt* ex : ms->excerpts()) {
                if (ex && ex->excerptScore() == this) {
                    name = ex->name();
                }
            }
        }
        scoreName = orva::mtrc("engraving", "Part score: %1").arg(name);
    }

    int mNumber = 1;
    for (Measure* m = firstMeasure(); m; m = m->nextMeasure(), ++mNumber) {
        const Fraction mLen = m->ticks();
        for (staff_idx_t staffIdx = 0; staffIdx < nstaves(); ++staffIdx) {
            m->setCorrupted(staffIdx, false);
            m_corruptionChecked = true;
            Fraction voices[kVoices] = { Fraction(0, 1), Fraction(0, 1), Fraction(0, 1), Fraction(0, 1) };
            Rest* measureRest = nullptr;
            for (Segment* s = m->first(SegmentType::ChordRest); s; s = s->next(SegmentType::ChordRest)) {
                for (voice_idx_t v = 0; v < kVoices; ++v) {
                    ChordRest* cr = s->cr(staffIdx * kVoices + v);
                    if (!cr) {
                        continue;
                    }
                    voices[v] += cr->actualTicks();
                    // Only a full-measure rest in voice 1 is remembered, and it is the one resized
                    // below.
                    if (v == 0 && cr->type() == ElementType::REST && cr->durationType().isMeasure()) {
                        measureRest = static_cast<Rest*>(cr);
                    }
                }
            }
            if (m->isMeasureRepeatGroup(staffIdx) && !m->measureRepeatElement(staffIdx)) {
                problems.push_back(orva::mtrc("engraving", "<b>Corrupted measure</b>: %1, measure %2, staff %3.")
                                   .arg(scoreName, String::number(mNumber), String::number(int(staffIdx + 1))));
                m->setCorrupted(staffIdx, true);
            }
            if (voices[0] != mLen) {
                problems.push_back(orva::mtrc("engraving",
                                              "<b>Incomplete measure</b>: %1, measure %2, staff %3. Found: %4. Expected: %5.")
                                   .arg(scoreName, String::number(mNumber), String::number(int(staffIdx + 1)),
                                        scFraction(voices[0]), scFraction(mLen)));
                m->setCorrupted(staffIdx, true);
                // Kept as a direct repair: the check runs while loading, before any undo history.
                if (measureRest) {
                    // Forcing the measure rest to the measure length makes voice 1 complete again.
                    measureRest->setTicks(mLen);
                }
            }
            for (voice_idx_t v = 1; v < kVoices; ++v) {
                if (voices[v] > mLen) {
                    problems.push_back(orva::mtrc("engraving",
                                                  "<b>Voice too long</b>: %1, measure %2, staff %3, voice %4. Found: %5. Expected: %6.")
                                       .arg(scoreName, String::number(mNumber), String::number(int(staffIdx + 1)),
                                            String::number(int(v + 1)), scFraction(voices[v]))
                                       .arg(scFraction(mLen)));
                    m->setCorrupted(staffIdx, true);
                }
            }
        }
    }
    if (problems.empty()) {
        return Ret(Ret::Ok);
    }
    String text;
    for (size_t i = 0; i < problems.size(); ++i) {
        if (i) {
            text += u"\n";
        }
        text += problems[i];
    }
    return Ret(kScCorruptedCode, text.toStdString());
}

// Checks the master score and then each excerpt score. The result is Ok only if all of them pass;
// otherwise their texts are joined with newlines under one code.
Ret MasterScore::sanityCheck()
{
    std::vector<Score*> scores { this };
    for (const Excerpt* ex : excerpts()) {
        if (ex && ex->excerptScore()) {
            scores.push_back(ex->excerptScore());
        }
    }
    std::string text;
    for (Score* s : scores) {
        const Ret r = s->sanityCheckLocal();
        if (r.success()) {
            continue;
        }
        if (!text.empty()) {
            text += "\n";
        }
        text += r.text();
    }
    return text.empty() ? Ret(Ret::Ok) : Ret(kScCorruptedCode, text);
}

// First removes chord-rest segments with no elements, then walks voice 1 of each staff across the
// whole score and logs every gap. Nothing is filled here.
void Score::checkScore()
{
    Measure* fm = firstMeasure();
    if (!fm) {
        return;
    }
    for (Segment* s = fm->first(SegmentType::ChordRest); s;) {
        // The next segment is read before the removal, so the walk survives deleting s.
        Segment* next = s->next1(SegmentType::ChordRest);
        if (!s->hasElements()) {
            LOGD("checkScore: remove empty ChordRest segment");
            // A segment with no measure is left in place.
            if (Measure* m = s->findMeasure()) {
                m->remove(s);
                delete s;
            }
        }
        s = next;
    }

    for (staff_idx_t staffIdx = 0; staffIdx < nstaves(); ++staffIdx) {
        const track_idx_t track = staffIdx * kVoices;
        const Staff* st = staff(staffIdx);
        Fraction expected(0, 1);
        const ChordRest* prev = nullptr;
        for (Segment* s = fm->first(SegmentType::ChordRest); s; s = s->next1(SegmentType::ChordRest)) {
            const ChordRest* cr = s->cr(track);
            if (!cr) {
                continue;
            }
            if (cr->tick() != expected) {
                const Measure* m = s->findMeasure();
                const int mIndex = m ? m->index() : -1;
                const Fraction gap = cr->tick() - expected;
                if (prev) {
                    LOGD("Chord/Rest gap at tick %d(%s+%d)-%d(%s) staffIdx %zu measure %d (len = %d)", expected.ticks(),
                         prev->typeName(), prev->actualTicks().ticks(), cr->tick().ticks(), cr->typeName(), staffIdx,
                         mIndex, gap.ticks());
                } else {
                    LOGD("Chord/Rest gap at tick %d-%d(%s) staffIdx %zu measure %d  (len = %d)", expected.ticks(),
                         cr->tick().ticks(), cr->typeName(), staffIdx, mIndex, gap.ticks());
                }
                // Resetting expected to the found tick means each gap is logged once, not again at
                // every later chord-rest.
                expected = cr->tick();
            }
            // The stretch is taken at the expected tick for each chord-rest.
            const Fraction stretch = st ? st->timeStretch(expected) : Fraction(1, 1);
            expected += cr->actualTicks() * stretch;
            prev = cr;
        }
    }
}

// Tracks the key shown by key signatures at measure starts on the first voice, starting from the
// map's key at tick 0, and compares it with the staff's key map for every measure. Each mismatch
// is logged and makes the result false.
bool Score::checkKeys()
{
    bool ok = true;
    for (staff_idx_t staffIdx = 0; staffIdx < nstaves(); ++staffIdx) {
        const Staff* st = staff(staffIdx);
        if (!st) {
            continue;
        }
        Key current = st->keySigEvent(Fraction(0, 1)).key();
        for (const Measure* m = firstMeasure(); m; m = m->nextMeasure()) {
            if (const Segment* s = m->findSegmentR(SegmentType::KeySig, Fraction(0, 1))) {
                const EngravingItem* e = s->element(staffIdx * kVoices);
                if (e && e->isKeySig()) {
                    current = static_cast<const KeySig*>(e)->key();
                }
            }
            const Key mapped = st->key(m->tick());
            if (current != mapped) {
                LOGD("measure %d (tick %d) : key %d, map %d", m->index(), m->tick().ticks(), static_cast<int>(current),
                     static_cast<int>(mapped));
                ok = false;
            }
        }
    }
    return ok;
}
}
