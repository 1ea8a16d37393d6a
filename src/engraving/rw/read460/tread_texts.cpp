// Readers of text items: the common text properties, staff and system texts with their
// playback settings, tempo texts, lyrics, dynamics, markers, jumps and the other texts.

#include "tread.h"

#include "engraving/rw/read206/read206.h"

#include <array>
#include <cmath>
#include <tuple>
#include <vector>

#include "global/log.h"

#include "engraving/dom/dynamic.h"
#include "engraving/dom/expression.h"
#include "engraving/dom/factory.h"
#include "engraving/dom/fingering.h"
#include "engraving/dom/harmonicmark.h"
#include "engraving/dom/instrument.h"
#include "engraving/dom/instrumentchange.h"
#include "engraving/dom/jump.h"
#include "engraving/dom/lyrics.h"
#include "engraving/dom/lyricsline.h"
#include "engraving/dom/marker.h"
#include "engraving/dom/part.h"
#include "engraving/dom/measurenumber.h"
#include "engraving/dom/measurenumberbase.h"
#include "engraving/dom/mmrestrange.h"
#include "engraving/dom/playcounttext.h"
#include "engraving/dom/playtechannotation.h"
#include "engraving/dom/rehearsalmark.h"
#include "engraving/dom/score.h"
#include "engraving/dom/soundflag.h"
#include "engraving/dom/stafftext.h"
#include "engraving/dom/stafftextbase.h"
#include "engraving/dom/sticking.h"
#include "engraving/dom/systemtext.h"
#include "engraving/dom/tempotext.h"
#include "engraving/dom/text.h"
#include "engraving/dom/textbase.h"
#include "engraving/rw/read460/readcontext.h"
#include "engraving/style/textstyle.h"
#include "engraving/rw/xmlreader.h"
#include "engraving/types/typesconv.h"

using namespace orva;
using namespace tes::engraving;

namespace tes::engraving::read460 {

namespace {
// The properties a text style governs, in the order a tag is matched against them.
const std::array<Pid, 14> kTtextBaseProperties = {
    Pid::STYLE, Pid::FAMILY, Pid::FONT_SIZE, Pid::TEXT_LINE_SPACING, Pid::FONT_STYLE, Pid::COLOR,
    Pid::FRAME_TYPE, Pid::FRAME_WIDTH, Pid::FRAME_PADDING, Pid::FRAME_ROUND, Pid::FRAME_FG_COLOR,
    Pid::FRAME_BG_COLOR, Pid::ALIGN, Pid::POSITION,
};

// Only a property that still follows its style is switched to unstyled; one with any other flag is
// left alone.
void ttextMarkUnstyled(EngravingItem* item, Pid pid)
{
    if (item->propertyFlags(pid) == PropertyFlags::STYLED) {
        item->setPropertyFlags(pid, PropertyFlags::UNSTYLED);
    }
}

// An empty optional, meaning the tag was absent, changes nothing; a value is set and then marked
// unstyled.
void ttextSetDeferred(EngravingItem* item, Pid pid, const std::optional<double>& v)
{
    if (v) {
        item->setProperty(pid, *v);
        ttextMarkUnstyled(item, pid);
    }
}
}

bool TRead::readProperties(TextBase* t, XmlReader& e, ReadContext& ctx)
{
    const AsciiStringView tag(e.name());

    // Tags are matched against the style-governed properties in the array's order, and the first
    // match ends the call.
    for (Pid pid : kTtextBaseProperties) {
        if (!readProperty(t, tag, e, ctx, pid)) {
            continue;
        }
        // Older files kept the horizontal position in the alignment alone. Files before 4.60 did so
        // for every text; later ones not for markers, jumps and chord symbols.
        const bool ownPosition = t->type() == ElementType::MARKER || t->type() == ElementType::JUMP
                                 || t->type() == ElementType::HARMONY;
        // After ALIGN is read, its horizontal part is copied into POSITION. POSITION is flagged
        // unstyled only when the copy differs from its default, so a default alignment leaves the
        // position following the style.
        if (pid == Pid::ALIGN && ctx.tvxVersion() < 470 && (ctx.linksByLocation() || !ownPosition)) {
            const Align align = t->getProperty(Pid::ALIGN).value<Align>();
            t->setProperty(Pid::POSITION, PropertyValue::fromValue(align.horizontal));
            if (t->getProperty(Pid::POSITION) != t->propertyDefault(Pid::POSITION)) {
                t->setPropertyFlags(Pid::POSITION, PropertyFlags::UNSTYLED);
            }
        }
        return true;
    }

    if (tag == "bold" || tag == "italic" || tag == "underline" || tag == "strike") {
        // Each tag toggles one bit of the font style: bold 1, italic 2, underline 4, strike 8.
        // With a bold-only style (1), italic set to 1 gives 3, and italic set to 0 clears bit 2
        // again.
        const int bit = tag == "bold" ? 1 : tag == "italic" ? 2 : tag == "underline" ? 4 : 8;
        const bool on = e.readInt() != 0;
        int fs = static_cast<int>(t->fontStyle());
        fs = on ? (fs | bit) : (fs & ~bit);
        t->setFontStyle(FontStyle(fs));
        ttextMarkUnstyled(t, Pid::FONT_STYLE);
        return true;
    }
    if (tag == "text") {
        String str = e.readXml();
        // The raw inner markup is passed through lineBreakFromTag before it becomes the item's
        // text, and the same string is then checked for custom formatting.
        lineBreakFromTag(str);
        t->setXmlText(str);
        t->checkCustomFormatting(str);
        return true;
    }
    // These six properties are tried only after the style-governed list and the font and text
    // tags.
    if (readProperty(t, tag, e, ctx, Pid::TEXT_LINKED_TO_MASTER)
        || readProperty(t, tag, e, ctx, Pid::VOICE_ASSIGNMENT)
        || readProperty(t, tag, e, ctx, Pid::DIRECTION)
        || readProperty(t, tag, e, ctx, Pid::CENTER_BETWEEN_STAVES)
        || readProperty(t, tag, e, ctx, Pid::MUSIC_SYMBOL_SIZE)
        || readProperty(t, tag, e, ctx, Pid::MUSICAL_SYMBOLS_SCALE)) {
        return true;
    }
    // The writer puts out every property of the item's style list that the user changed; each
    // must come back, not only the ones the text style and the common tags name.
    if (readStyledProperty(t, tag, e, ctx)) {
        return true;
    }
    // Whatever no text rule claims is left to the generic item properties, whose result tells the
    // caller whether the tag was known.
    return readItemProperties(t, e, ctx);
}

bool TRead::readProperties(StaffTextBase* t, XmlReader& e, ReadContext& ctx)
{
    const AsciiStringView tag(e.name());

    if (tag == "capo") {
        // Only the fretId attribute is used; the element's body is skipped.
        t->setCapo(e.intAttribute("fretId", 0));
        e.skipCurrentElement();
    } else if (tag == "swing") {
        const DurationType unit = TConv::fromXml(e.asciiAttribute("unit"), DurationType::V_INVALID);
        // The unit maps to ticks: an eighth gives 240, a sixteenth 120, and any other or missing
        // unit 0. The ratio defaults to 60 when it is absent, and swing is switched on in every
        // case.
        int unitTicks = 0;
        if (unit == DurationType::V_EIGHTH) {
            unitTicks = 240;
        } else if (unit == DurationType::V_16TH) {
            unitTicks = 120;
        }
        const int ratio = e.intAttribute("ratio", 60);
        t->setSwing(true);
        t->setSwingParameters(unitTicks, ratio);
        e.skipCurrentElement();
    } else if (tag == "aeolus") {
        const int group = e.intAttribute("group", -1);
        // Only groups 0 to 3 store a stop, yet the aeolus-stops flag is set even when the group is
        // out of range and its value is skipped.
        if (group >= 0 && group < 4) {
            t->setAeolusStop(group, e.readInt());
        } else {
            e.skipCurrentElement();
        }
        t->setSetAeolusStops(true);
    } else if (tag == "MidiAction") {
        const int channel = e.intAttribute("channel", 0);
        const String name = e.attribute("name");
        bool found = false;
        // Names are gathered per channel: a second MidiAction on channel 2 joins the first one's
        // list, and a repeated name is kept twice.
        for (ChannelActions& ca : t->channelActions()) {
            if (ca.channel == channel) {
                ca.midiActionNames.push_back(name);
                found = true;
                break;
            }
        }
        if (!found) {
            ChannelActions ca;
            ca.channel = channel;
            ca.midiActionNames.push_back(name);
            t->channelActions().push_back(ca);
        }
        e.skipCurrentElement();
    } else if (tag == "channelSwitch" || tag == "articulationChange") {
        const int voice = e.intAttribute("voice", -1);
        const String name = e.attribute("name");
        // A voice below kVoices sets that voice alone; -1, which is also the value when the
        // attribute is missing, sets every voice; any other value is ignored.
        if (voice >= 0 && voice < static_cast<int>(kVoices)) {
            t->setChannelName(static_cast<voice_idx_t>(voice), name);
        } else if (voice == -1) {
            for (voice_idx_t i = 0; i < kVoices; ++i) {
                t->setChannelName(i, name);
            }
        }
        e.skipCurrentElement();
    } else {
        return readProperties(static_cast<TextBase*>(t), e, ctx);
    }
    return true;
}

bool TRead::readTextProperties(TextBase* t, XmlReader& e, ReadContext& ctx)
{
    // Staff and system texts need their playback tags, so they are routed to the StaffTextBase
    // reader, which itself falls back to the TextBase one.
    if (StaffTextBase* stb = dynamic_cast<StaffTextBase*>(t)) {
        return readProperties(stb, e, ctx);
    }
    return readProperties(t, e, ctx);
}

void TRead::read(TextBase* t, XmlReader& e, ReadContext& ctx)
{
    while (e.readNextStartElement()) {
        if (!readProperties(t, e, ctx)) {
            e.unknown();
        }
    }
}

void TRead::read(RehearsalMark* m, XmlReader& e, ReadContext& ctx)
{
    read(static_cast<TextBase*>(m), e, ctx);
}

void TRead::read(Sticking* s, XmlReader& e, ReadContext& ctx)
{
    read(static_cast<TextBase*>(s), e, ctx);
}

void TRead::read(Fingering* f, XmlReader& e, ReadContext& ctx)
{
    read(static_cast<TextBase*>(f), e, ctx);
}

void TRead::read(Text* t, XmlReader& e, ReadContext& ctx)
{
    while (e.readNextStartElement()) {
        const AsciiStringView tag(e.name());
        // The style tag is consumed here and not passed to the common reader; a TUPLET style
        // changes nothing at all.
        if (tag == "style") {
            const TextStyleType s = TConv::fromXml(e.readAsciiText(), TextStyleType::DEFAULT);
            // A tuplet number keeps the style its tuplet gave it.
            if (s != TextStyleType::TUPLET) {
                t->initTextStyleType(s);
            }
        } else if (!readProperties(static_cast<TextBase*>(t), e, ctx)) {
            e.unknown();
        }
    }
}

void TRead::read(StaffText* t, XmlReader& e, ReadContext& ctx)
{
    while (e.readNextStartElement()) {
        const AsciiStringView tag(e.name());
        if (tag == "SoundFlag") {
            // The sound flag is created with the text as its parent, filled from its children and
            // only then attached.
            SoundFlag* flag = Factory::createSoundFlag(t);
            read(flag, e, ctx);
            t->setSoundFlag(flag);
        } else if (!readProperties(static_cast<StaffTextBase*>(t), e, ctx)) {
            e.unknown();
        }
    }
}

void TRead::read(StaffTextBase* t, XmlReader& e, ReadContext& ctx)
{
    t->clear();
    std::optional<double> musicSymbolSize;
    while (e.readNextStartElement()) {
        const AsciiStringView tag(e.name());
        if (tag == "musicSymbolSize") {
            // The size is only held here and applied after the loop, once every other tag (a style
            // among them) has been read; it is then marked unstyled.
            musicSymbolSize = e.readDouble();
        } else if (!readProperties(t, e, ctx)) {
            e.unknown();
        }
    }
    ttextSetDeferred(t, Pid::MUSIC_SYMBOL_SIZE, musicSymbolSize);
}

void TRead::read(SystemText* t, XmlReader& e, ReadContext& ctx)
{
    read(static_cast<StaffTextBase*>(t), e, ctx);
}

void TRead::read(PlayTechAnnotation* a, XmlReader& e, ReadContext& ctx)
{
    while (e.readNextStartElement()) {
        const AsciiStringView tag(e.name());
        // The play technique type and PLAY come first; other tags take the staff-text property
        // path directly, without the clearing and the deferred size of read(StaffTextBase*).
        if (readProperty(a, tag, e, ctx, Pid::PLAY_TECH_TYPE) || readProperty(a, tag, e, ctx, Pid::PLAY)) {
            continue;
        }
        if (!readProperties(static_cast<StaffTextBase*>(a), e, ctx)) {
            e.unknown();
        }
    }
}

void TRead::read(SoundFlag* f, XmlReader& e, ReadContext&)
{
    while (e.readNextStartElement()) {
        const AsciiStringView tag(e.name());
        if (tag == "presets") {
            // The presets are one comma-separated list: "a,b" gives two presets.
            f->setSoundPresets(e.readText().split(u','));
        } else if (tag == "playingTechnique") {
            f->setPlayingTechnique(e.readText());
        } else if (tag == "applyToAllStaves") {
            f->setApplyToAllStaves(e.readInt() != 0);
        } else if (tag == "play") {
            f->setPlay(e.readInt() != 0);
        } else {
            e.unknown();
        }
    }
}

void TRead::read(TempoText* t, XmlReader& e, ReadContext& ctx)
{
    std::optional<double> musicSymbolSize;
    while (e.readNextStartElement()) {
        const AsciiStringView tag(e.name());
        if (tag == "tempo") {
            bool ok = false;
            // The text is parsed as a double; an unparsable or non-finite value becomes 2.0 beats
            // per second.
            double v = String::fromAscii(e.readAsciiText().ascii()).toDouble(&ok);
            if (!ok || !std::isfinite(v)) {
                v = 2.0;
            }
            t->setTempo(BeatsPerSecond(v));
        } else if (tag == "followText") {
            t->setFollowText(e.readInt() != 0);
        } else if (readProperty(t, tag, e, ctx, Pid::PLAY)
                   || readProperty(t, tag, e, ctx, Pid::TEMPO_ALIGN_RIGHT_OF_REHEARSAL_MARK)) {
        } else if (tag == "musicSymbolSize" && !ctx.linksByLocation()) {
            musicSymbolSize = e.readDouble();
        } else if (tag == "type" && !ctx.isFormat400()) {
            const AsciiStringView type = e.readAsciiText();
            if (type == "normal") {
                t->setTempoTextType(TempoTextType::NORMAL);
            } else if (type == "aTempo") {
                t->setTempoTextType(TempoTextType::A_TEMPO);
            } else if (type == "tempoPrimo") {
                t->setTempoTextType(TempoTextType::TEMPO_PRIMO);
            } else {
                LOGD() << "unknown tempo text type: " << type.ascii();
            }
        } else if (!readProperties(static_cast<TextBase*>(t), e, ctx)) {
            e.unknown();
        }
    }
    if (t->xmlText().empty()) {
        // Halves round to even (as the formats before 4.60 wrote the generated text too).
        const int bpm = static_cast<int>(std::nearbyint(t->tempo().val() * 60.0));
        t->setXmlText(String(u"<sym>metNoteQuarterUp</sym> = %1").arg(bpm));
        t->setVisible(false);
    }
    if (ctx.linksByLocation()) {
        // The symbol size of the older formats' tempo texts is not kept.
        t->resetProperty(Pid::MUSIC_SYMBOL_SIZE);
    } else {
        ttextSetDeferred(t, Pid::MUSIC_SYMBOL_SIZE, musicSymbolSize);
    }
}

void TRead::read(Lyrics* l, XmlReader& e, ReadContext& ctx)
{
    while (e.readNextStartElement()) {
        if (!readProperties(l, e, ctx)) {
            e.unknown();
        }
    }
    // Programs before 3.1 placed autoplaced lyrics from another origin: the vertical offset is
    // the default one again.
    const String& program = ctx.quenorVersion();
    // All conditions must hold: an isFormat400 file, an offset that is not styled, not pasting,
    // autoplace on and a known program version. The version is compared as a string, so "3.0.5"
    // comes before "3.1".
    if (ctx.isFormat400() && !l->isStyled(Pid::OFFSET) && !ctx.pasteMode() && l->autoplace() && !program.empty()
        && program < String(u"3.1")) {
        const double y = l->propertyDefault(Pid::OFFSET).value<PointF>().y();
        // Only y is replaced by the default's; the read x offset stays, and a non-finite default y
        // gives 0.
        l->setProperty(Pid::OFFSET, PointF(l->offset().x(), std::isfinite(y) ? y : 0.0));
    }
}

bool TRead::readProperties(Lyrics* l, XmlReader& e, ReadContext& ctx)
{
    const AsciiStringView tag(e.name());
    if (tag == "no") {
        const int verse = e.readInt();
        l->setVerse(verse);
        // An odd verse number, such as 1 or 3, gives the even-lyrics text style; an even one keeps
        // the current style.
        if (verse & 1) {
            l->initTextStyleType(TextStyleType::LYRICS_EVEN);
        }
    } else if (tag == "syllabic") {
        l->setSyllabic(TConv::fromXml(e.readAsciiText(), LyricsSyllabic::SINGLE));
    } else if (tag == "ticks_f" || (tag == "ticks" && ctx.linksByLocation())) {
        l->setTicks(e.readFraction());
    } else if (readProperty(l, tag, e, ctx, Pid::PLACEMENT)) {
    } else if (tag == "LyricsLine" && !ctx.isFormat400()) {
        LyricsLine* line = Factory::createLyricsLine(l);
        // Children the line reader does not know are skipped whole rather than reported.
        while (e.readNextStartElement()) {
            if (!readProperties(static_cast<SLine*>(line), e, ctx)) {
                e.skipCurrentElement();
            }
        }
        // The line starts at the reader's current tick, is added to the lyrics and, when a score
        // is present, is registered with it as an unmanaged spanner.
        line->setTick(ctx.tick());
        // A file holds only the separators the user changed; as the generated kind it would
        // be dropped from the next save.
        line->setGenerated(false);
        l->add(line);
        if (l->score()) {
            l->score()->addUnmanagedSpanner(line);
        }
    } else if (!readProperties(static_cast<TextBase*>(l), e, ctx)) {
        return false;
    }
    return true;
}

void TRead::read(Dynamic* d, XmlReader& e, ReadContext& ctx)
{
    // before400 marks isFormat400 files with a tvxVersion below 400: their size tag is skipped,
    // and the size is set after the loop.
    const bool before400 = ctx.isFormat400() && ctx.tvxVersion() < 400;
    while (e.readNextStartElement()) {
        const AsciiStringView tag(e.name());
        if (before400 && tag == "size") {
            e.skipCurrentElement();
        } else if (tag == "subtype") {
            const String subtype = e.readText();
            if (subtype == u"other-dynamics") {
                // The writer's name for a dynamic of no type: it is no text of the dynamic.
                d->setDynamicType(DynamicType::OTHER);
            } else {
                // Any other subtype string goes to the string overload of setDynamicType.
                d->setDynamicType(subtype);
            }
        } else if (tag == "velocity") {
            d->setVelocity(e.readInt());
        } else if (tag == "veloChange") {
            d->setChangeInVelocity(e.readInt());
        } else if (tag == "play") {
            d->setPlayDynamic(e.readInt() != 0);
        } else if (tag == "veloChangeSpeed") {
            d->setVelChangeSpeed(TConv::fromXml(e.readAsciiText(), DynamicSpeed::NORMAL));
        } else if (tag == "dynType" && ctx.linksByLocation()) {
            // The old dynamic range became the voice assignment.
            if (ctx.tvxVersion() <= 439) {
                // Up to version 439 the integer is mapped through Read206::readDynamicRange; later
                // versions have the tag skipped.
                d->setProperty(Pid::VOICE_ASSIGNMENT, read206::Read206::readDynamicRange(e.readInt()));
            } else {
                e.skipCurrentElement();
            }
        } else if (tag == "dynamicsSize" && ctx.linksByLocation()) {
            // Files before 4.60 stored the size as a plain value: it keeps following the style flag.
            d->setProperty(Pid::MUSICAL_SYMBOLS_SCALE, e.readDouble());
        } else if (tag == "dynamicsSize" && ctx.tvxVersion() < 470) {
            // Between the location-linked format and version 470 the value goes through
            // readProperty rather than a plain setProperty.
            readProperty(d, e, ctx, Pid::MUSICAL_SYMBOLS_SCALE);
        } else if (readProperty(d, tag, e, ctx, Pid::AVOID_BAR_LINES)
                   || readProperty(d, tag, e, ctx, Pid::CENTER_ON_NOTEHEAD)
                   || readProperty(d, tag, e, ctx, Pid::ANCHOR_TO_END_OF_PREVIOUS)) {
        } else if (!readProperties(static_cast<TextBase*>(d), e, ctx)) {
            e.unknown();
        }
    }
    if (before400) {
        // Dynamics of older files had one size; a dynamic of symbols alone sits centred on its baseline.
        d->setSize(10.0);
        const String& text = d->xmlText();
        if (text.contains(u"<sym>") && !text.contains(u"<font")) {
            d->setAlign(Align { AlignH::HCENTER, AlignV::BASELINE });
        }
    }
}

void TRead::read(Expression* ex, XmlReader& e, ReadContext& ctx)
{
    while (e.readNextStartElement()) {
        const AsciiStringView tag(e.name());
        if (readProperty(ex, tag, e, ctx, Pid::SNAP_TO_DYNAMICS)) {
            continue;
        }
        if (!readProperties(static_cast<TextBase*>(ex), e, ctx)) {
            e.unknown();
        }
    }
}

void TRead::read(PlayCountText* t, XmlReader& e, ReadContext& ctx)
{
    while (e.readNextStartElement()) {
        const AsciiStringView tag(e.name());
        if (readProperty(t, tag, e, ctx, Pid::PLAY_COUNT_TEXT_SETTING)
            || readProperty(t, tag, e, ctx, Pid::PLAY_COUNT_CUSTOM_TEXT)) {
            continue;
        }
        if (!readProperties(static_cast<TextBase*>(t), e, ctx)) {
            e.unknown();
        }
    }
}

void TRead::read(InstrumentChange* c, XmlReader& e, ReadContext& ctx)
{
    // The instrument is read into a local copy and handed to the change only after all tags, so
    // the transposition step below can still replace its value.
    Instrument inst;
    while (e.readNextStartElement()) {
        const AsciiStringView tag(e.name());
        if (tag == "init") {
            c->setInit(e.readInt() != 0);
        } else if (tag == "Instrument") {
            read(&inst, e, ctx, c->part());
        } else if (!readProperties(static_cast<TextBase*>(c), e, ctx)) {
            e.unknown();
        }
    }
    if (ctx.isFormat400() && ctx.tvxVersion() <= 205) {
        // Files of 2.05 and older wrote a transposition the change did not mean: the part's holds.
        const Part* part = c->staff() ? c->part() : nullptr;
        const Instrument* current = part ? part->instrument(c->tick()) : nullptr;
        inst.setTranspose(current ? current->transpose() : Interval());
    }
    c->setInstrument(inst);
}

void TRead::read(Marker* m, XmlReader& e, ReadContext& ctx)
{
    // In this path the label sets both the label and the kind; with no label tag the kind is
    // SEGNO.
    if (ctx.linksByLocation()) {
        // Files before 4.60 name the marker's kind only by its label.
        std::optional<MarkerType> type;
        while (e.readNextStartElement()) {
            if (e.name() == "label") {
                const AsciiStringView label = e.readAsciiText();
                m->setLabel(String::fromAscii(label.ascii()));
                // An unrecognised label gives USER.
                type = TConv::fromXml(label, MarkerType::USER);
            } else if (!readProperties(static_cast<TextBase*>(m), e, ctx)) {
                e.unknown();
            }
        }
        m->setMarkerType(type.value_or(MarkerType::SEGNO));
        return;
    }
    std::optional<double> musicSymbolSize;
    bool styleRead = false;
    while (e.readNextStartElement()) {
        const AsciiStringView tag(e.name());
        // Once a style tag has been read, every non-empty property of that style is saved with its
        // flags and then the type is read. If the type changed the style, the named style and the
        // saved values and flags are put back.
        if (tag == "markerType" && styleRead) {
            // The kind comes after the text properties, and setting it gives the marker the
            // kind's text style: a style the file named, and the settings read with it, stay.
            const TextStyleType style = m->textStyleType();
            std::vector<std::tuple<Pid, PropertyValue, PropertyFlags> > kept;
            if (const TextStyle* ts = textStyle(style)) {
                for (const TextStyleProperty& a : *ts) {
                    if (!a.isEmpty()) {
                        kept.emplace_back(a.pid, m->getProperty(a.pid), m->propertyFlags(a.pid));
                    }
                }
            }
            readProperty(m, e, ctx, Pid::MARKER_TYPE);
            if (m->textStyleType() != style) {
                m->setProperty(Pid::STYLE, PropertyValue::fromValue(style));
                for (const auto& [pid, value, flags] : kept) {
                    m->setProperty(pid, value);
                    m->setPropertyFlags(pid, flags);
                }
            }
        } else if (tag == "label") {
            m->setLabel(String::fromAscii(e.readAsciiText().ascii()));
        } else if (readProperty(m, tag, e, ctx, Pid::MARKER_TYPE)
                   || readProperty(m, tag, e, ctx, Pid::MARKER_CENTER_ON_SYMBOL)) {
        } else if (tag == "musicSymbolSize") {
            musicSymbolSize = e.readDouble();
        } else {
            // Once set, styleRead stays true for the rest of the element.
            styleRead = styleRead || tag == "style";
            if (!readProperties(static_cast<TextBase*>(m), e, ctx)) {
                e.unknown();
            }
        }
    }
    ttextSetDeferred(m, Pid::MUSIC_SYMBOL_SIZE, musicSymbolSize);
}

void TRead::read(Jump* j, XmlReader& e, ReadContext& ctx)
{
    while (e.readNextStartElement()) {
        const AsciiStringView tag(e.name());
        // The three jump targets are kept as the text read.
        if (tag == "jumpTo") {
            j->setJumpTo(e.readText());
        } else if (tag == "playUntil") {
            j->setPlayUntil(e.readText());
        } else if (tag == "continueAt") {
            j->setContinueAt(e.readText());
        } else if (tag == "playRepeats") {
            j->setPlayRepeats(e.readInt() != 0);
        } else if (!readProperties(static_cast<TextBase*>(j), e, ctx)) {
            e.unknown();
        }
    }
}

void TRead::read(MeasureNumberBase* n, XmlReader& e, ReadContext& ctx)
{
    while (e.readNextStartElement()) {
        if (!readProperties(n, e, ctx)) {
            e.unknown();
        }
    }
}

bool TRead::readProperties(MeasureNumberBase* n, XmlReader& e, ReadContext& ctx)
{
    // Horizontal placement is the only property that measure numbers and multi-measure-rest ranges
    // read beyond the text ones.
    if (readProperty(n, AsciiStringView(e.name()), e, ctx, Pid::HPLACEMENT)) {
        return true;
    }
    return readProperties(static_cast<TextBase*>(n), e, ctx);
}

void TRead::read(MeasureNumber* n, XmlReader& e, ReadContext& ctx)
{
    read(static_cast<MeasureNumberBase*>(n), e, ctx);
}

void TRead::read(MMRestRange* r, XmlReader& e, ReadContext& ctx)
{
    read(static_cast<MeasureNumberBase*>(r), e, ctx);
}

void TRead::read(HarmonicMark* m, XmlReader& e, ReadContext& ctx)
{
    // A harmonic mark is read wholly as a text line.
    read(static_cast<TextLineBase*>(m), e, ctx);
}
}
