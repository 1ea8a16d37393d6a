/*
 * Reads a score file of this old format generation into a master score. readScoreFile walks the
 * root's children and dispatches each one. Parts go to readPart, which builds the staves and
 * instruments. Each staff's music goes through r114ReadStaffContent into readMeasure, whose tag
 * helpers pass state to each other through one R114MeasureState. Score-level lines, style, page
 * layout and excerpts are read there too, and the table functions turn old numeric codes into
 * today's enums. A ReadContext carries the tick, track, tuplets, spanners, clef lists and bar line
 * spans between the readers. The first staff read builds the measure list and the staves after it
 * fill that list; once the loop ends, clefs and keys are placed, line offsets shifted, the old
 * tempo list turned into hidden tempo texts and the excerpts made into part scores.
 */
#include "read114.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <unordered_map>
#include <vector>

#include "global/log.h"

#include "engraving/dom/accidental.h"
#include "engraving/dom/articulation.h"
#include "engraving/dom/barline.h"
#include "engraving/dom/beam.h"
#include "engraving/dom/box.h"
#include "engraving/dom/breath.h"
#include "engraving/dom/chord.h"
#include "engraving/dom/clef.h"
#include "engraving/dom/drumset.h"
#include "engraving/dom/dynamic.h"
#include "engraving/dom/excerpt.h"
#include "engraving/dom/factory.h"
#include "engraving/dom/fermata.h"
#include "engraving/dom/fingering.h"
#include "engraving/dom/hairpin.h"
#include "engraving/dom/harmony.h"
#include "engraving/dom/hbox.h"
#include "engraving/dom/stafflines.h"
#include "engraving/dom/tbox.h"
#include "engraving/dom/vbox.h"
#include "engraving/types/symnames.h"
#include "engraving/dom/hchord.h"
#include "engraving/dom/image.h"
#include "engraving/dom/instrument.h"
#include "engraving/dom/jump.h"
#include "engraving/dom/keysig.h"
#include "engraving/dom/lyrics.h"
#include "engraving/dom/marker.h"
#include "engraving/dom/masterscore.h"
#include "engraving/dom/measure.h"
#include "engraving/dom/measurenumber.h"
#include "engraving/dom/measurerepeat.h"
#include "engraving/dom/mmrest.h"
#include "engraving/dom/note.h"
#include "engraving/dom/ottava.h"
#include "engraving/dom/part.h"
#include "engraving/dom/pedal.h"
#include "engraving/dom/pitchspelling.h"
#include "engraving/dom/quenor.h"
#include "engraving/dom/rest.h"
#include "engraving/dom/rootitem.h"
#include "engraving/dom/segment.h"
#include "engraving/dom/slur.h"
#include "engraving/dom/spacer.h"
#include "engraving/dom/staff.h"
#include "engraving/dom/stafftext.h"
#include "engraving/dom/stafftype.h"
#include "engraving/dom/stringdata.h"
#include "engraving/dom/symbol.h"
#include "engraving/dom/system.h"
#include "engraving/dom/tempo.h"
#include "engraving/dom/tempotext.h"
#include "engraving/dom/text.h"
#include "engraving/dom/textline.h"
#include "engraving/dom/tie.h"
#include "engraving/dom/timesig.h"
#include "engraving/dom/tremolosinglechord.h"
#include "engraving/dom/tremolotwochord.h"
#include "engraving/dom/trill.h"
#include "engraving/dom/tuplet.h"
#include "engraving/dom/volta.h"
#include "engraving/editing/transpose/transpose.h"
#include "engraving/infrastructure/htmlparser.h"
#include "engraving/rw/compat/compatutils.h"
#include "engraving/rw/compat/dummyelement.h"
#include "engraving/rw/compat/pageformat.h"
#include "engraving/rw/compat/readchordlisthook.h"
#include "engraving/rw/compat/readstyle.h"
#include "engraving/rw/inoutdata.h"
#include "engraving/rw/read206/read206.h"
#include "engraving/rw/read400/readcontext.h"
#include "engraving/rw/read400/tread.h"
#include "engraving/rw/readlimits.h"
#include "engraving/rw/scoremetatags.h"
#include "engraving/rw/xmlreader.h"
#include "engraving/style/defaultstyle.h"
#include "engraving/style/style.h"
#include "engraving/types/typesconv.h"

using namespace orva;
using namespace tes::engraving;
using namespace tes::engraving::read400;

namespace tes::engraving::read114 {

namespace {
// Millimetres to internal units (1200 dots per inch).
constexpr double kR114Mm = 1200.0 / 25.4;
// Old accidental types that have no named enumerator: their rows in the accidental table.
constexpr AccidentalType kR114MirroredFlat = AccidentalType(23);
constexpr AccidentalType kR114MirroredFlat2 = AccidentalType(24);
constexpr AccidentalType kR114SharpSlash = AccidentalType(25);
constexpr AccidentalType kR114SharpSlash4 = AccidentalType(26);
constexpr AccidentalType kR114FlatSlash2 = AccidentalType(27);
constexpr AccidentalType kR114FlatSlash = AccidentalType(28);
constexpr AccidentalType kR114SharpSlash3 = AccidentalType(29);
constexpr AccidentalType kR114SharpSlash2 = AccidentalType(30);
constexpr AccidentalType kR114Sori = AccidentalType(89);
constexpr AccidentalType kR114Koron = AccidentalType(90);

// Turns NaN or infinity into 0, so a broken number from the file does not reach the positions,
// sizes and margins that are wrapped in this call.
double r114Finite(double v)
{
    return std::isfinite(v) ? v : 0.0;
}

// Applies r114Finite to each coordinate on its own, so one bad coordinate becomes 0 and the other
// keeps its value.
PointF r114FinitePoint(const PointF& p)
{
    return PointF(r114Finite(p.x()), r114Finite(p.y()));
}

// The clef names of the old numbers 0 to 20; 0 is the treble clef.
const std::array<ClefType, Read114::kClefTableSize>& r114ClefTable()
{
    // Built once, on the first call, by the lambda. Each name goes through TConv::fromXml with G
    // as the fallback, so a name the converter does not know gives a treble clef and never an
    // empty entry.
    static const std::array<ClefType, Read114::kClefTableSize> table = [] {
        static constexpr std::array<const char*, Read114::kClefTableSize> names = {
            "G", "G8va", "G15ma", "G8vb", "F", "F8vb", "F15mb", "F3", "F5", "C1", "C2",
            "C3", "C4", "TAB", "PERC", "C5", "G1", "F8va", "F15ma", "PERC", "TAB2",
        };
        // Value-initialised first; the loop then writes one entry for each name.
        std::array<ClefType, Read114::kClefTableSize> t {};
        for (size_t i = 0; i < names.size(); ++i) {
            t[i] = TConv::fromXml(AsciiStringView(names[i]), ClefType::G);
        }
        return t;
    }();
    return table;
}

// The text styles of the old numbers; null where a number has none.
const std::array<const char*, Read114::kTextStyleTableSize>& r114TextStyleNames()
{
    // Indexed by the old style number, so the order of the entries is the mapping itself. "footer"
    // appears at several indices because several old numbers share that style.
    static constexpr std::array<const char*, Read114::kTextStyleTableSize> names = {
        nullptr, nullptr, "title", "subtitle", "composer", "poet", "lyrics_odd", "lyrics_even", "fingering",
        "instrument_long", "instrument_short", "instrument_excerpt", "dynamics", "expression", "tempo",
        "metronome", "footer", "measure_number", "footer", "footer", "translator", "tuplet", "system", "staff",
        "harmony_a", "rehearsal_mark", "repeat_left", "volta", "frame", "textline", "glissando",
        "string_number", "ottava", nullptr, "header", "footer",
    };
    return names;
}

const std::array<PaperSize114, Read114::kPaperTableSize>& r114PaperSizes()
{
    // Widths and heights are in inches, and the metric sizes are their millimetres divided by
    // 25.4: A4 becomes 210/25.4 ≈ 8.27 by 297/25.4 ≈ 11.69. The Custom row comes first because
    // getPaperSize114 falls back to index 0.
    static const std::array<PaperSize114, Read114::kPaperTableSize> table = { {
        { "Custom", 1 / 25.4, 1 / 25.4 },
        { "A4", 210 / 25.4, 297 / 25.4 },
        { "B5", 176 / 25.4, 250 / 25.4 },
        { "Letter", 8.5, 11 },
        { "Legal", 8.5, 14 },
        { "Executive", 7.5, 10 },
        { "A0", 841 / 25.4, 1189 / 25.4 },
        { "A1", 594 / 25.4, 841 / 25.4 },
        { "A2", 420 / 25.4, 594 / 25.4 },
        { "A3", 297 / 25.4, 420 / 25.4 },
        { "A5", 148 / 25.4, 210 / 25.4 },
        { "A6", 105 / 25.4, 148 / 25.4 },
        { "A7", 74 / 25.4, 105 / 25.4 },
        { "A8", 52 / 25.4, 74 / 25.4 },
        { "A9", 37 / 25.4, 52 / 25.4 },
        { "A10", 26 / 25.4, 37 / 25.4 },
        { "B0", 1000 / 25.4, 1414 / 25.4 },
        { "B1", 707 / 25.4, 1000 / 25.4 },
        { "B2", 500 / 25.4, 707 / 25.4 },
        { "B3", 353 / 25.4, 500 / 25.4 },
        { "B4", 250 / 25.4, 353 / 25.4 },
        { "B6", 125 / 25.4, 176 / 25.4 },
        { "B7", 88 / 25.4, 125 / 25.4 },
        { "B8", 62 / 25.4, 88 / 25.4 },
        { "B9", 44 / 25.4, 62 / 25.4 },
        { "B10", 31 / 25.4, 44 / 25.4 },
        { "Comm10E", 105 / 25.4, 241 / 25.4 },
        { "DLE", 110 / 25.4, 220 / 25.4 },
        { "Folio", 210 / 25.4, 330 / 25.4 },
        { "Ledger", 432 / 25.4, 279 / 25.4 },
        { "Tabloid", 279 / 25.4, 432 / 25.4 },
    } };
    return table;
}

}

// ---------------------------------------------------------------------------------------------
// Tables
// ---------------------------------------------------------------------------------------------

ClefType Read114::clefType114(int i)
{
    // The bounds test also catches negative numbers, since they fail i < 0 before any cast to
    // size_t. For example, 21 or -1 gives G.
    const auto& t = r114ClefTable();
    if (i < 0 || size_t(i) >= t.size()) {
        return ClefType::G;
    }
    return t[size_t(i)];
}

// ok reports whether the number named a style. Numbers outside the table and the entries that hold
// null (0, 1 and one near the end) both give DEFAULT with ok false; 2 gives "title".
TextStyleType Read114::textStyle114(int i, bool* ok)
{
    const auto& names = r114TextStyleNames();
    const char* name = (i >= 0 && size_t(i) < names.size()) ? names[size_t(i)] : nullptr;
    if (ok) {
        *ok = name != nullptr;
    }
    if (!name) {
        LOGD("style %d invalid", i);
        return TextStyleType::DEFAULT;
    }
    // A name that TConv does not recognise also gives DEFAULT, but ok has already been set to
    // true.
    return TConv::fromXml(AsciiStringView(name), TextStyleType::DEFAULT);
}

// Only 1 to 6 have their own type; 0 and every other number give a normal bar line.
BarLineType Read114::barLineType114(int i)
{
    switch (i) {
    case 1: return BarLineType::DOUBLE;
    case 2: return BarLineType::START_REPEAT;
    case 3: return BarLineType::END_REPEAT;
    case 4: return BarLineType::DASHED;
    case 5: return BarLineType::END;
    case 6: return BarLineType::END_START_REPEAT;
    default: return BarLineType::NORMAL;
    }
}

// Bit 0x8000 marks parentheses and is stripped before the type is chosen. Codes 6 to 10 are
// bracketed forms of 1 to 5, so 7 gives a flat in parentheses. 0x8003 gives a double sharp in
// parentheses, and 11 to 15 are unbracketed repeats of 1 to 5.
AccidentalType Read114::accidentalType114(int code, bool* parentheses)
{
    bool paren = (code & 0x8000) != 0;
    int c = code & ~0x8000;
    // The 6 to 10 range is tested after the flag bit is stripped, so 0x8007 and 7 both end up as a
    // flat in parentheses.
    if (c >= 6 && c <= 10) {
        paren = true;
        c -= 5;
    }
    // The parentheses flag is written only when the caller passes a pointer, so callers that need
    // only the type pass null.
    if (parentheses) {
        *parentheses = paren;
    }
    // Numbers that have no case here, such as 20, 21, 28 and 31, give NONE rather than a guessed
    // type.
    switch (c) {
    case 1: case 11: return AccidentalType::SHARP;
    case 2: case 12: return AccidentalType::FLAT;
    case 3: case 13: return AccidentalType::SHARP2;
    case 4: case 14: return AccidentalType::FLAT2;
    case 5: case 15: return AccidentalType::NATURAL;
    case 16: return kR114FlatSlash;
    case 17: return kR114FlatSlash2;
    case 18: return kR114MirroredFlat2;
    case 19: return kR114MirroredFlat;
    case 22: return kR114SharpSlash;
    case 23: return kR114SharpSlash2;
    case 24: return kR114SharpSlash3;
    case 25: return kR114SharpSlash4;
    case 26: return AccidentalType::SHARP_ARROW_UP;
    case 27: return AccidentalType::SHARP_ARROW_DOWN;
    case 29: return AccidentalType::FLAT_ARROW_UP;
    case 30: return AccidentalType::FLAT_ARROW_DOWN;
    case 32: return AccidentalType::NATURAL_ARROW_UP;
    case 33: return AccidentalType::NATURAL_ARROW_DOWN;
    default: return AccidentalType::NONE;
    }
}

// The table is built once. Its keys are the names as old files wrote them, including the spaced
// forms such as "double sharp".
AccidentalType Read114::accidentalName114(const AsciiStringView& name, bool* found)
{
    static const std::unordered_map<std::string, AccidentalType> table = {
        { "none", AccidentalType::NONE },
        { "sharp", AccidentalType::SHARP },
        { "flat", AccidentalType::FLAT },
        { "natural", AccidentalType::NATURAL },
        { "double sharp", AccidentalType::SHARP2 },
        { "double flat", AccidentalType::FLAT2 },
        { "flat-slash", kR114FlatSlash },
        { "flat-slash2", kR114FlatSlash2 },
        { "mirrored-flat2", kR114MirroredFlat2 },
        { "mirrored-flat", kR114MirroredFlat },
        { "sharp-slash", kR114SharpSlash },
        { "sharp-slash2", kR114SharpSlash2 },
        { "sharp-slash3", kR114SharpSlash3 },
        { "sharp-slash4", kR114SharpSlash4 },
        { "sharp arrow up", AccidentalType::SHARP_ARROW_UP },
        { "sharp arrow down", AccidentalType::SHARP_ARROW_DOWN },
        { "flat arrow up", AccidentalType::FLAT_ARROW_UP },
        { "flat arrow down", AccidentalType::FLAT_ARROW_DOWN },
        { "natural arrow up", AccidentalType::NATURAL_ARROW_UP },
        { "natural arrow down", AccidentalType::NATURAL_ARROW_DOWN },
        { "sori", kR114Sori },
        { "koron", kR114Koron },
    };
    // A std::string is built from the view's pointer and size, so the lookup uses exactly the
    // view's characters. "none" is found and gives NONE with found true, while an unknown name
    // gives NONE with found false; that is how callers tell the two apart.
    const auto it = table.find(std::string(name.ascii(), name.size()));
    if (found) {
        *found = it != table.end();
    }
    return it != table.end() ? it->second : AccidentalType::NONE;
}

// Only the low 12 bits choose the type, and the caller reads the parentheses bit 0x8000 on its
// own. This numbering differs from accidentalType114: 6 here is kR114FlatSlash, while 6 there is a
// sharp in parentheses.
AccidentalType Read114::userAccidental114(int code)
{
    switch (code & 0xfff) {
    case 1: return AccidentalType::SHARP;
    case 2: return AccidentalType::FLAT;
    case 3: return AccidentalType::SHARP2;
    case 4: return AccidentalType::FLAT2;
    case 5: return AccidentalType::NATURAL;
    case 6: return kR114FlatSlash;
    case 7: return kR114FlatSlash2;
    case 8: return kR114MirroredFlat2;
    case 9: return kR114MirroredFlat;
    case 12: return kR114SharpSlash;
    case 13: return kR114SharpSlash2;
    case 14: return kR114SharpSlash3;
    case 15: return kR114SharpSlash4;
    case 16: return AccidentalType::SHARP_ARROW_UP;
    case 17: return AccidentalType::SHARP_ARROW_DOWN;
    case 19: return AccidentalType::FLAT_ARROW_UP;
    case 20: return AccidentalType::FLAT_ARROW_DOWN;
    case 22: return AccidentalType::NATURAL_ARROW_UP;
    case 23: return AccidentalType::NATURAL_ARROW_DOWN;
    case 25: return kR114Sori;
    case 26: return kR114Koron;
    default: return AccidentalType::NONE;
    }
}

// 1 to 4 give fixed head types; 0 and any other value leave the head type automatic.
NoteHeadType Read114::headType114(int i)
{
    switch (i) {
    case 1: return NoteHeadType::HEAD_WHOLE;
    case 2: return NoteHeadType::HEAD_HALF;
    case 3: return NoteHeadType::HEAD_QUARTER;
    case 4: return NoteHeadType::HEAD_BREVIS;
    default: return NoteHeadType::HEAD_AUTO;
    }
}

// Only the low byte counts. 3 to 5 are the types from C8 up, which r114ReadTremolo turns into a
// two-chord tremolo; 0 and unknown values give R8.
TremoloType Read114::tremoloType114(int i)
{
    switch (i & 0xff) {
    case 1: return TremoloType::R16;
    case 2: return TremoloType::R32;
    case 3: return TremoloType::C8;
    case 4: return TremoloType::C16;
    case 5: return TremoloType::C32;
    default: return TremoloType::R8;
    }
}

// Old chord symbol roots numbered 1 to 12 map to spellings through the table, so 1 gives 14 and 12
// gives 19. 0, negative numbers and numbers above 12 give TPC_INVALID.
int Read114::oldRootTpc114(int i)
{
    static constexpr std::array<int, 12> tpcs = { 14, 9, 16, 11, 18, 13, 8, 15, 10, 17, 12, 19 };
    if (i < 1 || i > 12) {
        return Tpc::TPC_INVALID;
    }
    return tpcs[size_t(i - 1)];
}

// A numeric subtype swaps 1 and 2 and keeps every other number, so "1" gives type 2, "2" gives
// type 1 and "4" gives type 4. A name is matched against the list in enum order; any other text
// gives OTTAVA_8VA.
OttavaType Read114::ottavaType114(const String& s)
{
    bool ok = false;
    const int n = s.toInt(&ok);
    if (ok) {
        int t = n == 1 ? 2 : (n == 2 ? 1 : n);
        // Numbers outside the table give the default type.
        if (t < 0 || t > int(OttavaType::OTTAVA_22MB)) {
            t = 0;
        }
        return OttavaType(t);
    }
    static constexpr std::array<const char16_t*, 6> names = { u"8va", u"8vb", u"15ma", u"15mb", u"22ma", u"22mb" };
    for (size_t i = 0; i < names.size(); ++i) {
        if (s == names[i]) {
            return OttavaType(i);
        }
    }
    return OttavaType::OTTAVA_8VA;
}

// jumpTo "start" chooses the D.C. family and any other target the D.S. family. playUntil then
// picks the form: "end" gives the plain jump, "fine" gives al Fine and anything else al Coda. For
// example, ("segno", "fine") gives DS_AL_FINE.
JumpType Read114::jumpType114(const String& jumpTo, const String& playUntil)
{
    if (jumpTo == u"start") {
        if (playUntil == u"end") {
            return JumpType::DC;
        }
        return playUntil == u"fine" ? JumpType::DC_AL_FINE : JumpType::DC_AL_CODA;
    }
    if (playUntil == u"end") {
        return JumpType::DS;
    }
    return playUntil == u"fine" ? JumpType::DS_AL_FINE : JumpType::DS_AL_CODA;
}

// Symbol numbers from files older than 1.1 are shifted up by 5 first, so in such a file 134
// becomes 139, which gives "ornamentTrill". An empty version string is not shifted. Only three
// numbers have names; any other gives "noSym".
String Read114::resolveSymCompatibility(int symbol, const String& programVersion)
{
    if (!programVersion.empty() && programVersion < String(u"1.1")) {
        symbol += 5;
    }
    switch (symbol) {
    case 139: return u"ornamentTrill";
    case 191: return u"keyboardPedalUp";
    case 197: return u"keyboardPedalPed";
    default: return u"noSym";
    }
}

// Matches the exact name against each row in turn. An unknown name gives the Custom row and never
// null, so callers can read w and h without a check.
const PaperSize114* Read114::getPaperSize114(const String& name)
{
    for (const PaperSize114& p : r114PaperSizes()) {
        if (name == String::fromAscii(p.name)) {
            return &p;
        }
    }
    LOGD("unknown paper size");
    return &r114PaperSizes()[0];
}

// ---------------------------------------------------------------------------------------------
// Texts and lines
// ---------------------------------------------------------------------------------------------

bool Read114::readTextProperties(XmlReader& e, ReadContext& ctx, TextBase* t)
{
    // Handles the text tags only old files carry and hands any other tag to
    // TRead::readTextProperties. It returns false only when neither knows the tag, and the caller
    // then reports it as unknown.
    const AsciiStringView tag(e.name());
    if (tag == "style") {
        const int i = e.readInt();
        t->initTextStyleType(textStyle114(i));
    } else if (tag == "frame") {
        // Any nonzero value gives frame type 1; the value itself is not kept.
        t->setFrameType(e.readInt() ? 1 : 0);
        t->setPropertyFlags(Pid::FRAME_TYPE, PropertyFlags::UNSTYLED);
    } else if (tag == "halign") {
        Align align = t->align();
        align.horizontal = TConv::fromXml(e.readAsciiText(), AlignH::LEFT);
        t->setAlign(align);
        t->setPropertyFlags(Pid::ALIGN, PropertyFlags::UNSTYLED);
        // Position follows the horizontal alignment, and both are marked unstyled so that the
        // style does not override them.
        t->setPosition(align.horizontal);
        t->setPropertyFlags(Pid::POSITION, PropertyFlags::UNSTYLED);
    } else if (tag == "valign") {
        Align align = t->align();
        align.vertical = TConv::fromXml(e.readAsciiText(), AlignV::TOP);
        t->setAlign(align);
        t->setPropertyFlags(Pid::ALIGN, PropertyFlags::UNSTYLED);
    } else if (tag == "rxoffset" || tag == "ryoffset" || tag == "yoffset" || tag == "systemFlag") {
        e.readText();
    } else if (tag == "subtype" || tag == "foregroundColor") {
        e.skipCurrentElement();
    } else if (tag == "html-data") {
        // Old text came as HTML; HtmlParser turns it into the item's XML text.
        t->setXmlText(HtmlParser::parse(e.readXml()));
    } else if (!TRead::readTextProperties(t, e, ctx)) {
        return false;
    }
    // Runs after every tag that was handled, not once at the end. Each accepted tag therefore
    // clears any stored offset, turns autoplace on and sets the position again from the current
    // horizontal alignment.
    t->setOffset(PointF());
    t->setAutoplace(true);
    t->setPosition(t->align().horizontal);
    // Position is marked unstyled only when it differs from the default, so a left-aligned text
    // stays styled.
    if (t->propertyDefault(Pid::POSITION) != PropertyValue(t->position())) {
        t->setPropertyFlags(Pid::POSITION, PropertyFlags::UNSTYLED);
    }
    return true;
}

// Reads every child element with readTextProperties and reports the ones it does not know; the
// element has been read to its end when this returns.
void Read114::readText114(XmlReader& e, ReadContext& ctx, TextBase* t)
{
    while (e.readNextStartElement()) {
        if (!readTextProperties(e, ctx, t)) {
            e.unknown();
        }
    }
}

void Read114::readStaffText(StaffText* t, XmlReader& e, ReadContext& ctx)
{
    readText114(e, ctx, t);
}

// The tempo value is in beats per second. The music symbol size is reset after all children are
// read, so none of the text properties read above decides it.
void Read114::readTempoText(TempoText* t, XmlReader& e, ReadContext& ctx)
{
    while (e.readNextStartElement()) {
        if (e.name() == "tempo") {
            t->setTempo(BeatsPerSecond(e.readDouble()));
        } else if (!readTextProperties(e, ctx, t)) {
            e.unknown();
        }
    }
    t->resetProperty(Pid::MUSIC_SYMBOL_SIZE);
}

namespace {
// A line's begin, continue or end text written as a text element of its own.
String r114ReadLineText(XmlReader& e, ReadContext& ctx, TextLineBase* tl)
{
    // The temporary Text exists only to parse the element. Its XML text is returned as a string
    // and the Text is deleted, so the line keeps no child item.
    Text* text = Factory::createText(tl, TextStyleType::DEFAULT);
    while (e.readNextStartElement()) {
        if (!Read114::readTextProperties(e, ctx, text)) {
            e.unknown();
        }
    }
    const String s = text->xmlText();
    delete text;
    return s;
}

// A line's symbol child: an old number or a symbol name, as text showing that symbol.
String r114SymbolText(XmlReader& e, ReadContext& ctx)
{
    // Text that starts with a digit is an old symbol number, resolved with the score's program
    // version. Anything else is used as a symbol name. In a file of version 1.1 or later, "139"
    // gives "<sym>ornamentTrill</sym>".
    const String t = e.readText();
    String name = t;
    if (!t.empty() && Char::isDigit(t.at(0))) {
        name = Read114::resolveSymCompatibility(t.toInt(), ctx.quenorVersion());
    }
    return String(u"<sym>%1</sym>").arg(name);
}
}

// Shared by voltas, ottavas, text lines and pedals. It handles the texts, hooks and line segments
// and passes any other tag to TRead::readProperties, returning false only when that also fails.
bool Read114::readTextLineProperties114(XmlReader& e, ReadContext& ctx, TextLineBase* tl)
{
    const AsciiStringView tag(e.name());
    if (tag == "beginText") {
        tl->setBeginText(r114ReadLineText(e, ctx, tl));
        tl->setPropertyFlags(Pid::BEGIN_TEXT, PropertyFlags::UNSTYLED);
    } else if (tag == "continueText") {
        tl->setContinueText(r114ReadLineText(e, ctx, tl));
        tl->setPropertyFlags(Pid::CONTINUE_TEXT, PropertyFlags::UNSTYLED);
    } else if (tag == "endText") {
        tl->setEndText(r114ReadLineText(e, ctx, tl));
        tl->setPropertyFlags(Pid::END_TEXT, PropertyFlags::UNSTYLED);
    } else if (tag == "beginHook") {
        // The older boolean hook tags give a 90-degree hook or none. The later hookType tags give
        // 90 degrees for 0 and 45 degrees for any other value.
        tl->setBeginHookType(e.readInt() ? HookType::HOOK_90 : HookType::NONE);
    } else if (tag == "endHook") {
        tl->setEndHookType(e.readInt() ? HookType::HOOK_90 : HookType::NONE);
    } else if (tag == "beginHookType") {
        tl->setBeginHookType(e.readInt() == 0 ? HookType::HOOK_90 : HookType::HOOK_45);
    } else if (tag == "endHookType") {
        tl->setEndHookType(e.readInt() == 0 ? HookType::HOOK_90 : HookType::HOOK_45);
    } else if (tag == "Segment") {
        // A line segment is built against the dummy system just to read the element. The whole
        // line takes its visibility, its offset is cleared so layout places it, and it is then
        // added to the line.
        LineSegment* ls = tl->createLineSegment(ctx.dummy()->system());
        ls->setTrack(tl->track());
        readLineSegment114(e, ctx, ls);
        tl->setVisible(ls->visible());
        ls->setOffset(PointF());
        ls->setAutoplace(true);
        tl->add(ls);
    } else if (!TRead::readProperties(tl, e, ctx)) {
        return false;
    }
    return true;
}

// off1 is in spatium units and is scaled by the segment's spatium: with spatium 20, (0, -2)
// becomes (0, -40).
void Read114::readLineSegment114(XmlReader& e, ReadContext& ctx, LineSegment* ls)
{
    while (e.readNextStartElement()) {
        if (e.name() == "off1") {
            ls->setOffset(r114FinitePoint(e.readPoint() * ls->spatium()));
        } else if (!TRead::readProperties(ls, e, ctx)) {
            e.unknown();
        }
    }
}

void Read114::readVolta114(XmlReader& e, ReadContext& ctx, Volta* volta)
{
    while (e.readNextStartElement()) {
        const AsciiStringView tag(e.name());
        if (tag == "lineWidth") {
            volta->setLineWidth(Spatium(e.readDouble()));
            volta->setPropertyFlags(Pid::LINE_WIDTH, PropertyFlags::UNSTYLED);
        } else if (tag == "endings") {
            // Splits on commas and drops empty pieces, so "1, 2," gives the endings {1, 2}.
            const String s = e.readText();
            std::vector<int> endings;
            for (const String& piece : s.split(u',', orva::SplitBehavior::SkipEmptyParts)) {
                endings.push_back(piece.simplified().toInt());
            }
            volta->setEndings(endings);
        } else if (tag == "subtype") {
            // Only 1 gives a closed volta; every other value gives an open one.
            volta->setVoltaType(e.readInt() == 1 ? Volta::Type::CLOSED : Volta::Type::OPEN);
        } else if (!readTextLineProperties114(e, ctx, volta)) {
            e.unknown();
        }
    }
    // Voltas are kept measure-anchored whatever the properties read above set; r114AdjustLines
    // sets the anchor again later for every volta in the score.
    if (volta->anchor() != Spanner::Anchor::MEASURE) {
        LOGW("Correcting volta anchor type from %d to %d", int(volta->anchor()), int(Spanner::Anchor::MEASURE));
        volta->setAnchor(Spanner::Anchor::MEASURE);
    }
    // The offset is cleared and autoplace turned on, so old manual positions give way to layout.
    volta->setOffset(PointF());
    volta->setAutoplace(true);
    compat::CompatUtils::resetHookHeightSign(volta);
}

void Read114::readOttava114(XmlReader& e, ReadContext& ctx, Ottava* ottava)
{
    while (e.readNextStartElement()) {
        const AsciiStringView tag(e.name());
        if (tag == "subtype") {
            // The subtype text goes through ottavaType114, so a number or a name is accepted.
            ottava->setOttavaType(ottavaType114(e.readText()));
        } else if (tag == "lineWidth") {
            TRead::readProperty(ottava, e, ctx, Pid::LINE_WIDTH);
        } else if (tag == "lineStyle") {
            TRead::readProperty(ottava, e, ctx, Pid::LINE_STYLE);
        } else if (tag == "numbersOnly") {
            ottava->setNumbersOnly(e.readInt() != 0);
        } else if (tag == "beginSymbol" || tag == "continueSymbol") {
            // The begin and continue symbol elements are read past; they set nothing.
            e.skipCurrentElement();
        } else if (!readTextLineProperties114(e, ctx, ottava)) {
            e.unknown();
        }
    }
    compat::CompatUtils::resetHookHeightSign(ottava);
}

// hookUp marks an end hook of -1 sp and ignores its content. The symbol tags become begin,
// continue or end text through r114SymbolText, and the symbol offsets are read and dropped.
void Read114::readTextLine114(XmlReader& e, ReadContext& ctx, TextLine* line)
{
    while (e.readNextStartElement()) {
        const AsciiStringView tag(e.name());
        if (tag == "hookUp") {
            line->setEndHookHeight(Spatium(-1.0));
            e.skipCurrentElement();
        } else if (tag == "symbol" || tag == "beginSymbol") {
            line->setBeginText(r114SymbolText(e, ctx));
        } else if (tag == "continueSymbol") {
            line->setContinueText(r114SymbolText(e, ctx));
        } else if (tag == "endSymbol") {
            line->setEndText(r114SymbolText(e, ctx));
        } else if (tag == "hookHeight" || tag == "endHookHeight") {
            // hookHeight and endHookHeight both set the end hook, which is marked unstyled so the
            // style does not replace it.
            line->setEndHookHeight(Spatium(e.readDouble()));
            line->setPropertyFlags(Pid::END_HOOK_HEIGHT, PropertyFlags::UNSTYLED);
        } else if (tag == "beginHookHeight") {
            line->setBeginHookHeight(Spatium(e.readDouble()));
        } else if (tag == "lineVisible") {
            line->setLineVisible(e.readInt() != 0);
        } else if (tag == "beginSymbolOffset" || tag == "continueSymbolOffset" || tag == "endSymbolOffset") {
            e.readPoint();
        } else if (tag == "beginTextPlace") {
            line->setBeginTextPlace(TConv::fromXml(e.readAsciiText(), TextPlace::AUTO));
        } else if (tag == "continueTextPlace") {
            line->setContinueTextPlace(TConv::fromXml(e.readAsciiText(), TextPlace::AUTO));
        } else if (tag == "endTextPlace") {
            line->setEndTextPlace(TConv::fromXml(e.readAsciiText(), TextPlace::AUTO));
        } else if (!readTextLineProperties114(e, ctx, line)) {
            e.unknown();
        }
    }
    compat::CompatUtils::resetHookHeightSign(line);
}

// The given flags record which of the three texts the file supplied, whether as a symbol or as a
// text element. setText stores a value only when it differs from the property default, but still
// counts it as given.
void Read114::readPedal114(XmlReader& e, ReadContext& ctx, Pedal* pedal)
{
    bool beginGiven = false;
    bool continueGiven = false;
    bool endGiven = false;
    auto setText = [&](Pid pid, const String& s, bool& given) {
        if (PropertyValue(s) != pedal->propertyDefault(pid)) {
            pedal->setProperty(pid, s);
            pedal->setPropertyFlags(pid, PropertyFlags::UNSTYLED);
        }
        given = true;
    };
    while (e.readNextStartElement()) {
        const AsciiStringView tag(e.name());
        if (tag == "symbol" || tag == "beginSymbol") {
            setText(Pid::BEGIN_TEXT, r114SymbolText(e, ctx), beginGiven);
        } else if (tag == "continueSymbol") {
            setText(Pid::CONTINUE_TEXT, r114SymbolText(e, ctx), continueGiven);
        } else if (tag == "endSymbol") {
            setText(Pid::END_TEXT, r114SymbolText(e, ctx), endGiven);
        } else if (tag == "subtype") {
            e.skipCurrentElement();
        } else if (tag == "lineWidth") {
            pedal->setLineWidth(Spatium(e.readDouble()));
            pedal->setPropertyFlags(Pid::LINE_WIDTH, PropertyFlags::UNSTYLED);
        } else if (tag == "lineStyle") {
            TRead::readProperty(pedal, e, ctx, Pid::LINE_STYLE);
        } else if (tag == "hookHeight" || tag == "endHookHeight") {
            pedal->setEndHookHeight(Spatium(e.readDouble()));
            pedal->setPropertyFlags(Pid::END_HOOK_HEIGHT, PropertyFlags::UNSTYLED);
        } else if (tag == "beginSymbolOffset" || tag == "continueSymbolOffset" || tag == "endSymbolOffset") {
            e.readPoint();
        } else {
            // A begin, continue or end text element counts as given only when
            // readTextLineProperties114 accepts it.
            const bool isBegin = tag == "beginText";
            const bool isContinue = tag == "continueText";
            const bool isEnd = tag == "endText";
            if (readTextLineProperties114(e, ctx, pedal)) {
                beginGiven = beginGiven || isBegin;
                continueGiven = continueGiven || isContinue;
                endGiven = endGiven || isEnd;
            } else {
                e.unknown();
            }
        }
    }
    // A given text that equals the default goes back to styled. A text the file left out is set to
    // empty and unstyled, so the pedal shows nothing where the file had nothing rather than the
    // style's default text.
    auto finish = [&](Pid pid, bool given) {
        if (given) {
            if (pedal->getProperty(pid) == pedal->propertyDefault(pid)) {
                pedal->setPropertyFlags(pid, PropertyFlags::STYLED);
            }
        } else {
            pedal->setProperty(pid, String());
            pedal->setPropertyFlags(pid, PropertyFlags::UNSTYLED);
        }
    };
    finish(Pid::BEGIN_TEXT, beginGiven);
    finish(Pid::CONTINUE_TEXT, continueGiven);
    finish(Pid::END_TEXT, endGiven);
    compat::CompatUtils::resetHookHeightSign(pedal);
}

// ---------------------------------------------------------------------------------------------
// Style and page layout
// ---------------------------------------------------------------------------------------------

void Read114::readStyle(MStyle* style, XmlReader& e, compat::ReadChordListHook& hook)
{
    // Tags that have no counterpart today are skipped. Spatium is converted from millimetres, and
    // every other tag goes to the compat style reader; a tag that reader does not know is skipped
    // silently rather than reported. hook.validate() runs once, after the whole style has been
    // read.
    while (e.readNextStartElement()) {
        const AsciiStringView tag(e.name());
        if (tag == "TextStyle" || tag == "lyricsMinBottomDistance" || tag == "pageFillLimit" || tag == "genTimesig"
            || tag == "FixMeasureNumbers" || tag == "FixMeasureWidth" || tag == "lyricsDistance") {
            e.skipCurrentElement();
        } else if (tag == "Spatium") {
            // For example, 1.764 mm times 1200/25.4 gives about 83.3 internal units.
            style->set(Sid::spatium, e.readDouble() * kR114Mm);
        } else if (tag == "page-layout") {
            compat::readPageFormat206(style, e);
        } else if (tag == "displayInConcertPitch") {
            style->set(Sid::concertPitch, e.readInt() != 0);
        } else if (tag == "ChordList") {
            hook.read(e);
        } else if (tag == "systemDistance") {
            style->set(Sid::minSystemDistance, Spatium(e.readDouble()));
        } else if (tag == "stemDir" || tag == "oddHeader" || tag == "evenHeader" || tag == "oddFooter"
                   || tag == "evenFooter") {
            // What these set in old files has no counterpart in today's settings.
            e.skipCurrentElement();
        } else if (!compat::ReadStyleHook::readStyleProperties(style, e)) {
            e.skipCurrentElement();
        }
    }
    hook.validate();
}

// The page size starts from the current format. Landscape is applied only after the loop, so the
// order of the tags makes no difference. pageOffset is written only when the file has a
// page-offset tag.
void Read114::readPageFormat(compat::PageFormat* pf, int& pageOffset, XmlReader& e)
{
    bool landscape = false;
    double evenRightMargin = 0.0;
    double oddRightMargin = 0.0;
    SizeF size = pf->pageSize;
    while (e.readNextStartElement()) {
        const AsciiStringView tag(e.name());
        if (tag == "landscape") {
            landscape = e.readInt() != 0;
        } else if (tag == "page-width") {
            // The file's value divided by 144 gives the same inch units as the paper table:
            // 1190.55 gives about 8.27, which is the A4 width.
            size.setWidth(r114Finite(e.readDouble() / 144.0));
        } else if (tag == "page-height") {
            size.setHeight(r114Finite(e.readDouble() / 144.0));
        } else if (tag == "pageFormat") {
            // A named format replaces any width or height read so far, and a width or height read
            // later replaces it in turn.
            const PaperSize114* s = getPaperSize114(e.readText());
            size = SizeF(s->w, s->h);
        } else if (tag == "page-offset") {
            pageOffset = e.readInt();
        } else if (tag == "page-margins") {
            // The margins type defaults to "both". Each margin value is multiplied by 0.5/72, so
            // 72 becomes 0.5.
            const String type = e.attribute("type", u"both");
            double lm = 0.0, rm = 0.0, tm = 0.0, bm = 0.0;
            while (e.readNextStartElement()) {
                const AsciiStringView t(e.name());
                const double val = r114Finite(e.readDouble() * 0.5 / 72.0);
                if (t == "top-margin") {
                    tm = val;
                } else if (t == "bottom-margin") {
                    bm = val;
                } else if (t == "left-margin") {
                    lm = val;
                } else if (t == "right-margin") {
                    rm = val;
                } else {
                    // Already consumed: only reported.
                    LOGD() << "unknown page margin " << t.ascii();
                }
            }
            // Only "odd" or "even" makes the page two-sided; "both" writes the same margins to
            // both sides and stays one-sided.
            pf->twosided = type == u"odd" || type == u"even";
            if (type == u"odd" || type == u"both") {
                pf->oddLeftMargin = lm;
                oddRightMargin = rm;
                pf->oddTopMargin = tm;
                pf->oddBottomMargin = bm;
            }
            if (type == u"even" || type == u"both") {
                pf->evenLeftMargin = lm;
                evenRightMargin = rm;
                pf->evenTopMargin = tm;
                pf->evenBottomMargin = bm;
            }
        } else {
            e.unknown();
        }
    }
    if (landscape) {
        size = SizeF(r114Finite(size.height()), r114Finite(size.width()));
    }
    pf->pageSize = size;
    // The printable width is the narrower of the two sides. With a width of 8.27, odd margins of
    // 0.5 and 0.5 and even margins of 0.5 and 1.0, it is min(6.77, 7.27) = 6.77. The right margins
    // stay local because they are used only for this.
    const double w1 = size.width() - pf->evenLeftMargin - evenRightMargin;
    const double w2 = size.width() - pf->oddLeftMargin - oddRightMargin;
    pf->printableWidth = std::min(w1, w2);
}

// ---------------------------------------------------------------------------------------------
// Parts and staves
// ---------------------------------------------------------------------------------------------

namespace {
// The most bracket columns one staff takes; bracket elements beyond it are dropped.
constexpr size_t kR114MaxBracketColumns = 32;

// The staff is appended to the part and to the context before any child is read. staffIdx is taken
// from the score's staff count, so it relies on that append having made this the last staff, and
// the clef list it fetches belongs to that index.
void r114ReadStaff(Part* part, XmlReader& e, ReadContext& ctx)
{
    Score* score = ctx.score();
    Staff* staff = Factory::createStaff(part);
    staff->setStaffType(Fraction(0, 1), StaffType());
    part->appendStaff(staff);
    ctx.appendStaff(staff);
    const int staffIdx = int(score->nstaves()) - 1;
    ReadContext::ClefList114& clefs = ctx.clefList114(staffIdx);

    while (e.readNextStartElement()) {
        const AsciiStringView tag(e.name());
        if (tag == "lines") {
            // Bounded like every staff's line count: the bar line span below is counted from it.
            const int read = e.readInt();
            const int lines = std::clamp(read, 0, StaffType::kMaxLines);
            if (lines != read) {
                LOGW() << "staff line count " << read << " out of range: " << lines << " used";
            }
            staff->setLines(Fraction(0, 1), lines);
            // Five-line staves keep their default bar line extent. One line gives -4 to 4 and
            // three lines give 0 to (3-1)*2 = 4.
            if (lines != 5) {
                staff->setBarLineFrom(lines == 1 ? -4 : 0);
                staff->setBarLineTo(lines == 1 ? 4 : (lines - 1) * 2);
            }
        } else if (tag == "small") {
            staff->staffType(Fraction(0, 1))->setSmall(e.readInt() != 0);
        } else if (tag == "keylist") {
            KeyList keys;
            TRead::read(&keys, e, ctx);
            // Each key event goes into the staff at its tick, and later keys are placed as key
            // signatures from this list by r114PlaceClefsAndKeys.
            for (const auto& [tick, ev] : keys) {
                staff->setKey(Fraction::fromTicks(tick), ev);
            }
        } else if (tag == "bracket") {
            // A type outside NO_BRACKET to LINE becomes NO_BRACKET, and a negative span becomes 0.
            int type = e.intAttribute("type", -1);
            const int span = e.intAttribute("span", 0);
            if (type < int(BracketType::NO_BRACKET) || type > int(BracketType::LINE)) {
                type = int(BracketType::NO_BRACKET);
            }
            // Each bracket element fills the next free column, so the order of the elements gives
            // the columns.
            const size_t col = staff->brackets().size();
            if (col < kR114MaxBracketColumns) {
                // The type last: a column of no bracket at the end is dropped.
                staff->setBracketSpan(col, size_t(std::max(0, span)));
                staff->setBracketType(col, BracketType(type));
            } else {
                LOGD() << "bracket column beyond " << kR114MaxBracketColumns << " dropped";
            }
            e.skipCurrentElement();
        } else if (tag == "cleflist") {
            // A cleflist replaces any clefs recorded before it for this staff. An empty list falls
            // back to a treble clef at tick 0, so every staff read this way has an entry at the
            // start.
            clefs.clear();
            while (e.readNextStartElement()) {
                if (e.name() == "clef") {
                    const int tick = ctx.fileDivision(e.intAttribute("tick", 0));
                    const ClefType ct = Read114::clefType114(e.intAttribute("idx", 0));
                    clefs.emplace(tick, ct);   // the first clef at a tick wins
                    e.skipCurrentElement();
                } else {
                    e.unknown();
                }
            }
            if (clefs.empty()) {
                clefs.emplace(0, ClefType::G);
            }
        } else if (tag == "invisible") {
            staff->staffType(Fraction(0, 1))->setInvisible(e.readInt() != 0);
        } else if (tag == "slashStyle") {
            e.skipCurrentElement();
        } else if (tag == "barLineSpan") {
            // The file counts the staves a bar line spans, this one included, while the context
            // stores the staves beyond it: 2 gives 1, and 1, 0 or a negative value gives 0.
            const int v = e.readInt();
            if (v < 0) {
                LOGW() << "barLineSpan is negative: " << v;
            }
            ctx.setStaffBarLineSpan(staffIdx, v < 1 ? 0u : unsigned(v - 1));
        } else {
            e.unknown();
        }
    }
}

// On the first Drum element a default drumset is installed if there is none, and it is then
// cleared, so the file's drums replace the defaults rather than adding to them. The cleared flag
// is shared with TRead::readProperties through the pointer in r114ReadInstrument, so that path
// does not clear it a second time.
void r114ReadDrum(Instrument* instr, XmlReader& e, bool& drumsetCleared)
{
    if (!instr->drumset()) {
        instr->setDrumset(&defaultDrumset());
    }
    if (!drumsetCleared) {
        instr->drumset()->clear();
        drumsetCleared = true;
    }
    // Only MIDI pitches 0 to 127 are accepted.
    const int pitch = e.intAttribute("pitch", -1);
    if (pitch < 0 || pitch > 127) {
        // The whole element goes: its children are no children of the instrument.
        LOGD("load drumset: invalid pitch %d", pitch);
        e.skipCurrentElement();
        return;
    }
    while (e.readNextStartElement()) {
        if (e.name() == "head") {
            instr->drumset()->drumForEdit(pitch)->notehead = read206::Read206::convertHeadGroup(e.readInt());
        } else if (!instr->drumset()->readDrumProperties(e, pitch)) {
            e.unknown();
        }
    }
}

// Gives string data by General MIDI program when the file had none: 24 to 30 give six guitar
// strings; 32 to 39 and 43 give four bass strings; 40, 41 and 42 give violin, viola and cello. The
// arrays hold the open-string MIDI pitches from lowest to highest. Any other program sets nothing.
void r114StringDataFromProgram(Instrument* instr, int program)
{
    static const int guitar[] = { 40, 45, 50, 55, 59, 64 };
    static const int bass[] = { 28, 33, 38, 43 };
    static const int violin[] = { 55, 62, 69, 76 };
    static const int viola[] = { 48, 55, 62, 69 };
    static const int cello[] = { 36, 43, 50, 57 };
    if (program >= 24 && program <= 30) {
        instr->setStringData(StringData(19, 6, guitar));
    } else if ((program >= 32 && program <= 39) || program == 43) {
        instr->setStringData(StringData(24, 4, bass));
    } else if (program == 40) {
        instr->setStringData(StringData(24, 4, violin));
    } else if (program == 41) {
        instr->setStringData(StringData(24, 4, viola));
    } else if (program == 42) {
        instr->setStringData(StringData(24, 4, cello));
    }
}

// Existing channels are cleared first. The old mixer values are collected as the elements come and
// used only if no channel element built a channel. The defaults are used when a value is missing.
void r114ReadInstrument(Part* part, XmlReader& e, ReadContext& ctx)
{
    Instrument* instr = part->instrument();
    instr->clearChannels();
    bool drumsetCleared = false;
    int program = -1;
    int volume = 100;
    int pan = 60;
    int reverb = 30;
    int chorus = 30;
    while (e.readNextStartElement()) {
        const AsciiStringView tag(e.name());
        if (tag == "midiProgram") {
            program = e.readInt();
        } else if (tag == "volume") {
            volume = e.readInt();
        } else if (tag == "pan") {
            pan = e.readInt();
        } else if (tag == "reverb") {
            reverb = e.readInt();
        } else if (tag == "chorus") {
            chorus = e.readInt();
        } else if (tag == "midiChannel") {
            e.skipCurrentElement();
        } else if (tag == "Drum") {
            r114ReadDrum(instr, e, drumsetCleared);
        } else if (!TRead::readProperties(instr, e, ctx, part, &drumsetCleared)) {
            e.unknown();
        }
    }

    instr->updateInstrumentId();
    // With no midiProgram element, the program is taken from instrument recognition.
    if (program == -1) {
        program = instr->recognizeMidiProgram();
    }
    // The single fallback channel takes the collected values, each clamped to 0..127, so a pan of
    // 200 becomes 127.
    if (instr->channels().empty()) {
        InstrChannel* a = new InstrChannel();
        a->setName(String::fromAscii(InstrChannel::DEFAULT_NAME));
        a->setProgram(program);
        a->setBank(0);
        a->setVolume(char(std::clamp(volume, 0, 127)));
        a->setPan(char(std::clamp(pan, 0, 127)));
        a->setReverb(char(std::clamp(reverb, 0, 127)));
        a->setChorus(char(std::clamp(chorus, 0, 127)));
        instr->appendChannel(a);
    } else if (instr->channel(0)->program() < 0) {
        instr->channel(0)->setProgram(program);
    }
    // A drum instrument whose first channel is on bank 0 is moved to bank 128.
    if (instr->useDrumset() && instr->channel(0)->bank() == 0) {
        instr->channel(0)->setBank(128);
    }
    // Bank-0 channels no longer send a user bank controller.
    for (InstrChannel* c : instr->channels()) {
        if (c->bank() == 0) {
            c->setUserBankController(false);
        }
    }
    instr->setSingleNoteDynamicsFromTemplate();
    // String data is guessed only when there are no strings, at least one channel and no drumset,
    // so drum parts never get tunings.
    if (instr->stringData()->strings() == 0 && !instr->channels().empty() && !instr->drumset()) {
        r114StringDataFromProgram(instr, instr->channel(0)->program());
    }
    if (instr->drumset() && !part->staves().empty() && part->staves().front()->lines(Fraction(0, 1)) == 1) {
        for (int pitch = 0; pitch < Drumset::kPitches; ++pitch) {
            DrumInstrument* d = instr->drumset()->drumForEdit(pitch);
            d->line -= 4;
        }
    }
}
}

// Reads names, visibility, staves and the instrument. Long and short names go through a temporary
// Text so that their HTML is parsed, and the Text is then deleted.
void Read114::readPart(Part* part, XmlReader& e, ReadContext& ctx)
{
    while (e.readNextStartElement()) {
        const AsciiStringView tag(e.name());
        if (tag == "name" || tag == "shortName") {
            Text* t = Factory::createText(ctx.dummy(), TextStyleType::DEFAULT);
            readText114(e, ctx, t);
            if (tag == "name") {
                part->instrument()->setLongName(t->xmlText());
            } else {
                part->instrument()->setShortName(t->xmlText());
            }
            delete t;
        } else if (tag == "trackName") {
            part->setPartName(e.readText());
        } else if (tag == "show") {
            part->setShow(e.readInt() != 0);
        } else if (tag == "Staff") {
            r114ReadStaff(part, e, ctx);
        } else if (tag == "Instrument") {
            r114ReadInstrument(part, e, ctx);
        } else {
            e.unknown();
        }
    }
    Instrument* instr = part->instrument();
    // With no trackName element, the part name comes from the instrument's track name.
    if (part->partName().empty()) {
        part->setPartName(instr->trackName());
    }
    // Drum parts get the percussion staff type preset. Because the preset would reset them, each
    // staff's line count and bar line extent are saved before and put back after; two- and
    // three-line staves get a line distance of 2 sp.
    if (instr->useDrumset()) {
        for (Staff* staff : part->staves()) {
            const int lines = staff->lines(Fraction(0, 1));
            const int bf = staff->barLineFrom();
            const int bt = staff->barLineTo();
            staff->setStaffType(Fraction(0, 1), *StaffType::getDefaultPreset(StaffGroup::PERCUSSION));
            staff->setLines(Fraction(0, 1), lines);
            if (lines == 2 || lines == 3) {
                staff->staffType(Fraction(0, 1))->setLineDistance(Spatium(2.0));
            }
            staff->setBarLineFrom(bf);
            staff->setBarLineTo(bt);
        }
    }
    // Every part gets the same four MIDI articulations, replacing any the instrument had: a plain
    // one, staccato at 50% length, tenuto, and sforzato at 120% velocity.
    std::vector<MidiArticulation> arts;
    arts.emplace_back(String(), String(), 100, 100);
    arts.emplace_back(u"staccato", String(), 100, 50);
    arts.emplace_back(u"tenuto", String(), 100, 100);
    arts.emplace_back(u"sforzato", String(), 120, 100);
    instr->setArticulations(arts);
}

// ---------------------------------------------------------------------------------------------
// Chords, notes, tuplets and chord symbols
// ---------------------------------------------------------------------------------------------

namespace {
// The chord's actual length in ticks at 1920 per whole, rounded half away from zero.
int r114ChordTicks(const Chord* chord)
{
    // For example, 3/8 gives 3 × 1920 / 8 = 720. A zero denominator gives 0 rather than a division
    // by zero.
    const Fraction f = chord->actualTicks();
    if (f.denominator() == 0) {
        return 0;
    }
    const double t = double(f.numerator()) * 1920 / double(f.denominator());
    return int(std::lround(t));
}

// A Text element inside a note is read as the note's fingering. A nonzero frame gives a circle (2)
// only when a StringNumber subtype was read before it, so the order of the elements matters; the
// flag is then cleared.
void r114ReadFingering(Note* note, XmlReader& e)
{
    Fingering* f = Factory::createFingering(note);
    bool stringNumber = false;
    while (e.readNextStartElement()) {
        const AsciiStringView tag(e.name());
        if (tag == "frame") {
            const int i = e.readInt();
            if (i == 0) {
                f->setFrameType(0);
            } else {
                f->setFrameType(stringNumber ? 2 : 1);
                stringNumber = false;
            }
        } else if (tag == "circle") {
            // circle chooses between a circle (2) for nonzero values and a frame (1) for 0.
            f->setFrameType(e.readInt() ? 2 : 1);
        } else if (tag == "subtype") {
            if (e.readText() == u"StringNumber") {
                stringNumber = true;
                f->setProperty(Pid::STYLE, TextStyleType::STRING_NUMBER);
                f->setPropertyFlags(Pid::STYLE, PropertyFlags::UNSTYLED);
            }
        } else if (tag == "html-data") {
            f->setXmlText(HtmlParser::parse(e.readXml()));
        } else {
            e.skipCurrentElement();
        }
    }
    f->setTrack(note->track());
    note->add(f);
}

// The accidental is passed by reference, so an Accidental element and a userAccidental element of
// the same note fill one object. It is added to the note only by the call that created it.
void r114ReadAccidental(Note* note, Accidental*& acc, XmlReader& e, ReadContext& ctx)
{
    const bool isNew = !acc;
    if (isNew) {
        acc = Factory::createAccidental(note);
        acc->setTrack(note->track());
    }
    while (e.readNextStartElement()) {
        const AsciiStringView tag(e.name());
        if (tag == "role") {
            // The role is masked to its low byte, and only 0 and 1 are accepted; any other value
            // keeps the current role.
            const int i = e.readInt() & 0xff;
            if (i == 0 || i == 1) {
                acc->setRole(AccidentalRole(i));
            }
        } else if (tag == "small") {
            acc->setSmall(e.readInt() != 0);
        } else if (tag == "offset") {
            e.skipCurrentElement();
        } else if (tag == "bracket") {
            const int i = e.readInt();
            if (i == 0 || i == 1) {
                acc->setBracket(AccidentalBracket(i));
            }
        } else if (tag == "subtype") {
            const String text = e.readText();
            bool isInt = false;
            const int code = text.toInt(&isInt);
            if (isInt) {
                bool paren = false;
                // A numeric subtype also sets the bracket from the code's parentheses bit,
                // replacing any bracket element read before it.
                const AccidentalType t = Read114::accidentalType114(code, &paren);
                acc->setBracket(paren ? AccidentalBracket::PARENTHESIS : AccidentalBracket::NONE);
                acc->setAccidentalType(t);
            } else {
                bool found = false;
                // A name that is not found is logged and sets NONE.
                const AccidentalType t = Read114::accidentalName114(text.toAscii().constChar(), &found);
                if (!found) {
                    LOGD("invalid type %s", text.toStdString().c_str());
                }
                acc->setAccidentalType(t);
            }
        } else if (!TRead::readItemProperties(acc, e, ctx)) {
            e.unknown();
        }
    }
    if (isNew) {
        note->add(acc);
    }
}

void r114ReadNote(Chord* chord, XmlReader& e, ReadContext& ctx)
{
    // Tpcs start invalid, and pitch and tpc may come from attributes or from later child elements,
    // the later value winning.
    Note* note = Factory::createNote(chord);
    note->setParent(chord);
    note->setTrack(chord->track());
    note->setTpc1(Tpc::TPC_INVALID);
    note->setTpc2(Tpc::TPC_INVALID);
    int pitch = note->pitch();
    if (e.hasAttribute("pitch")) {
        pitch = e.intAttribute("pitch");
    }
    int tpcRead = Tpc::TPC_INVALID;
    if (e.hasAttribute("tpc")) {
        tpcRead = e.intAttribute("tpc");
    }
    int onTimeType = 0;
    int offTimeType = 0;
    Accidental* acc = nullptr;

    while (e.readNextStartElement()) {
        const AsciiStringView tag(e.name());
        if (tag == "Text") {
            r114ReadFingering(note, e);
        } else if (tag == "move") {
            chord->setStaffMove(e.readInt());
        } else if (tag == "head") {
            note->setHeadGroup(read206::Read206::convertHeadGroup(e.readInt()));
        } else if (tag == "offset") {
            e.skipCurrentElement();
        } else if (tag == "headType") {
            note->setHeadType(Read114::headType114(e.readInt()));
        } else if (tag == "Accidental") {
            r114ReadAccidental(note, acc, e, ctx);
        } else if (tag == "onTimeType") {
            // Type 2 means "offset" and type 1 any other text. The type has to come before its
            // offset element to take effect, since the offset is converted as soon as it is read.
            onTimeType = e.readText() == u"offset" ? 2 : 1;
        } else if (tag == "offTimeType") {
            offTimeType = e.readText() == u"offset" ? 2 : 1;
        } else if (tag == "onTimeOffset") {
            // Type 1 scales against the chord's length: with v = 48 and a chord of 480 ticks, the
            // on-time offset is 48 × 1000 / 480 = 100. Otherwise v × 10 is used.
            const int v = e.readInt();
            const int len = r114ChordTicks(chord);
            if (onTimeType == 1) {
                // A chord without length gives no offset.
                note->setOnTimeOffset(len ? v * 1000 / len : 0);
            } else {
                note->setOnTimeOffset(v * 10);
            }
        } else if (tag == "offTimeOffset") {
            const int v = e.readInt();
            const int len = r114ChordTicks(chord);
            if (offTimeType == 1) {
                // The off-time offset adds 1000: with v = -48 and a chord of 480 ticks it is 1000
                // - 100 = 900; without type 1 it is 1000 + v × 10.
                note->setOffTimeOffset(1000 + (len ? v * 1000 / len : 0));
            } else {
                note->setOffTimeOffset(1000 + v * 10);
            }
        } else if (tag == "userAccidental") {
            const String text = e.readText();
            bool isInt = false;
            const int code = text.toInt(&isInt);
            // Only a numeric value is taken. Bit 0x8000 gives parentheses, and the role becomes
            // USER whatever the code.
            if (isInt) {
                const bool isNew = !acc;
                if (isNew) {
                    acc = Factory::createAccidental(note);
                    acc->setTrack(note->track());
                }
                acc->setAccidentalType(Read114::userAccidental114(code));
                acc->setBracket((code & 0x8000) ? AccidentalBracket::PARENTHESIS : AccidentalBracket::NONE);
                acc->setRole(AccidentalRole::USER);
                if (isNew) {
                    note->add(acc);
                }
            }
        } else if (tag == "pitch") {
            pitch = rw::readPitchText(e);
        } else if (tag == "tpc") {
            tpcRead = e.readInt();
        } else if (!read206::Read206::readNoteProperties206(note, e, ctx)) {
            e.unknown();
        }
    }

    // Pitch and spelling: old files wrote the written pitch unless they showed concert pitch.
    const int keptPitch = rw::pitchFromFile(pitch);
    if (keptPitch != pitch) {
        // The file's spelling belongs to the pitch it gave: it is worked out from the one kept.
        tpcRead = Tpc::TPC_INVALID;
    }
    pitch = keptPitch;
    // A spelling outside the valid range is treated as missing, so it is worked out below.
    if (!tpcIsValid(tpcRead)) {
        tpcRead = Tpc::TPC_INVALID;
    }
    // In concert pitch the file's spelling is the concert one (tpc1). Otherwise the file has the
    // written pitch: the note is given that pitch to learn its transposition, which is then added
    // to reach the concert pitch, and the file's spelling becomes tpc2.
    const bool concert = ctx.style().value(Sid::concertPitch).value<bool>();
    int tpc1 = Tpc::TPC_INVALID;
    int tpc2 = Tpc::TPC_INVALID;
    if (concert) {
        tpc1 = tpcRead;
    } else {
        note->setPitch(pitch);
        pitch += note->transposition();
        tpc2 = tpcRead;
    }
    pitch = std::clamp(pitch, 0, 127);
    const Staff* staff = note->staff();
    // With no spelling on either side, one is taken from the pitch and the concert key at the
    // chord's tick, preferring the nearest spelling; key C is used without a staff.
    if (!tpcIsValid(tpc1) && !tpcIsValid(tpc2)) {
        Key key = Key::C;
        if (staff && chord) {
            key = staff->keySigEvent(chord->tick()).concertKey();
        }
        const int tpc = pitch2tpc(pitch, key, Prefer::Nearest);
        if (concert) {
            tpc1 = tpc;
        } else {
            tpc2 = tpc;
        }
    }
    // The missing spelling is derived across the staff's transposition at the chord's tick: tpc2
    // from tpc1 with the interval flipped, or tpc1 from tpc2 with the interval as it is. A zero
    // interval copies the spelling unchanged.
    Interval v = staff ? staff->transpose(chord->tick()) : Interval();
    if (!tpcIsValid(tpc1) || !tpcIsValid(tpc2)) {
        if (tpcIsValid(tpc1)) {
            Interval rv = v;
            rv.flip();
            tpc2 = v.isZero() ? tpc1 : Transpose::transposeTpc(tpc1, rv, true);
        } else {
            tpc1 = v.isZero() ? tpc2 : Transpose::transposeTpc(tpc2, v, true);
        }
    }
    // Pitch and spelling are brought into agreement except when pasting or in test mode. If tpc1's
    // pitch class differs from the pitch's, the pitch moves by the difference: pitch 61 with a
    // tpc1 class of 0 becomes 60.
    if (!ctx.pasteMode() && !Quenor::testMode) {
        const int a = (tpc2pitch(tpc1) + 12) % 12;
        const int c = pitch % 12;
        if (a != c) {
            LOGD("bad tpc1 - concertPitch = %d, tpc1 = %d", c, a);
            if (pitch + a - c >= 0 && pitch + a - c <= 127) {
                pitch += a - c;
            } else {
                // Moved by its spelling the pitch would leave the range, and a save would read
                // back with another spelling: the pitch stays, the spelling is worked out from it.
                LOGW() << "note spelling " << tpc1 << " would move pitch " << pitch << " out of range: worked out again";
                const Key key = staff && chord ? staff->keySigEvent(chord->tick()).concertKey() : Key::C;
                tpc1 = pitch2tpc(pitch, key, Prefer::Nearest);
            }
        }
        // The same check for the written side uses the transposition at the context's tick. A
        // mismatch gives tpc2 again from tpc1, so tpc1 wins over the file's tpc2.
        const Interval cv = staff ? staff->transpose(ctx.tick()) : Interval();
        const int t = (pitch - cv.chromatic) % 12;
        const int b = (tpc2pitch(tpc2) + 12) % 12;
        if (b != t) {
            LOGD("bad tpc2 - transposedPitch = %d, tpc2 = %d", t, b);
            Interval rv = cv;
            rv.flip();
            tpc2 = cv.isZero() ? tpc1 : Transpose::transposeTpc(tpc1, rv, true);
        }
    }
    // Both spellings and the final pitch are set together before the note joins the chord.
    note->setPitch(pitch, tpc1, tpc2);
    chord->add(note);
}

// Every tremolo created while reading is kept in made. When both kinds are made, the two-chord one
// is attached; the rest, including extras from a repeated subtype, are deleted at the end.
// Properties that come before any subtype go into a default R8 single-chord tremolo.
void r114ReadTremolo(Chord* chord, XmlReader& e, ReadContext& ctx)
{
    std::vector<EngravingItem*> made;
    TremoloTwoChord* two = nullptr;
    TremoloSingleChord* single = nullptr;
    while (e.readNextStartElement()) {
        if (e.name() == "subtype") {
            const TremoloType t = Read114::tremoloType114(e.readInt());
            // Types from C8 upward are between two chords; lower types are on one chord.
            if (t >= TremoloType::C8) {
                two = Factory::createTremoloTwoChord(chord);
                two->setTremoloType(t);
                two->setTrack(chord->track());
                made.push_back(two);
            } else {
                single = Factory::createTremoloSingleChord(chord);
                single->setTremoloType(t);
                single->setTrack(chord->track());
                made.push_back(single);
            }
        } else {
            EngravingItem* target = two ? static_cast<EngravingItem*>(two) : static_cast<EngravingItem*>(single);
            if (!target) {
                single = Factory::createTremoloSingleChord(chord);
                single->setTremoloType(TremoloType::R8);
                single->setTrack(chord->track());
                made.push_back(single);
                target = single;
            }
            if (!TRead::readItemProperties(target, e, ctx)) {
                e.unknown();
            }
        }
    }
    EngravingItem* used = nullptr;
    if (two) {
        two->setParent(chord);
        two->setDurationType(chord->durationType());
        chord->setTremoloTwoChord(two, false);
        used = two;
    } else {
        // A Tremolo element with no subtype and no properties still yields an R8 single-chord
        // tremolo.
        if (!single) {
            single = Factory::createTremoloSingleChord(chord);
            single->setTremoloType(TremoloType::R8);
            single->setTrack(chord->track());
            made.push_back(single);
        }
        single->setParent(chord);
        single->setDurationType(chord->durationType());
        chord->setTremoloSingleChord(single);
        used = single;
    }
    for (EngravingItem* it : made) {
        if (it != used) {
            delete it;
        }
    }
}
}

// A fermata belongs to the segment, not the chord. A chord that has no segment yet is first
// parented to the chord-rest segment at the current tick so the fermata has somewhere to go; other
// articulations go onto the chord.
void Read114::readChord(Measure* m, Chord* chord, XmlReader& e, ReadContext& ctx)
{
    while (e.readNextStartElement()) {
        const AsciiStringView tag(e.name());
        if (tag == "Note") {
            r114ReadNote(chord, e, ctx);
        } else if (tag == "Tremolo") {
            r114ReadTremolo(chord, e, ctx);
        } else if (tag == "Articulation" || tag == "Attribute") {
            EngravingItem* el = read206::Read206::readArticulation(chord, e, ctx);
            if (el->type() == ElementType::FERMATA) {
                if (!chord->segment()) {
                    chord->setParent(m->getSegment(SegmentType::ChordRest, ctx.tick()));
                }
                el->setParent(chord->segment());
                chord->segment()->add(el);
            } else {
                chord->add(el);
            }
        } else if (!read206::Read206::readChordProperties206(e, ctx, chord)) {
            e.unknown();
        }
    }
}

// Like readChord for articulations and fermatas; the other tags go to the 2.06 chord-rest property
// reader.
void Read114::readRest(Measure* m, Rest* rest, XmlReader& e, ReadContext& ctx)
{
    while (e.readNextStartElement()) {
        const AsciiStringView tag(e.name());
        if (tag == "Articulation" || tag == "Attribute") {
            EngravingItem* el = read206::Read206::readArticulation(rest, e, ctx);
            if (el->type() == ElementType::FERMATA) {
                if (!rest->segment()) {
                    rest->setParent(m->getSegment(SegmentType::ChordRest, ctx.tick()));
                }
                el->setParent(rest->segment());
                rest->segment()->add(el);
            } else {
                rest->add(el);
            }
        } else if (!read206::Read206::readChordRestProperties206(e, ctx, rest)) {
            e.unknown();
        }
    }
}

void Read114::readTuplet(Tuplet* tuplet, XmlReader& e, ReadContext& ctx)
{
    // The id lets chords read later find this tuplet through the context.
    tuplet->setId(e.intAttribute("id", 0));
    int bl = -1;
    while (e.readNextStartElement()) {
        const AsciiStringView tag(e.name());
        if (tag == "tick") {
            tuplet->setTick(Fraction::fromTicks(e.readInt()));
        } else if (tag == "hasNumber") {
            tuplet->setNumberType(e.readInt() ? TupletNumberType::SHOW_NUMBER : TupletNumberType::NO_TEXT);
        } else if (tag == "subtype") {
            e.skipCurrentElement();
        } else if (tag == "hasLine") {
            tuplet->setHasBracket(e.readInt() != 0);
            // A hasLine element also sets the bracket type to automatic.
            tuplet->setBracketType(TupletBracketType::AUTO_BRACKET);
        } else if (tag == "baseLen") {
            bl = e.readInt();
        } else if (!read206::Read206::readTupletProperties206(e, ctx, tuplet)) {
            e.unknown();
        }
    }
    // The ratio is reduced when it is not 1:1, so 6:4 is treated as 3:2.
    Fraction r = tuplet->ratio();
    if (r.numerator() != r.denominator()) {
        r = r.reduced();
    }
    const Fraction base = tuplet->baseLen().fraction();
    // The length is the reduced ratio's denominator times the base length: 3:2 on eighths gives 2
    // × 1/8 = 1/4. It is skipped when the base length is zero or empty.
    if (base.denominator() != 0 && base.numerator() != 0 && r.denominator() > 0) {
        // The length is the normal notes' count of base lengths.
        Fraction len = Fraction(r.denominator() * base.numerator(), base.denominator());
        tuplet->setTicks(len.reduced());
    }
    // A valid baseLen given in ticks replaces that length: 240 with a ratio denominator of 2 gives
    // 480 ticks.
    if (bl > 0) {
        TDuration d;
        d.setVal(bl);
        if (d.isValid()) {
            tuplet->setBaseLen(d);
            tuplet->setTicks(Fraction::fromTicks(bl * int(tuplet->ratio().denominator())));
        }
    }
}

// Files before version 106 give roots and basses as old numbers from 1 to 12 through
// oldRootTpc114; later files give spellings directly, and out-of-range ones become TPC_INVALID.
// The chord info is built up across the loop and appended once at the end, before afterRead.
void Read114::readHarmony114(XmlReader& e, ReadContext& ctx, Harmony* h)
{
    HarmonyInfo* info = new HarmonyInfo(ctx.score());
    const bool oldRoots = ctx.tvxVersion() < 106;
    while (e.readNextStartElement()) {
        const AsciiStringView tag(e.name());
        if (tag == "base") {
            const int i = e.readInt();
            info->setBassTpc(oldRoots ? oldRootTpc114(i) : (tpcIsValid(i) ? i : int(Tpc::TPC_INVALID)));
        } else if (tag == "name") {
            info->setTextName(e.readText());
        } else if (tag == "root") {
            const int i = e.readInt();
            info->setRootTpc(oldRoots ? oldRootTpc114(i) : (tpcIsValid(i) ? i : int(Tpc::TPC_INVALID)));
        } else if (tag == "degree") {
            TRead::readHarmonyDegree(h, e);
        } else if (tag == "baseCase") {
            // Note case values outside AUTO to UPPER fall back to AUTO, with the given label used
            // when reporting.
            h->setBassCase(rw::enumFromFile(e.readInt(), NoteCaseType::AUTO, NoteCaseType::UPPER, NoteCaseType::AUTO,
                                            "bass note case"));
        } else if (tag == "rootCase") {
            h->setRootCase(rw::enumFromFile(e.readInt(), NoteCaseType::AUTO, NoteCaseType::UPPER, NoteCaseType::AUTO,
                                            "root note case"));
        } else if (tag == "extension") {
            info->setId(e.readInt());
        } else if (tag == "leftParen" || tag == "rightParen") {
            // A parenthesis already read on the other side is kept.
            const bool left = tag == "leftParen";
            const bool other = left ? h->rightParen() != nullptr : h->leftParen() != nullptr;
            h->setParenthesesMode(other ? ParenthesesMode::BOTH : (left ? ParenthesesMode::LEFT : ParenthesesMode::RIGHT));
            e.skipCurrentElement();
        } else if (!readTextProperties(e, ctx, h)) {
            e.unknown();
        }
    }
    h->appendChord(info);
    h->afterRead();
}

// ---------------------------------------------------------------------------------------------
// Measures and frames
// ---------------------------------------------------------------------------------------------

namespace {
// A line inside a measure: voltas in this format's own form, the others as in format 2.06.
void r114ReadLine(Spanner* sp, XmlReader& e, ReadContext& ctx)
{
    // Each line kind goes to its own reader, and any other kind is read as a 2.06 text line. The
    // caller must pass a line type that suits the cast.
    switch (sp->type()) {
    case ElementType::VOLTA:
        Read114::readVolta114(e, ctx, static_cast<Volta*>(sp));
        break;
    case ElementType::TRILL:
        read206::Read206::readTrill206(e, ctx, static_cast<Trill*>(sp));
        break;
    case ElementType::HAIRPIN:
        read206::Read206::readHairpin206(e, ctx, static_cast<Hairpin*>(sp));
        break;
    default:
        read206::Read206::readTextLine206(e, ctx, static_cast<TextLineBase*>(sp));
        break;
    }
}

// An item read by the 4.00 reader into the chord-rest segment at the current tick.
void r114ReadIntoSegment(const AsciiStringView& tag, Measure* m, XmlReader& e, ReadContext& ctx)
{
    // Created by tag name under the dummy. A symbol is parented to the measure while it is read.
    // Every item is then moved into the chord-rest segment at the current tick, read in the
    // context's track.
    EngravingItem* el = Factory::createItemByName(tag, ctx.dummy());
    if (!el) {
        e.unknown();
        return;
    }
    if (el->type() == ElementType::SYMBOL) {
        el->setParent(m);
    }
    el->setTrack(ctx.track());
    TRead::readItem(el, e, ctx);
    Segment* s = m->getSegment(SegmentType::ChordRest, ctx.tick());
    el->setParent(s);
    s->add(el);
}

// Created against the dummy chord and attached later. segment is updated for the caller, so later
// tags see the chord-rest segment at this tick.
void r114ReadLyrics(Measure* m, XmlReader& e, ReadContext& ctx, Segment*& segment)
{
    Lyrics* l = Factory::createLyrics(ctx.dummy()->chord());
    l->setTrack(ctx.track());
    int endTick = 0;
    Text* number = nullptr;
    while (e.readNextStartElement()) {
        const AsciiStringView tag(e.name());
        if (tag == "no") {
            const int no = e.readInt();
            l->setVerse(no);
            // Odd verse numbers take the even lyrics style, so verse 1 gets LYRICS_EVEN.
            if (no & 1) {
                l->initTextStyleType(TextStyleType::LYRICS_EVEN);
            }
        } else if (tag == "syllabic") {
            const String s = e.readText();
            if (s == u"single") {
                l->setSyllabic(LyricsSyllabic::SINGLE);
            } else if (s == u"begin") {
                l->setSyllabic(LyricsSyllabic::BEGIN);
            } else if (s == u"end") {
                l->setSyllabic(LyricsSyllabic::END);
            } else if (s == u"middle") {
                l->setSyllabic(LyricsSyllabic::MIDDLE);
            } else {
                LOGD("bad syllabic property");
            }
        } else if (tag == "endTick") {
            endTick = e.readInt();
        } else if (tag == "ticks") {
            l->setTicks(Fraction::fromTicks(e.readInt()));
        } else if (tag == "Number") {
            // A Number child is read and then deleted; it never becomes part of the lyrics.
            delete number;
            number = Factory::createText(l, TextStyleType::DEFAULT);
            Read114::readText114(e, ctx, number);
        } else if (!Read114::readTextProperties(e, ctx, l)) {
            e.unknown();
        }
    }
    delete number;
    // endTick is absolute and converted to a length: an end at 1920 read at tick 1440 gives 480.
    if (endTick) {
        l->setTicks(Fraction::fromTicks(endTick - ctx.tick().ticks()));
    }
    segment = m->getSegment(SegmentType::ChordRest, ctx.tick());
    // The lyrics go to the chord or rest on their own track, else the one on the context's track;
    // without either they are deleted.
    ChordRest* cr = static_cast<ChordRest*>(segment->element(l->track()));
    if (!cr) {
        cr = static_cast<ChordRest*>(segment->element(ctx.track()));
    }
    if (cr) {
        l->setParent(cr);
        cr->add(l);
    } else {
        LOGD("Internal error: no chord/rest for lyrics");
        delete l;
    }
}

// The header test of a clef at the measure's start: no key or time signature before it.
bool r114IsHeaderClef(const Measure* m, const Segment* segment, const Fraction& tick)
{
    // A clef at the measure's start is a header clef when nothing has yet been placed in this
    // measure, or when no key or time signature segment sits at the measure's start. Any other
    // tick gives false.
    if (tick != m->tick()) {
        return false;
    }
    if (!segment) {
        return true;
    }
    for (const Segment* s = m->first(); s && s->rtick().numerator() == 0; s = s->next()) {
        if (s->segmentType() == SegmentType::KeySig || s->segmentType() == SegmentType::TimeSig) {
            return false;
        }
    }
    return true;
}

void r114ReadBarLine(Measure* m, XmlReader& e, ReadContext& ctx, Segment*& segment)
{
    // The span offsets are reset before the properties are read, so only the file's own values
    // change them.
    BarLine* bl = Factory::createBarLine(ctx.dummy()->segment());
    bl->setTrack(ctx.track());
    bl->resetProperty(Pid::SPAN_FROM_OFFSET);
    bl->resetProperty(Pid::SPAN_TO_OFFSET);
    while (e.readNextStartElement()) {
        if (e.name() == "subtype") {
            bl->setBarLineType(Read114::barLineType114(e.readInt()));
        } else if (!TRead::readItemProperties(bl, e, ctx)) {
            e.unknown();
        }
    }
    const Fraction tick = ctx.tick();
    // In the middle of a measure it is a plain bar line. At the start, a start repeat goes to the
    // start-repeat segment, and any other type goes to the begin segment only while nothing else
    // has been placed. Every other case, including the end tick, gives an end bar line.
    SegmentType st;
    if (tick != m->tick() && tick != m->endTick()) {
        st = SegmentType::BarLine;
    } else if (bl->barLineType() == BarLineType::START_REPEAT && tick == m->tick()) {
        st = SegmentType::StartRepeatBarLine;
    } else if (tick == m->tick() && !segment) {
        st = SegmentType::BeginBarLine;
    } else {
        st = SegmentType::EndBarLine;
    }
    segment = m->getSegment(st, tick);
    bl->setParent(segment);
    segment->add(bl);
}

void r114ReadClef(Measure* m, XmlReader& e, ReadContext& ctx, Segment*& segment)
{
    const Fraction tick = ctx.tick();
    const bool header = r114IsHeaderClef(m, segment, tick);
    segment = m->getSegment(header ? SegmentType::HeaderClef : SegmentType::Clef, tick);
    Clef* clef = Factory::createClef(segment);
    clef->setTrack(ctx.track());
    Read114::readClef(clef, e, ctx);
    // Clefs of version 112 and earlier lose their offset.
    if (ctx.tvxVersion() <= 112) {
        clef->setOffset(PointF());
    }
    clef->setGenerated(false);
    Staff* staff = ctx.staff(int(ctx.track() / kVoices));
    const ClefType ct = clef->clefType();
    const bool drumStaff = staff && staff->isDrumStaff(tick);
    // Tab clefs, percussion clefs on a pitched staff and pitched clefs on a drum staff become
    // treble. The clef list is updated at this tick too, so r114PlaceClefsAndKeys will not add the
    // original type later.
    if (ct == ClefType::TAB || (ct == ClefType::PERC && !drumStaff) || (ct != ClefType::PERC && drumStaff)) {
        clef->setClefType(ClefType::G);
        ctx.clefList114(int(ctx.track() / kVoices))[tick.ticks()] = ClefType::G;
    }
    // A clef at the start of any measure but the first, when it is not a header clef, goes after
    // the bar line unless the previous measure ends a repeat.
    if (tick.numerator() != 0 && tick == m->tick() && !header) {
        const MeasureBase* prev = m->prev();
        if (!(prev && prev->repeatEnd())) {
            clef->setClefToBarlinePos(ClefToBarlinePosition::AFTER);
        }
    }
    clef->setIsHeader(header);
    clef->setParent(segment);
    segment->add(clef);
}

void r114ReadJump(Measure* m, XmlReader& e, ReadContext& ctx)
{
    Jump* j = Factory::createJump(m);
    j->setTrack(ctx.track());
    while (e.readNextStartElement()) {
        const AsciiStringView tag(e.name());
        if (tag == "jumpTo") {
            j->setJumpTo(e.readText());
        } else if (tag == "playUntil") {
            j->setPlayUntil(e.readText());
        } else if (tag == "continueAt") {
            j->setContinueAt(e.readText());
        } else if (tag == "subtype") {
            e.skipCurrentElement();
        } else if (!TRead::readTextProperties(j, e, ctx)) {
            e.unknown();
        }
    }
    // The jump type is derived once all children are read, so jumpTo and playUntil may come in
    // either order.
    j->setJumpType(Read114::jumpType114(j->jumpTo(), j->playUntil()));
    m->add(j);
}

void r114ReadMarker(Measure* m, XmlReader& e, ReadContext& ctx)
{
    Marker* a = Factory::createMarker(m);
    a->setTrack(ctx.track());
    // SEGNO is used when no subtype or label is given; an unknown label gives USER. Segno and coda
    // marker kinds drop their text and take the repeat-left style.
    MarkerType mt = MarkerType::SEGNO;
    while (e.readNextStartElement()) {
        const AsciiStringView tag(e.name());
        if (tag == "subtype" || tag == "label") {
            const AsciiStringView s = e.readAsciiText();
            a->setLabel(String::fromAscii(s.ascii()));
            mt = TConv::fromXml(s, MarkerType::USER);
        } else if (!TRead::readTextProperties(a, e, ctx)) {
            e.unknown();
        }
    }
    a->setMarkerType(mt);
    if (mt == MarkerType::SEGNO || mt == MarkerType::CODA || mt == MarkerType::VARCODA || mt == MarkerType::CODETTA) {
        a->setXmlText(String());
        a->setMarkerType(mt);
        a->setTextStyleType(TextStyleType::REPEAT_LEFT);
    }
    m->add(a);
}

void r114ReadSpacer(Measure* m, int staffIdx, SpacerType type, XmlReader& e)
{
    // An existing spacer of the same direction for the staff is reused, so a repeated tag only
    // changes the gap, given in spatium units. A new spacer sits on the staff's first voice.
    Spacer* sp = type == SpacerType::UP ? m->vspacerUp(size_t(staffIdx)) : m->vspacerDown(size_t(staffIdx));
    if (!sp) {
        sp = Factory::createSpacer(m);
        sp->setSpacerType(type);
        sp->setTrack(size_t(staffIdx) * kVoices);
        m->add(sp);
    }
    sp->setGap(Spatium(e.readDouble()));
}

// Tuplets of one voice that lie wholly inside another become nested in it; the table is
// walked in order of registration.
void r114NestTuplets(ReadContext& ctx)
{
    // Each tuplet t whose ratio numerator is not 1 is tested against every other tuplet u of the
    // same voice that is not yet nested. For t at tick 0 with 1/2 of actual length, an eighth-long
    // u at 1/8 in a 3:2 tuplet gives possible = 1/8 × 2/2 = 1/8. Since 1/8 + 1/8 lies before 1/2 -
    // 1/1920, u is nested if the ratio check passes.
    const auto& tuplets = ctx.tuplets();
    for (const auto& [tid, t] : tuplets) {
        (void)tid;
        if (!t) {
            continue;
        }
        const Fraction start = t->tick();
        // One tick at 1920 per whole is taken off the span, so a tuplet that starts or ends
        // exactly at t's end is not nested.
        const Fraction span = t->actualTicks() - Fraction(1, 1920);
        const std::vector<DurationElement*> elements = t->elements();
        const int nn = t->ratio().denominator();
        const int an = t->ratio().numerator();
        if (an - 1 == 0) {
            // A 1:n tuplet has no ratio to test against.
            continue;
        }
        for (const auto& [uid, u] : tuplets) {
            (void)uid;
            if (!u || u == t || u->tuplet() || u->voice() != t->voice()) {
                continue;
            }
            const Fraction possible = u->ticks() * Fraction(nn, an - 1);
            if (u->tick() >= start && u->tick() < start + span && u->tick() + possible < start + span
                && std::find(elements.begin(), elements.end(), u) == elements.end()
                && rw::isNestedTupletRatioInRange(t, u->ratio())) {
                LOGD("Adding tuplet %p as nested tuplet to tuplet %p", static_cast<void*>(u), static_cast<void*>(t));
                u->setTuplet(t);
                t->add(u);
            }
        }
    }
}
}

// The subtype goes through clefType114; a clef left INVALID after reading becomes treble.
void Read114::readClef(Clef* clef, XmlReader& e, ReadContext& ctx)
{
    while (e.readNextStartElement()) {
        if (e.name() == "subtype") {
            clef->setClefType(clefType114(e.readInt()));
        } else if (!TRead::readProperties(clef, e, ctx)) {
            e.unknown();
        }
    }
    if (clef->clefType() == ClefType::INVALID) {
        clef->setClefType(ClefType::G);
    }
}

namespace {
// What the tags of one staff's measure pass on to each other while it is read.
struct R114MeasureState {
    // The measure being read.
    Measure* m = nullptr;
    // The staff index, which is also used for per-staff measure flags and the spacer track.
    int staffIdx = 0;
    // May be null when the context has no staff at this index; the readers check it before use.
    Staff* staff = nullptr;
    // Never has a zero numerator or denominator: readMeasure replaces such a stretch with 1.
    Fraction timeStretch = Fraction(1, 1);
    // The start tick of the last rest, chord or measure repeat; the breath reader places its mark
    // after the item found there.
    Fraction lastTick;
    // The last segment something was placed in. The clef header test and the begin bar line choice
    // treat null as "nothing placed yet in this measure", and the Segment tag applies to it.
    Segment* segment = nullptr;
    // Grace chords read since the last main chord, in file order; their position in the list
    // becomes their grace index.
    std::vector<Chord*> graceNotes;
    // The context's dummy, whose segment and system act as parents while items are read.
    compat::DummyElement* dummy = nullptr;
};

// The tuplets of the previous measure sorted and let go, the staff records with their lines,
// the measure's tick and written length. False when the tick cannot be read.
bool r114ReadMeasureHeader(Measure* m, int staffIdx, XmlReader& e, ReadContext& ctx)
{
    // Tuplets of the previous measure are sorted and dropped from the context, so ids start afresh
    // for each measure.
    for (const auto& [id, t] : ctx.tuplets()) {
        (void)id;
        if (t) {
            t->sortElements();
        }
    }
    ctx.clearTuplets();
    ctx.setTrack(size_t(staffIdx) * kVoices);
    // Every staff index up to this one gets a staff record with its own staff lines, so a staff
    // read before lower-numbered ones still finds a record.
    for (size_t n = m->staffCount(); n <= size_t(staffIdx); ++n) {
        MStaff* ms = m->createMStaff(n);
        StaffLines* lines = Factory::createStaffLines(m);
        lines->setParent(m);
        lines->setTrack(n * kVoices);
        ms->setLines(lines);
    }

    if (e.hasAttribute("tick")) {
        // A tick that cannot be read ends the measure read before anything else is read.
        const std::optional<Fraction> tick = rw::readTick(e, ctx.fileDivision(e.intAttribute("tick")));
        if (!tick) {
            return false;
        }
        ctx.setTick(*tick);
    }
    if (e.hasAttribute("len")) {
        // The length is read as "z/n", so "3/4" gives 3/4. Anything else, or a length
        // measureLengthFromFile refuses, keeps the measure's current length and is logged.
        const String lenText = e.attribute("len");
        const std::vector<String> sl = lenText.split(u'/');
        bool ok1 = false;
        bool ok2 = false;
        const int z = sl.size() == 2 ? sl[0].toInt(&ok1) : 0;
        const int n = sl.size() == 2 ? sl[1].toInt(&ok2) : 0;
        const std::optional<Fraction> len = sl.size() == 2 && ok1 && ok2 ? rw::measureLengthFromFile(z, n) : std::nullopt;
        if (len) {
            m->setTicks(*len);
        } else {
            // A length that cannot be laid out, nor written so that it reads back: the measure
            // keeps the length the staff reader gave.
            LOGW() << "illegal measure size <" << lenText << ">: " << m->ticks().toString() << " kept";
        }
        // The compatibility time signature map gets the actual length at the measure's start and
        // the nominal signature back at its end, so an irregular measure does not change the ones
        // after it.
        ctx.compatTimeSigMap()->add(m->tick().ticks(), SigEvent(m->ticks(), m->timesig(), 0));
        ctx.compatTimeSigMap()->add(m->endTick().ticks(), SigEvent(m->timesig(), m->timesig(), 0));
    }
    return true;
}

// A rest, or the one rest of a multimeasure rest; after this the tick is past it.
void r114ReadMeasureRest(R114MeasureState& st, XmlReader& e, ReadContext& ctx)
{
    Measure* m = st.m;
    // Without a multi-measure rest count, the rest fills the measure: its length is the signature
    // divided by the staff's stretch, so 4/4 with a stretch of 2 gives 1/2. The length is restored
    // if reading left a zero denominator.
    if (m->mmRestCount() <= 0) {
        Rest* rest = Factory::createRest(st.dummy->segment());
        rest->setDurationType(DurationType::V_MEASURE);
        rest->setTicks(m->timesig() / st.timeStretch);
        rest->setTrack(ctx.track());
        Read114::readRest(m, rest, e, ctx);
        Segment* s = m->getSegment(SegmentType::ChordRest, ctx.tick());
        rest->setParent(s);
        s->add(rest);
        if (rest->ticks().denominator() == 0) {
            rest->setTicks(m->timesig() / st.timeStretch);
        }
        st.lastTick = ctx.tick();
        // The tick moves by the rest's actual length, so the next item without a tick starts after
        // it.
        ctx.incTick(rest->actualTicks());
    } else {
        // A measure that stands for a multi-measure rest gets an MMRest spanning the whole measure
        // length.
        st.segment = m->getSegment(SegmentType::ChordRest, ctx.tick());
        MMRest* mmr = Factory::createMMRest(st.segment);
        mmr->setTrack(ctx.track());
        mmr->setParent(st.segment);
        TRead::read(mmr, e, ctx);
        mmr->setTicks(m->ticks());
        st.segment->add(mmr);
        st.lastTick = ctx.tick();
        ctx.incTick(mmr->actualTicks());
    }
}

// A line started in the measure; an end read before it gives its length at once.
void r114ReadMeasureLine(const AsciiStringView& tag, R114MeasureState& st, XmlReader& e, ReadContext& ctx)
{
    Measure* m = st.m;
    // Created by tag name under the measure; anything that turns out not to be a spanner is
    // deleted and the tag is reported as unknown.
    EngravingItem* spItem = Factory::createItemByName(tag, m);
    Spanner* sp = spItem && spItem->isSpanner() ? static_cast<Spanner*>(spItem) : nullptr;
    if (!sp) {
        delete spItem;
        e.unknown();
        return;
    }
    sp->setTrack(ctx.track());
    sp->setTick(ctx.tick());
    const int id = e.intAttribute("id", -1);
    r114ReadLine(sp, e, ctx);
    // Registered under its id so that a later endSpanner can find it and set its length.
    ctx.addSpanner(id, sp);
    ctx.score()->addSpanner(sp);
    // An endSpanner read earlier in the file left its values in the context; they give the length
    // and end track here at once.
    if (const SpannerValues* sv = ctx.spannerValues(id)) {
        sp->setTicks(sv->tick2 - sp->tick());
        sp->setTrack2(sv->track2);
    }
}

// A chord takes the grace chords read before it; a grace chord waits for its main chord. The
// second chord of a two-chord tremolo gives the tremolo to the chord before it, each at half length.
void r114ReadMeasureChord(R114MeasureState& st, XmlReader& e, ReadContext& ctx)
{
    Measure* m = st.m;
    // The chord is created against the chord-rest segment at the current tick. It is added to that
    // segment only after reading, and only when it is a normal chord.
    Chord* chord = Factory::createChord(m->getSegment(SegmentType::ChordRest, ctx.tick()));
    chord->setTrack(ctx.track());
    Read114::readChord(m, chord, e, ctx);
    if (!chord->segment()) {
        chord->setParent(m->getSegment(SegmentType::ChordRest, ctx.tick()));
    }
    st.segment = chord->segment();
    Segment* segment = st.segment;
    // A grace chord is not placed and does not advance the tick; it waits for the next normal
    // chord.
    if (chord->noteType() != NoteType::NORMAL) {
        st.graceNotes.push_back(chord);
        return;
    }
    segment->add(chord);
    // Waiting grace chords get indices 0, 1, … in file order and are added to this chord.
    for (size_t i = 0; i < st.graceNotes.size(); ++i) {
        Chord* gc = st.graceNotes[i];
        gc->setGraceIndex(i);
        chord->add(gc);
    }
    st.graceNotes.clear();
    Fraction crticks = chord->actualTicks();
    // The two-chord tremolo is moved to the nearest earlier chord-rest in the same track within
    // this measure. If that is a chord, both chords are set to half length, with the earlier one
    // taken from its global ticks times the stretch.
    if (TremoloTwoChord* tr = chord->tremoloTwoChord()) {
        Segment* prev = segment->prev(SegmentType::ChordRest);
        EngravingItem* pel = nullptr;
        for (; prev && prev->measure() == m; prev = prev->prev(SegmentType::ChordRest)) {
            if ((pel = prev->element(chord->track()))) {
                break;
            }
            pel = nullptr;
        }
        if (pel && pel->isChord()) {
            Chord* pch = static_cast<Chord*>(pel);
            tr->setParent(pch);
            pch->setTremoloTwoChord(tr, false);
            chord->setTremoloTwoChord(nullptr, false);
            pch->setTicks(pch->globalTicks() * st.timeStretch * Fraction(1, 2));
            chord->setTicks(chord->actualTicks() * Fraction(1, 2));
        } else {
            LOGD("tremolo: first note not found");
        }
        // The tick advances by half the chord's length even when no earlier chord was found: a
        // chord of 1/2 advances it by 1/4.
        crticks = crticks * Fraction(1, 2);
    }
    st.lastTick = ctx.tick();
    ctx.incTick(crticks);
}

// A breath mark goes after the chord or rest before it, however the file placed its tick.
void r114ReadMeasureBreath(R114MeasureState& st, XmlReader& e, ReadContext& ctx)
{
    Measure* m = st.m;
    Breath* breath = Factory::createBreath(m->getSegment(SegmentType::ChordRest, ctx.tick()));
    breath->setTrack(ctx.track());
    // Odd tracks put the breath below and even tracks above.
    breath->setPlacement(breath->track() & 1 ? PlacementV::BELOW : PlacementV::ABOVE);
    Fraction tick = ctx.tick();
    TRead::read(breath, e, ctx);
    // If reading the breath moved the context's tick back, that tick is the reference; otherwise
    // the start of the last chord or rest is used. With a quarter chord at 480 the breath goes at
    // 960; with no item there it stays at the tick from before the read.
    const Fraction ref = ctx.tick() < tick ? ctx.tick() : st.lastTick;
    if (Segment* s = m->findSegment(SegmentType::ChordRest, ref)) {
        if (EngravingItem* el = s->element(ctx.track())) {
            tick = ref + static_cast<ChordRest*>(el)->actualTicks();
        }
    }
    st.segment = m->getSegment(SegmentType::Breath, tick);
    breath->setParent(st.segment);
    st.segment->add(breath);
}

// A measure repeat fills the measure; after this the tick is past the measure.
void r114ReadMeasureRepeat(R114MeasureState& st, XmlReader& e, ReadContext& ctx)
{
    Measure* m = st.m;
    st.segment = m->getSegment(SegmentType::ChordRest, ctx.tick());
    MeasureRepeat* rm = Factory::createMeasureRepeat(st.segment);
    rm->setTrack(ctx.track());
    // Read as a rest. It always covers one measure, and its staff is marked as repeating one
    // measure.
    Read114::readRest(m, rm, e, ctx);
    rm->setNumMeasures(1);
    m->setMeasureRepeatCount(1, size_t(st.staffIdx));
    rm->setParent(st.segment);
    st.segment->add(rm);
    // A zero length from the file becomes the measure's length; the tick always advances by the
    // measure's length.
    if (rm->actualTicks().numerator() == 0) {
        rm->setTicks(m->ticks());
    }
    st.lastTick = ctx.tick();
    ctx.incTick(m->ticks());
}

// Texts with a type of their own: staff text (an empty "Text" is dropped), dynamics (one with
// neither type nor text is dropped), tempo text and chord symbols.
void r114ReadMeasureText(const AsciiStringView& tag, R114MeasureState& st, XmlReader& e, ReadContext& ctx)
{
    Measure* m = st.m;
    st.segment = m->getSegment(SegmentType::ChordRest, ctx.tick());
    Segment* segment = st.segment;
    if (tag == "Text" || tag == "StaffText") {
        StaffText* t = Factory::createStaffText(segment);
        t->setTrack(ctx.track());
        Read114::readStaffText(t, e, ctx);
        if (tag == "Text" && t->xmlText().empty()) {
            LOGD("reading empty text: deleted");
            delete t;
        } else {
            t->setParent(segment);
            segment->add(t);
        }
    } else if (tag == "Dynamic") {
        Dynamic* dyn = Factory::createDynamic(segment);
        dyn->setTrack(ctx.track());
        TRead::read(dyn, e, ctx);
        if (dyn->dynamicType() == DynamicType::OTHER && dyn->xmlText().empty()) {
            delete dyn;
        } else {
            // The dynamic type is set again from the text, so a typed dynamic that has text is
            // kept even when it was read as OTHER.
            dyn->setDynamicType(dyn->xmlText());
            dyn->setParent(segment);
            segment->add(dyn);
        }
    } else if (tag == "Tempo") {
        TempoText* t = Factory::createTempoText(segment);
        t->setTrack(ctx.track());
        Read114::readTempoText(t, e, ctx);
        t->setParent(segment);
        segment->add(t);
    } else {
        Harmony* h = Factory::createHarmony(segment);
        h->setTrack(ctx.track());
        Read114::readHarmony114(e, ctx, h);
        h->setParent(segment);
        segment->add(h);
    }
}

// The measure's own flags and spacers. False when the tag is none of them.
bool r114ReadMeasureFlag(const AsciiStringView& tag, Measure* m, int staffIdx, XmlReader& e)
{
    // Each measure flag is handled here. stretch is skipped, and an unknown tag returns false so
    // the caller can try the generic measure properties.
    if (tag == "stretch") {
        e.skipCurrentElement();
    } else if (tag == "noOffset") {
        m->setNoOffset(e.readInt());
    } else if (tag == "measureNumberMode") {
        // Values outside 0..2 are clamped, so 5 gives mode 2.
        m->setMeasureNumberMode(MeasureNumberMode(std::clamp(e.readInt(), 0, 2)));
    } else if (tag == "irregular") {
        m->setIrregular(true);
        e.skipCurrentElement();
    } else if (tag == "breakMultiMeasureRest") {
        m->setBreakMultiMeasureRest(e.readInt() != 0);
    } else if (tag == "startRepeat") {
        m->setRepeatStart(true);
        e.skipCurrentElement();
    } else if (tag == "endRepeat") {
        // endRepeat carries the repeat count and also marks the measure as ending a repeat.
        m->setRepeatCount(e.readInt());
        m->setRepeatEnd(true);
    } else if (tag == "vspacer" || tag == "vspacerDown") {
        // vspacer and vspacerDown both add space below the staff.
        r114ReadSpacer(m, staffIdx, SpacerType::DOWN, e);
    } else if (tag == "vspacerUp") {
        r114ReadSpacer(m, staffIdx, SpacerType::UP, e);
    } else if (tag == "visible") {
        m->setStaffVisible(size_t(staffIdx), e.readInt() != 0);
    } else if (tag == "slashStyle") {
        m->setStaffStemless(size_t(staffIdx), e.readInt() != 0);
    } else {
        return false;
    }
    return true;
}
}

void Read114::readMeasure(Measure* m, int staffIdx, XmlReader& e, ReadContext& ctx)
{
    Score* score = ctx.score();
    // A tick attribute that cannot be read leaves the measure without any of its content.
    if (!r114ReadMeasureHeader(m, staffIdx, e, ctx)) {
        return;
    }
    // After this: the measure has its tick, its length and a record with lines for the staff.

    R114MeasureState st;
    st.m = m;
    st.staffIdx = staffIdx;
    st.staff = ctx.staff(staffIdx);
    // The stretch is taken at the measure's tick, and a zero one falls back to 1.
    st.timeStretch = st.staff ? st.staff->timeStretch(m->tick()) : Fraction(1, 1);
    if (st.timeStretch.denominator() == 0 || st.timeStretch.numerator() == 0) {
        st.timeStretch = Fraction(1, 1);
    }
    st.lastTick = ctx.tick();
    st.dummy = ctx.dummy();
    compat::DummyElement* dummy = st.dummy;

    while (e.readNextStartElement()) {
        const AsciiStringView tag(e.name());
        if (tag == "move") {
            // move is relative to the measure's start: "1/4" in a measure at tick 1 gives 5/4.
            ctx.setTick(e.readFraction() + m->tick());
        } else if (tag == "tick") {
            // A tick element also resets lastTick, so a breath that follows relates to this
            // position.
            const std::optional<Fraction> tick = rw::readTick(e, ctx.fileDivision(e.readInt()));
            if (!tick) {
                // The read ends: what is pending is released below.
                break;
            }
            ctx.setTick(*tick);
            st.lastTick = ctx.tick();
        } else if (tag == "Rest") {
            r114ReadMeasureRest(st, e, ctx);
        } else if (tag == "Slur") {
            Slur* sl = Factory::createSlur(m);
            sl->setTick(ctx.tick());
            // The slur starts at the current tick; an end read earlier under the same id, which
            // defaults to 0, gives its end tick and track.
            const int id = e.intAttribute("id", 0);
            read206::Read206::readSlur206(e, ctx, sl);
            if (const SpannerValues* sv = ctx.spannerValues(id)) {
                sl->setTick2(sv->tick2);
                sl->setTrack2(sv->track2);
            }
            score->addSpanner(sl);
        } else if (tag == "Trill" || tag == "TextLine" || tag == "Volta" || tag == "Pedal" || tag == "Ottava"
                   || tag == "HairPin") {
            r114ReadMeasureLine(tag, st, e, ctx);
        } else if (tag == "Chord") {
            r114ReadMeasureChord(st, e, ctx);
        } else if (tag == "Breath") {
            r114ReadMeasureBreath(st, e, ctx);
        } else if (tag == "BarLine") {
            r114ReadBarLine(m, e, ctx, st.segment);
        } else if (tag == "endSpanner") {
            // When the spanner is known, its length becomes the current tick minus its start. A
            // missing end track becomes the spanner's own track, or the context's track when the
            // spanner is on track 0. An unknown id is stored so the spanner read later can pick it
            // up.
            const int id = e.intAttribute("id");
            if (Spanner* sp = ctx.findSpanner(id)) {
                sp->setTicks(ctx.tick() - sp->tick());
                if (sp->track2() == nidx) {
                    sp->setTrack2(sp->track() ? sp->track() : ctx.track());
                }
            } else {
                ctx.addSpannerValues({ id, ctx.tick(), ctx.track() });
            }
            e.skipCurrentElement();
        } else if (tag == "RepeatMeasure") {
            r114ReadMeasureRepeat(st, e, ctx);
        } else if (tag == "Clef") {
            r114ReadClef(m, e, ctx, st.segment);
        } else if (tag == "TimeSig") {
            const Fraction tick = ctx.tick();
            // A time signature after the measure's start is a courtesy one and does not change the
            // measure.
            const bool courtesy = tick > m->tick();
            st.segment = m->getSegment(courtesy ? SegmentType::TimeSigCourtesy : SegmentType::TimeSig, tick);
            TimeSig* ts = Factory::createTimeSig(st.segment);
            ts->setTrack(ctx.track());
            TRead::read(ts, e, ctx);
            ts->setParent(st.segment);
            st.segment->add(ts);
            // At the start the measure's signature becomes the shown signature divided by the
            // stretch: 3/4 with stretch 1 stays 3/4.
            if (!courtesy && ts->stretch().denominator() != 0 && ts->stretch().numerator() != 0) {
                const Fraction sig = (ts->sig() / ts->stretch()).reduced();
                m->setTimesig(sig);
                const SigEvent& listed = score->sigmap()->timesig(tick.ticks());
                // Only for the staff that builds the measures: its measure is not yet in the list.
                const bool building = !m->prev() && score->measures()->first() != m;
                if (building && sig.denominator() > 0 && listed.nominal() != sig) {
                    // The measures that follow take their signature from the list, and only
                    // the signatures shown are written: the one shown wins.
                    LOGW() << "time signature list gives " << listed.nominal().toString() << " where the measure shows "
                           << sig.toString() << ": " << sig.toString() << " used";
                    score->sigmap()->add(tick.ticks(), SigEvent(sig, sig, 0));
                }
            }
        } else if (tag == "KeySig") {
            KeySig* ks = Factory::createKeySig(dummy->segment());
            ks->setTrack(ctx.track());
            TRead::read(ks, e, ctx);
            const Fraction tick = ctx.tick();
            // A key signature at the measure's end tick is a courtesy key; it goes to
            // rw::addCourtesyKeySig, and the continue skips the voice position check at the bottom
            // of the loop.
            const bool courtesy = tick == m->endTick();
            st.segment = m->getSegment(courtesy ? SegmentType::KeySigCourtesy : SegmentType::KeySig, tick);
            if (courtesy) {
                rw::addCourtesyKeySig(st.segment, ks, st.staff, tick);
                continue;
            }
            ks->setParent(st.segment);
            st.segment->add(ks);
            // Normal key signatures are also entered into the staff's key list, which
            // r114PlaceClefsAndKeys reads later.
            if (st.staff) {
                st.staff->setKey(tick, ks->keySigEvent());
            }
        } else if (tag == "Lyrics") {
            r114ReadLyrics(m, e, ctx, st.segment);
        } else if (tag == "Text" || tag == "StaffText" || tag == "Dynamic" || tag == "Tempo" || tag == "Harmony") {
            r114ReadMeasureText(tag, st, e, ctx);
        } else if (tag == "FretDiagram" || tag == "TremoloBar" || tag == "Symbol" || tag == "RehearsalMark"
                   || tag == "InstrumentChange" || tag == "StaffState") {
            r114ReadIntoSegment(tag, m, e, ctx);
            // The segment at the current tick becomes the last one used, so a following Segment
            // tag applies to it.
            st.segment = m->getSegment(SegmentType::ChordRest, ctx.tick());
        } else if (tag == "Jump") {
            r114ReadJump(m, e, ctx);
        } else if (tag == "Marker") {
            r114ReadMarker(m, e, ctx);
        } else if (tag == "Image") {
            // Images are skipped entirely when images are turned off.
            if (Quenor::noImages) {
                e.skipCurrentElement();
            } else {
                r114ReadIntoSegment(tag, m, e, ctx);
                st.segment = m->getSegment(SegmentType::ChordRest, ctx.tick());
            }
        } else if (tag == "sysInitBarLineType") {
            // The value is a bar line type name; the line goes to the begin bar line segment at
            // the measure's start, whatever the current tick.
            const AsciiStringView val = e.readAsciiText();
            st.segment = m->getSegment(SegmentType::BeginBarLine, m->tick());
            BarLine* bl = Factory::createBarLine(st.segment);
            bl->setTrack(ctx.track());
            bl->setBarLineType(TConv::fromXml(val, BarLineType::NORMAL));
            bl->setParent(st.segment);
            st.segment->add(bl);
        } else if (tag == "Tuplet") {
            // Added to the context, where chords read later look it up by id; at the start of the
            // next measure it is sorted and released.
            Tuplet* tuplet = Factory::createTuplet(m);
            tuplet->setTrack(ctx.track());
            tuplet->setTick(ctx.tick());
            tuplet->setParent(m);
            readTuplet(tuplet, e, ctx);
            ctx.addTuplet(tuplet);
        } else if (tag == "Beam") {
            // Read against the dummy system, then its explicit parent is dropped; the context
            // keeps it so chords can join it.
            Beam* beam = Factory::createBeam(dummy->system());
            beam->setTrack(ctx.track());
            TRead::read(beam, e, ctx);
            beam->resetExplicitParent();
            ctx.addBeam(beam);
        } else if (tag == "Segment") {
            // Segment properties apply to the segment placed last. With none yet, only off1 is
            // read and logged.
            if (st.segment) {
                TRead::read(st.segment, e, ctx);
            } else {
                while (e.readNextStartElement()) {
                    if (e.name() == "off1") {
                        const double off1 = e.readDouble();
                        LOGD("TODO: off1 %f", off1);
                    } else {
                        e.unknown();
                    }
                }
            }
        } else if (tag == "MeasureNumber") {
            // The measure number text is read as old text and attached to the measure.
            MeasureNumber* noText = new MeasureNumber(m);
            readText114(e, ctx, noText);
            noText->setTrack(ctx.track());
            noText->setParent(m);
            m->add(noText);
        } else if (tag == "multiMeasureRest") {
            MeasureBase* last = ctx.lastMeasure();
            if (!last) {
                // A multi-measure rest stands for the measures after one: none came yet.
                LOGD() << "multi-measure rest before any measure: ignored";
                e.skipCurrentElement();
                continue;
            }
            // The count is stored and the measure's tick is moved back to the last measure's
            // start. r114ReadStaffContent then hangs this measure on that one as its multi-measure
            // rest.
            m->setMMRestCount(e.readInt());
            m->setTick(last->tick());
            ctx.setTick(last->tick());
        } else if (!r114ReadMeasureFlag(tag, m, staffIdx, e)
                   && !TRead::readProperties(static_cast<MeasureBase*>(m), e, ctx)) {
            e.unknown();
        }
        // Chords, rests and moves may not take the voice out of its measure's reach.
        if (!rw::checkReadVoicePosition(e, m, ctx.tick())) {
            break;
        }
    }
    // After this: every tag of the staff's measure is read; grace chords still waiting have no main chord.

    r114NestTuplets(ctx);
    ctx.checkTuplets();
    // Two-chord tremolos of the measure are linked to their second chords once all chords are in
    // place.
    m->connectTremolo();
    // Grace chords that no chord took have no place.
    for (Chord* gc : st.graceNotes) {
        delete gc;
    }
}

void Read114::readBox(XmlReader& e, ReadContext& ctx, Box* b)
{
    // Auto size is turned off and the sizes start at zero, so a frame without width or height
    // elements stays at zero size.
    b->setAutoSizeEnabled(false);
    b->setBoxWidth(Spatium(0));
    b->setBoxHeight(Spatium(0));
    EngravingObject* bp = b->explicitParent();
    // Nested frames take the box's own system as parent, or the dummy's system when the box has
    // none.
    System* parentSystem = bp && bp->type() == ElementType::SYSTEM ? static_cast<System*>(bp) : ctx.dummy()->system();
    bool nested = false;
    while (e.readNextStartElement()) {
        const AsciiStringView tag(e.name());
        if (tag == "HBox" || tag == "VBox") {
            // The context bounds how deep frames may nest; a frame beyond that bound is reported
            // and skipped. leaveNested is called only after a successful enterNested.
            if (!ctx.enterNested()) {
                LOGD() << "frames nested too deep: skipped";
                e.unknown();
                continue;
            }
            Box* inner = tag == "HBox" ? static_cast<Box*>(Factory::createHBox(parentSystem))
                         : static_cast<Box*>(Factory::createVBox(parentSystem));
            readBox(e, ctx, inner);
            b->add(inner);
            nested = true;
            ctx.leaveNested();
        } else if (tag == "pos") {
            e.readPoint();
        } else if (tag == "Text") {
            // A text frame reads into its own text, and an empty text there is kept. Other frames
            // get a new text, which is dropped when empty.
            if (b->isTBox()) {
                Text* t = static_cast<TBox*>(b)->text();
                while (e.readNextStartElement()) {
                    if (!readTextProperties(e, ctx, t)) {
                        e.unknown();
                    }
                }
            } else {
                Text* t = Factory::createText(b, TextStyleType::DEFAULT);
                while (e.readNextStartElement()) {
                    if (!readTextProperties(e, ctx, t)) {
                        e.unknown();
                    }
                }
                if (t->xmlText().empty()) {
                    LOGD("read empty text");
                    delete t;
                } else {
                    t->setParent(b);
                    b->add(t);
                }
            }
        } else if (tag == "width") {
            b->setBoxWidth(Spatium(e.readDouble()));
        } else if (tag == "height") {
            b->setBoxHeight(Spatium(e.readDouble()));
        } else if (tag == "Image") {
            if (Quenor::noImages) {
                e.skipCurrentElement();
            } else {
                Image* image = new Image(b);
                image->setTrack(ctx.track());
                TRead::read(image, e, ctx);
                b->add(image);
            }
        } else if (tag == "topGap") {
            TRead::readProperty(b, e, ctx, Pid::TOP_GAP);
        } else if (tag == "bottomGap") {
            TRead::readProperty(b, e, ctx, Pid::BOTTOM_GAP);
        } else if (tag == "offset") {
            // The offset is in spatium units and is scaled by the box's spatium.
            b->setOffset(r114FinitePoint(e.readPoint() * b->spatium()));
        } else if (tag == "Symbol") {
            Symbol* s = new Symbol(b);
            s->setTrack(ctx.track());
            TRead::read(s, e, ctx);
            b->add(s);
        } else if (tag == "topMargin") {
            b->setTopMargin(e.readDouble());
        } else if (tag == "bottomMargin") {
            b->setBottomMargin(e.readDouble());
        } else if (tag == "leftMargin") {
            b->setLeftMargin(e.readDouble());
        } else if (tag == "rightMargin") {
            b->setRightMargin(e.readDouble());
        } else {
            e.unknown();
        }
    }
    // In files of version 114 and older, horizontal and vertical frames without nested frames lose
    // all four margins, including any read above.
    if (ctx.tvxVersion() <= 114 && (b->isHBox() || b->isVBox()) && !nested) {
        b->setLeftMargin(0.0);
        b->setRightMargin(0.0);
        b->setTopMargin(0.0);
        b->setBottomMargin(0.0);
    }
}

// ---------------------------------------------------------------------------------------------
// The score
// ---------------------------------------------------------------------------------------------

namespace {
void r114ReadStaffContent(Score* score, XmlReader& e, ReadContext& ctx)
{
    // Compared before the arithmetic: the lowest int has no predecessor.
    const int id = e.intAttribute("id", 1);
    if (id < 1 || size_t(id) > score->nstaves()) {
        // The parts made no such staff: its music has nowhere to go.
        LOGW() << "Staff id out of range: " << id << "; the staff's music is skipped";
        e.skipCurrentElement();
        return;
    }
    if (!ctx.markStaffMusicRead(size_t(id - 1))) {
        // Read again it would put a second copy of its chords and lines on the same places.
        LOGW() << "Staff id " << id << " given twice; the second staff's music is skipped";
        e.skipCurrentElement();
        return;
    }
    const int staffIdx = id - 1;
    // Every staff starts at tick 0 on its first voice.
    ctx.setTick(Fraction(0, 1));
    ctx.setTrack(size_t(staffIdx) * kVoices);
    Measure* measure = score->firstMeasure();
    // Whichever staff comes first builds the measures: a first staff read after another one
    // would build a second list behind the first, whose measures start at the same ticks.
    const bool builds = !measure;
    if (builds && staffIdx != 0) {
        LOGW() << "Staff id " << id << " read before the first staff; its measures start the score";
    } else if (!builds && staffIdx == 0) {
        LOGW() << "Staff id 1 read after a later staff; its music fills the measures read before";
    }

    while (e.readNextStartElement()) {
        const AsciiStringView tag(e.name());
        // Frames are appended to the measure list at the current tick, whichever staff is being
        // read.
        if (tag == "HBox" || tag == "VBox" || tag == "TBox" || tag == "FBox") {
            Box* mb = dynamic_cast<Box*>(Factory::createItemByName(tag, ctx.dummy()));
            if (!mb) {
                e.unknown();
                continue;
            }
            // A frame the reader refuses ends the whole staff read.
            if (!rw::acceptMeasure(e, score, ctx.tick(), Fraction(0, 1))) {
                delete mb;
                return;
            }
            Read114::readBox(e, ctx, mb);
            mb->setTick(ctx.tick());
            score->measures()->append(mb);
        } else if (tag == "tick") {
            // A tick that cannot be read ends the staff read.
            const std::optional<Fraction> tick = rw::readTick(e, ctx.fileDivision(e.readInt()));
            if (!tick) {
                return;
            }
            ctx.setTick(*tick);
        } else if (tag == "Measure" && builds) {
            Measure* m = Factory::createMeasure(ctx.dummy()->system());
            // A new measure takes its length and nominal signature from the time signature map at
            // its tick before its own tags may change them.
            m->setTick(ctx.tick());
            const SigEvent& ev = score->sigmap()->timesig(ctx.tick());
            m->setTicks(ev.timesig());
            m->setTimesig(ev.nominal());
            Read114::readMeasure(m, staffIdx, e, ctx);
            if (!rw::checkReadMeasure(e, score, m, true)) {
                // The read ends here; the measure keeps what was read into it.
                score->measures()->append(m);
                return;
            }
            m->checkMeasure(size_t(staffIdx));
            // A multi-measure rest measure is hung on the measure read before it and takes that
            // measure's tick. With no such measure it is deleted, and it never enters the measure
            // list.
            if (m->mmRestCount() > 0) {
                // Only a measure read before can stand for the rest's measures (the measure
                // reader ignored a rest before any measure).
                MeasureBase* last = ctx.lastMeasure();
                if (last && last->isMeasure()) {
                    static_cast<Measure*>(last)->setMMRest(m);
                    m->setTick(last->tick());
                } else {
                    delete m;
                }
            } else {
                // A normal measure is appended, becomes the last measure and moves the tick to its
                // end: a 4/4 measure at tick 1 moves it to 2.
                score->measures()->append(m);
                ctx.setLastMeasure(m);
                ctx.setTick(m->tick() + m->ticks());
            }
        } else if (tag == "Measure") {
            // With the list used up, a new measure is appended at the current tick, taking the
            // default length of a new measure.
            if (!measure) {
                LOGD("Score::readStaff(): missing measure!");
                measure = Factory::createMeasure(ctx.dummy()->system());
                measure->setTick(ctx.tick());
                if (!rw::acceptMeasure(e, score, measure->tick(), measure->ticks())) {
                    delete measure;
                    return;
                }
                score->measures()->append(measure);
            }
            ctx.setTick(measure->tick());
            Read114::readMeasure(measure, staffIdx, e, ctx);
            if (!rw::checkReadMeasure(e, score, measure, false)) {
                return;
            }
            measure->checkMeasure(size_t(staffIdx));
            // After a multi-measure rest, the next measure to fill is the one after the measure it
            // stands for. After a normal measure, it is that measure's multi-measure rest if it
            // has one, else the next measure.
            if (measure->isMMRest()) {
                MeasureBase* last = ctx.lastMeasure();
                measure = last ? last->nextMeasure() : nullptr;
            } else {
                ctx.setLastMeasure(measure);
                measure = measure->mmRest() ? measure->mmRest() : measure->nextMeasure();
            }
        } else {
            e.unknown();
        }
    }
}

void r114ReadExcerpt(Excerpt* excerpt, XmlReader& e, ReadContext& ctx)
{
    // Part indices refer to the order of the parts read so far; indices outside it are logged and
    // dropped.
    const std::vector<Part*>& pl = ctx.score()->parts();
    std::vector<Part*> parts;
    while (e.readNextStartElement()) {
        const AsciiStringView tag(e.name());
        if (tag == "name" || tag == "title") {
            excerpt->setName(e.readText().trimmed(), false);
        } else if (tag == "part") {
            const int idx = e.readInt();
            if (idx < 0 || size_t(idx) >= pl.size()) {
                LOGD("Excerpt::read: bad part index");
            } else {
                parts.push_back(pl.at(size_t(idx)));
            }
        } else {
            e.unknown();
        }
    }
    // The read parts replace the excerpt's list in file order.
    excerpt->parts() = parts;
}

// Places the score-level line read at the root.
void r114ReadScoreSpanner(const AsciiStringView& tag, Score* score, XmlReader& e, ReadContext& ctx)
{
    EngravingItem* item = Factory::createItemByName(tag, ctx.dummy());
    Spanner* s = item && item->isSpanner() ? static_cast<Spanner*>(item) : nullptr;
    if (!s) {
        delete item;
        e.unknown();
        return;
    }
    if (tag == "Volta") {
        Read114::readVolta114(e, ctx, static_cast<Volta*>(s));
    } else if (tag == "Ottava") {
        Read114::readOttava114(e, ctx, static_cast<Ottava*>(s));
    } else if (tag == "TextLine") {
        Read114::readTextLine114(e, ctx, static_cast<TextLine*>(s));
    } else if (tag == "Pedal") {
        Read114::readPedal114(e, ctx, static_cast<Pedal*>(s));
    } else if (tag == "Trill") {
        // The trill makes its ornament itself when its type is set.
        read206::Read206::readTrill206(e, ctx, static_cast<Trill*>(s));
    } else {
        read206::Read206::readHairpin206(e, ctx, static_cast<Hairpin*>(s));
    }
    // A line with no track takes the context's track; a line with one moves the context to it, so
    // later lines without a track follow it.
    if (s->track() == nidx) {
        s->setTrack(ctx.track());
    } else {
        ctx.setTrack(s->track());
    }
    // A tick of -1 means the file gave none, so the current tick is used; otherwise the context
    // moves to the line's tick.
    if (s->tick() == Fraction(-1, 1)) {
        s->setTick(ctx.tick());
    } else {
        ctx.setTick(s->tick());
    }
    // A missing end track becomes the start track.
    if (s->track2() == nidx) {
        s->setTrack2(s->track());
    }
    // A line of zero length is deleted instead of added.
    if (s->ticks().numerator() == 0) {
        LOGD("zero spanner %s ticks: %d", s->typeName(), s->ticks().ticks());
        delete s;
    } else {
        score->addSpanner(s);
    }
}


void r114PlaceClefsAndKeys(Score* score, ReadContext& ctx)
{
    // Clefs come from the clef lists gathered while reading, and keys from each staff's key list;
    // an element already at the target place is only marked not generated.
    for (size_t staffIdx = 0; staffIdx < score->nstaves(); ++staffIdx) {
        Staff* s = score->staff(staffIdx);
        const track_idx_t track = staffIdx * kVoices;
        const auto it = ctx.clefLists114().find(int(staffIdx));
        if (it != ctx.clefLists114().end()) {
            for (const auto& [ticks, ct] : it->second) {
                const Fraction tick = Fraction::fromTicks(ticks);
                Measure* m = score->tick2measure(tick);
                if (!m) {
                    continue;
                }
                SegmentType st = SegmentType::Clef;
                // A clef at a measure's start goes into a clef segment of the previous measure at
                // that tick. Only in the first measure does it become a header clef.
                if (tick == m->tick() && m->prevMeasure()) {
                    m = m->prevMeasure();
                } else if (tick == m->tick()) {
                    st = SegmentType::HeaderClef;
                }
                Segment* seg = m->getSegment(st, tick);
                if (EngravingItem* el = seg->element(track)) {
                    el->setGenerated(false);
                } else {
                    Clef* clef = Factory::createClef(seg);
                    clef->setClefType(ct);
                    clef->setTrack(track);
                    clef->setGenerated(false);
                    clef->setIsHeader(st == SegmentType::HeaderClef);
                    clef->setParent(seg);
                    seg->add(clef);
                }
            }
        }
        // Key events with negative ticks are skipped. The first event with no measure at its tick
        // ends this staff's keys, while a clef without a measure is only skipped.
        for (const auto& [ticks, ev] : *s->keyList()) {
            if (ticks < 0) {
                LOGD("read114: Key tick %d", ticks);
                continue;
            }
            const Fraction tick = Fraction::fromTicks(ticks);
            Measure* m = score->tick2measure(tick);
            if (!m) {
                break;
            }
            Segment* seg = m->getSegment(SegmentType::KeySig, tick);
            if (EngravingItem* el = seg->element(track)) {
                el->setGenerated(false);
            } else {
                KeySig* ks = Factory::createKeySig(seg);
                ks->setKeySigEvent(ev);
                ks->setTrack(track);
                ks->setGenerated(false);
                ks->setParent(seg);
                seg->add(ks);
            }
        }
    }
}

void r114AdjustLines(Score* score)
{
    // Voltas are only re-anchored. Ottavas, trills, pedals and text lines are moved by a distance
    // d, taken from the style's position times the spatium; other lines are left as they are.
    for (auto& [tick, s] : score->spannerMap().map()) {
        (void)tick;
        double d = 0.0;
        if (s->type() == ElementType::VOLTA) {
            s->setAnchor(Spanner::Anchor::MEASURE);
            continue;
        } else if (s->type() == ElementType::OTTAVA) {
            d = score->style().value(Sid::ottavaPosAbove).value<PointF>().y() * score->style().spatium();
            if (s->placeBelow()) {
                // An ottava placed below measures its distance from the bottom of the staff: the
                // staff's height minus d.
                d = (s->staff() ? s->staff()->height() : 0.0) - d;
            }
        } else if (s->type() == ElementType::TRILL) {
            d = score->style().value(Sid::trillPosAbove).value<PointF>().y() * score->style().spatium();
        } else if (s->type() == ElementType::PEDAL) {
            d = score->style().value(Sid::pedalPosBelow).value<PointF>().y() * score->style().spatium();
        } else if (s->type() == ElementType::TEXTLINE) {
            // With a spatium of 20, d is -100, so a text line without segments gets a y offset of
            // 100.
            d = -5.0 * r114Finite(score->style().spatium());
        } else {
            continue;
        }
        SLine* line = static_cast<SLine*>(s);
        // A line without segments has its own y offset set to -d. Otherwise only segments with a
        // nonzero offset are moved; segments at the origin stay for layout.
        if (line->spannerSegments().empty()) {
            line->setOffset(PointF(line->offset().x(), r114Finite(-d)));
        } else {
            for (SpannerSegment* seg : line->spannerSegments()) {
                const PointF o = seg->offset();
                if (std::abs(o.x()) > 1e-7 || std::abs(o.y()) > 1e-7) {
                    seg->setOffset(PointF(o.x(), r114Finite(o.y() - d)));
                }
            }
        }
    }
}

bool r114TempoEqual(double a, double b)
{
    // Equal when the difference is at most 1e-9 of the smaller magnitude: 2.0 and 2.000000001 are
    // equal. 0 matches only 0.
    return std::abs(a - b) * 1e9 <= std::min(std::abs(a), std::abs(b));
}
}

void Read114::setBarLineSpanToStaves(Score* score, ReadContext& ctx)
{
    // n counts how many staves below still lie inside an earlier span. A span larger than the
    // staves left below is clipped to them and reported.
    int n = 0;
    const int nstaves = int(score->nstaves());
    for (int idx = 0; idx < nstaves; ++idx) {
        Staff* staff = score->staff(size_t(idx));
        int span = int(ctx.getStaffBarLineSpan(idx));
        const int most = nstaves - 1 - idx;
        if (span > most) {
            LOGW() << "invalid barline span " << span << " (max " << most << ")";
            n = std::max(n, most);
        } else {
            n = std::max(n, span);
        }
        // For example, with three staves and spans {2, 0, 0}, staff 0 sets n to 2 and connects;
        // staff 1 still has n = 1 and connects; staff 2 has n = 0 and does not.
        if (n > 0) {
            staff->setBarLineSpan(true);
            --n;
        } else {
            staff->setBarLineSpan(false);
        }
    }
}

void Read114::readTremoloCompat(compat::TremoloCompat*, XmlReader&)
{
    // The tremolo compatibility read is marked unreachable for this generation.
    UNREACHABLE;
}

void Read114::doReadItem(EngravingItem*, XmlReader&)
{
    // The per-item read is marked unreachable here.
    UNREACHABLE;
}

Ret Read114::readScoreFile(Score* score, XmlReader& e, rw::ReadInOutData* data)
{
    // Only master scores are read; any other score gives ErrUnknown without reading.
    ON_ASSERT_FAILED(score->isMaster()) {
        return make_ret(Err::ErrUnknown);
    }
    MasterScore* master = static_cast<MasterScore*>(score);
    ReadContext ctx(score);
    // The load settings from data go into the context before the first element is read.
    ctx.applyLoadSettings(data);
    // The part audio settings go back on every return path.
    struct CopyBack {
        ReadContext& ctx;
        rw::ReadInOutData* data;
        ~CopyBack() { ctx.handBackAudioSettings(data); }
    } copyBack { ctx, data };

    // The file's tempo list is read into this local map. It reaches the score only through the
    // hidden tempo texts made after the read.
    TempoMap tm;
    std::vector<Excerpt*> readExcerpts;
    while (e.readNextStartElement()) {
        // The track is reset before each root-level tag, so score-level items do not inherit a
        // staff's track.
        ctx.setTrack(nidx);
        const AsciiStringView tag(e.name());
        // Skipping nothing here makes the next readNextStartElement enter the element, so its
        // children are read at this level.
        if (tag == "tessiva") {
            // The root's children are read at this level.
            continue;
        } else if (tag == "Mag" || tag == "MagIdx" || tag == "xoff" || tag == "yoff" || tag == "Symbols"
                   || tag == "cursorTrack" || tag == "TextStyle") {
            e.skipCurrentElement();
        } else if (tag == "Staff") {
            r114ReadStaffContent(score, e, ctx);
        } else if (tag == "KeySig") {
            // A root-level key signature is read only to move past it and is then deleted.
            KeySig* ks = Factory::createKeySig(ctx.dummy()->segment());
            TRead::read(ks, e, ctx);
            delete ks;
        } else if (tag == "siglist") {
            TRead::read(score->sigmap(), e, ctx);
        } else if (tag == "programVersion") {
            score->setQuenorVersion(e.readText());
        } else if (tag == "programRevision") {
            score->setQuenorRevision(e.readInt(nullptr, 10));
        } else if (tag == "tempolist") {
            // The fix attribute sets the tempo multiplier, 2.0 by default.
            tm.setTempoMultiplier(e.doubleAttribute("fix", 2.0));
            while (e.readNextStartElement()) {
                if (e.name() == "tempo") {
                    // Each tempo's tick is converted with the file's division and its value
                    // checked by rw::tempoFromFile; relTempo is read and dropped.
                    const int tick = ctx.fileDivision(e.intAttribute("tick"));
                    const double tmp = rw::tempoFromFile(e.readDouble());
                    tm.setTempo(tick, BeatsPerSecond(tmp));
                } else if (e.name() == "relTempo") {
                    e.readText();
                } else {
                    e.unknown();
                }
            }
        } else if (tag == "playMode") {
            score->setPlayMode(int8_t(e.readInt()));
        } else if (tag == "SyntiSettings") {
            SynthesizerState st;
            st.read(e);
            score->setSynthesizerState(st);
        } else if (tag == "Spatium") {
            // With an override, the context uses the given spatium and the file's own value,
            // converted from millimetres, is handed back in data.
            if (ctx.isSpatiumOverridden()) {
                ctx.setSpatium(*data->spatiumOverride);
                data->styleSpatium = e.readDouble() * kR114Mm;
            } else {
                ctx.setSpatium(e.readDouble() * kR114Mm);
            }
        } else if (tag == "Division") {
            score->setFileDivision(e.readInt());
        } else if (tag == "showInvisible") {
            score->setShowInvisible(e.readInt() != 0);
        } else if (tag == "showFrames") {
            score->setShowFrames(e.readInt() != 0);
        } else if (tag == "showMargins") {
            score->setShowPageborders(e.readInt() != 0);
        } else if (tag == "Style") {
            // The spatium from before the style is restored when overridden, since readStyle sets
            // it from the file.
            const double sp = score->style().spatium();
            compat::ReadChordListHook clhook(score);
            readStyle(&score->style(), e, clhook);
            if (ctx.isSpatiumOverridden()) {
                score->style().set(Sid::spatium, sp);
            }
        } else if (tag == "page-layout") {
            compat::PageFormat pf;
            // The page format starts from the current style, so tags missing from the file keep
            // the style's values.
            compat::initPageFormat(&score->style(), &pf);
            int pageOffset = 0;
            readPageFormat(&pf, pageOffset, e);
            compat::setPageFormat(&score->style(), pf);
            score->setPageNumberOffset(pageOffset);
        } else if (tag == "copyright" || tag == "rights") {
            Text* text = Factory::createText(ctx.dummy(), TextStyleType::DEFAULT);
            readText114(e, ctx, text);
            score->setMetaTag(u"copyright", text->plainText());
            delete text;
        } else if (rw::readScoreMetaTag(score, tag, e)) {
            // taken into the score's tags
        } else if (tag == "Part") {
            // Parts are appended in file order, which also gives the staff indices the Staff
            // elements refer to.
            Part* part = new Part(score);
            readPart(part, e, ctx);
            score->appendPart(part);
        } else if (tag == "Slur") {
            Slur* slur = Factory::createSlur(ctx.dummy());
            read206::Read206::readSlur206(e, ctx, slur);
            score->addSpanner(slur);
        } else if (tag == "HairPin" || tag == "Ottava" || tag == "TextLine" || tag == "Volta" || tag == "Trill"
                   || tag == "Pedal") {
            // Root-level lines are read and placed by r114ReadScoreSpanner, which deletes those of
            // zero length.
            r114ReadScoreSpanner(tag, score, e, ctx);
        } else if (tag == "Excerpt") {
            // Excerpts are collected here but handled only after the whole master score is read.
            Excerpt* ex = new Excerpt(master);
            r114ReadExcerpt(ex, e, ctx);
            readExcerpts.push_back(ex);
        } else if (tag == "Beam") {
            // A root-level beam is read to move past it and then deleted.
            Beam* beam = Factory::createBeam(ctx.dummy()->system());
            TRead::read(beam, e, ctx);
            beam->resetExplicitParent();
            delete beam;
        } else {
            e.unknown();
        }
    }

    // On a read error the excerpts collected so far are deleted. A custom error, a value the
    // reader refused, gives ErrCriticallyCorrupted; any other gives ErrBadFormat.
    if (e.error() != XmlReader::NoError) {
        for (Excerpt* ex : readExcerpts) {
            delete ex;
        }
        LOGD() << "XML read error at byte offset " << e.byteOffset() << ": " << e.errorString();
        // As the later readers: a value the reader refused is a critical fault, a broken
        // document a bad format.
        return make_ret(e.error() == XmlReader::CustomError ? Err::ErrCriticallyCorrupted : Err::ErrBadFormat,
                        e.errorString());
    }

    // Bar line spans come first; clefs and keys are then placed, lines moved and ties connected.
    setBarLineSpanToStaves(score, ctx);
    r114PlaceClefsAndKeys(score, ctx);
    r114AdjustLines(score);
    score->connectTies(false);

    MStyle& style = score->style();
    for (MeasureBase* mb = score->first(); mb; mb = mb->next()) {
        if (mb->type() == ElementType::VBOX) {
            // Every vertical frame's bottom gap becomes the style's upper staff border.
            static_cast<VBox*>(mb)->setBottomGap(Spatium(r114Finite(style.value(Sid::staffUpperBorder).value<double>())));
        }
    }
    // The division is set after all reads, once the file's own value has served them.
    score->setFileDivision(480);
    for (Staff* s : score->staves()) {
        s->updateOttava();
    }

    // With empty staves hidden, staves in the first system may now be hidden too.
    if (style.value(Sid::hideEmptyStaves).value<bool>()) {
        style.set(Sid::dontHideStavesInFirstSystem, false);
    }
    // Showing page number one becomes "$P" in the even left and odd right footers.
    if (style.value(Sid::showPageNumberOne).value<bool>()) {
        style.set(Sid::evenFooterL, String(u"$P"));
        style.set(Sid::oddFooterR, String(u"$P"));
    }
    // A minimum of 0 empty measures becomes 1.
    if (style.value(Sid::minEmptyMeasures).value<int>() == 0) {
        style.set(Sid::minEmptyMeasures, 1);
    }
    // Frame-to-system distance grows by 6 sp, and measure spacing is reset to the base style's
    // value.
    style.set(Sid::frameSystemDistance, Spatium(r114Finite(style.value(Sid::frameSystemDistance).value<double>()) + 6.0));
    style.set(Sid::measureSpacing, DefaultStyle::baseStyle().value(Sid::measureSpacing));
    // The tempo map is built here so the score's tempo at each listed tick can be compared.
    score->setUpTempoMap();

    // The old tempo list becomes hidden tempo texts where the score's tempo differs.
    for (const auto& [tick, ev] : tm) {
        const Fraction f = Fraction::fromTicks(tick);
        const double tempo = ev.tempo.val();
        if (r114TempoEqual(score->tempo(f).val(), tempo)) {
            continue;
        }
        Measure* m = score->tick2measure(f);
        if (!m) {
            continue;
        }
        Segment* seg = m->getSegment(SegmentType::ChordRest, f);
        TempoText* tt = Factory::createTempoText(seg);
        const long bpm = std::lround(tempo * 60.0);
        tt->setXmlText(String(u"<sym>metNoteQuarterUp</sym> = %1").arg(String::number(static_cast<long long>(bpm))));
        tt->setTempo(BeatsPerSecond(tempo));
        tt->setTrack(0);
        tt->setVisible(false);
        tt->setParent(seg);
        seg->add(tt);
        score->setTempo(f, BeatsPerSecond(tempo));
    }

    // Part scores, now that the whole master score is there.
    for (Excerpt* ex : readExcerpts) {
        // Excerpts without parts are deleted. Each remaining one gets a part score with the
        // default style and multi-measure rests turned on before the excerpt is built.
        if (ex->parts().empty()) {
            delete ex;
            continue;
        }
        master->addExcerpt(ex);
        Score* ns = master->createPartScore();
        compat::ReadStyleHook::setupDefaultStyle(ns);
        ex->setExcerptScore(ns);
        ns->style().set(Sid::createMultiMeasureRests, true);
        Excerpt::createExcerpt(ex);
    }

    // A volta position still at the base style's default becomes (0, -2).
    if (style.value(Sid::voltaPosAbove) == DefaultStyle::baseStyle().value(Sid::voltaPosAbove)) {
        style.set(Sid::voltaPosAbove, PointF(0.0, -2.0));
    }
    // The tempo map is built again, so the hidden tempo texts and the part scores are included.
    score->setUpTempoMap();
    for (Part* p : score->parts()) {
        p->updateHarmonyChannels(false, false);
    }
    master->rebuildMidiMapping();
    master->updateChannel();
    // The notation layer finds a part score by the part it was made for.
    compat::CompatUtils::assignInitialPartToExcerpts(master->excerpts());

    // Lines that never found a place go.
    std::vector<Spanner*> invalid;
    // Lines with a negative tick or no track are collected first and removed after, so the spanner
    // map is not changed while it is being walked.
    for (auto& [tick, s] : score->spannerMap().map()) {
        if (tick < 0 || s->track() == nidx) {
            invalid.push_back(s);
        }
    }
    for (Spanner* s : invalid) {
        score->removeElement(s);
    }
    return make_ret(Err::NoError);
}
}
