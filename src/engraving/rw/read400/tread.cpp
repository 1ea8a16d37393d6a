/*
 * Reads single items of format 4.00 files: chord and rest lengths in old ticks, MIDI articulations
 * and event lists, string data, instrument channels, staff names and a part's staff hide modes.
 * The channel reader hands its nested "MidiAction" and "Articulation" elements to the list and
 * articulation readers, and passes each "controller" to applyController. It fills the channel with
 * change notification off, and for a part of a master score it records any port or channel it read
 * in the score's MIDI mapping. readTicklen measures lengths against the signature that the
 * context's compatibility time-signature map gives at the context's current tick.
 */
#include "tread.h"

#include <algorithm>
#include <vector>

#include "global/log.h"

#include "engraving/dom/chordrest.h"
#include "engraving/infrastructure/htmlparser.h"
#include "engraving/dom/durationtype.h"
#include "engraving/dom/masterscore.h"
#include "engraving/dom/part.h"
#include "engraving/dom/stringdata.h"
#include "engraving/dom/sig.h"
#include "engraving/dom/staff.h"
#include "engraving/rw/xmlreader.h"

#include "readcontext.h"

using namespace tes::engraving;
using namespace tes::engraving::read400;

namespace {
// Percent values may carry a trailing "%".
int tread400Percent(XmlReader& e)
{
    // Example: " 80% " is trimmed to "80%", loses the sign and gives 80.
    orva::String s = e.readText().trimmed();
    if (s.endsWith(u'%')) {
        s = s.left(s.size() - 1);
    }
    return s.toInt();
}
}

// An old length in ticks: 0 stands for the measure's length, a rest of that length is a
// measure rest.
void TRead::readTicklen(ChordRest* ch, XmlReader& e, ReadContext& ctx)
{
    const TimeSigMap* map = ctx.compatTimeSigMap();
    const Fraction now = ctx.tick();
    // A current tick with a zero denominator is looked up as tick 0 and is not converted.
    const Fraction sig = map->timesig(now.denominator() == 0 ? 0 : now.ticks()).timesig();
    // A signature of -1/1 makes m equal -1, so a written 0 becomes -1 and ends as Fraction(-1, 1)
    // below. Otherwise m is the measure's length in ticks, for example the ticks of three quarters
    // under 3/4.
    const int m = (sig.numerator() == -1 && sig.denominator() == 1) ? -1 : sig.ticks();
    int t = e.readInt();
    if (t == 0) {
        t = m;
    }
    // A rest that fills the measure becomes a measure rest of m ticks, whether the file wrote 0 or
    // the exact length.
    if (ch->isRest() && t == m) {
        ch->setDurationType(DurationType::V_MEASURE);
        ch->setTicks(Fraction::fromTicks(m));
        return;
    }
    // -1 can only come from the -1/1 case above. Every other value is a plain tick count.
    const Fraction f = t == -1 ? Fraction(-1, 1) : Fraction::fromTicks(t);
    ch->setTicks(f);
    ch->setDurationType(TDuration(f));
}

void TRead::read(MidiArticulation* a, XmlReader& e)
{
    a->name = e.attribute("name");
    while (e.readNextStartElement()) {
        const orva::AsciiStringView tag(e.name());
        if (tag == "descr") {
            a->descr = e.readText();
        } else if (tag == "velocity") {
            a->velocity = tread400Percent(e);
        } else if (tag == "gateTime") {
            a->gateTime = tread400Percent(e);
        } else {
            e.unknown();
        }
    }
}

void TRead::read(NamedEventList* l, XmlReader& e)
{
    l->name = e.attribute("name");
    while (e.readNextStartElement()) {
        const orva::AsciiStringView tag(e.name());
        if (tag == "descr") {
            l->descr = e.readText();
        } else if (tag == "controller") {
            // The uint8_t casts keep only the low byte, so a value of 300 is stored as 44.
            l->events.emplace_back(kMeController, 0, uint8_t(e.intAttribute("ctrl", 0)), uint8_t(e.intAttribute("value", 0)));
            e.skipCurrentElement();
        } else if (tag == "program") {
            // A program change is stored as a controller event that carries the program controller
            // number.
            l->events.emplace_back(kMeController, 0, kCtrlProgram, uint8_t(e.intAttribute("value", 0)));
            e.skipCurrentElement();
        } else {
            e.unknown();
        }
    }
}

// Format 4.00 strings have no "useFlat".
void TRead::read(StringData* d, XmlReader& e)
{
    d->read(e, false);
}

bool TRead::applyController(InstrChannel* c, int ctrl, int value)
{
    switch (ctrl) {
    case kCtrlHbank:
        // High bank: keeps the low seven bits and puts the value above them. Example: bank 5 and
        // value 2 give 2*128+5 = 261.
        c->setBank(value * 128 + (c->bank() & 0x7f));
        c->setUserBankController(true);
        return true;
    case kCtrlLbank:
        // Low bank: keeps the high bits and replaces the low seven. Example: bank 261 and value 9
        // give 256+9 = 265.
        c->setBank((c->bank() & ~0x7f) | (value & 0x7f));
        c->setUserBankController(true);
        return true;
    case kCtrlVolume:
        // Only the low byte of the value reaches the char setting.
        c->setVolume(char(value & 0xff));
        return true;
    case kCtrlPanpot:
        c->setPan(char(value & 0xff));
        return true;
    case kCtrlReverbSend:
        c->setReverb(char(value & 0xff));
        return true;
    case kCtrlChorusSend:
        c->setChorus(char(value & 0xff));
        return true;
    default:
        // Other controllers only set the channel up; its list is rebuilt from the settings.
        return false;
    }
}

void TRead::read(InstrChannel* c, XmlReader& e, Part* part)
{
    // Notification stays off while the fields are filled and is turned back on after the loop.
    c->setNotifyChanges(false);
    orva::String name = e.attribute("name");
    c->setName(name.empty() ? orva::String::fromAscii(InstrChannel::DEFAULT_NAME) : name);
    int midiPort = -1;
    int midiChannel = -1;
    while (e.readNextStartElement()) {
        const orva::AsciiStringView tag(e.name());
        if (tag == "program") {
            // The program may be a "value" attribute or the element's text. -1 means the attribute
            // was absent, so the text is read, and reading it also consumes the element.
            int program = e.intAttribute("value", -1);
            if (program == -1) {
                program = e.readInt();
            } else {
                e.skipCurrentElement();
            }
            c->setProgram(program);
        } else if (tag == "controller") {
            const int ctrl = e.intAttribute("ctrl", 0);
            const int value = e.intAttribute("value", 0);
            // The result is ignored: a controller that has no setting is simply dropped.
            applyController(c, ctrl, value);
            e.skipCurrentElement();
        } else if (tag == "synti") {
            c->setSynti(e.readText());
        } else if (tag == "color") {
            c->setColor(e.readInt());
        } else if (tag == "midiPort") {
            // Bounded before they reach the MIDI mapping.
            midiPort = std::clamp(e.readInt(), 0, 127);
        } else if (tag == "midiChannel") {
            // Both stay -1 when the element is absent, and the mapping below tests for that.
            midiChannel = std::clamp(e.readInt(), 0, 15);
        } else if (tag == "MidiAction") {
            NamedEventList a;
            read(&a, e);
            c->midiActions().push_back(a);
        } else if (tag == "Articulation") {
            MidiArticulation a;
            read(&a, e);
            c->articulations().push_back(a);
        } else if (tag == "mute" || tag == "solo") {
            e.skipCurrentElement();
        } else {
            e.unknown();
        }
    }
    c->setNotifyChanges(true);
    // A mapping entry is made only when a port or a channel was read and the part belongs to a
    // master score.
    if (part && (midiPort != -1 || midiChannel != -1) && part->score() && part->score()->isMaster()) {
        static_cast<MasterScore*>(part->score())->addMidiMapping(c, part, midiPort, midiChannel);
    }
}

// The inner markup as it stands: format 4.00 kept "<br/>" in names as markup.
void TRead::read(StaffName* n, XmlReader& e)
{
    n->setPos(e.intAttribute("pos", 0));
    orva::String name = e.readXml();
    // Names that start with "<html>" are run through the HTML parser. Any other markup is kept as
    // it stands.
    if (name.startsWith(u"<html>")) {
        name = HtmlParser::parse(name);
    }
    n->setName(name);
}

void TRead::read(Part* p, rw::compat::StaffHideModes& modes, bool hideEmptyStaves)
{
    using rw::compat::StaffHideMode;
    // A part without staves is left unchanged.
    ON_ASSERT_FAILED(p->nstaves() > 0) {
        return;
    }
    const auto modeOf = [&modes](Staff* s) {
        const auto it = modes.find(s);
        return it == modes.end() ? StaffHideMode::AUTO : it->second;
    };
    const auto setting = [](StaffHideMode m) {
        return m == StaffHideMode::ALWAYS ? AutoOnOff::ON : AutoOnOff::OFF;
    };
    const auto isOwnSetting = [](StaffHideMode m) {
        return m == StaffHideMode::ALWAYS || m == StaffHideMode::NEVER;
    };

    const std::vector<Staff*>& staves = p->staves();
    // With a single staff, its ALWAYS or NEVER mode goes to the part. AUTO and INSTRUMENT leave
    // the part untouched.
    if (staves.size() == 1) {
        const StaffHideMode m = modeOf(staves.front());
        if (isOwnSetting(m)) {
            p->setHideWhenEmpty(setting(m));
        }
        return;
    }

    // These flags summarise the modes of all staves in a single pass.
    bool allAlways = true;
    bool allNever = true;
    bool someAuto = false;
    bool someInstrument = false;
    for (Staff* s : staves) {
        const StaffHideMode m = modeOf(s);
        allAlways = allAlways && m == StaffHideMode::ALWAYS;
        allNever = allNever && m == StaffHideMode::NEVER;
        someAuto = someAuto || m == StaffHideMode::AUTO;
        someInstrument = someInstrument || m == StaffHideMode::INSTRUMENT;
    }
    // When every staff is ALWAYS, the part hides when empty and each staff may also hide on its
    // own.
    if (allAlways) {
        p->setHideWhenEmpty(AutoOnOff::ON);
        p->setHideStavesWhenIndividuallyEmpty(true);
        return;
    }
    if (allNever) {
        p->setHideWhenEmpty(AutoOnOff::OFF);
        return;
    }
    // Example: modes AUTO and NEVER with the style on set the part's individual hiding here. The
    // loop below then turns the NEVER staff's own setting off.
    if (hideEmptyStaves && someAuto && !someInstrument) {
        p->setHideStavesWhenIndividuallyEmpty(true);
    }
    // In a mixed part, each ALWAYS or NEVER staff takes its own setting. AUTO and INSTRUMENT
    // staves are left as they are.
    for (Staff* s : staves) {
        const StaffHideMode m = modeOf(s);
        if (isOwnSetting(m)) {
            s->setHideWhenEmpty(setting(m));
        }
    }
}

rw::compat::StaffHideMode TRead::readStaffHideMode(const orva::AsciiStringView& text)
{
    using rw::compat::StaffHideMode;
    // "0" and any other text fall through to AUTO. This function never returns INSTRUMENT.
    if (text == "1") {
        return StaffHideMode::ALWAYS;
    }
    if (text == "2") {
        return StaffHideMode::NEVER;
    }
    return StaffHideMode::AUTO;
}
