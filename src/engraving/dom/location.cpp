/*
 * Records where an item sits in a score as staff, voice, measure index, time fraction, grace index
 * and note index, and converts such a record between absolute form and a form relative to a
 * reference location. The static helpers read each field off an item. fillPositionForElement and
 * fillForElement use them to fill only the fields that are still absent, while getLocationProperty
 * takes the difference between two items' fields. toAbsolute and toRelative are guarded by the
 * m_rel flag, so a second call of either changes nothing. The grace index is left out of both
 * conversions and keeps its filled value.
 */
#include "location.h"

#include <algorithm>
#include <cstdint>

#include "global/log.h"

#include "chord.h"
#include "engravingitem.h"
#include "measure.h"
#include "measurebase.h"
#include "score.h"
#include "note.h"

namespace tes::engraving {
namespace {
// Absent fields take part as INT_MIN: the sums wrap rather than overflow.
int wrapAdd(int a, int b)
{
    return static_cast<int>(static_cast<int64_t>(a) + b);
}

int wrapSub(int a, int b)
{
    return static_cast<int>(static_cast<int64_t>(a) - b);
}
}

// Packs staff and voice as staff * 4 + voice, which setTrack undoes.
int Location::track() const
{
    if (m_staff == kAbsent || m_voice == kAbsent) {
        return kAbsent;
    }
    // A file may give any staff and voice: the track wraps rather than overflows.
    return static_cast<int>(static_cast<int64_t>(m_staff) * 4 + m_voice);
}

void Location::setTrack(int track)
{
    // The shift and mask invert the packing: track 9 gives staff 2 (9 >> 2) and voice 1 (9 & 3).
    m_staff = track >> 2;
    m_voice = track & 3;
}

void Location::toAbsolute(const Location& ref)
{
    // An absolute location returns here, so the reference is never added twice.
    if (!m_rel) {
        return;
    }
    m_staff = wrapAdd(m_staff, ref.m_staff);
    m_voice = wrapAdd(m_voice, ref.m_voice);
    m_measure = wrapAdd(m_measure, ref.m_measure);
    m_frac += ref.m_frac;
    m_note = wrapAdd(m_note, ref.m_note);
    m_rel = false;
}

void Location::toRelative(const Location& ref)
{
    if (m_rel) {
        return;
    }
    m_staff = wrapSub(m_staff, ref.m_staff);
    m_voice = wrapSub(m_voice, ref.m_voice);
    m_measure = wrapSub(m_measure, ref.m_measure);
    m_frac -= ref.m_frac;
    m_note = wrapSub(m_note, ref.m_note);
    m_rel = true;
}

// Equality ignores m_rel, so a relative and an absolute location holding the same numbers compare
// equal.
bool Location::operator==(const Location& other) const
{
    return m_frac == other.m_frac && m_measure == other.m_measure && m_voice == other.m_voice
           && m_staff == other.m_staff && m_graceIndex == other.m_graceIndex && m_note == other.m_note;
}

int Location::track(const EngravingItem* e)
{
    const int track = static_cast<int>(e->track());
    // An item with a negative track whose measure base is not a Measure counts as track 0; other
    // negative tracks are returned unchanged.
    if (track < 0) {
        const MeasureBase* mb = e->findMeasureBase();
        if (mb && !mb->isMeasure()) {
            return 0;
        }
    }
    return track;
}

int Location::graceIndex(const EngravingItem* e)
{
    const EngravingItem* c = e;
    // A non-chord item, such as a note, takes the grace index of its chord parent; without a chord
    // parent the result is kAbsent.
    if (!c->isChord()) {
        const EngravingObject* p = c->parent();
        c = p && p->isChord() ? static_cast<const EngravingItem*>(p) : nullptr;
    }
    if (!c) {
        return kAbsent;
    }
    const Chord* ch = static_cast<const Chord*>(c);
    return ch->isGrace() ? static_cast<int>(ch->graceIndex()) : kAbsent;
}

int Location::note(const EngravingItem* e)
{
    if (!e->isNote()) {
        return kAbsent;
    }
    const Note* n = static_cast<const Note*>(e);
    const Chord* ch = n->chord();
    // A note that is alone in its chord, or has no chord, is index 0; otherwise the result is its
    // position in the chord's notes list.
    if (!ch || ch->notes().size() <= 1) {
        return 0;
    }
    const std::vector<Note*>& notes = ch->notes();
    return static_cast<int>(std::find(notes.begin(), notes.end(), n) - notes.begin());
}

int Location::measure(const EngravingItem* e)
{
    const Measure* m = e ? e->findMeasure() : nullptr;
    // An item outside any measure reports measure 0 after a debug log, so callers always get a
    // usable index.
    if (!m) {
        LOGD("Location::measure: cannot find element's measure (%s)", e ? e->typeName() : "null");
        return 0;
    }
    return m->measureIndex();
}

void Location::fillPositionForElement(const EngravingItem* e, bool absoluteFrac)
{
    ON_ASSERT_FAILED(e) {
        LOGE() << "Location::fillPositionForElement: element is nullptr";
        return;
    }
    // Only absent fields are filled, so values already set on this location are kept.
    if (m_staff == kAbsent || m_voice == kAbsent || track() == kAbsent) {
        setTrack(track(e));
    }
    if (m_frac == Fraction(kAbsent, 1)) {
        // Absolute mode stores the score tick with measure 0; otherwise it stores the tick within
        // the measure together with that measure's index, so either pair places the item.
        m_frac = absoluteFrac ? e->tick() : e->rtick();
    }
    if (m_measure == kAbsent) {
        m_measure = absoluteFrac ? 0 : measure(e);
    }
}

void Location::fillForElement(const EngravingItem* e, bool absoluteFrac)
{
    ON_ASSERT_FAILED(e) {
        LOGE() << "Location::fillForElement: element is nullptr";
        return;
    }
    fillPositionForElement(e, absoluteFrac);
    m_graceIndex = graceIndex(e);
    m_note = note(e);
}

Location Location::positionForElement(const EngravingItem* e, bool absoluteFrac)
{
    Location l;
    l.fillPositionForElement(e, absoluteFrac);
    return l;
}

Location Location::forElement(const EngravingItem* e, bool absoluteFrac)
{
    Location l;
    l.fillForElement(e, absoluteFrac);
    return l;
}

PropertyValue Location::getLocationProperty(Pid pid, const EngravingItem* start, const EngravingItem* end)
{
    // A missing start or end makes every property 0.
    if (!start || !end) {
        return PropertyValue(0);
    }
    switch (pid) {
    case Pid::STAVES:
        return PropertyValue(static_cast<size_t>(static_cast<int64_t>(track(start) / 4) - track(end) / 4));
    case Pid::VOICES:
        return PropertyValue(static_cast<size_t>(static_cast<int64_t>(track(start) % 4) - track(end) % 4));
    case Pid::MEASURES:
        return PropertyValue(measure(end) - measure(start));
    case Pid::FRACTIONS:
        return PropertyValue(end->rtick() - start->rtick());
    case Pid::GRACE:
        return PropertyValue(wrapSub(graceIndex(start), graceIndex(end)));
    case Pid::NOTE:
        return PropertyValue(wrapSub(note(start), note(end)));
    default:
        return PropertyValue();
    }
}
}
