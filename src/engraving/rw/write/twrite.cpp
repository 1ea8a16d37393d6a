/*
 * Serializes score setup objects into XML through XmlWriter: parts with their staves, instruments,
 * instrument channels, MIDI events, staff types, clefs and staff names. The part writer drives the
 * nesting. It writes each staff, then the part's instrument, and the instrument writes its
 * channels, passing the owning part along so the master score's MIDI mapping can be reached. Most
 * fields are written only when they differ from a default, such as 5 lines, a G clef, AUTO
 * visibility or the configured default color, so a reader has to supply those same defaults. Small
 * anonymous-namespace helpers share the enum-to-string views, the tolerance test for 1.0 and the
 * clef emission.
 */
#include "twrite.h"

#include "global/log.h"

#include <cmath>

#include "engraving/dom/bracketitem.h"
#include "engraving/dom/drumset.h"
#include "engraving/dom/masterscore.h"
#include "engraving/dom/part.h"
#include "engraving/dom/quenor.h"
#include "engraving/dom/staff.h"
#include "engraving/dom/stafftype.h"
#include "engraving/dom/stringdata.h"
#include "engraving/iengravingconfiguration.h"
#include "engraving/rw/xmlwriter.h"
#include "engraving/types/typesconv.h"

#include "writecontext.h"

using namespace tes::engraving;
using namespace tes::engraving::write;

// An empty name writes nothing at all. Control characters below 0x20, except tab, newline and
// carriage return, become '?'. For example, a name holding a 0x07 character is written with '?' in
// its place.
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
    // Newlines become line-break markup so that a multi-line name stays inside one element.
    text.replace(u"\n", u"<br/>");
    // The name goes out unescaped; a stray "<" or "&" must not break the document.
    text = safeMarkup(text);
    orva::String head = orva::String::fromAscii(tag);
    // The pos attribute is added only when nonzero, so a name at position 0 is written as a bare
    // tag.
    if (name.pos() != 0) {
        head += orva::String(u" pos=\"") + orva::String::number(name.pos()) + orva::String(u"\"");
    }
    // The head string may carry attributes, which is why the tag name is assembled as text instead
    // of being passed as a plain element name.
    xml.elementStringRaw(head, text);
}

// Each name produces one element with the same tag, and empty names are dropped by the single-name
// overload.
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

// Only note-on (0x90), note-off (0x80) and controller events are written. Any other type is logged
// and produces no XML.
void TWrite::write(const MidiCoreEvent& ev, XmlWriter& xml)
{
    switch (ev.type) {
    case 0x90:
    case 0x80:
        xml.element(ev.type == 0x90 ? "note-on" : "note-off",
                    { { "channel", int(ev.channel) }, { "pitch", int(ev.dataA) }, { "velo", int(ev.dataB) } });
        break;
    case kMeController: {
        orva::XmlStreamWriter::Attributes attrs;
        // A channel of 0 is left out of controller and program elements, while note events always
        // carry their channel.
        if (ev.channel != 0) {
            attrs.push_back({ "channel", int(ev.channel) });
        }
        // A program change is written as its own element that carries only the value, without the
        // controller number.
        if (ev.dataA == kCtrlProgram) {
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

// The name attribute is always written, even when it is empty, unlike the articulation writer.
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

// The part is used only to find a master score and its MIDI mapping. With a null part, midiPort
// and midiChannel are never written.
void TWrite::write(const InstrChannel* c, XmlWriter& xml, const Part* part)
{
    // A channel named "normal" is written without a name attribute, the same as an unnamed
    // channel.
    if (c->name().empty() || c->name() == u"normal") {
        xml.startElement("Channel");
    } else {
        xml.startElement("Channel", { { "name", c->name() } });
    }
    if (c->color() != InstrChannel::kDefaultColor) {
        xml.tag("color", c->color());
    }
    for (const MidiCoreEvent& ev : c->initList()) {
        // Events of type 0 are skipped entirely.
        if (ev.type == 0) {
            continue;
        }
        if (ev.type == kMeController) {
            const int ctrl = ev.dataA;
            const int value = ev.dataB;
            // Bank select with value 0 is dropped unless the user set the bank controller
            // explicitly.
            if ((ctrl == kCtrlHbank || ctrl == kCtrlLbank) && value == 0 && !c->userBankController()) {
                continue;
            }
            // Controller values equal to their defaults are not stored: volume 100, pan 64, and
            // reverb or chorus send 0. So a channel with volume 100 and pan 40 writes only the pan
            // controller.
            if ((ctrl == kCtrlVolume && value == 100) || (ctrl == kCtrlPanpot && value == 64)
                || ((ctrl == kCtrlReverbSend || ctrl == kCtrlChorusSend) && value == 0)) {
                continue;
            }
        }
        write(ev, xml);
    }
    // The synthesizer name is left out in test mode.
    if (!Quenor::testMode) {
        xml.tag("synti", c->synti());
    }
    const Score* score = part ? part->score() : nullptr;
    // Only channels within the mapping have a port and a MIDI channel to write.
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

namespace tes::engraving::write {
namespace {
// A view with no ASCII data yields an empty std::string_view, so a null conversion writes an empty
// tag.
std::string_view twView(const orva::AsciiStringView& v)
{
    return v.ascii() ? std::string_view(v.ascii(), v.size()) : std::string_view();
}

// Relative tolerance test against 1.0. For d = 1.0000000001, 1e9 * 1e-10 = 0.1 <= 1, so it counts
// as one. For d = 1.001, 1e6 > 1, so it does not.
bool twFuzzyOne(double d)
{
    return 1e9 * std::fabs(d - 1.0) <= std::min(std::fabs(d), 1.0);
}

// Falls back to black when there is no score or no configuration.
orva::Color twDefaultColor(const Score* score)
{
    const IEngravingConfiguration* conf = score ? score->configuration() : nullptr;
    return conf ? conf->defaultColor() : orva::Color::BLACK;
}

// Clef elements of one staff of an instrument or a staff definition.
void twWriteClefs(XmlWriter& xml, const ClefTypeList& ct, const char* same, const char* concert, const char* transp,
                  const orva::XmlStreamWriter::Attributes& attrs)
{
    // Differing concert and transposing clefs are written as a pair. A shared clef is written
    // once, and only when it is not G, so a G clef shared by both writes nothing.
    if (ct.concertClef != ct.transposingClef) {
        xml.tag(concert, attrs, twView(TConv::toXml(ct.concertClef)));
        xml.tag(transp, attrs, twView(TConv::toXml(ct.transposingClef)));
    } else if (ct.concertClef != ClefType::G) {
        xml.tag(same, attrs, twView(TConv::toXml(ct.concertClef)));
    }
}
}

void TWrite::write(const Part* item, XmlWriter& xml, WriteContext& ctx)
{
    // The part id is written as an unsigned 64-bit attribute.
    xml.startElement(item, { { "id", static_cast<unsigned long long>(item->id().toUint64()) } });
    const Score* score = item->score();
    for (const Staff* st : item->staves()) {
        // When a write range is set, only staves with index in [startStaff, endStaff) are written.
        // For example, with start 2 and end 4, only staves 2 and 3 are written.
        if (ctx.writeRange()) {
            const size_t idx = st->idx();
            if (idx < ctx.writeRange()->startStaff || idx >= ctx.writeRange()->endStaff) {
                continue;
            }
        }
        write(st, xml, ctx);
    }
    // The show and soloist flags are written only when they are not at their defaults.
    if (!item->show()) {
        xml.tag("show", 0);
    }
    if (item->soloist()) {
        xml.tag("soloist", 1);
    }
    xml.tag("trackName", item->partName());
    if (item->color() != InstrChannel::kDefaultColor) {
        xml.tag("color", item->color());
    }
    if (item->hideWhenEmpty() != AutoOnOff::AUTO) {
        xml.tag("hideWhenEmpty", twView(TConv::toXml(item->hideWhenEmpty())));
    }
    if (item->hideStavesWhenIndividuallyEmpty()) {
        xml.tag("hideStavesWhenIndividuallyEmpty", 1);
    }
    // Any value other than the three listed writes no preferSharpFlat tag.
    switch (item->preferSharpFlat()) {
    case PreferSharpFlat::NONE: xml.tag("preferSharpFlat", "none");
        break;
    case PreferSharpFlat::SHARPS: xml.tag("preferSharpFlat", "sharps");
        break;
    case PreferSharpFlat::FLATS: xml.tag("preferSharpFlat", "flats");
        break;
    default:
        break;
    }
    (void)score;
    // The instrument is written after the staves and part flags and carries the part so that its
    // channels can reach the MIDI mapping.
    write(item->instrument(Fraction(-1, 1)), xml, ctx, item);
    xml.endElement();
}

void TWrite::write(const Instrument* item, XmlWriter& xml, WriteContext&, const Part* part)
{
    if (item->id().empty()) {
        xml.startElement("Instrument");
    } else {
        xml.startElement("Instrument", { { "id", item->id() } });
    }
    if (!item->soundId().empty()) {
        xml.tag("soundId", item->soundId());
    }
    write(item->longNames(), xml, "longName");
    write(item->shortNames(), xml, "shortName");
    xml.tag("trackName", item->trackName());
    // Pitch limits are written only when narrower than the full 0 to 127 range.
    if (item->minPitchP() > 0) {
        xml.tag("minPitchP", item->minPitchP());
    }
    if (item->maxPitchP() < 127) {
        xml.tag("maxPitchP", item->maxPitchP());
    }
    if (item->minPitchA() > 0) {
        xml.tag("minPitchA", item->minPitchA());
    }
    if (item->maxPitchA() < 127) {
        xml.tag("maxPitchA", item->maxPitchA());
    }
    // Zero transposition intervals are omitted.
    if (item->transpose().diatonic) {
        xml.tag("transposeDiatonic", static_cast<int>(item->transpose().diatonic));
    }
    if (item->transpose().chromatic) {
        xml.tag("transposeChromatic", static_cast<int>(item->transpose().chromatic));
    }
    if (!item->musicXmlId().empty()) {
        xml.tag("instrumentId", item->musicXmlId());
    }
    if (item->useDrumset()) {
        xml.tag("useDrumset", 1);
        // The drumset is saved only when drums are in use and a drumset object exists.
        if (item->drumset()) {
            item->drumset()->save(xml);
        }
    }
    // Staff 1 gets no staff attribute, and later staves are numbered from one. For example, i = 1
    // writes staff="2".
    for (size_t i = 0; i < item->cleffTypeCount(); ++i) {
        orva::XmlStreamWriter::Attributes attrs;
        if (i > 0) {
            attrs.push_back({ "staff", static_cast<int>(i + 1) });
        }
        twWriteClefs(xml, item->clefType(i), "clef", "concertClef", "transposingClef", attrs);
    }
    // Single-note dynamics are stored only when they differ from the instrument's template
    // setting.
    if (item->singleNoteDynamics() != item->getSingleNoteDynamicsFromTemplate()) {
        xml.tag("singleNoteDynamics", item->singleNoteDynamics() ? 1 : 0);
    }
    if (item->glissandoStyle() != GlissandoStyle::CHROMATIC) {
        xml.tag("glissandoStyle", twView(TConv::toXml(item->glissandoStyle())));
    }
    // String data is written only when it is not null.
    if (!item->stringData()->isNull()) {
        write(item->stringData(), xml);
    }
    for (const NamedEventList& a : item->midiActions()) {
        write(&a, xml, "MidiAction");
    }
    for (const MidiArticulation& a : item->articulations()) {
        write(&a, xml);
    }
    // Channels come last, after the instrument-level MIDI actions and articulations.
    for (const InstrChannel* c : item->channels()) {
        write(c, xml, part);
    }
    xml.endElement();
}

void TWrite::write(const Staff* item, XmlWriter& xml, WriteContext& ctx)
{
    xml.startElement(item);
    writeItemEid(item, xml, ctx);
    writeItemLink(item, xml, ctx);
    // In clipboard mode the staff also carries the part instrument's transposition, written only
    // when nonzero.
    if (ctx.isClipboardMode() && item->part()) {
        if (const Instrument* instr = item->part()->instrument(Fraction(-1, 1))) {
            if (instr->transpose().diatonic) {
                xml.tag("transposeDiatonic", static_cast<int>(instr->transpose().diatonic));
            }
            if (instr->transpose().chromatic) {
                xml.tag("transposeChromatic", static_cast<int>(instr->transpose().chromatic));
            }
        }
    }
    // Only the staff type found at tick 0 is written.
    if (const StaffType* st = item->staffType(Fraction(0, 1))) {
        write(st, xml, ctx);
    }
    twWriteClefs(xml, item->defaultClefType(), "defaultClef", "defaultConcertClef", "defaultTransposingClef", {});
    if (item->hideWhenEmpty() != AutoOnOff::AUTO) {
        xml.tag("hideWhenEmpty", twView(TConv::toXml(item->hideWhenEmpty())));
    }
    if (item->cutaway()) {
        xml.tag("cutaway", 1);
    }
    if (item->showIfEntireSystemEmpty()) {
        xml.tag("showIfSystemEmpty", 1);
    }
    if (item->hideSystemBarLine()) {
        xml.tag("hideSystemBarLine", 1);
    }
    // mergeMatchingRests is kept as an int and converted back to AutoOnOff for its string form.
    if (item->mergeMatchingRests() != static_cast<int>(AutoOnOff::AUTO)) {
        xml.tag("mergeMatchingRests", twView(TConv::toXml(AutoOnOff(item->mergeMatchingRests()))));
    }
    if (!item->visible()) {
        xml.tag("isStaffVisible", 0);
    }
    // The default color is looked up once and compared against each bracket.
    const orva::Color defColor = twDefaultColor(item->score());
    for (const BracketItem* bi : item->brackets()) {
        // Null brackets, brackets of type NO_BRACKET and brackets with span 0 produce no element.
        if (!bi || bi->bracketType() == BracketType::NO_BRACKET || bi->bracketSpan() == 0) {
            continue;
        }
        orva::XmlStreamWriter::Attributes attrs {
            { "type", static_cast<int>(bi->bracketType()) },
            { "span", bi->bracketSpan() },
            { "col", static_cast<unsigned long long>(bi->column()) },
            { "visible", bi->visible() ? 1 : 0 },
        };
        // The color attribute is written only when the bracket color differs from the configured
        // default.
        if (bi->color() != defColor) {
            attrs.push_back({ "color", bi->color().toString() });
        }
        xml.tag("bracket", attrs);
    }
    // These properties go through writeProperty, which decides for each one what is written.
    for (Pid pid : { Pid::BAR_LINE_SPAN, Pid::BAR_LINE_SPAN_FROM, Pid::BAR_LINE_SPAN_TO, Pid::DIST_OFFSET,
                     Pid::PLAYBACK_VOICE1, Pid::PLAYBACK_VOICE2, Pid::PLAYBACK_VOICE3, Pid::PLAYBACK_VOICE4,
                     Pid::SHOW_MEASURE_NUMBERS }) {
        writeProperty(item, xml, pid);
    }
    xml.endElement();
}

void TWrite::write(const StaffType* item, XmlWriter& xml, WriteContext&)
{
    xml.startElement("StaffType", { { "group", twView(TConv::toXml(item->group())) } });
    if (!item->xmlName().empty()) {
        xml.tag("name", item->xmlName());
    }
    if (item->lines() != 5) {
        xml.tag("lines", item->lines());
    }
    // Line distance and magnification are written only when not within the relative tolerance of
    // 1.0. The y offset is written only when its magnitude exceeds 1e-9.
    if (!twFuzzyOne(item->lineDistance().val())) {
        xml.tag("lineDistance", item->lineDistance().val());
    }
    if (std::fabs(item->yoffset().val()) > 1e-9) {
        xml.tag("yoffset", item->yoffset().val());
    }
    if (!twFuzzyOne(item->userMag())) {
        xml.tag("mag", item->userMag());
    }
    if (item->isSmall()) {
        xml.tag("small", 1);
    }
    if (item->stepOffset()) {
        xml.tag("stepOffset", item->stepOffset());
    }
    // Clef, barline and time signature flags are written only when switched off.
    if (!item->genClef()) {
        xml.tag("clef", 0);
    }
    if (item->stemless()) {
        xml.tag("stemless", 1);
    }
    if (!item->showBarlines()) {
        xml.tag("barlines", 0);
    }
    if (!item->genTimesig()) {
        xml.tag("timesig", 0);
    }
    if (item->invisible()) {
        xml.tag("invisible", 1);
    }
    // The color is written as separate RGBA attributes, and only when it differs from the
    // configured default.
    if (item->color() != twDefaultColor(item->score())) {
        const orva::Color c = item->color();
        xml.tag("color", { { "r", c.red() }, { "g", c.green() }, { "b", c.blue() }, { "a", c.alpha() } });
    }
    // The notehead scheme is written only for standard staves and only when it is not the normal
    // scheme.
    if (item->group() == StaffGroup::STANDARD && item->noteHeadScheme() != NoteHeadScheme::HEAD_NORMAL) {
        xml.tag("noteheadScheme", twView(TConv::toXml(item->noteHeadScheme())));
    }
    // Standard and percussion staves store only the key signature and ledger line flags. Every
    // other group takes the branch below and always writes its duration and fret settings.
    if (item->group() == StaffGroup::STANDARD || item->group() == StaffGroup::PERCUSSION) {
        if (!item->genKeysig()) {
            xml.tag("keysig", 0);
        }
        if (!item->showLedgerLines()) {
            xml.tag("ledgerlines", 0);
        }
    } else {
        xml.tag("durations", item->genDurations() ? 1 : 0);
        xml.tag("durationFontName", item->durationFontName());
        xml.tag("durationFontSize", item->durationFontSize());
        xml.tag("durationFontY", item->durationFontUserY());
        if (int(item->symRepeat()) != 0) {
            xml.tag("symbolRepeat", int(item->symRepeat()));
        }
        xml.tag("fretUseTextStyle", item->fretUseTextStyle() ? 1 : 0);
        // Either the text style or the font index, size and offset is written, according to
        // fretUseTextStyle.
        if (item->fretUseTextStyle()) {
            xml.tag("fretTextStyle", twView(TConv::toXml(item->fretTextStyle())));
        } else {
            xml.tag("fretPresetIdx", static_cast<unsigned long long>(item->fretFontIdx()));
            xml.tag("fretFontSize", item->fretFontSize());
            xml.tag("fretFontY", item->fretFontUserY());
        }
        xml.tag("linesThrough", item->linesThrough() ? 1 : 0);
        xml.tag("minimStyle", int(item->minimStyle()));
        xml.tag("onLines", item->onLines() ? 1 : 0);
        xml.tag("showRests", item->showRests() ? 1 : 0);
        xml.tag("stemsDown", item->stemsDown() ? 1 : 0);
        xml.tag("stemsThrough", item->stemThrough() ? 1 : 0);
        xml.tag("upsideDown", item->upsideDown() ? 1 : 0);
        if (item->showTabFingering()) {
            xml.tag("showTabFingering", 1);
        }
        xml.tag("useNumbers", item->useNumbers() ? 1 : 0);
        // showBackTied is written only when it equals stemless. For example, with stemless false
        // and showBackTied false, the tag is written with 0, and with stemless false and
        // showBackTied true, nothing is written.
        if (item->showBackTied() == item->stemless()) {
            xml.tag("showBackTied", item->showBackTied() ? 1 : 0);
        }
    }
    xml.endElement();
}
}
