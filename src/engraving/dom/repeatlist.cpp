/*
 * Works out the order in which playback visits a score's measures. unwind prices every measure,
 * then builds one flat list of structural elements per section: repeat starts and ends, volta
 * starts and ends, markers, jumps, and a closing section break, with any overlapping voltas split
 * apart first. It then walks those lists with a pass counter and cuts runs of consecutive measures
 * (RepeatSegment) at repeats, skipped voltas and jumps. Each run goes through appendRun, which
 * enforces the limits on measures, ticks and cost. flatten instead makes a single run of all
 * measures. updateTempo then gives each segment its unrolled tick and time, which the conversions
 * use, with m_idx1 and m_idx2 remembering the last segment found.
 */
#include "repeatlist.h"

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <functional>
#include <limits>

#include "global/log.h"
#include "global/realfn.h"

#include "engraving/editing/undo.h"

#include "jump.h"
#include "layoutbreak.h"
#include "marker.h"
#include "measure.h"
#include "part.h"
#include "score.h"
#include "segment.h"
#include "spanner.h"
#include "tempo.h"
#include "volta.h"

using namespace tes::engraving;

namespace {
// Used only when there is no tempo map: a tick count divided by this times the default tempo gives
// seconds.
constexpr double kRepeatlistTicksPerQuarter = 480.0;

// Fine, To Coda and the like: markers that take playback out of the passage.
bool repeatListIsLeavingMarker(const Marker* marker)
{
    // Depends on the enum order: every marker type from FINE to DA_DBLCODA counts as leaving.
    const int t = static_cast<int>(marker->markerType());
    return t >= static_cast<int>(MarkerType::FINE) && t <= static_cast<int>(MarkerType::DA_DBLCODA);
}

Volta* repeatListVolta(const RepeatListElement* e)
{
    // Valid only for VoltaStart and VoltaEnd elements, whose element is a volta copy made in
    // collectRepeatListElements.
    return static_cast<Volta*>(e->element);
}

// Repeat counts come from files: a sum of them must not overflow.
int repeatListSaturatedAdd(int a, int b)
{
    // The sum is taken in 64 bits, then clamped to half the int range; for example, INT_MAX plus 1
    // gives INT_MAX / 2.
    const int64_t r = int64_t(a) + int64_t(b);
    return int(std::clamp<int64_t>(r, std::numeric_limits<int>::min() / 2, std::numeric_limits<int>::max() / 2));
}

// A measure's repeat count as playback counts with it: the file's count, kept within half the
// int range so that the sums and differences taken of it cannot overflow.
int repeatListCount(const Measure* m)
{
    return std::clamp(m->repeatCount(), std::numeric_limits<int>::min() / 2, std::numeric_limits<int>::max() / 2);
}

void repeatListReportNotFound(const orva::String& message)
{
    const std::string text = message.toStdString();
    // Reports the failure through the assertion logger; each caller then returns 0.
    ivra::logger::reportAssertFailed(__PRETTY_FUNCTION__, text.c_str(), "src/engraving/dom/repeatlist", __LINE__);
}
}

// ---------------------------------------------------------------------------
// RepeatSegment
// ---------------------------------------------------------------------------

RepeatSegment::RepeatSegment(int count)
    : playbackCount(count)
{
}

// A null measure is ignored. The first measure added sets the run's start tick. Adding the current
// last measure again is a no-op, so a measure is never stored twice in a row.
void RepeatSegment::addMeasure(const Measure* m)
{
    if (!m) {
        return;
    }
    if (m_measureList.empty()) {
        tick = m->tick().ticks();
    }
    if (m_measureList.empty() || m_measureList.back() != m) {
        m_measureList.push_back(m);
    }
}

// Extends the run so that it ends with m. For run [1,2] and m = 5, measures 3 and 4 are filled in,
// then 5 is added. For run [1,2,3] and m = 2, nothing is filled in, measures 3 and 2 are popped,
// and 2 is added back, giving [1,2].
void RepeatSegment::addMeasures(const Measure* m)
{
    if (!m_measureList.empty() && m) {
        const Measure* n = m_measureList.back()->nextMeasure();
        // Fills in only when m lies ahead of the measure after the current last one.
        if (n && n != m && n->tick() < m->tick()) {
            for (; n && n != m; n = n->nextMeasure()) {
                m_measureList.push_back(n);
            }
        }
        // Drops every trailing measure at or after m's tick. If this empties the run, addMeasure
        // takes its start tick from m.
        while (!m_measureList.empty() && !(m_measureList.back()->tick() < m->tick())) {
            m_measureList.pop_back();
        }
    }
    addMeasure(m);
}

bool RepeatSegment::containsMeasure(const Measure* m) const
{
    return std::find(m_measureList.begin(), m_measureList.end(), m) != m_measureList.end();
}

bool RepeatSegment::startsWithMeasure(const Measure* m) const
{
    return !m_measureList.empty() && m_measureList.front() == m;
}

bool RepeatSegment::endsWithMeasure(const Measure* m) const
{
    return !m_measureList.empty() && m_measureList.back() == m;
}

// The length runs from the start tick to the end of the last measure. For example, a run starting
// at 0 whose last measure sits at 1920 with 1920 ticks has length 3840.
int RepeatSegment::len() const
{
    if (m_measureList.empty()) {
        return 0;
    }
    const Measure* last = m_measureList.back();
    return (last->tick() + last->ticks()).ticks() - tick;
}

void RepeatSegment::popMeasure()
{
    if (!m_measureList.empty()) {
        m_measureList.pop_back();
    }
}

// Times are compared with a tolerance; update uses this to tell whether a rebuild changed
// anything.
bool RepeatSegment::operator==(const RepeatSegment& other) const
{
    return m_measureList == other.m_measureList && tick == other.tick && utick == other.utick
           && playbackCount == other.playbackCount && orva::RealIsEqual(utime, other.utime)
           && orva::RealIsEqual(timeOffset, other.timeOffset) && orva::RealIsEqual(pause, other.pause);
}

// ---------------------------------------------------------------------------
// RepeatList
// ---------------------------------------------------------------------------

RepeatList::RepeatList(Score* score)
    : m_score(score)
{
}

RepeatList::~RepeatList()
{
    // The list owns its segments and its elements through raw pointers, and both are freed here.
    deleteSegments();
    deleteElements();
}

void RepeatList::deleteSegments()
{
    for (RepeatSegment* s : *this) {
        delete s;
    }
    clear();
    // The index hints would point into the old list, so they are reset.
    m_idx1 = 0;
    m_idx2 = 0;
}

void RepeatList::deleteElements()
{
    for (Section& section : m_sections) {
        for (RepeatListElement* e : section) {
            // A VoltaEnd holds the same volta copy as its VoltaStart, so only the start deletes
            // it; this frees each copy exactly once.
            if (e->kind == RepeatElementKind::VoltaStart) {
                delete repeatListVolta(e);
            }
            delete e;
        }
    }
    m_sections.clear();
}

void RepeatList::update(bool expand, bool updateTies)
{
    // A rebuild happens only after a score change or a switch between the expanded and flat modes.
    if (!m_scoreChanged && expand == m_expanded) {
        return;
    }
    // Keeps copies of the old segments, so the new list can be compared with them after the
    // rebuild.
    std::vector<RepeatSegment> before;
    before.reserve(size());
    for (const RepeatSegment* s : *this) {
        before.push_back(*s);
    }

    if (expand) {
        unwind();
    } else {
        flatten();
    }

    // The list counts as changed when its size differs or when any segment differs from the old
    // one at the same place.
    bool changed = before.size() != size();
    for (size_t i = 0; !changed && i < size(); ++i) {
        changed = !(before[i] == *at(i));
    }
    m_scoreChanged = false;

    if (changed && updateTies && m_score) {
        // The first clean-up belongs to loading the score: it is no user step.
        const bool first = !m_tiesSwept;
        m_tiesSwept = true;
        m_score->undoRemoveStaleTieJumpPoints(!first);
    }
}

void RepeatList::flatten()
{
    deleteSegments();
    // Produces one segment, with playback count 1, holding every measure in score order.
    Measure* m = m_score ? m_score->firstMeasure() : nullptr;
    if (!m) {
        return;
    }
    RepeatSegment* s = new RepeatSegment(1);
    for (; m; m = m->nextMeasure()) {
        s->addMeasure(m);
    }
    push_back(s);
    m_expanded = false;
}

void RepeatList::updateTempo()
{
    // Uticks follow from the lengths alone; times use the tempo map, whose default
    // tempo stands in while it holds no events.
    const TempoMap* tl = m_score ? m_score->tempomap() : nullptr;
    // Collects the end ticks of the segments that carry a pause.
    std::vector<int> pauseTicks;
    for (const RepeatSegment* s : *this) {
        if (s->pause > 0.0) {
            pauseTicks.push_back(s->endTick());
        }
    }
    int utick = 0;
    double utime = 0.0;
    for (RepeatSegment* s : *this) {
        s->utick = utick;
        s->utime = utime;
        const int len = s->len();
        if (tl) {
            const double t0 = tl->tick2time(s->tick);
            s->timeOffset = utime - t0;
            double d = tl->tick2time(s->tick + len) - t0;
            // A segment with no pause of its own that ends where a paused segment ends has the
            // tempo map's pause at that tick removed. The pause then counts only on the segment
            // that carries it.
            if (s->pause == 0.0 && std::find(pauseTicks.begin(), pauseTicks.end(), s->tick + len) != pauseTicks.end()) {
                d -= tl->pauseSecs(s->tick + len);
            }
            // timeOffset maps a tick's score time to unrolled time; utime accumulates the
            // tempo-map length of each segment.
            utime += d;
        } else {
            s->timeOffset = 0.0;
        }
        // For example, segments of 1920 and 3840 ticks get uticks 0 and 1920, and the next one
        // would start at 5760.
        utick += len;
    }
}

int RepeatList::ticks() const
{
    if (empty()) {
        return 0;
    }
    const RepeatSegment* s = back();
    // The total unrolled length is the last segment's start plus its length.
    return s->utick + s->len();
}

size_t RepeatList::segmentIndexFromUTick(int utick, size_t hint) const
{
    // Segments follow each other in utick order. Playback asks for every event of every track,
    // in tick order per track: a walk from the start cost the segments of every pass per event.
    const size_t n = size();
    // The hint is used only when it is in range and does not lie past utick; otherwise the search
    // starts from the first segment.
    const auto first = begin() + static_cast<std::ptrdiff_t>((hint < n && utick >= at(hint)->utick) ? hint : 0);
    // upper_bound finds the first segment that starts after utick, and the one before it contains
    // utick. With uticks 0, 1920 and 5760 and utick 2000, after is index 2, so index 1 is
    // returned.
    const auto after = std::upper_bound(first, end(), utick, [](int u, const RepeatSegment* s) { return u < s->utick; });
    if (after == begin()) {
        // Only a utick before the first segment's start gives n, meaning not found. A utick past
        // the end maps to the last segment.
        return n;
    }
    return static_cast<size_t>(after - begin()) - 1;
}

int RepeatList::utick2tick(int utick) const
{
    if (empty()) {
        // With no segments, ticks are unchanged.
        return utick;
    }
    if (utick < 0) {
        return 0;
    }
    const size_t i = segmentIndexFromUTick(utick, m_idx1);
    if (i == size()) {
        repeatListReportNotFound(orva::String(u"tick %1 not found in RepeatList").arg(utick));
        return 0;
    }
    // The hint is stored in a member even though the method is const, to speed up the next lookup.
    m_idx1 = i;
    const RepeatSegment* s = at(i);
    // For example, a segment at utick 1920 and tick 0 maps utick 2000 to tick 80.
    return utick - s->utick + s->tick;
}

int RepeatList::tick2utick(int tick) const
{
    if (empty()) {
        return 0;
    }
    // A linear scan in which the first segment containing the tick wins, so a tick played more
    // than once maps to its first pass.
    for (const RepeatSegment* s : *this) {
        if (s->tick <= tick && tick < s->endTick()) {
            return tick - s->tick + s->utick;
        }
    }
    // A tick outside every segment is placed relative to the last segment, even past its end.
    const RepeatSegment* s = back();
    return tick - s->tick + s->utick;
}

double RepeatList::utick2utime(int utick) const
{
    if (empty() || utick < 0) {
        return 0.0;
    }
    const size_t i = segmentIndexFromUTick(utick, m_idx1);
    if (i == size()) {
        return 0.0;
    }
    const RepeatSegment* s = at(i);
    const TempoMap* tl = m_score ? m_score->tempomap() : nullptr;
    const int tick = utick - s->utick + s->tick;
    const double t = tl ? tl->tick2time(tick) : double(tick) / (kRepeatlistTicksPerQuarter * TempoMap::kDefaultTempo);
    return t + s->timeOffset;
}

int RepeatList::utime2utick(double utime) const
{
    if (empty()) {
        return 0;
    }
    const size_t n = size();
    size_t i = (m_idx2 < n && utime >= at(m_idx2)->utime) ? m_idx2 : 0;
    for (; i < n; ++i) {
        // Picks the segment whose utime is at or below the requested time while the next segment
        // starts later; the last segment takes all later times.
        if (at(i)->utime <= utime && (i + 1 == n || at(i + 1)->utime > utime)) {
            break;
        }
    }
    // Only a time before the first segment's utime, such as a negative time, reaches here.
    if (i == n) {
        repeatListReportNotFound(orva::String(u"time %1 not found in RepeatList").arg(orva::String::number(utime, 6)));
        return 0;
    }
    m_idx2 = i;
    const RepeatSegment* s = at(i);
    const TempoMap* tl = m_score ? m_score->tempomap() : nullptr;
    const double t = utime - s->timeOffset;
    const int tick = tl ? tl->time2tick(t) : int(t * kRepeatlistTicksPerQuarter * TempoMap::kDefaultTempo);
    // The inverse of utick2utime: remove the offset, convert the time to a score tick, then shift
    // that tick into unrolled ticks.
    return s->utick + tick - s->tick;
}

// A linear search. A segment of zero length never matches, and end() means no segment contains
// utick.
RepeatList::const_iterator RepeatList::findRepeatSegmentFromUTick(int utick) const
{
    return std::find_if(begin(), end(), [utick](const RepeatSegment* s) {
        return s->utick <= utick && utick < s->utick + s->len();
    });
}

// ---------------------------------------------------------------------------
// Structural marks
// ---------------------------------------------------------------------------

void RepeatList::collectRepeatListElements()
{
    deleteElements();
    Measure* first = m_score ? m_score->firstMeasure() : nullptr;
    if (!first) {
        return;
    }

    Section section;
    // Every section opens with a RepeatStart at its first measure with count 1. Each later end
    // repeat adds to the count of the current start.
    RepeatListElement* startRepeat = new RepeatListElement(RepeatElementKind::RepeatStart, first, first, 1);
    section.push_back(startRepeat);

    // Copies of the played voltas, made non-overlapping: where two overlap, the shared
    // stretch keeps the endings common to both.
    std::deque<Volta*> prepared;
    for (const auto& entry : m_score->spannerMap().map()) {
        Spanner* sp = entry.second;
        if (sp->type() != ElementType::VOLTA) {
            continue;
        }
        const Volta* original = static_cast<const Volta*>(sp);
        if (!original->play() || !original->startMeasure() || !original->endMeasure()) {
            continue;
        }
        // Works on copies, so splitting voltas and trimming their endings leave the score's voltas
        // untouched.
        Volta* current = new Volta(*original);
        if (prepared.empty()) {
            prepared.push_back(current);
            continue;
        }
        std::vector<Volta*> overlapping;
        // Takes back every prepared volta that does not end before the current one starts, since
        // these overlap it.
        while (!prepared.empty() && !(prepared.back()->endMeasure()->tick() < current->startMeasure()->tick())) {
            overlapping.push_back(prepared.back());
            prepared.pop_back();
        }
        while (current && !overlapping.empty()) {
            Volta* o = overlapping.back();
            overlapping.pop_back();
            Volta* c = new Volta(*o);
            // A volta that starts earlier keeps its own part up to the measure before the current
            // start, while the copy c covers the shared stretch. If both start together, the
            // original is dropped and c takes its place.
            if (current->startMeasure() != c->startMeasure()) {
                o->setEndElement(current->startMeasure()->prevMeasure());
                c->setStartElement(current->startMeasure());
                prepared.push_back(o);
            } else {
                delete o;
            }
            // Example: A has endings 1 and 2 over measures 5 to 8, and B has endings 2 and 3 over
            // measures 7 to 10. A is cut to 5 to 6, its copy over 7 to 8 keeps only ending 2, and
            // B restarts at 9.
            const bool cIsShorter = !(c->endMeasure()->tick() > current->endMeasure()->tick());
            Volta* shorter = cIsShorter ? c : current;
            Volta* longer = cIsShorter ? current : c;
            std::vector<int> common;
            for (int ending : shorter->endings()) {
                if (longer->hasEnding(ending)) {
                    common.push_back(ending);
                }
            }
            shorter->setEndings(common);
            prepared.push_back(shorter);
            // When both end in the same measure, the longer volta adds nothing new and is deleted.
            // The overlapped voltas still waiting are put back.
            if (shorter->endMeasure() == longer->endMeasure()) {
                while (!overlapping.empty()) {
                    prepared.push_back(overlapping.back());
                    overlapping.pop_back();
                }
                delete longer;
                current = nullptr;
            } else {
                longer->setStartElement(shorter->endMeasure()->nextMeasure());
                current = longer;
            }
        }
        if (current) {
            prepared.push_back(current);
        }
    }

    Volta* activeVolta = nullptr;
    Measure* lastMeasure = nullptr;
    auto closeVolta = [&](Measure* at) {
        section.push_back(new RepeatListElement(RepeatElementKind::VoltaEnd, activeVolta, at));
        activeVolta = nullptr;
    };

    for (MeasureBase* mb = first; mb;) {
        if (mb->isMeasure()) {
            Measure* m = static_cast<Measure*>(mb);
            // A new volta that starts here closes the open one at the previous measure.
            if (!prepared.empty() && prepared.front()->startMeasure() == m) {
                if (activeVolta) {
                    closeVolta(m->prevMeasure());
                }
                activeVolta = prepared.front();
                prepared.pop_front();
                section.push_back(new RepeatListElement(RepeatElementKind::VoltaStart, activeVolta, m));
            }
            if (m->repeatStart()) {
                // A start repeat that is not the volta's first measure closes the open volta
                // before it.
                if (activeVolta && activeVolta->startMeasure() != m) {
                    closeVolta(m->prevMeasure());
                }
                startRepeat = new RepeatListElement(RepeatElementKind::RepeatStart, m, m, 1);
                section.push_back(startRepeat);
            }
            for (EngravingItem* e : m->el()) {
                // A system item is taken only from the top system, so each mark is counted once.
                if (e->systemFlag() && !e->isTopSystemObject()) {
                    continue;
                }
                if (e->type() == ElementType::MARKER) {
                    Marker* marker = static_cast<Marker*>(e);
                    const bool leaving = repeatListIsLeavingMarker(marker);
                    // In one measure a marker goes before the jumps, a marker to play
                    // towards before the markers that leave.
                    auto it = section.end();
                    // Example: a measure holding a jump and then a leaving To Coda marker gets a
                    // non-leaving marker inserted before both of them.
                    while (it != section.begin()) {
                        const RepeatListElement* prev = *(it - 1);
                        if (prev->measure != m) {
                            break;
                        }
                        if (prev->kind == RepeatElementKind::Jump
                            || (!leaving && prev->kind == RepeatElementKind::Marker
                                && repeatListIsLeavingMarker(static_cast<const Marker*>(prev->element)))) {
                            --it;
                            continue;
                        }
                        break;
                    }
                    section.insert(it, new RepeatListElement(RepeatElementKind::Marker, marker, m));
                } else if (e->type() == ElementType::JUMP) {
                    section.push_back(new RepeatListElement(RepeatElementKind::Jump, e, m));
                    // A jump inside a volta, on a measure with no end repeat, closes the volta if
                    // it ended earlier. It also closes one ending in this measure that has no end
                    // hook.
                    if (activeVolta && !m->repeatEnd()) {
                        const Fraction voltaEnd = activeVolta->endMeasure()->tick();
                        if (voltaEnd < m->tick() || (voltaEnd == m->tick() && activeVolta->endHookType() == HookType::NONE)) {
                            closeVolta(m);
                        }
                    }
                }
            }
            lastMeasure = m;
            if (!m->repeatEnd()) {
                // A volta with an end hook closes at its last measure. One without a hook stays
                // open until a later volta, repeat, jump or section end closes it.
                if (activeVolta && activeVolta->endMeasure()->tick() == m->tick()
                    && activeVolta->endHookType() != HookType::NONE) {
                    closeVolta(m);
                }
            } else {
                section.push_back(new RepeatListElement(RepeatElementKind::RepeatEnd, m, m, 0));
                // Example: after a start, an end repeat with count 3 raises the start's count from
                // 1 to 3. A second end with count 2 under the same start raises it to 4.
                startRepeat->repeatCount = repeatListSaturatedAdd(startRepeat->repeatCount, repeatListCount(m) - 1);
                if (activeVolta) {
                    closeVolta(m);
                }
            }
        }

        Measure* nextMeasure = mb->nextMeasure();
        // A section break or the score's last measure ends the current section.
        if (mb->sectionBreak() || !nextMeasure) {
            if (lastMeasure) {
                if (activeVolta) {
                    closeVolta(lastMeasure);
                }
                // The element holds the measure base that carries the break, which may be a frame,
                // while its measure is the last real measure.
                section.push_back(new RepeatListElement(RepeatElementKind::SectionBreak, mb, lastMeasure));
                m_sections.push_back(std::move(section));
                section.clear();
            }
            if (!nextMeasure) {
                break;
            }
            // Frees what is left of a section that reached no measure, leaving only its opening
            // RepeatStart. After a move, the loop finds nothing to free.
            for (RepeatListElement* e : section) {
                delete e;
            }
            section.clear();
            startRepeat = new RepeatListElement(RepeatElementKind::RepeatStart, nextMeasure, nextMeasure, 1);
            section.push_back(startRepeat);
            lastMeasure = nullptr;
            mb = nextMeasure;
            continue;
        }
        // next() walks every measure base, frames included; only measures add elements.
        mb = mb->next();
    }
    // Voltas that never started (their measures were not reached) are not kept.
    for (Volta* v : prepared) {
        delete v;
    }
    // Elements left when the loop ends without handing a section over are freed.
    for (RepeatListElement* e : section) {
        delete e;
    }
}

RepeatList::Position RepeatList::findMarker(const orva::String& label, size_t sectionIdx, size_t index) const
{
    // A section index equal to the section count means not found.
    const Position notFound { m_sections.size(), 0 };
    if (sectionIdx >= m_sections.size() || m_sections[sectionIdx].empty()) {
        return notFound;
    }
    const Section& s = m_sections[sectionIdx];
    // The labels start and end stand for the first and last element of the section.
    if (label == u"start") {
        return { sectionIdx, 0 };
    }
    if (label == u"end") {
        return { sectionIdx, s.size() - 1 };
    }
    // An empty label names no marker: an unlabelled marker is no jump target.
    if (label.empty()) {
        return notFound;
    }
    auto matches = [&label](const RepeatListElement* e) {
        return e->kind == RepeatElementKind::Marker && static_cast<const Marker*>(e->element)->label() == label;
    };
    // The search goes backwards from index in this section, then forwards, then through earlier
    // sections from last to first, then through later sections. With labels at elements 2 and 7
    // and index 5, element 2 is found.
    for (size_t i = std::min(index, s.size()); i-- > 0;) {
        if (matches(s[i])) {
            return { sectionIdx, i };
        }
    }
    for (size_t i = index + 1; i < s.size(); ++i) {
        if (matches(s[i])) {
            return { sectionIdx, i };
        }
    }
    for (size_t si = sectionIdx; si-- > 0;) {
        const Section& before = m_sections[si];
        for (size_t i = before.size(); i-- > 0;) {
            if (matches(before[i])) {
                return { si, i };
            }
        }
    }
    for (size_t si = sectionIdx + 1; si < m_sections.size(); ++si) {
        const Section& after = m_sections[si];
        for (size_t i = 0; i < after.size(); ++i) {
            if (matches(after[i])) {
                return { si, i };
            }
        }
    }
    return notFound;
}

void RepeatList::performJump(Position to, bool withRepeats, int& playbackCount, Volta*& activeVolta,
                             RepeatListElement*& startRepeatReference) const
{
    const Section& s = m_sections[to.section];
    activeVolta = nullptr;
    // The state is reset, then rebuilt from the section's head up to the target.
    startRepeatReference = s.front();
    if (to.index == 0) {
        // A target at the section's start plays its first pass when repeats are played, and its
        // final pass otherwise.
        playbackCount = withRepeats ? 1 : startRepeatReference->repeatCount;
        return;
    }
    for (size_t i = 0; i < to.index && i < s.size(); ++i) {
        RepeatListElement* e = s[i];
        if (e->kind == RepeatElementKind::RepeatStart) {
            startRepeatReference = e;
        } else if (e->kind == RepeatElementKind::VoltaEnd) {
            activeVolta = nullptr;
        } else if (e->kind == RepeatElementKind::VoltaStart) {
            activeVolta = repeatListVolta(e);
        }
    }
    if (withRepeats) {
        // Example: for a volta with endings 2 and 3, playing repeats gives pass 2, and not playing
        // them gives pass 3.
        playbackCount = activeVolta ? std::max(1, activeVolta->firstEnding()) : 1;
    } else if (activeVolta && activeVolta->lastEnding() != 0) {
        playbackCount = activeVolta->lastEnding();
    } else {
        playbackCount = startRepeatReference->repeatCount;
    }
}

bool RepeatList::appendRun(RepeatSegment*& run)
{
    if (!run) {
        // With no run, this only reports whether playback has already been cut.
        return !m_truncated;
    }
    if (run->isEmpty() || m_truncated) {
        delete run;
        run = nullptr;
        return !m_truncated;
    }
    // A run that would pass a bound is cut there (a repeat of a long passage stops mid-way), and
    // nothing is played after it.
    int64_t cost = runCost(run);
    bool costCut = false;
    // A run fits while the measure and tick limits and the cost bound all allow it; only the cost
    // bound sets costCut.
    const auto fits = [this, &cost, &costCut](const RepeatSegment* r) {
        if (m_unrolledMeasures + r->measureList().size() > kMaxUnrolledMeasures
            || m_unrolledTicks + r->len() > m_maxUnrolledTicks) {
            return false;
        }
        if (m_unrolledCost + cost > m_costBound) {
            costCut = true;
            return false;
        }
        return true;
    };
    // Drops measures from the end until the run fits. Any drop marks the list as truncated, after
    // which later runs are discarded and unwind stops.
    while (!run->isEmpty() && !fits(run)) {
        cost -= measureCost(run->measureList().back());
        run->popMeasure();
        m_truncated = true;
    }
    if (run->isEmpty()) {
        delete run;
    } else {
        m_unrolledTicks += run->len();
        m_unrolledMeasures += run->measureList().size();
        m_unrolledCost += cost;
        push_back(run);
    }
    run = nullptr;
    // Said once for each cut: the list is expanded again after every edit, and the same cut need
    // not fill the log each time.
    const std::pair<size_t, int64_t> cut { m_unrolledMeasures, m_unrolledTicks };
    if (m_truncated && cut != m_cutSaid) {
        m_cutSaid = cut;
        if (costCut) {
            LOGW() << "repeats are played up to " << m_unrolledMeasures << " measures (" << m_unrolledTicks
                   << " ticks): the repeat counts over " << m_score->nstaves()
                   << " staves ask for more playback than a score may hold";
        } else {
            LOGW() << "repeats are played up to " << m_unrolledMeasures << " measures (" << m_unrolledTicks
                   << " ticks): the repeat counts ask for more than a score may hold";
        }
    }
    return !m_truncated;
}

// The annotation types that playback reads; each one on a segment adds to the measure's cost.
bool RepeatList::isPlaybackMark(const EngravingItem* item)
{
    if (!item) {
        return false;
    }
    switch (item->type()) {
    case ElementType::DYNAMIC:
    case ElementType::STAFF_TEXT:
    case ElementType::PLAYTECH_ANNOTATION:
    case ElementType::STICKING:
        return true;
    default:
        return false;
    }
}

void RepeatList::measureCosts()
{
    m_measureCost.clear();
    m_measureCost.reserve(size_t(std::max(0, m_score->measures()->size())));
    const int64_t staves = std::max<int64_t>(1, int64_t(m_score->nstaves()));
    std::vector<int> starts;
    starts.reserve(m_measureCost.capacity());
    for (const Measure* m = m_score->firstMeasure(); m; m = m->nextMeasure()) {
        int64_t positions = 0;
        // Each pass also walks the marks playback reads (each part its own).
        int64_t marks = 0;
        for (const Segment* s = m->first(); s; s = s->next()) {
            if (s->isChordRestType()) {
                ++positions;
            }
            marks += std::count_if(s->annotations().begin(), s->annotations().end(), isPlaybackMark);
        }
        // Cost is staves times chord-rest positions (at least 1), plus marks. For example, 4
        // staves, 8 positions and 2 dynamics give 34.
        m_measureCost.emplace_back(m, staves * std::max<int64_t>(1, positions) + marks);
        starts.push_back(m->tick().ticks());
    }

    // Each pass over any measure of a hairpin makes playback write its whole ramp again: a
    // dynamic for every step, on every track of its part. Short measures under a long hairpin
    // cost far more than their chords, so each measure it covers bears the ramp. Added as
    // ranges (a difference array): hairpins as long as the score stay linear.
    std::vector<int64_t> ramps(m_measureCost.size() + 1, 0);
    const int64_t scoreEnd = m_score->endTick().ticks();
    for (const auto& entry : m_score->spannerMap().map()) {
        const Spanner* sp = entry.second;
        if (!sp->isType(ElementType::HAIRPIN) || !sp->playSpanner() || !sp->part() || starts.empty()) {
            continue;
        }
        const int64_t start = sp->tick().ticks();
        // The end is clamped to the score's end and never lies before the start; the sign of the
        // length is ignored.
        const int64_t end = std::max(start, std::min(start + std::abs(int64_t(sp->ticks().ticks())), scoreEnd));
        // The ramp's steps (at least 24, one per 120 ticks), its two ends, on every voice of every staff.
        const int64_t steps = std::max<int64_t>(24, (end - start) / 120) + 2;
        // For a hairpin over 1920 ticks, steps is max(24, 16) + 2 = 26, multiplied by the part's
        // staves and by kVoices.
        const int64_t cost = steps * int64_t(std::max<size_t>(1, sp->part()->nstaves())) * int64_t(kVoices);
        const auto firstIt = std::upper_bound(starts.begin(), starts.end(), start);
        // The measure containing the start: the last one whose start tick is at or before it.
        const size_t first = firstIt == starts.begin() ? 0 : size_t(firstIt - starts.begin()) - 1;
        // The measures that start before its end; the one it starts in at least.
        const size_t before = size_t(std::lower_bound(starts.begin(), starts.end(), end) - starts.begin());
        // The last measure covered, which is never before the first.
        const size_t last = before > first + 1 ? before - 1 : first;
        ramps[first] += cost;
        // ramps has one extra slot, so last + 1 is always a valid index.
        ramps[last + 1] -= cost;
    }
    int64_t once = 0;
    int64_t ramp = 0;
    for (size_t i = 0; i < m_measureCost.size(); ++i) {
        ramp += ramps[i];
        m_measureCost[i].second += ramp;
        // once is the cost of playing every measure a single time.
        once += m_measureCost[i].second;
    }
    // The costs are sorted by pointer for the binary search in measureCost; std::less gives
    // pointers a total order.
    std::sort(m_measureCost.begin(), m_measureCost.end(), [](const auto& a, const auto& b) {
        return std::less<const Measure*>()(a.first, b.first);
    });
    // The bound is never below one full pass, so the cost bound alone never cuts a score played
    // once.
    m_costBound = std::max(kMaxUnrolledCost, once);
}

int64_t RepeatList::measureCost(const Measure* m) const
{
    const auto it = std::lower_bound(m_measureCost.begin(), m_measureCost.end(), m, [](const auto& entry, const Measure* key) {
        return std::less<const Measure*>()(entry.first, key);
    });
    // A measure that is not in the table costs 1.
    return it != m_measureCost.end() && it->first == m ? it->second : 1;
}

int64_t RepeatList::runCost(const RepeatSegment* run) const
{
    int64_t cost = 0;
    for (const Measure* m : run->measureList()) {
        cost += measureCost(m);
    }
    return cost;
}

void RepeatList::unwind()
{
    deleteSegments();
    m_jumpsTaken.clear();
    m_unrolledTicks = 0;
    m_unrolledMeasures = 0;
    m_unrolledCost = 0;
    m_truncated = false;
    if (!m_score || !m_score->firstMeasure()) {
        return;
    }
    // Costs are computed before the elements are collected, because appendRun reads them.
    measureCosts();
    collectRepeatListElements();

    // Kept across sections, because a jump may move playback into another section.
    const Jump* activeJump = nullptr;
    for (size_t sectionIdx = 0; sectionIdx < m_sections.size() && !m_truncated; ++sectionIdx) {
        RepeatListElement* startRepeatReference = m_sections[sectionIdx].front();
        RepeatSegment* run = new RepeatSegment(1);
        run->addMeasure(startRepeatReference->measure);
        size_t pos = 1;
        int playbackCount = 1;
        Volta* activeVolta = nullptr;
        bool forceFinalRepeat = false;
        // The section count as the index means no target is set.
        Position playUntil { m_sections.size(), 0 };
        Position continueAt { m_sections.size(), 0 };

        while (pos < m_sections[sectionIdx].size() && !m_truncated) {
            const Section& section = m_sections[sectionIdx];
            RepeatListElement* e = section[pos];
            if (run) {
                // Every element first extends the current run up to its own measure.
                run->addMeasures(e->measure);
            }
            switch (e->kind) {
            case RepeatElementKind::SectionBreak:
                appendRun(run);
                break;
            case RepeatElementKind::VoltaStart:
                activeVolta = repeatListVolta(e);
                // When the volta has no ending for this pass, its first measure is taken back off
                // the run and the run is ended. The walk skips to the VoltaEnd and a new run
                // starts after it. For example, pass 1 skips a volta marked 2.
                if (!activeVolta->hasEnding(playbackCount)) {
                    if (run && !run->isEmpty()) {
                        run->popMeasure();
                    }
                    appendRun(run);
                    do {
                        ++pos;
                    } while (pos < section.size() && section[pos]->kind != RepeatElementKind::VoltaEnd);
                    activeVolta = nullptr;
                    Measure* after = pos < section.size() ? section[pos]->measure->nextMeasure() : nullptr;
                    if (after) {
                        run = new RepeatSegment(playbackCount);
                        run->addMeasure(after);
                    }
                }
                break;
            case RepeatElementKind::VoltaEnd:
                activeVolta = nullptr;
                break;
            case RepeatElementKind::RepeatStart:
                if (!run) {
                    run = new RepeatSegment(playbackCount);
                    run->addMeasure(e->measure);
                } else {
                    startRepeatReference = e;
                    // After a jump that does not play repeats, the next start plays at its full
                    // count.
                    const int n = forceFinalRepeat ? e->repeatCount : 1;
                    // A start whose pass count differs from the run's splits the run; the same
                    // count carries on in the same run.
                    if (n != run->playbackCount) {
                        playbackCount = n;
                        run->popMeasure();
                        appendRun(run);
                        run = new RepeatSegment(n);
                        run->addMeasure(e->measure);
                    }
                }
                break;
            case RepeatElementKind::RepeatEnd: {
                // On a RepeatEnd, repeatCount counts the passes already taken, from 0, and each
                // visit raises it. The elements are rebuilt on every unwind.
                const int c = e->repeatCount;
                e->repeatCount = c + 1;
                // Example: an end with count 3 goes back at c = 0 and at c = 1, then at c = 2 the
                // test 3 > 3 fails, so playback goes on after three passes.
                if (startRepeatReference->repeatCount > playbackCount && repeatListCount(e->measure) > c + 1) {
                    appendRun(run);
                    // Back to the start repeat; voltas passed on the way count in reverse.
                    for (;;) {
                        const RepeatListElement* x = section[pos];
                        if (x->kind == RepeatElementKind::VoltaStart) {
                            activeVolta = nullptr;
                        } else if (x->kind == RepeatElementKind::VoltaEnd) {
                            activeVolta = repeatListVolta(x);
                        }
                        if (x == startRepeatReference || pos == 0) {
                            break;
                        }
                        --pos;
                    }
                    // continue skips ++pos, so the next step handles the RepeatStart itself and
                    // opens a run at the raised pass count.
                    ++playbackCount;
                    continue;
                }
                break;
            }
            case RepeatElementKind::Jump: {
                const Jump* j = static_cast<const Jump*>(e->element);
                if (j != activeJump) {
                    forceFinalRepeat = false;
                }
                // A jump is taken only on the last pass, and at most once for each pass count,
                // which m_jumpsTaken records.
                const bool beforeLastPass = playbackCount < startRepeatReference->repeatCount
                                            && !(activeVolta && playbackCount == activeVolta->lastEnding());
                if (beforeLastPass || m_jumpsTaken.count({ j, playbackCount })) {
                    break;
                }
                m_jumpsTaken.insert({ j, playbackCount });
                const Position jumpTo = findMarker(j->jumpTo(), sectionIdx, pos);
                playUntil = findMarker(j->playUntil(), sectionIdx, pos);
                continueAt = findMarker(j->continueAt(), sectionIdx, pos);
                if (!found(jumpTo)) {
                    break;
                }
                appendRun(run);
                activeJump = j;
                performJump(jumpTo, j->playRepeats(), playbackCount, activeVolta, startRepeatReference);
                const Section& target = m_sections[jumpTo.section];
                if (found(playUntil)) {
                    // Repeats after the target are not taken again unless the jump plays them.
                    for (size_t i = jumpTo.index + 1; i < target.size(); ++i) {
                        RepeatListElement* x = target[i];
                        // Only ends already visited are reset. Count 0 plays the repeat again from
                        // its first pass, while the full count passes over it.
                        if (x->kind == RepeatElementKind::RepeatEnd && x->repeatCount != 0) {
                            x->repeatCount = j->playRepeats() ? 0 : repeatListCount(x->measure);
                        }
                    }
                }
                // When the jump lands inside a volta before the last pass, each later end's count
                // is reduced by the endings of the counted volta still to come, so the remaining
                // endings are reached.
                if (activeVolta && playbackCount < startRepeatReference->repeatCount) {
                    size_t refIdx = 0;
                    while (refIdx < target.size() && target[refIdx] != startRepeatReference) {
                        ++refIdx;
                    }
                    int n = 1;
                    const Volta* counted = nullptr;
                    for (size_t i = refIdx + 1; i < target.size(); ++i) {
                        RepeatListElement* x = target[i];
                        if (x->kind == RepeatElementKind::RepeatStart || n >= startRepeatReference->repeatCount) {
                            break;
                        }
                        if (x->kind == RepeatElementKind::RepeatEnd) {
                            if (counted) {
                                const auto& endings = counted->endings();
                                const int later = int(std::count_if(endings.begin(), endings.end(),
                                                                    [playbackCount](int v) { return v >= playbackCount; }));
                                x->repeatCount = repeatListCount(x->measure) - 1 - later;
                            }
                            n = repeatListSaturatedAdd(n, repeatListCount(x->measure) - 1);
                        } else if (x->kind == RepeatElementKind::VoltaStart) {
                            const Volta* v = repeatListVolta(x);
                            counted = playbackCount <= v->lastEnding() ? v : nullptr;
                        }
                    }
                }
                run = new RepeatSegment(playbackCount);
                run->addMeasure(target[jumpTo.index]->measure);
                // Tells the next repeat start to play at its full count when this jump does not
                // play repeats.
                forceFinalRepeat = !j->playRepeats();
                sectionIdx = jumpTo.section;
                pos = jumpTo.index;
                break;
            }
            case RepeatElementKind::Marker: {
                // Acts only at the playUntil marker and only on the last pass.
                const bool atPlayUntil = found(playUntil) && playUntil.section == sectionIdx && playUntil.index == pos;
                const bool lastPass = playbackCount == startRepeatReference->repeatCount
                                      || (activeVolta && activeVolta->lastEnding() == playbackCount);
                if (!atPlayUntil || !lastPass) {
                    break;
                }
                appendRun(run);
                if (!found(continueAt)) {
                    forceFinalRepeat = false;
                    // With no continueAt target, pos moves to the last element, and the ++pos
                    // below ends this section's walk.
                    pos = section.size() - 1;
                    break;
                }
                performJump(continueAt, true, playbackCount, activeVolta, startRepeatReference);
                RepeatListElement* target = m_sections[continueAt.section][continueAt.index];
                // The target becomes the reference start unless it sits in the same measure.
                if (startRepeatReference->measure != target->measure) {
                    startRepeatReference = target;
                }
                run = new RepeatSegment(playbackCount);
                run->addMeasure(target->measure);
                forceFinalRepeat = false;
                sectionIdx = continueAt.section;
                pos = continueAt.index;
                // Both targets are cleared, so a later marker is not taken for this jump's stop.
                playUntil = Position { m_sections.size(), 0 };
                continueAt = Position { m_sections.size(), 0 };
                break;
            }
            }
            ++pos;
        }
        // Frees any run left after truncation; a null pointer is a no-op.
        delete run;

        // sectionIdx may have moved by a jump. The pause of the break ending the section where
        // playback finished goes on the last segment.
        const Section& done = m_sections[sectionIdx];
        if (!empty() && !done.empty()) {
            const EngravingItem* last = done.back()->element;
            if (last && last->isMeasureBase()) {
                if (const LayoutBreak* lb = static_cast<const MeasureBase*>(last)->sectionBreakElement()) {
                    back()->pause = lb->pause();
                }
            }
        }
    }
    // Times are recomputed after every rebuild of the segments.
    updateTempo();
    m_expanded = true;
}
