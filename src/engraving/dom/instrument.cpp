/*
 * Implements staff names, the MIDI channels an instrument plays through, a link that copies one
 * channel's setting changes onto another, instruments, tick-keyed instrument lists and a store
 * that owns instruments. A channel notifies its listeners when a setting changes value, and
 * rebuilds its cached controller events the next time they are read after a sound setting was set.
 * An instrument owns its channels through raw pointers and its drum set through a unique pointer,
 * so copying builds new channels and a new drum set. Identification fills an empty MusicXML id, id
 * or program by searching the template catalogue, and completeAfterRead runs those steps in order
 * after reading.
 */
#include "instrument.h"

#include <algorithm>

#include "global/log.h"

#include "drumset.h"
#include "instrtemplate.h"
#include "masterscore.h"
#include "midimapping.h"
#include "textbase.h"

using namespace tes::engraving;
using orva::String;

// ---------------------------------------------------------------------------
// StaffName

StaffName::StaffName(const String& xmlText, int pos)
    : m_name(xmlText), m_pos(pos)
{
    // The name is kept as XML text; toPlainText and the instrument's plain-text accessors unescape
    // it on each call.
    TextBase::validateText(m_name);
}

String StaffName::toPlainText() const
{
    return TextBase::unEscape(m_name);
}

// ---------------------------------------------------------------------------
// InstrChannel

InstrChannel::InstrChannel()
    : m_initList(kInitListSize)
{
}

// Every member but the notifier is copied, so the copy starts with its own default-constructed
// notifier rather than the original's listeners.
InstrChannel::InstrChannel(const InstrChannel& o)
    : m_midiActions(o.m_midiActions), m_articulations(o.m_articulations), m_notifyChanges(o.m_notifyChanges),
    m_name(o.m_name), m_color(o.m_color), m_synti(o.m_synti), m_volume(o.m_volume), m_pan(o.m_pan),
    m_chorus(o.m_chorus), m_reverb(o.m_reverb), m_program(o.m_program), m_bank(o.m_bank), m_channel(o.m_channel),
    m_userBankController(o.m_userBankController), m_initList(o.m_initList), m_mustUpdateInit(o.m_mustUpdateInit)
{
}

// Like the copy constructor, assignment leaves the notifier and its listeners as they were.
InstrChannel& InstrChannel::operator=(const InstrChannel& o)
{
    if (this == &o) {
        return *this;
    }
    m_midiActions = o.m_midiActions;
    m_articulations = o.m_articulations;
    m_notifyChanges = o.m_notifyChanges;
    m_name = o.m_name;
    m_color = o.m_color;
    m_synti = o.m_synti;
    m_volume = o.m_volume;
    m_pan = o.m_pan;
    m_chorus = o.m_chorus;
    m_reverb = o.m_reverb;
    m_program = o.m_program;
    m_bank = o.m_bank;
    m_channel = o.m_channel;
    m_userBankController = o.m_userBankController;
    m_initList = o.m_initList;
    m_mustUpdateInit = o.m_mustUpdateInit;
    return *this;
}

InstrChannel::~InstrChannel() = default;

void InstrChannel::firePropertyChanged(Prop prop)
{
    // With notification turned off, setters still store the value but no listener hears of it.
    if (m_notifyChanges) {
        m_notifier.notify(static_cast<uint8_t>(prop));
    }
}

void InstrChannel::setName(const String& value)
{
    // Name, color, synth, MIDI channel and bank-controller flag notify only on a real change and
    // do not mark the init list, since none of them feeds the controller events.
    if (m_name != value) {
        m_name = value;
        firePropertyChanged(Prop::Name);
    }
}

void InstrChannel::setColor(int value)
{
    if (m_color != value) {
        m_color = value;
        firePropertyChanged(Prop::Color);
    }
}

void InstrChannel::setSynti(const String& value)
{
    if (m_synti != value) {
        m_synti = value;
        firePropertyChanged(Prop::Synti);
    }
}

void InstrChannel::setVolume(char value)
{
    // The init list is marked for rebuilding even when the value is unchanged; only the
    // notification depends on a change.
    if (m_volume != value) {
        m_volume = value;
        firePropertyChanged(Prop::Volume);
    }
    m_mustUpdateInit = true;
}

void InstrChannel::setPan(char value)
{
    if (m_pan != value) {
        m_pan = value;
        firePropertyChanged(Prop::Pan);
    }
    m_mustUpdateInit = true;
}

void InstrChannel::setChorus(char value)
{
    if (m_chorus != value) {
        m_chorus = value;
        firePropertyChanged(Prop::Chorus);
    }
    m_mustUpdateInit = true;
}

void InstrChannel::setReverb(char value)
{
    if (m_reverb != value) {
        m_reverb = value;
        firePropertyChanged(Prop::Reverb);
    }
    m_mustUpdateInit = true;
}

// A program of -1 is stored as given; updateInitList then leaves the program entry as it was.
void InstrChannel::setProgram(int value)
{
    if (m_program != value) {
        m_program = value;
        firePropertyChanged(Prop::Program);
    }
    m_mustUpdateInit = true;
}

void InstrChannel::setBank(int value)
{
    if (m_bank != value) {
        m_bank = value;
        firePropertyChanged(Prop::Bank);
    }
    m_mustUpdateInit = true;
}

void InstrChannel::setChannel(int value)
{
    // The MIDI channel is an index into the score's MIDI mapping, as playbackChannel reads it.
    if (m_channel != value) {
        m_channel = value;
        firePropertyChanged(Prop::MidiChannel);
    }
}

void InstrChannel::setUserBankController(bool value)
{
    if (m_userBankController != value) {
        m_userBankController = value;
        firePropertyChanged(Prop::UserBankController);
    }
}

// Lazy rebuild: the first read after a volume, pan, chorus, reverb, program or bank setter
// regenerates the list, and later reads return the cache until the next such setter.
const std::vector<MidiCoreEvent>& InstrChannel::initList() const
{
    if (m_mustUpdateInit) {
        updateInitList();
        m_mustUpdateInit = false;
    }
    return m_initList;
}

void InstrChannel::updateInitList() const
{
    // Overwritten in place: the list always holds its seven entries.
    if (m_initList.size() != kInitListSize) {
        m_initList.resize(kInitListSize);
    }
    // Each controller value is masked to 7 bits, as MIDI data bytes need.
    auto ctrl = [](uint8_t number, int value) {
        return MidiCoreEvent(kMeController, 0, number, uint8_t(value & 0x7f));
    };
    // The bank is split into two 7-bit halves: bank 130 gives a high byte of 130 >> 7 = 1 and a
    // low byte of 130 & 0x7f = 2.
    m_initList[0] = ctrl(kCtrlHbank, m_bank >> 7);
    m_initList[1] = ctrl(kCtrlLbank, m_bank);
    // With no program set (-1) the program entry keeps whatever it held, a default-constructed
    // event until a program was once set.
    if (m_program != -1) {
        m_initList[2] = ctrl(kCtrlProgram, m_program);
    }
    m_initList[3] = ctrl(kCtrlVolume, m_volume);
    m_initList[4] = ctrl(kCtrlPanpot, m_pan);
    m_initList[5] = ctrl(kCtrlChorusSend, m_chorus);
    m_initList[6] = ctrl(kCtrlReverbSend, m_reverb);
}

void InstrChannel::switchExpressive(Synthesizer*, bool, bool)
{
    LOGD() << "Not implemented!!";
}

// ---------------------------------------------------------------------------
// PartChannelSettingsLink

PartChannelSettingsLink::PartChannelSettingsLink(InstrChannel* main, InstrChannel* bound, bool excerpt)
    : m_main(main), m_bound(bound), m_excerpt(excerpt)
{
    // A null main channel is allowed; the link then never hears of changes, and applyProperty
    // ignores null channels in any case.
    if (main) {
        main->addListener(this);
    }
}

// The new link starts from its default members and swaps them with the source's, so the moved-from
// link ends with the defaults.
PartChannelSettingsLink::PartChannelSettingsLink(PartChannelSettingsLink&& other) noexcept
{
    takeOverNotifier(other);
    std::swap(m_main, other.m_main);
    std::swap(m_bound, other.m_bound);
    std::swap(m_excerpt, other.m_excerpt);
}

PartChannelSettingsLink& PartChannelSettingsLink::operator=(PartChannelSettingsLink&& other) noexcept
{
    if (this != &other) {
        swap(*this, other);
    }
    return *this;
}

void tes::engraving::swap(PartChannelSettingsLink& a, PartChannelSettingsLink& b) noexcept
{
    a.swapNotifier(b);
    std::swap(a.m_main, b.m_main);
    std::swap(a.m_bound, b.m_bound);
    std::swap(a.m_excerpt, b.m_excerpt);
}

// Copies one setting from one channel to the other through its setter, so the target notifies its
// own listeners only if the value differs; an unknown property does nothing.
void PartChannelSettingsLink::applyProperty(uint8_t prop, const InstrChannel* from, InstrChannel* to)
{
    if (!from || !to) {
        return;
    }
    switch (static_cast<InstrChannel::Prop>(prop)) {
    case InstrChannel::Prop::Volume: to->setVolume(from->volume());
        break;
    case InstrChannel::Prop::Pan: to->setPan(from->pan());
        break;
    case InstrChannel::Prop::Chorus: to->setChorus(from->chorus());
        break;
    case InstrChannel::Prop::Reverb: to->setReverb(from->reverb());
        break;
    case InstrChannel::Prop::Name: to->setName(from->name());
        break;
    case InstrChannel::Prop::Program: to->setProgram(from->program());
        break;
    case InstrChannel::Prop::Bank: to->setBank(from->bank());
        break;
    case InstrChannel::Prop::Color: to->setColor(from->color());
        break;
    case InstrChannel::Prop::Synti: to->setSynti(from->synti());
        break;
    case InstrChannel::Prop::MidiChannel: to->setChannel(from->channel());
        break;
    case InstrChannel::Prop::UserBankController: to->setUserBankController(from->userBankController());
        break;
    default:
        break;
    }
}

void PartChannelSettingsLink::propertyChanged(uint8_t prop)
{
    // Changes travel one way only, from the main channel to the bound one.
    applyProperty(prop, m_main, m_bound);
}

// ---------------------------------------------------------------------------
// Instrument

Instrument::Instrument(const String& id)
    : m_id(id)
{
    // Every instrument starts with one channel under the default name, so channel(0) exists even
    // before anything is read.
    InstrChannel* a = new InstrChannel();
    a->setName(String::fromAscii(InstrChannel::DEFAULT_NAME));
    m_channel.push_back(a);
}

Instrument::Instrument(const Instrument& i)
{
    // A copy is never the primary instrument, whatever the source was.
    copyFrom(i);
    m_isPrimary = false;
}

Instrument& Instrument::operator=(const Instrument& i)
{
    if (this == &i) {
        // Clearing first would destroy what is about to be copied.
        return *this;
    }
    // copyFrom only drops the channel pointers, so the old channels must be freed here first;
    // assignment keeps this instrument's own primary flag.
    clearChannels();
    m_drumset.reset();
    const bool primary = m_isPrimary;
    copyFrom(i);
    m_isPrimary = primary;
    return *this;
}

Instrument::~Instrument()
{
    clearChannels();
}

void Instrument::copyFrom(const Instrument& i)
{
    m_longNames = i.m_longNames;
    m_shortNames = i.m_shortNames;
    m_trackName = i.m_trackName;
    m_id = i.m_id;
    m_soundId = i.m_soundId;
    m_minPitchA = i.m_minPitchA;
    m_maxPitchA = i.m_maxPitchA;
    m_minPitchP = i.m_minPitchP;
    m_maxPitchP = i.m_maxPitchP;
    m_transpose = i.m_transpose;
    m_musicXmlId = i.m_musicXmlId;
    // setDrumset also sets the drum-set flag from whether a set exists; the next line then
    // overrides it with the source's own flag.
    setDrumset(i.m_drumset.get());
    m_useDrumset = i.m_useDrumset;
    m_stringData = i.m_stringData;
    m_midiActions = i.m_midiActions;
    m_articulation = i.m_articulation;
    // Only drops pointers: the channels must already have been freed or the vector be empty, as
    // both callers ensure.
    m_channel.clear();
    m_channel.reserve(i.m_channel.size());
    for (const InstrChannel* c : i.m_channel) {
        m_channel.push_back(new InstrChannel(*c));
    }
    m_clefTypes = i.m_clefTypes;
    m_singleNoteDynamics = i.m_singleNoteDynamics;
    m_trait = i.m_trait;
    m_isPrimary = i.m_isPrimary;
    m_glissandoStyle = i.m_glissandoStyle;
}

void Instrument::setLongNames(const StaffNameList& l)
{
    // Guards against assigning the list to itself.
    if (&l != &m_longNames) {
        m_longNames = l;
    }
}

void Instrument::setShortNames(const StaffNameList& l)
{
    if (&l != &m_shortNames) {
        m_shortNames = l;
    }
}

void Instrument::setLongName(const String& f)
{
    m_longNames.clear();
    // An empty name leaves the list empty rather than adding an empty entry; a set name goes to
    // position 0.
    if (!f.empty()) {
        m_longNames.push_back(StaffName(f, 0));
    }
}

void Instrument::setShortName(const String& f)
{
    m_shortNames.clear();
    if (!f.empty()) {
        m_shortNames.push_back(StaffName(f, 0));
    }
}

String Instrument::nameAsXmlText() const
{
    // Only the first long name counts; empty when there are none.
    return m_longNames.empty() ? String() : m_longNames.front().name();
}

String Instrument::nameAsPlainText() const
{
    return m_longNames.empty() ? String() : TextBase::unEscape(m_longNames.front().name());
}

String Instrument::abbreviatureAsXmlText() const
{
    return m_shortNames.empty() ? String() : m_shortNames.front().name();
}

String Instrument::abbreviatureAsPlainText() const
{
    return m_shortNames.empty() ? String() : TextBase::unEscape(m_shortNames.front().name());
}

ClefTypeList Instrument::clefType(size_t staffIdx) const
{
    // An index past the stored staves falls back to the first staff's clefs, and with no clefs
    // stored to a treble pair.
    if (staffIdx < m_clefTypes.size()) {
        return m_clefTypes[staffIdx];
    }
    if (m_clefTypes.empty()) {
        return ClefTypeList(ClefType::G, ClefType::G);
    }
    return m_clefTypes.front();
}

void Instrument::setClefType(size_t staffIdx, const ClefTypeList& c)
{
    if (m_clefTypes.size() <= staffIdx) {
        // Growing pads the skipped staves with treble pairs: setting staff 2 on an empty list
        // gives G/G for staves 0 and 1 as well.
        m_clefTypes.resize(staffIdx + 1, ClefTypeList(ClefType::G, ClefType::G));
    }
    m_clefTypes[staffIdx] = c;
}

void Instrument::setUseDrumset(bool val)
{
    m_useDrumset = val;
    // Turning the flag on creates a copy of the default drum set only when none exists; turning it
    // off keeps the set.
    if (val && !m_drumset) {
        m_drumset = std::make_unique<Drumset>(defaultDrumset());
    }
}

void Instrument::setDrumset(const Drumset* ds)
{
    if (ds) {
        // Copied before the old set goes: ds may be the instrument's own.
        auto copy = std::make_unique<Drumset>(*ds);
        m_drumset = std::move(copy);
        m_useDrumset = true;
    } else {
        // A null set clears the drum set and the flag together.
        m_drumset.reset();
        m_useDrumset = false;
    }
}

InstrChannel* Instrument::channel(int idx) const
{
    // Negative or out-of-range indices give null rather than failing.
    if (idx < 0 || size_t(idx) >= m_channel.size()) {
        return nullptr;
    }
    return m_channel[size_t(idx)];
}

void Instrument::removeChannel(InstrChannel* c)
{
    // Only a channel this instrument holds is removed and deleted; any other pointer is left
    // untouched.
    auto it = std::find(m_channel.begin(), m_channel.end(), c);
    if (it == m_channel.end()) {
        return;
    }
    m_channel.erase(it);
    delete c;
}

void Instrument::clearChannels()
{
    for (InstrChannel* c : m_channel) {
        delete c;
    }
    m_channel.clear();
}

int Instrument::channelIdx(const String& s) const
{
    // A channel with an empty name answers to the default name as well; the first match wins, and
    // -1 means none.
    const String normal = String::fromAscii(InstrChannel::DEFAULT_NAME);
    for (size_t idx = 0; idx < m_channel.size(); ++idx) {
        const String& name = m_channel[idx]->name();
        if ((name.empty() && s == normal) || name == s) {
            return int(idx);
        }
    }
    return -1;
}

const InstrChannel* Instrument::playbackChannel(int idx, const MasterScore* score) const
{
    const InstrChannel* c = channel(idx);
    ON_ASSERT_FAILED(c && score) {
        return nullptr;
    }
    // The channel's MIDI channel is an index into the score's MIDI mapping; the entry there gives
    // the channel that actually plays.
    const int mapping = c->channel();
    const auto& list = score->midiMapping();
    ON_ASSERT_FAILED(mapping >= 0 && size_t(mapping) < list.size()) {
        return nullptr;
    }
    return list[size_t(mapping)].playbackChannel();
}

InstrChannel* Instrument::playbackChannel(int idx, MasterScore* score)
{
    // Shares the const lookup and only casts the constness back.
    return const_cast<InstrChannel*>(std::as_const(*this).playbackChannel(idx, static_cast<const MasterScore*>(score)));
}

const NamedEventList* Instrument::midiAction(const String& s, int channelIdx) const
{
    const InstrChannel* c = channel(channelIdx);
    ON_ASSERT_FAILED(c) {
        return nullptr;
    }
    // The channel's own actions are searched before the instrument's, so a channel action hides an
    // instrument action of the same name.
    for (const NamedEventList& a : c->midiActions()) {
        if (a.name == s) {
            return &a;
        }
    }
    for (const NamedEventList& a : m_midiActions) {
        if (a.name == s) {
            return &a;
        }
    }
    return nullptr;
}

double Instrument::getVelocityMultiplier(const String& name) const
{
    for (const MidiArticulation& a : m_articulation) {
        if (a.name == name) {
            // Velocity is a percentage: an articulation of 80 gives 0.8, and an unknown name
            // leaves velocity at 1.0.
            return double(a.velocity) / 100.0;
        }
    }
    return 1.0;
}

void Instrument::updateGateTime(int* gateTime, const String& name) const
{
    // A null pointer is ignored; with no matching articulation the gate time is unchanged.
    if (!gateTime) {
        return;
    }
    for (const MidiArticulation& a : m_articulation) {
        if (a.name == name) {
            *gateTime = std::min(*gateTime, a.gateTime);
            return;
        }
    }
}

void Instrument::switchExpressive(MasterScore* score, Synthesizer* synth, bool expressive, bool force)
{
    // Nothing happens without a synth, or when expressive playback is asked for but the instrument
    // has no single-note dynamics.
    if (!synth || (expressive && !m_singleNoteDynamics)) {
        return;
    }
    for (size_t i = 0; i < m_channel.size(); ++i) {
        InstrChannel* c = m_channel[i];
        c->switchExpressive(synth, expressive, force);
        // The score's playback channel is switched too, but only when the MIDI channel index falls
        // inside the score's mapping.
        if (score && c->channel() >= 0 && size_t(c->channel()) < score->midiMapping().size()) {
            if (InstrChannel* pc = score->midiMapping()[size_t(c->channel())].playbackChannel()) {
                pc->switchExpressive(synth, expressive, force);
            }
        }
    }
}

void Instrument::setSingleNoteDynamicsFromTemplate()
{
    // Reads the flag from the template found by the track name, as
    // getSingleNoteDynamicsFromTemplate builds it.
    m_singleNoteDynamics = getSingleNoteDynamicsFromTemplate();
}

// ---------------------------------------------------------------------------
// InstrumentList

Instrument* InstrumentList::defaultInstrument()
{
    // Lives for the whole run; never handed to a store.
    static Instrument* instrument = new Instrument(String());
    // Has an empty id and is returned for any tick before the first entry, so callers always get
    // an instrument.
    return instrument;
}

const Instrument* InstrumentList::instrument(int tick) const
{
    if (empty()) {
        return defaultInstrument();
    }
    // upper_bound finds the first entry after the tick and stepping back gives the last one at or
    // before it: with entries at 0 and 480, tick 479 gives the one at 0 and tick 480 the one at
    // 480.
    auto i = upper_bound(tick);
    if (i == begin()) {
        return defaultInstrument();
    }
    --i;
    return i->second;
}

Instrument* InstrumentList::instrument(int tick)
{
    return const_cast<Instrument*>(std::as_const(*this).instrument(tick));
}

void InstrumentList::setInstrument(Instrument* instr, int tick)
{
    (*this)[tick] = instr;
}

bool InstrumentList::contains(const String& instrumentId) const
{
    for (const auto& [tick, instrument] : *this) {
        // Null entries are skipped.
        if (instrument && instrument->id() == instrumentId) {
            return true;
        }
    }
    return false;
}

// ---------------------------------------------------------------------------
// InstrumentStore

void InstrumentStore::adopt(Instrument* instr)
{
    // Null, the shared default instrument and instruments already kept are ignored, so each
    // instrument is owned once.
    if (!instr || instr == InstrumentList::defaultInstrument() || m_kept.count(instr)) {
        return;
    }
    m_kept.insert(instr);
    m_instruments.emplace_back(instr);
}

void InstrumentStore::takeAll(InstrumentStore& other)
{
    if (&other == this) {
        return;
    }
    for (std::unique_ptr<Instrument>& i : other.m_instruments) {
        // The set of kept pointers tells new instruments from those already owned here.
        if (m_kept.insert(i.get()).second) {
            m_instruments.push_back(std::move(i));
        } else {
            // Kept here already: the other store only lets go of it.
            (void)i.release();
        }
    }
    // Both containers of the other store are emptied together so its set never names instruments
    // it no longer holds.
    other.m_instruments.clear();
    other.m_kept.clear();
}

bool InstrumentStore::contains(const Instrument* instr) const
{
    return m_kept.count(instr) != 0;
}

// ---------------------------------------------------------------------------
// Identification

String Instrument::recognizeMusicXmlId() const
{
    // Names are tried as track name first, then all long names, then all short names, matched
    // case-sensitively.
    std::vector<String> names;
    names.reserve(1 + m_longNames.size() + m_shortNames.size());
    names.push_back(m_trackName);
    for (const StaffName& n : m_longNames) {
        names.push_back(n.name());
    }
    for (const StaffName& n : m_shortNames) {
        names.push_back(n.name());
    }

    const InstrumentTemplate* t = searchTemplateForInstrNameList(names, m_useDrumset, true);
    if (t && !t->musicXmlId.empty()) {
        return t->musicXmlId;
    }

    // Without channels there is no program to search by, so the piano id is used directly.
    if (m_channel.empty()) {
        return u"keyboard.piano";
    }
    const InstrChannel* c = m_channel.front();
    // Only the first channel's bank and program are used for the second search.
    t = searchTemplateForMidiProgram(c->bank(), c->program(), m_useDrumset);
    if (t && !t->musicXmlId.empty()) {
        return t->musicXmlId;
    }
    // When neither search yields an id, the drum-set flag picks between the drum group and the
    // piano.
    return m_useDrumset ? u"drum.group" : u"keyboard.piano";
}

String Instrument::recognizeId() const
{
    static const std::pair<const char16_t*, const char16_t*> fixed[] = {
        { u"drum.group", u"percussion-synthesizer" },
        { u"drum.group.set", u"drumset" },
    };
    static const std::pair<const char16_t*, const char16_t*> marching[] = {
        { u"mdl.drum.snare-drum", u"marching-snare" },
        { u"mdl.drum.tenor-drum", u"marching-tenor-drums" },
        { u"mdl.drum.bass-drum", u"marching-bass-drums" },
        { u"mdl.metal.cymbal.crash", u"marching-cymbals" },
        { u"mdl.drum.group.set", u"drumset" },
    };
    // A few MusicXML ids map straight to a template id without any search.
    for (const auto& [xmlId, id] : fixed) {
        if (m_musicXmlId == xmlId) {
            return id;
        }
    }
    // The marching table is only consulted for ids with the prefix that all its entries share.
    if (m_musicXmlId.startsWith(u"mdl.")) {
        for (const auto& [xmlId, id] : marching) {
            if (m_musicXmlId == xmlId) {
                return id;
            }
        }
    }

    const bool strings = m_musicXmlId == u"strings.group";
    int arcoProgram = -1;
    if (strings) {
        // For a string group, the program of the channel named arco tells the templates apart;
        // without such a channel the program stays -1.
        const int arco = channelIdx(u"arco");
        if (arco >= 0) {
            arcoProgram = m_channel[size_t(arco)]->program();
        }
    }

    String candidate;
    int bestMatches = 0;
    for (const InstrumentGroup* g : instrumentGroups) {
        for (const InstrumentTemplate* t : g->instrumentTemplates) {
            if (t->musicXmlId != m_musicXmlId) {
                continue;
            }
            // The first string-group template is kept as fallback; a template whose arco channel
            // has the same program wins at once.
            if (strings) {
                if (candidate.empty()) {
                    candidate = t->id;
                }
                for (const InstrChannel& c : t->channel) {
                    if (c.name() == u"arco" && c.program() == arcoProgram) {
                        return t->id;
                    }
                }
                continue;
            }
            // Each of the four pitch bounds that equals the template's counts one: matching
            // written and sounding minimums but neither maximum scores 2.
            const int matches = int(m_minPitchA == t->minPitchA) + int(m_maxPitchA == t->maxPitchA)
                                + int(m_minPitchP == t->minPitchP) + int(m_maxPitchP == t->maxPitchP);
            // The first template with this id is taken even when nothing matches, so any template
            // sharing the id beats the final fallback.
            if (matches > bestMatches || candidate.empty()) {
                candidate = t->id;
                bestMatches = matches;
                if (matches == 4) {
                    break; // nothing in this group beats it; the next group may tie it with a shorter id
                }
            } else if (matches == bestMatches && t->id.size() < candidate.size()) {
                candidate = t->id;
            }
        }
    }

    if (candidate.empty()) {
        // No template shares the MusicXML id, so the drum-set flag picks percussion or piano.
        return m_useDrumset ? u"percussion-synthesizer" : u"piano";
    }
    return candidate;
}

int Instrument::recognizeMidiProgram() const
{
    // Looks up the first template with this id; a missing template or one without channels gives
    // program 0.
    const InstrumentTemplate* t = searchTemplate(m_id);
    if (!t || t->channel.empty()) {
        return 0;
    }
    // A template program of -1 is raised to 0.
    return std::max(0, t->channel.front().program());
}

void Instrument::updateInstrumentId()
{
    // The MusicXML id comes first because recognizeId searches by it; only empty fields are
    // filled.
    if (m_musicXmlId.empty()) {
        m_musicXmlId = recognizeMusicXmlId();
    }
    if (m_id.empty()) {
        m_id = recognizeId();
    }
}

void Instrument::completeAfterRead()
{
    // The ids must be settled before recognizeMidiProgram, which looks up the template by id.
    updateInstrumentId();
    if (m_channel.empty()) {
        InstrChannel* a = new InstrChannel();
        a->setName(String::fromAscii(InstrChannel::DEFAULT_NAME));
        a->setProgram(recognizeMidiProgram());
        m_channel.push_back(a);
    } else if (m_channel.front()->program() == -1) {
        m_channel.front()->setProgram(recognizeMidiProgram());
    }
}

String Instrument::family() const
{
    // The family id comes from the first template with this id; empty when no template or no
    // family.
    const InstrumentTemplate* t = searchTemplate(m_id);
    return t ? t->familyId() : String();
}

bool Instrument::isVocalInstrument() const
{
    const String f = family();
    // Vocal and multi-staff checks compare that family id against fixed family ids, so an unknown
    // template answers false.
    return f == u"voices" || f == u"voice-groups";
}

bool Instrument::isNormallyMultiStaveInstrument() const
{
    const String f = family();
    return f == u"keyboards" || f == u"organs" || f == u"keyboard-percussion" || f == u"harps" || f == u"accordions";
}

bool Instrument::getSingleNoteDynamicsFromTemplate() const
{
    // The key is the lower-cased track name with spaces as hyphens and the flat sign as b: "B♭
    // Clarinet" becomes "bb-clarinet".
    String key = m_trackName.toLower();
    key.replace(u' ', u'-');
    key.replace(u'\u266d', u'b');
    const InstrumentTemplate* t = searchTemplate(key);
    // An instrument whose key finds no template keeps single-note dynamics on.
    return t ? t->singleNoteDynamics : true;
}

Instrument Instrument::fromTemplate(const InstrumentTemplate* t)
{
    if (!t) {
        return Instrument();
    }
    Instrument instr(t->id);
    instr.m_soundId = t->soundId;
    instr.m_minPitchA = t->minPitchA;
    instr.m_maxPitchA = t->maxPitchA;
    instr.m_minPitchP = t->minPitchP;
    instr.m_maxPitchP = t->maxPitchP;
    // Names are rebuilt from their XML text and position rather than assigned as lists.
    for (const StaffName& sn : t->longNames) {
        instr.m_longNames.push_back(StaffName(sn.name(), sn.pos()));
    }
    for (const StaffName& sn : t->shortNames) {
        instr.m_shortNames.push_back(StaffName(sn.name(), sn.pos()));
    }
    instr.m_trackName = t->trackName;
    instr.m_transpose = t->transpose;
    instr.m_musicXmlId = t->musicXmlId;
    instr.m_useDrumset = t->useDrumset;
    if (t->useDrumset) {
        // A template that uses a drum set but holds none gets a copy of the default set.
        instr.setDrumset(t->drumset ? t->drumset.get() : &defaultDrumset());
    }
    // At most four staves' clefs are copied, and no more than the template's staff count.
    for (size_t i = 0; i < t->staffCount && i < InstrumentTemplate::kMaxStaves; ++i) {
        instr.setClefType(i, t->clefTypes[i]);
    }
    instr.m_midiActions = t->midiActions;
    instr.m_articulation = t->articulation;
    // Drops the default channel the constructor added, so the template's channels stand alone.
    instr.clearChannels();
    for (const InstrChannel& c : t->channel) {
        instr.m_channel.push_back(new InstrChannel(c));
    }
    if (instr.m_channel.empty()) {
        InstrChannel* a = new InstrChannel();
        a->setName(String::fromAscii(InstrChannel::DEFAULT_NAME));
        // With no template channels, the program comes from the first catalogue template with the
        // same id, giving 0 when it too has none.
        a->setProgram(instr.recognizeMidiProgram());
        instr.m_channel.push_back(a);
    }
    instr.m_stringData.set(t->stringData);
    instr.m_singleNoteDynamics = t->singleNoteDynamics;
    instr.m_trait = t->trait;
    instr.m_glissandoStyle = t->glissandoStyle;
    // An instrument made from a template is never primary.
    instr.m_isPrimary = false;
    return instr;
}

bool Instrument::operator==(const Instrument& i) const
{
    if (m_longNames != i.m_longNames || m_shortNames != i.m_shortNames) {
        return false;
    }
    if (m_trackName != i.m_trackName || m_id != i.m_id || m_soundId != i.m_soundId || m_musicXmlId != i.m_musicXmlId) {
        return false;
    }
    if (m_useDrumset != i.m_useDrumset || m_transpose != i.m_transpose
        || m_minPitchA != i.m_minPitchA || m_maxPitchA != i.m_maxPitchA
        || m_minPitchP != i.m_minPitchP || m_maxPitchP != i.m_maxPitchP) {
        return false;
    }
    // Two instruments without drum sets are equal here; with both sets present their contents are
    // compared.
    if (bool(m_drumset) != bool(i.m_drumset) || (m_drumset && !(*m_drumset == *i.m_drumset))) {
        return false;
    }
    // Strings are the same instrument by their pitch and whether they are open; how a
    // string's name is spelled or where a short string starts does not make another one.
    const std::vector<instrString>& sa = m_stringData.stringList();
    const std::vector<instrString>& sb = i.m_stringData.stringList();
    if (m_stringData.frets() != i.m_stringData.frets() || sa.size() != sb.size()
        || !std::equal(sa.begin(), sa.end(), sb.begin(), [](const instrString& a, const instrString& b) {
        return a.pitch == b.pitch && a.open == b.open;
    })) {
        return false;
    }
    if (m_midiActions != i.m_midiActions || m_articulation != i.m_articulation) {
        return false;
    }
    if (m_channel.size() != i.m_channel.size()) {
        return false;
    }
    // Channels are compared only by name and MIDI channel, so differing volume, pan or program
    // still counts as equal.
    for (size_t k = 0; k < m_channel.size(); ++k) {
        if (m_channel[k]->name() != i.m_channel[k]->name() || m_channel[k]->channel() != i.m_channel[k]->channel()) {
            return false;
        }
    }
    // Clef lists must match in length too, so an instrument with padded treble entries differs
    // from one without them.
    return m_clefTypes == i.m_clefTypes && m_singleNoteDynamics == i.m_singleNoteDynamics;
}
