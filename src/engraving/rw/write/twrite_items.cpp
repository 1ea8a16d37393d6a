// The item dispatch and the rules every item writer shares: one property, the styled
// properties, the common item properties, element ids and links.

#include "twrite.h"

#include <cmath>
#include <vector>

#include "global/log.h"

#include "engraving/dom/accidental.h"
#include "engraving/iengravingconfiguration.h"
#include "engraving/dom/actionicon.h"
#include "engraving/dom/ambitus.h"
#include "engraving/dom/bagpipeembellishment.h"
#include "engraving/dom/bend.h"
#include "engraving/dom/capo.h"
#include "engraving/dom/chordbracket.h"
#include "engraving/dom/figuredbass.h"
#include "engraving/dom/fsymbol.h"
#include "engraving/dom/glissando.h"
#include "engraving/dom/guitarbend.h"
#include "engraving/dom/hammeronpulloff.h"
#include "engraving/dom/harppedaldiagram.h"
#include "engraving/dom/image.h"
#include "engraving/dom/page.h"
#include "engraving/dom/stringtunings.h"
#include "engraving/dom/system.h"
#include "engraving/dom/tapping.h"
#include "engraving/dom/tremolobar.h"
#include "engraving/dom/arpeggio.h"
#include "engraving/dom/articulation.h"
#include "engraving/dom/barline.h"
#include "engraving/dom/beam.h"
#include "engraving/dom/box.h"
#include "engraving/dom/bracket.h"
#include "engraving/dom/breath.h"
#include "engraving/dom/chord.h"
#include "engraving/dom/chordline.h"
#include "engraving/dom/clef.h"
#include "engraving/dom/dynamic.h"
#include "engraving/dom/expression.h"
#include "engraving/dom/fermata.h"
#include "engraving/dom/fingering.h"
#include "engraving/dom/instrumentchange.h"
#include "engraving/dom/playcounttext.h"
#include "engraving/dom/playtechannotation.h"
#include "engraving/dom/soundflag.h"
#include "engraving/dom/staffstate.h"
#include "engraving/dom/stafftypechange.h"
#include "engraving/dom/fretdiagram.h"
#include "engraving/dom/harmony.h"
#include "engraving/dom/ornament.h"
#include "engraving/dom/sline.h"
#include "engraving/dom/symbol.h"
#include "engraving/dom/hairpin.h"
#include "engraving/dom/hook.h"
#include "engraving/dom/itemcast.h"
#include "engraving/dom/jump.h"
#include "engraving/dom/keysig.h"
#include "engraving/dom/laissezvib.h"
#include "engraving/dom/layoutbreak.h"
#include "engraving/dom/ledgerline.h"
#include "engraving/dom/linkedobjects.h"
#include "engraving/dom/lyrics.h"
#include "engraving/dom/marker.h"
#include "engraving/dom/masterscore.h"
#include "engraving/dom/measure.h"
#include "engraving/dom/measurenumber.h"
#include "engraving/dom/measurerepeat.h"
#include "engraving/dom/mmrest.h"
#include "engraving/dom/mmrestrange.h"
#include "engraving/dom/note.h"
#include "engraving/dom/notedot.h"
#include "engraving/dom/ottava.h"
#include "engraving/dom/parenthesis.h"
#include "engraving/dom/partialtie.h"
#include "engraving/dom/pedal.h"
#include "engraving/dom/rehearsalmark.h"
#include "engraving/dom/rest.h"
#include "engraving/dom/score.h"
#include "engraving/dom/segment.h"
#include "engraving/dom/slur.h"
#include "engraving/dom/spacer.h"
#include "engraving/dom/stafftext.h"
#include "engraving/dom/stem.h"
#include "engraving/dom/stemslash.h"
#include "engraving/dom/sticking.h"
#include "engraving/dom/systemdivider.h"
#include "engraving/dom/systemlock.h"
#include "engraving/dom/systemtext.h"
#include "engraving/dom/tempotext.h"
#include "engraving/dom/text.h"
#include "engraving/dom/textline.h"
#include "engraving/dom/tie.h"
#include "engraving/dom/timesig.h"
#include "engraving/dom/tremolosinglechord.h"
#include "engraving/dom/tremolotwochord.h"
#include "engraving/dom/tuplet.h"
#include "engraving/dom/volta.h"
#include "engraving/rw/xmlwriter.h"
#include "engraving/style/style.h"

#include "writecontext.h"

using namespace orva;

namespace tes::engraving::write {
namespace {
// Raster units per millimetre: offsets that do not follow the spatium are stored in millimetres.
constexpr double kTwiDpmm = 1200.0 / 25.4;

// Gives back v unchanged when it is finite and 0.0 for NaN or ±infinity. Every scaled coordinate
// goes through it before being written, so dividing by a zero spatium puts 0 in the output instead
// of a non-number.
double twiFinite(double v)
{
    return std::isfinite(v) ? v : 0.0;
}

// Only ASCII letters, '_' and ':' may start a name. A tag or entity whose name begins with any
// other character, including a non-ASCII letter, is not recognised, and its '<' or '&' counts as
// stray text.
bool twiIsNameStart(char16_t c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_' || c == u':';
}

// Inside a name, digits, '-' and '.' are allowed on top of the start characters, so "h1" and
// "x.y-z" are single names.
bool twiIsNameChar(char16_t c)
{
    return twiIsNameStart(c) || (c >= u'0' && c <= u'9') || c == u'-' || c == u'.';
}

// The end of a well-formed entity reference starting at i ("&name;", "&#123;", "&#x1F;"),
// or 0 when there is none.
size_t twiEntityEnd(const String& s, size_t i)
{
    // s[i] is taken to be the '&' and is not checked, so j starts on the character after it.
    size_t j = i + 1;
    const size_t n = s.size();
    if (j < n && s.at(j).unicode() == u'#') {
        ++j;
        const bool hex = j < n && (s.at(j).unicode() == u'x' || s.at(j).unicode() == u'X');
        if (hex) {
            ++j;
        }
        // digits marks where the number should begin. If the loop consumes nothing, "&#;" or
        // "&#x;" is rejected below.
        const size_t digits = j;
        while (j < n) {
            const char16_t c = s.at(j).unicode();
            // Hex letters count only after an 'x'. In "&#1F;" the scan stops at 'F', which is not
            // ';', so the reference is rejected.
            const bool ok = (c >= u'0' && c <= u'9') || (hex && ((c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F')));
            if (!ok) {
                break;
            }
            ++j;
        }
        if (j == digits) {
            return 0;
        }
    } else {
        // Named references are checked only for shape, not against a list. "&foo;" counts as
        // well-formed, while "&1a;" does not.
        if (j >= n || !twiIsNameStart(s.at(j).unicode())) {
            return 0;
        }
        while (j < n && twiIsNameChar(s.at(j).unicode())) {
            ++j;
        }
    }
    // The ';' is required. For "&amp;" at i = 0 the name ends at j = 4, s[4] is ';', and 5 is
    // returned. For "&amp " the result is 0.
    return (j < n && s.at(j).unicode() == u';') ? j + 1 : 0;
}

// A tag starting at i: "<name attr="v" ...>", "</name>" or "<name .../>". Gives its end
// (one past ">"), its name, and whether it closes or is empty; 0 when it is not a tag.
size_t twiTagEnd(const String& s, size_t i, String& name, bool& closing, bool& empty)
{
    // s[i] is taken to be the '<'. The name and flags are written through the references even when
    // 0 is returned.
    const size_t n = s.size();
    size_t j = i + 1;
    closing = j < n && s.at(j).unicode() == u'/';
    empty = false;
    if (closing) {
        ++j;
    }
    // No whitespace is allowed between '<' (or "</") and the name. "< b>" is therefore not a tag.
    if (j >= n || !twiIsNameStart(s.at(j).unicode())) {
        return 0;
    }
    const size_t nameStart = j;
    while (j < n && twiIsNameChar(s.at(j).unicode())) {
        ++j;
    }
    name = s.mid(nameStart, j - nameStart);
    // Each pass of this loop either ends the tag, skips whitespace or consumes one whole
    // attribute. Attributes need not be separated by whitespace.
    while (j < n) {
        const char16_t c = s.at(j).unicode();
        if (c == u'>') {
            return j + 1;
        }
        // "/>" only ends an opening tag. In "</b/>" the '/' reaches the check below with closing
        // set, and the tag is rejected.
        if (c == u'/' && !closing && j + 1 < n && s.at(j + 1).unicode() == u'>') {
            empty = true;
            return j + 2;
        }
        if (c == u' ' || c == u'\t' || c == u'\n' || c == u'\r') {
            ++j;
            continue;
        }
        // A closing tag takes nothing but whitespace after its name. An opening tag accepts only
        // attribute names there, so stray characters such as "<b !>" are rejected.
        if (closing || !twiIsNameStart(c)) {
            return 0;
        }
        // An attribute: name = "value" or 'value', the value without "<".
        while (j < n && twiIsNameChar(s.at(j).unicode())) {
            ++j;
        }
        // '=' must follow the attribute name directly, and the quote must follow '=' directly.
        // "<font size = '3'>" is not a tag.
        if (j >= n || s.at(j).unicode() != u'=') {
            return 0;
        }
        ++j;
        if (j >= n || (s.at(j).unicode() != u'"' && s.at(j).unicode() != u'\'')) {
            return 0;
        }
        const char16_t quote = s.at(j).unicode();
        ++j;
        // The value runs to the matching quote, so "a'b" inside double quotes is fine. A raw '<'
        // or a malformed entity such as "&b" rejects the whole tag.
        while (j < n && s.at(j).unicode() != quote) {
            const char16_t v = s.at(j).unicode();
            if (v == u'<') {
                return 0;
            }
            if (v == u'&') {
                const size_t e = twiEntityEnd(s, j);
                if (!e) {
                    return 0;
                }
                j = e;
                continue;
            }
            ++j;
        }
        // A value that never closes its quote runs to the end of the string and is not a tag.
        if (j >= n) {
            return 0;
        }
        ++j;
    }
    // Running out of characters before '>' also means no tag.
    return 0;
}

void twiAppendEscaped(String& out, char16_t c)
{
    // Only '<' and '&' are escaped. '>' and quotes are copied as they are, since safeMarkup calls
    // this only for characters that did not start a tag or entity.
    if (c == u'<') {
        out += u"&lt;";
    } else if (c == u'&') {
        out += u"&amp;";
    } else {
        out += Char(c);
    }
}
}

// ---------------------------------------------------------------------------------------------
// Dispatch

void TWrite::writeItem(const EngravingItem* item, XmlWriter& xml, WriteContext& ctx)
{
    // A null pointer writes nothing. This also lets writeItems pass along lists with null entries.
    if (!item) {
        return;
    }
// Each use expands to a case that casts to Class and calls that class's write overload. Several
// element types share one overload: all four frame kinds go to Box, and note heads go to Symbol.
#define TWRITE_ITEM(Type, Class) \
case ElementType::Type: \
    write(item_cast<const Class*>(item), xml, ctx); \
    break;

    switch (item->type()) {
        TWRITE_ITEM(CHORD, Chord)
        TWRITE_ITEM(REST, Rest)
        TWRITE_ITEM(MMREST, MMRest)
        TWRITE_ITEM(MEASURE_REPEAT, MeasureRepeat)
        TWRITE_ITEM(STEM, Stem)
        TWRITE_ITEM(STEM_SLASH, StemSlash)
        TWRITE_ITEM(HOOK, Hook)
        TWRITE_ITEM(BEAM, Beam)
        TWRITE_ITEM(TUPLET, Tuplet)
        TWRITE_ITEM(TREMOLO_SINGLECHORD, TremoloSingleChord)
        TWRITE_ITEM(TREMOLO_TWOCHORD, TremoloTwoChord)
        TWRITE_ITEM(ARPEGGIO, Arpeggio)
        TWRITE_ITEM(CHORDLINE, ChordLine)
        TWRITE_ITEM(LEDGER_LINE, LedgerLine)
        TWRITE_ITEM(NOTE, Note)
        TWRITE_ITEM(NOTEDOT, NoteDot)
        TWRITE_ITEM(ACCIDENTAL, Accidental)
        TWRITE_ITEM(PARENTHESIS, Parenthesis)
        TWRITE_ITEM(ARTICULATION, Articulation)
        TWRITE_ITEM(FERMATA, Fermata)
        TWRITE_ITEM(BREATH, Breath)
        TWRITE_ITEM(SLUR, Slur)
        TWRITE_ITEM(TIE, Tie)
        TWRITE_ITEM(LAISSEZ_VIB, LaissezVib)
        TWRITE_ITEM(PARTIAL_TIE, PartialTie)
        TWRITE_ITEM(TEXT, Text)
        TWRITE_ITEM(STAFF_TEXT, StaffText)
        TWRITE_ITEM(SYSTEM_TEXT, SystemText)
        TWRITE_ITEM(TEMPO_TEXT, TempoText)
        TWRITE_ITEM(REHEARSAL_MARK, RehearsalMark)
        TWRITE_ITEM(DYNAMIC, Dynamic)
        TWRITE_ITEM(EXPRESSION, Expression)
        TWRITE_ITEM(FINGERING, Fingering)
        TWRITE_ITEM(STICKING, Sticking)
        TWRITE_ITEM(LYRICS, Lyrics)
        TWRITE_ITEM(JUMP, Jump)
        TWRITE_ITEM(MARKER, Marker)
        TWRITE_ITEM(MEASURE_NUMBER, MeasureNumber)
        TWRITE_ITEM(MMREST_RANGE, MMRestRange)
        TWRITE_ITEM(KEYSIG, KeySig)
        TWRITE_ITEM(TIMESIG, TimeSig)
        TWRITE_ITEM(CLEF, Clef)
        TWRITE_ITEM(BAR_LINE, BarLine)
        TWRITE_ITEM(BRACKET, Bracket)
        TWRITE_ITEM(HBOX, Box)
        TWRITE_ITEM(VBOX, Box)
        TWRITE_ITEM(TBOX, Box)
        TWRITE_ITEM(FBOX, Box)
        TWRITE_ITEM(LAYOUT_BREAK, LayoutBreak)
        TWRITE_ITEM(SPACER, Spacer)
        TWRITE_ITEM(HAIRPIN, Hairpin)
        TWRITE_ITEM(OTTAVA, Ottava)
        TWRITE_ITEM(PEDAL, Pedal)
        TWRITE_ITEM(VOLTA, Volta)
        TWRITE_ITEM(TEXTLINE, TextLine)
        TWRITE_ITEM(SEGMENT, Segment)
        TWRITE_ITEM(ORNAMENT, Ornament)
        TWRITE_ITEM(SYMBOL, Symbol)
        TWRITE_ITEM(NOTEHEAD, Symbol)
        TWRITE_ITEM(SYSTEM_DIVIDER, SystemDivider)
        TWRITE_ITEM(PLAY_COUNT_TEXT, PlayCountText)
        TWRITE_ITEM(PLAYTECH_ANNOTATION, PlayTechAnnotation)
        TWRITE_ITEM(SOUND_FLAG, SoundFlag)
        TWRITE_ITEM(INSTRUMENT_CHANGE, InstrumentChange)
        TWRITE_ITEM(STAFF_STATE, StaffState)
        TWRITE_ITEM(STAFFTYPE_CHANGE, StaffTypeChange)
        TWRITE_ITEM(BEND, Bend)
        TWRITE_ITEM(TREMOLOBAR, TremoloBar)
        TWRITE_ITEM(AMBITUS, Ambitus)
        TWRITE_ITEM(CHORD_BRACKET, ChordBracket)
        TWRITE_ITEM(HAMMER_ON_PULL_OFF, HammerOnPullOff)
        TWRITE_ITEM(TAPPING, Tapping)
        TWRITE_ITEM(FIGURED_BASS, FiguredBass)
        TWRITE_ITEM(HARP_DIAGRAM, HarpPedalDiagram)
        TWRITE_ITEM(CAPO, Capo)
        TWRITE_ITEM(STRING_TUNINGS, StringTunings)
        TWRITE_ITEM(FSYMBOL, FSymbol)
        TWRITE_ITEM(IMAGE, Image)
        TWRITE_ITEM(ACTION_ICON, ActionIcon)
        TWRITE_ITEM(PAGE, Page)
        TWRITE_ITEM(SYSTEM, System)
        TWRITE_ITEM(GLISSANDO, Glissando)
        TWRITE_ITEM(GUITAR_BEND, GuitarBend)
    case ElementType::BAGPIPE_EMBELLISHMENT:
        // The bagpipe embellishment overload takes no context.
        write(item_cast<const BagpipeEmbellishment*>(item), xml);
        break;
    // These spanners have no overload of their own. writeLine picks the properties per type and
    // chooses between the text-line block and the plain line properties.
    case ElementType::LET_RING:
    case ElementType::PALM_MUTE:
    case ElementType::PICK_SCRAPE:
    case ElementType::RASGUEADO:
    case ElementType::WHAMMY_BAR:
    case ElementType::HARMONIC_MARK:
    case ElementType::NOTELINE:
    case ElementType::GRADUAL_TEMPO_CHANGE:
    case ElementType::TRILL:
    case ElementType::VIBRATO:
    case ElementType::LYRICSLINE:
    case ElementType::PARTIAL_LYRICSLINE:
        writeLine(static_cast<const SLine*>(item), xml, ctx);
        break;
    // The fret diagram overload takes the context by pointer.
    case ElementType::FRET_DIAGRAM:
        write(static_cast<const FretDiagram*>(item), xml, &ctx);
        break;
    // Chord symbols
    case ElementType::HARMONY:
        write(static_cast<const Harmony*>(item), xml, ctx);
        break;
    // Any type not listed has no writer here, and nothing is written for it.
    default:
        UNREACHABLE;
        LOGE() << "not implemented write for type: " << item->typeName();
        break;
    }
#undef TWRITE_ITEM
}

void TWrite::writeItems(const ElementList& items, XmlWriter& xml, WriteContext& ctx)
{
    // Items are written in list order, and each one is dispatched on its runtime type.
    for (const EngravingItem* e : items) {
        writeItem(e, xml, ctx);
    }
}

// ---------------------------------------------------------------------------------------------
// Properties

void TWrite::writeProperty(const EngravingItem* item, XmlWriter& xml, Pid pid, bool force)
{
    // A property that follows the style writes nothing, even when force is set.
    if (item->propertyFlags(pid) == PropertyFlags::STYLED) {
        return;
    }
    const PropertyValue p = item->getProperty(pid);
    // An invalid value is logged at debug level and skipped.
    if (!p.isValid()) {
        LOGD("%s invalid property %d <%s>", item->typeName(), int(pid), propertyName(pid));
        return;
    }
    // With force, the default becomes an invalid value. The point and millimetre comparisons below
    // are then skipped, and the font-style bits are compared against 0.
    const PropertyValue d = force ? PropertyValue() : item->propertyDefault(pid);

    // Font style is a bit set written as one tag per bit: bit 0 bold, 1 italic, 2 underline, 3
    // strike. Only bits that differ from the default are written. For example, v = 5 (bold and
    // underline) against a default of 1 (bold) writes only underline = 1. Bits above 3 are
    // ignored.
    if (pid == Pid::FONT_STYLE) {
        const int v = p.toInt();
        const int dv = d.isValid() ? d.toInt() : 0;
        static const char* const names[] = { "bold", "italic", "underline", "strike" };
        for (int i = 0; i < 4; ++i) {
            const int bit = 1 << i;
            if ((v & bit) != (dv & bit)) {
                xml.tag(names[i], (v & bit) ? 1 : 0);
            }
        }
        return;
    }

    const P_TYPE type = propertyType(pid);
    // A point equal to its default within 0.0001 on both axes is dropped. Otherwise it is scaled
    // by the score spatium or by kTwiDpmm (about 47.244 per mm). With spatium 24, (24, -12) is
    // written as (1, -0.5).
    if (type == P_TYPE::POINT) {
        const PointF pv = p.value<PointF>();
        if (d.isValid()) {
            const PointF dp = d.value<PointF>();
            if (std::fabs(pv.x() - dp.x()) < 0.0001 && std::fabs(pv.y() - dp.y()) < 0.0001) {
                return;
            }
        }
        const double q = item->offsetIsSpatiumDependent() ? item->score()->style().spatium() : kTwiDpmm;
        xml.tagProperty(AsciiStringView(propertyName(pid)), P_TYPE::POINT,
                        PropertyValue(PointF(twiFinite(pv.x() / q), twiFinite(pv.y() / q))));
        return;
    }
    // A length in millimetres is written as spatium, divided by the item's own spatium. v = 12
    // with spatium 24 gives 0.5. A zero spatium writes 0.
    if (type == P_TYPE::MILLIMETRE) {
        const double v = p.value<Millimetre>().val();
        if (d.isValid() && std::fabs(v - d.value<Millimetre>().val()) < 0.0001) {
            return;
        }
        const double sp = item->spatium();
        xml.tagProperty(AsciiStringView(propertyName(pid)), P_TYPE::SPATIUM,
                        PropertyValue(Spatium(sp != 0.0 ? twiFinite(v / sp) : 0.0)));
        return;
    }
    // This check comes before the generic tag, so a forced fraction is also dropped.
    if (type == P_TYPE::FRACTION && p.value<Fraction>().numerator() == 0) {
        // A zero fraction is never written, not even forced.
        return;
    }
    // Every other type is left to the writer's own comparison with the default.
    xml.tagProperty(pid, p, d);
}

void TWrite::writeStyledProperties(const EngravingItem* item, XmlWriter& xml)
{
    // An item without a style list writes nothing. Each listed property still passes through
    // writeProperty, so only values that no longer follow the style produce tags.
    const ElementStyle* es = item->styledProperties();
    if (!es) {
        return;
    }
    for (const StyledProperty& spp : *es) {
        writeProperty(item, xml, spp.pid);
    }
}

void TWrite::writeItemProperties(const EngravingItem* item, XmlWriter& xml, WriteContext& ctx, unsigned skip)
{
    // The id comes first, so an id assigned here already exists when writeItemLink or a later item
    // looks it up.
    writeItemEid(item, xml, ctx);

    // The item's own autoplace flag is compared, whatever the score-wide switch says.
    Score* score = const_cast<Score*>(item->score());
    // The switch is forced on only around the AUTOPLACE write and restored right after, so the
    // score style is unchanged when this method returns. Without a score, nothing is toggled.
    const bool autoplaceEnabled = score && score->style().value(Sid::autoplaceEnabled).value<bool>();
    if (score && !autoplaceEnabled) {
        score->style().set(Sid::autoplaceEnabled, true);
    }
    writeProperty(item, xml, Pid::AUTOPLACE);
    if (score && !autoplaceEnabled) {
        score->style().set(Sid::autoplaceEnabled, false);
    }

    writeItemLink(item, xml, ctx);

    // track is written only when it differs from the context's current track and is set. Beams and
    // tuplets never write it. The written value is shifted by the context: track 5 with an offset
    // of -4 is written as 1.
    if (item->track() != ctx.curTrack() && item->track() != nidx && item->type() != ElementType::BEAM && !item->isTuplet()) {
        xml.tag("track", static_cast<int>(item->track()) + ctx.trackOffset());
    }

    // Only properties flagged NOSTYLE are written here. A value that overrides a style is left to
    // the item's own writer.
    for (Pid pid : { Pid::OFFSET, Pid::COLOR, Pid::VISIBLE, Pid::Z }) {
        if (pid == Pid::OFFSET && (skip & SkipOffset)) {
            continue;
        }
        if (item->propertyFlags(pid) == PropertyFlags::NOSTYLE) {
            writeProperty(item, xml, pid);
        }
    }
    // The caller can suppress placement with SkipPlacement. Items with voice-assignment properties
    // never write it here.
    if (!(skip & SkipPlacement) && !item->hasVoiceAssignmentProperties()
        && item->propertyFlags(Pid::PLACEMENT) == PropertyFlags::NOSTYLE) {
        writeProperty(item, xml, Pid::PLACEMENT);
    }
    // These three are always offered. writeProperty still drops them when they are styled or equal
    // to their default.
    writeProperty(item, xml, Pid::POSITION_LINKED_TO_MASTER);
    writeProperty(item, xml, Pid::APPEARANCE_LINKED_TO_MASTER);
    writeProperty(item, xml, Pid::EXCLUDE_FROM_PARTS);

    // PARENTHESES is omitted only when both parentheses exist and both are generated. Each
    // parenthesis that is not generated is then written as a child item of its own.
    const Parenthesis* lp = item->leftParen();
    const Parenthesis* rp = item->rightParen();
    if (!(lp && rp && lp->generated() && rp->generated())) {
        writeProperty(item, xml, Pid::PARENTHESES);
    }
    if (lp && !lp->generated()) {
        writeItem(lp, xml, ctx);
    }
    if (rp && !rp->generated()) {
        writeItem(rp, xml, ctx);
    }
}

void TWrite::writeItemEid(const EngravingObject* item, XmlWriter& xml, WriteContext& ctx)
{
    // No id is written in clipboard mode, for palette scores, or when the configuration asks for
    // files without ids.
    const Score* score = item->score();
    if (ctx.isClipboardMode() || (score && score->isPaletteScore())) {
        return;
    }
    // Files meant for older programs carry no element ids.
    const IEngravingConfiguration* conf = score ? score->configuration() : nullptr;
    if (conf && conf->doNotSaveEIDsForBackCompat()) {
        return;
    }
    // assignNewEID changes the item during the write. This is why the const is cast away.
    EID eid = item->eid();
    if (!eid.isValid()) {
        // The new id stays with the item, so that a later save writes the same one.
        eid = const_cast<EngravingObject*>(item)->assignNewEID();
    }
    // The id text is copied into a 64-byte buffer, so at most 63 characters reach the tag.
    char buf[64];
    const std::string text = eid.toStdString();
    const size_t n = std::min(text.size(), sizeof(buf) - 1);
    std::copy(text.begin(), text.begin() + n, buf);
    buf[n] = 0;
    xml.tag("eid", std::string_view(buf, n));
}

void TWrite::writeItemLink(const EngravingObject* item, XmlWriter& xml, WriteContext& ctx)
{
    // A link is written only outside clipboard mode, and only when the item shares its link group
    // with at least one other item.
    LinkedObjects* links = item->links();
    if (ctx.isClipboardMode() || !links || links->size() <= 1) {
        return;
    }
    // The main element writes no link to itself. Only the other members point to it.
    const EngravingObject* main = links->mainElement();
    if (!main || main == item) {
        return;
    }
    // The main element's id is assigned only when it is written (writeItemEid). A member written
    // before its main element finds no valid id here and writes no link.
    const EID mainEid = main->eid();
    if (!mainEid.isValid()) {
        // The item it is linked to was never written: a reader could not find it.
        LOGW() << "link to an item without an id: not written";
        return;
    }
    // The tag holds the main element's id text.
    xml.tag("linkedTo", String::fromStdString(mainEid.toStdString()));
}

void TWrite::lineBreakToTag(String& str)
{
    // Every "\n" becomes "<br/>". The tag parser in safeMarkup takes this as an empty tag, so it
    // does not disturb the balance check.
    str.replace(u"\n", u"<br/>");
}

String TWrite::safeMarkup(const String& markup)
{
    // First pass: is every "<" a tag and every "&" an entity, with tags that balance?
    std::vector<String> open;
    // wellFormed tracks tag balance, and anyStray tracks a '<' or '&' that is neither a tag nor an
    // entity. Either one sends the text through the escaping pass.
    bool wellFormed = true;
    bool anyStray = false;
    const size_t n = markup.size();
    // A stray '<' or '&' advances by one character only, so markup after it is still found. In
    // "<<b>", the first '<' is stray and "<b>" is a tag.
    for (size_t i = 0; i < n;) {
        const char16_t c = markup.at(i).unicode();
        if (c == u'<') {
            String name;
            bool closing = false;
            bool empty = false;
            // Tag names are compared case-sensitively. "<B>x</b>" is therefore unbalanced.
            const size_t end = twiTagEnd(markup, i, name, closing, empty);
            if (!end) {
                anyStray = true;
                ++i;
                continue;
            }
            // A closing tag must match the innermost open one. "<b><i>x</b></i>" fails at "</b>".
            if (closing) {
                if (open.empty() || open.back() != name) {
                    wellFormed = false;
                } else {
                    open.pop_back();
                }
            } else if (!empty) {
                open.push_back(name);
            }
            i = end;
        } else if (c == u'&') {
            const size_t end = twiEntityEnd(markup, i);
            if (!end) {
                anyStray = true;
                ++i;
                continue;
            }
            i = end;
        } else if (c == u'>') {
            ++i;
        } else {
            ++i;
        }
    }
    // Tags still open at the end, as in "<b>x", also count as unbalanced.
    if (!open.empty()) {
        wellFormed = false;
    }
    // Markup that passes both checks is returned unchanged.
    if (wellFormed && !anyStray) {
        return markup;
    }

    // Escape what is not markup; with unbalanced tags every "<" is taken as text.
    String out;
    // Entities are kept and stray '&' is escaped in either case. Tags are copied only when the
    // tags balance. "a < b <b>x</b>" becomes "a &lt; b <b>x</b>", while "<b>x</i>" becomes
    // "&lt;b>x&lt;/i>".
    for (size_t i = 0; i < n;) {
        const char16_t c = markup.at(i).unicode();
        if (c == u'<') {
            String name;
            bool closing = false;
            bool empty = false;
            // An end of 0 sends this '<' to the escape branch. When the tags do not balance, every
            // '<' is escaped, so every tag is turned into text.
            const size_t end = wellFormed ? twiTagEnd(markup, i, name, closing, empty) : 0;
            if (end) {
                out += markup.mid(i, end - i);
                i = end;
            } else {
                twiAppendEscaped(out, c);
                ++i;
            }
        } else if (c == u'&') {
            const size_t end = twiEntityEnd(markup, i);
            if (end) {
                out += markup.mid(i, end - i);
                i = end;
            } else {
                twiAppendEscaped(out, c);
                ++i;
            }
        } else {
            out += Char(c);
            ++i;
        }
    }
    return out;
}

// ---------------------------------------------------------------------------------------------
// Score-level records

void TWrite::writeSystemLocks(const Score* score, XmlWriter& xml)
{
    // Nothing is written when there is no lock container or it holds no locks. The SystemLocks
    // element only appears with at least one entry.
    const SystemLocks* locks = score->systemLocks();
    if (!locks) {
        return;
    }
    // The locks are copied into a local vector, and each one is written in that order.
    const std::vector<const SystemLock*> all = locks->allLocks();
    if (all.empty()) {
        return;
    }
    xml.startElement("SystemLocks");
    for (const SystemLock* lock : all) {
        xml.startElement("systemLock");
        // Each lock is stored by the ids of its first and last measure.
        xml.tag("startMeasure", String::fromStdString(lock->startMB()->eid().toStdString()));
        xml.tag("endMeasure", String::fromStdString(lock->endMB()->eid().toStdString()));
        xml.endElement();
    }
    xml.endElement();
}

void TWrite::writeSystemDividers(const Score* score, XmlWriter& xml, WriteContext& ctx)
{
    // The SystemDividers wrapper is opened lazily, on the first system with a divider the user
    // placed, so a score without any writes nothing.
    const std::vector<System*>& systems = score->systems();
    bool opened = false;
    for (size_t i = 0; i < systems.size(); ++i) {
        const System* s = systems[i];
        const SystemDivider* left = s->systemDividerLeft();
        const SystemDivider* right = s->systemDividerRight();
        // Dividers made by the layout are skipped. Only ones that are not generated are kept.
        const bool hasLeft = left && !left->generated();
        const bool hasRight = right && !right->generated();
        if (!hasLeft && !hasRight) {
            continue;
        }
        if (!opened) {
            xml.startElement("SystemDividers");
            opened = true;
        }
        // idx is the position in the score's system list and counts systems without dividers. A
        // divider only on the third system is written under idx 2.
        xml.startElement("system", { { "idx", static_cast<unsigned long long>(i) } });
        if (hasLeft) {
            write(left, xml, ctx);
        }
        if (hasRight) {
            write(right, xml, ctx);
        }
        xml.endElement();
    }
    if (opened) {
        xml.endElement();
    }
}
}
