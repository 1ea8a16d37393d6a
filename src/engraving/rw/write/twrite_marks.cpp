// Note-level marks (bends, tremolo bars, ambitus), embellishments, chord brackets, the
// hammer-on/pull-off and tapping connectors, figured bass and the staff diagrams, free symbols,
// images, action icons, pages and systems, glissandos, guitar bends and the score's audio.

#include "twrite.h"

#include <cmath>

#include "global/log.h"

#include "engraving/dom/accidental.h"
#include "engraving/dom/actionicon.h"
#include "engraving/dom/ambitus.h"
#include "engraving/dom/audio.h"
#include "engraving/dom/bagpipeembellishment.h"
#include "engraving/dom/bend.h"
#include "engraving/dom/capo.h"
#include "engraving/dom/chordbracket.h"
#include "engraving/dom/figuredbass.h"
#include "engraving/dom/figuredbassitem.h"
#include "engraving/dom/fsymbol.h"
#include "engraving/dom/glissando.h"
#include "engraving/dom/guitarbend.h"
#include "engraving/dom/hammeronpulloff.h"
#include "engraving/dom/harppedaldiagram.h"
#include "engraving/dom/image.h"
#include "engraving/dom/imagestore.h"
#include "engraving/dom/page.h"
#include "engraving/dom/stringtunings.h"
#include "engraving/dom/system.h"
#include "engraving/dom/systemdivider.h"
#include "engraving/dom/tapping.h"
#include "engraving/dom/tappinghalfslur.h"
#include "engraving/dom/tremolobar.h"
#include "engraving/rw/xmlwriter.h"
#include "engraving/types/typesconv.h"

#include "writecontext.h"

using namespace orva;

namespace tes::engraving::write {
namespace {
// Returns an empty view when the source has no character pointer, so a null pointer is never
// paired with a size.
std::string_view twmView(const AsciiStringView& v)
{
    return v.ascii() ? std::string_view(v.ascii(), v.size()) : std::string_view();
}

// Writes one "point" element per pitch value, in stored order, carrying time, pitch and vibrato as
// attributes, with vibrato written as 1 or 0; Bend and TremoloBar both use it.
void twmWritePoints(const PitchValues& points, XmlWriter& xml)
{
    for (const PitchValue& pv : points) {
        xml.tag("point", { { "time", pv.time }, { "pitch", pv.pitch }, { "vibrato", pv.vibrato ? 1 : 0 } });
    }
}

// Builds a comma-separated list with a comma before every number but the first, e.g. {0, 2, 5}
// gives "0,2,5"; an empty vector gives an empty string.
String twmJoin(const std::vector<size_t>& numbers)
{
    String out;
    for (size_t i = 0; i < numbers.size(); ++i) {
        if (i) {
            out += u",";
        }
        out += String::number(numbers[i]);
    }
    return out;
}
}

// ---------------------------------------------------------------------------------------------
// Bends, tremolo bars, ambitus

void TWrite::write(const Bend* item, XmlWriter& xml, WriteContext& ctx)
{
    xml.startElement(item);
    // Points come first here, before any property, whereas TremoloBar writes its properties ahead
    // of its points.
    twmWritePoints(item->points(), xml);
    for (Pid pid : { Pid::FAMILY, Pid::FONT_SIZE, Pid::FONT_STYLE, Pid::LINE_WIDTH }) {
        // Font family, size, style and line width are written only when the bend doesn't take them
        // from the style.
        if (!item->isStyled(pid)) {
            writeProperty(item, xml, pid);
        }
    }
    writeProperty(item, xml, Pid::PLAY);
    writeItemProperties(item, xml, ctx);
    xml.endElement();
}

void TWrite::write(const TremoloBar* item, XmlWriter& xml, WriteContext& ctx)
{
    xml.startElement(item);
    writeProperty(item, xml, Pid::MAG);
    writeProperty(item, xml, Pid::LINE_WIDTH);
    writeProperty(item, xml, Pid::PLAY);
    // The points follow the magnification, line width and play properties rather than preceding
    // them as in Bend.
    twmWritePoints(item->points(), xml);
    writeItemProperties(item, xml, ctx);
    xml.endElement();
}

void TWrite::write(const Ambitus* item, XmlWriter& xml, WriteContext& ctx)
{
    xml.startElement(item);
    // Fixed defaults, not the item's own: the reader assumes these.
    xml.tagProperty(Pid::HEAD, PropertyValue::fromValue(item->noteHeadGroup()),
                    PropertyValue::fromValue(NoteHeadGroup::HEAD_NORMAL));
    xml.tagProperty(Pid::HEAD_TYPE, PropertyValue::fromValue(item->noteHeadType()),
                    PropertyValue::fromValue(NoteHeadType::HEAD_AUTO));
    xml.tagProperty(Pid::MIRROR, PropertyValue::fromValue(item->direction()), PropertyValue::fromValue(DirectionH::AUTO));
    // Only a missing line is recorded, so an absent "hasLine" element means the ambitus has one.
    if (!item->hasLine()) {
        xml.tag("hasLine", 0);
    }
    // The line width is compared against 0.12 spatium as its default value.
    xml.tagProperty(Pid::LINE_WIDTH, PropertyValue(item->lineWidth()), PropertyValue(Spatium(0.12)));
    // Both pitches and both tpcs are always written, whatever their values.
    xml.tag("topPitch", item->topPitch());
    xml.tag("topTpc", item->topTpc());
    xml.tag("bottomPitch", item->bottomPitch());
    xml.tag("bottomTpc", item->bottomTpc());
    // An accidental is written only when present and of a type other than NONE, wrapped in
    // "topAccidental" or "bottomAccidental" so the reader can tell which end it belongs to.
    if (const Accidental* a = item->topAccidental(); a && a->accidentalType() != AccidentalType::NONE) {
        xml.startElement("topAccidental");
        write(a, xml, ctx);
        xml.endElement();
    }
    if (const Accidental* a = item->bottomAccidental(); a && a->accidentalType() != AccidentalType::NONE) {
        xml.startElement("bottomAccidental");
        write(a, xml, ctx);
        xml.endElement();
    }
    writeItemProperties(item, xml, ctx);
    xml.endElement();
}

// ---------------------------------------------------------------------------------------------
// Embellishments and chord brackets

void TWrite::write(const BagpipeEmbellishment* item, XmlWriter& xml)
{
    // Only the embellishment type is written: no item properties and no context are involved.
    xml.startElement(item);
    xml.tag("subtype", TConv::toXml(item->embelType()));
    xml.endElement();
}

void TWrite::write(const ChordBracket* item, XmlWriter& xml, WriteContext& ctx)
{
    // A bracket the context refuses leaves no element at all.
    if (!ctx.canWrite(item)) {
        return;
    }
    xml.startElement(item);
    writeProperty(item, xml, Pid::BRACKET_HOOK_LEN);
    writeProperty(item, xml, Pid::BRACKET_HOOK_POS);
    writeProperty(item, xml, Pid::BRACKET_RIGHT_SIDE);
    // The Arpeggio overload then writes the properties the bracket shares with it, after the three
    // hook and side properties.
    writeProperties(static_cast<const Arpeggio*>(item), xml, ctx);
    xml.endElement();
}

// ---------------------------------------------------------------------------------------------
// Hammer-on/pull-off and tapping

void TWrite::write(const HammerOnPullOff* item, XmlWriter& xml, WriteContext& ctx)
{
    // A broken hammer-on/pull-off and one the context refuses both produce no element.
    if (item->broken() || !ctx.canWrite(item)) {
        return;
    }
    xml.startElement(item);
    writeProperty(item, xml, Pid::PARTIAL_SPANNER_DIRECTION);
    writeProperties(static_cast<const SlurTie*>(item), xml, ctx);
    xml.endElement();
}

// Writes only the user-modified texts, skipping null entries; each keeps its index in the full
// vector as "idx", so gaps are possible, e.g. with texts 0 and 2 modified the output holds idx 0
// and idx 2 only.
void TWrite::writeProperties(const HammerOnPullOffSegment* seg, XmlWriter& xml, WriteContext& ctx)
{
    const std::vector<HammerOnPullOffText*>& texts = seg->hopoText();
    for (size_t i = 0; i < texts.size(); ++i) {
        if (texts[i] && texts[i]->isUserModified()) {
            write(texts[i], xml, ctx, i);
        }
    }
}

void TWrite::write(const HammerOnPullOffText* item, XmlWriter& xml, WriteContext& ctx, size_t idx)
{
    // The index goes out as an unsigned long long attribute of the text's element.
    xml.startElement(item, { { "idx", static_cast<unsigned long long>(idx) } });
    writeProperties(static_cast<const TextBase*>(item), xml, ctx, false);
    xml.endElement();
}

void TWrite::write(const TappingHalfSlur* item, XmlWriter& xml, WriteContext& ctx)
{
    xml.startElement(item);
    // The side is always written explicitly as 1 or 0.
    xml.tag("isHalfSlurAbove", item->isHalfSlurAbove() ? 1 : 0);
    writeProperties(static_cast<const SlurTie*>(item), xml, ctx);
    xml.endElement();
}

void TWrite::write(const Tapping* item, XmlWriter& xml, WriteContext& ctx)
{
    xml.startElement(item);
    // The hand's XML name goes through twmView, so a name without characters is written as an
    // empty value.
    xml.tag("hand", twmView(TConv::toXml(item->hand())));
    // Half slurs appear only when user modified, the one above before the one below, and both
    // ahead of the articulation properties.
    if (const TappingHalfSlur* s = item->halfSlurAbove(); s && s->isUserModified()) {
        write(s, xml, ctx);
    }
    if (const TappingHalfSlur* s = item->halfSlurBelow(); s && s->isUserModified()) {
        write(s, xml, ctx);
    }
    writeProperties(static_cast<const Articulation*>(item), xml, ctx);
    xml.endElement();
}

// ---------------------------------------------------------------------------------------------
// Figured bass and staff diagrams

void TWrite::write(const FiguredBass* item, XmlWriter& xml, WriteContext& ctx)
{
    if (!ctx.canWrite(item)) {
        return;
    }
    xml.startElement(item);
    // Only a figured bass that is not on a note records "onNote", as 0.
    if (!item->onNote()) {
        xml.tag("onNote", 0);
    }
    // The duration is written only when its numerator is nonzero; a zero duration leaves no
    // "ticks" element.
    if (item->ticks().numerator() != 0) {
        xml.tagFraction("ticks", item->ticks());
    }
    // Without items the figured bass is written as plain text through the TextBase overload; with
    // items each line becomes its own element, followed by styled and item properties instead of
    // text properties.
    if (item->items().empty()) {
        writeProperties(static_cast<const TextBase*>(item), xml, ctx, true);
    } else {
        for (const FiguredBassItem* line : item->items()) {
            write(line, xml, ctx);
        }
        writeStyledProperties(item, xml);
        writeItemProperties(item, xml, ctx);
    }
    xml.endElement();
}

void TWrite::write(const FiguredBassItem* item, XmlWriter& xml, WriteContext&)
{
    xml.startElement("FiguredBassItem", item, {});
    // All five parenthesis slots are always written as integer attributes b0 to b4.
    xml.tag("brackets", { { "b0", int(item->parenth(0)) }, { "b1", int(item->parenth(1)) },
                          { "b2", int(item->parenth(2)) }, { "b3", int(item->parenth(3)) },
                          { "b4", int(item->parenth(4)) } });
    // Prefix, suffix and continuation line are written as their integer enum values, each only
    // when it isn't NONE.
    if (item->prefix() != FiguredBassItem::Modifier::NONE) {
        xml.tag("prefix", int(item->prefix()));
    }
    // A digit of -1 is left out.
    if (item->digit() != -1) {
        xml.tag("digit", item->digit());
    }
    if (item->suffix() != FiguredBassItem::Modifier::NONE) {
        xml.tag("suffix", int(item->suffix()));
    }
    if (item->contLine() != FiguredBassItem::ContLine::NONE) {
        xml.tag("continuationLine", int(item->contLine()));
    }
    xml.endElement();
}

void TWrite::write(const HarpPedalDiagram* item, XmlWriter& xml, WriteContext& ctx)
{
    if (!ctx.canWrite(item)) {
        return;
    }
    xml.startElement(item);
    writeProperty(item, xml, Pid::IS_DIAGRAM);
    xml.startElement("pedalState");
    const HarpPedalDiagram::PedalState& state = item->getPedalState();
    // One "string" element per pedal-state entry in index order; its "name" attribute is the index
    // and its content the state's integer value.
    for (size_t i = 0; i < state.size(); ++i) {
        xml.tag("string", { { "name", static_cast<int>(i) } }, static_cast<int>(state[i]));
    }
    xml.endElement();
    writeProperties(static_cast<const TextBase*>(item), xml, ctx, true);
    xml.endElement();
}

void TWrite::write(const Capo* item, XmlWriter& xml, WriteContext& ctx)
{
    xml.startElement(item);
    writeProperty(item, xml, Pid::ACTIVE);
    writeProperty(item, xml, Pid::FRET_POSITION);
    writeProperty(item, xml, Pid::GENERATE_TEXT);
    writeProperty(item, xml, Pid::TRANSPOSE_MODE);
    // std::set keeps the string numbers ascending.
    for (int no : item->params().ignoredStrings) {
        // Each ignored string becomes a "string" element with "apply" set to 0; strings the capo
        // applies to are not listed.
        xml.startElement("string", { { "no", no } });
        xml.tag("apply", 0);
        xml.endElement();
    }
    writeProperties(static_cast<const TextBase*>(item), xml, ctx, true);
    xml.endElement();
}

void TWrite::write(const StringTunings* item, XmlWriter& xml, WriteContext& ctx)
{
    xml.startElement(item);
    writeProperty(item, xml, Pid::PRESET);
    // The visible string numbers are joined into one comma-separated value, so an empty list still
    // writes an empty "visibleStrings" element.
    xml.tag("visibleStrings", twmJoin(item->visibleStrings()));
    // String data is written only when it exists and isn't null.
    if (item->stringData() && !item->stringData()->isNull()) {
        write(item->stringData(), xml);
    }
    writeProperties(static_cast<const TextBase*>(item), xml, ctx, true);
    xml.endElement();
}

// ---------------------------------------------------------------------------------------------
// Free symbols, images, action icons, pages and systems

void TWrite::write(const FSymbol* item, XmlWriter& xml, WriteContext& ctx)
{
    xml.startElement(item);
    // Font family id, point size and the symbol code as an integer are always written, before any
    // leaf items.
    xml.tag("font", item->font().family().id());
    xml.tag("fontsize", item->font().pointSizeF());
    xml.tag("code", static_cast<int>(item->code()));
    for (const EngravingItem* leaf : item->leafs()) {
        writeItem(leaf, xml, ctx);
    }
    writeItemProperties(item, xml, ctx);
    xml.endElement();
}

void TWrite::write(const Image* item, XmlWriter& xml, WriteContext& ctx)
{
    xml.startElement(item);
    // Leaf items and item properties precede the path and the size properties.
    for (const EngravingItem* leaf : item->leafs()) {
        writeItem(leaf, xml, ctx);
    }
    writeItemProperties(item, xml, ctx);
    // The picture itself travels as a container entry named by its store name; the element
    // names that entry (a picture loaded from a file has no other name the reader can find).
    xml.tag("path", item->storeItem() ? item->storeItem()->hashName() : String());
    writeProperty(item, xml, Pid::AUTO_SCALE);
    writeProperty(item, xml, Pid::SIZE);
    writeProperty(item, xml, Pid::LOCK_ASPECT_RATIO);
    writeProperty(item, xml, Pid::SIZE_IS_SPATIUM);
    xml.endElement();
}

void TWrite::write(const ActionIcon* item, XmlWriter& xml, WriteContext&)
{
    xml.startElement(item);
    // Only the action type as an integer and the action code are written.
    xml.tag("subtype", static_cast<int>(item->actionType()));
    xml.tag("action", item->actionCode());
    xml.endElement();
}

void TWrite::write(const Page* item, XmlWriter& xml, WriteContext& ctx)
{
    xml.startElement(item);
    // Each system of the page is written in order, nested inside the page element.
    for (const System* s : item->systems()) {
        write(s, xml, ctx);
    }
    xml.endElement();
}

void TWrite::write(const System* item, XmlWriter& xml, WriteContext& ctx)
{
    xml.startElement(item);
    // Only user-modified dividers are written, left before right, so a system without any yields
    // an empty element.
    if (const SystemDivider* d = item->systemDividerLeft(); d && d->isUserModified()) {
        write(d, xml, ctx);
    }
    if (const SystemDivider* d = item->systemDividerRight(); d && d->isUserModified()) {
        write(d, xml, ctx);
    }
    xml.endElement();
}

// ---------------------------------------------------------------------------------------------
// Glissandos and guitar bends

void TWrite::write(const Glissando* item, XmlWriter& xml, WriteContext& ctx)
{
    if (!ctx.canWrite(item)) {
        return;
    }
    xml.startElement(item);
    // The text is written only when it differs from the default of the glissando text property.
    if (PropertyValue(item->text()) != item->propertyDefault(Pid::GLISS_TEXT)) {
        xml.tag("text", item->text());
    }
    // The harp flag is written only in clipboard mode and only when the optional holds a value.
    if (ctx.isClipboardMode() && item->isHarpGliss().has_value()) {
        xml.tag("isHarpGliss", *item->isHarpGliss() ? 1 : 0);
    }
    writeProperty(item, xml, Pid::GLISSANDO_SHIFT);
    writeProperty(item, xml, Pid::EASE_IN_SPIN);
    writeProperty(item, xml, Pid::EASE_OUT_SPIN);
    // The text stands above: a second "text" element would be a duplicate child.
    if (const ElementStyle* es = item->styledProperties()) {
        for (const StyledProperty& spp : *es) {
            if (spp.pid != Pid::GLISS_TEXT) {
                writeProperty(item, xml, spp.pid);
            }
        }
    }
    // The SLine properties come after the glissando's own and styled properties.
    writeProperties(static_cast<const SLine*>(item), xml, ctx);
    xml.endElement();
}

void TWrite::write(const GuitarBend* item, XmlWriter& xml, WriteContext& ctx)
{
    if (!ctx.canWrite(item)) {
        return;
    }
    xml.startElement(item);
    // Type and time factors are always written; the target time factor only when it is set.
    xml.tag("guitarBendType", static_cast<int>(item->bendType()));
    xml.tag("bendStartTimeFactor", static_cast<double>(item->startTimeFactor()));
    xml.tag("bendEndTimeFactor", static_cast<double>(item->endTimeFactor()));
    if (item->targetTimeFactor().has_value()) {
        xml.tag("bendTargetTimeFactor", static_cast<double>(*item->targetTimeFactor()));
    }
    writeProperty(item, xml, Pid::DIRECTION);
    writeProperty(item, xml, Pid::BEND_SHOW_HOLD_LINE);
    // Dive properties are written only for dives, and among dives the bend amount only for a DIP
    // or when another bend or dive overlaps it.
    if (item->isDive()) {
        writeProperty(item, xml, Pid::GUITAR_DIVE_TAB_POS);
        writeProperty(item, xml, Pid::GUITAR_DIP_TREMOLO_LINE);
        writeProperty(item, xml, Pid::GUITAR_DIVE_IS_SLACK);
        if (item->bendType() == GuitarBendType::DIP || item->overlappingBendOrDive()) {
            writeProperty(item, xml, Pid::GUITAR_BEND_AMOUNT);
        }
    }
    writeProperties(static_cast<const SLine*>(item), xml, ctx);
    // A hold line is nested inside the bend's element, carrying its own SLine properties.
    if (const GuitarBendHold* hold = item->holdLine()) {
        xml.startElement(hold);
        writeProperties(static_cast<const SLine*>(hold), xml, ctx);
        xml.endElement();
    }
    xml.endElement();
}

// ---------------------------------------------------------------------------------------------
// Audio

void TWrite::write(const Audio* item, XmlWriter& xml, WriteContext&)
{
    // The element is named literally "Audio" and holds only the path.
    xml.startElement("Audio");
    xml.tag("path", item->path());
    xml.endElement();
}
}
