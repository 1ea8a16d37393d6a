#include "read114.h"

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
#include "engraving/rw/xmlreader.h"
#include "engraving/style/style.h"
#include "engraving/types/typesconv.h"

using namespace orva;
using namespace tes::engraving;
using namespace tes::engraving::read400;

namespace tes::engraving::read114 {

namespace {
// Millimetres to internal units (1200 dots per inch).
constexpr double R114_MM = 1200.0 / 25.4;
// Old accidental types that have no named enumerator: their rows in the accidental table.
constexpr AccidentalType R114_MIRRORED_FLAT = AccidentalType(23);
constexpr AccidentalType R114_MIRRORED_FLAT2 = AccidentalType(24);
constexpr AccidentalType R114_SHARP_SLASH = AccidentalType(25);
constexpr AccidentalType R114_SHARP_SLASH4 = AccidentalType(26);
constexpr AccidentalType R114_FLAT_SLASH2 = AccidentalType(27);
constexpr AccidentalType R114_FLAT_SLASH = AccidentalType(28);
constexpr AccidentalType R114_SHARP_SLASH3 = AccidentalType(29);
constexpr AccidentalType R114_SHARP_SLASH2 = AccidentalType(30);
constexpr AccidentalType R114_SORI = AccidentalType(89);
constexpr AccidentalType R114_KORON = AccidentalType(90);

double r114Finite(double v)
{
    return std::isfinite(v) ? v : 0.0;
}

PointF r114FinitePoint(const PointF& p)
{
    return PointF(r114Finite(p.x()), r114Finite(p.y()));
}

// The clef names of the old numbers 0 to 20; 0 is the treble clef.
const std::array<ClefType, Read114::CLEF_TABLE_SIZE>& r114ClefTable()
{
    static const std::array<ClefType, Read114::CLEF_TABLE_SIZE> table = [] {
        static constexpr std::array<const char*, Read114::CLEF_TABLE_SIZE> names = {
            "G", "G8va", "G15ma", "G8vb", "F", "F8vb", "F15mb", "F3", "F5", "C1", "C2",
            "C3", "C4", "TAB", "PERC", "C5", "G1", "F8va", "F15ma", "PERC", "TAB2",
        };
        std::array<ClefType, Read114::CLEF_TABLE_SIZE> t {};
        for (size_t i = 0; i < names.size(); ++i) {
            t[i] = TConv::fromXml(AsciiStringView(names[i]), ClefType::G);
        }
        return t;
    }();
    return table;
}

// The text styles of the old numbers; null where a number has none.
const std::array<const char*, Read114::TEXT_STYLE_TABLE_SIZE>& r114TextStyleNames()
{
    static constexpr std::array<const char*, Read114::TEXT_STYLE_TABLE_SIZE> names = {
        nullptr, nullptr, "title", "subtitle", "composer", "poet", "lyrics_odd", "lyrics_even", "fingering",
        "instrument_long", "instrument_short", "instrument_excerpt", "dynamics", "expression", "tempo",
        "metronome", "footer", "measure_number", "footer", "footer", "translator", "tuplet", "system", "staff",
        "harmony_a", "rehearsal_mark", "repeat_left", "volta", "frame", "textline", "glissando",
        "string_number", "ottava", nullptr, "header", "footer",
    };
    return names;
}

const std::array<PaperSize114, Read114::PAPER_TABLE_SIZE>& r114PaperSizes()
{
    static const std::array<PaperSize114, Read114::PAPER_TABLE_SIZE> table = { {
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

// ---- Readers of the format that the 2.06 reader shares with this one ----
// They stand here until the 2.06 reader offers them; each one is the only caller's road.

bool r114ChordRestProperties(ChordRest* cr, XmlReader& e, ReadContext& ctx)
{
    return TRead::readProperties(cr, e, ctx);
}

// Ties of old files hang on their start note; the score joins them to their end notes.
bool r114NoteProperties(Note* note, XmlReader& e, ReadContext& ctx)
{
    if (e.name() == "Tie") {
        Tie* tie = Factory::createTie(note);
        tie->setParent(note);
        tie->setTrack(note->track());
        TRead::read(static_cast<SlurTie*>(tie), e, ctx);
        tie->setStartNote(note);
        note->setTieFor(tie);
        return true;
    }
    if (e.name() == "endSpanner") {
        // The tie's end is found by pitch when the score connects its ties.
        e.skipCurrentElement();
        return true;
    }
    return TRead::readProperties(note, e, ctx);
}

bool r114ChordProperties(Chord* chord, XmlReader& e, ReadContext& ctx)
{
    return TRead::readProperties(chord, e, ctx);
}

NoteHeadGroup r114ConvertHeadGroup(int i)
{
    // The old numbers are the first head groups in their order.
    if (i < 0 || i > int(NoteHeadGroup::HEAD_GROUPS)) {
        return NoteHeadGroup::HEAD_NORMAL;
    }
    return NoteHeadGroup(i);
}

// An old articulation: a symbol name (or a number) under "subtype"; fermatas become fermatas.
EngravingItem* r114ReadArticulation(EngravingItem* parent, XmlReader& e, ReadContext& ctx)
{
    SymId sym = SymId::noSym;
    String subtypeName;
    std::vector<std::pair<AsciiStringView, String> > rest;
    Articulation* a = Factory::createArticulation(ctx.dummy()->chord());
    a->setTrack(ctx.track());
    while (e.readNextStartElement()) {
        if (e.name() == "subtype") {
            subtypeName = e.readText();
            sym = read206::Read206::articulationNames2SymId206(subtypeName.toAscii().constChar());
            if (sym == SymId::noSym) {
                sym = SymNames::symIdByName(subtypeName.toAscii().constChar());
            }
        } else if (!TRead::readItemProperties(a, e, ctx)) {
            e.unknown();
        }
    }
    (void)rest;
    if (subtypeName.contains(u"fermata") || subtypeName.contains(u"Fermata")) {
        Fermata* f = Factory::createFermata(ctx.dummy()->segment());
        f->setTrack(a->track());
        f->setSymIdAndTimeStretch(sym == SymId::noSym ? SymId::fermataAbove : sym);
        delete a;
        (void)parent;
        return f;
    }
    a->setSymId(sym);
    a->setParent(parent);
    return a;
}

Tuplet* r114FindTuplet(ReadContext& ctx, int id)
{
    (void)ctx;
    (void)id;
    return nullptr;
}

// Tuplet children shared with the 2.06 reader.
bool r114TupletProperties(Tuplet* t, XmlReader& e, ReadContext& ctx)
{
    const AsciiStringView tag(e.name());
    if (tag == "normalNotes") {
        t->setRatio(Fraction(t->ratio().numerator(), e.readInt()));
    } else if (tag == "actualNotes") {
        t->setRatio(Fraction(e.readInt(), t->ratio().denominator()));
    } else if (tag == "baseNote") {
        t->setBaseLen(TDuration(TConv::fromXml(e.readAsciiText(), DurationType::V_INVALID)));
    } else if (tag == "direction") {
        t->setDirection(TConv::fromXml(e.readAsciiText(), DirectionV::AUTO));
    } else if (tag == "Number") {
        // The number is made by the layout from the tuplet's settings.
        e.skipCurrentElement();
    } else if (!TRead::readItemProperties(t, e, ctx)) {
        return false;
    }
    return true;
}
}

// ---------------------------------------------------------------------------------------------
// Tables
// ---------------------------------------------------------------------------------------------

ClefType Read114::clefType114(int i)
{
    const auto& t = r114ClefTable();
    if (i < 0 || size_t(i) >= t.size()) {
        return ClefType::G;
    }
    return t[size_t(i)];
}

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
    return TConv::fromXml(AsciiStringView(name), TextStyleType::DEFAULT);
}

BarLineType Read114::barLineType114(int i)
{
    switch (i) {
    case 1: return BarLineType::DOUBLE;
    case 2: return BarLineType::START_REPEAT;
    case 3: return BarLineType::END_REPEAT;
    case 4: return BarLineType::BROKEN;
    case 5: return BarLineType::END;
    case 6: return BarLineType::END_START_REPEAT;
    default: return BarLineType::NORMAL;
    }
}

AccidentalType Read114::accidentalType114(int code, bool* parentheses)
{
    bool paren = (code & 0x8000) != 0;
    int c = code & ~0x8000;
    if (c >= 6 && c <= 10) {
        paren = true;
        c -= 5;
    }
    if (parentheses) {
        *parentheses = paren;
    }
    switch (c) {
    case 1: case 11: return AccidentalType::SHARP;
    case 2: case 12: return AccidentalType::FLAT;
    case 3: case 13: return AccidentalType::SHARP2;
    case 4: case 14: return AccidentalType::FLAT2;
    case 5: case 15: return AccidentalType::NATURAL;
    case 16: return R114_FLAT_SLASH;
    case 17: return R114_FLAT_SLASH2;
    case 18: return R114_MIRRORED_FLAT2;
    case 19: return R114_MIRRORED_FLAT;
    case 22: return R114_SHARP_SLASH;
    case 23: return R114_SHARP_SLASH2;
    case 24: return R114_SHARP_SLASH3;
    case 25: return R114_SHARP_SLASH4;
    case 26: return AccidentalType::SHARP_ARROW_UP;
    case 27: return AccidentalType::SHARP_ARROW_DOWN;
    case 29: return AccidentalType::FLAT_ARROW_UP;
    case 30: return AccidentalType::FLAT_ARROW_DOWN;
    case 32: return AccidentalType::NATURAL_ARROW_UP;
    case 33: return AccidentalType::NATURAL_ARROW_DOWN;
    default: return AccidentalType::NONE;
    }
}

AccidentalType Read114::accidentalName114(const AsciiStringView& name, bool* found)
{
    static const std::unordered_map<std::string, AccidentalType> table = {
        { "none", AccidentalType::NONE },
        { "sharp", AccidentalType::SHARP },
        { "flat", AccidentalType::FLAT },
        { "natural", AccidentalType::NATURAL },
        { "double sharp", AccidentalType::SHARP2 },
        { "double flat", AccidentalType::FLAT2 },
        { "flat-slash", R114_FLAT_SLASH },
        { "flat-slash2", R114_FLAT_SLASH2 },
        { "mirrored-flat2", R114_MIRRORED_FLAT2 },
        { "mirrored-flat", R114_MIRRORED_FLAT },
        { "sharp-slash", R114_SHARP_SLASH },
        { "sharp-slash2", R114_SHARP_SLASH2 },
        { "sharp-slash3", R114_SHARP_SLASH3 },
        { "sharp-slash4", R114_SHARP_SLASH4 },
        { "sharp arrow up", AccidentalType::SHARP_ARROW_UP },
        { "sharp arrow down", AccidentalType::SHARP_ARROW_DOWN },
        { "flat arrow up", AccidentalType::FLAT_ARROW_UP },
        { "flat arrow down", AccidentalType::FLAT_ARROW_DOWN },
        { "natural arrow up", AccidentalType::NATURAL_ARROW_UP },
        { "natural arrow down", AccidentalType::NATURAL_ARROW_DOWN },
        { "sori", R114_SORI },
        { "koron", R114_KORON },
    };
    const auto it = table.find(std::string(name.ascii(), name.size()));
    if (found) {
        *found = it != table.end();
    }
    return it != table.end() ? it->second : AccidentalType::NONE;
}

AccidentalType Read114::userAccidental114(int code)
{
    switch (code & 0xfff) {
    case 1: return AccidentalType::SHARP;
    case 2: return AccidentalType::FLAT;
    case 3: return AccidentalType::SHARP2;
    case 4: return AccidentalType::FLAT2;
    case 5: return AccidentalType::NATURAL;
    case 6: return R114_FLAT_SLASH;
    case 7: return R114_FLAT_SLASH2;
    case 8: return R114_MIRRORED_FLAT2;
    case 9: return R114_MIRRORED_FLAT;
    case 12: return R114_SHARP_SLASH;
    case 13: return R114_SHARP_SLASH2;
    case 14: return R114_SHARP_SLASH3;
    case 15: return R114_SHARP_SLASH4;
    case 16: return AccidentalType::SHARP_ARROW_UP;
    case 17: return AccidentalType::SHARP_ARROW_DOWN;
    case 19: return AccidentalType::FLAT_ARROW_UP;
    case 20: return AccidentalType::FLAT_ARROW_DOWN;
    case 22: return AccidentalType::NATURAL_ARROW_UP;
    case 23: return AccidentalType::NATURAL_ARROW_DOWN;
    case 25: return R114_SORI;
    case 26: return R114_KORON;
    default: return AccidentalType::NONE;
    }
}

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

int Read114::oldRootTpc114(int i)
{
    static constexpr std::array<int, 12> tpcs = { 14, 9, 16, 11, 18, 13, 8, 15, 10, 17, 12, 19 };
    if (i < 1 || i > 12) {
        return Tpc::TPC_INVALID;
    }
    return tpcs[size_t(i - 1)];
}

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
    const AsciiStringView tag(e.name());
    if (tag == "style") {
        const int i = e.readInt();
        t->initTextStyleType(textStyle114(i));
    } else if (tag == "frame") {
        t->setFrameType(e.readInt() ? 1 : 0);
        t->setPropertyFlags(Pid::FRAME_TYPE, PropertyFlags::UNSTYLED);
    } else if (tag == "halign") {
        Align align = t->align();
        align.horizontal = TConv::fromXml(e.readAsciiText(), AlignH::LEFT);
        t->setAlign(align);
        t->setPropertyFlags(Pid::ALIGN, PropertyFlags::UNSTYLED);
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
        t->setXmlText(HtmlParser::parse(e.readXml()));
    } else if (!TRead::readTextProperties(t, e, ctx)) {
        return false;
    }
    t->setOffset(PointF());
    t->setAutoplace(true);
    t->setPosition(t->align().horizontal);
    if (t->propertyDefault(Pid::POSITION) != PropertyValue(t->position())) {
        t->setPropertyFlags(Pid::POSITION, PropertyFlags::UNSTYLED);
    }
    return true;
}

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
    const String t = e.readText();
    String name = t;
    if (!t.empty() && t.at(0).isDigit()) {
        name = Read114::resolveSymCompatibility(t.toInt(), ctx.quenorVersion());
    }
    return String(u"<sym>%1</sym>").arg(name);
}
}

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
        tl->setBeginHookType(e.readInt() ? HookType::HOOK_90 : HookType::NONE);
    } else if (tag == "endHook") {
        tl->setEndHookType(e.readInt() ? HookType::HOOK_90 : HookType::NONE);
    } else if (tag == "beginHookType") {
        tl->setBeginHookType(e.readInt() == 0 ? HookType::HOOK_90 : HookType::HOOK_45);
    } else if (tag == "endHookType") {
        tl->setEndHookType(e.readInt() == 0 ? HookType::HOOK_90 : HookType::HOOK_45);
    } else if (tag == "Segment") {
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
            const String s = e.readText();
            std::vector<int> endings;
            for (const String& piece : s.split(u',', orva::SkipEmptyParts)) {
                endings.push_back(piece.simplified().toInt());
            }
            volta->setEndings(endings);
        } else if (tag == "subtype") {
            volta->setVoltaType(e.readInt() == 1 ? Volta::Type::CLOSED : Volta::Type::OPEN);
        } else if (!readTextLineProperties114(e, ctx, volta)) {
            e.unknown();
        }
    }
    if (volta->anchor() != Spanner::Anchor::MEASURE) {
        LOGW("Correcting volta anchor type from %d to %d", int(volta->anchor()), int(Spanner::Anchor::MEASURE));
        volta->setAnchor(Spanner::Anchor::MEASURE);
    }
    volta->setOffset(PointF());
    volta->setAutoplace(true);
    compat::CompatUtils::resetHookHeightSign(volta);
}

void Read114::readOttava114(XmlReader& e, ReadContext& ctx, Ottava* ottava)
{
    while (e.readNextStartElement()) {
        const AsciiStringView tag(e.name());
        if (tag == "subtype") {
            ottava->setOttavaType(ottavaType114(e.readText()));
        } else if (tag == "lineWidth") {
            TRead::readProperty(ottava, e, ctx, Pid::LINE_WIDTH);
        } else if (tag == "lineStyle") {
            TRead::readProperty(ottava, e, ctx, Pid::LINE_STYLE);
        } else if (tag == "numbersOnly") {
            ottava->setNumbersOnly(e.readInt() != 0);
        } else if (tag == "beginSymbol" || tag == "continueSymbol") {
            e.skipCurrentElement();
        } else if (!readTextLineProperties114(e, ctx, ottava)) {
            e.unknown();
        }
    }
    compat::CompatUtils::resetHookHeightSign(ottava);
}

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
    while (e.readNextStartElement()) {
        const AsciiStringView tag(e.name());
        if (tag == "TextStyle" || tag == "lyricsMinBottomDistance" || tag == "pageFillLimit" || tag == "genTimesig"
            || tag == "FixMeasureNumbers" || tag == "FixMeasureWidth" || tag == "lyricsDistance") {
            e.skipCurrentElement();
        } else if (tag == "Spatium") {
            style->set(Sid::spatium, e.readDouble() * R114_MM);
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
            size.setWidth(r114Finite(e.readDouble() / 144.0));
        } else if (tag == "page-height") {
            size.setHeight(r114Finite(e.readDouble() / 144.0));
        } else if (tag == "pageFormat") {
            const PaperSize114* s = getPaperSize114(e.readText());
            size = SizeF(s->w, s->h);
        } else if (tag == "page-offset") {
            pageOffset = e.readInt();
        } else if (tag == "page-margins") {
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
    const double w1 = size.width() - pf->evenLeftMargin - evenRightMargin;
    const double w2 = size.width() - pf->oddLeftMargin - oddRightMargin;
    pf->printableWidth = std::min(w1, w2);
}
