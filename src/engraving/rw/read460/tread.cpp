/*
 * Reads score elements from XML into engraving objects for the 4.60 format, and also reads older
 * files. ctx.isFormat400() and ctx.linksByLocation() switch tags, limits and conversions, so 4.00
 * and pre-4.60 files go through the same code. readItem dispatches on the item's type to a
 * per-class read overload, and readItemProperties handles the tags every item shares. readProperty
 * turns a file value into a model value by property type and marks styled properties as unstyled.
 * Parts, staves, instruments, channels, frames, breaks, system locks and dividers are read by
 * loops over child elements, and tags they do not take go to e.unknown(). Shared state lives in
 * ReadContext: the track offset, the current tick, staff hide modes, transposition and collected
 * part audio settings.
 */
#include "tread.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "global/log.h"

#include "engraving/dom/engravingitem.h"
#include "engraving/dom/factory.h"
#include "engraving/dom/groups.h"
#include "engraving/dom/itemcast.h"
#include "engraving/dom/location.h"
#include "engraving/dom/masterscore.h"
#include "engraving/dom/parenthesis.h"
#include "engraving/dom/bracketitem.h"
#include "engraving/dom/drumset.h"
#include "engraving/dom/excerpt.h"
#include "engraving/dom/instrument.h"
#include "engraving/dom/interval.h"
#include "engraving/dom/key.h"
#include "engraving/dom/part.h"
#include "engraving/dom/quenor.h"
#include "engraving/dom/rootitem.h"
#include "engraving/dom/sig.h"
#include "engraving/dom/staff.h"
#include "engraving/dom/stafftype.h"
#include "engraving/dom/stringdata.h"
#include "engraving/dom/systemlock.h"
#include "engraving/infrastructure/eid.h"
#include "engraving/infrastructure/htmlparser.h"
#include "engraving/rw/compat/dummyelement.h"
#include "engraving/infrastructure/eidregister.h"
#include "engraving/rw/read400/tread.h"
#include "engraving/rw/read410/readcontext.h"
#include "engraving/rw/read410/tread.h"
#include "engraving/rw/readlimits.h"
#include "engraving/rw/xmlreader.h"
#include "engraving/types/typesconv.h"

// Every class the dispatch casts to.
#include "engraving/dom/accidental.h"
#include "engraving/dom/actionicon.h"
#include "engraving/dom/ambitus.h"
#include "engraving/dom/arpeggio.h"
#include "engraving/dom/articulation.h"
#include "engraving/dom/bagpipeembellishment.h"
#include "engraving/dom/barline.h"
#include "engraving/dom/beam.h"
#include "engraving/dom/bend.h"
#include "engraving/dom/box.h"
#include "engraving/dom/bracket.h"
#include "engraving/dom/breath.h"
#include "engraving/dom/capo.h"
#include "engraving/dom/chord.h"
#include "engraving/dom/chordbracket.h"
#include "engraving/dom/chordline.h"
#include "engraving/dom/clef.h"
#include "engraving/dom/dynamic.h"
#include "engraving/dom/expression.h"
#include "engraving/dom/fbox.h"
#include "engraving/dom/fermata.h"
#include "engraving/dom/figuredbass.h"
#include "engraving/dom/fingering.h"
#include "engraving/dom/fretdiagram.h"
#include "engraving/dom/fsymbol.h"
#include "engraving/dom/glissando.h"
#include "engraving/dom/gradualtempochange.h"
#include "engraving/dom/guitarbend.h"
#include "engraving/dom/hairpin.h"
#include "engraving/dom/hammeronpulloff.h"
#include "engraving/dom/harmonicmark.h"
#include "engraving/dom/harmony.h"
#include "engraving/dom/harppedaldiagram.h"
#include "engraving/dom/hbox.h"
#include "engraving/dom/hook.h"
#include "engraving/dom/image.h"
#include "engraving/dom/instrumentchange.h"
#include "engraving/dom/jump.h"
#include "engraving/dom/keysig.h"
#include "engraving/dom/laissezvib.h"
#include "engraving/dom/layoutbreak.h"
#include "engraving/dom/ledgerline.h"
#include "engraving/dom/letring.h"
#include "engraving/dom/lyrics.h"
#include "engraving/dom/lyricsline.h"
#include "engraving/dom/marker.h"
#include "engraving/dom/measurenumber.h"
#include "engraving/dom/measurerepeat.h"
#include "engraving/dom/mmrest.h"
#include "engraving/dom/mmrestrange.h"
#include "engraving/dom/note.h"
#include "engraving/dom/notedot.h"
#include "engraving/dom/notehead.h"
#include "engraving/dom/noteline.h"
#include "engraving/dom/ornament.h"
#include "engraving/dom/ottava.h"
#include "engraving/dom/page.h"
#include "engraving/dom/palmmute.h"
#include "engraving/dom/partiallyricsline.h"
#include "engraving/dom/partialtie.h"
#include "engraving/dom/pedal.h"
#include "engraving/dom/playcounttext.h"
#include "engraving/dom/playtechannotation.h"
#include "engraving/dom/rasgueado.h"
#include "engraving/dom/rehearsalmark.h"
#include "engraving/dom/rest.h"
#include "engraving/dom/segment.h"
#include "engraving/dom/slur.h"
#include "engraving/dom/soundflag.h"
#include "engraving/dom/spacer.h"
#include "engraving/dom/staffstate.h"
#include "engraving/dom/stafftext.h"
#include "engraving/dom/stafftypechange.h"
#include "engraving/dom/stem.h"
#include "engraving/dom/stemslash.h"
#include "engraving/dom/sticking.h"
#include "engraving/dom/stringtunings.h"
#include "engraving/dom/symbol.h"
#include "engraving/dom/system.h"
#include "engraving/dom/systemdivider.h"
#include "engraving/dom/systemtext.h"
#include "engraving/dom/tapping.h"
#include "engraving/dom/tbox.h"
#include "engraving/dom/tempotext.h"
#include "engraving/dom/text.h"
#include "engraving/dom/textline.h"
#include "engraving/dom/timesig.h"
#include "engraving/dom/tie.h"
#include "engraving/dom/tremolobar.h"
#include "engraving/dom/tremolosinglechord.h"
#include "engraving/dom/tremolotwochord.h"
#include "engraving/dom/trill.h"
#include "engraving/dom/tuplet.h"
#include "engraving/dom/vbox.h"
#include "engraving/dom/vibrato.h"
#include "engraving/dom/volta.h"
#include "engraving/dom/whammybar.h"

#include "engraving/style/style.h"

#include "connectorinforeader.h"
#include "readcontext.h"

using namespace orva;
using namespace tes::engraving;

namespace tes::engraving::read460 {

namespace {
// Model units per millimetre (1200 per inch).
constexpr double kTreadDpmm = 1200.0 / 25.4;

// A part id as the writer writes it: an unsigned 64-bit number. Text that is no such number (a
// negative one included) gives no id rather than one that would be written back otherwise.
ID treadPartId(const String& text)
{
    // Empty or blank text, and text that trims to "0", yields the id without a warning. Any other
    // text that fails to parse is logged once. The id is returned as constructed in every case, so
    // the caller never sees an error, only an id that may be invalid.
    const ID id(text.toStdString());
    if (!id.isValid() && !text.trimmed().empty() && text.trimmed() != u"0") {
        LOGW() << "part id " << text << " is no unsigned number: no id used";
    }
    return id;
}
}

// ---------------------------------------------------------------------------------------------
// Dispatch

void TRead::readItem(EngravingItem* item, XmlReader& xml, ReadContext& ctx)
{
    // A null item still consumes its element, so the reader is left on the next sibling and the
    // enclosing loop can go on.
    if (!item) {
        xml.skipCurrentElement();
        return;
    }
    // The fourteen types listed below exist only from later formats. For a 4.00 file they stop
    // here, before the dispatch switch.
    if (ctx.isFormat400()) {
        // Types that format 4.00 does not know are not read; the caller reports the element.
        switch (item->type()) {
        case ElementType::CAPO:
        case ElementType::CHORD_BRACKET:
        case ElementType::GUITAR_BEND:
        case ElementType::HAMMER_ON_PULL_OFF:
        case ElementType::LAISSEZ_VIB:
        case ElementType::LYRICSLINE:
        case ElementType::PARTIAL_LYRICSLINE:
        case ElementType::PARTIAL_TIE:
        case ElementType::PLAY_COUNT_TEXT:
        case ElementType::SOUND_FLAG:
        case ElementType::STRING_TUNINGS:
        case ElementType::TAPPING:
        case ElementType::TREMOLO_SINGLECHORD:
        case ElementType::TREMOLO_TWOCHORD: {
            // found is constant false, so the assertion fires for each of these types. The return
            // leaves the XML position on the element, because nothing here skips it.
            const bool found = false;
            ON_ASSERT_FAILED(found) {
            }
            return;
        }
        default:
            break;
        }
    }
// Each use expands to one case that casts with item_cast and calls the read overload for that
// class. Several element types share a base-class reader: SYSTEM_TEXT reads as StaffTextBase,
// MEASURE_NUMBER and MMREST_RANGE both read as MeasureNumberBase, and WHAMMY_BAR and PICK_SCRAPE
// read as TextLineBase. A new element type needs a case here. If format 4.00 lacks it, it also
// needs an entry in the list above.
#define TREAD_ITEM(Type, Class) \
case ElementType::Type: \
    read(item_cast<Class*>(item), xml, ctx); \
    break;

    switch (item->type()) {
        TREAD_ITEM(CLEF, Clef)
        TREAD_ITEM(KEYSIG, KeySig)
        TREAD_ITEM(TIMESIG, TimeSig)
        TREAD_ITEM(BAR_LINE, BarLine)
        TREAD_ITEM(BREATH, Breath)
        TREAD_ITEM(ARTICULATION, Articulation)
        TREAD_ITEM(ORNAMENT, Ornament)
        TREAD_ITEM(FERMATA, Fermata)
        TREAD_ITEM(BAGPIPE_EMBELLISHMENT, BagpipeEmbellishment)
        TREAD_ITEM(SYMBOL, Symbol)
        TREAD_ITEM(FSYMBOL, FSymbol)
        TREAD_ITEM(IMAGE, Image)
        TREAD_ITEM(BEND, Bend)
        TREAD_ITEM(TREMOLOBAR, TremoloBar)
        TREAD_ITEM(ACTION_ICON, ActionIcon)
        TREAD_ITEM(HOOK, Hook)
        TREAD_ITEM(NOTEHEAD, NoteHead)
        TREAD_ITEM(CHORD, Chord)
        TREAD_ITEM(REST, Rest)
        TREAD_ITEM(MMREST, MMRest)
        TREAD_ITEM(MEASURE_REPEAT, MeasureRepeat)
        TREAD_ITEM(NOTE, Note)
        TREAD_ITEM(NOTEDOT, NoteDot)
        TREAD_ITEM(ACCIDENTAL, Accidental)
        TREAD_ITEM(STEM, Stem)
        TREAD_ITEM(STEM_SLASH, StemSlash)
        TREAD_ITEM(LEDGER_LINE, LedgerLine)
        TREAD_ITEM(AMBITUS, Ambitus)
        TREAD_ITEM(BEAM, Beam)
        TREAD_ITEM(TUPLET, Tuplet)
        TREAD_ITEM(ARPEGGIO, Arpeggio)
        TREAD_ITEM(CHORDLINE, ChordLine)
        TREAD_ITEM(CHORD_BRACKET, ChordBracket)
        TREAD_ITEM(TAPPING, Tapping)
        TREAD_ITEM(TREMOLO_TWOCHORD, TremoloTwoChord)
        TREAD_ITEM(TREMOLO_SINGLECHORD, TremoloSingleChord)
        TREAD_ITEM(TEXT, Text)
        TREAD_ITEM(TEMPO_TEXT, TempoText)
        TREAD_ITEM(STAFF_TEXT, StaffText)
        TREAD_ITEM(DYNAMIC, Dynamic)
        TREAD_ITEM(EXPRESSION, Expression)
        TREAD_ITEM(LYRICS, Lyrics)
        TREAD_ITEM(FIGURED_BASS, FiguredBass)
        TREAD_ITEM(MARKER, Marker)
        TREAD_ITEM(JUMP, Jump)
        TREAD_ITEM(FINGERING, Fingering)
        TREAD_ITEM(SOUND_FLAG, SoundFlag)
        TREAD_ITEM(PLAY_COUNT_TEXT, PlayCountText)
        TREAD_ITEM(PLAYTECH_ANNOTATION, PlayTechAnnotation)
        TREAD_ITEM(CAPO, Capo)
        TREAD_ITEM(STRING_TUNINGS, StringTunings)
        TREAD_ITEM(REHEARSAL_MARK, RehearsalMark)
        TREAD_ITEM(INSTRUMENT_CHANGE, InstrumentChange)
        TREAD_ITEM(FRET_DIAGRAM, FretDiagram)
        TREAD_ITEM(HARMONY, Harmony)
        TREAD_ITEM(HARP_DIAGRAM, HarpPedalDiagram)
        TREAD_ITEM(HARMONIC_MARK, HarmonicMark)
        TREAD_ITEM(STICKING, Sticking)
        TREAD_ITEM(SYSTEM_TEXT, StaffTextBase)
        TREAD_ITEM(MEASURE_NUMBER, MeasureNumberBase)
        TREAD_ITEM(MMREST_RANGE, MeasureNumberBase)
        TREAD_ITEM(SLUR, Slur)
        TREAD_ITEM(TIE, Tie)
        TREAD_ITEM(LAISSEZ_VIB, LaissezVib)
        TREAD_ITEM(PARTIAL_TIE, PartialTie)
        TREAD_ITEM(VOLTA, Volta)
        TREAD_ITEM(HAIRPIN, Hairpin)
        TREAD_ITEM(OTTAVA, Ottava)
        TREAD_ITEM(TRILL, Trill)
        TREAD_ITEM(LET_RING, LetRing)
        TREAD_ITEM(GRADUAL_TEMPO_CHANGE, GradualTempoChange)
        TREAD_ITEM(VIBRATO, Vibrato)
        TREAD_ITEM(PALM_MUTE, PalmMute)
        TREAD_ITEM(RASGUEADO, Rasgueado)
        TREAD_ITEM(TEXTLINE, TextLine)
        TREAD_ITEM(PEDAL, Pedal)
        TREAD_ITEM(LYRICSLINE, LyricsLine)
        TREAD_ITEM(PARTIAL_LYRICSLINE, PartialLyricsLine)
        TREAD_ITEM(GLISSANDO, Glissando)
        TREAD_ITEM(NOTELINE, NoteLine)
        TREAD_ITEM(GUITAR_BEND, GuitarBend)
        TREAD_ITEM(HAMMER_ON_PULL_OFF, HammerOnPullOff)
        TREAD_ITEM(WHAMMY_BAR, TextLineBase)
        TREAD_ITEM(PICK_SCRAPE, TextLineBase)
        TREAD_ITEM(LAYOUT_BREAK, LayoutBreak)
        TREAD_ITEM(SYSTEM_DIVIDER, SystemDivider)
        TREAD_ITEM(STAFFTYPE_CHANGE, StaffTypeChange)
        TREAD_ITEM(SPACER, Spacer)
        TREAD_ITEM(STAFF_STATE, StaffState)
        TREAD_ITEM(PAGE, Page)
        TREAD_ITEM(SYSTEM, System)
        TREAD_ITEM(SEGMENT, Segment)
        TREAD_ITEM(BRACKET, Bracket)
        TREAD_ITEM(HBOX, HBox)
        TREAD_ITEM(VBOX, VBox)
        TREAD_ITEM(TBOX, TBox)
        TREAD_ITEM(FBOX, FBox)
    default:
        // A type with no case lands here. It is marked unreachable and the error is logged with
        // the type name. The element is not consumed on this path.
        UNREACHABLE;
        LOGE() << "Not implemented read for type: " << item->typeName();
        break;
    }
#undef TREAD_ITEM
}

// ---------------------------------------------------------------------------------------------
// Common item tags and properties

bool TRead::readItemProperties(EngravingItem* item, XmlReader& e, ReadContext& ctx)
{
    // The tag is tested against an ordered chain, and the first branch that takes it consumes the
    // element and makes the result true. A false result leaves the element unread, so the caller
    // can try its own tags or call unknown(). Order matters: a tag matched early by a property
    // name never reaches a later branch.
    const AsciiStringView tag(e.name());
    const bool v400 = ctx.isFormat400();
    // legacy marks files that link items by location. Those use "linked"/"linkedMain", "tick",
    // "pos" and "selected", while newer files use "eid" and "linkedTo".
    const bool legacy = ctx.linksByLocation();

    // Element ids are read only for formats after 4.00. In 4.00 files an "eid" tag falls through
    // to the later branches.
    if (tag == "eid" && !v400) {
        readItemEID(item, e);
    } else if (readProperty(item, tag, e, ctx, Pid::SIZE_IS_SPATIUM_DEPENDENT)) {
    } else if (readProperty(item, tag, e, ctx, Pid::OFFSET)) {
    } else if (readProperty(item, tag, e, ctx, Pid::MIN_DISTANCE)) {
    } else if (readProperty(item, tag, e, ctx, Pid::AUTOPLACE)) {
    } else if (tag == "track") {
        // Track numbers in the file are relative to the context's track offset. For example, track
        // 2 read with offset 8 becomes track 10.
        item->setTrack(track_idx_t(e.readInt() + ctx.trackOffset()));
    } else if (tag == "color") {
        item->setColor(e.readColor());
    } else if (tag == "visible") {
        // Any nonzero integer makes the item visible, and 0 hides it.
        item->setVisible(e.readInt());
    } else if (tag == "linkedTo" && !legacy) {
        readItemLink(item, e, ctx);
    } else if (legacy && tag == "selected") {
        // The selection state of older files is read and dropped, so it never reaches the item.
        e.readInt();
    } else if (legacy && (tag == "linked" || tag == "linkedMain")) {
        // Location-based links are resolved by the 4.10 reader. The context is handed to it as the
        // 4.10 context type.
        read410::TRead::readItemLinks(item, e, static_cast<read410::ReadContext&>(ctx));
    } else if (!v400 && readProperty(item, tag, e, ctx, Pid::POSITION_LINKED_TO_MASTER)) {
    } else if (!v400 && readProperty(item, tag, e, ctx, Pid::APPEARANCE_LINKED_TO_MASTER)) {
    } else if (!v400 && readProperty(item, tag, e, ctx, Pid::EXCLUDE_FROM_PARTS)) {
    } else if (legacy && tag == "tick") {
        // A negative tick is ignored. Otherwise the value is scaled by ctx.fileDivision and
        // checked by rw::readTick. Only an accepted tick becomes the context's current tick, which
        // later elements use. The item itself is not changed.
        const int val = e.readInt();
        if (val >= 0) {
            if (const std::optional<Fraction> tick = rw::readTick(e, ctx.fileDivision(val))) {
                ctx.setTick(*tick);
            }
        }
    } else if (legacy && tag == "pos") {
        // An old "pos" element goes through the same conversion as an offset property: spatium
        // units or millimetres, depending on the item.
        readProperty(item, e, ctx, Pid::OFFSET);
    } else if (tag == "voice") {
        item->setVoice(voice_idx_t(e.readInt()));
    } else if (tag == "tag") {
        // The whole "tag" element is skipped, children included.
        e.skipCurrentElement();
    } else if (readProperty(item, tag, e, ctx, Pid::PLACEMENT)) {
    } else if (tag == "z") {
        item->setZ(e.readInt());
    } else if (!legacy && readProperty(item, tag, e, ctx, Pid::PARENTHESES)) {
    } else if (!legacy && tag == "Parenthesis") {
        Parenthesis* p = Factory::createParenthesis(item);
        read(p, e, ctx);
        p->setParent(item);
        p->setTrack(ctx.track());
        item->add(p);
    } else {
        return false;
    }
    return true;
}

bool TRead::readProperty(EngravingItem* item, const AsciiStringView& tag, XmlReader& xml, ReadContext& ctx, Pid pid)
{
    // Properties match by their file name only. On a mismatch nothing is read, so the caller's
    // chain can go on with the same element.
    if (tag != propertyName(pid)) {
        return false;
    }
    readProperty(item, xml, ctx, pid);
    return true;
}

void TRead::readProperty(EngravingItem* item, XmlReader& xml, ReadContext& ctx, Pid pid)
{
    // The score's spatium is used when the context has a score. Without one, the item's own
    // spatium is the fallback.
    const double sp = ctx.score() ? ctx.spatium() : item->spatium();
    PropertyValue v = readPropertyValue(pid, xml, ctx);

    switch (propertyType(pid)) {
    case P_TYPE::POINT: {
        // A value that did not parse as a point becomes the origin. Example: an offset of (1.5,
        // -2) on a spatium-dependent item with spatium 25 becomes (37.5, -50). On another item (1,
        // 0) becomes about (47.24, 0), because kTreadDpmm is 1200 / 25.4.
        const PointF p = v.type() == P_TYPE::POINT ? v.value<PointF>() : PointF();
        // Offsets that follow the spatium are stored in spatium units, others in millimetres.
        const double factor = item->offsetIsSpatiumDependent() ? sp : kTreadDpmm;
        v = PropertyValue(PointF(p.x() * factor, p.y() * factor));
        break;
    }
    // readPropertyValue returns MILLIMETRE properties as Spatium, and REAL is accepted too. Either
    // is multiplied by the spatium: 2.0 with spatium 24.8 gives 49.6. Any other value type gives
    // 0.
    case P_TYPE::MILLIMETRE: {
        double val = 0.0;
        if (v.type() == P_TYPE::SPATIUM) {
            val = v.value<Spatium>().val();
        } else if (v.type() == P_TYPE::REAL) {
            val = v.value<double>();
        }
        v = PropertyValue(Millimetre(val * sp));
        break;
    }
    default:
        break;
    }

    // Items with voice-assignment properties keep placement as a stem-like direction, so the value
    // is rewritten and stored under DIRECTION. A PLACEMENT_V value maps BELOW to DOWN and
    // everything else to UP. A value of any other type is read as an int, and a nonzero low eight
    // bits means below: 1 gives DOWN, 256 gives UP.
    if (pid == Pid::PLACEMENT && item->hasVoiceAssignmentProperties()) {
        const bool below = v.type() == P_TYPE::PLACEMENT_V ? v.value<PlacementV>() == PlacementV::BELOW
                           : (v.value<int>() & 0xff) != 0;
        v = PropertyValue(below ? DirectionV::DOWN : DirectionV::UP);
        pid = Pid::DIRECTION;
    }

    // The skip set is checked after the placement rewrite above, so a skipped DIRECTION also
    // blocks a rewritten placement. Both skip paths leave the property as it was.
    if (!v.isValid() || ctx.propertiesToSkip().count(pid)) {
        // A value type without a text form leaves the property as it was.
        return;
    }
    // Once a styled property takes the file's value, it is flagged unstyled, so a later style
    // change does not overwrite what the file set.
    item->setProperty(pid, v);
    if (item->isStyled(pid)) {
        item->setPropertyFlags(pid, PropertyFlags::UNSTYLED);
    }
}

bool TRead::readStyledProperty(EngravingItem* item, const AsciiStringView& tag, XmlReader& xml, ReadContext& ctx)
{
    // Items without a styled-property list can take no styled tag, so the caller goes on with
    // other tags.
    const ElementStyle* styled = item->styledProperties();
    if (!styled) {
        return false;
    }
    // Bold maps to bit 1, italic to 2, underline to 4 and strike to 8. Any other tag gives 0 and
    // cannot take the font-style branch below.
    const int fontBit = tag == "bold" ? 1 : tag == "italic" ? 2 : tag == "underline" ? 4 : tag == "strike" ? 8 : 0;
    for (const StyledProperty& spp : *styled) {
        if (tag == propertyName(spp.pid)) {
            readProperty(item, xml, ctx, spp.pid);
            return true;
        }
        // A font style is written as one element per changed bit, never as "fontStyle".
        if (fontBit && spp.pid == Pid::FONT_STYLE) {
            const bool on = xml.readInt() != 0;
            // The value is read before the skip check, so the element is consumed even when
            // FONT_STYLE is skipped.
            if (ctx.propertiesToSkip().count(Pid::FONT_STYLE)) {
                return true;
            }
            const int fs = item->getProperty(Pid::FONT_STYLE).toInt();
            item->setProperty(Pid::FONT_STYLE, on ? (fs | fontBit) : (fs & ~fontBit));
            if (item->isStyled(Pid::FONT_STYLE)) {
                item->setPropertyFlags(Pid::FONT_STYLE, PropertyFlags::UNSTYLED);
            }
            return true;
        }
    }
    return false;
}

namespace {
// Reads the element's ASCII text and converts it with TConv::fromXml, passing def as its fallback
// argument. The result is wrapped as a PropertyValue of type T.
template<typename T>
PropertyValue treadToken(XmlReader& e, T def)
{
    return PropertyValue::fromValue(TConv::fromXml(e.readAsciiText(), def));
}
}

PropertyValue TRead::readPropertyValue(Pid pid, XmlReader& e, ReadContext& ctx)
{
    // Format 4.00 has no text form for two of these types. Those elements are skipped quietly. The
    // nine types after them also trigger an assertion before being skipped. Each path returns an
    // invalid value, which readProperty treats as "leave the property unchanged".
    if (ctx.isFormat400()) {
        switch (propertyType(pid)) {
        case P_TYPE::INT_VECTOR:
        case P_TYPE::DURATION_TYPE_WITH_DOTS:
            // No text form in format 4.00: the element is passed over whole.
            e.skipCurrentElement();
            return PropertyValue();
        case P_TYPE::GLISSANDO_TYPE:
        case P_TYPE::ALIGN_H:
        case P_TYPE::TIE_PLACEMENT:
        case P_TYPE::PARENTHESES_MODE:
        case P_TYPE::PARTIAL_SPANNER_DIRECTION:
        case P_TYPE::MARKER_TYPE:
        case P_TYPE::VOICE_ASSIGNMENT:
        case P_TYPE::AUTO_ON_OFF:
        case P_TYPE::AUTO_CUSTOM_HIDE:
            ON_ASSERT_FAILED(!"unhandled PID type") {
            }
            e.skipCurrentElement();
            return PropertyValue();
        default:
            break;
        }
    }
    switch (propertyType(pid)) {
    case P_TYPE::BOOL:
        // A boolean is stored as an integer in the file, and any nonzero value is true.
        return PropertyValue(bool(e.readInt()));
    case P_TYPE::INT:
    case P_TYPE::ORNAMENT_SHOW_ACCIDENTAL:
    case P_TYPE::SLUR_STYLE_TYPE:
    case P_TYPE::CLEF_TO_BARLINE_POSITION:
        // These enumerations are stored as plain integers rather than as names, so they read like
        // INT.
        return PropertyValue(e.readInt());
    case P_TYPE::INT_VECTOR:
    case P_TYPE::DURATION_TYPE_WITH_DOTS:
        // Integer vectors are parsed from the element's full text by TConv::fromXml, starting from
        // an empty vector.
        return PropertyValue(TConv::fromXml(e.readText(), std::vector<int>()));
    case P_TYPE::REAL:
    case P_TYPE::BEATS_PER_SECOND:
        return PropertyValue(e.readDouble());
    case P_TYPE::STRING:
        return PropertyValue(e.readText());
    case P_TYPE::POINT:
        return PropertyValue(e.readPoint());
    case P_TYPE::SIZE:
        return PropertyValue(e.readSize());
    case P_TYPE::SCALE:
        return PropertyValue(e.readScale());
    case P_TYPE::SPATIUM:
    case P_TYPE::MILLIMETRE:
        // Both are read as Spatium. readProperty later turns MILLIMETRE properties into model
        // units by multiplying by the spatium.
        return PropertyValue(Spatium(e.readDouble()));
    case P_TYPE::SYM_ID:
        // Enumerated types stored by name go through treadToken. The second argument is the
        // fallback handed to TConv::fromXml, which for most types here is the enum's zero value.
        return treadToken(e, SymId::noSym);
    case P_TYPE::COLOR:
        return PropertyValue(e.readColor());
    case P_TYPE::FRACTION:
        return PropertyValue(e.readFraction());
    case P_TYPE::ORNAMENT_STYLE:
        return treadToken(e, OrnamentStyle(0));
    case P_TYPE::GLISSANDO_STYLE:
        return treadToken(e, GlissandoStyle(0));
    case P_TYPE::GLISSANDO_TYPE:
        return treadToken(e, GlissandoType(0));
    case P_TYPE::PLACEMENT_V:
        return treadToken(e, PlacementV(0));
    case P_TYPE::PLACEMENT_H:
        return treadToken(e, PlacementH(0));
    case P_TYPE::TEXT_PLACE:
        return treadToken(e, TextPlace(0));
    case P_TYPE::DIRECTION_V:
        return treadToken(e, DirectionV(0));
    case P_TYPE::DIRECTION_H:
        return treadToken(e, DirectionH(0));
    case P_TYPE::ORIENTATION:
        return treadToken(e, Orientation(0));
    case P_TYPE::TIE_PLACEMENT:
        return treadToken(e, TiePlacement(0));
    case P_TYPE::PARENTHESES_MODE:
        return treadToken(e, ParenthesesMode(0));
    case P_TYPE::CHANGE_METHOD:
        return treadToken(e, ChangeMethod(0));
    case P_TYPE::VELO_TYPE:
        return treadToken(e, VeloType(0));
    case P_TYPE::NOTE_HEAD_GROUP:
        return treadToken(e, NoteHeadGroup(0));
    case P_TYPE::CLEF_TYPE:
        return treadToken(e, ClefType(0));
    case P_TYPE::DYNAMIC_TYPE:
        return treadToken(e, DynamicType(0));
    case P_TYPE::LINE_TYPE:
        return treadToken(e, LineType(0));
    case P_TYPE::HOOK_TYPE:
        return treadToken(e, HookType(0));
    case P_TYPE::KEY_MODE:
        return treadToken(e, KeyMode(0));
    case P_TYPE::TEXT_STYLE_TYPE:
        return treadToken(e, TextStyleType(0));
    case P_TYPE::PLAYING_TECHNIQUE_TYPE:
        return treadToken(e, PlayingTechniqueType(0));
    case P_TYPE::VOICE_ASSIGNMENT:
        return treadToken(e, VoiceAssignment(0));
    case P_TYPE::AUTO_ON_OFF:
        return treadToken(e, AutoOnOff(0));
    case P_TYPE::AUTO_CUSTOM_HIDE:
        return treadToken(e, AutoCustomHide(0));
    case P_TYPE::ALIGN_H:
        // Horizontal alignment falls back to HCENTER, not to the enum's zero value.
        return treadToken(e, AlignH::HCENTER);
    case P_TYPE::ALIGN:
        // Full alignment and ornament intervals are parsed from readText rather than from the
        // ASCII view.
        return PropertyValue(TConv::fromXml(e.readText(), Align()));
    case P_TYPE::ORNAMENT_INTERVAL:
        return PropertyValue(TConv::fromXml(e.readText(), OrnamentInterval()));
    case P_TYPE::LAYOUT_BREAK_TYPE:
        return treadToken(e, LayoutBreakType::NOBREAK);
    case P_TYPE::BAR_LINE_TYPE:
        return treadToken(e, BarLineType::NORMAL);
    case P_TYPE::NOTE_HEAD_TYPE:
        return treadToken(e, NoteHeadType::HEAD_AUTO);
    case P_TYPE::NOTE_HEAD_SCHEME:
        return treadToken(e, NoteHeadScheme::HEAD_AUTO);
    case P_TYPE::GRADUAL_TEMPO_CHANGE_TYPE:
        return treadToken(e, GradualTempoChangeType::Undefined);
    case P_TYPE::PARTIAL_SPANNER_DIRECTION:
        return treadToken(e, PartialSpannerDirection::OUTGOING);
    case P_TYPE::MARKER_TYPE:
        return treadToken(e, MarkerType::USER);
    case P_TYPE::BEAM_MODE:
        // The beam mode of a chord is read by the chord reader; here it is passed over whole.
        e.skipCurrentElement();
        return PropertyValue();
    case P_TYPE::GROUP_NODES: {
        // Group nodes are read through the Groups reader, and only the node list is kept as the
        // value.
        Groups g;
        read(&g, e, ctx);
        return PropertyValue(g.nodes());
    }
    default:
        // Any type not listed above asserts, skips its element and yields an invalid value.
        ON_ASSERT_FAILED(!"unhandled PID type") {
        }
        e.skipCurrentElement();
        break;
    }
    return PropertyValue();
}

void TRead::readItemEID(EngravingObject* item, XmlReader& xml)
{
    // The id text is read as ASCII and parsed. An invalid id asserts and returns, so the item
    // keeps whatever id it had.
    const AsciiStringView text = xml.readAsciiText();
    const EID eid = EID::fromStdString(std::string_view(text.ascii(), text.size()));
    ON_ASSERT_FAILED(eid.isValid()) {
        return;
    }
    item->setEID(eid);
}

void TRead::readItemLink(EngravingItem* item, XmlReader& xml, ReadContext& ctx)
{
    // The id is parsed like in readItemEID, but the assertion on an invalid id has an empty body,
    // so the lookup below still runs.
    const AsciiStringView text = xml.readAsciiText();
    const EID eid = EID::fromStdString(std::string_view(text.ascii(), text.size()));
    ON_ASSERT_FAILED(eid.isValid()) {
    }
    // Linked items are found through the master score's id register. Without a score there is no
    // master, mainElement stays null, and the failure is logged with the context's current tick.
    MasterScore* master = ctx.score() ? ctx.score()->masterScore() : nullptr;
    EngravingObject* mainElement = master ? master->getEIDRegister()->itemFromEID(eid) : nullptr;
    const Fraction tick = ctx.tick();
    ON_ASSERT_FAILED(mainElement) {
        LOGE() << "Link failed: Main linked element not found for " << item->typeName() << " at "
               << tick.numerator() << "/" << tick.denominator();
        return;
    }
    // Linking requires the exact same element type on both sides. Any mismatch is logged and no
    // link is made.
    ON_ASSERT_FAILED(mainElement->type() == item->type()) {
        LOGE() << "Link failed: Main element type (" << mainElement->typeName()
               << ") does not match linked item type (" << item->typeName() << ") at "
               << tick.numerator() << "/" << tick.denominator();
        return;
    }
    item->linkTo(mainElement);
}

void TRead::read(Location* l, XmlReader& e, ReadContext&)
{
    // Each child sets one coordinate of the location. "timeTick" is true for any nonzero value,
    // and unknown children go to e.unknown().
    while (e.readNextStartElement()) {
        const AsciiStringView tag(e.name());
        if (tag == "staves") {
            l->setStaff(e.readInt());
        } else if (tag == "voices") {
            l->setVoice(e.readInt());
        } else if (tag == "measures") {
            l->setMeasure(e.readInt());
        } else if (tag == "fractions") {
            l->setFrac(e.readFraction());
        } else if (tag == "grace") {
            l->setGraceIndex(e.readInt());
        } else if (tag == "notes") {
            l->setNote(e.readInt());
        } else if (tag == "timeTick") {
            l->setIsTimeTick(e.readInt() != 0);
        } else {
            e.unknown();
        }
    }
}

void TRead::read(Groups* g, XmlReader& e, ReadContext&)
{
    // Each Node takes pos and action from its attributes, each defaulting to 0, and its body is
    // skipped. For example, pos="8" action="1" gives a node {8, 1}. The collected list replaces
    // the whole Groups value at the end.
    std::vector<GroupNode> nodes;
    while (e.readNextStartElement()) {
        if (e.name() == "Node") {
            GroupNode n;
            n.pos = e.intAttribute("pos", 0);
            n.action = e.intAttribute("action", 0);
            nodes.push_back(n);
            e.skipCurrentElement();
        } else {
            e.unknown();
        }
    }
    *g = Groups(nodes);
}

// ---------------------------------------------------------------------------------------------
// Fret diagram content without a score

namespace {
// Reads the inner content of a fret diagram. Each "string" element names a string and holds its
// dots, marker and fingering, and each "barre" element names a span and a fret.
void treadFretDiagramContent(FretDiagram* item, XmlReader& e)
{
    while (e.readNextStartElement()) {
        const AsciiStringView tag(e.name());
        if (tag == "string") {
            // The children of one string element are read in a nested loop. Every dot and marker
            // found there goes to the string numbered no.
            const int no = e.intAttribute("no");
            while (e.readNextStartElement()) {
                const AsciiStringView stag(e.name());
                if (stag == "dot") {
                    const int fret = e.intAttribute("fret", 0);
                    // Each dot is placed at its fret with its named dot type. The third argument
                    // passed to setDot is constant true.
                    item->setDot(no, fret, true, FretItem::nameToDotType(e.readText()));
                } else if (stag == "marker") {
                    item->setMarker(no, FretItem::nameToMarkerType(e.readText()));
                } else if (stag == "fingering") {
                    // The per-string fingering is read and dropped. The diagram's fingering comes
                    // from the separate "fretFingering" tag.
                    e.readText();
                } else {
                    e.unknown();
                }
            }
        } else if (tag == "barre") {
            // Missing start or end attributes give -1. The element's text is the barre's fret.
            const int start = e.intAttribute("start", -1);
            const int end = e.intAttribute("end", -1);
            const int fret = e.readInt();
            item->setBarre(start, end, fret);
        } else {
            e.unknown();
        }
    }
}
}

// A fret diagram read without a context. Each known tag is written straight through setProperty,
// with no styled-flag handling.
void TRead::read(FretDiagram* item, XmlReader& e)
{
    while (e.readNextStartElement()) {
        const AsciiStringView tag(e.name());
        if (tag == "fretDiagram") {
            treadFretDiagramContent(item, e);
        } else if (tag == "mag") {
            item->setProperty(Pid::MAG, e.readDouble());
        } else if (tag == "frets") {
            item->setProperty(Pid::FRETS, e.readInt());
        } else if (tag == "strings") {
            item->setProperty(Pid::STRINGS, e.readInt());
        } else if (tag == "fretOffset") {
            item->setProperty(Pid::FRET_OFFSET, e.readInt());
        } else if (tag == "showNut") {
            item->setProperty(Pid::SHOW_NUT, e.readInt() != 0);
        } else if (tag == "orientation") {
            const String o = e.readText();
            // "horizontal" or "1" gives horizontal, and any other text gives vertical.
            item->setProperty(Pid::ORIENTATION, o == u"horizontal" || o == u"1" ? Orientation::HORIZONTAL : Orientation::VERTICAL);
        } else if (tag == "fretShowFingering") {
            item->setProperty(Pid::FRET_SHOW_FINGERING, e.readInt() != 0);
        } else if (tag == "fretFingering") {
            std::vector<int> fingering;
            // Comma-separated, with empty parts dropped and each part trimmed. For example, "0,
            // 1,,3" gives [0, 1, 3].
            for (const String& s : e.readText().split(u',', SplitBehavior::SkipEmptyParts)) {
                fingering.push_back(s.trimmed().toInt());
            }
            item->setProperty(Pid::FRET_FINGERING, fingering);
        } else if (tag == "excludeVerticalAlign") {
            item->setProperty(Pid::EXCLUDE_VERTICAL_ALIGN, e.readInt() != 0);
        } else {
            // A stored chord symbol belongs to the score reader proper.
            e.unknown();
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Spanner pieces

void TRead::readSpanner(XmlReader& e, ReadContext& ctx, EngravingItem* current, size_t track)
{
    // Made with new so that the class's own pool serves it.
    std::shared_ptr<ConnectorInfoReader> info(new ConnectorInfoReader(e, ctx, current, track == nidx ? -1 : int(track)));
    // A track of nidx is passed as -1, and any other track as its int value. Ownership of the info
    // object moves to readConnector.
    ConnectorInfoReader::readConnector(std::move(info), e, ctx);
}

// The same as the item overload, with the score as the connector's current object.
void TRead::readSpanner(XmlReader& e, ReadContext& ctx, Score* current, size_t track)
{
    std::shared_ptr<ConnectorInfoReader> info(new ConnectorInfoReader(e, ctx, current, track == nidx ? -1 : int(track)));
    ConnectorInfoReader::readConnector(std::move(info), e, ctx);
}

// ---------------------------------------------------------------------------------------------
// Parts, staves and instruments

namespace {
// Instrument clef "staff" numbers start at 1; a file cannot name more staves than this.
constexpr int kTreadMaxInstrumentStaves = 64;
// Bracket columns start at 0; the column count of a staff is bounded (formats before 4.60
// to columns 0 to 32).
constexpr int kTreadMaxBracketColumns = 64;
// Pre-4.60 limit: columns 0 to 32 give a count of 33.
constexpr int kTreadMaxBracketColumns410 = 33;
// MIDI ports and channels of formats before 4.60 are bounded before they reach the mapping.
constexpr int kTreadMaxMidiPort = 127;
// The MIDI port and channel limits are applied only by the channel reader for legacy files. Newer
// files pass their values through unclamped.
constexpr int kTreadMaxMidiChannel = 15;

int treadMaxBracketColumns(const ReadContext& ctx)
{
    // Legacy files get the 33-column limit, and newer files get 64.
    return ctx.linksByLocation() ? kTreadMaxBracketColumns410 : kTreadMaxBracketColumns;
}

bool treadBool(XmlReader& e)
{
    // Any nonzero integer reads as true.
    return e.readInt() != 0;
}

AutoOnOff treadAutoOnOff(XmlReader& e)
{
    // The text is converted with AUTO as TConv's fallback argument.
    return TConv::fromXml(e.readAsciiText(), AutoOnOff::AUTO);
}

// Percent values may carry one trailing "%".
int treadPercent(XmlReader& e)
{
    // One trailing "%" is removed before parsing. "75%" gives 75, and text that does not parse
    // gives 0.
    String s = e.readText();
    if (s.endsWith(u'%')) {
        s = s.left(s.size() - 1);
    }
    bool ok = false;
    const int v = s.toInt(&ok);
    return ok ? v : 0;
}

// An instrument without a drumset is first given the default one. The first Drum-related tag of an
// instrument then clears its drumset and sets the flag. From then on the file's entries add to a
// drumset that started empty, and it is cleared at most once. A null flag pointer skips the
// clearing.
void treadPrepareDrumset(Instrument* instr, bool* customDrumset)
{
    if (!instr->drumset()) {
        instr->setDrumset(&defaultDrumset());
    }
    if (customDrumset && !*customDrumset) {
        instr->drumset()->clear();
        *customDrumset = true;
    }
}

// A missing column attribute takes the staff's current bracket level count: a staff with 2 levels
// gets column 2. Columns outside 0 to maxColumns - 1 are logged and their element skipped. The
// type is checked by rw::enumFromFile in the range NO_BRACKET to LINE, with NO_BRACKET as
// fallback. A negative span becomes 0, and visibility defaults to 1.
void treadReadBracket(Staff* staff, XmlReader& e, int maxColumns, bool withColor)
{
    int col = e.intAttribute("col", -1);
    if (col == -1) {
        col = int(staff->bracketLevels());
    }
    if (col < 0 || col >= maxColumns) {
        LOGD() << "bracket column out of range: " << col;
        e.skipCurrentElement();
        return;
    }
    staff->setBracketType(size_t(col), rw::enumFromFile(e.intAttribute("type", -1), BracketType::NO_BRACKET, BracketType::LINE,
                                                        BracketType::NO_BRACKET, "bracket type"));
    staff->setBracketSpan(size_t(col), size_t(std::max(0, e.intAttribute("span", 0))));
    staff->setBracketVisible(size_t(col), e.intAttribute("visible", 1) != 0);
    // Bracket colours came with format 4.60; older files have attributes only.
    if (withColor && e.hasAttribute("color")) {
        const Color c = Color::fromString(e.attribute("color"));
        // A colour is applied only if a bracket object exists at that column, and colours that do
        // not parse are ignored.
        if (c.isValid() && size_t(col) < staff->brackets().size() && staff->brackets()[size_t(col)]) {
            staff->brackets()[size_t(col)]->setColor(c);
        }
    }
    e.skipCurrentElement();
}
}

void TRead::read(Part* p, XmlReader& e, ReadContext& ctx)
{
    // The id attribute is read first. An "id" child element, if present, replaces it.
    p->setId(treadPartId(e.attribute("id")));
    // Files before 4.60 stored one hide mode per staff; the part's settings come from them.
    rw::compat::StaffHideModes hideModes;
    // The outer hide-mode map is saved. For legacy files the context points at a local map while
    // the children are read, so each staff's "hideWhenEmpty" lands there. The outer pointer is
    // restored after the loop.
    rw::compat::StaffHideModes* outerHideModes = ctx.staffHideModes();
    if (ctx.linksByLocation()) {
        ctx.setStaffHideModes(&hideModes);
    }
    while (e.readNextStartElement()) {
        if (!readProperties(p, e, ctx)) {
            e.unknown();
        }
    }
    ctx.setStaffHideModes(outerHideModes);
    // An empty part name falls back to the track name of the part's instrument.
    if (p->partName().empty()) {
        p->setPartName(p->instrument()->trackName());
    }
    if (ctx.linksByLocation() && p->nstaves() > 0) {
        // For legacy files with at least one staff, the 4.00 reader turns the collected per-staff
        // modes, together with the style's hideEmptyStaves value, into the part's settings.
        read400::TRead::read(p, hideModes, ctx.style().value(Sid::hideEmptyStaves).value<bool>());
    }
}

bool TRead::readProperties(Part* p, XmlReader& e, ReadContext& ctx)
{
    const AsciiStringView tag(e.name());
    if (tag == "id") {
        p->setId(treadPartId(e.readText()));
    } else if (tag == "Staff") {
        // The staff is appended to the score before its children are read, so it is already part
        // of the score while its properties are set.
        Staff* staff = Factory::createStaff(p);
        p->score()->appendStaff(staff);
        while (e.readNextStartElement()) {
            if (!readProperties(staff, e, ctx)) {
                e.unknown();
            }
        }
    } else if (tag == "Instrument") {
        // The instrument is read with the part, so its channels can get MIDI mappings and track
        // ids, and it then becomes the part's main instrument.
        Instrument* instr = new Instrument();
        read(instr, e, ctx, p);
        p->setInstrument(instr, Part::MAIN_INSTRUMENT_TICK);
    } else if (tag == "name") {
        // "name" and "shortName" write into whatever instrument the part holds at this point, so
        // their order against the "Instrument" element decides which instrument gets them.
        p->instrument()->setLongName(e.readText());
    } else if (tag == "color") {
        p->setColor(e.readInt());
    } else if (tag == "shortName") {
        p->instrument()->setShortName(e.readText());
    } else if (tag == "trackName") {
        p->setPartName(e.readText());
    } else if (tag == "show") {
        p->setShow(treadBool(e));
    } else if (tag == "soloist") {
        p->setSoloist(treadBool(e));
    } else if (tag == "hideWhenEmpty" && !ctx.linksByLocation()) {
        p->setHideWhenEmpty(treadAutoOnOff(e));
    } else if (tag == "hideStavesWhenIndividuallyEmpty" && !ctx.linksByLocation()) {
        p->setHideStavesWhenIndividuallyEmpty(treadBool(e));
    } else if (tag == "preferSharpFlat") {
        // Format 4.00 had no "none": anything but sharps and flats is automatic there.
        const String v = e.readText();
        const bool noneKnown = !ctx.isFormat400();
        // "sharps" and "flats" map directly. "none" maps to NONE only outside format 4.00. Any
        // other text, including "none" in a 4.00 file, gives AUTO.
        p->setPreferSharpFlat(v == u"sharps" ? PreferSharpFlat::SHARPS
                              : v == u"flats" ? PreferSharpFlat::FLATS
                              : (v == u"none" && noneKnown) ? PreferSharpFlat::NONE : PreferSharpFlat::AUTO);
    } else {
        return false;
    }
    return true;
}

void TRead::read(Staff* s, XmlReader& e, ReadContext& ctx)
{
    while (e.readNextStartElement()) {
        if (!readProperties(s, e, ctx)) {
            e.unknown();
        }
    }
}

bool TRead::readProperties(Staff* s, XmlReader& e, ReadContext& ctx)
{
    const AsciiStringView tag(e.name());
    // All staff-type settings below apply to the staff type in force from tick 0.
    const Fraction tick0(0, 1);
    if (tag == "StaffType") {
        StaffType st;
        read(&st, e, ctx);
        s->setStaffType(tick0, st);
    } else if (tag == "invisible") {
        s->staffType(tick0)->setInvisible(treadBool(e));
    } else if (tag == "defaultClef") {
        // "defaultClef" sets both the concert and the transposing clef. A later
        // "defaultConcertClef" or "defaultTransposingClef" changes only its half.
        const ClefType ct = TConv::fromXml(e.readAsciiText(), ClefType::G);
        s->setDefaultClefType(ClefTypeList(ct, ct));
    } else if (tag == "defaultConcertClef") {
        ClefTypeList l = s->defaultClefType();
        l.concertClef = TConv::fromXml(e.readAsciiText(), ClefType::G);
        s->setDefaultClefType(l);
    } else if (tag == "defaultTransposingClef") {
        ClefTypeList l = s->defaultClefType();
        l.transposingClef = TConv::fromXml(e.readAsciiText(), ClefType::G);
        s->setDefaultClefType(l);
    } else if (tag == "hideWhenEmpty" && ctx.linksByLocation()) {
        // The staff's number goes to its part, which decides once all its staves are read.
        const int mode = e.readInt();
        // The low eight bits of the number are kept per staff. Outside a part read there is no
        // map, and the value is dropped.
        if (rw::compat::StaffHideModes* modes = ctx.staffHideModes()) {
            (*modes)[s] = rw::compat::StaffHideMode(uint8_t(mode & 0xff));
        }
    } else if (tag == "hideWhenEmpty") {
        s->setHideWhenEmpty(treadAutoOnOff(e));
    } else if (tag == "small" && ctx.linksByLocation()) {
        s->staffType(tick0)->setSmall(treadBool(e));
    } else if (tag == "cutaway") {
        s->setCutaway(treadBool(e));
    } else if (tag == "showIfSystemEmpty") {
        s->setShowIfEntireSystemEmpty(treadBool(e));
    } else if (tag == "hideSystemBarLine") {
        s->setHideSystemBarLine(treadBool(e));
    } else if (tag == "mergeMatchingRests" && ctx.linksByLocation() && (ctx.isFormat400() || ctx.tvxVersion() < 450)) {
        // Before 4.50 a plain flag: set means on, clear means automatic.
        s->setMergeMatchingRests(int(e.readInt() != 0 ? AutoOnOff::ON : AutoOnOff::AUTO));
    } else if (tag == "mergeMatchingRests") {
        s->setMergeMatchingRests(int(treadAutoOnOff(e)));
    } else if (tag == "isStaffVisible") {
        s->setVisible(treadBool(e));
    } else if (tag == "keylist") {
        // The key list is read with ticks already scaled to file division. Each event is then set
        // on the staff at that tick.
        KeyList keys;
        read(&keys, e, ctx);
        for (const auto& [tick, ev] : keys) {
            s->setKey(Fraction::fromTicks(tick), ev);
        }
    } else if (tag == "bracket") {
        // Bracket colours are accepted only from non-legacy files, and the column limit depends on
        // the format.
        treadReadBracket(s, e, treadMaxBracketColumns(ctx), !ctx.linksByLocation());
    } else if (tag == "barLineSpan") {
        // Values outside 0 and 1 are logged and clamped: -1 gives false and 3 gives true.
        const int v = e.readInt();
        if (v < 0) {
            LOGW() << "barLineSpan is negative: " << v;
            s->setBarLineSpan(false);
        } else if (v > 1) {
            LOGW() << "barLineSpan is > 1: " << v;
            s->setBarLineSpan(true);
        } else {
            s->setBarLineSpan(v == 1);
        }
    } else if (tag == "barLineSpanFrom") {
        s->setBarLineFrom(e.readInt());
    } else if (tag == "barLineSpanTo") {
        s->setBarLineTo(e.readInt());
    } else if (tag == "distOffset") {
        s->setDistOffset(Spatium(e.readDouble()));
    } else if (tag == "mag") {
        // The old staff magnification is read and dropped.
        e.readDouble(0.1, 10.0);
    } else if (tag == "eid" && !ctx.linksByLocation()) {
        readItemEID(s, e);
    } else if (tag == "linkedTo") {
        if (ctx.linksByLocation()) {
            // Legacy staves link by location through the 4.10 reader, while newer staves link by
            // element id.
            read410::TRead::readStaffLink(s, e, ctx);
        } else {
            readItemLink(s, e, ctx);
        }
    } else if (tag == "color") {
        s->staffType(tick0)->setColor(e.readColor());
    } else if (tag == "transposeDiatonic") {
        // Transposition values go to the context, not to the staff. The int8_t cast keeps only the
        // low byte.
        ctx.setTransposeDiatonic(int8_t(e.readInt()));
    } else if (tag == "transposeChromatic") {
        ctx.setTransposeChromatic(int8_t(e.readInt()));
    } else if (tag == "playbackVoice1") {
        // The tags playbackVoice1 to playbackVoice4 map to voice indexes 0 to 3.
        s->setPlaybackVoice(0, treadBool(e));
    } else if (tag == "playbackVoice2") {
        s->setPlaybackVoice(1, treadBool(e));
    } else if (tag == "playbackVoice3") {
        s->setPlaybackVoice(2, treadBool(e));
    } else if (tag == "playbackVoice4") {
        s->setPlaybackVoice(3, treadBool(e));
    } else if (tag == "showMeasureNumbers" && !ctx.linksByLocation()) {
        // Only non-legacy files carry this setting as a property.
        readProperty(s, e, ctx, Pid::SHOW_MEASURE_NUMBERS);
    } else {
        return false;
    }
    return true;
}

void TRead::read(StaffType* t, XmlReader& e, ReadContext& ctx)
{
    // The score is set first. The group attribute defaults to STANDARD, and a TAB group turns
    // generated key signatures off before the children are read, so a later "keysig" tag can turn
    // them back on.
    t->setScore(ctx.score());
    const StaffGroup group = TConv::fromXml(e.asciiAttribute("group"), StaffGroup::STANDARD);
    t->setGroup(group);
    if (group == StaffGroup::TAB) {
        t->setGenKeysig(false);
    }
    // This default is set before the children, so a non-legacy "fretUseTextStyle" tag could still
    // change it. For legacy files that tag is passed to unknown() instead.
    if (ctx.linksByLocation()) {
        // Older files name their fret font; the text style came later.
        t->setFretUseTextStyle(false);
    }
    while (e.readNextStartElement()) {
        const AsciiStringView tag(e.name());
        if (tag == "mag") {
            t->setUserMag(e.readDouble());
        } else if (tag == "name") {
            // The file's name is the preset key that the writer writes back (score writer)
            const String stName = e.readText();
            // The same text is kept both as the display name and as the XML name that the writer
            // writes back.
            t->setName(stName);
            t->setXmlName(stName);
        } else if (tag == "clef") {
            t->setGenClef(treadBool(e));
        } else if (tag == "lines") {
            // The line count is bounded like every count the file gives.
            t->setLines(std::clamp(e.readInt(), 0, StaffType::kMaxLines));
        } else if (tag == "small") {
            t->setSmall(treadBool(e));
        } else if (tag == "yoffset") {
            const double read = e.readDouble();
            // A non-finite offset becomes 0. Other values are clamped to plus or minus
            // rw::kMaxStaffTypeOffset, and any change is logged.
            const double kept = std::isfinite(read) ? std::clamp(read, -double(rw::kMaxStaffTypeOffset),
                                                                 double(rw::kMaxStaffTypeOffset)) : 0.0;
            if (kept != read) {
                LOGW() << "staff offset " << read << " out of range: " << kept << " used";
            }
            t->setYoffset(Spatium(kept));
        } else if (tag == "timesig") {
            t->setGenTimesig(treadBool(e));
        } else if (tag == "stemless") {
            // A nonzero value makes the staff stemless and hides back ties. 0 shows both. A later
            // "showBackTied" tag overrides the back-tie half.
            const int v = e.readInt();
            t->setStemless(v != 0);
            t->setShowBackTied(v == 0);
        } else if (tag == "barlines") {
            t->setShowBarlines(treadBool(e));
        } else if (tag == "stepOffset") {
            const int read = e.readInt();
            // Clamped to plus or minus rw::kMaxStaffTypeOffset, and the change is logged when the
            // value was out of range.
            const int kept = std::clamp(read, -rw::kMaxStaffTypeOffset, rw::kMaxStaffTypeOffset);
            if (kept != read) {
                LOGW() << "staff step offset " << read << " out of range: " << kept << " used";
            }
            t->setStepOffset(kept);
        } else if (tag == "lineDistance") {
            const double read = e.readDouble();
            // A non-finite distance becomes 1.0. Other values are clamped to the range from
            // rw::kMinLineDistance to rw::kMaxLineDistance.
            const double kept = std::isfinite(read)
                                ? std::clamp(read, rw::kMinLineDistance, rw::kMaxLineDistance) : 1.0;
            if (kept != read) {
                LOGW() << "staff line distance " << read << " out of range: " << kept << " used";
            }
            t->setLineDistance(Spatium(kept));
        } else if (tag == "noteheadScheme") {
            t->setNoteHeadScheme(TConv::fromXml(e.readAsciiText(), NoteHeadScheme::HEAD_NORMAL));
        } else if (tag == "keysig") {
            t->setGenKeysig(treadBool(e));
        } else if (tag == "ledgerlines") {
            t->setShowLedgerLines(treadBool(e));
        } else if (tag == "invisible") {
            t->setInvisible(treadBool(e));
        } else if (tag == "color") {
            t->setColor(e.readColor());
        } else if (tag == "durations") {
            t->setGenDurations(treadBool(e));
        } else if (tag == "durationFontName") {
            t->setDurationFontName(e.readText());
        } else if (tag == "durationFontSize") {
            t->setDurationFontSize(e.readDouble());
        } else if (tag == "durationFontY") {
            t->setDurationFontUserY(e.readDouble());
        } else if (tag == "fretFontName" && ctx.linksByLocation()) {
            // Legacy files name a fret font, which is taken as the fret preset.
            t->setFretPreset(e.readText());
        } else if (tag == "slashStyle" && ctx.linksByLocation()) {
            // The old slash style is read exactly like "stemless".
            const int v = e.readInt();
            t->setStemless(v != 0);
            t->setShowBackTied(v == 0);
        } else if ((tag == "fretPresetIdx" || tag == "fretUseTextStyle" || tag == "fretTextStyle") && ctx.linksByLocation()) {
            // Later settings of the fret marks: not this format's.
            e.unknown();
        } else if (tag == "fretPresetIdx") {
            // A negative index becomes 0.
            t->setFretPresetIdx(size_t(std::max(0, e.readInt())));
        } else if (tag == "fretFontSize") {
            t->setFretFontSize(e.readDouble());
        } else if (tag == "fretFontY") {
            t->setFretFontUserY(e.readDouble());
        } else if (tag == "fretUseTextStyle") {
            t->setFretUseTextStyle(treadBool(e));
        } else if (tag == "fretTextStyle") {
            t->setFretTextStyle(TConv::fromXml(e.readAsciiText(), TextStyleType::TAB_FRET_NUMBER));
        } else if (tag == "symbolRepeat") {
            // Out-of-range values fall back to NEVER through rw::enumFromFile.
            t->setSymRepeat(rw::enumFromFile(e.readInt(), TablatureSymbolRepeat::NEVER, TablatureSymbolRepeat::ALWAYS,
                                             TablatureSymbolRepeat::NEVER, "tablature symbol repeat"));
        } else if (tag == "linesThrough") {
            t->setLinesThrough(treadBool(e));
        } else if (tag == "minimStyle") {
            // Out-of-range values fall back to NONE.
            t->setMinimStyle(rw::enumFromFile(e.readInt(), TablatureMinimStyle::NONE, TablatureMinimStyle::SLASHED,
                                              TablatureMinimStyle::NONE, "tablature minim style"));
        } else if (tag == "onLines") {
            t->setOnLines(treadBool(e));
        } else if (tag == "showRests") {
            t->setShowRests(treadBool(e));
        } else if (tag == "stemsDown") {
            t->setStemsDown(treadBool(e));
        } else if (tag == "stemsThrough") {
            t->setStemsThrough(treadBool(e));
        } else if (tag == "upsideDown") {
            t->setUpsideDown(treadBool(e));
        } else if (tag == "showTabFingering") {
            t->setShowTabFingering(treadBool(e));
        } else if (tag == "useNumbers") {
            t->setUseNumbers(treadBool(e));
        } else if (tag == "showBackTied") {
            t->setShowBackTied(treadBool(e));
        } else {
            e.unknown();
        }
    }
}

void TRead::read(Instrument* instr, XmlReader& e, ReadContext& ctx, Part* part)
{
    // The channels are cleared first, so the file's channels replace any the instrument already
    // had. The customDrumset flag is shared by all children, so the drumset is cleared at most
    // once.
    instr->clearChannels();
    instr->setId(e.attribute("id"));
    bool customDrumset = false;
    bool readSingleNoteDynamics = false;
    while (e.readNextStartElement()) {
        if (e.name() == "singleNoteDynamics") {
            instr->setSingleNoteDynamics(treadBool(e));
            readSingleNoteDynamics = true;
        } else if (!readProperties(instr, e, ctx, part, &customDrumset)) {
            e.unknown();
        }
    }
    // completeAfterRead runs after every child is read. Single-note dynamics come from the
    // template only when the file had no tag for them.
    instr->completeAfterRead();
    if (!readSingleNoteDynamics) {
        instr->setSingleNoteDynamicsFromTemplate();
    }
}

bool TRead::readProperties(Instrument* instr, XmlReader& e, ReadContext& ctx, Part* part, bool* customDrumset)
{
    // The part id is one more than the score's current part count, for example 4 when 3 parts
    // exist. It is computed on every call, but only the "Channel" branch uses it. Without a part
    // or score, trackId stays default-constructed.
    InstrumentTrackId trackId;
    if (part && part->score()) {
        trackId.partId = ID(part->score()->parts().size() + 1);
        trackId.instrumentId = instr->id();
    }

    const AsciiStringView tag(e.name());
    if (tag == "soundId" && !ctx.isFormat400()) {
        instr->setSoundId(e.readText());
    } else if (tag == "longName" || tag == "shortName") {
        StaffName name;
        // In staff names, "<br/>" is turned into a line break only for non-legacy files.
        read(&name, e, !ctx.linksByLocation());
        if (tag == "longName") {
            instr->appendLongName(name);
        } else {
            instr->appendShortName(name);
        }
    } else if (tag == "trackName") {
        instr->setTrackName(e.readText());
    } else if (tag == "minPitchA") {
        instr->setMinPitchA(e.readInt());
    } else if (tag == "maxPitchA") {
        instr->setMaxPitchA(e.readInt());
    } else if (tag == "minPitchP") {
        instr->setMinPitchP(e.readInt());
    } else if (tag == "maxPitchP") {
        instr->setMaxPitchP(e.readInt());
    } else if (tag == "minPitch" && ctx.linksByLocation()) {
        // One range for both kinds of players in files before 4.60.
        const int v = e.readInt();
        // Legacy files have one range, so it is copied to both the A and the P limits.
        instr->setMinPitchA(v);
        instr->setMinPitchP(v);
    } else if (tag == "maxPitch" && ctx.linksByLocation()) {
        const int v = e.readInt();
        instr->setMaxPitchA(v);
        instr->setMaxPitchP(v);
    } else if (tag == "transposition" && ctx.linksByLocation()) {
        // Semitones only: the steps follow from them.
        const int c = e.readInt();
        // Only semitones are stored, and the diatonic steps are derived with
        // Interval::chromatic2diatonic.
        instr->setTranspose(Interval(Interval::chromatic2diatonic(c), c));
    } else if (tag == "transposeChromatic") {
        // Each of these tags changes one half of the current interval and keeps the other. The
        // int8_t cast keeps only the low byte of the file's value.
        Interval t = instr->transpose();
        t.chromatic = int8_t(e.readInt());
        instr->setTranspose(t);
    } else if (tag == "transposeDiatonic") {
        Interval t = instr->transpose();
        t.diatonic = int8_t(e.readInt());
        instr->setTranspose(t);
    } else if (tag == "instrumentId") {
        instr->setMusicXmlId(e.readText());
    } else if (tag == "useDrumset") {
        instr->setUseDrumset(treadBool(e));
        // Turning the drumset on assigns the default drumset. Turning it off leaves any existing
        // drumset in place.
        if (instr->useDrumset()) {
            instr->setDrumset(&defaultDrumset());
        }
    } else if (tag == "Drum") {
        // Both tags make sure the instrument has a drumset, cleared once per instrument, before
        // writing to it.
        treadPrepareDrumset(instr, customDrumset);
        instr->drumset()->loadDrum(e);
    } else if (tag == "percussionPanelColumns") {
        treadPrepareDrumset(instr, customDrumset);
        instr->drumset()->setPercussionPanelColumns(e.readInt());
    } else if (tag == "Tablature" || tag == "StringData") {
        StringData sd;
        // String data is read with the flag set for every format after 4.00.
        read(&sd, e, !ctx.isFormat400());
        instr->setStringData(sd);
    } else if (tag == "MidiAction") {
        NamedEventList a;
        read(&a, e);
        instr->addMidiAction(a);
    } else if (tag == "Articulation") {
        MidiArticulation a;
        read(&a, e);
        instr->addMidiArticulation(a);
    } else if (tag == "Channel" || tag == "channel") {
        InstrChannel* a = new InstrChannel();
        read(a, e, ctx, part, trackId);
        instr->appendChannel(a);
    } else if (tag == "clef" || tag == "concertClef" || tag == "transposingClef") {
        // Checked before counting from 0: the lowest int has no number below it.
        const int number = e.intAttribute("staff", 1);
        const ClefType ct = TConv::fromXml(e.readAsciiText(), ClefType::G);
        if (number < 1 || number > kTreadMaxInstrumentStaves) {
            LOGD() << "instrument clef for staff out of range: " << number;
            return true;
        }
        const int staff = number - 1;
        ClefTypeList l = instr->clefType(size_t(staff));
        // "clef" sets both halves. The other two tags set only their half of the existing entry
        // for that staff.
        if (tag == "clef") {
            l = ClefTypeList(ct, ct);
        } else if (tag == "concertClef") {
            l.concertClef = ct;
        } else {
            l.transposingClef = ct;
        }
        instr->setClefType(size_t(staff), l);
    } else if (tag == "glissandoStyle" && !ctx.isFormat400()) {
        instr->setGlissandoStyle(TConv::fromXml(e.readAsciiText(), GlissandoStyle::CHROMATIC));
    } else {
        return false;
    }
    return true;
}

void TRead::read(InstrChannel* c, XmlReader& e, ReadContext& ctx, Part* part, const InstrumentTrackId& instrId)
{
    // Change notifications are off while the channel is filled and turned back on after the loop.
    c->setNotifyChanges(false);
    const String name = e.attribute("name");
    // A missing or empty name attribute gives InstrChannel::DEFAULT_NAME.
    c->setName(name.empty() ? String::fromAscii(InstrChannel::DEFAULT_NAME) : name);

    // Mute and solo are not stored on the channel. They go into this compat record with the
    // instrument's track id, which is handed to the context after the loop.
    PartAudioSettingsCompat settings;
    settings.instrumentId = instrId;
    int midiPort = -1;
    int midiChannel = -1;
    while (e.readNextStartElement()) {
        const AsciiStringView tag(e.name());
        if (tag == "mute") {
            settings.mute = treadBool(e);
        } else if (tag == "solo") {
            settings.solo = treadBool(e);
        } else if (tag == "synti") {
            c->setSynti(e.readText());
        } else if (tag == "color") {
            c->setColor(e.readInt());
        } else if (tag == "program") {
            // The value attribute is used when present. If it is absent or is -1, the element's
            // text is the program, and otherwise the element is skipped.
            c->setProgram(e.intAttribute("value", -1));
            if (c->program() == -1) {
                c->setProgram(e.readInt());
            } else {
                e.skipCurrentElement();
            }
        } else if (tag == "midiPort") {
            // Legacy ports are clamped to 0 to 127 and legacy channels to 0 to 15. Newer files
            // pass their values through as read.
            midiPort = ctx.linksByLocation() ? std::clamp(e.readInt(), 0, kTreadMaxMidiPort) : e.readInt();
        } else if (tag == "controller") {
            const int ctrl = e.intAttribute("ctrl", 0);
            const int value = e.intAttribute("value", 0);
            // The 4.00 helper decides which controllers map to channel settings. Unmapped ones are
            // only logged.
            if (!read400::TRead::applyController(c, ctrl, value)) {
                // The channel's initialisation list is rebuilt from its settings; other
                // controllers have no setting to go to.
                LOGD() << "channel controller not kept: " << ctrl;
            }
            e.skipCurrentElement();
        } else if (tag == "MidiAction") {
            NamedEventList a;
            read(&a, e);
            c->midiActions().push_back(a);
        } else if (tag == "midiChannel") {
            midiChannel = ctx.linksByLocation() ? std::clamp(e.readInt(), 0, kTreadMaxMidiChannel) : e.readInt();
        } else if (tag == "Articulation") {
            MidiArticulation a;
            read(&a, e);
            c->articulations().push_back(a);
        } else {
            e.unknown();
        }
    }
    ctx.addPartAudioSettingCompat(settings);
    c->setNotifyChanges(true);
    // A MIDI mapping is added only when the file gave a port or a channel and the part belongs to
    // a master score. A missing one of the two is passed on as -1.
    if (part && (midiPort != -1 || midiChannel != -1) && part->score() && part->score()->isMaster()) {
        static_cast<MasterScore*>(part->score())->addMidiMapping(c, part, midiPort, midiChannel);
    }
}

void TRead::read(StaffName* n, XmlReader& e, bool lineBreaks)
{
    // readXml keeps inner markup, so "<br/>" can be turned into a newline before an HTML-prefixed
    // name is parsed.
    n->setPos(e.intAttribute("pos", 0));
    String name = e.readXml();
    if (lineBreaks) {
        lineBreakFromTag(name);
    }
    if (name.startsWith(u"<html>")) {
        name = HtmlParser::parse(name);
    }
    n->setName(name);
}

void TRead::read(StringData* d, XmlReader& e, bool useFlat)
{
    d->read(e, useFlat);
}

void TRead::read(NamedEventList* l, XmlReader& e)
{
    l->name = e.attribute("name");
    while (e.readNextStartElement()) {
        const AsciiStringView tag(e.name());
        if (tag == "program") {
            // A program becomes a controller event using kCtrlProgram. Values are cast to uint8_t,
            // so 300 becomes 44.
            l->events.emplace_back(kMeController, 0, kCtrlProgram, uint8_t(e.intAttribute("value", 0)));
            e.skipCurrentElement();
        } else if (tag == "controller") {
            l->events.emplace_back(kMeController, 0, uint8_t(e.intAttribute("ctrl", 0)), uint8_t(e.intAttribute("value", 0)));
            e.skipCurrentElement();
        } else if (tag == "descr") {
            l->descr = e.readText();
        } else {
            e.unknown();
        }
    }
}

void TRead::read(MidiArticulation* a, XmlReader& e)
{
    a->name = e.attribute("name");
    while (e.readNextStartElement()) {
        const AsciiStringView tag(e.name());
        if (tag == "velocity") {
            // Both values accept a trailing "%", and unparsable text gives 0.
            a->velocity = treadPercent(e);
        } else if (tag == "gateTime") {
            a->gateTime = treadPercent(e);
        } else if (tag == "descr") {
            a->descr = e.readText();
        } else {
            e.unknown();
        }
    }
}

void TRead::read(KeyList* l, XmlReader& e, ReadContext& ctx)
{
    while (e.readNextStartElement()) {
        if (e.name() == "key") {
            // Ticks are scaled by the file division. A "custom" attribute forces key 0 whatever
            // idx says, and the element body is skipped.
            const int tick = ctx.fileDivision(e.intAttribute("tick", 0));
            const int key = e.hasAttribute("custom") ? 0 : e.intAttribute("idx", 0);
            KeySigEvent ev;
            ev.setConcertKey(Key(key));
            l->setKey(tick, ev);
            e.skipCurrentElement();
        } else {
            e.unknown();
        }
    }
}

void TRead::read(TimeSigMap* m, XmlReader& e, ReadContext& ctx)
{
    const int fileDivision = ctx.fileDivision();
    while (e.readNextStartElement()) {
        if (e.name() == "sig") {
            SigEvent t;
            // The signature is read first, and its returned tick is then checked by rw::readTick.
            // The first rejected tick ends the loop. An event already at the same tick is deleted
            // before the add, so the last one in the file wins.
            const std::optional<Fraction> tick = rw::readTick(e, read(&t, e, fileDivision));
            if (!tick) {
                break;
            }
            m->del(tick->ticks());
            m->add(tick->ticks(), t);
        } else {
            e.unknown();
        }
    }
    // The map is normalized once, after all events are in.
    m->normalize();
}

int64_t TRead::read(SigEvent* ev, XmlReader& e, int fileDivision)
{
    // Missing numerators and denominators default to 1. The nominal pair stays -1, meaning absent,
    // unless both of its tags appear.
    const int tick = e.intAttribute("tick", 0);
    int numerator = 1;
    int denominator = 1;
    int denominator2 = -1;
    int numerator2 = -1;
    while (e.readNextStartElement()) {
        const AsciiStringView tag(e.name());
        if (tag == "nom") {
            numerator = e.readInt();
        } else if (tag == "denom") {
            denominator = e.readInt();
        } else if (tag == "nom2") {
            numerator2 = e.readInt();
        } else if (tag == "denom2") {
            denominator2 = e.readInt();
        } else {
            e.unknown();
        }
    }
    // Signatures that no measure can have would give the measures lengths the score cannot hold.
    Fraction actual(4, 4);
    // rw::signatureFromFile decides which signatures are allowed. A rejected actual signature
    // becomes 4/4.
    if (const std::optional<Fraction> checked = rw::signatureFromFile(numerator, denominator)) {
        actual = *checked;
    } else {
        LOGW() << "time signature " << numerator << "/" << denominator << " out of range: taken as 4/4";
    }
    // The nominal signature equals the actual one unless both nominal parts were given and
    // accepted.
    Fraction nominal = actual;
    if (numerator2 != -1 && denominator2 != -1) {
        if (const std::optional<Fraction> checked = rw::signatureFromFile(numerator2, denominator2)) {
            nominal = *checked;
        } else {
            LOGW() << "nominal time signature " << numerator2 << "/" << denominator2
                   << " out of range: taken as the actual one";
        }
    }
    *ev = SigEvent(actual, nominal, 0);
    // A zero file division gives tick 0. Otherwise the tick is rescaled in 64-bit arithmetic: 3840
    // at division 960 gives 1920.
    if (fileDivision == 0) {
        return 0;
    }
    return int64_t(tick) * 480 / fileDivision;
}

void TRead::read(Excerpt* ex, XmlReader& e, ReadContext&)
{
    // Part entries are indexes into the master score's parts. Indexes that are negative, too
    // large, or have no master are logged and skipped. The collected list replaces the excerpt's
    // parts at the end.
    MasterScore* master = ex->masterScore();
    std::vector<Part*> parts;
    while (e.readNextStartElement()) {
        const AsciiStringView tag(e.name());
        if (tag == "name" || tag == "title") {
            ex->setName(e.readText().trimmed(), false);
        } else if (tag == "part") {
            const int idx = e.readInt();
            if (master && idx >= 0 && size_t(idx) < master->parts().size()) {
                parts.push_back(master->parts()[size_t(idx)]);
            } else {
                LOGD() << "Excerpt::read: bad part index";
            }
        } else {
            e.unknown();
        }
    }
    ex->setParts(parts);
}

void TRead::lineBreakFromTag(String& str)
{
    // Every "<br/>" in the string is replaced in place.
    str.replace(u"<br/>", u"\n");
}

// ---------------------------------------------------------------------------------------------
// Frames, breaks and system items

namespace {
//! What older files meant by a frame's size, applied once the frame is read.
void treadOldFrameSize(Box* b, ReadContext& ctx)
{
    // In 4.00 files at version 301 or below, horizontal, vertical and fret frames get auto-size
    // turned off. In legacy files below version 440, every frame except fret and text frames is
    // made spatium-dependent. The function is called after a frame's children, so these rules
    // override a "boxAutoSize" tag.
    if (ctx.isFormat400()) {
        // Frames of 3.01 and older files never grew with their content.
        if (ctx.tvxVersion() <= 301 && (b->isHBox() || b->isVBox() || b->isFBox())) {
            b->setAutoSizeEnabled(false);
        }
    } else if (ctx.linksByLocation() && ctx.tvxVersion() < 440 && !b->isFBox() && !b->isTBox()) {
        // Before 4.40 every frame's size followed the spatium.
        b->setFlag(ElementFlag::SIZE_NOT_SPATIUM_DEPENDENT, false);
    }
}
}

void TRead::readImageOn(MeasureBase* parent, XmlReader& e, ReadContext& ctx)
{
    // When Quenor::noImages is set, image elements are skipped whole.
    if (Quenor::noImages) {
        e.skipCurrentElement();
        return;
    }
    // The image takes the context's current track and is added to the frame only after it is read.
    Image* image = new Image(parent);
    image->setTrack(ctx.track());
    read(image, e, ctx);
    parent->add(image);
}

void TRead::read(Box* b, XmlReader& e, ReadContext& ctx)
{
    while (e.readNextStartElement()) {
        if (!readProperties(b, e, ctx)) {
            e.unknown();
        }
    }
    treadOldFrameSize(b, ctx);
}

bool TRead::readProperties(Box* b, XmlReader& e, ReadContext& ctx)
{
    const AsciiStringView tag(e.name());
    if (tag == "Text") {
        // A text frame reads into its own text object. Other frames get a new text, which is
        // deleted if its XML text comes out empty.
        if (b->isTBox()) {
            read(static_cast<TBox*>(b)->text(), e, ctx);
        } else {
            Text* t = Factory::createText(b, TextStyleType::DEFAULT);
            read(t, e, ctx);
            if (t->xmlText().empty()) {
                LOGD() << "read empty text";
                delete t;
            } else {
                b->add(t);
            }
        }
    } else if (tag == "width") {
        b->setBoxWidth(Spatium(e.readDouble()));
    } else if (tag == "height") {
        b->setBoxHeight(Spatium(e.readDouble()));
    } else if (tag == "topGap") {
        b->setTopGap(Spatium(e.readDouble()));
        // Gaps read from the file are flagged unstyled, so style changes do not reset them.
        b->setPropertyFlags(Pid::TOP_GAP, PropertyFlags::UNSTYLED);
    } else if (tag == "bottomGap") {
        b->setBottomGap(Spatium(e.readDouble()));
        b->setPropertyFlags(Pid::BOTTOM_GAP, PropertyFlags::UNSTYLED);
    } else if (tag == "leftMargin") {
        b->setLeftMargin(e.readDouble());
    } else if (tag == "rightMargin") {
        b->setRightMargin(e.readDouble());
    } else if (tag == "topMargin") {
        b->setTopMargin(e.readDouble());
    } else if (tag == "bottomMargin") {
        b->setBottomMargin(e.readDouble());
    } else if (tag == "boxAutoSize") {
        b->setAutoSizeEnabled(treadBool(e));
    } else if (tag == "Image") {
        readImageOn(b, e, ctx);
    } else if (tag == "Symbol") {
        Symbol* s = new Symbol(b);
        read(s, e, ctx);
        b->add(s);
    } else if (tag == "FretDiagram") {
        // The diagram is created on the context's dummy segment and then added to the frame.
        FretDiagram* f = Factory::createFretDiagram(ctx.dummy()->segment());
        read(f, e, ctx);
        b->add(f);
    } else if (tag == "HBox" || tag == "VBox") {
        EngravingObject* parent = b->explicitParent();
        // Nested frames are taken only inside a frame whose parent is a system. The new frame is
        // created with that system and then added to the outer frame.
        if (!parent || !parent->isSystem()) {
            // Nested frames belong to frames placed in a system; elsewhere they have no place.
            LOGD() << "nested frame outside a system: skipped";
            e.skipCurrentElement();
            return true;
        }
        System* system = static_cast<System*>(parent);
        if (tag == "HBox") {
            HBox* hb = Factory::createHBox(system);
            read(hb, e, ctx);
            b->add(hb);
        } else {
            VBox* vb = Factory::createVBox(system);
            // The vertical frame is read through the Box overload, the same route that read(VBox*)
            // takes.
            read(static_cast<Box*>(vb), e, ctx);
            b->add(vb);
        }
    } else if (!ctx.linksByLocation() && readProperty(b, tag, e, ctx, Pid::PADDING_TO_NOTATION_ABOVE)) {
    } else if (!ctx.linksByLocation() && readProperty(b, tag, e, ctx, Pid::PADDING_TO_NOTATION_BELOW)) {
    } else {
        // Tags no frame branch takes go to the measure-base reader, and from there to the common
        // item tags.
        return readProperties(static_cast<MeasureBase*>(b), e, ctx);
    }
    return true;
}

void TRead::read(HBox* b, XmlReader& e, ReadContext& ctx)
{
    while (e.readNextStartElement()) {
        if (!readProperties(b, e, ctx)) {
            e.unknown();
        }
    }
    treadOldFrameSize(b, ctx);
}

bool TRead::readProperties(HBox* b, XmlReader& e, ReadContext& ctx)
{
    // Horizontal frames take one extra property before the shared frame tags.
    if (readProperty(b, e.name(), e, ctx, Pid::CREATE_SYSTEM_HEADER)) {
        return true;
    }
    return readProperties(static_cast<Box*>(b), e, ctx);
}

void TRead::read(VBox* b, XmlReader& e, ReadContext& ctx)
{
    read(static_cast<Box*>(b), e, ctx);
}

void TRead::read(FBox* b, XmlReader& e, ReadContext& ctx)
{
    // These six fret-frame properties are tried in order for each tag, and the first name match
    // takes the element.
    static const Pid fboxPids[] = {
        Pid::FRET_FRAME_TEXT_SCALE, Pid::FRET_FRAME_DIAGRAM_SCALE, Pid::FRET_FRAME_COLUMN_GAP,
        Pid::FRET_FRAME_ROW_GAP, Pid::FRET_FRAME_CHORDS_PER_ROW, Pid::FRET_FRAME_HORIZONTAL_ALIGN,
    };
    // Fret frames had no settings of their own before format 4.10.
    const bool fretFrameTags = !ctx.isFormat400();
    while (e.readNextStartElement()) {
        const AsciiStringView tag(e.name());
        bool taken = false;
        for (Pid pid : fboxPids) {
            if (fretFrameTags && readProperty(b, tag, e, ctx, pid)) {
                taken = true;
                break;
            }
        }
        if (!taken && !readProperties(static_cast<Box*>(b), e, ctx)) {
            e.unknown();
        }
    }
    treadOldFrameSize(b, ctx);
}

void TRead::read(TBox* b, XmlReader& e, ReadContext& ctx)
{
    while (e.readNextStartElement()) {
        // Text frames need no treadOldFrameSize call, since that function leaves text frames
        // unchanged in both of its branches.
        if (e.name() == "Text") {
            read(b->text(), e, ctx);
        } else if (!readProperties(static_cast<Box*>(b), e, ctx)) {
            e.unknown();
        }
    }
}

bool TRead::readBoxProperties(Box* b, XmlReader& e, ReadContext& ctx)
{
    // Horizontal frames are routed through their own overload, so CREATE_SYSTEM_HEADER is
    // recognized.
    if (b->isHBox()) {
        return readProperties(static_cast<HBox*>(b), e, ctx);
    }
    return readProperties(b, e, ctx);
}

bool TRead::readProperties(MeasureBase* b, XmlReader& e, ReadContext& ctx)
{
    const AsciiStringView tag(e.name());
    if (tag == "StaffTypeChange") {
        // The change gets its track and parent before it is read, and it is added after.
        StaffTypeChange* stc = Factory::createStaffTypeChange(b);
        stc->setTrack(ctx.track());
        stc->setParent(b);
        read(stc, e, ctx);
        b->add(stc);
    } else if (tag == "LayoutBreak") {
        LayoutBreak* lb = Factory::createLayoutBreak(b);
        read(lb, e, ctx);
        // A break is dropped if the measure already holds one of the same type. For example, a
        // second line break in one measure is deleted, and the first one stays.
        bool doubleBreak = false;
        switch (lb->layoutBreakType()) {
        case LayoutBreakType::LINE:
            doubleBreak = b->lineBreak();
            break;
        case LayoutBreakType::PAGE:
            doubleBreak = b->pageBreak();
            break;
        case LayoutBreakType::SECTION:
            doubleBreak = b->sectionBreak();
            break;
        case LayoutBreakType::NOBREAK:
            doubleBreak = b->noBreak();
            break;
        }
        if (doubleBreak) {
            LOGD() << "second layout break of one type in a measure: deleted";
            delete lb;
        } else {
            b->add(lb);
            // Redundant breaks are cleaned up right after each add.
            b->cleanupLayoutBreaks(false);
        }
    } else {
        return readItemProperties(b, e, ctx);
    }
    return true;
}

void TRead::read(LayoutBreak* b, XmlReader& e, ReadContext& ctx)
{
    // The break's own properties are tried first, and unmatched tags fall to the common item tags.
    static const Pid breakPids[] = {
        Pid::PAUSE, Pid::LAYOUT_BREAK_TYPE, Pid::SHOW_COURTESY_SIG, Pid::START_WITH_LONG_NAMES,
        Pid::START_WITH_MEASURE_ONE, Pid::FIRST_SYSTEM_INDENTATION,
    };
    // Format 4.00 breaks had no courtesy setting: the tag falls to the common item tags.
    const bool courtesyTag = !ctx.isFormat400();
    while (e.readNextStartElement()) {
        const AsciiStringView tag(e.name());
        bool taken = false;
        for (Pid pid : breakPids) {
            // In 4.00 files SHOW_COURTESY_SIG is never tried here.
            if ((courtesyTag || pid != Pid::SHOW_COURTESY_SIG) && readProperty(b, tag, e, ctx, pid)) {
                taken = true;
                break;
            }
        }
        if (!taken && !readItemProperties(b, e, ctx)) {
            e.unknown();
        }
    }
}

void TRead::read(Spacer* s, XmlReader& e, ReadContext& ctx)
{
    while (e.readNextStartElement()) {
        const AsciiStringView tag(e.name());
        if (tag == "subtype") {
            // The subtype is clamped to 0 to 2, so 5 gives 2.
            s->setSpacerType(SpacerType(std::clamp(e.readInt(), 0, 2)));
        } else if (tag == "space") {
            s->setGap(Spatium(e.readDouble()));
        } else if (!readItemProperties(s, e, ctx)) {
            e.unknown();
        }
    }
}

void TRead::read(StaffState* s, XmlReader& e, ReadContext& ctx)
{
    while (e.readNextStartElement()) {
        const AsciiStringView tag(e.name());
        if (tag == "Instrument") {
            Instrument i;
            // The instrument is read without a part, so no MIDI mapping is added and the channel
            // track ids stay default.
            read(&i, e, ctx, nullptr);
            s->setInstrument(&i);
        } else if (tag == "subtype") {
            // Out-of-range subtypes fall back to INSTRUMENT.
            s->setStaffStateType(rw::enumFromFile(e.readInt(), StaffStateType::INSTRUMENT, StaffStateType::INVISIBLE,
                                                  StaffStateType::INSTRUMENT, "staff state type"));
        } else if (!readItemProperties(s, e, ctx)) {
            e.unknown();
        }
    }
}

void TRead::read(StaffTypeChange* c, XmlReader& e, ReadContext& ctx)
{
    while (e.readNextStartElement()) {
        if (e.name() == "StaffType") {
            // The change takes ownership of the newly allocated staff type.
            StaffType* st = new StaffType();
            read(st, e, ctx);
            c->setStaffType(st, StaffTypeChange::Ownership::Owned);
        } else if (!readItemProperties(c, e, ctx)) {
            e.unknown();
        }
    }
}

void TRead::read(Bracket* b, XmlReader& e, ReadContext& ctx)
{
    // The bracket item is created on the dummy. Its type comes from the attribute, defaulting to
    // NORMAL.
    BracketItem* bi = Factory::createBracketItem(ctx.dummy());
    bi->setBracketType(TConv::fromXml(e.asciiAttribute("type"), BracketType::NORMAL));
    while (e.readNextStartElement()) {
        if (e.name() == "level") {
            // The level is clamped to the format's column range: 0 to 32 for legacy files and 0 to
            // 63 otherwise.
            bi->setColumn(size_t(std::clamp(e.readInt(), 0, treadMaxBracketColumns(ctx) - 1)));
        } else if (!readItemProperties(bi, e, ctx)) {
            e.unknown();
        }
    }
    b->setBracketItem(bi);
}

void TRead::read(Page* p, XmlReader& e, ReadContext& ctx)
{
    while (e.readNextStartElement()) {
        if (e.name() == "System") {
            // Systems are created on the dummy page and appended to the score's system list before
            // they are read.
            System* system = Factory::createSystem(ctx.dummy()->page());
            ctx.score()->systems().push_back(system);
            read(system, e, ctx);
        } else {
            e.unknown();
        }
        (void)p;
    }
}

void TRead::read(System* s, XmlReader& e, ReadContext& ctx)
{
    while (e.readNextStartElement()) {
        if (e.name() == "SystemDivider") {
            // Each divider is created with the system and added to it once read.
            SystemDivider* sd = new SystemDivider(s);
            read(sd, e, ctx);
            s->add(sd);
        } else {
            e.unknown();
        }
    }
}

void TRead::read(SystemDivider* d, XmlReader& e, ReadContext& ctx)
{
    // "left" gives a left divider, and any other value, including none, gives right. The rest of
    // the element is read as a symbol.
    d->setDividerType(e.attribute("type") == u"left" ? SystemDividerType::LEFT : SystemDividerType::RIGHT);
    read(static_cast<Symbol*>(d), e, ctx);
}

void TRead::read(Segment* s, XmlReader& e, ReadContext& ctx)
{
    while (e.readNextStartElement()) {
        const AsciiStringView tag(e.name());
        // The leading space is stored in spatium units.
        if (tag == "leadingSpace") {
            s->setExtraLeadingSpace(Spatium(e.readDouble()));
        } else if (tag == "trailingSpace" && ctx.linksByLocation()) {
            // Stored by older versions, never used: read and dropped.
            e.readDouble();
        } else if (tag == "subtype") {
            e.skipCurrentElement();
        } else {
            e.unknown();
        }
    }
}

void TRead::readSystemLocks(Score* score, XmlReader& e)
{
    while (e.readNextStartElement()) {
        if (e.name() == "systemLock") {
            readSystemLock(score, e);
        } else {
            e.unknown();
        }
    }
}

void TRead::readSystemLock(Score* score, XmlReader& e)
{
    MeasureBase* startMeas = nullptr;
    MeasureBase* endMeas = nullptr;
    MasterScore* master = score->masterScore();
    // The text is parsed as an element id and looked up in the master score's register. Items that
    // are not a measure or frame yield null.
    const auto lookup = [&](XmlReader& r) -> MeasureBase* {
        const AsciiStringView text = r.readAsciiText();
        const EID eid = EID::fromStdString(std::string_view(text.ascii(), text.size()));
        EngravingObject* obj = master ? master->getEIDRegister()->itemFromEID(eid) : nullptr;
        // An id may name any item; only a measure or frame can bound a lock.
        return obj && obj->isMeasureBase() ? static_cast<MeasureBase*>(obj) : nullptr;
    };
    while (e.readNextStartElement()) {
        const AsciiStringView tag(e.name());
        if (tag == "startMeasure") {
            startMeas = lookup(e);
        } else if (tag == "endMeasure") {
            endMeas = lookup(e);
        } else {
            e.unknown();
        }
    }
    // Both ends must resolve, or the assertion fires and no lock is added.
    ON_ASSERT_FAILED(startMeas && endMeas) {
        return;
    }
    score->addSystemLock(new SystemLock(startMeas, endMeas));
}

void TRead::readSystemDividers(Score* score, XmlReader& e, ReadContext& ctx)
{
    while (e.readNextStartElement()) {
        if (e.name() != "system") {
            e.unknown();
            continue;
        }
        // The system index defaults to 0.
        const int idx = e.intAttribute("idx", 0);
        while (e.readNextStartElement()) {
            if (e.name() != "SystemDivider") {
                e.unknown();
                continue;
            }
            SystemDivider* sd = new SystemDivider(ctx.dummy()->system());
            sd->setDividerType(e.attribute("type") == u"left" ? SystemDividerType::LEFT : SystemDividerType::RIGHT);
            // The divider is read fully before the index check, so the reader moves past it even
            // when it is then discarded.
            read(static_cast<Symbol*>(sd), e, ctx);
            // A negative index cannot name a system slot, so the divider is deleted.
            if (idx < 0) {
                delete sd;
                continue;
            }
            // The register keeps one divider per slot; one it replaces has no other owner.
            if (SystemDivider* old = score->systemDivider(size_t(idx), int(sd->dividerType()))) {
                delete old;
            }
            // The new divider takes the slot for its index and type.
            score->addSystemDivider(size_t(idx), sd);
        }
    }
}
}
