// Lyrics of a score: adding one from a script, listing them in singing order, the sung text.

#include <unordered_map>

#include "global/log.h"

#include "chordrest.h"
#include "factory.h"
#include "lyrics.h"
#include "masterscore.h"
#include "measure.h"
#include "repeatlist.h"
#include "score.h"
#include "segment.h"

using namespace tes::engraving;
using orva::String;

// Whitespace-only text is dropped. Otherwise the lyric goes on the chord or rest at exactly this
// tick in the given staff. The tick must fall on a ChordRest segment of its measure, or nothing is
// added.
void Score::addLyrics(const Fraction& tick, staff_idx_t staffIdx, const String& text)
{
    if (text.trimmed().empty()) {
        return;
    }
    Measure* m = tick2measure(tick);
    Segment* seg = m ? m->findSegment(SegmentType::ChordRest, tick) : nullptr;
    if (!seg) {
        LOGD("no segment found for lyrics<%s> at tick %d", text.toStdString().c_str(), tick.ticks());
        return;
    }
    ChordRest* cr = nullptr;
    // Voices are tried from the lowest index up, and the first chord or rest found takes the
    // lyric. The element index is staffIdx * kVoices + v, so voice 1 of staff 2 is element 9 when
    // kVoices is 4.
    for (voice_idx_t v = 0; v < kVoices && !cr; ++v) {
        EngravingItem* e = seg->element(staffIdx * kVoices + v);
        if (e && e->isChordRest()) {
            cr = static_cast<ChordRest*>(e);
        }
    }
    if (!cr) {
        LOGD("no chord/rest for lyrics<%s> at tick %d, staff %zu", text.toStdString().c_str(), tick.ticks(), staffIdx);
        return;
    }
    Lyrics* l = Factory::createLyrics(cr);
    l->setXmlText(text);
    l->setTrack(cr->track());
    cr->add(l);
}

// Every ChordRest segment of the whole score is scanned across all tracks. The first chord or rest
// carrying any lyric ends the search, and a score without measures gives false.
bool Score::hasLyrics() const
{
    const Measure* m = firstMeasure();
    for (Segment* s = m ? m->first(SegmentType::ChordRest) : nullptr; s; s = s->next1(SegmentType::ChordRest)) {
        for (track_idx_t t = 0; t < ntracks(); ++t) {
            const EngravingItem* e = s->element(t);
            if (e && e->isChordRest() && !static_cast<const ChordRest*>(e)->lyrics().empty()) {
                return true;
            }
        }
    }
    return false;
}

// The full ordered list is rebuilt on each call, with the repeat setting that lyrics() changes.
size_t Score::lyricCount()
{
    return lyrics().size();
}

// Lyrics are gathered track by track. Within a track, measures are first walked in playing order,
// and a measure takes the verse equal to the number of times it has already been played. For
// example, a measure repeated once gives verse 0 on its first pass and verse 1 on its second.
// Verses not taken this way are then added in score order.
std::vector<Lyrics*> Score::lyrics()
{
    std::vector<Lyrics*> result;
    MasterScore* ms = masterScore();
    if (!ms || !firstMeasure()) {
        return result;
    }
    // The repeat list is read expanded, so the master score is switched to expanded repeats. That
    // setting stays after this call.
    ms->setExpandRepeats(true);
    const RepeatList* rl = repeatList();
    std::unordered_map<const Measure*, size_t> passes;

    // Takes verse v of every chord or rest of the track in the measure; n grows to the most
    // verses met.
    auto collect = [&result](const Measure* m, track_idx_t track, size_t v, size_t& n) {
        for (Segment* s = m->first(SegmentType::ChordRest); s; s = s->next(SegmentType::ChordRest)) {
            const EngravingItem* e = s->element(track);
            if (!e || !e->isChordRest()) {
                continue;
            }
            const std::vector<Lyrics*>& ll = static_cast<const ChordRest*>(e)->lyrics();
            if (ll.empty()) {
                continue;
            }
            n = std::max(n, ll.size());
            // By verse number, not by place in the list: a chord may carry verse 2 without verse 1.
            if (ll.size() >= v) {
                if (Lyrics* l = static_cast<const ChordRest*>(e)->lyrics(int(v))) {
                    result.push_back(l);
                }
            }
        }
    };

    for (track_idx_t track = 0; track < ntracks(); ++track) {
        passes.clear();
        // Starting at 1 makes verse 0 be collected even when there is no repeat list.
        size_t n = 1;
        if (rl) {
            for (const RepeatSegment* rs : *rl) {
                for (Measure* m = tick2measure(Fraction::fromTicks(rs->tick)); m; m = m->nextMeasure()) {
                    size_t& pass = passes[m];
                    collect(m, track, pass, n);
                    ++pass;
                    // A repeat segment ends with the measure whose end reaches the segment's end
                    // tick.
                    if (m->endTick().ticks() >= rs->endTick()) {
                        break;
                    }
                }
            }
        }
        // The bound n is read again on each turn, and collect may raise it. Verses found only now
        // are therefore still reached.
        for (size_t v = 0; v < n; ++v) {
            for (Measure* m = firstMeasure(); m; m = m->nextMeasure()) {
                // Measures never played in a repeat get a count of 0 here, so every verse of
                // theirs is added.
                if (v >= passes[m]) {
                    collect(m, track, v, n);
                }
            }
        }
    }
    return result;
}

// Syllables are joined after trimming. A space follows only single and end syllables, so a begin
// syllable "hel" and an end syllable "lo" make "hello ". The last trim removes the trailing space.
String Score::extractLyrics()
{
    String text;
    for (const Lyrics* l : lyrics()) {
        text += l->plainText().trimmed();
        const LyricsSyllabic s = l->syllabic();
        if (s == LyricsSyllabic::SINGLE || s == LyricsSyllabic::END) {
            text += u" ";
        }
    }
    return text.trimmed();
}
