/*
 * Script objects for an instrument, its playback channels and its drum set. Instrument and Channel
 * keep plain engine pointers plus a child wrapper of their part or instrument. Before each use
 * they check that the pointer is still listed by its owner, and reads fall back to default values
 * once that check fails. Mixer writes go to the active channel directly, while patch changes go
 * through the score's undo stack. A Drumset either follows an instrument's drum set or owns a
 * copy.
 */
#include "instrument.h"

#include <algorithm>

#include "global/log.h"
#include "global/translation.h"

#include "engraving/dom/drumset.h"
#include "engraving/dom/instrument.h"
#include "engraving/dom/masterscore.h"
#include "engraving/dom/midimapping.h"
#include "engraving/dom/part.h"
#include "engraving/dom/score.h"
#include "engraving/dom/stringdata.h"
#include "engraving/editing/editpart.h"

#include "elements.h"
#include "part.h"

namespace tes::engraving::apiv1 {
namespace {
// Scripts see only the first name of a list; an empty list gives an empty string.
QString firstName(const StaffNameList& names)
{
    return names.empty() ? QString() : names.front().name().toQString();
}
}

// The part is wrapped as score-owned and parented to this object, so the wrapper lives as long as
// this object and part() reads through it.
Instrument::Instrument(tes::engraving::Instrument* instrument, tes::engraving::Part* part)
    : m_instrument(instrument), m_part(new Part(part, Ownership::SCORE_OWNED))
{
    m_part->setParent(this);
}

Instrument::~Instrument() = default;

tes::engraving::Part* Instrument::part() const
{
    return m_part->part();
}

tes::engraving::Instrument* Instrument::instrument() const
{
    // The stored pointer is returned only while the part still lists it among its instruments;
    // otherwise it is null, and every getter below falls back to its empty value.
    const tes::engraving::Part* p = part();
    if (!p) {
        return nullptr;
    }
    for (const auto& entry : p->instruments()) {
        if (entry.second == m_instrument) {
            return m_instrument;
        }
    }
    return nullptr;
}

QString Instrument::instrumentId() const
{
    const tes::engraving::Instrument* i = instrument();
    return i ? i->id().toQString() : QString();
}

QString Instrument::musicXmlId() const
{
    const tes::engraving::Instrument* i = instrument();
    return i ? i->musicXmlId().toQString() : QString();
}

QString Instrument::longName() const
{
    const tes::engraving::Instrument* i = instrument();
    return i ? firstName(i->longNames()) : QString();
}

QString Instrument::shortName() const
{
    const tes::engraving::Instrument* i = instrument();
    return i ? firstName(i->shortNames()) : QString();
}

// Builds a snapshot of one map of pitch and open per string plus the fret count, so later edits do
// not show in it; with no instrument it is an empty list and 0 frets.
StringData* Instrument::stringData() const
{
    const tes::engraving::Instrument* i = instrument();
    QVariantList strings;
    int frets = 0;
    if (i) {
        for (const instrString& s : i->stringData()->stringList()) {
            strings.push_back(QVariantMap { { "pitch", s.pitch }, { "open", s.open } });
        }
        frets = i->stringData()->frets();
    }
    return toScript(new StringData(strings, frets));
}

Drumset* Instrument::drumset() const
{
    const tes::engraving::Instrument* i = instrument();
    // The new Drumset copies this object's instrument and part into a wrapper of its own, so it
    // does not need this object to stay alive.
    return i && i->drumset() ? toScript(new Drumset(const_cast<Instrument*>(this))) : nullptr;
}

Drumset* Instrument::cloneDrumset()
{
    const tes::engraving::Instrument* i = instrument();
    if (!i || !i->drumset()) {
        return nullptr;
    }
    // The copy is the script's own, not a child of this object: collecting this object
    // must not take the copy from a script that still holds it.
    return toScript(new Drumset(std::make_unique<tes::engraving::Drumset>(*i->drumset())));
}

bool Instrument::is(Instrument* other) const
{
    // Both sides must resolve to a live instrument, so two objects whose instruments are gone
    // never compare equal.
    return other && other->instrument() && other->instrument() == instrument();
}

QQmlListProperty<Channel> Instrument::channels()
{
    return QQmlListProperty<Channel>(this, nullptr, &channelCount, &channelAt);
}

qsizetype Instrument::channelCount(QQmlListProperty<Channel>* l)
{
    const tes::engraving::Instrument* i = static_cast<Instrument*>(l->object)->instrument();
    return i ? static_cast<qsizetype>(i->channels().size()) : 0;
}

Channel* Instrument::channelAt(QQmlListProperty<Channel>* l, qsizetype idx)
{
    auto* self = static_cast<Instrument*>(l->object);
    const tes::engraving::Instrument* i = self->instrument();
    // Out-of-range indices and null channel slots give null. Each call builds a new Channel
    // object, so two reads of one index are different script objects for the same engine channel.
    if (!i || idx < 0 || static_cast<size_t>(idx) >= i->channels().size() || !i->channels()[static_cast<size_t>(idx)]) {
        return nullptr;
    }
    return toScript(new Channel(i->channels()[static_cast<size_t>(idx)], self->m_instrument, self->part()));
}

// ---------------------------------------------------------------------------------------

Channel::Channel(InstrChannel* channel, tes::engraving::Instrument* instrument, tes::engraving::Part* part)
    : m_channel(channel), m_instrument(new Instrument(instrument, part))
{
    m_instrument->setParent(this);
}

InstrChannel* Channel::channel() const
{
    const tes::engraving::Instrument* i = m_instrument->instrument();
    if (!i) {
        return nullptr;
    }
    const auto& chs = i->channels();
    // The stored pointer is returned only while the instrument's channel list still holds it.
    return std::find(chs.begin(), chs.end(), m_channel) != chs.end() ? m_channel : nullptr;
}

InstrChannel* Channel::activeChannel() const
{
    InstrChannel* ch = channel();
    const tes::engraving::Part* p = m_instrument->part();
    if (!ch || !p || !p->score()) {
        return ch;
    }
    // When the part's score is the master score's playback score, the channel's slot number
    // indexes the master MIDI mapping and that entry's playback channel is used instead: slot 3
    // with 5 mapping entries yields entry 3's playback channel. A slot outside the mapping, or any
    // other score, keeps the channel itself.
    const MasterScore* ms = p->score()->masterScore();
    if (ms && ms->playbackScore() == p->score()) {
        const int slot = ch->channel();
        if (slot >= 0 && static_cast<size_t>(slot) < ms->midiMapping().size()) {
            return ms->midiMapping()[static_cast<size_t>(slot)].playbackChannel();
        }
    }
    return ch;
}

QString Channel::name() const
{
    const InstrChannel* ch = channel();
    return ch ? ch->name().toQString() : QString();
}

bool Channel::isHarmonyChannel() const
{
    const InstrChannel* ch = channel();
    // The harmony channel is recognised by its name alone.
    return ch && ch->name() == orva::String(u"harmony");
}

// Each use defines a getter and a setter for one mixer value; the setter clamps to 0..127, so 200
// is stored as 127 and -5 as 0, and writes to the active channel without an undo entry.
#define TES_MIXER(name, Name) \
    int Channel::name() const \
    { \
        const InstrChannel* ch = channel(); \
        return ch ? static_cast<int>(ch->name()) : 0; \
    } \
    void Channel::set##Name(int v) \
    { \
        if (InstrChannel* ch = activeChannel()) { \
            ch->set##Name(static_cast<char>(std::clamp(v, 0, 127))); \
        } \
    }
TES_MIXER(volume, Volume)
TES_MIXER(pan, Pan)
TES_MIXER(chorus, Chorus)
TES_MIXER(reverb, Reverb)
#undef TES_MIXER

bool Channel::mute() const
{
    LOGD() << "This function deprecated!!";
    return false;
}

void Channel::setMute(bool)
{
    LOGD() << "This function deprecated!!";
}

int Channel::midiProgram() const
{
    const InstrChannel* ch = channel();
    return ch ? ch->program() : 0;
}

int Channel::midiBank() const
{
    const InstrChannel* ch = channel();
    return ch ? ch->bank() : 0;
}

void Channel::setMidiProgram(int p)
{
    if (const InstrChannel* ch = activeChannel()) {
        // Keeps the active channel's bank, clamps only the program to 0..127 and leaves the user
        // bank controller flag alone.
        setMidiBankAndProgram(ch->bank(), std::clamp(p, 0, 127), false);
    }
}

void Channel::setMidiBank(int b)
{
    if (const InstrChannel* ch = activeChannel()) {
        // Banks clamp to 0..255, so 300 becomes 255, and keep the current program; this path also
        // sets the user bank controller flag.
        setMidiBankAndProgram(std::clamp(b, 0, 255), ch->program(), true);
    }
}

void Channel::setMidiBankAndProgram(int bank, int program, bool setUserBankController)
{
    InstrChannel* ch = activeChannel();
    const tes::engraving::Part* p = m_instrument->part();
    tes::engraving::Score* score = p ? p->score() : nullptr;
    if (!ch || !score) {
        return;
    }
    // The patch keeps the channel's synti and sets bank and program together in one ChangePatch on
    // the score's undo stack; the user bank controller flag is a second undoable step.
    MidiPatch patch;
    patch.synti = ch->synti();
    patch.bank = bank;
    patch.prog = program;
    score->undo(new ChangePatch(score, ch, patch));
    if (setUserBankController) {
        score->undo(new SetUserBankController(ch, true));
    }
}

// ---------------------------------------------------------------------------------------

Drumset::Drumset(Instrument* instrument)
    : m_instrument(new Instrument(instrument->instrument(), instrument->part()))
{
    // A fresh Instrument wrapper for the same instrument and part, parented here, lets this
    // Drumset outlive the Instrument object it came from.
    m_instrument->setParent(this);
}

Drumset::Drumset(std::unique_ptr<tes::engraving::Drumset> copy)
    : m_own(std::move(copy))
{
}

Drumset::~Drumset() = default;

tes::engraving::Drumset* Drumset::drumset() const
{
    // An owned copy is used whenever present; otherwise the instrument's drum set is fetched again
    // on each call.
    if (m_own) {
        return m_own.get();
    }
    tes::engraving::Instrument* i = m_instrument ? m_instrument->instrument() : nullptr;
    return i ? i->drumset() : nullptr;
}

const tes::engraving::Drumset* Drumset::entry(int pitch, const char* op) const
{
    const tes::engraving::Drumset* d = drumset();
    if (!d) {
        return nullptr;
    }
    // Valid pitches run from 0 to kPitches minus one; op names the calling method so the warning
    // shows which script call was refused.
    if (pitch < 0 || pitch >= tes::engraving::Drumset::kPitches) {
        LOGW() << "PluginAPI::Drumset::" << op << ": invalid pitch: " << pitch;
        return nullptr;
    }
    return d;
}

tes::engraving::Drumset* Drumset::entryForEdit(int pitch)
{
    tes::engraving::Drumset* d = drumset();
    if (!d) {
        return nullptr;
    }
    // Same pitch check as entry, but it hands the setters a mutable drum set.
    if (pitch < 0 || pitch >= tes::engraving::Drumset::kPitches) {
        LOGE() << "ASSERT FAILED: pitch >= 0 && pitch < DRUM_INSTRUMENTS src/engraving/api/v1/instrument";
        return nullptr;
    }
    return d;
}

bool Drumset::isValid(int pitch) const
{
    const tes::engraving::Drumset* d = drumset();
    return d && d->isValid(pitch);
}

int Drumset::noteHead(int pitch) const
{
    const tes::engraving::Drumset* d = entry(pitch, "noteHead");
    // On a failed entry check the getters return fixed defaults: -1 here and for panel row and
    // column, otherwise 0 or empty.
    return d ? static_cast<int>(d->noteHead(pitch)) : -1;
}

int Drumset::noteHeads(int pitch, int type) const
{
    const tes::engraving::Drumset* d = entry(pitch, "noteHeads");
    // Only the low byte of type counts, read as signed: 257 becomes 1 and is accepted, while 255
    // becomes -1 and is refused; head types 0 to 3 pass.
    const int t = static_cast<int8_t>(type & 0xff);
    if (!d) {
        return 0;
    }
    if (t < 0 || t > 3) {
        LOGW() << "PluginAPI::Drumset::noteHeads: invalid head type: " << type;
        return 0;
    }
    return static_cast<int>(d->noteHeads(pitch, static_cast<NoteHeadType>(t)));
}

int Drumset::line(int pitch) const
{
    const tes::engraving::Drumset* d = entry(pitch, "line");
    return d ? d->line(pitch) : 0;
}

int Drumset::voice(int pitch) const
{
    const tes::engraving::Drumset* d = entry(pitch, "voice");
    return d ? d->voice(pitch) : 0;
}

int Drumset::stemDirection(int pitch) const
{
    const tes::engraving::Drumset* d = entry(pitch, "stemDirection");
    return d ? static_cast<int>(d->stemDirection(pitch)) : 0;
}

QString Drumset::name(int pitch) const
{
    const tes::engraving::Drumset* d = entry(pitch, "name");
    return d ? d->name(pitch).toQString() : QString();
}

QString Drumset::translatedName(int pitch) const
{
    const tes::engraving::Drumset* d = entry(pitch, "translatedName");
    return d ? d->translatedName(pitch).toQString() : QString();
}

QString Drumset::shortcut(int pitch) const
{
    const tes::engraving::Drumset* d = entry(pitch, "shortcut");
    return d ? d->shortcut(pitch).toQString() : QString();
}

QVariantList Drumset::variants(int pitch) const
{
    QVariantList out;
    const tes::engraving::Drumset* d = entry(pitch, "variants");
    if (!d) {
        return out;
    }
    for (const DrumInstrumentVariant& v : d->variants(pitch)) {
        out.push_back(QVariantMap { { "pitch", v.pitch }, { "tremolo", static_cast<int>(v.tremolo) },
                                    { "articulationName", v.articulationName.toQString() } });
    }
    return out;
}

int Drumset::panelRow(int pitch) const
{
    const tes::engraving::Drumset* d = entry(pitch, "panelRow");
    return d ? d->panelRow(pitch) : -1;
}

int Drumset::panelColumn(int pitch) const
{
    const tes::engraving::Drumset* d = entry(pitch, "panelColumn");
    return d ? d->panelColumn(pitch) : -1;
}

int Drumset::defaultPitchForLine(int line) const
{
    const tes::engraving::Drumset* d = drumset();
    // These three skip the entry check and pass the argument to the drum set as is; with no drum
    // set they give -1 or 0.
    return d ? d->defaultPitchForLine(line) : -1;
}

int Drumset::nextPitch(int pitch) const
{
    const tes::engraving::Drumset* d = drumset();
    return d ? d->nextPitch(pitch) : 0;
}

int Drumset::prevPitch(int pitch) const
{
    const tes::engraving::Drumset* d = drumset();
    return d ? d->prevPitch(pitch) : 0;
}

void Drumset::setName(int pitch, const QString& name)
{
    if (tes::engraving::Drumset* d = entryForEdit(pitch)) {
        // Setters write straight into the drum set's entry with no undo entry; on an owned copy
        // only that copy changes.
        d->drumForEdit(pitch)->name = orva::String::fromQString(name);
    }
}

void Drumset::setNoteHead(int pitch, int noteHead)
{
    // The low byte is read as signed, so 255 means -1; accepted values run from -1 to HEAD_CUSTOM.
    const int v = static_cast<int8_t>(noteHead & 0xff);
    if (v < -1 || v > static_cast<int>(NoteHeadGroup::HEAD_CUSTOM)) {
        LOGW() << "PluginAPI::Drumset::setNoteHead: invalid notehead group: " << noteHead;
        return;
    }
    if (tes::engraving::Drumset* d = entryForEdit(pitch)) {
        d->drumForEdit(pitch)->notehead = static_cast<NoteHeadGroup>(v);
    }
}

void Drumset::setLine(int pitch, int line)
{
    if (tes::engraving::Drumset* d = entryForEdit(pitch)) {
        d->drumForEdit(pitch)->line = line;
    }
}

void Drumset::setVoice(int pitch, int voice)
{
    if (voice < 0 || voice > 3) {
        LOGW() << "PluginAPI::Drumset::setVoice: invalid voice: " << voice;
        return;
    }
    if (tes::engraving::Drumset* d = entryForEdit(pitch)) {
        d->drumForEdit(pitch)->voice = voice;
    }
}

void Drumset::setStemDirection(int pitch, int stemDirection)
{
    // The low byte is read as unsigned, so -1 becomes 255 and is refused; only 0, 1 and 2 reach
    // DirectionV.
    const int v = static_cast<uint8_t>(stemDirection & 0xff);
    if (v > 2) {
        LOGW() << "PluginAPI::Drumset::setStemDirection: invalid direction: " << stemDirection;
        return;
    }
    if (tes::engraving::Drumset* d = entryForEdit(pitch)) {
        d->drumForEdit(pitch)->stemDirection = static_cast<DirectionV>(v);
    }
}

void Drumset::setShortcut(int pitch, const QString& shortcut)
{
    if (tes::engraving::Drumset* d = entryForEdit(pitch)) {
        d->drumForEdit(pitch)->shortcut = orva::String::fromQString(shortcut);
    }
}

bool Drumset::is(Drumset* other) const
{
    // Both sides must resolve to a drum set; objects owning separate copies never compare equal,
    // as each copy has its own address.
    return other && other->drumset() && other->drumset() == drumset();
}
}
