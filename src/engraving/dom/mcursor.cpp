/*
 * Builds a master score step by step through a cursor at a track and tick. createScore makes the
 * score, addPart gives it parts with one staff each, and move sets the position. addChord,
 * addKeySig and addTimeSig each first call createMeasures so that a measure covers the cursor
 * tick, then place their item there. Only addChord advances the cursor.
 */
#include "mcursor.h"

#include "global/log.h"

#include "engraving/style/defaultstyle.h"

#include "chord.h"
#include "factory.h"
#include "instrtemplate.h"
#include "keysig.h"
#include "masterscore.h"
#include "measure.h"
#include "note.h"
#include "pitchspelling.h"
#include "part.h"
#include "rootitem.h"
#include "segment.h"
#include "sig.h"
#include "staff.h"
#include "timesig.h"
#include "engraving/rw/compat/dummyelement.h"

using namespace tes::engraving;

// createScore deletes whatever score the cursor holds, so a score passed in here is deleted once
// createScore is called.
MCursor::MCursor(MasterScore* s)
    : m_score(s)
{
}

// Only the position changes; measures are made by the next add.
void MCursor::move(int track, const Fraction& tick)
{
    m_track = track;
    m_tick = tick;
}

// Appends measures of length m_sig, each starting at the end of the last one, until the cursor
// tick falls before the last measure's end. For example, with 4/4, tick 9/4 and no measures, it
// makes measures at 0, 1 and 2; the loop stops because 9/4 < 3.
void MCursor::createMeasures()
{
    if (!m_score) {
        return;
    }
    for (;;) {
        const Measure* last = m_score->lastMeasure();
        const Fraction end = last ? last->tick() + last->ticks() : Fraction(0, 1);
        if (last && m_tick < end) {
            return;
        }
        // A length that is not positive would never reach the tick: one measure at most.
        const bool advances = m_sig.numerator() > 0 && m_sig.denominator() > 0;
        // A score without measures still gets one measure, even when the length is not positive;
        // the check at 342 then stops the loop after that one.
        if (last && !advances) {
            LOGW() << "no measures made: the cursor's time signature has no length";
            return;
        }
        Measure* m = Factory::createMeasure(m_score->rootItem()->dummy()->system());
        m->setTick(end);
        m->setTimesig(m_sig);
        m->setTicks(m_sig);
        m_score->measures()->append(m);
        if (!advances) {
            return;
        }
    }
}

Chord* MCursor::addChord(int pitch, const TDuration& duration)
{
    createMeasures();
    Measure* measure = m_score ? m_score->tick2measure(m_tick) : nullptr;
    if (!measure) {
        return nullptr;
    }
    Segment* segment = measure->getSegment(SegmentType::ChordRest, m_tick);
    EngravingItem* e = segment->element(track_idx_t(m_track));
    // A chord already on this track at this tick takes the new note and keeps its own duration.
    Chord* chord = e && e->type() == ElementType::CHORD ? static_cast<Chord*>(e) : nullptr;
    if (!chord) {
        chord = Factory::createChord(segment);
        chord->setTrack(track_idx_t(m_track));
        chord->setProperty(Pid::DURATION_TYPE, PropertyValue::fromValue(duration.typeWithDots()));
        chord->setTicks(duration.fraction());
        segment->add(chord);
    }
    Note* note = Factory::createNote(chord);
    chord->add(note);
    // The pitch goes through the note's property: it notifies playback as the setter does.
    note->setProperty(Pid::PITCH, pitch);
    // A note without a spelling has no line to sit on.
    note->setTpcFromPitch(Prefer::Nearest);
    // The cursor moves on by the duration, so the next chord follows this one; for example, tick 0
    // plus a quarter gives 1/4.
    m_tick = (m_tick + duration.ticks()).reduced();
    return chord;
}

void MCursor::addKeySig(Key key)
{
    createMeasures();
    Measure* measure = m_score ? m_score->tick2measure(m_tick) : nullptr;
    if (!measure) {
        return;
    }
    Segment* segment = measure->getSegment(SegmentType::KeySig, m_tick);
    // Each staff gets its own key signature on its first track (staff index times kVoices).
    for (size_t i = 0; i < m_score->nstaves(); ++i) {
        KeySig* ks = Factory::createKeySig(segment);
        KeySigEvent ev;
        ev.setConcertKey(key);
        ev.setKey(key);
        ks->setKeySigEvent(ev);
        ks->setTrack(i * kVoices);
        segment->add(ks);
    }
}

TimeSig* MCursor::addTimeSig(const Fraction& sig)
{
    createMeasures();
    Measure* measure = m_score ? m_score->tick2measure(m_tick) : nullptr;
    if (!measure) {
        return nullptr;
    }
    Segment* segment = measure->getSegment(SegmentType::TimeSig, m_tick);
    TimeSig* ts = nullptr;
    for (size_t i = 0; i < m_score->nstaves(); ++i) {
        ts = Factory::createTimeSig(segment);
        ts->setSig(sig, TimeSigType::NORMAL);
        ts->setTrack(i * kVoices);
        segment->add(ts);
    }
    // Only the tick map learns the signature. m_sig, which sizes the measures that createMeasures
    // appends, stays as it was. The last staff's signature is returned, or null when there are no
    // staves.
    m_score->sigmap()->add(m_tick.ticks(), SigEvent(sig, sig, 0));
    return ts;
}

void MCursor::createScore(const ivra::modularity::ContextPtr& ctx, const orva::String& name)
{
    // The name is not used; the score only gets the base style.
    delete m_score;
    // Made for the context: the score and its first items reach the context's services.
    m_score = new MasterScore(ctx);
    m_score->setStyle(DefaultStyle::baseStyle());
    (void)name;
    LOGD() << "Not implemented!!";
    m_track = 0;
    m_tick = Fraction(0, 1);
}

void MCursor::addPart(const orva::String& instrumentId)
{
    if (!m_score) {
        return;
    }
    // An unknown instrument id fails the assertion, and no part is added.
    const InstrumentTemplate* it = searchTemplate(instrumentId);
    ON_ASSERT_FAILED(it) {
        return;
    }
    Part* part = new Part(m_score);
    Staff* staff = Factory::createStaff(part);
    part->initFromInstrTemplate(it);
    // The staff takes the instrument's staff type, clef, bracket and bar-line span.
    staff->init(it, nullptr, 0);
    staff->setPart(part);
    m_score->appendPart(part);
    m_score->insertStaff(staff, 0);
}
