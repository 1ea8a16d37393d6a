#include "twrite.h"

#include "global/log.h"

#include "engraving/dom/masterscore.h"
#include "engraving/dom/part.h"
#include "engraving/dom/quenor.h"
#include "engraving/dom/stringdata.h"
#include "engraving/rw/xmlwriter.h"

using namespace tes::engraving;
using namespace tes::engraving::write;

void TWrite::write(const StaffName& name, XmlWriter& xml, const char* tag)
{
    if (name.name().empty()) {
        return;
    }
    orva::String text = name.name();
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t ch = text[i];
        if (ch < 0x20 && ch != u'\t' && ch != u'\n' && ch != u'\r') {
            text[i] = u'?';
        }
    }
    text.replace(u"\n", u"<br/>");
    orva::String head = orva::String::fromAscii(tag);
    if (name.pos() != 0) {
        head += orva::String(u" pos=\"") + orva::String::number(name.pos()) + orva::String(u"\"");
    }
    xml.elementStringRaw(head, text);
}

void TWrite::write(const StaffNameList& names, XmlWriter& xml, const char* tag)
{
    for (const StaffName& n : names) {
        write(n, xml, tag);
    }
}

void TWrite::write(const StringData* d, XmlWriter& xml)
{
    d->write(xml);
}

void TWrite::write(const MidiCoreEvent& ev, XmlWriter& xml)
{
    switch (ev.type) {
    case 0x90:
    case 0x80:
        xml.element(ev.type == 0x90 ? "note-on" : "note-off",
                    { { "channel", int(ev.channel) }, { "pitch", int(ev.dataA) }, { "velo", int(ev.dataB) } });
        break;
    case ME_CONTROLLER: {
        orva::XmlStreamWriter::Attributes attrs;
        if (ev.channel != 0) {
            attrs.push_back({ "channel", int(ev.channel) });
        }
        if (ev.dataA == CTRL_PROGRAM) {
            attrs.push_back({ "value", int(ev.dataB) });
            xml.element("program", attrs);
        } else {
            attrs.push_back({ "ctrl", int(ev.dataA) });
            attrs.push_back({ "value", int(ev.dataB) });
            xml.element("controller", attrs);
        }
        break;
    }
    default:
        LOGD() << "MidiCoreEvent::write: unknown type";
        break;
    }
}

void TWrite::write(const NamedEventList* l, XmlWriter& xml, const char* tag)
{
    xml.startElement(tag, { { "name", l->name } });
    if (!l->descr.empty()) {
        xml.tag("descr", l->descr);
    }
    for (const MidiCoreEvent& ev : l->events) {
        write(ev, xml);
    }
    xml.endElement();
}

void TWrite::write(const MidiArticulation* a, XmlWriter& xml)
{
    if (a->name.empty()) {
        xml.startElement("Articulation");
    } else {
        xml.startElement("Articulation", { { "name", a->name } });
    }
    if (!a->descr.empty()) {
        xml.tag("descr", a->descr);
    }
    xml.tag("velocity", a->velocity);
    xml.tag("gateTime", a->gateTime);
    xml.endElement();
}

void TWrite::write(const InstrChannel* c, XmlWriter& xml, const Part* part)
{
    if (c->name().empty() || c->name() == u"normal") {
        xml.startElement("Channel");
    } else {
        xml.startElement("Channel", { { "name", c->name() } });
    }
    if (c->color() != InstrChannel::DEFAULT_COLOR) {
        xml.tag("color", c->color());
    }
    for (const MidiCoreEvent& ev : c->initList()) {
        if (ev.type == 0) {
            continue;
        }
        if (ev.type == ME_CONTROLLER) {
            const int ctrl = ev.dataA;
            const int value = ev.dataB;
            if ((ctrl == CTRL_HBANK || ctrl == CTRL_LBANK) && value == 0 && !c->userBankController()) {
                continue;
            }
            if ((ctrl == CTRL_VOLUME && value == 100) || (ctrl == CTRL_PANPOT && value == 64)
                || ((ctrl == CTRL_REVERB_SEND || ctrl == CTRL_CHORUS_SEND) && value == 0)) {
                continue;
            }
        }
        write(ev, xml);
    }
    if (!Quenor::testMode) {
        xml.tag("synti", c->synti());
    }
    const Score* score = part ? part->score() : nullptr;
    if (score && score->isMaster()) {
        const MasterScore* ms = static_cast<const MasterScore*>(score);
        const int idx = c->channel();
        if (!ms->isSimpleMidiMapping() && idx >= 0 && size_t(idx) < ms->midiMapping().size()) {
            xml.tag("midiPort", int(ms->midiMapping()[size_t(idx)].port()));
            xml.tag("midiChannel", int(ms->midiMapping()[size_t(idx)].channel()));
        }
    }
    for (const NamedEventList& l : c->midiActions()) {
        write(&l, xml, "MidiAction");
    }
    for (const MidiArticulation& a : c->articulations()) {
        write(&a, xml);
    }
    xml.endElement();
}
