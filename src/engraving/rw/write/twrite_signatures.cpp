// Key and time signatures, clefs, bar lines and brackets.

#include "twrite.h"

#include "engraving/dom/barline.h"
#include "engraving/dom/bracket.h"
#include "engraving/dom/bracketitem.h"
#include "engraving/dom/clef.h"
#include "engraving/dom/groups.h"
#include "engraving/dom/keysig.h"
#include "engraving/dom/measure.h"
#include "engraving/dom/segment.h"
#include "engraving/dom/timesig.h"
#include "engraving/rw/xmlwriter.h"
#include "engraving/types/symnames.h"
#include "engraving/types/typesconv.h"

#include "writecontext.h"

using namespace orva;

namespace tes::engraving::write {
namespace {
// Serializes key signatures, time signatures with their beam groups, clefs, bar lines and brackets
// through the XmlWriter, one element per item. Each writer opens the item's element, writes its
// own tags and properties, calls writeItemProperties for the data every item shares, and then
// closes the element. The order of these calls is the order of the children in the output.
// twsgView turns the AsciiStringView names from SymNames and TConv into std::string_view for tags,
// and gives an empty view when there is no ASCII buffer.
std::string_view twsgView(const AsciiStringView& v)
{
    return v.ascii() ? std::string_view(v.ascii(), v.size()) : std::string_view();
}
}

void TWrite::write(const KeySig* item, XmlWriter& xml, WriteContext& ctx)
{
    xml.startElement(item);
    writeItemProperties(item, xml, ctx);
    const KeySigEvent& ev = item->keySigEvent();
    // A key signature of mode NONE writes no keys, only custom=1 from the else branch; every other
    // mode writes concertKey.
    if (ev.mode() != KeyMode::NONE) {
        xml.tag("concertKey", static_cast<int>(ev.concertKey()));
        // actualKey appears only when the written key differs from the concert key; concert key 0
        // with key 2 writes both tags, while equal keys write concertKey alone.
        if (ev.key() != ev.concertKey()) {
            xml.tag("actualKey", static_cast<int>(ev.key()));
        }
        if (ev.custom()) {
            xml.tag("custom", 1);
            // Each custom definition becomes one CustDef holding the symbol's name and a def tag
            // with degree, xAlt and octAlt as attributes.
            for (const CustDef& cd : ev.customKeyDefs()) {
                xml.startElement("CustDef");
                xml.tag("sym", twsgView(SymNames::nameForSymId(cd.sym)));
                xml.tag("def", { { "degree", cd.degree }, { "xAlt", cd.xAlt }, { "octAlt", cd.octAlt } });
                xml.endElement();
            }
        }
    } else {
        xml.tag("custom", 1);
    }
    // UNKNOWN is the one mode that gets no mode tag; NONE still writes its mode.
    if (ev.mode() != KeyMode::UNKNOWN) {
        xml.tag("mode", twsgView(TConv::toXml(ev.mode())));
    }
    writeProperty(item, xml, Pid::SHOW_COURTESY_SIG);
    writeProperty(item, xml, Pid::IS_COURTESY);
    if (ev.forInstrumentChange()) {
        xml.tag("forInstrumentChange", 1);
    }
    xml.endElement();
}

void TWrite::write(const TimeSig* item, XmlWriter& xml, WriteContext& ctx)
{
    xml.startElement(item);
    writeProperty(item, xml, Pid::TIMESIG_TYPE);
    writeItemProperties(item, xml, ctx);
    xml.tag("sigN", item->sig().numerator());
    xml.tag("sigD", item->sig().denominator());
    // The stretch is written only when it is not 1, judged by numerator against denominator, so a
    // stored 2/2 is skipped just like 1/1.
    if (item->stretch().numerator() != item->stretch().denominator()) {
        xml.tag("stretchN", item->stretch().numerator());
        xml.tag("stretchD", item->stretch().denominator());
    }
    writeProperty(item, xml, Pid::TEXT_N);
    writeProperty(item, xml, Pid::TEXT_D);
    // A Groups element is nested only when there is at least one beam group node.
    if (!item->groups().empty()) {
        write(&item->groups(), xml);
    }
    writeProperty(item, xml, Pid::SHOW_COURTESY_SIG);
    writeProperty(item, xml, Pid::IS_COURTESY);
    writeProperty(item, xml, Pid::SCALE);
    xml.endElement();
}

void TWrite::write(const Groups* item, XmlWriter& xml)
{
    xml.startElement("Groups");
    for (const GroupNode& n : item->nodes()) {
        xml.tag("Node", { { "pos", n.pos }, { "action", n.action } });
    }
    xml.endElement();
}

void TWrite::write(const Clef* item, XmlWriter& xml, WriteContext& ctx)
{
    xml.startElement(item);
    writeProperty(item, xml, Pid::CONCERT_CLEF_TYPE);
    writeProperty(item, xml, Pid::TRANSPOSING_CLEF_TYPE);
    writeProperty(item, xml, Pid::CLEF_TO_BARLINE_POS);
    writeProperty(item, xml, Pid::IS_HEADER);
    writeProperty(item, xml, Pid::IS_COURTESY);
    // The courtesy setting is written only when it is turned off.
    if (!item->showCourtesy()) {
        xml.tag("showCourtesyClef", 0);
    }
    if (item->forInstrumentChange()) {
        xml.tag("forInstrumentChange", 1);
    }
    // Clef writes the shared item properties after its own tags, while KeySig and TimeSig write
    // them near the start.
    writeItemProperties(item, xml, ctx);
    xml.endElement();
}

void TWrite::write(const BarLine* item, XmlWriter& xml, WriteContext& ctx)
{
    xml.startElement(item);
    writeProperty(item, xml, Pid::BARLINE_TYPE);
    writeProperty(item, xml, Pid::SPAN);
    writeProperty(item, xml, Pid::SPAN_FROM_OFFSET);
    writeProperty(item, xml, Pid::SPAN_TO_OFFSET);
    writeItems(item->elements(), xml, ctx);
    // Only clipboard writes carry playCount. The bar line's parent is taken as a segment and that
    // segment's parent is checked to be a Measure before the cast; a null link at either step
    // skips the tag.
    if (ctx.isClipboardMode()) {
        const EngravingItem* seg = item->parentItem();
        const EngravingItem* measure = seg ? seg->parentItem() : nullptr;
        if (measure && measure->isMeasure()) {
            xml.tag("playCount", static_cast<const Measure*>(measure)->repeatCount());
        }
    }
    writeItemProperties(item, xml, ctx);
    xml.endElement();
}

void TWrite::write(const Bracket* item, XmlWriter& xml, WriteContext& ctx)
{
    const BracketItem* bi = item->bracketItem();
    // A missing bracket item becomes NO_BRACKET, and the default case returns on it without
    // opening an element, so bi is non-null once the switch is passed.
    const BracketType t = bi ? bi->bracketType() : BracketType::NO_BRACKET;
    switch (t) {
    case BracketType::BRACE:
    case BracketType::SQUARE:
    case BracketType::LINE:
        // BRACE, SQUARE and LINE carry their type as an attribute; NORMAL opens the element
        // without one.
        xml.startElement(item, { { "type", twsgView(TConv::toXml(t)) } });
        break;
    case BracketType::NORMAL:
        xml.startElement(item);
        break;
    default:
        return;
    }
    // level is written only for a nonzero column.
    if (bi->column() != 0) {
        xml.tag("level", static_cast<unsigned long long>(bi->column()));
    }
    writeItemProperties(item, xml, ctx);
    xml.endElement();
}
}
