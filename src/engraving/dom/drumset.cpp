/*
 * Holds a 128-entry table that maps each MIDI pitch to the drum shown for it, answers lookups and
 * pitch navigation, and reads and writes the table as Drum elements. An entry counts as a drum
 * only while its name is non-empty: isValid, the save loop and the shortcut and line searches all
 * skip unnamed entries. Out-of-range pitches never index the array. Readers get a shared empty
 * entry, editors get null and loading skips the element. The process-wide default set is built
 * lazily, once, from the General MIDI table below.
 */
#include "drumset.h"

#include <algorithm>
#include <mutex>

#include "global/log.h"
#include "global/translation.h"

#include "engraving/rw/xmlreader.h"
#include "engraving/rw/xmlwriter.h"
#include "engraving/types/symnames.h"
#include "engraving/types/typesconv.h"

using namespace tes::engraving;

namespace tes::engraving {
// Stays null until initDrumset has run, so it is only safe to dereference directly after
// defaultDrumset or initDrumset has been called.
Drumset* smDrumset = nullptr;

// Calls initDrumset on every use; after the first build the once flag reduces that to a check, so
// the reference always points at a finished set.
const Drumset& defaultDrumset()
{
    Drumset::initDrumset();
    return *smDrumset;
}
}

namespace {
// One row of the default table; rows with a customHead pair it with the custom head group, and
// that glyph then fills all four head slots.
struct DrumsetDefaultRow {
    int pitch;
    NoteHeadGroup head;
    int line;
    DirectionV stem;
    int voice;
    const char* customHead; // the glyph of all four heads of a custom head group
};

constexpr NoteHeadGroup kDrumsetCustom = NoteHeadGroup::HEAD_CUSTOM;

// The General MIDI percussion pitches with their notation on a five-line percussion staff.
const DrumsetDefaultRow kDrumsetDefaultRows[] = {
    { 27, NoteHeadGroup::HEAD_SLASH, 8, DirectionV::UP, 0, nullptr },
    { 28, kDrumsetCustom, 4, DirectionV::UP, 0, "noteheadSlashX" },
    { 29, NoteHeadGroup::HEAD_SLASH, 6, DirectionV::UP, 0, nullptr },
    { 30, NoteHeadGroup::HEAD_SLASH, 6, DirectionV::UP, 0, nullptr },
    { 31, NoteHeadGroup::HEAD_PLUS, -1, DirectionV::UP, 0, nullptr },
    { 32, NoteHeadGroup::HEAD_PLUS, 10, DirectionV::UP, 0, nullptr },
    { 33, NoteHeadGroup::HEAD_CROSS, 10, DirectionV::UP, 0, nullptr },
    { 34, NoteHeadGroup::HEAD_TRIANGLE_UP, 10, DirectionV::UP, 0, nullptr },
    { 35, NoteHeadGroup::HEAD_NORMAL, 8, DirectionV::UP, 1, nullptr },
    { 36, NoteHeadGroup::HEAD_NORMAL, 7, DirectionV::DOWN, 1, nullptr },
    { 37, NoteHeadGroup::HEAD_SLASHED1, 3, DirectionV::UP, 0, nullptr },
    { 38, NoteHeadGroup::HEAD_NORMAL, 3, DirectionV::UP, 0, nullptr },
    { 39, NoteHeadGroup::HEAD_PLUS, -2, DirectionV::UP, 0, nullptr },
    { 40, NoteHeadGroup::HEAD_SLASH, 3, DirectionV::UP, 0, nullptr },
    { 41, NoteHeadGroup::HEAD_NORMAL, 6, DirectionV::UP, 0, nullptr },
    { 42, NoteHeadGroup::HEAD_CROSS, -1, DirectionV::UP, 0, nullptr },
    { 43, NoteHeadGroup::HEAD_NORMAL, 5, DirectionV::UP, 0, nullptr },
    { 44, NoteHeadGroup::HEAD_CROSS, 9, DirectionV::UP, 1, nullptr },
    { 45, NoteHeadGroup::HEAD_NORMAL, 4, DirectionV::UP, 0, nullptr },
    { 46, NoteHeadGroup::HEAD_XCIRCLE, -1, DirectionV::UP, 0, nullptr },
    { 47, NoteHeadGroup::HEAD_NORMAL, 2, DirectionV::UP, 0, nullptr },
    { 48, NoteHeadGroup::HEAD_NORMAL, 1, DirectionV::UP, 0, nullptr },
    { 49, NoteHeadGroup::HEAD_CROSS, -2, DirectionV::UP, 0, nullptr },
    { 50, NoteHeadGroup::HEAD_NORMAL, 0, DirectionV::UP, 0, nullptr },
    { 51, NoteHeadGroup::HEAD_CROSS, 0, DirectionV::UP, 0, nullptr },
    { 52, kDrumsetCustom, -3, DirectionV::UP, 0, "noteheadHeavyXHat" },
    { 53, NoteHeadGroup::HEAD_DIAMOND, 0, DirectionV::UP, 0, nullptr },
    { 54, NoteHeadGroup::HEAD_DIAMOND, 6, DirectionV::UP, 0, nullptr },
    { 55, NoteHeadGroup::HEAD_CROSS, -4, DirectionV::UP, 0, nullptr },
    { 56, NoteHeadGroup::HEAD_TRIANGLE_DOWN, 0, DirectionV::UP, 0, nullptr },
    { 57, NoteHeadGroup::HEAD_CROSS, -3, DirectionV::UP, 0, nullptr },
    { 58, NoteHeadGroup::HEAD_TI, 0, DirectionV::UP, 0, nullptr },
    { 59, NoteHeadGroup::HEAD_CROSS, 2, DirectionV::UP, 0, nullptr },
    { 60, NoteHeadGroup::HEAD_NORMAL, -1, DirectionV::UP, 0, nullptr },
    { 61, NoteHeadGroup::HEAD_NORMAL, 0, DirectionV::UP, 0, nullptr },
    { 62, kDrumsetCustom, 1, DirectionV::UP, 0, "noteheadXOrnate" },
    { 63, NoteHeadGroup::HEAD_NORMAL, 1, DirectionV::UP, 0, nullptr },
    { 64, NoteHeadGroup::HEAD_NORMAL, 2, DirectionV::UP, 0, nullptr },
    { 65, NoteHeadGroup::HEAD_NORMAL, 5, DirectionV::UP, 0, nullptr },
    { 66, NoteHeadGroup::HEAD_NORMAL, 7, DirectionV::UP, 0, nullptr },
    { 67, NoteHeadGroup::HEAD_TRIANGLE_DOWN, -2, DirectionV::UP, 0, nullptr },
    { 68, NoteHeadGroup::HEAD_TRIANGLE_DOWN, -1, DirectionV::UP, 0, nullptr },
    { 69, NoteHeadGroup::HEAD_DIAMOND, 2, DirectionV::UP, 0, nullptr },
    { 70, NoteHeadGroup::HEAD_DIAMOND, 4, DirectionV::UP, 0, nullptr },
    { 71, NoteHeadGroup::HEAD_CROSS, -3, DirectionV::UP, 0, nullptr },
    { 72, NoteHeadGroup::HEAD_TI, -3, DirectionV::UP, 0, nullptr },
    { 73, NoteHeadGroup::HEAD_CROSS, -1, DirectionV::UP, 0, nullptr },
    { 74, NoteHeadGroup::HEAD_SLASHED1, -1, DirectionV::UP, 0, nullptr },
    { 75, NoteHeadGroup::HEAD_LA, 0, DirectionV::UP, 0, nullptr },
    { 76, NoteHeadGroup::HEAD_LA, 5, DirectionV::UP, 0, nullptr },
    { 77, NoteHeadGroup::HEAD_LA, 7, DirectionV::UP, 0, nullptr },
    { 78, NoteHeadGroup::HEAD_CROSS, 8, DirectionV::UP, 0, nullptr },
    { 79, NoteHeadGroup::HEAD_SLASHED2, 8, DirectionV::UP, 0, nullptr },
    { 80, NoteHeadGroup::HEAD_CROSS, 0, DirectionV::UP, 0, nullptr },
    { 81, NoteHeadGroup::HEAD_TRIANGLE_UP, 0, DirectionV::UP, 0, nullptr },
    { 82, NoteHeadGroup::HEAD_DIAMOND, 5, DirectionV::UP, 0, nullptr },
    { 83, NoteHeadGroup::HEAD_TRIANGLE_DOWN, 3, DirectionV::UP, 0, nullptr },
    { 84, NoteHeadGroup::HEAD_TI, 2, DirectionV::UP, 0, nullptr },
    { 85, NoteHeadGroup::HEAD_LA, 2, DirectionV::UP, 0, nullptr },
    { 86, kDrumsetCustom, 4, DirectionV::UP, 0, "noteheadSlashX" },
    { 87, NoteHeadGroup::HEAD_SLASH, 4, DirectionV::UP, 0, nullptr },
};

// The shared bounds test used before any indexing: pitches 0 to kPitches - 1 pass, so -1 and 128
// both fail.
bool drumsetPitchInRange(int pitch)
{
    return pitch >= 0 && pitch < Drumset::kPitches;
}
}

const DrumInstrument& Drumset::drum(int pitch) const
{
    // A single function-local empty entry answers every out-of-range pitch. Callers thus get a
    // reference without checking bounds themselves, and it keeps the DrumInstrument defaults: no
    // name, head group -1 and an AUTO stem.
    static const DrumInstrument none;
    if (!drumsetPitchInRange(pitch)) {
        return none;
    }
    return m_drums[size_t(pitch)];
}

DrumInstrument* Drumset::drumForEdit(int pitch)
{
    if (!drumsetPitchInRange(pitch)) {
        return nullptr;
    }
    return &m_drums[size_t(pitch)];
}

orva::String Drumset::translatedName(int pitch) const
{
    return orva::mtrc("engraving/drumset", drum(pitch).name);
}

SymId Drumset::noteHeads(int pitch, NoteHeadType t) const
{
    // A head type's numeric value indexes the four-slot noteheads array; any type whose value lies
    // outside 0-3 gets noSym instead of a read past the array.
    const int i = static_cast<int>(t);
    if (i < 0 || i >= 4) {
        return SymId::noSym;
    }
    return drum(pitch).noteheads[size_t(i)];
}

bool Drumset::operator==(const Drumset& o) const
{
    if (m_percussionPanelColumns != o.m_percussionPanelColumns) {
        return false;
    }
    // Every one of the 128 entries is compared, unnamed ones included.
    for (size_t i = 0; i < m_drums.size(); ++i) {
        const DrumInstrument& a = m_drums[i];
        const DrumInstrument& b = o.m_drums[i];
        // DrumInstrument's own == leaves out the panel place, so row and column are compared here
        // as well.
        if (!(a == b) || a.panelRow != b.panelRow || a.panelColumn != b.panelColumn) {
            return false;
        }
    }
    return true;
}

int Drumset::pitchForShortcut(const orva::String& shortcut) const
{
    if (shortcut.empty()) {
        return -1;
    }
    for (int p = 0; p < kPitches; ++p) {
        const DrumInstrument& d = m_drums[size_t(p)];
        // Leftover shortcuts on an entry without a name are never returned, and the ascending scan
        // makes the lowest pitch win when shortcuts repeat.
        if (!d.name.empty() && d.shortcut == shortcut) {
            return p;
        }
    }
    return -1;
}

int Drumset::defaultPitchForLine(int line) const
{
    int first = -1;
    for (int p = 0; p < kPitches; ++p) {
        const DrumInstrument& d = m_drums[size_t(p)];
        if (d.name.empty() || d.line != line) {
            continue;
        }
        if (d.notehead == NoteHeadGroup::HEAD_NORMAL) {
            return p;
        }
        if (first < 0) {
            first = p;
        }
    }
    return first;
}

int Drumset::nextPitch(int pitch) const
{
    // Searches upward from the next pitch, with max(…, 0) letting a negative start begin at 0. In
    // the default set (named 27-87), nextPitch(30) is 31 and nextPitch(-5) is 27.
    for (int p = std::max(pitch + 1, 0); p < kPitches; ++p) {
        if (isValid(p)) {
            return p;
        }
    }
    // Wraps to the bottom and scans up to the start pitch itself, so a set with one drum returns
    // that drum, and nextPitch(87) in the default set wraps to 27.
    for (int p = 0; p <= std::min(pitch, kPitches - 1); ++p) {
        if (isValid(p)) {
            return p;
        }
    }
    // Reached only when no entry is named, for example after clear.
    return 0;
}

int Drumset::prevPitch(int pitch) const
{
    // Mirrors nextPitch, going down from pitch - 1 and capped at 127, so a start of 200 scans from
    // 127.
    for (int p = std::min(pitch - 1, kPitches - 1); p >= 0; --p) {
        if (isValid(p)) {
            return p;
        }
    }
    // Wraps from 127 down to the start pitch, so prevPitch(27) in the default set yields 87.
    for (int p = kPitches - 1; p >= std::max(pitch, 0); --p) {
        if (isValid(p)) {
            return p;
        }
    }
    return 0;
}

DrumInstrumentVariant Drumset::findVariant(int pitch, const std::vector<orva::String>& articulationNames,
                                           TremoloType tremolo) const
{
    // Variants are tried in stored order and the first match wins. The tremolo must match exactly,
    // so a caller passing INVALID_TREMOLO only finds variants whose tremolo was never set.
    for (const DrumInstrumentVariant& v : drum(pitch).variants) {
        if (v.tremolo != tremolo) {
            continue;
        }
        bool articulationsMatch = false;
        if (articulationNames.empty()) {
            articulationsMatch = v.articulationName.empty();
        } else {
            // Each variant holds one articulation name, so two different given names never match,
            // while one name given twice does.
            articulationsMatch = std::all_of(articulationNames.begin(), articulationNames.end(),
                                             [&v](const orva::String& n) { return n == v.articulationName; });
        }
        if (articulationsMatch) {
            return v;
        }
    }
    return DrumInstrumentVariant();
}

void Drumset::clear()
{
    // The panel column count is left as it is. Afterwards isValid is false for every pitch, and
    // nextPitch and prevPitch return 0.
    for (DrumInstrument& d : m_drums) {
        d.name.clear();
        d.shortcut.clear();
        d.notehead = NoteHeadGroup(-1);
        d.variants.clear();
        d.panelRow = -1;
        d.panelColumn = -1;
    }
}

void Drumset::save(XmlWriter& xml) const
{
    // Gives the write order of the four heads inside a noteheads element; each type's numeric
    // value also indexes noteheads, the same mapping noteHeads and readDrumProperties use.
    static constexpr NoteHeadType headTypes[] = { NoteHeadType::HEAD_WHOLE, NoteHeadType::HEAD_HALF,
                                                  NoteHeadType::HEAD_QUARTER, NoteHeadType::HEAD_BREVIS };
    xml.tag("percussionPanelColumns", m_percussionPanelColumns);
    for (int p = 0; p < kPitches; ++p) {
        const DrumInstrument& d = m_drums[size_t(p)];
        // Unnamed pitches leave no element, so the file holds only defined drums, each keyed by
        // its pitch attribute.
        if (d.name.empty()) {
            continue;
        }
        xml.startElement("Drum", { { "pitch", p } });
        const bool custom = d.notehead == NoteHeadGroup::HEAD_CUSTOM;
        // A custom group is written as a normal head followed by a noteheads block. On reading,
        // the later noteheads element turns the group back into HEAD_CUSTOM, so this order
        // matters.
        xml.tag("head", TConv::toXml(custom ? NoteHeadGroup::HEAD_NORMAL : d.notehead).ascii());
        if (custom) {
            xml.startElement("noteheads");
            for (NoteHeadType t : headTypes) {
                xml.tag(TConv::toXml(t), SymNames::nameForSymId(d.noteheads[size_t(t)]).ascii());
            }
            xml.endElement();
        }
        xml.tag("line", d.line);
        xml.tag("voice", d.voice);
        xml.tag("name", d.name);
        // The stem is stored as its integer value, and readDrumProperties clamps it to 0-2 when
        // reading it back.
        xml.tag("stem", static_cast<int>(d.stemDirection));
        if (!d.shortcut.empty()) {
            xml.tag("shortcut", d.shortcut);
        }
        if (!d.variants.empty()) {
            xml.startElement("variants");
            for (const DrumInstrumentVariant& v : d.variants) {
                xml.startElement("variant", { { "pitch", v.pitch } });
                if (!v.articulationName.empty()) {
                    xml.tag("articulation", v.articulationName);
                }
                if (v.tremolo != TremoloType::INVALID_TREMOLO) {
                    xml.tag("tremolo", TConv::toXml(v.tremolo).ascii());
                }
                xml.endElement();
            }
            xml.endElement();
        }
        // Row and column are written as a pair, and only when both are placed.
        if (d.panelRow >= 0 && d.panelColumn >= 0) {
            xml.tag("panelRow", d.panelRow);
            xml.tag("panelColumn", d.panelColumn);
        }
        xml.endElement();
    }
}

void Drumset::loadDrum(XmlReader& e)
{
    // A missing pitch attribute reads as -1 and so takes the same skip path as 128 or any other
    // out-of-range value.
    const int pitch = e.intAttribute("pitch", -1);
    if (!drumsetPitchInRange(pitch)) {
        LOGD() << "load drumset: invalid pitch " << pitch;
        e.skipCurrentElement();
        return;
    }
    // Children are applied to the existing entry one at a time, so properties missing from the
    // file keep whatever the entry already held.
    while (e.readNextStartElement()) {
        if (!readDrumProperties(e, pitch)) {
            e.unknown();
        }
    }
}

bool Drumset::readDrumProperties(XmlReader& e, int pitch)
{
    if (!drumsetPitchInRange(pitch)) {
        return false;
    }
    // Values are written straight into the entry, so a later duplicate tag overwrites an earlier
    // one.
    DrumInstrument& d = m_drums[size_t(pitch)];
    const orva::AsciiStringView tag(e.name());
    // Values from files are held to what note entry and layout can use: a drum's voice
    // indexes the four voices of a staff and its stem one of three directions.
    if (tag == "voice") {
        d.voice = std::clamp(e.readInt(), 0, 3);
    } else if (tag == "line") {
        // Line and panel places are stored as read, without clamping.
        d.line = e.readInt();
    } else if (tag == "stem") {
        d.stemDirection = static_cast<DirectionV>(std::clamp(e.readInt(), 0, 2));
    } else if (tag == "panelRow") {
        d.panelRow = e.readInt();
    } else if (tag == "panelColumn") {
        d.panelColumn = e.readInt();
    } else if (tag == "head") {
        const orva::ByteArray token = e.readText().toAscii();
        // An unknown head name falls back to HEAD_NORMAL. The text is first copied into an ASCII
        // buffer that stays alive while the view over it is parsed.
        d.notehead = TConv::fromXml(orva::AsciiStringView(token.constChar()), NoteHeadGroup::HEAD_NORMAL);
    } else if (tag == "name") {
        d.name = e.readText();
    } else if (tag == "shortcut") {
        d.shortcut = e.readText();
    } else if (tag == "noteheads") {
        // Because this is set before the heads are read, a head tag that comes after noteheads
        // would turn the group back into a built-in one.
        d.notehead = NoteHeadGroup::HEAD_CUSTOM;
        while (e.readNextStartElement()) {
            const NoteHeadType t = TConv::fromXml(e.name(), NoteHeadType::HEAD_AUTO);
            const int i = static_cast<int>(t);
            if (i < 0 || i >= 4) {
                // Skipped here rather than ending the drum: the reader stays in step with the file.
                e.unknown();
                continue;
            }
            // Each recognised type replaces one slot; slots not named in the file keep their
            // earlier symbols.
            d.noteheads[size_t(i)] = SymNames::symIdByName(e.readText());
        }
    } else if (tag == "variants") {
        while (e.readNextStartElement()) {
            if (e.name() != "variant") {
                e.unknown();
                continue;
            }
            DrumInstrumentVariant v;
            // Held to -1 through 127: a missing attribute stays -1 and 300 becomes 127.
            v.pitch = std::clamp(e.intAttribute("pitch", -1), -1, kPitches - 1);
            while (e.readNextStartElement()) {
                const orva::AsciiStringView vtag(e.name());
                if (vtag == "tremolo") {
                    const orva::ByteArray token = e.readText().toAscii();
                    v.tremolo = TConv::fromXml(orva::AsciiStringView(token.constChar()), TremoloType::INVALID_TREMOLO);
                } else if (vtag == "articulation") {
                    v.articulationName = e.readText();
                } else {
                    e.unknown();
                }
            }
            // Variants are appended, so loading onto an entry that already has variants adds to
            // them.
            d.variants.push_back(v);
        }
    } else {
        return false;
    }
    return true;
}

void Drumset::initDrumset()
{
    static std::once_flag once;
    // Concurrent first callers wait until one of them has built the set, and all of them then see
    // smDrumset assigned.
    std::call_once(once, [] {
        Drumset* ds = new Drumset();
        // Every entry is reset explicitly; the stem starts UP here, while a plain DrumInstrument
        // defaults to AUTO.
        for (DrumInstrument& d : ds->m_drums) {
            d.name.clear();
            d.shortcut.clear();
            d.notehead = NoteHeadGroup(-1);
            d.line = 0;
            d.voice = 0;
            d.stemDirection = DirectionV::UP;
            d.panelRow = -1;
            d.panelColumn = -1;
        }
        for (const DrumsetDefaultRow& row : kDrumsetDefaultRows) {
            DrumInstrument& d = ds->m_drums[size_t(row.pitch)];
            d.name = TConv::userName(DrumNum(row.pitch));
            d.notehead = row.head;
            d.line = row.line;
            d.stemDirection = row.stem;
            d.voice = row.voice;
            // The panel is filled row by row from pitch 27 in rows of eight, matching the default
            // column count. For example, pitch 38 is 11 past 27, giving row 1, column 3.
            d.panelRow = (row.pitch - 27) / 8;
            d.panelColumn = (row.pitch - 27) % 8;
            if (row.customHead) {
                // All four head types get the same glyph, so the custom head keeps one shape for
                // every duration.
                d.noteheads.fill(SymNames::symIdByName(orva::AsciiStringView(row.customHead)));
            }
        }
        // The set is published only after it is complete.
        smDrumset = ds;
    });
}
