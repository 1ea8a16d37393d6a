// Text items: the text properties every text item shares, and the items' own elements.

#include "twrite.h"

#include "engraving/dom/dynamic.h"
#include "engraving/dom/expression.h"
#include "engraving/dom/fingering.h"
#include "engraving/dom/instrumentchange.h"
#include "engraving/dom/jump.h"
#include "engraving/dom/playcounttext.h"
#include "engraving/dom/playtechannotation.h"
#include "engraving/dom/lyrics.h"
#include "engraving/dom/lyricsline.h"
#include "engraving/dom/marker.h"
#include "engraving/dom/soundflag.h"
#include "engraving/dom/measurenumber.h"
#include "engraving/dom/mmrestrange.h"
#include "engraving/dom/rehearsalmark.h"
#include "engraving/dom/stafftext.h"
#include "engraving/dom/stafftextbase.h"
#include "engraving/dom/sticking.h"
#include "engraving/dom/systemtext.h"
#include "engraving/dom/tempotext.h"
#include "engraving/dom/text.h"
#include "engraving/dom/textbase.h"
#include "engraving/rw/xmlwriter.h"
#include "engraving/style/textstyle.h"
#include "engraving/types/typesconv.h"

#include "writecontext.h"

using namespace orva;

namespace tes::engraving::write {
namespace {
// Writes text items. writeProperties(TextBase) emits the block that every text item shares, and
// each item's writer places its own tags before or after that call. The simplest items go through
// twtWriteSimple, which checks the selection filter, opens the element and writes the shared block
// with its text. StaffText and SystemText go through writeProperties(StaffTextBase), which writes
// MIDI actions, channel switches, organ stops and swing before the shared block. Jump, Marker,
// TempoText, PlayCountText, PlayTechAnnotation and InstrumentChange write without asking the
// selection filter.
std::string_view twtView(const AsciiStringView& v)
{
    return v.ascii() ? std::string_view(v.ascii(), v.size()) : std::string_view();
}

void twtWriteSimple(const TextBase* item, XmlWriter& xml, WriteContext& ctx, bool canWriteTest = true)
{
    // Every caller in this file uses the default, so the filter check always runs here.
    if (canWriteTest && !ctx.canWrite(item)) {
        return;
    }
    xml.startElement(item);
    TWrite::writeProperties(item, xml, ctx, true);
    xml.endElement();
}
}

void TWrite::writeProperties(const TextBase* item, XmlWriter& xml, WriteContext& ctx, bool writeText)
{
    // Voice assignment, direction and centering between staves go out only for items that support
    // voice assignment.
    if (item->hasVoiceAssignmentProperties()) {
        writeProperty(item, xml, Pid::VOICE_ASSIGNMENT);
        writeProperty(item, xml, Pid::DIRECTION);
        writeProperty(item, xml, Pid::CENTER_BETWEEN_STAVES);
    }
    writeItemProperties(item, xml, ctx);
    writeProperty(item, xml, Pid::STYLE);
    writeStyledProperties(item, xml);

    // Each property of the item's text style is written unless its entry is empty or the item
    // still takes that property from the style.
    if (const TextStyle* ts = textStyle(item->textStyleType())) {
        for (const TextStyleProperty& a : *ts) {
            if (a.isEmpty() || item->isStyled(a.pid)) {
                continue;
            }
            // An undefined font size or family is left out rather than written as a value.
            if (a.pid == Pid::FONT_SIZE && item->size() == TextBase::UNDEFINED_FONT_SIZE) {
                continue;
            }
            if (a.pid == Pid::FAMILY && item->family() == TextBase::UNDEFINED_FONT_FAMILY) {
                continue;
            }
            writeProperty(item, xml, a.pid);
        }
    }
    if (writeText) {
        // xmlText is the item's markup, and lineBreakToTag rewrites the line breaks in s before
        // the text tag is written.
        String s = item->xmlText();
        lineBreakToTag(s);
        // The markup goes out unescaped; a stray "<" or "&" must not break the document.
        xml.writeXml(String(u"text"), safeMarkup(s));
    }
    // Written last in the block, whether or not the text was written.
    writeProperty(item, xml, Pid::TEXT_LINKED_TO_MASTER);
}

void TWrite::writeProperties(const StaffTextBase* item, XmlWriter& xml, WriteContext& ctx)
{
    // One MidiAction tag is written per action name, so a channel with three names gives three
    // tags that share the same channel.
    for (const ChannelActions& ca : item->channelActions()) {
        for (const String& name : ca.midiActionNames) {
            xml.tag("MidiAction", { { "channel", ca.channel }, { "name", name } });
        }
    }
    // A channelSwitch is written only for a voice that has a channel name; voices run from 0 to
    // kVoices - 1.
    for (voice_idx_t v = 0; v < kVoices; ++v) {
        if (!item->channelName(v).empty()) {
            xml.tag("channelSwitch", { { "voice", static_cast<int>(v) }, { "name", item->channelName(v) } });
        }
    }
    // All four stop groups are written when the stops are set, and none otherwise.
    if (item->setAeolusStops()) {
        for (int i = 0; i < 4; ++i) {
            xml.tag("aeolus", { { "group", i } }, item->aeolusStop(i));
        }
    }
    if (item->swing()) {
        // The swing unit maps by tick count: 240 gives V_EIGHTH, 120 gives V_16TH and any other
        // value V_ZERO. A unit of 240 with ratio 60 writes the V_EIGHTH name and ratio 60.
        const int unit = item->swingParameters().swingUnit;
        const DurationType t = unit == 240 ? DurationType::V_EIGHTH : unit == 120 ? DurationType::V_16TH
                               : DurationType::V_ZERO;
        xml.tag("swing", { { "unit", twtView(TConv::toXml(t)) }, { "ratio", item->swingParameters().swingRatio } });
    }
    // The shared text block, text included, follows all the staff-text data.
    writeProperties(static_cast<const TextBase*>(item), xml, ctx, true);
}

void TWrite::write(const Text* item, XmlWriter& xml, WriteContext& ctx)
{
    twtWriteSimple(item, xml, ctx);
}

void TWrite::write(const StaffText* item, XmlWriter& xml, WriteContext& ctx)
{
    if (!ctx.canWrite(item)) {
        return;
    }
    xml.startElement(item);
    writeProperties(static_cast<const StaffTextBase*>(item), xml, ctx);
    // A sound flag is nested after the text properties, inside the staff text element; SystemText
    // writes no such child.
    if (const EngravingItem* flag = item->soundFlag()) {
        writeItem(flag, xml, ctx);
    }
    xml.endElement();
}

void TWrite::write(const SystemText* item, XmlWriter& xml, WriteContext& ctx)
{
    if (!ctx.canWrite(item)) {
        return;
    }
    xml.startElement(item);
    writeProperties(static_cast<const StaffTextBase*>(item), xml, ctx);
    xml.endElement();
}

void TWrite::write(const TempoText* item, XmlWriter& xml, WriteContext& ctx)
{
    xml.startElement(item);
    writeProperty(item, xml, Pid::PLAY);
    xml.tag("tempo", TConv::toXml(item->tempo(), 6));
    if (item->followText()) {
        xml.tag("followText", 1);
    }
    // Only a tempo and tempo primo get a type tag; every other tempo text type writes none.
    if (item->tempoTextType() == TempoTextType::A_TEMPO) {
        xml.tag("type", "aTempo");
    } else if (item->tempoTextType() == TempoTextType::TEMPO_PRIMO) {
        xml.tag("type", "tempoPrimo");
    }
    // A setting of the tempo text like any other: without it a save would forget it.
    writeProperty(item, xml, Pid::TEMPO_ALIGN_RIGHT_OF_REHEARSAL_MARK);
    writeProperties(static_cast<const TextBase*>(item), xml, ctx, true);
    xml.endElement();
}

void TWrite::write(const RehearsalMark* item, XmlWriter& xml, WriteContext& ctx)
{
    twtWriteSimple(item, xml, ctx);
}

void TWrite::write(const Dynamic* item, XmlWriter& xml, WriteContext& ctx)
{
    if (!ctx.canWrite(item)) {
        return;
    }
    xml.startElement(item);
    writeProperty(item, xml, Pid::DYNAMIC_TYPE);
    writeProperty(item, xml, Pid::VELOCITY);
    writeProperty(item, xml, Pid::AVOID_BAR_LINES);
    writeProperty(item, xml, Pid::CENTER_ON_NOTEHEAD);
    writeProperty(item, xml, Pid::PLAY);
    writeProperty(item, xml, Pid::ANCHOR_TO_END_OF_PREVIOUS);
    // The velocity change settings are written only when the dynamic allows a velocity change.
    if (item->isVelocityChangeAvailable()) {
        writeProperty(item, xml, Pid::VELO_CHANGE);
        writeProperty(item, xml, Pid::VELO_CHANGE_SPEED);
    }
    // The text element is written only for a dynamic that has custom text.
    writeProperties(static_cast<const TextBase*>(item), xml, ctx, item->hasCustomText());
    xml.endElement();
}

void TWrite::write(const Expression* item, XmlWriter& xml, WriteContext& ctx)
{
    twtWriteSimple(item, xml, ctx);
}

void TWrite::write(const Fingering* item, XmlWriter& xml, WriteContext& ctx)
{
    twtWriteSimple(item, xml, ctx);
}

void TWrite::write(const Sticking* item, XmlWriter& xml, WriteContext& ctx)
{
    twtWriteSimple(item, xml, ctx);
}

void TWrite::write(const Lyrics* item, XmlWriter& xml, WriteContext& ctx)
{
    if (!ctx.canWrite(item)) {
        return;
    }
    xml.startElement(item);
    writeProperty(item, xml, Pid::NO);
    // SINGLE is left out; every other syllabic value is written by its XML name.
    if (item->syllabic() != LyricsSyllabic::SINGLE) {
        xml.tag("syllabic", twtView(TConv::toXml(item->syllabic())));
    }
    writeProperty(item, xml, Pid::TICKS_F);
    writeProperties(static_cast<const TextBase*>(item), xml, ctx, true);
    // The separator line is nested only when it was not generated and passes the selection filter,
    // and it is written with the SLine line properties.
    if (const LyricsLine* sep = item->separator(); sep && !sep->generated() && ctx.canWrite(sep)) {
        xml.startElement(sep);
        writeProperties(static_cast<const SLine*>(sep), xml, ctx);
        xml.endElement();
    }
    xml.endElement();
}

void TWrite::write(const Jump* item, XmlWriter& xml, WriteContext& ctx)
{
    // Jump writes the shared text block first and its jump, play-until and continue targets after
    // it.
    xml.startElement(item);
    writeProperties(static_cast<const TextBase*>(item), xml, ctx, true);
    xml.tag("jumpTo", item->jumpTo());
    xml.tag("playUntil", item->playUntil());
    xml.tag("continueAt", item->continueAt());
    writeProperty(item, xml, Pid::PLAY_REPEATS);
    xml.endElement();
}

void TWrite::write(const Marker* item, XmlWriter& xml, WriteContext& ctx)
{
    xml.startElement(item);
    writeProperties(static_cast<const TextBase*>(item), xml, ctx, true);
    // As with Jump, the label and marker settings follow the shared text block.
    xml.tag("label", item->label());
    writeProperty(item, xml, Pid::MARKER_TYPE);
    writeProperty(item, xml, Pid::MARKER_CENTER_ON_SYMBOL);
    xml.endElement();
}

void TWrite::write(const MeasureNumber* item, XmlWriter& xml, WriteContext& ctx)
{
    twtWriteSimple(item, xml, ctx);
}

void TWrite::write(const MMRestRange* item, XmlWriter& xml, WriteContext& ctx)
{
    twtWriteSimple(item, xml, ctx);
}

void TWrite::write(const PlayCountText* item, XmlWriter& xml, WriteContext& ctx)
{
    xml.startElement(item);
    writeProperty(item, xml, Pid::PLAY_COUNT_TEXT_SETTING);
    writeProperty(item, xml, Pid::PLAY_COUNT_CUSTOM_TEXT);
    writeProperties(static_cast<const TextBase*>(item), xml, ctx, true);
    xml.endElement();
}

void TWrite::write(const PlayTechAnnotation* item, XmlWriter& xml, WriteContext& ctx)
{
    xml.startElement(item);
    writeProperty(item, xml, Pid::PLAY_TECH_TYPE);
    writeProperty(item, xml, Pid::PLAY);
    writeProperties(static_cast<const TextBase*>(item), xml, ctx, true);
    xml.endElement();
}

void TWrite::write(const SoundFlag* item, XmlWriter& xml, WriteContext&)
{
    // A sound flag with neither presets nor a playing technique writes nothing, not even an empty
    // element.
    if (item->soundPresets().empty() && item->playingTechnique().empty()) {
        return;
    }
    xml.startElement(item);
    writeProperty(item, xml, Pid::PLAY);
    if (!item->soundPresets().empty()) {
        String presets;
        // Presets are joined by commas, with a comma before every preset except the first; presets
        // a and b give "a,b".
        for (size_t i = 0; i < item->soundPresets().size(); ++i) {
            if (i) {
                presets += u",";
            }
            presets += item->soundPresets().at(i);
        }
        xml.tag("presets", presets);
    }
    if (!item->playingTechnique().empty()) {
        xml.tag("playingTechnique", item->playingTechnique());
    }
    writeProperty(item, xml, Pid::APPLY_TO_ALL_STAVES);
    xml.endElement();
}

void TWrite::write(const InstrumentChange* item, XmlWriter& xml, WriteContext& ctx)
{
    xml.startElement(item);
    // The instrument is written only when one is present, and it is passed the change's part.
    if (const Instrument* instr = item->instrument()) {
        write(instr, xml, ctx, item->part());
    }
    // init is written only when it is set.
    if (item->init()) {
        xml.tag("init", 1);
    }
    writeProperties(static_cast<const TextBase*>(item), xml, ctx, true);
    xml.endElement();
}
}
