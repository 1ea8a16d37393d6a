/*
 * Keeps one player's staves and a tick-keyed list of instruments, where key -1 holds the main
 * instrument. Instruments are handed to the master score's instrument store, or to a store shared
 * by the part and its clones while no master score is reachable. That store moves to the master
 * score whenever the score or parent is set. The track range is four tracks per staff from the
 * first staff to the last, and it bounds the chord-symbol and lyric counts that drive the
 * chord-symbol channel. Harp diagrams and string tunings sit in maps keyed by tick; insertTime
 * shifts instrument changes and harp diagrams.
 */
#include "part.h"

#include <algorithm>

#include "global/log.h"

#include "engraving/rw/xmlwriter.h"

#include "chordrest.h"
#include "factory.h"
#include "fretdiagram.h"
#include "harppedaldiagram.h"
#include "instrtemplate.h"
#include "linkedobjects.h"
#include "masterscore.h"
#include "measure.h"
#include "score.h"
#include "segment.h"
#include "staff.h"
#include "stringdata.h"
#include "stringtunings.h"

using namespace tes::engraving;
using orva::String;

// Key -1 orders before every real tick, so it is the default tick argument that selects the main
// instrument.
const Fraction Part::MAIN_INSTRUMENT_TICK = Fraction(-1, 1);

Part::Part(Score* score)
    : EngravingObject(ElementType::PART, score)
{
    // The main entry is created at once so that instrument() has an entry to answer with from the
    // start, here with an empty id.
    Instrument* main = new Instrument(String());
    keepInstrument(main);
    m_instruments.setInstrument(main, InstrumentList::MAIN_INSTRUMENT_TICK);
}

// Copies pointers only: both parts then refer to the same staves, instruments, diagrams and
// tunings, and they share the detached instrument store.
Part::Part(const Part& other)
    : EngravingObject(other), m_harpDiagrams(other.m_harpDiagrams), m_partName(other.m_partName),
    m_instruments(other.m_instruments), m_staves(other.m_staves), m_id(other.m_id), m_show(other.m_show),
    m_soloist(other.m_soloist), m_capoFret(other.m_capoFret), m_color(other.m_color),
    m_hideWhenEmpty(other.m_hideWhenEmpty), m_hideStavesWhenIndividuallyEmpty(other.m_hideStavesWhenIndividuallyEmpty),
    m_preferSharpFlat(other.m_preferSharpFlat), m_stringTunings(other.m_stringTunings),
    m_ownInstruments(other.m_ownInstruments)
{
}

Part::~Part() = default;

Part* Part::clone() const
{
    return new Part(*this);
}

void Part::setScore(Score* s)
{
    // The base call comes first so that masterScore() already sees the new score when the
    // instruments are moved.
    EngravingObject::setScore(s);
    moveOwnInstrumentsToMaster();
}

void Part::setParentInternal(EngravingObject* p)
{
    // Same order as in setScore: the new parent must be set before the master score is looked up.
    EngravingObject::setParentInternal(p);
    moveOwnInstrumentsToMaster();
}

void Part::keepInstrument(Instrument* instr)
{
    if (!instr) {
        return;
    }
    // While a master score is reachable, its store adopts the instrument and the part's own store
    // is not touched.
    if (MasterScore* ms = masterScore()) {
        ms->instrumentStore().adopt(instr);
        return;
    }
    // The own store is created only on first need, so a part that joins a master score at once
    // never allocates it.
    if (!m_ownInstruments) {
        m_ownInstruments = std::make_shared<InstrumentStore>();
    }
    m_ownInstruments->adopt(instr);
}

void Part::moveOwnInstrumentsToMaster()
{
    MasterScore* ms = masterScore();
    if (!ms || !m_ownInstruments) {
        return;
    }
    ms->instrumentStore().takeAll(*m_ownInstruments);
    // Dropping the reference sends later instruments through keepInstrument to the master store.
    m_ownInstruments.reset();
}

void Part::initFromInstrTemplate(const InstrumentTemplate* t)
{
    if (!t) {
        return;
    }
    // Prefers the template's first long name and falls back to its track name when there are no
    // long names.
    m_partName = t->longNames.empty() ? t->trackName : t->longNames.front().name();
    setInstrument(Instrument::fromTemplate(t));
}

String Part::familyId() const
{
    if (m_instruments.empty()) {
        return String();
    }
    // The family comes from the template whose id matches the main instrument; it is empty when no
    // template matches.
    const InstrumentTemplate* t = searchTemplate(instrument()->id());
    return t ? t->familyId() : String();
}

const Part* Part::masterPart() const
{
    // A part of the master score, a part without a score and a part without staves all answer with
    // themselves.
    if (!score() || score()->isMaster() || m_staves.empty()) {
        return this;
    }
    const Staff* st = m_staves.front();
    if (!st || !st->links()) {
        return this;
    }
    // Only the first staff's links are searched; the first linked staff whose score is the master
    // gives the answer.
    for (const EngravingObject* o : *st->links()) {
        if (o->isStaff() && o->score() && o->score()->isMaster()) {
            if (const Part* p = static_cast<const Staff*>(o)->part()) {
                return p;
            }
        }
    }
    return this;
}

Part* Part::masterPart()
{
    // Reuses the const lookup, so both overloads follow the same rules.
    return const_cast<Part*>(std::as_const(*this).masterPart());
}

// ---------------------------------------------------------------------------
// Staves

Staff* Part::staff(size_t idx) const
{
    return idx < m_staves.size() ? m_staves[idx] : nullptr;
}

std::set<staff_idx_t> Part::staveIdxList() const
{
    std::set<staff_idx_t> result;
    for (const Staff* s : m_staves) {
        if (s) {
            result.insert(s->idx());
        }
    }
    return result;
}

void Part::insertStaff(Staff* s, staff_idx_t idx)
{
    // An index at or past the end appends, so insertStaff(s, nstaves()) behaves like appendStaff
    // but also sets the part.
    if (idx >= m_staves.size()) {
        m_staves.push_back(s);
    } else {
        m_staves.insert(m_staves.begin() + ptrdiff_t(idx), s);
    }
    if (s) {
        s->setPart(this);
    }
}

void Part::removeStaff(Staff* s)
{
    const size_t before = m_staves.size();
    // Removes every occurrence of the pointer; when nothing matched the count is unchanged and the
    // call is only logged.
    std::erase(m_staves, s);
    if (m_staves.size() == before) {
        LOGD("Part::removeStaff: not found %p", static_cast<void*>(s));
    }
}

void Part::setStaves(int n)
{
    // Requests below the current count are logged and ignored; an equal count leaves the loop
    // empty.
    if (n < int(m_staves.size())) {
        LOGD() << "Part::setStaves(): remove staves not implemented!";
        return;
    }
    Score* s = score();
    if (!s) {
        return;
    }
    // Measures are indexed by score-wide staff number, so the part's first staff index is added to
    // each new part-relative index.
    const staff_idx_t first = s->staffIdx(this);
    for (int i = int(m_staves.size()); i < n; ++i) {
        Staff* staff = Factory::createStaff(this);
        staff->setPart(this);
        s->insertStaff(staff, staff_idx_t(i));
        // Example: a part whose first staff is score staff 3, with n = 3 and one staff now, gives
        // each measure new staves at 4 and 5; multi-measure rests get them too so that they keep
        // the same staff count.
        for (Measure* m = s->firstMeasure(); m; m = m->nextMeasure()) {
            m->insertStaff(staff, first + staff_idx_t(i));
            if (Measure* mm = m->mmRest()) {
                mm->insertStaff(staff, first + staff_idx_t(i));
            }
        }
    }
}

int Part::harmonyCount() const
{
    const Score* s = score();
    const Measure* m = s ? s->firstMeasure() : nullptr;
    // The walk begins at the first chord-rest segment of the first measure; without one the count
    // is 0.
    Segment* seg = m ? m->first(SegmentType::ChordRest) : nullptr;
    if (!seg || m_staves.empty()) {
        return 0;
    }
    const track_idx_t st = startTrack();
    const track_idx_t et = endTrack();
    int count = 0;
    for (; seg; seg = seg->next1(SegmentType::ChordRest)) {
        for (const EngravingItem* a : seg->annotations()) {
            // The track range is half-open. Example: staves 2 and 3 give tracks 8 up to 16, so an
            // annotation on track 16 is skipped.
            if (a->track() < st || a->track() >= et) {
                continue;
            }
            // A fret diagram counts when it carries a chord symbol: that symbol plays too.
            if (a->type() == ElementType::HARMONY
                || (a->type() == ElementType::FRET_DIAGRAM && static_cast<const FretDiagram*>(a)->harmony())) {
                ++count;
            }
        }
    }
    return count;
}

int Part::lyricCount() const
{
    const Score* s = score();
    const Measure* m = s ? s->firstMeasure() : nullptr;
    if (!m || m_staves.empty()) {
        return 0;
    }
    const track_idx_t st = startTrack();
    const track_idx_t et = endTrack();
    int count = 0;
    // From the first measure on: a first measure without chords or rests does not end the walk.
    for (const Segment* seg = s->firstSegment(SegmentType::ChordRest); seg; seg = seg->next1(SegmentType::ChordRest)) {
        // Each track of the part is visited, and every lyric of a chord or rest counts, whatever
        // its verse.
        for (track_idx_t t = st; t < et; ++t) {
            const EngravingItem* e = seg->element(t);
            if (e && e->isChordRest()) {
                count += static_cast<int>(static_cast<const ChordRest*>(e)->lyrics().size());
            }
        }
    }
    return count;
}

void Part::updateHarmonyChannels(bool refresh, bool checkRemoval)
{
    // Only the main instrument gets a chord-symbol channel.
    Instrument* instr = instrument();
    if (!instr) {
        return;
    }
    // Playback learns of the channel through the MIDI mapping.
    auto doRefresh = [this]() {
        Score* s = score();
        if (!s) {
            return;
        }
        if (MasterScore* ms = s->masterScore()) {
            ms->rebuildMidiMapping();
            ms->updateChannel();
        }
        s->setInstrumentsChanged(true);
        s->setLayoutAll();
    };
    // Removal is tried only when asked for and no chord symbols remain; when the channel is
    // missing the code falls through to the next check, which then returns because the count is 0.
    if (checkRemoval && harmonyCount() == 0) {
        const int idx = instr->channelIdx(String::fromAscii(InstrChannel::HARMONY_NAME));
        if (InstrChannel* c = instr->channel(idx)) {
            instr->removeChannel(c);
            if (refresh) {
                doRefresh();
            }
            return;
        }
    }
    // Nothing is added when the channel already exists, when there are no chord symbols, or when
    // there is no channel to copy.
    if (harmonyChannel() || harmonyCount() == 0 || instr->channels().empty()) {
        return;
    }
    // The new channel copies the first channel's settings, with the program set to 0; adding
    // always refreshes, whatever the refresh flag says.
    InstrChannel* c = new InstrChannel(*instr->channels().front());
    c->setProgram(0);
    if (c->bank() == 128) {
        c->setBank(0);
    }
    c->setName(String::fromAscii(InstrChannel::HARMONY_NAME));
    instr->appendChannel(c);
    doRefresh();
}

track_idx_t Part::startTrack() const
{
    ON_ASSERT_FAILED(!m_staves.empty()) {
        return orva::nidx;
    }
    // Four tracks per staff. Example: a first staff at score index 2 gives track 8.
    return m_staves.front()->idx() * 4;
}

track_idx_t Part::endTrack() const
{
    ON_ASSERT_FAILED(!m_staves.empty()) {
        return orva::nidx;
    }
    // One past the last staff's tracks. Example: a last staff at index 3 gives (3 + 1) * 4 = 16.
    return (m_staves.back()->idx() + 1) * 4;
}

bool Part::hasPitchedStaff() const
{
    const Fraction t(0, 1);
    // The staff type is checked at tick 0 only; null staves are skipped.
    return std::any_of(m_staves.begin(), m_staves.end(), [&t](const Staff* s) { return s && s->isPitchedStaff(t); });
}

bool Part::hasTabStaff() const
{
    const Fraction t(0, 1);
    return std::any_of(m_staves.begin(), m_staves.end(), [&t](const Staff* s) { return s && s->isTabStaff(t); });
}

bool Part::hasDrumStaff() const
{
    const Fraction t(0, 1);
    return std::any_of(m_staves.begin(), m_staves.end(), [&t](const Staff* s) { return s && s->isDrumStaff(t); });
}

// ---------------------------------------------------------------------------
// Instruments

Instrument* Part::instrument(const Fraction& tick)
{
    // The list answers with the entry in force at the tick; tick -1 asks for the main instrument.
    return m_instruments.instrument(tick.ticks());
}

const Instrument* Part::instrument(const Fraction& tick) const
{
    return m_instruments.instrument(tick.ticks());
}

void Part::setInstrument(Instrument* i, const Fraction& tick)
{
    setInstrument(i, tick.ticks());
}

void Part::setInstrument(Instrument* i, int tick)
{
    // A part answers an instrument for every tick; an empty entry would break that.
    ON_ASSERT_FAILED(i) {
        return;
    }
    // Ownership is placed before the pointer enters the list, so the list never holds an
    // instrument that no store keeps.
    keepInstrument(i);
    m_instruments.setInstrument(i, tick);
}

void Part::setInstrument(const Instrument& i, const Fraction& tick)
{
    // The copy is made on the heap and then handed to a store like any other instrument.
    setInstrument(new Instrument(i), tick);
}

void Part::setInstruments(const InstrumentList& instruments)
{
    // A copy first: the list given may be this part's own.
    const InstrumentList list = instruments;
    m_instruments.clear();
    for (const auto& [tick, instr] : list) {
        setInstrument(instr, tick);
    }
}

void Part::removeInstrument(const Fraction& tick)
{
    // Only an exact tick key is removed; a tick inside an instrument's span removes nothing and is
    // only logged.
    auto i = m_instruments.find(tick.ticks());
    if (i == m_instruments.end()) {
        LOGD("Part::removeInstrument: not found at tick %d", tick.ticks());
        return;
    }
    m_instruments.erase(i);
}

void Part::removeNonPrimaryInstruments()
{
    for (auto it = m_instruments.begin(); it != m_instruments.end();) {
        // Every entry is removed except the main one at key -1.
        if (it->first != InstrumentList::MAIN_INSTRUMENT_TICK) {
            it = m_instruments.erase(it);
        } else {
            ++it;
        }
    }
}

const Instrument* Part::instrumentById(const String& id) const
{
    // Entries are searched in tick order, so the main instrument wins over a later change with the
    // same id.
    for (const auto& [tick, instr] : m_instruments) {
        if (instr && instr->id() == id) {
            return instr;
        }
    }
    return nullptr;
}

Instrument* Part::instrumentById(const String& id)
{
    return const_cast<Instrument*>(std::as_const(*this).instrumentById(id));
}

String Part::instrumentId(const Fraction& tick) const
{
    // Relies on instrument(tick) never being null.
    return instrument(tick)->id();
}

InstrumentTrackIdList Part::instrumentTrackIdList() const
{
    InstrumentTrackIdList result;
    for (const auto& [tick, instr] : m_instruments) {
        InstrumentTrackId t { m_id, instr->id() };
        // The order of first appearance is kept. Example: instrument ids a, b, a at rising ticks
        // give the list a, b.
        if (std::find(result.begin(), result.end(), t) == result.end()) {
            result.push_back(std::move(t));
        }
    }
    return result;
}

InstrumentTrackIdSet Part::instrumentTrackIdSet() const
{
    InstrumentTrackIdSet result;
    for (const auto& [tick, instr] : m_instruments) {
        // Same pairs as the list, without order.
        result.insert(InstrumentTrackId { m_id, instr->id() });
    }
    return result;
}

// ---------------------------------------------------------------------------
// Names

String Part::longName(const Fraction& tick) const
{
    const StaffNameList& nl = instrument(tick)->longNames();
    // Only the first name of the list is returned; an empty list gives an empty string.
    return nl.empty() ? String() : nl.front().name();
}

String Part::shortName(const Fraction& tick) const
{
    const StaffNameList& nl = instrument(tick)->shortNames();
    return nl.empty() ? String() : nl.front().name();
}

String Part::instrumentName(const Fraction& tick) const
{
    return instrument(tick)->trackName();
}

void Part::setLongName(const String& s)
{
    // Changes the main instrument only; the All variants below change every instrument in the
    // list.
    instrument()->setLongName(s);
}

void Part::setShortName(const String& s)
{
    instrument()->setShortName(s);
}

void Part::setLongNameAll(const String& s)
{
    for (auto& [tick, instr] : m_instruments) {
        instr->setLongName(s);
    }
}

void Part::setShortNameAll(const String& s)
{
    for (auto& [tick, instr] : m_instruments) {
        instr->setShortName(s);
    }
}

void Part::setPlainLongName(const String& s)
{
    // The Plain variants pass the text through XmlWriter::xmlString before storing it; the other
    // setters store the text as given.
    setLongName(XmlWriter::xmlString(s));
}

void Part::setPlainShortName(const String& s)
{
    setShortName(XmlWriter::xmlString(s));
}

void Part::setPlainLongNameAll(const String& s)
{
    setLongNameAll(XmlWriter::xmlString(s));
}

void Part::setPlainShortNameAll(const String& s)
{
    setShortNameAll(XmlWriter::xmlString(s));
}

void Part::setLongNames(const StaffNameList& s, const Fraction& tick)
{
    instrument(tick)->setLongNames(s);
}

void Part::setShortNames(const StaffNameList& s, const Fraction& tick)
{
    instrument(tick)->setShortNames(s);
}

// ---------------------------------------------------------------------------
// MIDI and capo

void Part::setMidiProgram(int program, int bank)
{
    // Writes to channel 0 of the main instrument.
    InstrChannel* c = instrument()->channel(0);
    ON_ASSERT_FAILED(c) {
        return;
    }
    c->setProgram(program);
    c->setBank(bank);
}

int Part::midiProgram() const
{
    // Reads the playback channel that the master score resolves for channel 0, which may differ
    // from channel(0) itself.
    const InstrChannel* c = instrument()->playbackChannel(0, masterScore());
    return c ? c->program() : -1;
}

int Part::midiChannel() const
{
    const MasterScore* ms = masterScore();
    const InstrChannel* c = instrument()->channel(0);
    // The channel's number is an index into the master score's MIDI mapping; an unset (-1) or
    // out-of-range index gives -1.
    ON_ASSERT_FAILED(ms && c && c->channel() >= 0 && size_t(c->channel()) < ms->midiMapping().size()) {
        return -1;
    }
    // The mapping entry holds the real output channel. Example: index 5 in an 8-entry mapping
    // returns mapping[5].channel().
    return ms->midiMapping()[size_t(c->channel())].channel();
}

int Part::midiPort() const
{
    const MasterScore* ms = masterScore();
    const InstrChannel* c = instrument()->channel(0);
    ON_ASSERT_FAILED(ms && c && c->channel() >= 0 && size_t(c->channel()) < ms->midiMapping().size()) {
        return -1;
    }
    return ms->midiMapping()[size_t(c->channel())].port();
}

void Part::setMidiChannel(int ch, int port, const Fraction& tick)
{
    InstrChannel* channel = instrument(tick)->channel(0);
    MasterScore* ms = masterScore();
    ON_ASSERT_FAILED(channel && ms) {
        return;
    }
    // -1 means the channel has no mapping entry yet, so one is added; otherwise the existing entry
    // is updated.
    if (channel->channel() == -1) {
        ms->addMidiMapping(channel, this, port, ch);
    } else {
        ms->updateMidiMapping(channel, this, port, ch);
    }
}

// ---------------------------------------------------------------------------
// String tunings and harp pedal diagrams

void Part::addStringTunings(StringTunings* stringTunings)
{
    if (!stringTunings) {
        return;
    }
    // Keyed by tick: tunings at a tick that already has an entry replace it.
    m_stringTunings[stringTunings->tick().ticks()] = stringTunings;
}

void Part::removeStringTunings(StringTunings* stringTunings)
{
    if (!stringTunings) {
        return;
    }
    auto it = m_stringTunings.find(stringTunings->tick().ticks());
    // Removed only when the stored entry is this very object, so removing tunings that were
    // replaced leaves the replacement in place.
    if (it != m_stringTunings.end() && it->second == stringTunings) {
        m_stringTunings.erase(it);
    }
}

const StringData* Part::stringData(const Fraction& tick, staff_idx_t staffIdx) const
{
    const Score* sc = score();
    if (!sc) {
        return nullptr;
    }
    const Instrument* instr = instrument(tick);
    // On a tab staff whose primary staff does not pass transposition to linked tabs, the
    // instrument's own strings apply and the tunings are ignored.
    if (staffIdx < sc->nstaves()) {
        const Staff* st = sc->staff(staffIdx);
        if (st && st->isTabStaff(tick)) {
            const Staff* primary = st->primaryStaff();
            if (primary && !primary->reflectTranspositionInLinkedTab()) {
                return instr->stringData();
            }
        }
    }
    if (m_stringTunings.empty()) {
        return instr->stringData();
    }
    // Finds the last tunings at or before the tick. Example: tunings at 0 and 1920 with tick 1000
    // give the tunings at 0.
    auto it = m_stringTunings.upper_bound(tick.ticks());
    if (it == m_stringTunings.begin()) {
        return instr->stringData();
    }
    --it;
    const StringTunings* st = it->second;
    // The tunings apply only if the instrument in force at their tick is the one in force at the
    // queried tick; an instrument change in between restores the instrument's own strings.
    if (st && instrument(st->tick()) == instr) {
        return st->stringData();
    }
    return instr->stringData();
}

void Part::addHarpDiagram(HarpPedalDiagram* harpDiagram)
{
    if (!harpDiagram) {
        return;
    }
    // One diagram per tick; a later add at the same tick replaces the earlier one.
    m_harpDiagrams[harpDiagram->tick().ticks()] = harpDiagram;
}

void Part::removeHarpDiagram(HarpPedalDiagram* harpDiagram)
{
    if (!harpDiagram) {
        return;
    }
    auto it = m_harpDiagrams.find(harpDiagram->tick().ticks());
    if (it != m_harpDiagrams.end() && it->second == harpDiagram) {
        m_harpDiagrams.erase(it);
    }
}

HarpPedalDiagram* Part::currentHarpDiagram(const Fraction& tick) const
{
    // Current means the last diagram at or before the tick. Example: diagrams at 0 and 960 with
    // tick 960 give the one at 960.
    auto it = m_harpDiagrams.upper_bound(tick.ticks());
    if (it == m_harpDiagrams.begin()) {
        return nullptr;
    }
    return std::prev(it)->second;
}

HarpPedalDiagram* Part::nextHarpDiagram(const Fraction& tick) const
{
    // Next means strictly after the tick.
    auto it = m_harpDiagrams.upper_bound(tick.ticks());
    return it == m_harpDiagrams.end() ? nullptr : it->second;
}

HarpPedalDiagram* Part::prevHarpDiagram(const Fraction& tick) const
{
    // Previous means strictly before the tick. Example: with diagrams at 0 and 960 and tick 960,
    // this gives the one at 0.
    auto it = m_harpDiagrams.lower_bound(tick.ticks());
    if (it == m_harpDiagrams.begin()) {
        return nullptr;
    }
    return std::prev(it)->second;
}

Fraction Part::currentHarpDiagramTick(const Fraction& tick) const
{
    auto it = m_harpDiagrams.upper_bound(tick.ticks());
    if (it == m_harpDiagrams.begin()) {
        // Without an earlier diagram the answer is tick 0.
        return Fraction(0, 1);
    }
    return Fraction::fromTicks(std::prev(it)->first);
}

// ---------------------------------------------------------------------------
// Properties

PropertyValue Part::getProperty(Pid id) const
{
    switch (id) {
    case Pid::VISIBLE:
        return PropertyValue(m_show);
    case Pid::HIDE_WHEN_EMPTY:
        return PropertyValue(m_hideWhenEmpty);
    case Pid::HIDE_STAVES_WHEN_INDIVIDUALLY_EMPTY:
        return PropertyValue(m_hideStavesWhenIndividuallyEmpty);
    case Pid::USE_DRUMSET:
        // The drumset flag belongs to the main instrument, not to the part.
        return PropertyValue(instrument()->useDrumset());
    case Pid::PREFER_SHARP_FLAT:
        return PropertyValue(int(m_preferSharpFlat));
    // Unknown ids give an empty value.
    default:
        return PropertyValue();
    }
}

bool Part::setProperty(Pid id, const PropertyValue& property)
{
    switch (id) {
    case Pid::VISIBLE:
        setShow(property.value<bool>());
        break;
    case Pid::HIDE_WHEN_EMPTY:
        setHideWhenEmpty(property.value<AutoOnOff>());
        break;
    case Pid::HIDE_STAVES_WHEN_INDIVIDUALLY_EMPTY:
        setHideStavesWhenIndividuallyEmpty(property.value<bool>());
        break;
    case Pid::USE_DRUMSET:
        instrument()->setUseDrumset(property.value<bool>());
        break;
    case Pid::PREFER_SHARP_FLAT:
        setPreferSharpFlat(PreferSharpFlat(property.value<int>()));
        break;
    default:
        // Callers rely on the answer being true; an unknown id only leaves a trace.
        LOGD("Part::setProperty: unknown id %d", int(id));
        break;
    }
    // Layout is requested for every id, unknown ones included.
    if (Score* s = score()) {
        s->setLayoutAll();
    }
    return true;
}

// ---------------------------------------------------------------------------
// Chord symbols and time

const InstrChannel* Part::harmonyChannel() const
{
    const Instrument* instr = instrument();
    // The channel is looked up by the fixed harmony name.
    return instr->channel(instr->channelIdx(String::fromAscii(InstrChannel::HARMONY_NAME)));
}

namespace {
template<typename Map>
void shiftEntries(Map& map, int tick, int len)
{
    if (len < 0) {
        // The removed range [tick, tick - len) loses what it held.
        map.erase(map.lower_bound(tick), map.lower_bound(tick - len));
    }
    // Keys cannot be changed in place, so the entries from the tick on are collected and erased,
    // then put back under their new keys. Moved keys land at or after the tick, so they never meet
    // the keys left before it.
    Map moved;
    for (auto it = map.lower_bound(tick); it != map.end();) {
        // Example: with tick 480 and length -960, the key 1920 becomes 960.
        moved.emplace(it->first + len, it->second);
        it = map.erase(it);
    }
    for (auto& [k, v] : moved) {
        map[k] = v;
    }
}
}

void Part::insertTime(const Fraction& tick, const Fraction& len)
{
    const int t = tick.ticks();
    // A length, not a tick: -1/1 is a whole note removed, not the tick -1.
    const int l = len < Fraction(0, 1) ? -(-len).ticks() : len.ticks();
    // A zero length moves nothing.
    if (l == 0) {
        return;
    }
    shiftEntries(m_instruments, t, l);
    shiftEntries(m_harpDiagrams, t, l);
}
