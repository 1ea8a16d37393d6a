/*
 * Reads a whole score file of an older XML format into a Score and its part scores. readScoreFile
 * calls readRoot, which hands each "Score" element to readScoreTag. That reads style, parts,
 * staves, score-level lines and nested part scores. Parts must come before staff music, because a
 * staff's music is placed only under an id that a part already created. The first staff read
 * builds the measure list, and later staves fill the same measures. r206ReadMeasure dispatches
 * each tag of a staff's measure to a small reader. They share a read400::ReadContext that holds
 * the current tick and track and the pending spanners, tuplets, beams, bar-line spans and user
 * text styles. Text elements are read twice through TextReaderContext206 so that the old "style"
 * child applies first. Constant tables turn old names and numbers into today's types.
 */
#include "read206.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "global/log.h"

#include "engraving/dom/image.h"
#include "engraving/dom/accidental.h"
#include "engraving/dom/ambitus.h"
#include "engraving/dom/arpeggio.h"
#include "engraving/dom/articulation.h"
#include "engraving/dom/audio.h"
#include "engraving/dom/barline.h"
#include "engraving/dom/beam.h"
#include "engraving/dom/box.h"
#include "engraving/dom/breath.h"
#include "engraving/dom/chord.h"
#include "engraving/dom/chordline.h"
#include "engraving/dom/clef.h"
#include "engraving/dom/drumset.h"
#include "engraving/dom/dynamic.h"
#include "engraving/dom/excerpt.h"
#include "engraving/dom/factory.h"
#include "engraving/dom/fermata.h"
#include "engraving/dom/fingering.h"
#include "engraving/dom/glissando.h"
#include "engraving/dom/hairpin.h"
#include "engraving/dom/hbox.h"
#include "engraving/dom/hook.h"
#include "engraving/dom/instrument.h"
#include "engraving/dom/interval.h"
#include "engraving/dom/jump.h"
#include "engraving/dom/keysig.h"
#include "engraving/dom/linkedobjects.h"
#include "engraving/dom/lyrics.h"
#include "engraving/dom/marker.h"
#include "engraving/dom/masterscore.h"
#include "engraving/dom/measure.h"
#include "engraving/dom/measurenumber.h"
#include "engraving/dom/measurerepeat.h"
#include "engraving/dom/mmrest.h"
#include "engraving/dom/note.h"
#include "engraving/dom/noteline.h"
#include "engraving/dom/notedot.h"
#include "engraving/dom/ornament.h"
#include "engraving/dom/ottava.h"
#include "engraving/dom/part.h"
#include "engraving/dom/pedal.h"
#include "engraving/dom/pitchspelling.h"
#include "engraving/dom/quenor.h"
#include "engraving/dom/rehearsalmark.h"
#include "engraving/dom/rest.h"
#include "engraving/dom/rootitem.h"
#include "engraving/dom/score.h"
#include "engraving/dom/segment.h"
#include "engraving/dom/slur.h"
#include "engraving/dom/spacer.h"
#include "engraving/dom/staff.h"
#include "engraving/dom/stafftext.h"
#include "engraving/dom/stafftype.h"
#include "engraving/dom/stem.h"
#include "engraving/dom/stemslash.h"
#include "engraving/dom/symbol.h"
#include "engraving/dom/system.h"
#include "engraving/dom/systemdivider.h"
#include "engraving/dom/systemtext.h"
#include "engraving/dom/tempotext.h"
#include "engraving/dom/text.h"
#include "engraving/dom/textline.h"
#include "engraving/dom/tbox.h"
#include "engraving/dom/tie.h"
#include "engraving/dom/timesig.h"
#include "engraving/dom/tremolosinglechord.h"
#include "engraving/dom/tremolotwochord.h"
#include "engraving/dom/trill.h"
#include "engraving/dom/tuplet.h"
#include "engraving/dom/utils.h"
#include "engraving/dom/vbox.h"
#include "engraving/dom/volta.h"
#include "engraving/editing/transpose/transpose.h"
#include "engraving/engravingerrors.h"
#include "engraving/iengravingfontsprovider.h"
#include "engraving/rw/compat/compatutils.h"
#include "engraving/rw/compat/dummyelement.h"
#include "engraving/rw/compat/pageformat.h"
#include "engraving/rw/compat/readchordlisthook.h"
#include "engraving/rw/compat/readstyle.h"
#include "engraving/rw/compat/tremolocompat.h"
#include "engraving/rw/inoutdata.h"
#include "engraving/rw/read114/read114.h"
#include "engraving/rw/read400/readcontext.h"
#include "engraving/rw/read400/tread.h"
#include "engraving/rw/readlimits.h"
#include "engraving/rw/scoremetatags.h"
#include "engraving/rw/xmlreader.h"
#include "engraving/style/style.h"
#include "engraving/style/textstyle.h"
#include "engraving/types/symnames.h"
#include "engraving/types/typesconv.h"

using namespace orva;

namespace tes::engraving::read206 {
namespace {
// Pairs a symbol with its old articulation name. articulationNames2SymId206 searches the table
// below by name, and r206ArticulationSymByIndex indexes it by row.
struct R206ArticName {
    SymId id;
    std::string_view name;
};

// Index order matters: old files may give the row number instead of the name.
constexpr std::array<R206ArticName, 43> kR206ArticulationNames = { {
    { SymId::fermataAbove, "fermata" },
    { SymId::fermataShortAbove, "shortfermata" },
    { SymId::fermataLongAbove, "longfermata" },
    { SymId::fermataVeryLongAbove, "verylongfermata" },
    { SymId::articAccentAbove, "sforzato" },
    { SymId::articStaccatoAbove, "staccato" },
    { SymId::articStaccatissimoAbove, "staccatissimo" },
    { SymId::articTenutoAbove, "tenuto" },
    { SymId::articTenutoStaccatoAbove, "portato" },
    { SymId::articMarcatoAbove, "marcato" },
    { SymId::guitarFadeIn, "fadein" },
    { SymId::guitarFadeOut, "fadeout" },
    { SymId::guitarVolumeSwell, "volumeswell" },
    { SymId::wiggleSawtooth, "wigglesawtooth" },
    { SymId::wiggleSawtoothWide, "wigglesawtoothwide" },
    { SymId::wiggleVibratoLargeFaster, "wigglevibratolargefaster" },
    { SymId::wiggleVibratoLargeSlowest, "wigglevibratolargeslowest" },
    { SymId::brassMuteOpen, "ouvert" },
    { SymId::brassMuteClosed, "plusstop" },
    { SymId::stringsUpBow, "upbow" },
    { SymId::stringsDownBow, "downbow" },
    { SymId::ornamentTurnInverted, "reverseturn" },
    { SymId::ornamentTurn, "turn" },
    { SymId::ornamentTrill, "trill" },
    { SymId::ornamentShortTrill, "prall" },
    { SymId::ornamentMordent, "mordent" },
    { SymId::ornamentTremblement, "prallprall" },
    { SymId::ornamentPrallMordent, "prallmordent" },
    { SymId::ornamentUpPrall, "upprall" },
    { SymId::ornamentUpMordent, "upmordent" },
    { SymId::ornamentDownMordent, "downmordent" },
    { SymId::ornamentPrallDown, "pralldown" },
    { SymId::ornamentPrallUp, "prallup" },
    { SymId::ornamentLinePrall, "lineprall" },
    { SymId::ornamentPrecompSlide, "schleifer" },
    { SymId::pluckedSnapPizzicatoAbove, "snappizzicato" },
    { SymId::stringsThumbPosition, "thumb" },
    { SymId::luteFingeringRHThumb, "lutefingeringthumb" },
    { SymId::luteFingeringRHFirst, "lutefingering1st" },
    { SymId::luteFingeringRHSecond, "lutefingering2nd" },
    { SymId::luteFingeringRHThird, "lutefingering3rd" },
    { SymId::ornamentPrecompMordentUpperPrefix, "downprall" },
    { SymId::ornamentPrecompMordentUpperPrefix, "ornamentDownPrall" },
} };

// One old accidental subtype name and the integer that readAccidental206 casts straight to
// AccidentalType.
struct R206AccidentalName {
    std::string_view name;
    int type;
};

// A name missing from this table gives type 0 in readAccidental206. For example, "sharp" gives
// AccidentalType(3) and "koron" gives AccidentalType(90).
constexpr std::array<R206AccidentalName, 22> kR206AccidentalNames = { {
    { "none", 0 }, { "flat", 1 }, { "natural", 2 }, { "sharp", 3 }, { "double sharp", 4 },
    { "double flat", 5 }, { "flat-slash", 28 }, { "flat-slash2", 27 }, { "mirrored-flat", 23 },
    { "mirrored-flat2", 24 }, { "sori", 89 }, { "sharp-slash", 25 }, { "sharp-slash2", 30 },
    { "sharp-slash3", 29 }, { "sharp-slash4", 26 }, { "sharp arrow up", 15 }, { "sharp arrow down", 16 },
    { "flat arrow up", 11 }, { "flat arrow down", 12 }, { "natural arrow up", 13 },
    { "natural arrow down", 14 }, { "koron", 90 },
} };

// Built on first use (thread-safe static) and kept until exit.
const std::unordered_map<std::string_view, int>& r206AccidentalMap()
{
    // The lambda runs only on the first call. If a name were repeated, emplace would keep its
    // first row.
    static const std::unordered_map<std::string_view, int> map = [] {
        std::unordered_map<std::string_view, int> m;
        // Reserving one bucket set for all rows up front keeps the inserts from rehashing.
        m.reserve(kR206AccidentalNames.size());
        for (const R206AccidentalName& row : kR206AccidentalNames) {
            m.emplace(row.name, row.type);
        }
        return m;
    }();
    // The keys are views into string literals, which live for the whole program, so the map's keys
    // stay valid.
    return map;
}

// Old names with a direction of their own: tried when the main table does not know a name.
struct R206DirectedArticName {
    // Compared as a whole string with the file's subtype text, after the main table has failed.
    std::string_view name;
    // Becomes the articulation's direction (UP or DOWN). readArticulation also compares it with
    // the voice's parity to decide whether the fermata keeps its default placement.
    bool up;
    // The symbol used for this name. The "u"/"d" prefixes choose between the Above and Below
    // variants.
    SymId id;
};

constexpr std::array<R206DirectedArticName, 21> kR206DirectedArticNames = { {
    { "fadein", true, SymId::guitarFadeIn },
    { "fadeout", true, SymId::guitarFadeOut },
    { "volumeswell", true, SymId::guitarVolumeSwell },
    { "wigglesawtooth", true, SymId::wiggleSawtooth },
    { "wigglesawtoothwide", true, SymId::wiggleSawtoothWide },
    { "wigglevibratolargefaster", true, SymId::wiggleVibratoLargeFaster },
    { "wigglevibratolargeslowest", true, SymId::wiggleVibratoLargeSlowest },
    { "umarcato", true, SymId::articMarcatoAbove },
    { "dmarcato", false, SymId::articMarcatoBelow },
    { "ufermata", true, SymId::fermataAbove },
    { "dfermata", false, SymId::fermataBelow },
    { "ushortfermata", true, SymId::fermataShortAbove },
    { "dshortfermata", false, SymId::fermataShortBelow },
    { "ulongfermata", true, SymId::fermataLongAbove },
    { "dlongfermata", false, SymId::fermataLongBelow },
    { "uverylongfermata", true, SymId::fermataVeryLongAbove },
    { "dverylongfermata", false, SymId::fermataVeryLongBelow },
    // The portato pair is written the other way round: "dportato" is the upward one.
    { "dportato", true, SymId::articTenutoStaccatoAbove },
    { "uportato", false, SymId::articTenutoStaccatoBelow },
    { "ustaccatissimo", true, SymId::articStaccatissimoAbove },
    { "dstaccatissimo", false, SymId::articStaccatissimoBelow },
} };

// Old note-head group numbers 1 to 13, in order.
constexpr std::array<NoteHeadGroup, 13> kR206HeadGroups = { {
    NoteHeadGroup::HEAD_CROSS, NoteHeadGroup::HEAD_DIAMOND, NoteHeadGroup::HEAD_TRIANGLE_DOWN, NoteHeadGroup::HEAD_MI,
    NoteHeadGroup::HEAD_SLASH, NoteHeadGroup::HEAD_XCIRCLE, NoteHeadGroup::HEAD_DO, NoteHeadGroup::HEAD_RE,
    NoteHeadGroup::HEAD_FA, NoteHeadGroup::HEAD_LA, NoteHeadGroup::HEAD_TI, NoteHeadGroup::HEAD_SOL,
    NoteHeadGroup::HEAD_BREVIS_ALT,
} };

// Old text-style names to today's types; DEFAULT for the nameless style, IGNORED_TYPES for
// the styles that are dropped.
struct R206TextStyleName {
    // The old style name, matched exactly (case and spaces included) with the TextStyle's "name".
    std::string_view name;
    // IGNORED_TYPES makes readTextStyle206 return without touching the style. DEFAULT also forces
    // the style's size to depend on the spatium.
    TextStyleType type;
};

// The empty name maps to DEFAULT, so a TextStyle with no name at all is read as the default style.
constexpr std::array<R206TextStyleName, 40> kR206TextStyleNames = { {
    { "", TextStyleType::DEFAULT },
    { "Title", TextStyleType::TITLE },
    { "Subtitle", TextStyleType::SUBTITLE },
    { "Composer", TextStyleType::COMPOSER },
    { "Lyricist", TextStyleType::LYRICIST },
    { "Lyrics Odd Lines", TextStyleType::LYRICS_ODD },
    { "Lyrics Even Lines", TextStyleType::LYRICS_EVEN },
    { "Fingering", TextStyleType::FINGERING },
    { "LH Guitar Fingering", TextStyleType::LH_GUITAR_FINGERING },
    { "RH Guitar Fingering", TextStyleType::RH_GUITAR_FINGERING },
    { "String Number", TextStyleType::STRING_NUMBER },
    { "Instrument Name (Long)", TextStyleType::INSTRUMENT_LONG },
    { "Instrument Name (Short)", TextStyleType::INSTRUMENT_SHORT },
    { "Instrument Name (Part)", TextStyleType::INSTRUMENT_EXCERPT },
    { "Dynamics", TextStyleType::DYNAMICS },
    { "Technique", TextStyleType::IGNORED_TYPES },
    { "Tempo", TextStyleType::TEMPO },
    { "Metronome", TextStyleType::METRONOME },
    { "Measure Number", TextStyleType::MEASURE_NUMBER },
    { "Translator", TextStyleType::TRANSLATOR },
    { "Tuplet", TextStyleType::TUPLET },
    { "System", TextStyleType::SYSTEM },
    { "Staff", TextStyleType::STAFF },
    { "Chord Symbol", TextStyleType::HARMONY_A },
    { "Rehearsal Mark", TextStyleType::REHEARSAL_MARK },
    { "Repeat Text Left", TextStyleType::REPEAT_LEFT },
    { "Repeat Text Right", TextStyleType::REPEAT_RIGHT },
    { "Frame", TextStyleType::FRAME },
    { "Text Line", TextStyleType::TEXTLINE },
    { "Glissando", TextStyleType::GLISSANDO },
    { "Ottava", TextStyleType::OTTAVA },
    { "Pedal", TextStyleType::PEDAL },
    { "Hairpin", TextStyleType::HAIRPIN },
    { "Bend", TextStyleType::BEND },
    { "Header", TextStyleType::HEADER },
    { "Footer", TextStyleType::FOOTER },
    { "Instrument Change", TextStyleType::INSTRUMENT_CHANGE },
    { "Repeat Text", TextStyleType::IGNORED_TYPES },
    { "Figured Bass", TextStyleType::IGNORED_TYPES },
    { "Volta", TextStyleType::VOLTA },
} };

// Built on first use (thread-safe static) and kept until exit.
const std::unordered_map<std::string_view, TextStyleType>& r206TextStyleMap()
{
    // Built once, like the accidental map. Names not found here become user text styles in
    // readTextStyle206.
    static const std::unordered_map<std::string_view, TextStyleType> map = [] {
        std::unordered_map<std::string_view, TextStyleType> m;
        m.reserve(kR206TextStyleNames.size());
        for (const R206TextStyleName& row : kR206TextStyleNames) {
            m.emplace(row.name, row.type);
        }
        return m;
    }();
    // The string_view keys point into literals, so callers can look them up with views over their
    // own temporary strings.
    return map;
}

constexpr double kR206MmToDots = 1200.0 / 25.4;
// Part scores and frames nest only as deep as a file can sensibly hold them.
constexpr int kR206MaxBoxNesting = 32;

// Every offset and style value computed from file doubles passes through this. NaN or ±infinity
// becomes 0, so a bad number moves nothing instead of spreading into the layout.
double r206Finite(double v)
{
    // Example: a readDouble that returned inf gives 0.0; 2.5 stays 2.5.
    return std::isfinite(v) ? v : 0.0;
}

// Gives a std::string_view over the same bytes, without a copy, so it can be compared with the
// constexpr tables. A null data pointer is replaced by an empty literal.
std::string_view r206View(const AsciiStringView& s)
{
    return std::string_view(s.ascii() ? s.ascii() : "", s.size());
}

// The context's current track, 0 when none is set.
track_idx_t r206Track(const read400::ReadContext& ctx)
{
    // A track of nidx means no track is set, for example at score level after readScoreTag resets
    // it for each tag.
    const size_t t = ctx.track();
    return t == nidx ? 0 : t;
}

// Declared ahead because readScoreTag uses it before the section that holds the line readers.
void r206ReadLine(const AsciiStringView& tag, Spanner* sp, XmlReader& e, read400::ReadContext& ctx);

//! Reads one text element twice: the whole content first (so that the old "style" child
//! takes effect before every other child), then child by child through a private reader.
class TextReaderContext206
{
public:
    // Precondition: the outer reader stands on the text element's start tag. readXml takes the
    // whole content as text and moves the outer reader past the element, so the outer loop then
    // continues with the next sibling.
    explicit TextReaderContext206(XmlReader& outer)
        : m_outer(outer)
    {
        // The name is copied into a String before readXml. The view that name() returns belongs to
        // the outer reader's current position.
        const String name = String::fromAscii(outer.name().ascii(), outer.name().size());
        m_xml = outer.readXml();
        // For an element named Text whose content is "<text>Hi</text>", this builds the XML
        // declaration, then "<Text><text>Hi</text></Text>" and a newline, so the content can be
        // parsed as a document of its own.
        const String doc = String(u"<?xml version=\"1.0\" encoding=\"UTF-8\"?><") + name + u">" + m_xml + u"</" + name + u">\n";
        // The UTF-8 bytes are kept in m_data because the private reader reads from this buffer for
        // its whole life.
        m_data = doc.toUtf8();
        m_reader = std::make_unique<XmlReader>(m_data);
        // Gives the private reader the outer document's name, so its messages name the same file.
        copyProperties(outer, *m_reader);
        // Steps onto the wrapping element, so that callers' readNextStartElement loops see its
        // children.
        m_reader->readNextStartElement();
    }
    // Hands the document name back when the text is done. Nothing else of the private reader's
    // state reaches the outer reader.
    ~TextReaderContext206() { copyProperties(*m_reader, m_outer); }

    // Copies are removed because two owners of the same buffer and reader would both tear them
    // down.
    TextReaderContext206(const TextReaderContext206&) = delete;
    TextReaderContext206& operator=(const TextReaderContext206&) = delete;

    XmlReader& reader() { return *m_reader; }
    // The raw content, searched by readStyleName206 before any child is parsed, so the style
    // applies before the children's explicit values.
    const String& xml() const { return m_xml; }

    // Only the document name travels between the two readers.
    static void copyProperties(const XmlReader& from, XmlReader& to) { to.setDocName(from.docName()); }

private:
    // The reader this text element came from. It must outlive this object because the destructor
    // writes to it.
    XmlReader& m_outer;
    // The element's inner XML exactly as readXml returned it.
    String m_xml;
    // Declared before m_reader, so it is destroyed after the reader that reads from it.
    ByteArray m_data;
    // The parser over m_data. It is created in the constructor once the buffer is filled.
    std::unique_ptr<XmlReader> m_reader;
};

// Reads the children of a text element's private reader.
void r206ReadTextChildren(TextReaderContext206& tctx, read400::ReadContext& ctx, TextBase* t)
{
    // Works on the private reader, which the constructor already moved onto the wrapping element.
    XmlReader& xml = tctx.reader();
    while (xml.readNextStartElement()) {
        // Each child goes to the text property reader. Only a tag that neither it nor the 4.00
        // text reader knows is reported as unknown.
        if (!Read206::readTextProperties206(xml, ctx, t)) {
            xml.unknown();
        }
    }
}
}

// ---------------------------------------------------------------------------------------------
// Text styles and texts
// ---------------------------------------------------------------------------------------------

void Read206::readTextStyle206(MStyle* style, XmlReader& e, read400::ReadContext& ctx)
{
    // These defaults stand for properties the style element leaves out. A later "name" child
    // replaces the attribute's name.
    String name = e.attribute("name");
    String family = u"FreeSerif";
    double size = 10.0;
    // Bit flags: bold 1, italic 2, underline 4. Bold and underline together give 5. A child of 0
    // leaves its bit as it was.
    int fontStyle = 0;
    AlignH halign = AlignH::LEFT;
    AlignV valign = AlignV::TOP;
    bool sizeIsSpatiumDependent = false;
    // 0 means no frame, 1 a frame, 2 a circle. "frame", "circle" and the frame-width tags each
    // overwrite it, so the last of them in the file wins.
    int frameType = 0;
    Spatium frameWidth(0.0);
    Spatium paddingWidth(0.0);
    Color frameColor = Color::BLACK;
    Color backgroundColor = Color::transparent;

    while (e.readNextStartElement()) {
        const AsciiStringView tag(e.name());
        if (tag == "name") {
            name = e.readText();
        } else if (tag == "family") {
            family = e.readText();
        } else if (tag == "size") {
            size = e.readDouble();
        } else if (tag == "bold") {
            if (e.readInt()) {
                fontStyle |= 1;
            }
        } else if (tag == "italic") {
            if (e.readInt()) {
                fontStyle |= 2;
            }
        } else if (tag == "underline") {
            if (e.readInt()) {
                fontStyle |= 4;
            }
        } else if (tag == "halign") {
            halign = TConv::fromXml(e.readAsciiText(), AlignH::LEFT);
        } else if (tag == "valign") {
            valign = TConv::fromXml(e.readAsciiText(), AlignV::TOP);
        } else if (tag == "sizeIsSpatiumDependent" || tag == "spatiumSizeDependent") {
            // Either spelling of this tag sets the flag. Any nonzero value counts as true.
            sizeIsSpatiumDependent = e.readInt() != 0;
        } else if (tag == "frame") {
            frameType = e.readInt() ? 1 : 0;
        } else if (tag == "circle") {
            // "circle" with 0 clears the frame as well, even when an earlier "frame" set it.
            frameType = e.readInt() ? 2 : 0;
        } else if (tag == "frameWidth") {
            // The old unit-less width is read and dropped. Its presence alone turns the frame on.
            e.readDouble();
            frameType = 1;
        } else if (tag == "frameWidthS") {
            frameWidth = Spatium(e.readDouble());
            frameType = 1;
        } else if (tag == "paddingWidthS") {
            paddingWidth = Spatium(e.readDouble());
        } else if (tag == "frameColor") {
            frameColor = e.readColor();
        } else if (tag == "backgroundColor") {
            backgroundColor = e.readColor();
        } else if (tag == "foregroundColor") {
            // The foreground colour is consumed to keep the reader in step and is not stored.
            e.readColor();
        } else if (tag == "placement" || tag == "offsetType") {
            // These settings have no counterpart in the values written below, so their text is
            // read and dropped.
            e.readText();
        } else if (tag == "systemFlag" || tag == "lineWidth" || tag == "xoffset" || tag == "yoffset"
                   || tag == "rxoffset" || tag == "ryoffset" || tag == "paddingWidth" || tag == "frameRound") {
            // Each of these values is read as a number only to move past it. None reaches the
            // style.
            e.readDouble();
        } else if (tag == "align" || tag == "anchor") {
            // These may hold children, so the whole element is skipped rather than read as text.
            e.skipCurrentElement();
        } else {
            e.unknown();
        }
    }

    // One old font family name is replaced by a different family name before it reaches the style.
    if (family == u"OrvaJazz") {
        family = u"OrvaJazz Text";
    }

    // The name is held in a UTF-8 std::string for the lookup. The string_view built from it is
    // used only while this local lives.
    const std::string nameUtf8 = name.toStdString();
    const auto& map = r206TextStyleMap();
    const auto it = map.find(std::string_view(nameUtf8));
    TextStyleType ss = TextStyleType::DEFAULT;
    bool overflow = false;
    if (it != map.end()) {
        ss = it->second;
        // Styles marked as dropped leave the style untouched: none of the values read above are
        // used.
        if (ss == TextStyleType::IGNORED_TYPES) {
            return;
        }
        if (ss == TextStyleType::DEFAULT) {
            sizeIsSpatiumDependent = true;
        }
    } else {
        // A name the table does not know becomes a user style. The context returns the next user
        // slot, or a type outside USER1 to USER12 when all slots are taken.
        ss = ctx.addUserTextStyle(name);
        if (ss >= TextStyleType::USER1 && ss <= TextStyleType::USER12) {
            // Assumes the user name settings lie at equal distances. For USER3 the id is user1Name
            // plus 2 × (user2Name − user1Name).
            const Sid nameSid = Sid(int(Sid::user1Name) + (int(ss) - int(TextStyleType::USER1))
                                    * (int(Sid::user2Name) - int(Sid::user1Name)));
            style->set(nameSid, name);
        } else {
            LOGD() << "unhandled substyle <" << name << ">";
            // Once the slots are taken, the values collected below are stored under the style's
            // name instead of being written over USER1.
            ss = TextStyleType::USER1;
            overflow = true;
        }
    }

    // The style's list of (setting, property) pairs. A type without such a list leaves the style
    // as it was.
    const TextStyle* ts = textStyle(ss);
    if (!ts) {
        return;
    }
    std::vector<std::pair<Sid, PropertyValue> > values;
    for (const TextStyleProperty& p : *ts) {
        // The list ends at its first empty or NOSTYLE entry, so entries after that are never
        // looked at.
        if (p.isEmpty() || p.sid == Sid::NOSTYLE) {
            break;
        }
        // Properties the caller asked to skip keep the style's current value.
        if (ctx.propertiesToSkip().count(p.pid)) {
            continue;
        }
        PropertyValue value;
        // Only the properties read from the element get a value. Every other entry of the list is
        // left to the style's defaults by the continue below.
        switch (p.pid) {
        case Pid::FAMILY:
        case Pid::BEGIN_FONT_FACE:
            value = family;
            break;
        case Pid::FONT_SIZE:
        case Pid::BEGIN_FONT_SIZE:
            value = size;
            break;
        case Pid::FONT_STYLE:
        case Pid::BEGIN_FONT_STYLE:
            value = fontStyle;
            break;
        case Pid::SIZE_IS_SPATIUM_DEPENDENT:
            value = sizeIsSpatiumDependent;
            break;
        case Pid::ALIGN:
        case Pid::BEGIN_TEXT_ALIGN:
            value = Align { halign, valign };
            break;
        // POSITION takes only the horizontal part of the alignment.
        case Pid::POSITION:
            value = halign;
            break;
        case Pid::FRAME_TYPE:
            value = frameType;
            break;
        case Pid::FRAME_WIDTH:
            value = frameWidth;
            break;
        case Pid::FRAME_PADDING:
            value = paddingWidth;
            break;
        case Pid::FRAME_FG_COLOR:
            value = PropertyValue::fromValue(frameColor);
            break;
        case Pid::FRAME_BG_COLOR:
            value = PropertyValue::fromValue(backgroundColor);
            break;
        default:
            continue;
        }
        // An overflowing style collects its values. Any other style writes them into the style at
        // once.
        if (overflow) {
            values.emplace_back(p.sid, value);
        } else {
            style->set(p.sid, value);
        }
    }
    // Keyed by the style's name, as texts name it. A second overflowing style of the same name
    // replaces the first one's values.
    if (overflow && !values.empty()) {
        ctx.overflowTextStyles()[name] = std::move(values);
    }
}

// A plain text search on the raw content, not a parse: the first "<style>" and the first
// "</style>" anywhere inside it count.
String Read206::readStyleName206(const String& xmlText)
{
    const size_t beginIdx = xmlText.indexOf(u"<style>");
    if (beginIdx == nidx) {
        return String();
    }
    // 7 is the length of "<style>". For "<style>Title</style><text>x</text>" the start is 7, the
    // end 12, and the name is "Title".
    const size_t start = beginIdx + 7;
    const size_t endIdx = xmlText.indexOf(u"</style>");
    if (endIdx == nidx) {
        // With no closing tag, everything after the opening tag is taken as the name.
        return xmlText.mid(start);
    }
    // A closing tag at index 0 would come before any opening tag, so it holds no name.
    ON_ASSERT_FAILED(endIdx > 0) {
        return String();
    }
    if (endIdx < start) {
        // A closing tag before the opening one holds no name.
        return String();
    }
    return xmlText.mid(start, endIdx - start);
}

// Runs before the text's children are read, so explicit child values later override what the style
// sets. Lookups come in order: overflowing styles, then user styles, then built-in names. Texts
// belonging to a tuplet keep the style they have.
void Read206::readTextPropertyStyle206(const String& xmlText, read400::ReadContext& ctx, TextBase* t,
                                       EngravingItem* item)
{
    const String name = readStyleName206(xmlText);
    if (name.empty() || (item && item->isTuplet())) {
        return;
    }
    const auto& overflow = ctx.overflowTextStyles();
    const auto oit = overflow.find(name);
    if (oit != overflow.end()) {
        // An overflowing style has no type of its own. The text becomes DEFAULT and receives the
        // stored values one by one.
        t->initTextStyleType(TextStyleType::DEFAULT);
        // Walked with USER1's list because the values were collected under USER1's settings in
        // readTextStyle206.
        const TextStyle* ts = textStyle(TextStyleType::USER1);
        if (!ts) {
            return;
        }
        for (const TextStyleProperty& p : *ts) {
            if (p.isEmpty() || p.sid == Sid::NOSTYLE) {
                break;
            }
            // A property already away from its default keeps its value. Only untouched properties
            // take the stored one.
            if (t->getProperty(p.pid) != t->propertyDefault(p.pid)) {
                continue;
            }
            // Linear search of the stored pairs. The first pair with the same setting wins.
            for (const auto& [sid, value] : oit->second) {
                if (sid == p.sid) {
                    t->setProperty(p.pid, value);
                    break;
                }
            }
        }
        return;
    }
    const TextStyleType user = ctx.lookupUserTextStyle(name);
    // A user style registered by readTextStyle206 under this name gives its USER type directly.
    if (user != read400::ReadContext::kNoUserStyle) {
        t->initTextStyleType(user);
        return;
    }
    // Remaining names are parsed as a built-in type's XML name. An unrecognised one gives DEFAULT.
    const ByteArray ascii = name.toAscii();
    t->initTextStyleType(TConv::fromXml(AsciiStringView(ascii.constChar(), ascii.size()), TextStyleType::DEFAULT));
}

// Returns false only when neither the old tags below nor the 4.00 text reader know the tag, so the
// caller can report it. "style" is skipped because readTextPropertyStyle206 already applied it
// from the raw XML.
bool Read206::readTextProperties206(XmlReader& e, read400::ReadContext& ctx, TextBase* t)
{
    const AsciiStringView tag(e.name());
    if (tag == "style") {
        e.skipCurrentElement();
    } else if (tag == "foregroundColor") {
        e.skipCurrentElement();
    } else if (tag == "frame") {
        t->setFrameType(e.readInt() ? 1 : 0);
        // Marked UNSTYLED so the file's frame survives later style changes.
        t->setPropertyFlags(Pid::FRAME_TYPE, PropertyFlags::UNSTYLED);
    } else if (tag == "circle") {
        // 1 makes a circle. 0 turns an existing circle back into a plain frame and leaves other
        // frame types as they are.
        if (e.readInt()) {
            t->setFrameType(2);
        } else if (t->circle()) {
            t->setFrameType(1);
        }
        t->setPropertyFlags(Pid::FRAME_TYPE, PropertyFlags::UNSTYLED);
    } else if (tag == "frameRound") {
        read400::TRead::readProperty(t, e, ctx, Pid::FRAME_ROUND);
    } else if (tag == "paddingWidthS") {
        read400::TRead::readProperty(t, e, ctx, Pid::FRAME_PADDING);
    } else if (tag == "frameWidthS") {
        read400::TRead::readProperty(t, e, ctx, Pid::FRAME_WIDTH);
    } else if (tag == "frameColor") {
        read400::TRead::readProperty(t, e, ctx, Pid::FRAME_FG_COLOR);
    } else if (tag == "backgroundColor") {
        read400::TRead::readProperty(t, e, ctx, Pid::FRAME_BG_COLOR);
    } else if (tag == "halign") {
        // The horizontal alignment sets both the horizontal part of ALIGN and POSITION. Both are
        // marked as set by the file.
        const AlignH h = TConv::fromXml(e.readAsciiText(), AlignH::LEFT);
        Align a = t->align();
        a.horizontal = h;
        t->setAlign(a);
        t->setProperty(Pid::POSITION, h);
        t->setPropertyFlags(Pid::ALIGN, PropertyFlags::UNSTYLED);
        t->setPropertyFlags(Pid::POSITION, PropertyFlags::UNSTYLED);
    } else if (tag == "valign") {
        // Only the vertical part of the alignment changes. The horizontal part read earlier stays.
        const AlignV v = TConv::fromXml(e.readAsciiText(), AlignV::TOP);
        Align a = t->align();
        a.vertical = v;
        t->setAlign(a);
        t->setPropertyFlags(Pid::ALIGN, PropertyFlags::UNSTYLED);
    } else if (tag == "pos") {
        // The old position is taken as the offset. Texts aligned at their top are moved down by
        // half a spatium: with a spatium of 25, a y of 10 becomes 22.5.
        read400::TRead::readProperty(t, e, ctx, Pid::OFFSET);
        if (t->align().vertical == AlignV::TOP) {
            PointF off = t->offset();
            off.setY(off.y() + r206Finite(ctx.spatium() * 0.5));
            t->setOffset(off);
        }
        // Turns the offset, which was relative to the staff, into a placement above or below and
        // an offset from that side.
        adjustPlacement(t);
    } else if (!read400::TRead::readTextProperties(t, e, ctx)) {
        return false;
    }
    return true;
}

// The item is passed on only so that tuplet numbers keep their own style. Style first, children
// after.
void Read206::readText206(XmlReader& e, read400::ReadContext& ctx, TextBase* t, EngravingItem* item)
{
    TextReaderContext206 tctx(e);
    readTextPropertyStyle206(tctx.xml(), ctx, t, item);
    r206ReadTextChildren(tctx, ctx, t);
}

// Decides above or below from the y offset an old file gave, then rebases the offset on the chosen
// side of the staff. A spanner decides by its first segment and adjusts every segment. Items
// without a staff, and spanners without segments, are left unchanged.
void Read206::adjustPlacement(EngravingItem* e)
{
    if (!e || !e->staff()) {
        return;
    }
    EngravingItem* r = e;
    Spanner* sp = e->isSpanner() ? static_cast<Spanner*>(e) : nullptr;
    if (sp) {
        if (sp->spannerSegments().empty()) {
            return;
        }
        r = sp->spannerSegments().front();
    }
    // The height of the staff lines at the item's tick (no layout has run yet).
    const double h = e->staff()->staffHeight(e->tick());
    // The type's default placement. It decides how a styled offset is interpreted and whether the
    // result needs the UNSTYLED flag.
    const PlacementV def = e->propertyDefault(Pid::PLACEMENT).value<PlacementV>();
    // An item placed below by default, whose offset is still the styled one, counts as lying at
    // the staff's bottom edge (h). Every other item counts from the top (0).
    const auto base = [&](EngravingItem* x) {
        return (def == PlacementV::BELOW && x->propertyFlags(Pid::OFFSET) == PropertyFlags::STYLED) ? h : 0.0;
    };
    const double baseR = base(r);
    const double y = r->offset().y() + baseR;
    // Example: staff height 100, default ABOVE, offset y 120 gives y = 120 ≥ 100, so BELOW.
    const PlacementV pl = y >= h ? PlacementV::BELOW : PlacementV::ABOVE;
    e->setPlacement(pl);
    // A placement equal to the default stays styled, so it still follows later style changes.
    if (pl != def) {
        e->setPropertyFlags(Pid::PLACEMENT, PropertyFlags::UNSTYLED);
    }

    if (!sp) {
        PointF off = e->offset();
        // Below, the offset becomes relative to the staff's bottom. In the example, 120 + (0 −
        // 100) = 20.
        off.setY(off.y() + r206Finite(pl == PlacementV::BELOW ? baseR - h : baseR));
        e->setOffset(off);
        // Before any layout there may be no layout data, and the height is then 0.
        const double bh = e->ldata() ? e->ldata()->bbox().height() : 0.0;
        // An item whose box reaches into the staff (its top at or above h and its bottom below 0)
        // gets autoplace off, so the layout leaves it at the offset read.
        if (y + bh > 0 && y <= h) {
            e->setAutoplace(false);
        }
        return;
    }
    for (SpannerSegment* s : sp->spannerSegments()) {
        // Segments of lines placed above by default are measured from the staff's top.
        const double sb = def == PlacementV::ABOVE ? 0.0 : base(s);
        const double sy = s->offset().y() + sb;
        PointF off = s->offset();
        off.setY(off.y() + r206Finite(pl == PlacementV::BELOW ? sb - h : sb));
        // The x offset of each segment is dropped. Only the vertical offset is carried over.
        off.setX(0.0);
        s->setOffset(off);
        const double bh = s->ldata() ? s->ldata()->bbox().height() : 0.0;
        // Above, a segment is fixed unless it lies wholly above the staff. Below, it is fixed
        // unless it lies wholly below.
        if (pl == PlacementV::ABOVE) {
            if (sy + bh > 0) {
                s->setAutoplace(false);
            }
        } else if (!(sy > h && sy + bh > 0)) {
            s->setAutoplace(false);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Score, style, staves and bar-line spans
// ---------------------------------------------------------------------------------------------

namespace {
void r206ReadStyle(MStyle& style, XmlReader& e, read400::ReadContext& ctx, compat::ReadChordListHook& hook)
{
    // Cleared so that only this Style element's overflowing text styles are known to the texts
    // read after it.
    ctx.overflowTextStyles().clear();
    while (e.readNextStartElement()) {
        const AsciiStringView tag(e.name());
        if (tag == "TextStyle") {
            Read206::readTextStyle206(&style, e, ctx);
        } else if (tag == "ChordList") {
            // The chord list element goes to the hook. The hook checks the result once the whole
            // style is read.
            hook.read(e);
        } else if (tag == "page-layout") {
            compat::readPageFormat206(&style, e);
        } else if (tag == "Spatium") {
            // Example: 1.764 is stored as about 83.3, through the factor kR206MmToDots.
            style.set(Sid::spatium, r206Finite(e.readDouble()) * kR206MmToDots);
        } else if (tag == "pedalY") {
            // Only a y value existed, and it becomes the y of the position below the staff.
            style.set(Sid::pedalPosBelow, PointF(0.0, r206Finite(e.readDouble())));
        } else if (tag == "lyricsDistance") {
            style.set(Sid::lyricsPosBelow, PointF(0.0, r206Finite(e.readDouble())));
        } else if (tag == "harmonyY") {
            // A negative value puts chord symbols below. The y is stored with its sign turned:
            // −2.5 gives BELOW and a position of (0, 2.5).
            const double raw = e.readDouble();
            const double y = r206Finite(raw);
            style.set(Sid::harmonyPlacement, (!std::isnan(raw) && raw < 0) ? PlacementV::BELOW : PlacementV::ABOVE);
            style.set(Sid::chordSymbolAPosBelow, PointF(0.0, -y));
        } else if (tag == "ottavaHook") {
            // Stored as a magnitude with opposite signs for the two sides: −1.5 gives 1.5 above
            // and −1.5 below.
            const double h = std::abs(r206Finite(e.readDouble()));
            style.set(Sid::ottavaHookAbove, Spatium(h));
            style.set(Sid::ottavaHookBelow, Spatium(-h));
        } else if (tag == "endBarDistance") {
            // The old distance left out both bar widths. It uses the widths the style holds at
            // this point, so a barWidth given later in the element does not count. Example: 0.4 +
            // 0.18 + 0.55 = 1.13.
            const double d = r206Finite(e.readDouble());
            const double bw = style.value(Sid::barWidth).value<Spatium>().val();
            const double ew = style.value(Sid::endBarWidth).value<Spatium>().val();
            style.set(Sid::endBarDistance, Spatium(d + bw + ew));
        } else if (tag == "displayInConcertPitch") {
            style.set(Sid::concertPitch, e.readInt() != 0);
        } else if (tag == "lyricsMinBottomDistance") {
            e.skipCurrentElement();
        } else if (tag == "useStandardNoteNames" || tag == "useGermanNoteNames" || tag == "useFullGermanNoteNames"
                   || tag == "useSolfeggioNoteNames" || tag == "useFrenchNoteNames") {
            // Only a true flag sets the spelling. If several are true, the last one in the file
            // wins.
            if (e.readInt()) {
                NoteSpellingType t = NoteSpellingType::STANDARD;
                if (tag == "useGermanNoteNames") {
                    t = NoteSpellingType::GERMAN;
                } else if (tag == "useFullGermanNoteNames") {
                    t = NoteSpellingType::GERMAN_PURE;
                } else if (tag == "useSolfeggioNoteNames") {
                    t = NoteSpellingType::SOLFEGGIO;
                } else if (tag == "useFrenchNoteNames") {
                    t = NoteSpellingType::FRENCH;
                }
                style.set(Sid::chordSymbolSpelling, t);
            }
        } else if (!compat::ReadStyleHook::readStyleProperties(&style, e)) {
            e.skipCurrentElement();
        }
    }
    hook.validate();
}

void r206ReadStyleTag(Score* score, XmlReader& e, read400::ReadContext& ctx)
{
    // The spatium before reading, put back below when the caller overrides the file's spatium.
    const double spatium = score->style().spatium();
    compat::ReadChordListHook hook(score);
    r206ReadStyle(score->style(), e, ctx, hook);
    if (score->style().value(Sid::musicalTextFont).value<String>() == u"OrvaJazz") {
        score->style().set(Sid::musicalTextFont, String(u"OrvaJazz Text"));
    }
    // With an override, the file's spatium is kept in the context for the caller, and the style
    // goes back to the earlier value.
    if (ctx.isSpatiumOverridden()) {
        ctx.setFileSpatium(score->style().spatium());
        score->style().set(Sid::spatium, spatium);
    }
    // Without a fonts provider, or with a font name it does not know, the score keeps its
    // engraving font.
    if (const std::shared_ptr<IEngravingFontsProvider> fonts = ctx.engravingFonts()) {
        const String name = score->style().value(Sid::musicalSymbolFont).value<String>();
        if (IEngravingFontPtr font = fonts->fontByName(name.toStdString())) {
            score->setEngravingFont(font);
        }
    }
}

// Sets the context's position from a tick count of the file's division. False when the
// position is out of range: the reader's error is raised.
bool r206SetTick(XmlReader& e, read400::ReadContext& ctx, int t)
{
    // Converts the file's ticks to division 480, the division r206FinishScore sets, rounding to
    // nearest. Example: division 960 and t = 1000 give (480000 + 480) / 960 = 500. A division of 0
    // or less takes t unchanged.
    const int div = ctx.fileDivision();
    const int64_t conv = div <= 0 ? t : (int64_t(t) * 480 + div / 2) / div;
    // The 64-bit product avoids overflow in t × 480. readTick then checks the range and sets the
    // reader's error when it fails.
    const std::optional<Fraction> tick = rw::readTick(e, conv);
    if (tick) {
        ctx.setTick(*tick);
    }
    return bool(tick);
}

bool r206ReadTick(XmlReader& e, read400::ReadContext& ctx)
{
    // The "tick" element's text is the count in the file's division.
    return r206SetTick(e, ctx, e.readInt());
}

// Declared ahead because the staff readers come before the measure section.
void r206ReadMeasure(Measure* m, int staffIdx, XmlReader& e, read400::ReadContext& ctx);

// The autosize is turned off and the sizes zeroed before reading, so only sizes the file gives
// apply. Nested HBox and VBox are read by the 4.00 item reader and added to this box.
void r206ReadBox(Box* b, XmlReader& e, read400::ReadContext& ctx, int depth)
{
    b->setAutoSizeEnabled(false);
    b->setBoxWidth(Spatium(0));
    b->setBoxHeight(Spatium(0));
    while (e.readNextStartElement()) {
        const AsciiStringView tag(e.name());
        if (tag == "HBox" || tag == "VBox") {
            if (depth >= kR206MaxBoxNesting) {
                LOGD() << "frame nested too deep: skipped";
                e.skipCurrentElement();
                continue;
            }
            Box* nb = tag == "HBox" ? static_cast<Box*>(Factory::createHBox(ctx.dummy()->system()))
                      : static_cast<Box*>(Factory::createVBox(ctx.dummy()->system()));
            read400::TRead::readItem(nb, e, ctx);
            b->add(nb);
        } else if (tag == "Text") {
            // A TBox's own text gets the element. In other boxes each Text becomes a child text,
            // and an empty one is deleted.
            if (b->isTBox()) {
                Read206::readText206(e, ctx, static_cast<TBox*>(b)->text(), b);
            } else {
                Text* t = Factory::createText(b, TextStyleType::DEFAULT);
                Read206::readText206(e, ctx, t, t);
                if (t->xmlText().empty()) {
                    LOGD() << "read empty text";
                    delete t;
                } else {
                    t->setParent(b);
                    b->add(t);
                }
            }
        } else if (!read400::TRead::readBoxProperties(b, e, ctx)) {
            e.unknown();
        }
    }
}

// The staff whose music is read first builds the measure list (staff 1 in every file written
// in order); its frames and measures are appended as they come.
void r206ReadFirstStaff(Score* score, XmlReader& e, read400::ReadContext& ctx, int staffIdx)
{
    // Used to widen the gaps between a frame and a measure, as frames sat closer to measures
    // before.
    MeasureBase* prev = nullptr;   // the frame or measure read right before, in this staff
    while (e.readNextStartElement()) {
        const AsciiStringView tag(e.name());
        if (tag == "HBox" || tag == "VBox" || tag == "TBox" || tag == "FBox") {
            EngravingItem* item = Factory::createItemByName(tag, ctx.dummy());
            Box* b = dynamic_cast<Box*>(item);
            if (!b) {
                delete item;
                e.unknown();
                continue;
            }
            // False means the measure limit is reached. The box is freed and the rest of this
            // staff is not read.
            if (!rw::acceptMeasure(e, score, ctx.tick(), Fraction(0, 1))) {
                delete b;
                return;
            }
            r206ReadBox(b, e, ctx, 0);
            // Boxes take the current tick but have no length, so the tick does not advance.
            b->setTick(ctx.tick());
            score->measures()->append(b);
            const double defTop = b->propertyDefault(Pid::TOP_GAP).value<Spatium>().val();
            // A frame that opens the staff gets the default top gap, styled. One after a measure
            // gets the default added to the gap it read.
            if (!prev) {
                b->setProperty(Pid::TOP_GAP, b->propertyDefault(Pid::TOP_GAP));
                b->setPropertyFlags(Pid::TOP_GAP, PropertyFlags::STYLED);
            } else if (prev->isMeasure()) {
                b->setProperty(Pid::TOP_GAP, Spatium(b->getProperty(Pid::TOP_GAP).value<Spatium>().val() + defTop));
            }
            prev = b;
        } else if (tag == "Measure") {
            // A measure after a frame widens that frame's bottom gap by the default.
            if (prev && prev->isBox()) {
                const double defBottom = prev->propertyDefault(Pid::BOTTOM_GAP).value<Spatium>().val();
                prev->setProperty(Pid::BOTTOM_GAP,
                                  Spatium(prev->getProperty(Pid::BOTTOM_GAP).value<Spatium>().val() + defBottom));
            }
            Measure* measure = Factory::createMeasure(ctx.dummy()->system());
            measure->setTick(ctx.tick());
            MeasureBase* lastBase = ctx.lastMeasure();
            Measure* last = lastBase && lastBase->isMeasure() ? static_cast<Measure*>(lastBase) : nullptr;
            // The new measure starts with the previous measure's signature, or 4/4 before any
            // measure. The header or a TimeSig may change it.
            const Fraction len = last ? last->timesig() : Fraction(4, 4);
            measure->setTicks(len);
            measure->setTimesig(len);

            r206ReadMeasure(measure, staffIdx, e, ctx);
            if (!rw::checkReadMeasure(e, score, measure, true)) {
                // The read ends here; the measure keeps what was read into it.
                score->measures()->append(measure);
                return;
            }
            // Checks this staff's voices in the finished measure.
            measure->checkMeasure(size_t(staffIdx));

            // A normal measure is appended, becomes the last measure, and moves the tick past its
            // length. A multi-measure rest waiting on the last measure is linked forward to it.
            if (!measure->isMMRest()) {
                score->measures()->append(measure);
                if (last && last->mmRest()) {
                    last->mmRest()->setNext(measure);
                }
                ctx.setLastMeasure(measure);
                ctx.setTick(measure->tick() + measure->ticks());
            } else if (last) {
                last->setMMRest(measure);
                measure->setTick(last->tick());
                measure->setPrev(last->prev());
            } else {
                // A multi-measure rest with no measure before it stands for nothing.
                LOGD() << "multi-measure rest before any measure: ignored";
                delete measure;
            }
            prev = measure;
        } else if (tag == "tick") {
            if (!r206ReadTick(e, ctx)) {
                return;
            }
        } else {
            e.unknown();
        }
    }
}

void r206ReadLaterStaff(Score* score, XmlReader& e, read400::ReadContext& ctx, int staffIdx)
{
    // Later staves walk the measures the first staff built. Each "Measure" element fills the next
    // one in order.
    Measure* measure = score->firstMeasure();
    while (e.readNextStartElement()) {
        const AsciiStringView tag(e.name());
        if (tag == "Measure") {
            // A staff with more measures than the first appends new ones at the current tick.
            if (!measure) {
                LOGD() << "Score::readStaff(): missing measure!";
                measure = Factory::createMeasure(ctx.dummy()->system());
                measure->setTick(ctx.tick());
                if (!rw::acceptMeasure(e, score, measure->tick(), measure->ticks())) {
                    delete measure;
                    return;
                }
                score->measures()->append(measure);
            }
            // The tick comes from the measure rather than from the file, so this staff's music
            // lines up with the measures already built.
            ctx.setTick(measure->tick());
            r206ReadMeasure(measure, staffIdx, e, ctx);
            if (!rw::checkReadMeasure(e, score, measure, false)) {
                return;
            }
            measure->checkMeasure(size_t(staffIdx));
            // After a normal measure, the next element is its multi-measure rest when it has one.
            // After the rest, reading goes on from the measure following the last normal one.
            if (!measure->isMMRest()) {
                ctx.setLastMeasure(measure);
                measure = measure->mmRest() ? measure->mmRest() : measure->nextMeasure();
            } else {
                MeasureBase* last = ctx.lastMeasure();
                measure = last ? last->nextMeasure() : nullptr;
            }
        } else if (tag == "tick") {
            if (!r206ReadTick(e, ctx)) {
                return;
            }
        } else {
            e.unknown();
        }
    }
}

void r206ReadStaffContent(Score* score, XmlReader& e, read400::ReadContext& ctx)
{
    // Compared before the arithmetic: the lowest int has no predecessor.
    const int id = e.intAttribute("id", 1);
    // With 3 staves, ids 1 to 3 are accepted and id 4 is skipped.
    if (id < 1 || size_t(id) > score->nstaves()) {
        // A staff the parts did not create: its music has no place to go.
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
    // Each staff's music starts at tick 0 in the staff's first voice: the third staff starts at
    // track 2 × kVoices.
    ctx.setTick(Fraction(0, 1));
    ctx.setTrack(size_t(staffIdx) * kVoices);
    // Whichever staff comes first builds the measures: a first staff read after another one
    // would build a second list behind the first, whose measures start at the same ticks.
    if (!score->firstMeasure()) {
        if (staffIdx != 0) {
            LOGW() << "Staff id " << id << " read before the first staff; its measures start the score";
        }
        r206ReadFirstStaff(score, e, ctx, staffIdx);
    } else {
        if (staffIdx == 0) {
            LOGW() << "Staff id 1 read after a later staff; its music fills the measures read before";
        }
        r206ReadLaterStaff(score, e, ctx, staffIdx);
    }
}

// Old bar lines gave the number of staves they cover; today each has a flag that carries it
// on to the next staff, where the staff's own setting does not already do so.
void r206ConvertBarLineSpans(Score* score, const read400::ReadContext& ctx)
{
    // Every kind of bar-line segment is visited, in score order across all measures.
    const SegmentType types = SegmentType::BeginBarLine | SegmentType::StartRepeatBarLine | SegmentType::BarLine
                              | SegmentType::EndBarLine;
    const size_t n = score->nstaves();
    for (Segment* s = score->firstSegment(types); s; s = s->next1(types)) {
        // How many staves below the current one the bar still has to reach. spanning tells whether
        // an earlier staff's bar is still going.
        unsigned remaining = 0;
        bool spanning = false;
        // Example with 4 staves: a file span of 3 on staff 0 is recorded as 2. Staves 0 and 1 then
        // carry on, staff 2 ends, and staff 3 is skipped.
        for (size_t i = 0; i < n; ++i) {
            // The most staves that lie below staff i. A recorded span beyond it is clamped to
            // reach the last staff.
            const unsigned below = unsigned(n - 1 - i);
            EngravingItem* item = s->element(i * kVoices);
            BarLine* bar = item && item->isBarLine() ? static_cast<BarLine*>(item) : nullptr;
            const std::optional<unsigned> span = bar ? ctx.getBarLineSpan(bar) : std::nullopt;
            if (span) {
                if (*span > below) {
                    LOGW() << "invalid bar line span " << *span << " (max " << below << ")";
                    remaining = below;
                } else {
                    // A staff inside a running span with a span of its own extends to the longer
                    // of the two.
                    remaining = std::max(*span, spanning ? remaining : 0u);
                }
                spanning = true;
            } else if (!spanning) {
                // Staves outside any span keep whatever flag they have.
                continue;
            }
            const bool want = remaining != 0;
            // Only a bar whose wish differs from its staff's own flag is changed. The staff-level
            // flags were set before this runs.
            if (want != score->staff(i)->barLineSpan()) {
                if (bar) {
                    bar->setSpanStaff(want);
                } else if (i > 0) {
                    EngravingItem* above = s->element((i - 1) * kVoices);
                    if (above && above->isBarLine()) {
                        BarLine* copy = static_cast<BarLine*>(above->clone());
                        copy->setTrack(i * kVoices);
                        copy->setParent(s);
                        s->add(copy);
                        copy->setSpanStaff(want);
                    }
                }
            }
            // The span ends on the staff where remaining reaches 0. That staff is the last one the
            // bar reaches.
            if (remaining == 0) {
                spanning = false;
            } else {
                --remaining;
            }
        }
    }
}

void r206FinishScore(Score* score)
{
    // Runs after every staff and part is read, since ties, tempo and channels need the whole
    // score.
    score->connectTies(false);
    // From here on the score's ticks are in division 480, as r206SetTick converted them.
    score->setFileDivision(480);
    score->setUpTempoMap();
    for (Part* p : score->parts()) {
        p->updateHarmonyChannels(false, false);
    }
    // MIDI mapping, channels and the excerpts' initial parts exist only on the master score.
    if (score->isMaster()) {
        MasterScore* ms = static_cast<MasterScore*>(score);
        ms->rebuildMidiMapping();
        ms->updateChannel();
        compat::CompatUtils::assignInitialPartToExcerpts(ms->excerpts());
    }
}

void r206ReadPartScore(Score* score, XmlReader& e, read400::ReadContext& ctx)
{
    // The outer context's track list is emptied here and handed to the excerpt afterwards as its
    // track mapping. The user text styles of the outer score do not carry into the part.
    ctx.tracks().clear();
    ctx.clearUserTextStyles();
    MasterScore* master = score->masterScore();
    // enterNested bounds how deep part scores may nest. leaveNested below is reached only when it
    // succeeded.
    if (!master || !ctx.enterNested()) {
        LOGD() << "part score not read";
        e.skipCurrentElement();
        return;
    }
    Score* partScore = master->createPartScore();
    // The part score starts from the default style. The style element inside it then changes that
    // style.
    compat::ReadStyleHook::setupDefaultStyle(partScore);
    Excerpt* ex = new Excerpt(master);
    ex->setExcerptScore(partScore);
    // The outer context's last measure is cleared before the part score is read.
    ctx.setLastMeasure(nullptr);
    {
        // The part score gets its own context, which lives only for this block. It shares the
        // outer read's skipped properties and layout-mode setting.
        read400::ReadContext exCtx(partScore);
        exCtx.setPropertiesToSkip(ctx.propertiesToSkip());
        exCtx.setIgnoreFileLayoutMode(ctx.ignoreFileLayoutMode());
        partScore->setIsOpen(true);
        // Errors inside set the shared reader's error. readScoreTag of the outer score then sees
        // it after its loop.
        Read206::readScoreTag(partScore, e, exCtx);
    }
    ex->setTracksMapping(ctx.tracks());
    master->addExcerpt(ex);
    ctx.leaveNested();
}
}

Ret Read206::readRoot(Score* score, XmlReader& e, rw::ReadInOutData* data, read400::ReadContext& ctx,
                      ScoreTagReader readScoreTag)
{
    // Load settings from the caller are applied before anything is read.
    ctx.applyLoadSettings(data);

    // The part audio settings go back to the caller on every way out.
    struct R206RootAudioOut {
        rw::ReadInOutData* data;
        read400::ReadContext& ctx;
        // The destructor runs on each return below, so the caller gets the audio settings back on
        // success and on failure.
        ~R206RootAudioOut() { ctx.handBackAudioSettings(data); }
    } audioOut { data, ctx };

    while (e.readNextStartElement()) {
        const AsciiStringView tag(e.name());
        if (tag == "Score") {
            // A CustomError is one raised deliberately by the reader's checks and counts as
            // critically corrupted. Any other error is a bad format.
            if (!readScoreTag(score, e, ctx)) {
                const bool raised = e.error() == XmlReader::CustomError;
                return make_ret(raised ? Err::ErrCriticallyCorrupted : Err::ErrBadFormat, e.errorString());
            }
            // The file's own spatium goes back to the caller when the caller replaced it.
            if (data && ctx.isSpatiumOverridden()) {
                data->styleSpatium = ctx.fileSpatium();
            }
        } else if (tag == "Revision") {
            e.skipCurrentElement();
        } else if (tag == "programVersion") {
            score->setQuenorVersion(e.readText());
        } else if (tag == "programRevision") {
            // Read as a hexadecimal number: "1f" gives 31.
            score->setQuenorRevision(e.readInt(nullptr, 16));
        }
        // Any other element is entered: a "Score" inside it is still read.
    }

    // Errors that end the loop early, outside a Score element, are reported here with their byte
    // offset.
    if (e.error() != XmlReader::NoError) {
        LOGE() << "XML read error at byte offset " << e.byteOffset() << ": " << e.errorString();
        return make_ret(e.error() == XmlReader::CustomError ? Err::ErrCriticallyCorrupted : Err::ErrBadFormat,
                        e.errorString());
    }
    return make_ret(Err::NoError);
}

Ret Read206::readScoreFile(Score* score, XmlReader& e, rw::ReadInOutData* data)
{
    read400::ReadContext ctx(score);
    // Post-processing runs only after a successful read.
    if (Ret ret = readRoot(score, e, data, ctx, &Read206::readScoreTag); !ret.success()) {
        return ret;
    }

    // Ottavas are registered with their staves before the bar lines are converted.
    for (Staff* st : score->staves()) {
        st->updateOttava();
    }
    // Staff-level spans first. r206ConvertBarLineSpans compares each bar with the staff's flag set
    // here.
    read114::Read114::setBarLineSpanToStaves(score, ctx);
    r206ConvertBarLineSpans(score, ctx);
    if (score->isMaster()) {
        // The shared conversions run on the master score only. Part scores are reached through it.
        compat::CompatUtils::doCompatibilityConversions(static_cast<MasterScore*>(score));
    }
    return make_ret(Err::NoError);
}

bool Read206::readScoreTag(Score* score, XmlReader& e, read400::ReadContext& ctx)
{
    while (e.readNextStartElement()) {
        // Each top-level element starts without a current track, so score-level lines and texts
        // fall back to track 0.
        ctx.setTrack(nidx);
        const AsciiStringView tag(e.name());
        if (rw::readScoreSettingTag(score, tag, e, ctx, rw::ScoreSettingTags::Format2)) {
            // one of the settings every generation writes alike
        } else if (tag == "PageList") {
            // Page lists were computed data and are not read.
            e.skipCurrentElement();
        } else if (tag == "Staff") {
            // Staff music is placed only for staff ids the Part elements already created.
            r206ReadStaffContent(score, e, ctx);
        } else if (tag == "siglist") {
            read400::TRead::read(ctx.compatTimeSigMap(), e, ctx);
        } else if (tag == "Audio") {
            // The audio element is always read to move past it. Only a master score keeps it, and
            // otherwise the shared_ptr frees it here.
            auto audio = std::make_shared<Audio>();
            read400::TRead::read(audio.get(), e, ctx);
            if (score->isMaster()) {
                static_cast<MasterScore*>(score)->setAudio(audio);
            }
        } else if (tag == "Style") {
            r206ReadStyleTag(score, e, ctx);
        } else if (tag == "copyright" || tag == "rights") {
            Text* text = Factory::createText(score->rootItem()->dummy(), TextStyleType::DEFAULT, false);
            readText206(e, ctx, text, text);
            score->setMetaTag(u"copyright", text->xmlText());
            delete text;
        } else if (rw::readScoreMetaTag(score, tag, e)) {
            // taken into the score's tags
        } else if (tag == "Part") {
            Part* part = new Part(score);
            readPart206(part, e, ctx);
            score->appendPart(part);
        } else if (tag == "HairPin" || tag == "Ottava" || tag == "TextLine" || tag == "Volta" || tag == "Trill"
                   || tag == "Slur" || tag == "Pedal") {
            // The spanner is made from the tag's name. Anything that is not a spanner is freed and
            // reported.
            EngravingItem* item = Factory::createItemByName(tag, score->rootItem()->dummy());
            Spanner* sp = dynamic_cast<Spanner*>(item);
            if (!sp) {
                delete item;
                e.unknown();
                continue;
            }
            r206ReadLine(tag, sp, e, ctx);
            score->addSpanner(sp);
        } else if (tag == "Score") {
            r206ReadPartScore(score, e, ctx);
        } else {
            e.unknown();
        }
    }

    // A reader error here fails the whole score. r206FinishScore runs only after a clean read.
    if (e.error() != XmlReader::NoError) {
        if (e.error() == XmlReader::CustomError) {
            LOGE() << e.errorString();
        } else {
            LOGE() << "XML read error at byte offset " << e.byteOffset() << ": " << e.name();
        }
        return false;
    }
    r206FinishScore(score);
    return true;
}

// Old files are only loaded whole, so the single-item entry points are never used.
void Read206::readTremoloCompat(compat::TremoloCompat*, XmlReader&)
{
    UNREACHABLE;
}

void Read206::doReadItem(EngravingItem*, XmlReader&)
{
    UNREACHABLE;
}

// ---------------------------------------------------------------------------------------------
// Parts and instruments
// ---------------------------------------------------------------------------------------------

namespace {
// Bracket columns from the file are bounded: more could not be drawn and would only cost memory.
constexpr int kR206MaxBracketColumn = 32;

// The staff settings this format shares with today's reader.
bool r206IsSharedStaffTag(const AsciiStringView& tag)
{
    // The 12 staff settings whose form this format shares with the 4.00 reader.
    static constexpr const char* kShared[] = {
        "StaffType", "invisible", "color", "mag", "keylist", "linkedTo", "distOffset", "defaultClef",
        "defaultConcertClef", "defaultTransposingClef", "showIfSystemEmpty", "hideSystemBarLine",
    };
    return std::any_of(std::begin(kShared), std::end(kShared), [&tag](const char* t) { return tag == t; });
}

void r206ReadStaff(Staff* staff, XmlReader& e, read400::ReadContext& ctx)
{
    // Staff type settings apply to the staff type at the start of the score.
    const Fraction tick0(0, 1);
    while (e.readNextStartElement()) {
        const AsciiStringView tag(e.name());
        if (tag == "type") {
            const int t = e.readInt();
            LOGD() << "obsolete: Staff::read staffTypeIdx " << t;
        } else if (tag == "small") {
            staff->staffType(tick0)->setSmall(e.readInt() != 0);
        } else if (tag == "neverHide") {
            // Only a true value sets the staff never to hide. A false value leaves the default.
            if (e.readInt() != 0) {
                staff->setHideWhenEmpty(AutoOnOff::OFF);
            }
        } else if (tag == "bracket") {
            // Without a column the bracket takes the next free one: a staff with 2 brackets gets
            // column 2.
            int col = e.intAttribute("col", -1);
            if (col == -1) {
                // The next column: one past those the staff has.
                col = int(staff->brackets().size());
            }
            // Columns from 0 to 32 are accepted. Others are skipped with the whole element.
            if (col < 0 || col > kR206MaxBracketColumn) {
                LOGD() << "bracket column out of range: " << col;
                e.skipCurrentElement();
                continue;
            }
            // Types outside NO_BRACKET to LINE become NO_BRACKET. A negative span becomes 0, and a
            // missing "visible" means visible.
            staff->setBracketType(size_t(col), rw::enumFromFile(e.intAttribute("type", -1), BracketType::NO_BRACKET,
                                                                BracketType::LINE, BracketType::NO_BRACKET, "bracket type"));
            staff->setBracketSpan(size_t(col), size_t(std::max(0, e.intAttribute("span", 0))));
            staff->setBracketVisible(size_t(col), e.intAttribute("visible", 1) != 0);
            e.skipCurrentElement();
        } else if (tag == "barLineSpan") {
            staff->setBarLineFrom(e.intAttribute("from", 0));
            staff->setBarLineTo(e.intAttribute("to", 0));
            // The file counts the staff itself: a span of 3 is stored as 2 staves below, and a
            // span of 1 as 0.
            const int span = e.readInt();
            const int idx = int(staff->idx());
            if (span >= 1) {
                ctx.setStaffBarLineSpan(idx, unsigned(span - 1));
            } else {
                // A span of 0 or less is stored as 0, so the bar covers its own staff only.
                if (span < 0) {
                    LOGW() << "barLineSpan is negative: " << span;
                }
                ctx.setStaffBarLineSpan(idx, 0);
            }
        } else if (tag == "transposeDiatonic" || tag == "transposeChromatic") {
            // Transposition values of this kind are read and dropped.
            e.readInt();
        } else if (!r206IsSharedStaffTag(tag) || !read400::TRead::readProperties(staff, e, ctx)) {
            // Later formats' staff settings did not exist yet: such a tag is not this format's.
            e.unknown();
        }
    }
}

// Wrapping elements inside "variants" and "variant" are looked into, not skipped: the
// variants they hold still count. The depth is bounded like every nesting the file gives.
void r206ReadDrumVariants(XmlReader& e, DrumInstrument* drum, DrumInstrumentVariant* open, int depth)
{
    // Wrapping elements are walked with the same open variant, so tags inside a wrapper still feed
    // the variant around it.
    while (e.readNextStartElement()) {
        const AsciiStringView tag(e.name());
        // Each "variant" gets its own record. Its children are read into it, and it is appended
        // after them, so inner variants come before the outer one.
        if (tag == "variant" && depth < read400::ReadContext::kMaxNesting) {
            DrumInstrumentVariant div;
            bool ok = false;
            // A pitch that is not a number becomes 0.
            div.pitch = e.attribute("pitch").toInt(&ok);
            if (!ok) {
                div.pitch = 0;
            }
            r206ReadDrumVariants(e, drum, &div, depth + 1);
            drum->variants.push_back(div);
        } else if (open && tag == "tremolo") {
            // Only valid inside an open variant. An unknown tremolo name becomes INVALID_TREMOLO.
            open->tremolo = TConv::fromXml(e.readAsciiText(), TremoloType::INVALID_TREMOLO);
        } else if (open && tag == "articulation") {
            const SymId id = Read206::articulationNames2SymId206(e.readAsciiText());
            // Old articulation names go through the old table. An unknown one leaves the variant
            // without an articulation name.
            open->articulationName = id == SymId::noSym ? String() : Articulation::symId2ArticulationName(id);
        } else if (depth < read400::ReadContext::kMaxNesting) {
            r206ReadDrumVariants(e, drum, open, depth + 1);
        } else {
            // At the nesting bound every element is skipped whole.
            e.skipCurrentElement();
        }
    }
}

void r206ReadDrum(Instrument* instr, XmlReader& e, bool& drumsStarted)
{
    // An instrument without a drumset gets the default one before the drums are read.
    if (!instr->drumset()) {
        instr->setDrumset(&defaultDrumset());
    }
    // The first Drum element of an instrument clears the drumset, so only the drums the file lists
    // remain. drumsStarted is shared by all Drum elements of one Instrument.
    if (!drumsStarted) {
        instr->drumset()->clear();
        drumsStarted = true;
    }
    const int pitch = e.intAttribute("pitch", -1);
    // An invalid pitch, including the −1 used when the attribute is missing, gives no drum.
    DrumInstrument* drum = instr->drumset()->drumForEdit(pitch);
    if (!drum) {
        // A drum without a pitch has nowhere to go: the element goes whole.
        LOGD() << "load drumset: invalid pitch " << pitch;
        e.skipCurrentElement();
        return;
    }
    while (e.readNextStartElement()) {
        const AsciiStringView tag(e.name());
        if (tag == "head") {
            // Old head group numbers go through kR206HeadGroups: 1 is the cross head, and unknown
            // numbers give the normal head.
            drum->notehead = Read206::convertHeadGroup(e.readInt());
        } else if (tag == "variants") {
            r206ReadDrumVariants(e, drum, nullptr, 0);
        } else if (!instr->drumset()->readDrumProperties(e, pitch)) {
            e.unknown();
        }
    }
}

void r206ReadInstrument(Part* part, XmlReader& e, read400::ReadContext& ctx)
{
    Instrument* instr = part->instrument();
    // The file's channels replace any existing ones. An instrument that lists none gets one
    // default channel below.
    instr->clearChannels();
    bool drumsStarted = false;
    bool customDrumset = false;
    while (e.readNextStartElement()) {
        if (e.name() == "Drum") {
            r206ReadDrum(instr, e, drumsStarted);
        } else if (!read400::TRead::readProperties(instr, e, ctx, part, &customDrumset)) {
            e.unknown();
        }
    }

    instr->updateInstrumentId();
    instr->setSingleNoteDynamicsFromTemplate();
    if (instr->channels().empty()) {
        InstrChannel* a = new InstrChannel();
        a->setName(String::fromAscii(InstrChannel::DEFAULT_NAME));
        a->setProgram(instr->recognizeMidiProgram());
        a->setBank(0);
        a->setVolume(100);
        a->setPan(60);
        a->setReverb(30);
        a->setChorus(30);
        instr->appendChannel(a);
    } else if (instr->channels().front()->program() < 0) {
        instr->channels().front()->setProgram(instr->recognizeMidiProgram());
    }
    // A drum channel still on bank 0 is moved to bank 128.
    if (instr->useDrumset() && instr->channels().front()->bank() == 0) {
        instr->channels().front()->setBank(128);
    }
    if (!part->staves().empty() && instr->drumset()) {
        const int d = int(std::lround(part->staves().front()->lineDistance(Fraction(0, 1))));
        if (d >= 2) {
            for (int p = 0; p < Drumset::kPitches; ++p) {
                if (DrumInstrument* drum = instr->drumset()->drumForEdit(p)) {
                    drum->line /= d;
                }
            }
        }
    }
}
}

void Read206::readPart206(Part* part, XmlReader& e, read400::ReadContext& ctx)
{
    // name, shortName and trackName fill the long name, short name and part name. Staff and
    // Instrument hold the rest.
    while (e.readNextStartElement()) {
        const AsciiStringView tag(e.name());
        if (tag == "name") {
            part->instrument()->setLongName(e.readText());
        } else if (tag == "shortName") {
            part->instrument()->setShortName(e.readText());
        } else if (tag == "trackName") {
            part->setPartName(e.readText());
        } else if (tag == "show") {
            part->setShow(e.readInt() != 0);
        } else if (tag == "Staff") {
            // The staff is registered in the context before its settings are read, because its
            // bar-line span is recorded under its index.
            Staff* staff = Factory::createStaff(part);
            ctx.appendStaff(staff);
            r206ReadStaff(staff, e, ctx);
        } else if (tag == "Instrument") {
            r206ReadInstrument(part, e, ctx);
        } else {
            e.unknown();
        }
    }
    // Checked after the whole part, so the fallback to the instrument's track name works whatever
    // the order of the children.
    if (part->partName().empty()) {
        part->setPartName(part->instrument()->trackName());
    }
}

// ---------------------------------------------------------------------------------------------
// Lines
// ---------------------------------------------------------------------------------------------

namespace {
bool r206ReadSlurTieProperties(XmlReader& e, read400::ReadContext& ctx, SlurTie* st)
{
    const AsciiStringView tag(e.name());
    // UP is read as a plain property first.
    if (read400::TRead::readProperty(st, tag, e, ctx, Pid::UP)) {
        return true;
    }
    if (tag == "SlurSegment") {
        // Each old segment becomes a new segment of the slur or tie, in file order.
        SlurTieSegment* s = st->newSlurTieSegment(ctx.dummy()->system());
        read400::TRead::read(s, e, ctx);
        st->add(s);
    } else if (tag == "lineType") {
        // Values are clamped into 0 to 3: 7 gives 3, and −1 gives 0.
        st->setStyleType(SlurStyleType(std::clamp(e.readInt(), 0, 3)));
    } else {
        return read400::TRead::readItemProperties(st, e, ctx);
    }
    return true;
}

bool r206ReadTextLineProperties(XmlReader& e, read400::ReadContext& ctx, TextLineBase* tl)
{
    const AsciiStringView tag(e.name());
    if (tag == "beginText" || tag == "continueText" || tag == "endText") {
        // Each text is read through a temporary Text so old style tags and markup apply. Only its
        // XML text is kept, flagged as set by the file.
        Text* t = Factory::createText(ctx.dummy(), TextStyleType::DEFAULT);
        Read206::readText206(e, ctx, t, tl);
        const String s = t->xmlText();
        delete t;
        if (tag == "beginText") {
            tl->setBeginText(s);
            tl->setPropertyFlags(Pid::BEGIN_TEXT, PropertyFlags::UNSTYLED);
        } else if (tag == "continueText") {
            tl->setContinueText(s);
            tl->setPropertyFlags(Pid::CONTINUE_TEXT, PropertyFlags::UNSTYLED);
        } else {
            tl->setEndText(s);
            tl->setPropertyFlags(Pid::END_TEXT, PropertyFlags::UNSTYLED);
        }
    } else if (tag == "beginHook") {
        // The old flags gave a right-angle hook or none.
        tl->setBeginHookType(e.readInt() ? HookType::HOOK_90 : HookType::NONE);
    } else if (tag == "endHook") {
        tl->setEndHookType(e.readInt() ? HookType::HOOK_90 : HookType::NONE);
    } else if (tag == "beginHookType") {
        // The type tags choose between 45° and 90°. Whichever hook tag comes last wins, and a type
        // tag of 0 alone still makes a 90° hook.
        tl->setBeginHookType(e.readInt() ? HookType::HOOK_45 : HookType::HOOK_90);
    } else if (tag == "endHookType") {
        tl->setEndHookType(e.readInt() ? HookType::HOOK_45 : HookType::HOOK_90);
    } else {
        return read400::TRead::readProperties(tl, e, ctx);
    }
    return true;
}

void r206ReadOttava(XmlReader& e, read400::ReadContext& ctx, Ottava* o)
{
    while (e.readNextStartElement()) {
        const AsciiStringView tag(e.name());
        if (tag == "numbersOnly") {
            o->setNumbersOnly(e.readInt() != 0);
        } else if (tag == "subtype") {
            // A number is taken directly. A name is looked up in the list, and an unknown name
            // gives 0: "15mb" gives 3.
            const String s = e.readText();
            bool ok = false;
            int idx = s.toInt(&ok);
            if (!ok) {
                static constexpr std::array<const char16_t*, 6> names = { u"8va", u"8vb", u"15ma", u"15mb", u"22ma",
                                                                         u"22mb" };
                idx = 0;
                for (size_t i = 0; i < names.size(); ++i) {
                    if (s == String(names[i])) {
                        idx = int(i);
                        break;
                    }
                }
            }
            // Numbers the enumeration does not have give the default.
            o->setOttavaType(OttavaType((idx >= 0 && idx <= 5) ? idx : 0));
        } else if (!r206ReadTextLineProperties(e, ctx, o)) {
            e.unknown();
        }
    }
    // After the line's own properties, the hook signs are normalised, and then the placement is
    // derived from the offsets read.
    o->styleChanged();
    compat::CompatUtils::resetHookHeightSign(o);
    Read206::adjustPlacement(o);
}

void r206ReadVolta(XmlReader& e, read400::ReadContext& ctx, Volta* v)
{
    while (e.readNextStartElement()) {
        const AsciiStringView tag(e.name());
        if (tag == "lineWidth") {
            v->setLineWidth(Spatium(e.readDouble()));
        } else if (tag == "endings") {
            // "1, 2" gives {1, 2}. Empty pieces are dropped, and a piece that is not a number
            // gives 0, so "1,x" gives {1, 0}.
            const String s = e.readText();
            std::vector<int> endings;
            for (const String& part : s.split(u',')) {
                const String p = part.simplified();
                if (p.empty()) {
                    continue;
                }
                bool ok = false;
                const int n = p.toInt(&ok);
                endings.push_back(ok ? n : 0);
            }
            v->setEndings(endings);
        } else if (!r206ReadTextLineProperties(e, ctx, v)) {
            e.unknown();
        }
    }
    // A volta spans whole measures, so any other anchor read from the file is replaced.
    if (v->anchor() != Spanner::Anchor::MEASURE) {
        LOGW() << "Correcting volta anchor type from " << int(v->anchor()) << " to " << int(Spanner::Anchor::MEASURE);
        v->setAnchor(Spanner::Anchor::MEASURE);
    }
    compat::CompatUtils::resetHookHeightSign(v);
    Read206::adjustPlacement(v);
}

void r206ReadPedal(XmlReader& e, read400::ReadContext& ctx, Pedal* p)
{
    // Records which texts the file gave, as the texts themselves are read by the shared text-line
    // reader.
    bool beginRead = false;
    bool contRead = false;
    bool endRead = false;
    while (e.readNextStartElement()) {
        const AsciiStringView tag(e.name());
        if (tag == "beginText") {
            beginRead = true;
        } else if (tag == "continueText") {
            contRead = true;
        } else if (tag == "endText") {
            endRead = true;
        }
        if (!r206ReadTextLineProperties(e, ctx, p)) {
            e.unknown();
        }
    }
    // A text the file gave that equals the default is returned to the style. A text the file left
    // out becomes empty and unstyled, so the pedal shows no text there.
    const auto finish = [&](bool read, Pid pid) {
        if (read) {
            if (p->getProperty(pid).value<String>() == p->propertyDefault(pid).value<String>()) {
                p->setPropertyFlags(pid, PropertyFlags::STYLED);
            }
        } else {
            p->setProperty(pid, String());
            p->setPropertyFlags(pid, PropertyFlags::UNSTYLED);
        }
    };
    finish(beginRead, Pid::BEGIN_TEXT);
    finish(contRead, Pid::CONTINUE_TEXT);
    finish(endRead, Pid::END_TEXT);
    compat::CompatUtils::resetHookHeightSign(p);
    Read206::adjustPlacement(p);
}

// A line element by its tag name (the spanner made from that name).
void r206ReadLine(const AsciiStringView& tag, Spanner* sp, XmlReader& e, read400::ReadContext& ctx)
{
    // The spanner was made from the same tag, so each cast matches the object's type.
    if (tag == "HairPin") {
        Read206::readHairpin206(e, ctx, static_cast<Hairpin*>(sp));
    } else if (tag == "Ottava") {
        r206ReadOttava(e, ctx, static_cast<Ottava*>(sp));
    } else if (tag == "TextLine") {
        Read206::readTextLine206(e, ctx, static_cast<TextLineBase*>(sp));
    } else if (tag == "Volta") {
        r206ReadVolta(e, ctx, static_cast<Volta*>(sp));
    } else if (tag == "Trill") {
        Read206::readTrill206(e, ctx, static_cast<Trill*>(sp));
    } else if (tag == "Slur") {
        Read206::readSlur206(e, ctx, static_cast<Slur*>(sp));
    } else if (tag == "Pedal") {
        r206ReadPedal(e, ctx, static_cast<Pedal*>(sp));
    } else {
        e.unknown();
    }
}
}

void Read206::readTie206(XmlReader& e, read400::ReadContext& ctx, Tie* t)
{
    // Registered under its id before the children are read, so an end met later can find it.
    ctx.addSpanner(e.intAttribute("id", 0), t);
    while (e.readNextStartElement()) {
        if (!r206ReadSlurTieProperties(e, ctx, t)) {
            e.unknown();
        }
    }
    // In files of version 114 and older, a tie with one segment loses that segment's stored
    // offsets and control points.
    if (ctx.tvxVersion() <= 114 && t->spannerSegments().size() == 1) {
        SpannerSegment* ss = t->spannerSegments().front();
        for (Pid pid : { Pid::O1, Pid::O2, Pid::O3, Pid::O4, Pid::OFFSET, Pid::USER_OFF2 }) {
            ss->setProperty(pid, PointF());
        }
    }
}

void Read206::readSlur206(XmlReader& e, read400::ReadContext& ctx, Slur* s)
{
    // A slur outside a measure starts on track 0.
    s->setTrack(r206Track(ctx));
    ctx.addSpanner(e.intAttribute("id", 0), s);
    while (e.readNextStartElement()) {
        const AsciiStringView tag(e.name());
        if (tag == "track2") {
            // Negative tracks from the file become 0.
            s->setTrack2(track_idx_t(std::max(0, e.readInt())));
        } else if (tag == "startTrack") {
            s->setTrack(track_idx_t(std::max(0, e.readInt())));
        } else if (tag == "endTrack") {
            // The old end track is read and dropped. track2 carries the end.
            e.readInt();
        } else if (!r206ReadSlurTieProperties(e, ctx, s)) {
            e.unknown();
        }
    }
    // A slur without an end track ends on its start track.
    if (s->track2() == nidx) {
        s->setTrack2(s->track());
    }
}

void Read206::readHairpin206(XmlReader& e, read400::ReadContext& ctx, Hairpin* h)
{
    bool useText = false;
    while (e.readNextStartElement()) {
        const AsciiStringView tag(e.name());
        if (tag == "subtype") {
            // Only types 0 to 3 are kept. Any other number gives type 0.
            const int t = e.readInt();
            // Types the enumeration does not have give the default.
            h->setHairpinType(HairpinType((t >= 0 && t <= 3) ? t : 0));
        } else if (tag == "dynType") {
            // 0 applies the dynamic to the staff. Any other value applies it to the whole
            // instrument.
            h->setVoiceAssignment(readDynamicRange(e.readInt()));
        } else if (tag == "lineWidth") {
            h->setLineWidth(Spatium(e.readDouble()));
        } else if (tag == "veloChange") {
            h->setVeloChange(e.readInt());
        } else if (tag == "useTextLine") {
            // The value is ignored. The tag's presence turns a hairpin of the current type into
            // its line form, so it must follow "subtype" to convert it.
            e.readInt();
            if (h->hairpinType() == HairpinType::CRESC_HAIRPIN) {
                h->setHairpinType(HairpinType::CRESC_LINE);
            } else if (h->hairpinType() == HairpinType::DIM_HAIRPIN) {
                h->setHairpinType(HairpinType::DIM_LINE);
            }
            useText = true;
        } else if (tag == "hairpinHeight") {
            h->setHairpinHeight(Spatium(e.readDouble()));
        } else if (tag == "hairpinContHeight") {
            h->setHairpinContHeight(Spatium(e.readDouble()));
        } else if (tag == "hairpinCircledTip") {
            h->setHairpinCircledTip(e.readInt() != 0);
        } else if (!r206ReadTextLineProperties(e, ctx, h)) {
            e.unknown();
        }
    }
    // Without "useTextLine" any texts read are cleared, since a plain hairpin showed none.
    if (!useText) {
        h->setBeginText(String());
        h->setContinueText(String());
        h->setEndText(String());
    }
    compat::CompatUtils::resetHookHeightSign(h);
    adjustPlacement(h);
}

void Read206::readTrill206(XmlReader& e, read400::ReadContext& ctx, Trill* t)
{
    while (e.readNextStartElement()) {
        const AsciiStringView tag(e.name());
        if (tag == "play") {
            t->setPlaySpanner(e.readInt() != 0);
        } else if (tag == "subtype") {
            t->setTrillType(TConv::fromXml(e.readAsciiText(), TrillType::TRILL_LINE));
        } else if (tag == "Accidental") {
            // A new accidental replaces the trill's old one, which is deleted. The ornament, if
            // present, also points to the new one.
            Accidental* a = Factory::createAccidental(t);
            readAccidental206(a, e, ctx);
            a->setParent(t);
            delete t->accidental();
            t->setAccidental(a);
            if (t->ornament()) {
                t->ornament()->setAccidentalAbove(a);
            }
        } else if (tag == "ornamentStyle") {
            read400::TRead::readProperty(t, e, ctx, Pid::ORNAMENT_STYLE);
        } else if (!read400::TRead::readProperties(static_cast<SLine*>(t), e, ctx)) {
            e.unknown();
        }
    }
    adjustPlacement(t);
}

void Read206::readTextLine206(XmlReader& e, read400::ReadContext& ctx, TextLineBase* tl)
{
    while (e.readNextStartElement()) {
        // Every child goes to the shared text-line reader.
        if (!r206ReadTextLineProperties(e, ctx, tl)) {
            e.unknown();
        }
    }
    compat::CompatUtils::resetHookHeightSign(tl);
    adjustPlacement(tl);
}

// ---------------------------------------------------------------------------------------------
// Articulations, accidentals, head groups and dynamic ranges
// ---------------------------------------------------------------------------------------------

namespace {
bool r206IsFermataSym(SymId id)
{
    // These eight symbols become Fermata elements. All others become articulations.
    switch (id) {
    case SymId::fermataAbove:
    case SymId::fermataBelow:
    case SymId::fermataLongAbove:
    case SymId::fermataLongBelow:
    case SymId::fermataShortAbove:
    case SymId::fermataShortBelow:
    case SymId::fermataVeryLongAbove:
    case SymId::fermataVeryLongBelow:
        return true;
    default:
        return false;
    }
}

bool r206ReadArticItemProperties(EngravingItem* item, XmlReader& e, read400::ReadContext& ctx)
{
    // Articulations, ornaments and tapping share the Articulation reader.
    switch (item->type()) {
    case ElementType::ARTICULATION:
    case ElementType::ORNAMENT:
    case ElementType::TAPPING:
        return read400::TRead::readProperties(static_cast<Articulation*>(item), e, ctx);
    case ElementType::FERMATA:
        return read400::TRead::readProperties(static_cast<Fermata*>(item), e, ctx);
    default:
        UNREACHABLE;
        return false;
    }
}

// A symbol id made from the file's number or name in the old table.
SymId r206ArticulationSymByIndex(int idx)
{
    // Numbers outside the table are unknown names.
    if (idx < 0 || size_t(idx) >= kR206ArticulationNames.size()) {
        // The old row number maps back to its symbol: "5" gives the staccato row and "0" the
        // fermata.
        return SymId::noSym;
    }
    return kR206ArticulationNames[size_t(idx)].id;
}
}

EngravingItem* Read206::readArticulation(EngravingItem* parent, XmlReader& e, read400::ReadContext& ctx)
{
    // Stays the upward fermata when the element has no subtype.
    SymId sym = SymId::fermataAbove;
    EngravingItem* el = nullptr;
    int oldAnchor = 0;
    bool haveOldAnchor = false;
    // Set by a directed name or a "direction" tag. It decides a fermata's placement below.
    DirectionV direction = DirectionV::AUTO;
    // True until an anchor or direction says otherwise. Fermatas then take their place from the
    // voice.
    bool useDefaultPlacement = true;
    double timeStretch = 0.0;
    // The parent's track, or 0 without a parent. It also gives the voice parity used for
    // placement.
    const track_idx_t track = parent ? parent->track() : 0;
    bool anyChild = false;

    while (e.readNextStartElement()) {
        anyChild = true;
        const AsciiStringView tag(e.name());
        if (tag == "subtype") {
            const AsciiStringView name = e.readAsciiText();
            const std::string_view n = r206View(name);
            // A subtype starting with a digit is a row number. Any other text is a name.
            if (!n.empty() && n[0] >= '0' && n[0] <= '9') {
                bool ok = false;
                const int idx = String::fromAscii(name.ascii(), name.size()).toInt(&ok);
                sym = ok ? r206ArticulationSymByIndex(idx) : SymId::noSym;
                if (sym == SymId::noSym) {
                    LOGD() << "Articulation: unknown type <" << n << ">";
                }
            } else {
                // Names are tried in three steps: the old table, then the directed names, then the
                // current symbol names.
                sym = articulationNames2SymId206(name);
                if (sym == SymId::noSym) {
                    for (const R206DirectedArticName& row : kR206DirectedArticNames) {
                        if (row.name == n) {
                            sym = row.id;
                            direction = row.up ? DirectionV::UP : DirectionV::DOWN;
                            // Default placement is kept when the name's direction matches the
                            // voice. "dfermata" on track 1 keeps it, which puts it below, while
                            // "ufermata" on track 1 does not, which puts it above.
                            useDefaultPlacement = ((track & 1) != 0) != row.up;
                            break;
                        }
                    }
                }
                if (sym == SymId::noSym) {
                    sym = SymNames::symIdByName(name);
                    if (sym == SymId::noSym) {
                        LOGD() << "Articulation: unknown type <" << n << ">";
                    }
                }
            }
            // A second subtype replaces the element built for the first.
            delete el;
            if (r206IsFermataSym(sym)) {
                Fermata* f = Factory::createFermata(ctx.dummy()->segment());
                f->setSymIdAndTimeStretch(sym);
                el = f;
            } else {
                Articulation* a = Factory::createArticulation(ctx.dummy()->chord());
                a->setSymId(sym);
                a->setDirection(direction);
                el = a;
            }
        } else if (tag == "anchor") {
            // Once an articulation exists, its anchor is read by its own reader. For fermatas, or
            // before any subtype, the old anchor is translated and kept for placement.
            if (el && el->type() != ElementType::FERMATA) {
                r206ReadArticItemProperties(el, e, ctx);
            } else {
                oldAnchor = int(compat::CompatUtils::translateToNewArticulationAnchor(e.readInt()));
                haveOldAnchor = true;
            }
            useDefaultPlacement = false;
        } else if (tag == "direction") {
            if (el && el->type() != ElementType::FERMATA) {
                r206ReadArticItemProperties(el, e, ctx);
            } else {
                direction = TConv::fromXml(e.readAsciiText(), DirectionV::AUTO);
            }
            useDefaultPlacement = false;
        } else if (tag == "timeStretch") {
            // The stretch is taken as a magnitude and checked as a playback factor.
            timeStretch = rw::playbackFactorFromFile(std::abs(e.readDouble()), "fermata time stretch", true);
        } else if (!el) {
            LOGD() << "not handled <" << r206View(tag) << ">";
            e.unknown();
        } else if (!r206ReadArticItemProperties(el, e, ctx)) {
            e.unknown();
        }
    }

    // With no subtype, sym is still its first value here, so the element is an upward fermata.
    if (!anyChild || !el) {
        Fermata* f = Factory::createFermata(ctx.dummy()->segment());
        f->setSymIdAndTimeStretch(anyChild ? sym : SymId::fermataAbove);
        el = f;
    }
    if (el->type() == ElementType::FERMATA) {
        Fermata* f = static_cast<Fermata*>(el);
        // A stretch within 1e−9 of zero leaves the fermata's own stretch.
        if (std::abs(timeStretch) > 1e-9) {
            f->setTimeStretch(std::abs(timeStretch));
        }
        // Placement precedence: the voice default, then an explicit direction, then the old
        // anchor. Even tracks go above and odd ones below.
        if (useDefaultPlacement) {
            f->setPlacement((track & 1) ? PlacementV::BELOW : PlacementV::ABOVE);
        } else if (direction == DirectionV::DOWN) {
            f->setPlacement(PlacementV::BELOW);
        } else if (direction == DirectionV::UP) {
            f->setPlacement(PlacementV::ABOVE);
        } else if (haveOldAnchor && oldAnchor == int(ArticulationAnchor::BOTTOM)) {
            f->setPlacement(PlacementV::BELOW);
        } else if (haveOldAnchor && oldAnchor == int(ArticulationAnchor::TOP)) {
            f->setPlacement(PlacementV::ABOVE);
        }
    }
    el->setTrack(track);
    return el;
}

SymId Read206::articulationNames2SymId206(const AsciiStringView& name)
{
    const std::string_view n = r206View(name);
    // Linear search. Both "downprall" rows map to the same symbol.
    for (const R206ArticName& row : kR206ArticulationNames) {
        if (row.name == n) {
            return row.id;
        }
    }
    return SymId::noSym;
}

void Read206::readAccidental206(Accidental* a, XmlReader& e, read400::ReadContext& ctx)
{
    while (e.readNextStartElement()) {
        const AsciiStringView tag(e.name());
        if (tag == "bracket") {
            const int i = e.readInt();
            // Only 0 and 1 are taken. Other values leave the bracket as it was.
            if (i == 0 || i == 1) {
                a->setBracket(AccidentalBracket(i));
            }
        } else if (tag == "subtype") {
            const AsciiStringView text = e.readAsciiText();
            const auto& map = r206AccidentalMap();
            const auto it = map.find(r206View(text));
            if (it == map.end()) {
                LOGD() << "invalid type " << r206View(text);
                // An unknown name becomes type 0.
                a->setAccidentalType(AccidentalType(0));
            } else {
                a->setAccidentalType(AccidentalType(it->second));
            }
        } else if (tag == "role") {
            const int i = e.readInt();
            // Same rule as the bracket: only 0 and 1 are taken.
            if (i == 0 || i == 1) {
                a->setRole(AccidentalRole(i));
            }
        } else if (tag == "small") {
            a->setSmall(e.readInt() != 0);
        } else if (!read400::TRead::readItemProperties(a, e, ctx)) {
            e.unknown();
        }
    }
}

VoiceAssignment Read206::readDynamicRange(int range)
{
    // 0 maps to the whole staff. Every other value maps to the instrument.
    return range == 0 ? VoiceAssignment::ALL_VOICE_IN_STAFF : VoiceAssignment::ALL_VOICE_IN_INSTRUMENT;
}

NoteHeadGroup Read206::convertHeadGroup(int i)
{
    // 1 gives the cross head and 13 the last group in the table. 0, negative or larger numbers
    // give the normal head.
    if (i >= 1 && size_t(i) <= kR206HeadGroups.size()) {
        return kR206HeadGroups[size_t(i - 1)];
    }
    return NoteHeadGroup::HEAD_NORMAL;
}

// ---------------------------------------------------------------------------------------------
// Chords, rests, notes, tuplets and lyrics
// ---------------------------------------------------------------------------------------------

namespace {
void r206ReadLyrics(Lyrics* lyrics, XmlReader& e, read400::ReadContext& ctx)
{
    // 0 means the file gave no end. −1 is turned into a length of −1 from the current tick.
    int endTick = 0;
    bool hadChildren = false;
    while (e.readNextStartElement()) {
        hadChildren = true;
        const AsciiStringView tag(e.name());
        if (tag == "Number") {
            // An old verse number is not kept.
            Text* t = Factory::createText(lyrics, TextStyleType::DEFAULT);
            Read206::readText206(e, ctx, t, lyrics);
            delete t;
        } else if (tag == "endTick") {
            endTick = e.readInt();
        } else if (tag == "style") {
            e.readText();
        } else if (!read400::TRead::readProperties(lyrics, e, ctx)) {
            e.unknown();
        }
    }
    // The length runs from the current tick to the end tick.
    if (hadChildren && endTick != 0) {
        const Fraction end = endTick == -1 ? Fraction(-1, 1) : Fraction::fromTicks(endTick);
        lyrics->setTicks(end - ctx.tick());
    }
    lyrics->setAutoplace(true);
    // A lyric with its own, non-default offset, read outside paste mode, is moved left by half a
    // black notehead: a width of 30 moves it by 15. Its placement is then worked out again from
    // the offset.
    if (lyrics->propertyFlags(Pid::OFFSET) != PropertyFlags::STYLED
        && lyrics->offset() != lyrics->propertyDefault(Pid::OFFSET).value<PointF>() && !ctx.pasteMode()) {
        PointF off = lyrics->offset();
        off.setX(off.x() - r206Finite(lyrics->symWidth(SymId::noteheadBlack) * 0.5));
        lyrics->setOffset(off);
        lyrics->setPlacement(PlacementV::ABOVE);
        Read206::adjustPlacement(lyrics);
    }
}

// The slur marks inside a chord or rest: "start" and "stop" halves of a slur read elsewhere.
void r206ReadSlurMark(XmlReader& e, read400::ReadContext& ctx, ChordRest* cr)
{
    // Old files used "number" where later ones used "id".
    int id = e.intAttribute("id", 0);
    if (id == 0) {
        id = e.intAttribute("number", 0);
    }
    const String type = e.attribute("type");
    Spanner* spanner = ctx.findSpanner(id);
    // Only slur-like spanners are joined to the chord or rest itself.
    const bool connects = spanner
                          && (spanner->type() == ElementType::SLUR || spanner->type() == ElementType::HAMMER_ON_PULL_OFF
                              || spanner->type() == ElementType::TAPPING_HALF_SLUR);
    if (spanner) {
        if (type == u"start") {
            // A stop read first has set the end: it stays where the stop put it.
            const bool stopSeen = spanner->endElement() != nullptr || spanner->tick() == Fraction(-1, 1);
            const Fraction end = spanner->tick2();
            spanner->setTick(ctx.tick());
            if (stopSeen && end >= ctx.tick()) {
                spanner->setTick2(end);
            }
            spanner->setTrack(cr->track());
            if (connects) {
                spanner->setStartElement(cr);
            }
        } else if (type == u"stop") {
            spanner->setTick2(ctx.tick());
            spanner->setTrack2(cr->track());
            if (connects) {
                spanner->setEndElement(cr);
            }
            // After a stop, the start element's track wins over the track set at the start.
            if (spanner->startElement()) {
                spanner->setTrack(spanner->startElement()->track());
            }
        } else {
            LOGD() << "readChordRestProperties206(): unknown Slur type <" << type << ">";
        }
    } else if (type == u"stop") {
        read400::SpannerValues sv;
        sv.spannerId = id;
        sv.tick2 = ctx.tick();
        sv.track2 = cr->track();
        ctx.addSpannerValues(sv);
    } else if (type == u"start") {
        LOGD() << "spanner: start without spanner";
    }
    // The mark is an empty element, so one step leaves it.
    e.readNext();
}

// The note ends a line that joins it to another note: the chord is marked for the layout
// and the note lists the line.
void r206NoteEndsLine(Note* note, Spanner* sp)
{
    // Glissandos always mark the chord. Note lines mark it only when they do not end at the left
    // edge.
    bool marks = sp->type() == ElementType::GLISSANDO;
    if (sp->type() == ElementType::NOTELINE) {
        marks = static_cast<NoteLine*>(sp)->lineEndPlacement() != NoteLineEndPlacement::LEFT_EDGE;
    }
    if (marks && note->explicitParent() && note->explicitParent()->isChord()) {
        static_cast<Chord*>(note->explicitParent())->setEndsNoteAnchoredLine(true);
    }
    note->spannerBack().push_back(sp);
}

// A line with both its notes known joins the score's spanners (which own it from then on).
void r206LineComplete(Spanner* sp, read400::ReadContext& ctx)
{
    // Only a line with both notes known is handed to the score, which then owns it.
    if (ctx.score() && sp->startElement() && sp->endElement()) {
        ctx.score()->addSpanner(sp, false);
    }
}

void r206ReadNoteSpannerEnd(Note* note, XmlReader& e, read400::ReadContext& ctx)
{
    const int id = e.intAttribute("id", -1);
    Spanner* sp = ctx.findSpanner(id);
    if (sp && ctx.isStandIn(sp)) {
        // A second end of a line whose start has not come: the stand-in keeps the first end,
        // and is freed when its line never comes, so nothing else may point at it.
        LOGW() << "spanner " << id << " ends twice before it starts: the second end is dropped";
    } else if (sp) {
        sp->setEndElement(note);
        // Ties of each kind become the note's back tie and leave the context's list of open
        // spanners.
        if (sp->type() == ElementType::TIE || sp->type() == ElementType::LAISSEZ_VIB
            || sp->type() == ElementType::PARTIAL_TIE) {
            note->setTieBack(static_cast<Tie*>(sp));
            ctx.removeSpanner(sp);
        } else if (sp->anchor() == Spanner::Anchor::NOTE && sp->startElement() && sp->startElement()->isNote()) {
            // A line that started in a note ends here: without its end tick it would have no
            // length.
            sp->setTrack2(note->track());
            sp->setTick2(ctx.tick());
            r206NoteEndsLine(note, sp);
            ctx.removeSpanner(sp);
            r206LineComplete(sp, ctx);
        } else {
            // Other lines only get their end here. They already joined the score when they were
            // read.
            r206NoteEndsLine(note, sp);
            ctx.removeSpanner(sp);
        }
    } else if (id != -1 && note->staff() && (!ctx.pasteMode() || !note->staff()->links())) {
            // The line starts in a note read later: a stand-in keeps this end until it comes.
        TextLine* standIn = Factory::createTextLine(ctx.dummy());
        // Anchored to notes. The tick of 0 is replaced when the real line arrives.
        standIn->setAnchor(Spanner::Anchor::NOTE);
        standIn->setEndElement(note);
        standIn->setTrack2(note->track());
        standIn->setTick(Fraction(0, 1));
        standIn->setTick2(ctx.tick());
        ctx.addStandIn(id, standIn);
    }
    // The element is empty, so one step leaves it.
    e.readNext();
}

// A "TextLine" or "Glissando" inside a note: a line starting on the note.
void r206ReadNoteLine(Note* note, XmlReader& e, read400::ReadContext& ctx)
{
    // The spanner is made from this element's name. Anything else is freed and reported.
    EngravingItem* item = Factory::createItemByName(e.name(), ctx.dummy());
    Spanner* sp = item && item->isSpanner() ? static_cast<Spanner*>(item) : nullptr;
    if (!sp) {
        delete item;
        e.unknown();
        return;
    }
    const int id = e.intAttribute("id", -1);
    Spanner* standIn = ctx.findSpanner(id);
    Note* endNote = nullptr;
    track_idx_t endTrack = nidx;
    Fraction endTick;
    if (standIn && ctx.isStandIn(standIn) && standIn->endElement() && standIn->endElement()->isNote()) {
        endNote = static_cast<Note*>(standIn->endElement());
        endTrack = standIn->track2();
        endTick = standIn->tick2();
        ctx.dropStandIn(standIn);
    }
    // The line starts on the note's track. The line's own reader may change properties read after
    // this.
    sp->setTrack(note->track());
    read400::TRead::readItem(sp, e, ctx);
    if (endNote) {
        // The end the stand-in kept; the line's reader does not know it.
        sp->setAnchor(Spanner::Anchor::NOTE);
        sp->setEndElement(endNote);
        sp->setTrack2(endTrack);
    }
    if (ctx.pasteMode() && note->staff() && note->staff()->links()) {
        // Pasted onto linked staves, the line would lack its copies.
        delete sp;
        return;
    }
    // Anchor, start note and start tick are set after reading, so the file's children cannot
    // change them.
    sp->setAnchor(Spanner::Anchor::NOTE);
    sp->setStartElement(note);
    sp->setTick(ctx.tick());
    if (endNote) {
        // The end tick is the stand-in's, whatever the line's own children said.
        sp->setTick2(endTick);
        r206NoteEndsLine(endNote, sp);
    } else if (id != -1) {
        // Found by the "endSpanner" of its end note.
        ctx.addSpanner(id, sp);
    }
    // The note lists lines that start on it, and the line hangs on the note.
    note->spannerFor().push_back(sp);
    sp->setParent(note);
    Read206::adjustPlacement(sp);
    r206LineComplete(sp, ctx);
}
}

bool Read206::readDurationProperties206(XmlReader& e, read400::ReadContext& ctx, DurationElement* de)
{
    // The old element holds only the tuplet's id. The tuplet was read earlier in the measure and
    // registered with the context.
    if (e.name() == "Tuplet") {
        const int id = e.readInt();
        if (Tuplet* t = ctx.findTuplet(id)) {
            de->setTuplet(t);
            // With the undo stack active, only the element's link to the tuplet is set. The
            // tuplet's own list is left as it is.
            if (!ctx.undoStackActive()) {
                t->add(de);
            }
        } else {
            LOGD() << "readDurationProperties206(): Tuplet id " << id << " not found";
        }
        return true;
    }
    return read400::TRead::readItemProperties(de, e, ctx);
}

bool Read206::readChordRestProperties206(XmlReader& e, read400::ReadContext& ctx, ChordRest* ch)
{
    const AsciiStringView tag(e.name());
    if (tag == "Beam") {
        const int id = e.readInt();
        // The beam was read earlier in the measure. Each chord or rest joins it by id.
        if (Beam* b = ctx.findBeam(id)) {
            b->add(ch);
        } else {
            LOGD() << "Beam id " << id << " not found";
        }
    } else if (tag == "BeamMode") {
        const AsciiStringView text = e.readAsciiText();
        const std::string_view t = r206View(text);
        BeamMode bm = BeamMode::AUTO;
        // These two old names stand one step shorter in today's modes: "begin32" gives BEGIN16.
        if (t == "begin32") {
            bm = BeamMode::BEGIN16;
        } else if (t == "begin64") {
            bm = BeamMode::BEGIN32;
        } else {
            bool ok = false;
            const int n = String::fromAscii(text.ascii(), text.size()).toInt(&ok);
            // Numbers the enumeration does not have give the default.
            bm = ok ? ((n >= 0 && n <= 6) ? BeamMode(n) : BeamMode::AUTO) : TConv::fromXml(text, BeamMode::AUTO);
        }
        ch->setBeamMode(bm);
    } else if (tag == "durationType") {
        // The dots read before are kept. Only the base type changes.
        const DurationType dt = TConv::fromXml(e.readAsciiText(), DurationType::V_QUARTER);
        TDuration d = ch->durationType();
        const int dots = d.dots();
        d.setType(dt);
        d.setDots(dots);
        ch->setDurationType(d);
        // A measure duration keeps the ticks the chord or rest has. Any other type sets them from
        // the type: a quarter gives 1/4.
        if (dt != DurationType::V_MEASURE) {
            const Fraction cur = ch->ticks();
            // In files of version 111 and older, a whole rest no longer than a whole note becomes
            // a measure rest.
            if (ch->isRest() && ctx.tvxVersion() <= 111 && cur.numerator() != 0 && dt == DurationType::V_WHOLE
                && cur <= Fraction(1, 1)) {
                ch->setDurationType(DurationType::V_MEASURE);
            } else {
                ch->setTicks(ch->durationType().fraction());
            }
        }
    } else if (tag == "Articulation") {
        EngravingItem* el = readArticulation(ch, e, ctx);
        // A fermata belongs to the segment, not to the chord. Without a segment it has nowhere to
        // go.
        if (el->type() == ElementType::FERMATA) {
            if (Segment* s = ch->segment()) {
                el->setParent(s);
                s->add(el);
            } else {
                LOGD() << "fermata of a chord or rest without a segment: dropped";
                delete el;
            }
        } else {
            ch->add(el);
        }
    } else if (tag == "leadingSpace" || tag == "trailingSpace") {
        LOGD() << "ChordRest: " << r206View(tag) << " obsolete";
        e.skipCurrentElement();
    } else if (tag == "small") {
        ch->setSmall(e.readInt() != 0);
    } else if (tag == "duration") {
        const Fraction d = e.readFraction();
        // No length, or one past the score's positions: the length of the duration type stays.
        if (rw::isDurationInRange(d)) {
            ch->setTicks(d);
        } else {
            LOGW() << "duration <" << d.numerator() << "/" << d.denominator() << "> out of range: ignored";
        }
    } else if (tag == "ticklen") {
        // Ticks from 0 to the maximum are taken. Others leave the duration as it is.
        int tl = e.readInt();
        if (tl < 0 || tl > rw::kMaxTicks) {
            LOGW() << "duration of " << tl << " ticks out of range: ignored";
            return true;
        }
        // When the signature at this tick lasts c ticks, a ticklen of 0 means c.
        const int c = ctx.compatTimeSigMap()->timesig(ctx.tick()).timesig().ticks();
        if (tl == 0) {
            tl = c;
        }
        // A rest that fills the measure becomes a measure rest. Any other length picks its
        // duration type from the length.
        if (ch->isRest() && tl == c) {
            ch->setDurationType(DurationType::V_MEASURE);
            ch->setTicks(Fraction::fromTicks(c));
        } else {
            const Fraction f = Fraction::fromTicks(tl);
            ch->setTicks(f);
            ch->setDurationType(TDuration(f, true));
        }
    } else if (tag == "dots") {
        TDuration d = ch->durationType();
        // Only the dots change. The base type stays.
        d.setDots(e.readInt());
        ch->setDurationType(d);
    } else if (tag == "move") {
        ch->setStaffMove(e.readInt());
    } else if (tag == "Slur") {
        r206ReadSlurMark(e, ctx, ch);
    } else if (tag == "Lyrics") {
        Lyrics* l = Factory::createLyrics(ch);
        l->setTrack(r206Track(ctx));
        r206ReadLyrics(l, e, ctx);
        ch->add(l);
    } else if (tag == "pos") {
        // The old position was in spatium units: (1, −2) with a spatium of 25 gives (25, −50).
        const PointF pt = e.readPoint();
        const double sp = ch->spatium();
        ch->setOffset(PointF(r206Finite(pt.x() * sp), r206Finite(pt.y() * sp)));
    } else if (tag == "Image" && ch->isRest()) {
        // Images on rests are skipped whole while the global noImages flag is set.
        if (Quenor::noImages) {
            e.skipCurrentElement();
        } else {
            Image* img = Factory::createImage(ch);
            img->setTrack(r206Track(ctx));
            read400::TRead::read(img, e, ctx);
            ch->add(img);
        }
    } else {
        return readDurationProperties206(e, ctx, ch);
    }
    return true;
}

bool Read206::readChordProperties206(XmlReader& e, read400::ReadContext& ctx, Chord* ch)
{
    const AsciiStringView tag(e.name());
    if (tag == "Note") {
        Note* note = Factory::createNote(ch);
        note->setTrack(ch->track());
        // The note's children (spanner ends, lines) need its chord.
        note->setParent(ch);
        readNote206(note, e, ctx);
        ch->add(note);
        return true;
    }
    if (readChordRestProperties206(e, ctx, ch)) {
        return true;
    }
    // Each old grace tag is an empty element that sets the chord's type. The chord then waits in
    // the measure reader for its main chord.
    static constexpr std::array<std::pair<std::string_view, NoteType>, 8> graceTags = { {
        { "appoggiatura", NoteType::APPOGGIATURA }, { "acciaccatura", NoteType::ACCIACCATURA },
        { "grace4", NoteType::GRACE4 }, { "grace16", NoteType::GRACE16 }, { "grace32", NoteType::GRACE32 },
        { "grace8after", NoteType::GRACE8_AFTER }, { "grace16after", NoteType::GRACE16_AFTER },
        { "grace32after", NoteType::GRACE32_AFTER },
    } };
    for (const auto& [name, type] : graceTags) {
        if (r206View(tag) == name) {
            ch->setNoteType(type);
            e.readNext();
            return true;
        }
    }
    if (tag == "Stem") {
        Stem* s = Factory::createStem(ch);
        read400::TRead::read(s, e, ctx);
        ch->add(s);
    } else if (tag == "Hook") {
        Hook* h = new Hook(ch);
        read400::TRead::read(h, e, ctx);
        ch->add(h);
    } else if (tag == "StemSlash") {
        StemSlash* s = Factory::createStemSlash(ch);
        read400::TRead::read(s, e, ctx);
        ch->add(s);
    } else if (tag == "StemDirection") {
        read400::TRead::readProperty(ch, e, ctx, Pid::STEM_DIRECTION);
    } else if (tag == "noStem") {
        ch->setNoStem(e.readInt() != 0);
    } else if (tag == "Arpeggio") {
        Arpeggio* a = Factory::createArpeggio(ch);
        a->setTrack(ch->track());
        read400::TRead::read(a, e, ctx);
        a->setParent(ch);
        ch->add(a);
    } else if (tag == "Tremolo") {
        // The old tremolo becomes either a two-chord or a one-chord tremolo. Each takes the
        // chord's duration type.
        compat::TremoloCompat tc;
        tc.parent = ch;
        read400::TRead::read(&tc, e, ctx);
        if (tc.two) {
            tc.two->setParent(ch);
            tc.two->setDurationType(ch->durationType());
            ch->setTremoloTwoChord(tc.two, false);
        } else if (tc.single) {
            tc.single->setParent(ch);
            tc.single->setDurationType(ch->durationType());
            ch->setTremoloSingleChord(tc.single);
        } else {
            UNREACHABLE;
        }
    } else if (tag == "Glissando") {
        // An old glissando held by the chord it ends on; the score finds its start note
        // when ties are connected.
        Glissando* g = Factory::createGlissando(ctx.dummy());
        read400::TRead::read(g, e, ctx);
        g->setAnchor(Spanner::Anchor::NOTE);
        g->setStartElement(nullptr);
        g->setEndElement(nullptr);
        // The staff comes from the current track, or the chord's track when none is set.
        const Staff* st = ctx.staff(int(ctx.track() == nidx ? ch->track() : ctx.track()) / int(kVoices));
        // On a tab staff at the chord's tick the glissando is straight and shows no text.
        if (st && st->isTabStaff(ch->tick())) {
            g->setGlissandoType(GlissandoType::STRAIGHT);
            g->setShowText(false);
        }
        // The chord's up note lists it as a line ending there. A chord without such a note frees
        // it.
        if (Note* top = ch->upNote()) {
            top->spannerBack().push_back(g);
        } else {
            delete g;
        }
    } else if (tag == "tickOffset") {
        e.skipCurrentElement();
    } else if (tag == "ChordLine") {
        ChordLine* cl = Factory::createChordLine(ch);
        read400::TRead::read(cl, e, ctx);
        // Chord lines lose the offset the file gave.
        cl->setOffset(PointF());
        ch->add(cl);
    } else {
        return false;
    }
    return true;
}

bool Read206::readNoteProperties206(Note* note, XmlReader& e, read400::ReadContext& ctx)
{
    const AsciiStringView tag(e.name());
    if (tag == "tpc") {
        // One spelling sets both the concert and the written spelling. A later "tpc2" overrides
        // the written one.
        const int tpc = e.readInt();
        note->setTpc1(tpc);
        note->setTpc2(tpc);
    } else if (tag == "tpc2") {
        note->setTpc2(e.readInt());
    } else if (tag == "pitch") {
        // Kept in range by the note reader, which also knows the spelling read with it.
        note->setPitch(rw::readPitchText(e), false);
    } else if (tag == "track") {
        // Negative tracks become 0.
        note->setTrack(track_idx_t(std::max(0, e.readInt())));
    } else if (tag == "Tie") {
        Tie* tie = Factory::createTie(note);
        tie->setParent(note);
        tie->setTrack(note->track());
        readTie206(e, ctx, tie);
        // The start note is set after the tie's own children are read.
        tie->setStartNote(note);
        note->setTieFor(tie);
    } else if (tag == "Accidental") {
        Accidental* a = Factory::createAccidental(note);
        a->setTrack(note->track());
        read400::TRead::read(a, e, ctx);
        note->add(a);
    } else if (tag == "small") {
        note->setSmall(e.readInt() != 0);
    } else if (tag == "fixed") {
        note->setFixed(e.readInt() != 0);
    } else if (tag == "play") {
        note->setPlay(e.readInt() != 0);
    } else if (tag == "ghost") {
        note->setGhost(e.readInt() != 0);
    } else if (tag == "fixedLine") {
        note->setFixedLine(e.readInt());
    } else if (tag == "fret") {
        note->setFret(e.readInt());
    } else if (tag == "string") {
        note->setString(e.readInt());
    } else if (tag == "line") {
        note->setLine(e.readInt());
    } else if (tag == "tuning") {
        note->setTuning(e.readDouble());
    } else if (tag == "mirror") {
        read400::TRead::readProperty(note, e, ctx, Pid::MIRROR);
    } else if (tag == "dotPosition") {
        read400::TRead::readProperty(note, e, ctx, Pid::DOT_POSITION);
    } else if (tag == "veloType") {
        read400::TRead::readProperty(note, e, ctx, Pid::VELO_TYPE);
    } else if (tag == "velocity") {
        e.skipCurrentElement();
    } else if (tag == "Fingering") {
        Fingering* f = Factory::createFingering(note);
        f->setTrack(note->track());
        readText206(e, ctx, f, note);
        note->add(f);
    } else if (tag == "Symbol") {
        // Other symbols stay with the note as its own children.
        Symbol* s = new Symbol(note);
        s->setTrack(note->track());
        read400::TRead::read(s, e, ctx);
        if (s->sym() == SymId::noteheadParenthesisLeft || s->sym() == SymId::noteheadParenthesisRight) {
            // Head parentheses were once symbols of the note. The symbol was never added
            // anywhere, so it goes at once.
            note->setProperty(Pid::PARENTHESES, ParenthesesMode::BOTH);
            delete s;
        } else {
            note->add(s);
        }
    } else if (tag == "Image") {
        if (Quenor::noImages) {
            e.skipCurrentElement();
        } else {
            Image* img = Factory::createImage(note);
            img->setTrack(note->track());
            read400::TRead::read(img, e, ctx);
            note->add(img);
        }
    } else if (tag == "NoteDot") {
        NoteDot* d = Factory::createNoteDot(note);
        read400::TRead::read(d, e, ctx);
        note->add(d);
    } else if (tag == "endSpanner") {
        r206ReadNoteSpannerEnd(note, e, ctx);
    } else if (tag == "TextLine" || tag == "Glissando") {
        r206ReadNoteLine(note, e, ctx);
    } else if (read400::TRead::readProperties(note, e, ctx)) {
        // The 4.00 note reader knows the rest (events, bends, lines on notes).
    } else {
        // Old "offset" elements are skipped and count as known. Any other tag is reported by the
        // caller.
        return tag == "offset" ? (e.skipCurrentElement(), true) : false;
    }
    return true;
}

namespace {
// A concert spelling that names another pitch class than the pitch moves the pitch to it, as the
// current reader does on reading the saved file; where that leaves the MIDI range the spelling
// is worked out from the pitch instead. Without this a save would read back with another pitch.
void r206MatchPitchToSpelling(Note* note, const read400::ReadContext& ctx)
{
    // Pasting, test mode, and notes without both spellings are left as read.
    if (ctx.pasteMode() || Quenor::testMode || !tpcIsValid(note->tpc1()) || !tpcIsValid(note->tpc2())) {
        return;
    }
    const Staff* staff = note->staff();
    const EngravingItem* parent = note->parentItem();
    // Drum notes have no spelling to match.
    if (!staff || !parent || staff->isDrumStaff(parent->tick())) {
        return;
    }
    // The pitch class the concert spelling names, kept in 0 to 11 even for negative results.
    const int spelled = (tpc2pitch(note->tpc1()) % 12 + 12) % 12;
    const int sounding = note->pitch() % 12;
    if (spelled == sounding) {
        return;
    }
    // The pitch moves by the difference of the pitch classes: pitch 61 with a spelling of pitch
    // class 0 becomes 60.
    const int moved = note->pitch() + spelled - sounding;
    Interval v = staff->transpose(parent->tick());
    // Outside the MIDI range 0 to 127, the pitch stays and the concert spelling is worked out from
    // the key at the chord's tick.
    if (moved >= 0 && moved <= 127) {
        LOGW() << "note pitch " << note->pitch() << " does not match its spelling: " << moved << " used";
        note->setPitch(moved, false);
    } else {
        LOGW() << "note spelling " << note->tpc1() << " does not match pitch " << note->pitch() << ": worked out again";
        const Key key = staff->keySigEvent(parent->tick()).key();
        note->setTpc1(pitch2tpc(note->pitch(), key, Prefer::Nearest));
    }
    // The written pitch class is the pitch minus the staff's chromatic transposition. A written
    // spelling that does not name it is derived again from the concert spelling.
    const int written = ((note->pitch() - v.chromatic) % 12 + 12) % 12;
    if ((tpc2pitch(note->tpc2()) % 12 + 12) % 12 != written) {
        v.flip();
        // With no transposition, the written spelling equals the concert one.
        note->setTpc2(v.isZero() ? note->tpc1() : Transpose::transposeTpc(note->tpc1(), v, true));
    }
}
}

void Read206::readNote206(Note* note, XmlReader& e, read400::ReadContext& ctx)
{
    // Both spellings start invalid, so a note whose file gives none can be spotted after reading.
    note->setTpc1(Tpc::TPC_INVALID);
    note->setTpc2(Tpc::TPC_INVALID);
    while (e.readNextStartElement()) {
        const AsciiStringView tag(e.name());
        if (tag == "headType") {
            const int i = e.readInt();
            // Only 0 to 3 are kept. Other values give the automatic head type.
            note->setHeadType((i >= 0 && i <= 3) ? NoteHeadType(i) : NoteHeadType::HEAD_AUTO);
        } else if (tag == "head") {
            note->setHeadGroup(convertHeadGroup(e.readInt()));
        } else if (tag == "Accidental") {
            Accidental* a = Factory::createAccidental(note);
            a->setTrack(note->track());
            // Accidentals of notes use the old accidental reader, with its subtype names.
            readAccidental206(a, e, ctx);
            note->add(a);
        } else if (!readNoteProperties206(note, e, ctx)) {
            e.unknown();
        }
    }
    const int readPitch = note->pitch();
    // The pitch read is brought into range.
    note->setPitch(rw::pitchFromFile(readPitch), false);
    if (note->pitch() != readPitch) {
        // The file's spelling belongs to the pitch it gave, not to the one kept: it is worked
        // out again below, or the next read would move the pitch to the spelling.
        note->setTpc1(Tpc::TPC_INVALID);
        note->setTpc2(Tpc::TPC_INVALID);
    }

    // Spellings from the file must be real ones; others are worked out from the pitch.
    if (!tpcIsValid(note->tpc1())) {
        note->setTpc1(Tpc::TPC_INVALID);
    }
    if (!tpcIsValid(note->tpc2())) {
        note->setTpc2(Tpc::TPC_INVALID);
    }
    EngravingItem* parent = note->parentItem();
    // With neither spelling, one is worked out from the pitch and the key at the chord's tick (C
    // when there is no staff or chord). It goes to the concert side or the written side depending
    // on the note's mode.
    if (!tpcIsValid(note->tpc1()) && !tpcIsValid(note->tpc2())) {
        Key key = Key::C;
        if (note->staff() && parent) {
            key = note->staff()->keySigEvent(parent->tick()).key();
        }
        const int tpc = pitch2tpc(note->pitch(), key, Prefer::Nearest);
        if (note->concertPitch()) {
            note->setTpc1(tpc);
        } else {
            note->setTpc2(tpc);
        }
    }
    // Both spellings known: only the pitch is checked against them.
    if (tpcIsValid(note->tpc1()) && tpcIsValid(note->tpc2())) {
        r206MatchPitchToSpelling(note, ctx);
        return;
    }
    Interval v;
    if (note->staff()) {
        // The staff's transposition at the chord's tick, or at tick −1 when the note has no
        // parent.
        v = note->staff()->transpose(parent ? parent->tick() : Fraction(-1, 1));
    }
    // A known concert spelling gives the written one through the flipped interval. A known written
    // spelling gives the concert one through the interval.
    if (tpcIsValid(note->tpc1())) {
        if (v.isZero()) {
            note->setTpc2(note->tpc1());
        } else {
            v.flip();
            note->setTpc2(Transpose::transposeTpc(note->tpc1(), v, true));
        }
    } else {
        note->setTpc1(v.isZero() ? note->tpc2() : Transpose::transposeTpc(note->tpc2(), v, true));
    }
    r206MatchPitchToSpelling(note, ctx);
}

bool Read206::readTupletProperties206(XmlReader& e, read400::ReadContext& ctx, Tuplet* de)
{
    const AsciiStringView tag(e.name());
    // Styled properties are tried first, so they keep their style flags.
    if (read400::TRead::readStyledProperty(de, tag, e, ctx)) {
        return true;
    }
    if (tag == "p1" || tag == "p2") {
        // Points were stored in spatium units and are scaled by the current spatium.
        const PointF p = e.readPoint() * ctx.spatium();
        if (tag == "p1") {
            de->setP1(p);
        } else {
            de->setP2(p);
        }
    } else if (tag == "baseNote") {
        // An unknown name gives an invalid base length, which readTuplet206 treats as having no
        // length.
        de->setBaseLen(TDuration(TConv::fromXml(e.readAsciiText(), DurationType::V_INVALID)));
    } else if (tag == "normalNotes" || tag == "actualNotes") {
        // A count beyond the bound is not taken: the tuplet keeps the count it has.
        const int n = e.readInt();
        if (rw::isTupletNotesInRange(n)) {
            de->setProperty(tag == "normalNotes" ? Pid::NORMAL_NOTES : Pid::ACTUAL_NOTES, n);
        }
    } else if (tag == "Number") {
        // A new number text replaces the tuplet's old one, which is deleted.
        Text* number = Factory::createText(de, TextStyleType::DEFAULT);
        number->setFlag(ElementFlag::COMPOSITION, true);
        delete de->number();
        de->setNumber(number);
        number->setParent(de);
        Tuplet::resetNumberProperty(number);
        readText206(e, ctx, number, de);
        number->setVisible(de->visible());
        number->setTrack(de->track());
        // The tuplet takes the number's flags, so fonts and alignment read for the number count as
        // the tuplet's own.
        for (Pid pid : { Pid::FAMILY, Pid::FONT_SIZE, Pid::FONT_STYLE, Pid::ALIGN }) {
            de->setPropertyFlags(pid, number->propertyFlags(pid));
        }
    } else {
        return readDurationProperties206(e, ctx, de);
    }
    return true;
}

void Read206::readTuplet206(Tuplet* tuplet, XmlReader& e, read400::ReadContext& ctx)
{
    // The id under which chords and rests find this tuplet.
    tuplet->setId(e.intAttribute("id", 0));
    while (e.readNextStartElement()) {
        if (!readTupletProperties206(e, ctx, tuplet)) {
            e.unknown();
        }
    }
    // A nested tuplet whose ratio goes past the bound leaves its outer tuplet.
    if (Tuplet* outer = tuplet->tuplet()) {
        if (!rw::isNestedTupletRatioInRange(outer, tuplet->ratio())) {
            // It stays a tuplet of its own ratio, next to the one it stood in.
            outer->remove(tuplet);
            tuplet->setTuplet(nullptr);
        }
    }
    // Example: ratio 3/2 with an eighth as base gives gcd 1, rr = 2, and ticks of 2/8 = 1/4.
    const Fraction r = tuplet->ratio();
    const Fraction f = tuplet->baseLen().fraction();
    // A 1:0 ratio or an invalid base length has no length: the default one stays.
    if (r.numerator() == 0 || r.denominator() == 0 || f.denominator() == 0 || f.numerator() == 0) {
        LOGD() << "tuplet without a valid ratio or base length";
        return;
    }
    const int64_t num = r.numerator();
    const int64_t den = r.denominator();
    int64_t g = std::gcd(num < 0 ? -num : num, den < 0 ? -den : den);
    // When the numerator equals the denominator, rr is the denominator itself.
    const int64_t rr = (num == den) ? den : (den < 0 ? -den : den) / (g == 0 ? 1 : g);
    tuplet->setTicks(Fraction(int(rr), int(f.denominator())).reduced());
}

// ---------------------------------------------------------------------------------------------
// Measures
// ---------------------------------------------------------------------------------------------

namespace {
// Builds the text reading of an element and gives the item the old style it names.
void r206ReadRest(MeasureRepeat* r, XmlReader& e, read400::ReadContext& ctx)
{
    // Only chord-rest properties are known here. Any other child is reported.
    while (e.readNextStartElement()) {
        if (!Read206::readChordRestProperties206(e, ctx, r)) {
            e.unknown();
        }
    }
}

void r206ReadDynamic(Dynamic* d, XmlReader& e, read400::ReadContext& ctx)
{
    // The style named in the raw XML is applied before the children, as for every text.
    TextReaderContext206 tctx(e);
    Read206::readTextPropertyStyle206(tctx.xml(), ctx, d, d);
    XmlReader& xml = tctx.reader();
    while (xml.readNextStartElement()) {
        const AsciiStringView tag(xml.name());
        if (tag == "velocity") {
            d->setVelocity(xml.readInt());
        } else if (tag == "subtype") {
            d->setDynamicType(xml.readText());
        } else if (tag == "dynType") {
            d->setVoiceAssignment(Read206::readDynamicRange(xml.readInt()));
        } else if (tag == "size") {
            // The old size is skipped, since the size is set to 10 after reading.
            xml.skipCurrentElement();
        } else if (!Read206::readTextProperties206(xml, ctx, d)) {
            xml.unknown();
        }
    }
    d->setSize(10.0);
    const String text = d->xmlText();
    // A text made only of symbols, with no font markup, is centred on its baseline.
    if (text.contains(u"<sym>") && !text.contains(u"<font")) {
        d->setAlign(Align { AlignH::HCENTER, AlignV::BASELINE });
    }
}

void r206ReadTempoText(TempoText* t, XmlReader& e, read400::ReadContext& ctx)
{
    TextReaderContext206 tctx(e);
    Read206::readTextPropertyStyle206(tctx.xml(), ctx, t, t);
    XmlReader& xml = tctx.reader();
    while (xml.readNextStartElement()) {
        const AsciiStringView tag(xml.name());
        if (tag == "followText") {
            t->setFollowText(xml.readInt() != 0);
        } else if (tag == "tempo") {
            // The value is in beats per second.
            t->setTempo(BeatsPerSecond(xml.readDouble()));
        } else if (!Read206::readTextProperties206(xml, ctx, t)) {
            xml.unknown();
        }
    }
    // A tempo without text gets a hidden generated one from its value: 2.0 beats per second gives
    // "= 120" after the quarter-note symbol.
    if (t->xmlText().empty()) {
        const double bpm = r206Finite(t->tempo().val() * 60.0);
        t->setXmlText(String(u"<sym>metNoteQuarterUp</sym> = %1").arg(String::number(static_cast<long long>(std::nearbyint(bpm)))));
        t->setVisible(false);
    } else {
        String s = t->xmlText();
        // Old symbol names are renamed: "<sym>unicodeNoteQuarterUp" becomes
        // "<sym>metNoteQuarterUp".
        s.replace(u"<sym>unicode", u"<sym>met");
        t->setXmlText(s);
    }
    t->resetProperty(Pid::MUSIC_SYMBOL_SIZE);
}

void r206ReadMarker(Marker* m, XmlReader& e, read400::ReadContext& ctx)
{
    TextReaderContext206 tctx(e);
    Read206::readTextPropertyStyle206(tctx.xml(), ctx, m, m);
    XmlReader& xml = tctx.reader();
    // A marker without a label is a segno. An unknown label gives USER, and the last label read
    // wins.
    MarkerType mt = MarkerType::SEGNO;
    while (xml.readNextStartElement()) {
        const AsciiStringView tag(xml.name());
        if (tag == "label") {
            const AsciiStringView s = xml.readAsciiText();
            m->setLabel(String::fromAscii(s.ascii(), s.size()));
            mt = TConv::fromXml(s, MarkerType::USER);
        } else if (!Read206::readTextProperties206(xml, ctx, m)) {
            xml.unknown();
        }
    }
    m->setMarkerType(mt);
}

void r206ReadAmbitus(Ambitus* a, XmlReader& e, read400::ReadContext& ctx)
{
    while (e.readNextStartElement()) {
        const AsciiStringView tag(e.name());
        if (tag == "headType") {
            const int i = e.readInt();
            // Only 0 to 3 are kept. Other values give the automatic head type.
            a->setProperty(Pid::HEAD_TYPE, (i >= 0 && i <= 3) ? NoteHeadType(i) : NoteHeadType::HEAD_AUTO);
        } else if (tag == "head") {
            a->setProperty(Pid::HEAD, Read206::convertHeadGroup(e.readInt()));
        } else if (!read400::TRead::readProperties(a, e, ctx)) {
            e.unknown();
        }
    }
}

// Two articulations of the categories tenuto, staccato, accent and marcato were one combined
// symbol before: the pair becomes that symbol.
SymId r206CombinedSymbol(const Articulation* a, const Articulation* b)
{
    using C = ArticulationCategory;
    // Tried when the first articulation matched nothing, with b as the staccato or tenuto one.
    // Either order of the pair gives the same symbol.
    const auto onB = [&]() {
        if (b->hasCategory(C::STACCATO)) {
            if (a->hasCategory(C::ACCENT)) {
                return SymId::articAccentStaccatoAbove;
            }
            if (a->hasCategory(C::MARCATO)) {
                return SymId::articMarcatoStaccatoAbove;
            }
            if (a->hasCategory(C::TENUTO)) {
                return SymId::articTenutoStaccatoAbove;
            }
            return SymId::noSym;
        }
        if (b->hasCategory(C::TENUTO)) {
            if (a->hasCategory(C::ACCENT)) {
                return SymId::articTenutoAccentAbove;
            }
            if (a->hasCategory(C::MARCATO)) {
                return SymId::articMarcatoTenutoAbove;
            }
        }
        return SymId::noSym;
    };
    // Example: staccato and accent give the accent-staccato symbol. Accent and marcato have no
    // combined symbol and give noSym.
    if (a->hasCategory(C::STACCATO)) {
        if (b->hasCategory(C::ACCENT)) {
            return SymId::articAccentStaccatoAbove;
        }
        if (b->hasCategory(C::MARCATO)) {
            return SymId::articMarcatoStaccatoAbove;
        }
        if (b->hasCategory(C::TENUTO)) {
            return SymId::articTenutoStaccatoAbove;
        }
    } else if (a->hasCategory(C::TENUTO)) {
        if (b->hasCategory(C::ACCENT)) {
            return SymId::articTenutoAccentAbove;
        }
        if (b->hasCategory(C::MARCATO)) {
            return SymId::articMarcatoTenutoAbove;
        }
    }
    return onB();
}

void r206CombineArticulations(Chord* chord)
{
    // Collects the articulations of the four categories. Only a chord with exactly two of them is
    // changed.
    std::vector<Articulation*> pair;
    for (Articulation* a : chord->articulations()) {
        if (a->hasCategory(ArticulationCategory::TENUTO) || a->hasCategory(ArticulationCategory::STACCATO)
            || a->hasCategory(ArticulationCategory::ACCENT) || a->hasCategory(ArticulationCategory::MARCATO)) {
            pair.push_back(a);
        }
    }
    if (pair.size() != 2) {
        return;
    }
    const SymId sym = r206CombinedSymbol(pair[0], pair[1]);
    if (sym == SymId::noSym) {
        return;
    }
    Articulation* a = pair[0];
    Articulation* b = pair[1];
    // The first articulation is kept with the new symbol, and the second is deleted. Its anchor is
    // taken before the symbol changes and set again.
    chord->remove(a);
    chord->remove(b);
    delete b;
    const ArticulationAnchor anchor = a->anchor();
    a->setSymId(sym);
    a->setAnchor(anchor);
    chord->add(a);
}

// A back tie whose start note has another pitch was joined to the wrong note of the chord:
// it goes to the note of the start pitch, when the chord has one.
void r206RepairTies(Chord* chord)
{
    // Collected first and repaired after, so tie links are not changed while the notes are walked.
    std::vector<Note*> starts;
    for (Note* n : chord->notes()) {
        Tie* t = n->tieBack();
        if (t && t->startNote() && t->startNote()->pitch() != n->pitch()) {
            starts.push_back(t->startNote());
        }
    }
    for (Note* start : starts) {
        Tie* tie = start->tieFor();
        // Example: a chord with notes 60 and 64, where 64 carries a back tie from a note of pitch
        // 60, moves the tie to the chord's 60.
        Note* target = chord->findNote(start->pitch());
        if (!tie || !target) {
            continue;
        }
        if (Note* old = tie->endNote()) {
            old->setTieBack(nullptr);
        }
        tie->setEndNote(target);
        target->setTieBack(tie);
    }
}

// The old file wrote the segment types by where a bar line stands.
SegmentType r206BarLineSegmentType(const Measure* m, const Fraction& t, const BarLine* bl, const Segment* current)
{
    // A bar line inside the measure is a plain bar line.
    if (t != m->tick() && t != m->endTick()) {
        return SegmentType::BarLine;
    }
    if (bl->barLineType() == BarLineType::START_REPEAT && t == m->tick()) {
        return SegmentType::StartRepeatBarLine;
    }
    // At the measure's start, with no segment used yet in this staff's measure, it begins the
    // system. Otherwise it ends the measure.
    if (!current && t == m->tick()) {
        return SegmentType::BeginBarLine;
    }
    return SegmentType::EndBarLine;
}

void r206ReadSpacer(Measure* measure, XmlReader& e, int staffIdx, SpacerType type)
{
    // Each staff has at most one spacer of each direction per measure. A later tag only changes
    // its gap.
    Spacer* spacer = type == SpacerType::UP ? measure->vspacerUp(size_t(staffIdx)) : measure->vspacerDown(size_t(staffIdx));
    if (!spacer) {
        spacer = Factory::createSpacer(measure);
        spacer->setSpacerType(type);
        spacer->setTrack(size_t(staffIdx) * kVoices);
        measure->add(spacer);
    }
    spacer->setGap(Spatium(r206Finite(e.readDouble())));
}

// What the tags of one staff's measure pass on to each other while it is read.
struct R206MeasureState {
    // The measure being read and the staff index its tags belong to.
    Measure* measure = nullptr;
    int staffIdx = 0;
    Staff* staff = nullptr;
    // The staff's stretch at this measure. Rests and time signatures divide by it.
    Fraction timeStretch = Fraction(1, 1);
    // Start tick of the last chord or rest, where a breath mark after it is placed.
    Fraction lastTick;
    // The last segment used. Clefs, bar-line types and "Segment" tags depend on it.
    Segment* segment = nullptr;
    // Grace chords read since the last main chord, in file order.
    std::vector<Chord*> graceNotes;
    compat::DummyElement* dummy = nullptr;
    // Whether the measure gave its own length. A time signature then must not change it.
    bool hasLen = false;
};

// The measure's staff records, its tick and its written length. False when the tick cannot be
// read: the measure is left as it is. After this the time signature map knows an irregular length.
bool r206ReadMeasureHeader(Measure* measure, int staffIdx, XmlReader& e, read400::ReadContext& ctx, bool& hasLen)
{
    // Tuplet ids are per measure, so the list starts empty.
    ctx.clearTuplets();
    ctx.setTrack(size_t(staffIdx) * kVoices);
    // Creates the per-staff records up to this staff, so indexing by staffIdx is valid.
    for (size_t n = measure->staffCount(); n <= size_t(staffIdx); ++n) {
        measure->createMStaff(n);
    }
    if (e.hasAttribute("tick")) {
        if (!r206SetTick(e, ctx, e.intAttribute("tick"))) {
            return false;
        }
        measure->setTick(ctx.tick());
    }
    hasLen = e.hasAttribute("len");
    if (hasLen) {
        const String text = e.attribute("len");
        // "3/8" splits into 3 and 8. Anything other than two numbers gives no length.
        const std::vector<String> parts = text.split(u'/');
        bool okN = false;
        bool okD = false;
        const int num = parts.size() == 2 ? parts[0].toInt(&okN) : 0;
        const int den = parts.size() == 2 ? parts[1].toInt(&okD) : 0;
        const std::optional<Fraction> len = parts.size() == 2 && okN && okD ? rw::measureLengthFromFile(num, den)
                                                                            : std::nullopt;
        if (len) {
            measure->setTicks(*len);
        } else {
            // A length that cannot be laid out, nor written so that it reads back: the measure
            // keeps its own.
            LOGW() << "illegal measure size <" << text << ">: " << measure->ticks().toString() << " kept";
        }
        // An irregular length is recorded in the compat map: at the measure's tick it gives the
        // actual and nominal lengths, and at its end the nominal one again. Example: 3/8 in 4/4 at
        // tick t gives (3/8, 4/4) at t and (4/4, 4/4) at t + 3/8.
        const int tick = measure->tick().ticks();
        ctx.compatTimeSigMap()->add(tick, SigEvent(measure->ticks(), measure->timesig(), 0));
        ctx.compatTimeSigMap()->add((measure->tick() + measure->ticks()).ticks(),
                                    SigEvent(measure->timesig(), measure->timesig(), 0));
    }
    return true;
}

// A chord goes into its segment with the grace chords read before it; a grace chord waits for
// its main chord; a chord without notes is dropped.
void r206ReadMeasureChord(R206MeasureState& st, XmlReader& e, read400::ReadContext& ctx, track_idx_t track)
{
    Measure* measure = st.measure;
    // The chord's segment is at the current tick. It is remembered as the last segment used.
    st.segment = measure->getSegment(SegmentType::ChordRest, ctx.tick());
    Segment* segment = st.segment;
    Chord* chord = Factory::createChord(segment);
    chord->setTrack(track);
    chord->setParent(segment);
    while (e.readNextStartElement()) {
        const AsciiStringView ctag(e.name());
        if (ctag == "Lyrics") {
            Lyrics* l = Factory::createLyrics(chord);
            l->setTrack(track);
            r206ReadLyrics(l, e, ctx);
            chord->add(l);
        } else if (ctag == "Stem") {
            Stem* stem = Factory::createStem(chord);
            while (e.readNextStartElement()) {
                // The stem's old subtype is dropped.
                if (e.name() == "subtype") {
                    e.skipCurrentElement();
                } else if (!read400::TRead::readProperties(stem, e, ctx)) {
                    e.unknown();
                }
            }
            chord->add(stem);
        } else if (!Read206::readChordProperties206(e, ctx, chord)) {
            e.unknown();
        }
    }
    if (chord->notes().empty()) {
        // A chord without notes cannot be drawn or played; its tuplet lets go of it.
        LOGW() << "chord without notes at " << ctx.tick().toString() << ": deleted";
        if (Tuplet* tuplet = chord->tuplet()) {
            tuplet->remove(chord);
        }
        // The context forgets the chord so nothing found by id later points at it.
        ctx.forgetElement(chord);
        delete chord;
        return;
    }
    r206CombineArticulations(chord);
    r206RepairTies(chord);
    // A normal chord takes the waiting grace chords, indexed 0 up in file order, and moves the
    // tick by its actual length, including any tuplet.
    if (chord->noteType() == NoteType::NORMAL) {
        segment->add(chord);
        for (size_t i = 0; i < st.graceNotes.size(); ++i) {
            st.graceNotes[i]->setGraceIndex(i);
            chord->add(st.graceNotes[i]);
        }
        st.graceNotes.clear();
        st.lastTick = ctx.tick();
        ctx.incTick(chord->actualTicks());
    } else {
        st.graceNotes.push_back(chord);
    }
}

// A rest, or the one rest of a multimeasure rest; after this the tick is past it.
void r206ReadMeasureRest(R206MeasureState& st, XmlReader& e, read400::ReadContext& ctx, track_idx_t track)
{
    Measure* measure = st.measure;
    st.segment = measure->getSegment(SegmentType::ChordRest, ctx.tick());
    Segment* segment = st.segment;
    // In a multi-measure rest the single rest lasts as long as the measure.
    if (measure->isMMRest()) {
        MMRest* mmr = Factory::createMMRest(segment);
        mmr->setParent(segment);
        mmr->setTrack(track);
        read400::TRead::read(mmr, e, ctx);
        mmr->setTicks(measure->ticks());
        segment->add(mmr);
        st.lastTick = ctx.tick();
        ctx.incTick(mmr->actualTicks());
    } else {
        Rest* rest = Factory::createRest(segment);
        rest->setDurationType(DurationType::V_MEASURE);
        // A rest starts as a measure rest: the signature divided by the staff's stretch, so 4/4
        // with stretch 1/1 gives 1/1.
        rest->setTicks(measure->timesig() / st.timeStretch);
        rest->setTrack(track);
        rest->setParent(segment);
        while (e.readNextStartElement()) {
            if (!Read206::readChordRestProperties206(e, ctx, rest)) {
                e.unknown();
            }
        }
        segment->add(rest);
        // A rest the file gave a zero length falls back to the measure length.
        if (rest->ticks().denominator() == 0 || rest->ticks().numerator() == 0) {
            rest->setTicks(measure->timesig() / st.timeStretch);
        }
        st.lastTick = ctx.tick();
        ctx.incTick(rest->actualTicks());
    }
}

// A clef at the start of the score becomes the staff's default clef; one after a start-repeat
// bar line or another clef at the same tick gets its own clef segment after them.
void r206ReadMeasureClef(R206MeasureState& st, XmlReader& e, read400::ReadContext& ctx, track_idx_t track)
{
    Measure* measure = st.measure;
    Staff* staff = st.staff;
    Clef* clef = Factory::createClef(st.dummy->segment());
    clef->setTrack(track);
    read400::TRead::read(clef, e, ctx);
    clef->setGenerated(false);
    // A clef at tick 0 only sets the staff's default clef, and the element is freed.
    if (ctx.tick() == Fraction(0, 1)) {
        if (staff && staff->clef(Fraction(0, 1)) != clef->clefType()) {
            staff->setDefaultClefType(ClefTypeList(clef->clefType(), clef->clefType()));
        }
        delete clef;
        return;
    }
    Segment* s = nullptr;
    if (st.segment) {
        bool needOwn = false;
        // At a tick that already has a start-repeat bar line or a clef segment, the new clef needs
        // a segment placed after the last one used.
        for (Segment* x = measure->first(); x && x->tick() == ctx.tick(); x = x->next()) {
            if (x->segmentType() == SegmentType::StartRepeatBarLine || x->segmentType() == SegmentType::Clef) {
                needOwn = true;
                break;
            }
        }
        if (needOwn) {
            // Searches from after the last segment used for a clef segment at this tick. If there
            // is none, one is inserted there.
            Segment* at = st.segment->next();
            while (at && at->tick() < ctx.tick()) {
                at = at->next();
            }
            for (Segment* x = at; x && x->tick() == ctx.tick(); x = x->next()) {
                if (x->segmentType() == SegmentType::Clef) {
                    s = x;
                    break;
                }
            }
            if (!s) {
                s = Factory::createSegment(measure, SegmentType::Clef, ctx.tick() - measure->tick());
                measure->segments().insert(s, at);
            }
        }
    }
    if (!s) {
        s = measure->getSegment(SegmentType::Clef, ctx.tick());
    }
    st.segment = s;
    // A clef inside the measure is drawn small.
    if (ctx.tick() != measure->tick()) {
        clef->setSmall(true);
    } else {
        const Measure* prev = measure->prevMeasure();
        // At a measure's start, the clef's position relative to the bar line is set unless the
        // previous measure ends a repeat.
        if (!prev || !prev->repeatEnd()) {
            clef->setClefToBarlinePos(ClefToBarlinePosition(2));
        }
    }
    clef->setParent(st.segment);
    st.segment->add(clef);
}

// A time signature inside the measure is a courtesy one; at its start it sets the measure's
// signature, its stretch and (without a written length) its length in the time signature map.
void r206ReadMeasureTimeSig(R206MeasureState& st, XmlReader& e, read400::ReadContext& ctx, track_idx_t track)
{
    Measure* measure = st.measure;
    TimeSig* ts = Factory::createTimeSig(st.dummy->segment());
    ts->setTrack(track);
    read400::TRead::read(ts, e, ctx);
    const Fraction curTick = ctx.tick();
    // Past the measure's start, a time signature is only a courtesy one and changes nothing else.
    if (curTick > measure->tick()) {
        st.segment = measure->getSegment(SegmentType::TimeSigCourtesy, curTick);
        ts->setParent(st.segment);
        st.segment->add(ts);
        return;
    }
    st.segment = measure->getSegment(SegmentType::TimeSig, curTick);
    ts->setParent(st.segment);
    st.segment->add(ts);
    const Fraction stretch = rw::readTimeSigStretch(ts);
    const Fraction sig = ts->sig();
    // A signature with a zero or negative part stays in its segment but does not change the
    // measure.
    if (sig.numerator() <= 0 || sig.denominator() <= 0) {
        LOGD() << "time signature with a zero part: the measure keeps its length";
        return;
    }
    st.timeStretch = stretch;
    // The measure's signature is the written one divided by the stretch.
    measure->setTimesig(sig / st.timeStretch);
    TimeSigMap* map = ctx.compatTimeSigMap();
    // With a written length the map keeps the irregular length. Otherwise the measure takes the
    // signature's length.
    if (st.hasLen) {
        map->add(measure->tick().ticks(), SigEvent(measure->ticks(), measure->timesig(), 0));
        map->add(measure->endTick().ticks(), SigEvent(measure->timesig(), measure->timesig(), 0));
    } else {
        measure->setTicks(measure->timesig());
        map->add(measure->tick().ticks(), SigEvent(measure->timesig(), measure->timesig(), 0));
    }
}

// A key signature at the measure's end is a courtesy one; any other sets the staff's key.
void r206ReadMeasureKeySig(R206MeasureState& st, XmlReader& e, read400::ReadContext& ctx, track_idx_t track)
{
    Measure* measure = st.measure;
    KeySig* ks = Factory::createKeySig(st.dummy->segment());
    ks->setTrack(track);
    read400::TRead::read(ks, e, ctx);
    const Fraction curTick = ctx.tick();
    // Only a key signature exactly at the measure's end is a courtesy one.
    const bool courtesy = curTick == measure->endTick();
    st.segment = measure->getSegment(courtesy ? SegmentType::KeySigCourtesy : SegmentType::KeySig, curTick);
    if (courtesy) {
        rw::addCourtesyKeySig(st.segment, ks, st.staff, curTick);
        return;
    }
    ks->setParent(st.segment);
    st.segment->add(ks);
    if (st.staff) {
        // Any other key signature sets the staff's key from this tick.
        st.staff->setKey(curTick, ks->keySigEvent());
    }
}

// A bar line with its span and the fermatas written inside it; the fermatas go to its segment,
// one below on the lowest staff the bar line reaches.
void r206ReadMeasureBarLine(R206MeasureState& st, XmlReader& e, read400::ReadContext& ctx, track_idx_t track)
{
    Measure* measure = st.measure;
    const int staffIdx = st.staffIdx;
    Score* score = ctx.score();
    BarLine* bl = Factory::createBarLine(st.dummy->segment());
    bl->setTrack(track);
    Fermata* fermataAbove = nullptr;
    Fermata* fermataBelow = nullptr;
    while (e.readNextStartElement()) {
        const AsciiStringView btag(e.name());
        if (btag == "span") {
            // The file counts the bar's own staff: 3 is recorded as 2 staves below, and 0 or less
            // as 0.
            const int n = e.readInt();
            if (n < 0) {
                LOGW() << "bar line span is negative: " << n;
            }
            ctx.setBarLineSpan(bl, n > 0 ? unsigned(n - 1) : 0u);
        } else if (btag == "subtype") {
            const AsciiStringView text = e.readAsciiText();
            bool ok = false;
            const int n = String::fromAscii(text.ascii(), text.size()).toInt(&ok);
            // Names go through the XML names. Plain numbers are kept only when the enumeration has
            // them, else NORMAL.
            BarLineType t = TConv::fromXml(text, BarLineType::NORMAL);
            if (ok) {
                // Numbers are kept only when the enumeration has them.
                static constexpr std::array<int, 11> known = { 1, 2, 4, 8, 16, 32, 64, 128, 256, 512, 1024 };
                t = std::find(known.begin(), known.end(), n) != known.end() ? BarLineType(n) : BarLineType::NORMAL;
            }
            bl->setBarLineType(t);
        } else if (btag == "spanToOffset") {
            bl->setSpanTo(e.readInt());
        } else if (btag == "spanFromOffset") {
            bl->setSpanFrom(e.readInt());
        } else if (btag == "customSubtype") {
            e.readInt();
        } else if (btag == "Articulation") {
            EngravingItem* el = Read206::readArticulation(bl, e, ctx);
            if (el->type() == ElementType::FERMATA) {
                Fermata* f = static_cast<Fermata*>(el);
                // A fermata not above goes to the lowest staff the bar reaches: staff 1 with span
                // 2 reaches staff 3, clamped to staff 2 when the score has 3 staves.
                if (f->placement() != PlacementV::ABOVE) {
                    const std::optional<unsigned> s = ctx.getBarLineSpan(bl);
                    const unsigned span = s ? *s : ctx.getStaffBarLineSpan(staffIdx);
                    // The fermata of the lowest staff the bar line reaches; never past the last staff.
                    size_t stIdx = size_t(staffIdx) + span;
                    if (score->nstaves() > 0 && stIdx >= score->nstaves()) {
                        stIdx = score->nstaves() - 1;
                    }
                    f->setTrack(stIdx * kVoices);
                    // Only the last fermata of each kind is kept.
                    delete fermataBelow;
                    fermataBelow = f;
                } else {
                    delete fermataAbove;
                    fermataAbove = f;
                }
            } else {
                bl->add(el);
            }
        } else if (!read400::TRead::readItemProperties(bl, e, ctx)) {
            e.unknown();
        }
    }
    const Fraction t = ctx.tick();
    // The segment type depends on where the bar stands and on whether this measure has used a
    // segment yet.
    st.segment = measure->getSegment(r206BarLineSegmentType(measure, t, bl, st.segment), t);
    Segment* segment = st.segment;
    bl->setParent(segment);
    segment->add(bl);
    for (Fermata* f : { fermataAbove, fermataBelow }) {
        if (f) {
            f->setParent(segment);
            segment->add(f);
        }
    }
}

// A breath mark goes after the chord or rest before it, however the file placed its tick.
void r206ReadMeasureBreath(R206MeasureState& st, XmlReader& e, read400::ReadContext& ctx, track_idx_t track)
{
    Measure* measure = st.measure;
    Breath* breath = Factory::createBreath(st.dummy->segment());
    breath->setTrack(track);
    breath->setPlacement(PlacementV::ABOVE);
    const Fraction t0 = ctx.tick();
    read400::TRead::read(breath, e, ctx);
    // A breath whose own tick moved the reading back uses that tick. Otherwise the last chord or
    // rest's tick is used.
    const Fraction prevTick = ctx.tick() < t0 ? ctx.tick() : st.lastTick;
    Fraction tick = t0;
    // The breath goes at the end of the chord or rest on its track: one at 1/4 lasting 1/4 puts it
    // at 1/2. With none there it stays at the tick where it was read.
    if (Segment* s = measure->findSegment(SegmentType::ChordRest, prevTick)) {
        if (EngravingItem* el = s->element(track)) {
            tick = prevTick + static_cast<ChordRest*>(el)->actualTicks();
        }
    }
    st.segment = measure->getSegment(SegmentType::Breath, tick);
    breath->setParent(st.segment);
    st.segment->add(breath);
}

// The end of a spanner: a spanner already read gets its length, else the end waits for it.
void r206ReadEndSpanner(XmlReader& e, read400::ReadContext& ctx, track_idx_t track)
{
    const int id = e.intAttribute("id");
    // A spanner already read gets its length from its start to here.
    if (Spanner* sp = ctx.findSpanner(id)) {
        sp->setTicks(ctx.tick() - sp->tick());
        // A missing end track takes the start track, or the current track when the start track is
        // 0.
        if (sp->track2() == nidx) {
            sp->setTrack2(sp->track() != 0 ? sp->track() : track);
        }
    } else {
        // An end before its spanner is stored. The line reader applies it when the spanner
        // arrives.
        read400::SpannerValues sv;
        sv.spannerId = id;
        sv.tick2 = ctx.tick();
        sv.track2 = track;
        ctx.addSpannerValues(sv);
    }
    e.readNext();
}

// A line started in the measure; an end read before it gives its length at once.
void r206ReadMeasureLine(const AsciiStringView& tag, R206MeasureState& st, XmlReader& e, read400::ReadContext& ctx,
                         track_idx_t track)
{
    // Made from the tag's name. A non-spanner is freed and reported.
    EngravingItem* item = Factory::createItemByName(tag, st.dummy);
    Spanner* sp = dynamic_cast<Spanner*>(item);
    if (!sp) {
        delete item;
        e.unknown();
        return;
    }
    sp->setTrack(track);
    // Start and end track are the current track until the file says otherwise, and segments from
    // construction are removed.
    sp->setTrack2(track);
    sp->setTick(ctx.tick());
    sp->eraseSpannerSegments();
    const int id = e.intAttribute("id", -1);
    // Registered under its id before reading, so ends met later can find it.
    ctx.addSpanner(id, sp);
    r206ReadLine(tag, sp, e, ctx);
    ctx.addSpanner(sp);
    // An end read earlier in the file gives the length now.
    if (const read400::SpannerValues* sv = ctx.spannerValues(id)) {
        sp->setTicks(sv->tick2 - sp->tick());
        sp->setTrack2(sv->track2);
    }
}

// Text of the old styles: system-wide styles become system text, the rest staff text; an
// empty text is dropped.
void r206ReadMeasureText(R206MeasureState& st, XmlReader& e, read400::ReadContext& ctx, track_idx_t track)
{
    st.segment = st.measure->getSegment(SegmentType::ChordRest, ctx.tick());
    Segment* segment = st.segment;
    TextReaderContext206 tctx(e);
    const String styleName = Read206::readStyleName206(tctx.xml());
    TextBase* t = nullptr;
    // These old style names become system text. Every other text is staff text.
    if (styleName == u"System" || styleName == u"Tempo" || styleName == u"Marker" || styleName == u"Jump"
        || styleName == u"Volta") {
        t = Factory::createSystemText(segment, TextStyleType::SYSTEM);
    } else {
        t = Factory::createStaffText(segment, TextStyleType::STAFF);
    }
    t->setTrack(track);
    Read206::readTextPropertyStyle206(tctx.xml(), ctx, t, t);
    r206ReadTextChildren(tctx, ctx, t);
    // An empty text is freed instead of being added.
    if (t->xmlText().empty()) {
        LOGD() << "empty text dropped";
        delete t;
    } else {
        t->setParent(segment);
        segment->add(t);
    }
}

// The annotations read by their own type's reader into the chord-rest segment at the tick.
void r206ReadMeasureAnnotation(const AsciiStringView& tag, R206MeasureState& st, XmlReader& e,
                               read400::ReadContext& ctx, track_idx_t track)
{
    // Images are skipped whole while the global noImages flag is set.
    if (tag == "Image" && Quenor::noImages) {
        e.skipCurrentElement();
        return;
    }
    st.segment = st.measure->getSegment(SegmentType::ChordRest, ctx.tick());
    Segment* segment = st.segment;
    EngravingItem* item = Factory::createItemByName(tag, segment);
    if (!item) {
        e.unknown();
        return;
    }
    item->setTrack(track);
    read400::TRead::readItem(item, e, ctx);
    // Only these three types with a staff get their placement worked out from their offsets.
    if (item->staff() && (tag == "InstrumentChange" || tag == "FretDiagram" || tag == "Harmony")) {
        Read206::adjustPlacement(item);
    }
    item->setParent(segment);
    segment->add(item);
}

// The measure's own flags and spacers. False when the tag is none of them.
bool r206ReadMeasureFlag(const AsciiStringView& tag, Measure* measure, int staffIdx, XmlReader& e,
                         read400::ReadContext& ctx)
{
    // The old "vspacer" means the downward spacer.
    if (tag == "vspacer" || tag == "vspacerDown") {
        r206ReadSpacer(measure, e, staffIdx, SpacerType::DOWN);
    } else if (tag == "vspacerUp") {
        r206ReadSpacer(measure, e, staffIdx, SpacerType::UP);
    } else if (tag == "startRepeat") {
        measure->setRepeatStart(true);
        // An empty element, so one step leaves it.
        e.readNext();
    } else if (tag == "endRepeat") {
        measure->setRepeatCount(e.readInt());
        measure->setRepeatEnd(true);
    } else if (tag == "irregular") {
        measure->setIrregular(e.readInt() != 0);
    } else if (tag == "breakMultiMeasureRest") {
        measure->setBreakMultiMeasureRest(e.readInt() != 0);
    } else if (tag == "noOffset") {
        measure->setNoOffset(e.readInt());
    } else if (tag == "measureNumberMode") {
        measure->setMeasureNumberMode(MeasureNumberMode(int8_t(e.readInt())));
    } else if (tag == "visible") {
        measure->setStaffVisible(size_t(staffIdx), e.readInt() != 0);
    } else if (tag == "slashStyle") {
        measure->setStaffStemless(size_t(staffIdx), e.readInt() != 0);
    } else if (tag == "stretch") {
        e.skipCurrentElement();
    } else if (tag == "multiMeasureRest") {
        // A multi-measure rest takes the tick of the last measure read, where its run starts.
        MeasureBase* last = ctx.lastMeasure();
        if (!last) {
            // A multi-measure rest needs the measure it stands for before it.
            LOGD() << "multi-measure rest before any measure: ignored";
            e.skipCurrentElement();
            return true;
        }
        measure->setMMRestCount(e.readInt());
        measure->setTick(last->tick());
        ctx.setTick(last->tick());
    } else {
        return false;
    }
    return true;
}

void r206ReadMeasure(Measure* measure, int staffIdx, XmlReader& e, read400::ReadContext& ctx)
{
    R206MeasureState st;
    st.measure = measure;
    st.staffIdx = staffIdx;
    if (!r206ReadMeasureHeader(measure, staffIdx, e, ctx, st.hasLen)) {
        return;
    }
    // After this: the measure has its tick, its length and a record for the staff.

    st.staff = ctx.staff(staffIdx);
    // A stretch with a zero part becomes 1/1, so divisions by it stay defined.
    st.timeStretch = st.staff ? st.staff->timeStretch(measure->tick()) : Fraction(1, 1);
    if (st.timeStretch.numerator() == 0 || st.timeStretch.denominator() == 0) {
        st.timeStretch = Fraction(1, 1);
    }
    st.lastTick = ctx.tick();
    st.dummy = ctx.dummy();
    compat::DummyElement* dummy = st.dummy;

    while (e.readNextStartElement()) {
        const AsciiStringView tag(e.name());
        // Taken for each tag from the context, which tags such as "track" may change.
        const track_idx_t track = r206Track(ctx);
        if (tag == "move") {
            // "move" gives a tick relative to the measure's start.
            ctx.setTick(e.readFraction() + measure->tick());
        } else if (tag == "tick") {
            if (!r206ReadTick(e, ctx)) {
                // The read ends: what is pending is released below.
                break;
            }
            // A tick tag also counts as the last chord-rest tick for breaths.
            st.lastTick = ctx.tick();
        } else if (tag == "Chord") {
            r206ReadMeasureChord(st, e, ctx, track);
        } else if (tag == "Rest") {
            r206ReadMeasureRest(st, e, ctx, track);
        } else if (tag == "RepeatMeasure") {
            st.segment = measure->getSegment(SegmentType::ChordRest, ctx.tick());
            MeasureRepeat* rm = Factory::createMeasureRepeat(st.segment);
            rm->setTrack(track);
            rm->setParent(st.segment);
            r206ReadRest(rm, e, ctx);
            // An old measure repeat covers one measure, and its rest advances the tick by the
            // whole measure.
            rm->setNumMeasures(1);
            measure->setMeasureRepeatCount(1, size_t(staffIdx));
            st.segment->add(rm);
            st.lastTick = ctx.tick();
            ctx.incTick(measure->ticks());
        } else if (tag == "Clef") {
            r206ReadMeasureClef(st, e, ctx, track);
        } else if (tag == "TimeSig") {
            r206ReadMeasureTimeSig(st, e, ctx, track);
        } else if (tag == "KeySig") {
            r206ReadMeasureKeySig(st, e, ctx, track);
        } else if (tag == "BarLine") {
            r206ReadMeasureBarLine(st, e, ctx, track);
        } else if (tag == "sysInitBarLineType") {
            const AsciiStringView text = e.readAsciiText();
            // The type of the bar line that begins the system, at the measure's start.
            st.segment = measure->getSegment(SegmentType::BeginBarLine, measure->tick());
            BarLine* bl = Factory::createBarLine(st.segment);
            bl->setTrack(track);
            bl->setBarLineType(TConv::fromXml(text, BarLineType::NORMAL));
            bl->setParent(st.segment);
            st.segment->add(bl);
        } else if (tag == "Breath") {
            r206ReadMeasureBreath(st, e, ctx, track);
        } else if (tag == "endSpanner") {
            r206ReadEndSpanner(e, ctx, track);
        } else if (tag == "Slur") {
            Slur* sl = Factory::createSlur(dummy);
            sl->setTick(ctx.tick());
            Read206::readSlur206(e, ctx, sl);
            // An end stored before this slur gives its end tick and track.
            if (const read400::SpannerValues* sv = ctx.spannerValues(ctx.spannerId(sl))) {
                sl->setTick2(sv->tick2);
                sl->setTrack2(sv->track2);
            }
            ctx.addSpanner(sl);
        } else if (tag == "HairPin" || tag == "Ottava" || tag == "Pedal" || tag == "Trill" || tag == "TextLine"
                   || tag == "Volta") {
            r206ReadMeasureLine(tag, st, e, ctx, track);
        } else if (tag == "Text" || tag == "StaffText") {
            r206ReadMeasureText(st, e, ctx, track);
        } else if (tag == "Dynamic") {
            st.segment = measure->getSegment(SegmentType::ChordRest, ctx.tick());
            Dynamic* d = Factory::createDynamic(st.segment);
            d->setTrack(track);
            r206ReadDynamic(d, e, ctx);
            d->setParent(st.segment);
            st.segment->add(d);
        } else if (tag == "RehearsalMark") {
            st.segment = measure->getSegment(SegmentType::ChordRest, ctx.tick());
            RehearsalMark* m = Factory::createRehearsalMark(st.segment);
            m->setTrack(track);
            Read206::readText206(e, ctx, m, m);
            m->setParent(st.segment);
            st.segment->add(m);
        } else if (tag == "Tempo") {
            st.segment = measure->getSegment(SegmentType::ChordRest, ctx.tick());
            TempoText* t = Factory::createTempoText(st.segment);
            t->setTrack(track);
            r206ReadTempoText(t, e, ctx);
            t->setParent(st.segment);
            st.segment->add(t);
        } else if (tag == "Marker" || tag == "Jump") {
            EngravingItem* item = Factory::createItemByName(tag, dummy);
            if (!item) {
                e.unknown();
                continue;
            }
            item->setTrack(track);
            if (tag == "Marker") {
                r206ReadMarker(static_cast<Marker*>(item), e, ctx);
            } else {
                read400::TRead::readItem(item, e, ctx);
            }
            measure->add(item);
        } else if (tag == "MeasureNumber") {
            MeasureNumber* no = new MeasureNumber(measure);
            Read206::readText206(e, ctx, no, measure);
            no->setTrack(track);
            no->setParent(measure);
            measure->add(no);
        } else if (tag == "Harmony" || tag == "FretDiagram" || tag == "TremoloBar" || tag == "Symbol"
                   || tag == "InstrumentChange" || tag == "StaffState" || tag == "FiguredBass" || tag == "Image") {
            r206ReadMeasureAnnotation(tag, st, e, ctx, track);
        } else if (tag == "Beam") {
            // A beam has no parent while it is read. Chords join it by id through the context.
            Beam* beam = Factory::createBeam(dummy->system());
            beam->setTrack(track);
            read400::TRead::read(beam, e, ctx);
            beam->setParent(nullptr);
            ctx.addBeam(beam);
        } else if (tag == "Tuplet") {
            Tuplet* tuplet = Factory::createTuplet(measure);
            tuplet->setTrack(track);
            tuplet->setTick(ctx.tick());
            tuplet->setParent(measure);
            // Registered by id after reading, for the chords and rests that name it.
            Read206::readTuplet206(tuplet, e, ctx);
            ctx.addTuplet(tuplet);
        } else if (tag == "Segment") {
            // Applies to the last segment used. With none, the tag is reported.
            if (st.segment) {
                read400::TRead::read(st.segment, e, ctx);
            } else {
                e.unknown();
            }
        } else if (tag == "SystemDivider") {
            SystemDivider* sd = new SystemDivider(dummy->system());
            read400::TRead::read(sd, e, ctx);
            measure->add(sd);
        } else if (tag == "Ambitus") {
            st.segment = measure->getSegment(SegmentType::Ambitus, ctx.tick());
            Ambitus* range = Factory::createAmbitus(st.segment);
            r206ReadAmbitus(range, e, ctx);
            range->setParent(st.segment);
            // The ambitus sits on the staff's first track: track 6 becomes 4.
            range->setTrack(track & ~size_t(3));
            st.segment->add(range);
        } else if (!r206ReadMeasureFlag(tag, measure, staffIdx, e, ctx)
                   && !read400::TRead::readProperties(static_cast<MeasureBase*>(measure), e, ctx)) {
            e.unknown();
        }
        // Chords, rests and moves may not take the voice out of its measure's reach.
        if (!rw::checkReadVoicePosition(e, measure, ctx.tick())) {
            break;
        }
    }
    // After this: every tag of the staff's measure is read; grace chords still waiting have no main chord.

    ctx.checkTuplets();
    measure->connectTremolo();
    for (Chord* gc : st.graceNotes) {
        // Grace chords need a main chord to hang on; without one they have no place.
        LOGD() << "grace chord without a main chord: deleted";
        delete gc;
    }
}
}
}
