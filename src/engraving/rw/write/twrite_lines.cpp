// Frames and layout markers, lines, slurs and ties.

#include "twrite.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "global/log.h"

#include "engraving/dom/accidental.h"
#include "engraving/dom/box.h"
#include "engraving/dom/chord.h"
#include "engraving/dom/ornament.h"
#include "engraving/dom/partiallyricsline.h"
#include "engraving/dom/trill.h"
#include "engraving/dom/vibrato.h"
#include "engraving/types/typesconv.h"
#include "engraving/dom/guitarbend.h"
#include "engraving/dom/guitarbendtext.h"
#include "engraving/dom/hairpin.h"
#include "engraving/dom/hammeronpulloff.h"
#include "engraving/dom/layoutbreak.h"
#include "engraving/dom/linesegment.h"
#include "engraving/dom/laissezvib.h"
#include "engraving/dom/ottava.h"
#include "engraving/dom/partialtie.h"
#include "engraving/dom/pedal.h"
#include "engraving/dom/score.h"
#include "engraving/dom/sline.h"
#include "engraving/dom/slur.h"
#include "engraving/dom/slurtie.h"
#include "engraving/dom/spacer.h"
#include "engraving/dom/symbol.h"
#include "engraving/dom/systemdivider.h"
#include "engraving/iengravingfont.h"
#include "engraving/types/symnames.h"
#include "engraving/dom/staffstate.h"
#include "engraving/dom/stafftypechange.h"
#include "engraving/dom/tbox.h"
#include "engraving/dom/text.h"
#include "engraving/dom/textline.h"
#include "engraving/dom/textlinebase.h"
#include "engraving/dom/tie.h"
#include "engraving/dom/volta.h"
#include "engraving/iengravingconfiguration.h"
#include "engraving/rw/xmlwriter.h"
#include "engraving/style/style.h"

#include "writecontext.h"

using namespace orva;

namespace tes::engraving::write {
namespace {
// Replaces NaN and ±infinity with 0.0, so a zero spatium divisor never puts a non-number into a
// segment offset.
double twlFinite(double v)
{
    return std::isfinite(v) ? v : 0.0;
}

// Used to leave out slur grip offsets that are zero within 1e-7 on both axes.
bool twlIsNull(const PointF& p)
{
    // A coordinate that is not a number never counts as null.
    return std::fabs(p.x()) <= 1e-7 && std::fabs(p.y()) <= 1e-7;
}

void twlWriteTicksF(const Spanner* s, XmlWriter& xml, const WriteContext& ctx)
{
    // ticks_f is written only when copying to the clipboard and only when the duration is
    // non-zero. Normal saves leave it out.
    if (ctx.isClipboardMode() && s->ticks().numerator() != 0) {
        xml.tagFraction("ticks_f", s->ticks(), Fraction(0, 1));
    }
}

// Whether a text line's element carries the property already: in its class's own children, the
// text-line block or the line block. The line's offset is left out on purpose: its per-system
// segments carry the user's positions.
bool twlWrittenElsewhere(const TextLineBase* l, Pid pid)
{
    // The text-line block and the general line properties are written elsewhere by TextLineBase
    // and SLine writers. They are ruled out first, for every type.
    const auto& block = TextLineBase::textLineBasePropertyIds();
    if (std::find(block.begin(), block.end(), pid) != block.end()) {
        return true;
    }
    // These are written by the SLine writer, by TextLine's own code, or (for SYSTEM_FLAG) as an
    // attribute.
    switch (pid) {
    case Pid::PLAY:
    case Pid::LINE_WIDTH:
    case Pid::LINE_STYLE:
    case Pid::ANCHOR:
    case Pid::DASH_LINE_LENGTH:
    case Pid::DASH_GAP_LENGTH:
    case Pid::DIAGONAL:
    case Pid::OFFSET:
    case Pid::SYSTEM_FLAG:   // follows the line's kind
        return true;
    default:
        break;
    }
    // Each list names what that type's writer emits itself, either as a property or as its
    // subtype. Placement is also listed for the hairpin, whose writer does not emit it.
    switch (l->type()) {
    case ElementType::HAIRPIN:
        // A hairpin tells its side by its direction, which the reader takes a placement for.
        return pid == Pid::PLACEMENT || pid == Pid::HAIRPIN_TYPE || pid == Pid::VELO_CHANGE || pid == Pid::HAIRPIN_CIRCLED_TIP
               || pid == Pid::SINGLE_NOTE_DYNAMICS || pid == Pid::VELO_CHANGE_METHOD || pid == Pid::VOICE_ASSIGNMENT
               || pid == Pid::DIRECTION || pid == Pid::CENTER_BETWEEN_STAVES || pid == Pid::SNAP_BEFORE
               || pid == Pid::SNAP_AFTER || pid == Pid::HAIRPIN_HEIGHT || pid == Pid::HAIRPIN_CONT_HEIGHT;
    case ElementType::OTTAVA:
        return pid == Pid::OTTAVA_TYPE || pid == Pid::PLACEMENT || pid == Pid::NUMBERS_ONLY;
    case ElementType::GRADUAL_TEMPO_CHANGE:
        return pid == Pid::TEMPO_CHANGE_TYPE || pid == Pid::TEMPO_EASING_METHOD || pid == Pid::TEMPO_CHANGE_FACTOR
               || pid == Pid::PLACEMENT || pid == Pid::SNAP_AFTER || pid == Pid::TEMPO_ALIGN_RIGHT_OF_REHEARSAL_MARK;
    case ElementType::NOTELINE:
        return pid == Pid::NOTE_LINE_PLACEMENT;
    case ElementType::TEXTLINE:
        return pid == Pid::PLACEMENT;
    default:
        return false;
    }
}

// The rest of a text line's style list: a placement, a colour or a text size the user set has
// no other place, since the common item properties leave a property with a style to the item.
void twlWriteOtherStyled(const TextLineBase* l, XmlWriter& xml)
{
    // An item without a style list writes nothing. The remaining entries go through writeProperty,
    // which drops values that still follow the style.
    const ElementStyle* st = l->styledProperties();
    if (!st) {
        return;
    }
    // done keeps a property that appears twice in the style list from being written twice.
    std::vector<Pid> done;
    for (const StyledProperty& sp : *st) {
        if (twlWrittenElsewhere(l, sp.pid) || std::find(done.begin(), done.end(), sp.pid) != done.end()) {
            continue;
        }
        done.push_back(sp.pid);
        TWrite::writeProperty(l, xml, sp.pid);
    }
}

void twlWriteSlurTieTail(const SlurTie* item, XmlWriter& xml, WriteContext& ctx)
{
    // The order is: clipboard duration, play flag, common properties, segments, then direction and
    // line type.
    twlWriteTicksF(item, xml, ctx);
    TWrite::writeProperty(item, xml, Pid::PLAY);
    TWrite::writeItemProperties(item, xml, ctx);
    // no counts every segment, including unmodified ones that writeSlur skips. Each written
    // segment therefore keeps its position in the list: a sole modified second segment is written
    // as no = 1.
    int no = 0;
    for (const SpannerSegment* seg : item->spannerSegments()) {
        TWrite::writeSlur(static_cast<const SlurTieSegment*>(seg), xml, ctx, no);
        ++no;
    }
    TWrite::writeProperty(item, xml, Pid::UP);
    TWrite::writeProperty(item, xml, Pid::LINE_TYPE);
}
}

// ---------------------------------------------------------------------------------------------
// Frames and layout markers

void TWrite::writeProperties(const Box* item, XmlWriter& xml, WriteContext& ctx)
{
    // Height is forced for vertical and fret frames, and width is forced for horizontal frames.
    // For that kind, the size is written even when it equals the default, as long as it is not
    // styled. Text frames force neither.
    const bool vertical = item->isVBox() || item->isFBox();
    writeProperty(item, xml, Pid::HEIGHT, vertical);
    writeProperty(item, xml, Pid::WIDTH, item->isHBox());
    for (Pid pid : { Pid::TOP_GAP, Pid::BOTTOM_GAP, Pid::LEFT_MARGIN, Pid::RIGHT_MARGIN, Pid::TOP_MARGIN,
                     Pid::BOTTOM_MARGIN, Pid::BOX_AUTO_SIZE, Pid::SIZE_IS_SPATIUM_DEPENDENT }) {
        writeProperty(item, xml, pid);
    }
    // Horizontal frames write no padding to notation above or below.
    if (!item->isHBox()) {
        writeProperty(item, xml, Pid::PADDING_TO_NOTATION_ABOVE);
        writeProperty(item, xml, Pid::PADDING_TO_NOTATION_BELOW);
    }
    // The frame's child items follow the common properties and are dispatched by type.
    writeItemProperties(item, xml, ctx);
    writeItems(item->el(), xml, ctx);
}

void TWrite::write(const Box* item, XmlWriter& xml, WriteContext& ctx)
{
    xml.startElement(item);
    // Type-specific settings come first: the system-header flag for horizontal frames and the six
    // fret-frame settings for fret frames.
    if (item->isHBox()) {
        writeProperty(item, xml, Pid::CREATE_SYSTEM_HEADER);
    }
    if (item->isFBox()) {
        for (Pid pid : { Pid::FRET_FRAME_TEXT_SCALE, Pid::FRET_FRAME_DIAGRAM_SCALE, Pid::FRET_FRAME_COLUMN_GAP,
                         Pid::FRET_FRAME_ROW_GAP, Pid::FRET_FRAME_CHORDS_PER_ROW, Pid::FRET_FRAME_HORIZONTAL_ALIGN }) {
            writeProperty(item, xml, pid);
        }
    }
    writeProperties(item, xml, ctx);
    // A text frame's text is written last, after the frame's children.
    if (item->isTBox()) {
        if (const Text* t = static_cast<const TBox*>(item)->text()) {
            write(t, xml, ctx);
        }
    }
    xml.endElement();
}

void TWrite::write(const LayoutBreak* item, XmlWriter& xml, WriteContext& ctx)
{
    xml.startElement(item);
    // Here the common properties precede the break's own settings. This is the reverse of most
    // writers in this file.
    writeItemProperties(item, xml, ctx);
    for (Pid pid : { Pid::LAYOUT_BREAK_TYPE, Pid::PAUSE, Pid::START_WITH_LONG_NAMES, Pid::START_WITH_MEASURE_ONE,
                     Pid::FIRST_SYSTEM_INDENTATION, Pid::SHOW_COURTESY_SIG }) {
        writeProperty(item, xml, pid);
    }
    xml.endElement();
}

void TWrite::write(const Spacer* item, XmlWriter& xml, WriteContext& ctx)
{
    xml.startElement(item);
    // subtype is the spacer type as a plain integer.
    xml.tag("subtype", static_cast<int>(item->spacerType()));
    writeItemProperties(item, xml, ctx);
    // space is the gap's raw value and is always written, even when it equals a default.
    xml.tag("space", item->gap().val());
    xml.endElement();
}

void TWrite::write(const Symbol* item, XmlWriter& xml, WriteContext& ctx)
{
    // Note heads go through here too, under their own type name.
    xml.startElement(item);
    // The symbol is stored by its name rather than its numeric id.
    const AsciiStringView name = SymNames::nameForSymId(item->sym());
    xml.tag("name", std::string_view(name.ascii(), name.size()));
    // Font, size and angle are written only when the symbol has its own score font.
    if (item->scoreFont()) {
        xml.tag("font", String::fromStdString(item->scoreFont()->name()));
        writeProperty(item, xml, Pid::SYMBOLS_SIZE);
        writeProperty(item, xml, Pid::SYMBOL_ANGLE);
    }
    // Child symbols are written before the symbol's common properties.
    for (const EngravingItem* leaf : item->leafs()) {
        writeItem(leaf, xml, ctx);
    }
    writeItemProperties(item, xml, ctx);
    xml.endElement();
}

void TWrite::write(const SystemDivider* item, XmlWriter& xml, WriteContext& ctx)
{
    // A divider type of 0 writes "left", and any other value writes "right".
    xml.startElement(item, { { "type", item->dividerType() == 0 ? "left" : "right" } });
    writeProperty(item, xml, Pid::SCORE_FONT);
    writeProperty(item, xml, Pid::SYMBOLS_SIZE);
    writeProperty(item, xml, Pid::SYMBOL_ANGLE);
    for (const EngravingItem* leaf : item->leafs()) {
        writeItem(leaf, xml, ctx);
    }
    writeItemProperties(item, xml, ctx);
    xml.endElement();
}

void TWrite::write(const StaffState* item, XmlWriter& xml, WriteContext& ctx)
{
    xml.startElement(item);
    xml.tag("subtype", static_cast<int>(item->staffStateType()));
    // The instrument is written only for staff state type value 0, and only when one is present.
    if (static_cast<int>(item->staffStateType()) == 0 && item->instrument()) {
        write(item->instrument(), xml, ctx, nullptr);
    }
    writeItemProperties(item, xml, ctx);
    xml.endElement();
}

void TWrite::write(const StaffTypeChange* item, XmlWriter& xml, WriteContext& ctx)
{
    xml.startElement(item);
    // The staff type, when present, comes before the common properties.
    if (const StaffType* st = item->staffType()) {
        write(st, xml, ctx);
    }
    writeItemProperties(item, xml, ctx);
    xml.endElement();
}

// ---------------------------------------------------------------------------------------------
// Lines

void TWrite::writeProperties(const Spanner* item, XmlWriter& xml, WriteContext& ctx)
{
    // Shared by every spanner writer: clipboard duration, play flag, then common properties.
    twlWriteTicksF(item, xml, ctx);
    writeProperty(item, xml, Pid::PLAY);
    writeItemProperties(item, xml, ctx);
}

void TWrite::writeProperties(const SLine* item, XmlWriter& xml, WriteContext& ctx)
{
    // Without an end element, the line first tries to compute one, which changes the item. ticks
    // is written only when that fails and the duration is non-zero.
    if (!item->endElement()) {
        const_cast<SLine*>(item)->computeEndElement();
        if (!item->endElement() && item->ticks().numerator() != 0) {
            xml.tagFraction("ticks", item->ticks(), Fraction(0, 1));
        }
    }
    writeProperties(static_cast<const Spanner*>(item), xml, ctx);
    // Nothing is written when the line is straight and straight is also the default. A 0 is
    // written only when the default would be diagonal.
    if (item->diagonal()) {
        xml.tag("diagonal", 1);
    } else if (item->propertyDefault(Pid::DIAGONAL).value<bool>()) {
        // A line that is diagonal by default keeps a straight setting only when it is said.
        xml.tag("diagonal", 0);
    }
    for (Pid pid : { Pid::LINE_WIDTH, Pid::LINE_STYLE, Pid::ANCHOR, Pid::DASH_LINE_LENGTH, Pid::DASH_GAP_LENGTH }) {
        writeProperty(item, xml, pid);
    }
    const Score* score = item->score();
    if (score && score->isPaletteScore()) {
        // A palette line stores only a length: half the first segment's end x, or 2 spatium
        // without segments. With spatium 24 and no segments, 48 is written. The segment loop is
        // never reached.
        double len = item->spatium() * 4 * 0.5;
        if (!item->spannerSegments().empty()) {
            const LineSegment* ls = static_cast<const LineSegment*>(item->spannerSegments().front());
            len = twlFinite(ls->pos2().x() + ls->offset2().x()) * 0.5;
        }
        xml.tag("length", len);
        return;
    }
    // Segments are written only after the user changed the line's layout.
    if (!item->isUserModified()) {
        return;
    }
    // Segment offsets are always divided by the score spatium, whether the item's offsets follow
    // the spatium or not. With spatium 24, an offset of (12, -24) is written as (0.5, -1).
    const double sp = score ? score->style().spatium() : item->spatium();
    for (const SpannerSegment* seg : item->spannerSegments()) {
        const LineSegment* ls = static_cast<const LineSegment*>(seg);
        xml.startElement("Segment", ls, {});
        xml.tag("subtype", static_cast<int>(ls->spannerSegmentType()));
        xml.tagPoint("offset", PointF(twlFinite(ls->offset().x() / sp), twlFinite(ls->offset().y() / sp)));
        xml.tagPoint("off2", PointF(twlFinite(ls->offset2().x() / sp), twlFinite(ls->offset2().y() / sp)));
        writeProperty(ls, xml, Pid::MIN_DISTANCE);
        // Only guitar-bend segments add their vertex offset and bend text.
        if (ls->type() == ElementType::GUITAR_BEND_SEGMENT) {
            writeProperties(static_cast<const GuitarBendSegment*>(ls), xml, ctx);
        }
        writeItemProperties(ls, xml, ctx);
        xml.endElement();
    }
}

void TWrite::writeProperties(const GuitarBendSegment* item, XmlWriter& xml, WriteContext& ctx)
{
    writeProperty(item, xml, Pid::BEND_VERTEX_OFFSET);
    // A text the layout made is rebuilt on load; only the user's changes to it are kept.
    if (const GuitarBendText* text = item->text(); text && text->isUserModified()) {
        // The text is wrapped in its own element and holds only text properties.
        xml.startElement(text);
        writeProperties(static_cast<const TextBase*>(text), xml, ctx, false);
        xml.endElement();
    }
}

void TWrite::writeProperties(const TextLineBase* item, XmlWriter& xml, WriteContext& ctx)
{
    // The rest of the style list first: a size that does not follow the spatium must be known
    // before the reader takes the text offsets.
    twlWriteOtherStyled(item, xml);
    // Each property of the text-line block is written unless it follows the style. Those that
    // follow the style were already handled by the loop over the style list above.
    for (Pid pid : TextLineBase::textLineBasePropertyIds()) {
        if (item->isStyled(pid)) {
            continue;
        }
        // A harmonic mark's text is its own default: compared with it, it would never be
        // written, and the mark would read back without it.
        const bool harmonicText = item->type() == ElementType::HARMONIC_MARK
                                  && (pid == Pid::BEGIN_TEXT || pid == Pid::CONTINUE_TEXT)
                                  && !item->getProperty(pid).value<String>().empty();
        // Forcing compares the text against an empty default. A harmonic mark's non-empty begin or
        // continue text is therefore always written.
        writeProperty(item, xml, pid, harmonicText);
    }
    // The general line properties and the segments come after the text-line block.
    writeProperties(static_cast<const SLine*>(item), xml, ctx);
}

void TWrite::write(const Hairpin* item, XmlWriter& xml, WriteContext& ctx)
{
    // A hairpin the context does not allow writes nothing, not even an empty element.
    if (!ctx.canWrite(item)) {
        return;
    }
    xml.startElement(item);
    // subtype is the hairpin type as an integer.
    xml.tag("subtype", static_cast<int>(item->hairpinType()));
    // twlWrittenElsewhere lists these same properties, so the style pass inside the text-line
    // writer does not repeat them.
    for (Pid pid : { Pid::VELO_CHANGE, Pid::HAIRPIN_CIRCLED_TIP, Pid::SINGLE_NOTE_DYNAMICS, Pid::VELO_CHANGE_METHOD,
                     Pid::VOICE_ASSIGNMENT, Pid::DIRECTION, Pid::CENTER_BETWEEN_STAVES, Pid::SNAP_BEFORE, Pid::SNAP_AFTER,
                     Pid::HAIRPIN_HEIGHT, Pid::HAIRPIN_CONT_HEIGHT }) {
        writeProperty(item, xml, pid);
    }
    writeProperties(static_cast<const TextLineBase*>(item), xml, ctx);
    xml.endElement();
}

void TWrite::write(const Ottava* item, XmlWriter& xml, WriteContext& ctx)
{
    if (!ctx.canWrite(item)) {
        return;
    }
    xml.startElement(item);
    // Type, placement and numbers-only are written ahead of the text-line block, which skips them
    // for ottavas.
    writeProperty(item, xml, Pid::OTTAVA_TYPE);
    writeProperty(item, xml, Pid::PLACEMENT);
    writeProperty(item, xml, Pid::NUMBERS_ONLY);
    writeProperties(static_cast<const TextLineBase*>(item), xml, ctx);
    xml.endElement();
}

void TWrite::write(const Pedal* item, XmlWriter& xml, WriteContext& ctx)
{
    // A pedal has no settings of its own beyond the text-line block.
    if (!ctx.canWrite(item)) {
        return;
    }
    xml.startElement(item);
    writeProperties(static_cast<const TextLineBase*>(item), xml, ctx);
    xml.endElement();
}

void TWrite::write(const Volta* item, XmlWriter& xml, WriteContext& ctx)
{
    // Unlike hairpins, ottavas, pedals and text lines, a volta is written without consulting the
    // context's canWrite.
    xml.startElement(item);
    writeProperties(static_cast<const TextLineBase*>(item), xml, ctx);
    // The endings are joined with commas, so {1, 2} becomes "1,2". An empty list still writes an
    // empty endings tag.
    String endings;
    for (size_t i = 0; i < item->endings().size(); ++i) {
        if (i) {
            endings += u",";
        }
        endings += String::number(item->endings()[i]);
    }
    xml.tag("endings", endings);
    xml.endElement();
}

void TWrite::write(const TextLine* item, XmlWriter& xml, WriteContext& ctx)
{
    if (!ctx.canWrite(item)) {
        return;
    }
    // A system-wide text line is marked by a system attribute on its start tag instead of a
    // property.
    if (item->systemFlag()) {
        xml.startElement(item, { { "system", "1" } });
    } else {
        xml.startElement(item);
    }
    // Placement and offset are written first and directly. twlWrittenElsewhere keeps the style
    // pass from writing them again.
    writeProperty(item, xml, Pid::PLACEMENT);
    writeProperty(item, xml, Pid::OFFSET);
    twlWriteOtherStyled(item, xml);
    for (Pid pid : TextLineBase::textLineBasePropertyIds()) {
        if (!item->isStyled(pid)) {
            writeProperty(item, xml, pid);
        }
    }
    // Placement and offset stand above; the common properties do not repeat them.
    const SLine* line = item;
    // This repeats the SLine steps inline rather than calling that writer, so that the common
    // properties can be written with SkipOffset and SkipPlacement.
    if (!line->endElement()) {
        const_cast<SLine*>(line)->computeEndElement();
        if (!line->endElement() && line->ticks().numerator() != 0) {
            xml.tagFraction("ticks", line->ticks(), Fraction(0, 1));
        }
    }
    twlWriteTicksF(item, xml, ctx);
    writeProperty(item, xml, Pid::PLAY);
    writeItemProperties(item, xml, ctx, SkipOffset | SkipPlacement);
    // Only a diagonal line writes this tag. Unlike the general line writer, no 0 is written here.
    if (item->diagonal()) {
        xml.tag("diagonal", 1);
    }
    for (Pid pid : { Pid::LINE_WIDTH, Pid::LINE_STYLE, Pid::ANCHOR, Pid::DASH_LINE_LENGTH, Pid::DASH_GAP_LENGTH }) {
        writeProperty(item, xml, pid);
    }
    // The segments are written as in the general line writer, without the palette length or
    // guitar-bend extras.
    if (item->isUserModified()) {
        const Score* score = item->score();
        const double sp = score ? score->style().spatium() : item->spatium();
        for (const SpannerSegment* seg : item->spannerSegments()) {
            const LineSegment* ls = static_cast<const LineSegment*>(seg);
            xml.startElement("Segment", ls, {});
            xml.tag("subtype", static_cast<int>(ls->spannerSegmentType()));
            xml.tagPoint("offset", PointF(twlFinite(ls->offset().x() / sp), twlFinite(ls->offset().y() / sp)));
            xml.tagPoint("off2", PointF(twlFinite(ls->offset2().x() / sp), twlFinite(ls->offset2().y() / sp)));
            writeProperty(ls, xml, Pid::MIN_DISTANCE);
            writeItemProperties(ls, xml, ctx);
            xml.endElement();
        }
    }
    xml.endElement();
}

void TWrite::writeLine(const SLine* item, XmlWriter& xml, WriteContext& ctx)
{
    // The type decides both the type-specific tags and which property block follows them.
    const ElementType t = item->type();
    // A gradual tempo change is written whatever a selection filter says.
    if (t != ElementType::GRADUAL_TEMPO_CHANGE && !ctx.canWrite(item)) {
        return;
    }
    xml.startElement(item);
    // When true, the type's properties go through the text-line block. Trills, vibratos and both
    // kinds of lyrics line clear it and use only the plain line properties.
    bool textLineBlock = true;
    switch (t) {
    case ElementType::GRADUAL_TEMPO_CHANGE:
        for (Pid pid : { Pid::TEMPO_CHANGE_TYPE, Pid::TEMPO_EASING_METHOD, Pid::TEMPO_CHANGE_FACTOR, Pid::PLACEMENT,
                         Pid::SNAP_AFTER, Pid::TEMPO_ALIGN_RIGHT_OF_REHEARSAL_MARK }) {
            writeProperty(item, xml, pid);
        }
        break;
    case ElementType::NOTELINE:
        // Where the line's ends meet their notes: a setting of the line the reader takes.
        if (item->getProperty(Pid::NOTE_LINE_PLACEMENT) != item->propertyDefault(Pid::NOTE_LINE_PLACEMENT)) {
            // The note-line placement is written only when it differs from its default, as an
            // integer.
            xml.tag("noteLinePlacement", item->getProperty(Pid::NOTE_LINE_PLACEMENT).toInt());
        }
        break;
    case ElementType::TRILL: {
        // The trill type is written as its XML token rather than as a number.
        const AsciiStringView tok = TConv::toXml(static_cast<const Trill*>(item)->trillType());
        xml.tag("subtype", std::string_view(tok.ascii(), tok.size()));
        writeProperty(item, xml, Pid::ORNAMENT_STYLE);
        writeProperty(item, xml, Pid::PLACEMENT);
        textLineBlock = false;
        break;
    }
    case ElementType::VIBRATO: {
        const AsciiStringView tok = TConv::toXml(static_cast<const Vibrato*>(item)->vibratoType());
        xml.tag("subtype", std::string_view(tok.ascii(), tok.size()));
        // A vibrato writes every entry of its style list that no longer follows the style.
        writeStyledProperties(item, xml);
        textLineBlock = false;
        break;
    }
    case ElementType::LYRICSLINE:
        textLineBlock = false;
        break;
    case ElementType::PARTIAL_LYRICSLINE:
        // A partial lyrics line writes its number, and always writes its end-melisma flag as 1 or
        // 0.
        writeProperty(item, xml, Pid::NO);
        xml.tag("isEndMelisma", static_cast<const PartialLyricsLine*>(item)->isEndMelisma() ? 1 : 0);
        textLineBlock = false;
        break;
    default:
        break;
    }
    if (textLineBlock) {
        writeProperties(static_cast<const TextLineBase*>(item), xml, ctx);
    } else {
        writeProperties(item, xml, ctx);
    }
    // The trill's ornament comes last, after all the line's properties.
    if (t == ElementType::TRILL) {
        if (const Ornament* o = static_cast<const Trill*>(item)->ornament()) {
            write(o, xml, ctx);
        }
    }
    xml.endElement();
}

void TWrite::write(const Ornament* item, XmlWriter& xml, WriteContext& ctx)
{
    if (!ctx.canWrite(item)) {
        return;
    }
    xml.startElement(item);
    // A cue-note chord replaces the accidentals: when the ornament has one, neither accidental is
    // written.
    if (const Chord* cue = item->cueNoteChord()) {
        write(cue, xml, ctx);
    } else {
        if (const Accidental* a = item->accidentalAbove()) {
            write(a, xml, ctx);
        }
        if (const Accidental* b = item->accidentalBelow()) {
            write(b, xml, ctx);
        }
    }
    // The interval and display settings come after the accidentals or cue chord. The articulation
    // properties follow them.
    for (Pid pid : { Pid::INTERVAL_ABOVE, Pid::INTERVAL_BELOW, Pid::ORNAMENT_SHOW_ACCIDENTAL, Pid::ORNAMENT_SHOW_CUE_NOTE,
                     Pid::START_ON_UPPER_NOTE }) {
        writeProperty(item, xml, pid);
    }
    writeProperties(static_cast<const Articulation*>(item), xml, ctx);
    xml.endElement();
}

// ---------------------------------------------------------------------------------------------
// Slurs and ties

void TWrite::writeProperties(const SlurTie* item, XmlWriter& xml, WriteContext& ctx)
{
    // Shared with the slur and tie writers, which each add their own properties before it.
    twlWriteSlurTieTail(item, xml, ctx);
}

void TWrite::writeSlur(const SlurTieSegment* seg, XmlWriter& xml, WriteContext& ctx, int no)
{
    // A segment the user did not change writes nothing. Its number is still used up by the caller.
    if (!seg->isUserModified()) {
        return;
    }
    xml.startElement(seg, { { "no", no } });
    const Score* score = seg->score();
    // Grip offsets are divided by the score spatium. With spatium 24, an offset of (6, 12) is
    // written as (0.25, 0.5).
    const double sp = score ? score->style().spatium() : seg->spatium();
    // o1 to o4 hold the start grip, the two bezier grips and the end grip, in that order.
    static const char* const names[] = { "o1", "o2", "o3", "o4" };
    const SlurTieGrip grips[] = { SlurTieGrip::START, SlurTieGrip::BEZIER1, SlurTieGrip::BEZIER2, SlurTieGrip::END };
    for (int i = 0; i < 4; ++i) {
        const PointF off = seg->ups(grips[i]).off;
        // A grip offset that is zero on both axes is left out.
        if (!twlIsNull(off)) {
            xml.tagPoint(names[i], PointF(twlFinite(off.x() / sp), twlFinite(off.y() / sp)));
        }
    }
    // Only hammer-on and pull-off segments add their own properties.
    if (seg->type() == ElementType::HAMMER_ON_PULL_OFF_SEGMENT) {
        writeProperties(static_cast<const HammerOnPullOffSegment*>(seg), xml, ctx);
    }
    // The segment's common properties come after its grips.
    writeItemProperties(seg, xml, ctx);
    xml.endElement();
}

void TWrite::write(const Slur* item, XmlWriter& xml, WriteContext& ctx)
{
    // A broken slur is skipped before the context is consulted, and nothing is written for it.
    if (item->broken()) {
        LOGD() << "broken slur not written";
        return;
    }
    if (!ctx.canWrite(item)) {
        return;
    }
    xml.startElement(item);
    // The partial direction precedes the shared slur-and-tie properties.
    writeProperty(item, xml, Pid::PARTIAL_SPANNER_DIRECTION);
    twlWriteSlurTieTail(item, xml, ctx);
    xml.endElement();
}

void TWrite::write(const Tie* item, XmlWriter& xml, WriteContext& ctx)
{
    // A tie is written without consulting the context's canWrite.
    xml.startElement(item);
    writeProperty(item, xml, Pid::TIE_PLACEMENT);
    twlWriteSlurTieTail(item, xml, ctx);
    xml.endElement();
}

void TWrite::write(const LaissezVib* item, XmlWriter& xml, WriteContext& ctx)
{
    xml.startElement(item);
    // A laissez vibrer adds its minimum length before the placement and shared properties.
    writeProperty(item, xml, Pid::MIN_LENGTH);
    writeProperty(item, xml, Pid::TIE_PLACEMENT);
    twlWriteSlurTieTail(item, xml, ctx);
    xml.endElement();
}

void TWrite::write(const PartialTie* item, XmlWriter& xml, WriteContext& ctx)
{
    xml.startElement(item);
    // A partial tie writes its placement and its partial direction.
    writeProperty(item, xml, Pid::TIE_PLACEMENT);
    writeProperty(item, xml, Pid::PARTIAL_SPANNER_DIRECTION);
    twlWriteSlurTieTail(item, xml, ctx);
    xml.endElement();
}
}
