/*
 * Keeps a global catalogue of instrument groups with their templates, families, genres, MIDI
 * articulations and score orders, loaded from an XML file and then searched when instruments are
 * created or matched. loadInstrumentTemplates reads the root element. Genre and Family entries are
 * found or created by id, groups are merged by id, and each group reads its templates. A template
 * can copy another through an init or ref tag, so the copied one must come earlier in the file.
 * The search functions look up a template by id, track name, MusicXML id, MIDI bank and program,
 * or by scoring names; combinedTemplateSearch weighs many properties of an existing Instrument.
 * The global vectors own their objects until clearInstrumentTemplates, and a template's write()
 * leaves out the values its read() already defaults to.
 */
#include "instrtemplate.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <regex>

#include "global/io/file.h"
#include "global/log.h"
#include "global/translation.h"

#include "engraving/rw/read400/tread.h"
#include "engraving/rw/write/twrite.h"
#include "engraving/rw/xmlreader.h"
#include "engraving/rw/xmlwriter.h"
#include "engraving/types/typesconv.h"

#include "drumset.h"

using namespace tes::engraving;
using orva::String;

namespace tes::engraving {
// Each group is owned by raw pointer and freed by clearInstrumentTemplates. Every lookup below
// walks groups in this order, so earlier groups win ties.
std::vector<InstrumentGroup*> instrumentGroups;
// Families are found or created by id in instrtemplReadRoot, and templates point into this list.
std::vector<InstrumentFamily*> instrumentFamilies;
// Genres are found or created by id; templates link to them through linkGenre.
std::vector<InstrumentGenre*> instrumentGenres;
// Each new template starts from a copy of this list, and a template's write() leaves out any
// articulation equal to an entry here.
std::vector<MidiArticulation> articulation;
// Score orders are appended in file order and never merged.
std::vector<ScoreOrder> instrumentOrders;
}

InstrumentTemplate::InstrumentTemplate() = default;

// Copies through init, so the drumset becomes a separate Drumset rather than a shared one.
InstrumentTemplate::InstrumentTemplate(const InstrumentTemplate& other)
{
    init(other);
}

// Self-assignment is skipped; otherwise this copies through init like the copy constructor.
InstrumentTemplate& InstrumentTemplate::operator=(const InstrumentTemplate& other)
{
    if (this != &other) {
        init(other);
    }
    return *this;
}

InstrumentTemplate::~InstrumentTemplate() = default;

void InstrumentTemplate::init(const InstrumentTemplate& t)
{
    // The articulation list stays the template's own.
    id = t.id;
    soundId = t.soundId;
    trackName = t.trackName;
    longNames = t.longNames;
    shortNames = t.shortNames;
    musicXmlId = t.musicXmlId;
    staffCount = t.staffCount;
    trait = t.trait;
    minPitchA = t.minPitchA;
    maxPitchA = t.maxPitchA;
    minPitchP = t.minPitchP;
    maxPitchP = t.maxPitchP;
    transpose = t.transpose;
    useDrumset = t.useDrumset;
    // Each template owns its drumset, so a null source drumset also frees any drumset this
    // template had.
    drumset = t.drumset ? std::make_unique<Drumset>(*t.drumset) : nullptr;
    stringData = t.stringData;
    midiActions = t.midiActions;
    channel = t.channel;
    family = t.family;
    clefTypes = t.clefTypes;
    singleNoteDynamics = t.singleNoteDynamics;
    glissandoStyle = t.glissandoStyle;
    description = t.description;
    sequenceOrder = t.sequenceOrder;
    staffGroup = t.staffGroup;
    staffTypePreset = t.staffTypePreset;
    genres = t.genres;
    staffLines = t.staffLines;
    bracket = t.bracket;
    bracketSpan = t.bracketSpan;
    barlineSpan = t.barlineSpan;
    smallStaff = t.smallStaff;
    extended = t.extended;
    // InstrumentGroup::read overwrites groupId afterwards for every template in its group.
    groupId = t.groupId;
}

// Staves beyond staffCount or kMaxStaves reuse the first staff's clefs; for example, staffIdx 5 on
// a two-staff template returns clefTypes[0].
ClefTypeList InstrumentTemplate::clefType(size_t staffIdx) const
{
    if (staffIdx < staffCount && staffIdx < kMaxStaves) {
        return clefTypes[staffIdx];
    }
    return clefTypes[0];
}

// Deletes the templates this group owns and empties the list, so earlier pointers to them are
// freed.
void InstrumentGroup::clear()
{
    for (InstrumentTemplate* t : instrumentTemplates) {
        delete t;
    }
    instrumentTemplates.clear();
}

// Adds up the template counts of all loaded groups into totalInstrTemplates, so the index carries
// the catalogue size at the time it is built.
InstrumentIndex::InstrumentIndex(int g, int t, InstrumentTemplate* it)
    : groupIndex(g), instrTemplateIndex(t), instrTemplate(it)
{
    for (const InstrumentGroup* group : instrumentGroups) {
        totalInstrTemplates += group->instrumentTemplates.size();
    }
}

// Frees every group, family and genre and empties all five global lists; any such pointer obtained
// earlier is then freed. After this, loadInstrumentTemplates fills the lists from scratch.
void tes::engraving::clearInstrumentTemplates()
{
    for (InstrumentGroup* g : instrumentGroups) {
        delete g;
    }
    instrumentGroups.clear();
    for (InstrumentFamily* f : instrumentFamilies) {
        delete f;
    }
    instrumentFamilies.clear();
    for (InstrumentGenre* g : instrumentGenres) {
        delete g;
    }
    instrumentGenres.clear();
    articulation.clear();
    instrumentOrders.clear();
}

// Returns the first template in group order whose id matches exactly, or null. init and ref depend
// on it, so a template is visible to them only once its group has stored it.
InstrumentTemplate* tes::engraving::searchTemplate(const String& name)
{
    for (const InstrumentGroup* g : instrumentGroups) {
        for (InstrumentTemplate* it : g->instrumentTemplates) {
            if (it->id == name) {
                return it;
            }
        }
    }
    return nullptr;
}

InstrumentIndex tes::engraving::searchTemplateIndexForId(const String& id)
{
    // instIndex is not reset per group, so it counts templates across all groups. For example, the
    // second template of the second group, after a first group of three, gives instIndex 4 and
    // grpIndex 1. No match gives (-1, -1, null).
    int instIndex = 0;
    int grpIndex = 0;
    for (const InstrumentGroup* g : instrumentGroups) {
        for (InstrumentTemplate* it : g->instrumentTemplates) {
            if (it->id == id) {
                return InstrumentIndex(grpIndex, instIndex, it);
            }
            ++instIndex;
        }
        ++grpIndex;
    }
    return InstrumentIndex(-1, -1, nullptr);
}

// Returns the first template in group order that has the requested drumset flag and any channel on
// the given bank and program; otherwise null.
InstrumentTemplate* tes::engraving::searchTemplateForMidiProgram(int bank, int program, bool useDrumset)
{
    for (const InstrumentGroup* g : instrumentGroups) {
        for (InstrumentTemplate* it : g->instrumentTemplates) {
            if (it->useDrumset != useDrumset) {
                continue;
            }
            for (const InstrChannel& c : it->channel) {
                if (c.bank() == bank && c.program() == program) {
                    return it;
                }
            }
        }
    }
    return nullptr;
}

InstrumentTemplate* tes::engraving::searchTemplateForInstrNameList(const std::vector<String>& nameList, bool useDrumset,
                                                                   bool caseSensitive)
{
    // A score adds a track-name match (4), any long-name match (2) and any short-name match (1).
    // Seven means all three matched, so no later template can do better and the search stops.
    static constexpr int kBestPossible = 7;
    InstrumentTemplate* best = nullptr;
    int bestScore = 0;
    auto equal = [caseSensitive](const String& a, const String& b) {
        return caseSensitive ? a == b : a.isEqualIgnoreCase(b);
    };
    // Each name in the list is tried against every template. A later name or template replaces the
    // best only with a strictly higher score, so on ties the earliest wins. For example, "Flute"
    // equal to a template's track name and one long name scores 6.
    for (const String& name : nameList) {
        if (name.empty()) {
            continue;
        }
        for (const InstrumentGroup* g : instrumentGroups) {
            for (InstrumentTemplate* it : g->instrumentTemplates) {
                if (it->useDrumset != useDrumset) {
                    continue;
                }
                int score = equal(name, it->trackName) ? 4 : 0;
                for (const StaffName& sn : it->longNames) {
                    if (equal(name, sn.name())) {
                        score += 2;
                        break;
                    }
                }
                for (const StaffName& sn : it->shortNames) {
                    if (equal(name, sn.name())) {
                        score += 1;
                        break;
                    }
                }
                // A score of 0 never wins, so best stays null when no name matches exactly.
                if (score > bestScore) {
                    best = it;
                    bestScore = score;
                    if (bestScore == kBestPossible) {
                        return best;
                    }
                }
            }
        }
    }
    if (best) {
        return best;
    }

    // "drum", an optional space, then "set" or "kit", in any letter case.
    auto namesDrumKit = [](const String& name) {
        const String lower = name.toLower();
        // Checks every occurrence of "drum", not just the first. In "drums and drum kit" the first
        // hit is followed by "s a", and the second, after skipping the space, by "kit".
        for (size_t at = lower.indexOf(String(u"drum")); at != orva::nidx; at = lower.indexOf(String(u"drum"), at + 1)) {
            size_t rest = at + 4;
            if (rest < lower.size() && lower.at(rest) == u' ') {
                ++rest;
            }
            // Near the end of the name, mid returns fewer than three characters, which simply fail
            // to match.
            const String word = lower.mid(rest, 3);
            if (word == u"set" || word == u"kit") {
                return true;
            }
        }
        return false;
    };
    // Falls back to keywords, name by name: a drum-kit wording maps to "drumset", any other "drum"
    // or "percussion" to "percussion-synthesizer", and "piano" to "piano". The first name
    // containing a keyword decides, and a missing template id gives null.
    for (const String& name : nameList) {
        if (name.empty()) {
            continue;
        }
        if (namesDrumKit(name)) {
            return searchTemplate(u"drumset");
        }
        if (name.contains(u"drum", orva::CaseSensitivity::CaseInsensitive)
            || name.contains(u"percussion", orva::CaseSensitivity::CaseInsensitive)) {
            return searchTemplate(u"percussion-synthesizer");
        }
        if (name.contains(u"piano", orva::CaseSensitivity::CaseInsensitive)) {
            return searchTemplate(u"piano");
        }
    }
    return nullptr;
}

// ---------------------------------------------------------------------------
// Further searches
// ---------------------------------------------------------------------------

InstrumentTemplate* tes::engraving::searchTemplateForMusicXmlId(const String& mxmlId)
{
    // Returns the first template in group order with exactly this MusicXML id, or null.
    for (const InstrumentGroup* g : instrumentGroups) {
        for (InstrumentTemplate* it : g->instrumentTemplates) {
            if (it->musicXmlId == mxmlId) {
                return it;
            }
        }
    }
    return nullptr;
}

InstrumentIndex tes::engraving::searchTemplateIndexForTrackName(const String& trackName)
{
    // Uses the same running indices as searchTemplateIndexForId, matched on the exact,
    // case-sensitive track name.
    int instIndex = 0;
    int grpIndex = 0;
    for (const InstrumentGroup* g : instrumentGroups) {
        for (InstrumentTemplate* it : g->instrumentTemplates) {
            if (it->trackName == trackName) {
                return InstrumentIndex(grpIndex, instIndex, it);
            }
            ++instIndex;
        }
        ++grpIndex;
    }
    return InstrumentIndex(-1, -1, nullptr);
}

void tes::engraving::addTemplateToGroup(InstrumentTemplate* templ, const String& groupId)
{
    // A null template only trips the assertion and returns.
    ON_ASSERT_FAILED(templ) {
        return;
    }
    // Appends to the first group with that id, which then owns the template. If no group matches,
    // nothing is stored and the caller keeps the template.
    for (InstrumentGroup* g : instrumentGroups) {
        if (g->id == groupId) {
            g->instrumentTemplates.push_back(templ);
            return;
        }
    }
}

// Linear search by id; returns null when no genre has it.
InstrumentGenre* tes::engraving::searchInstrumentGenre(const String& genre)
{
    for (InstrumentGenre* g : instrumentGenres) {
        if (g->id == genre) {
            return g;
        }
    }
    return nullptr;
}

// Linear search by id; returns null when no family has it.
InstrumentFamily* tes::engraving::searchInstrumentFamily(const String& name)
{
    for (InstrumentFamily* f : instrumentFamilies) {
        if (f->id == name) {
            return f;
        }
    }
    return nullptr;
}

ClefType tes::engraving::defaultClef(int program)
{
    // In General MIDI, programs 24–31 are guitars and 32–39 basses, both written an octave above
    // sounding pitch. They therefore get the octave-down treble and bass clefs without a template
    // lookup.
    if (program >= 24 && program < 32) {
        return ClefType::G8_VB;
    }
    if (program >= 32 && program < 40) {
        return ClefType::F8_VB;
    }
    // Otherwise the first template whose first channel is bank 0 with this program supplies its
    // first staff's concert clef. Treble clef is the result when no template matches.
    for (const InstrumentGroup* g : instrumentGroups) {
        for (const InstrumentTemplate* it : g->instrumentTemplates) {
            if (!it->channel.empty() && it->channel[0].bank() == 0 && it->channel[0].program() == program) {
                return it->clefTypes[0].concertClef;
            }
        }
    }
    return ClefType::G;
}

String tes::engraving::translateInstrumentName(const String& instrumentId, const String& nameType, const String& text)
{
    // The disambiguation joins the template id and the name kind with a space, for example "flute
    // longName". This lets equal texts of different instruments or kinds be translated apart.
    const std::string disambiguation = (instrumentId + u" " + nameType).toStdString();
    return orva::mtrc("engraving/instruments", text, disambiguation.c_str());
}

namespace {
// Edit distance over the UTF-8 bytes of the two texts.
size_t instrtemplLevenshtein(const std::string& a, const std::string& b)
{
    // Keeps two rows of the dynamic-programming table. prev starts as the distance from an empty
    // prefix of a to each prefix of b.
    std::vector<size_t> prev(b.size() + 1);
    std::vector<size_t> cur(b.size() + 1);
    for (size_t j = 0; j <= b.size(); ++j) {
        prev[j] = j;
    }
    for (size_t i = 1; i <= a.size(); ++i) {
        cur[0] = i;
        for (size_t j = 1; j <= b.size(); ++j) {
            const size_t cost = a[i - 1] == b[j - 1] ? 0 : 1;
            cur[j] = std::min({ prev[j] + 1, cur[j - 1] + 1, prev[j - 1] + cost });
        }
        // After the swap, prev holds the row just computed, which is why the result is read from
        // prev. When a is empty the result is b.size(). Example: "horn" and "horns" give 1.
        std::swap(prev, cur);
    }
    return prev[b.size()];
}
}

InstrumentTemplate* tes::engraving::combinedTemplateSearch(const Instrument& instrument)
{
    // Without a first channel, bank 0 and program -1 stand for no MIDI data, which the early
    // return treats as nothing to search by.
    const InstrChannel* ch = instrument.channel(0);
    const int bank = ch ? ch->bank() : 0;
    const int program = ch ? ch->program() : -1;
    const int transposition = instrument.transpose().chromatic;
    const String& trackName = instrument.trackName();
    const String traitName = instrument.trait().name;
    String mxmlId = instrument.musicXmlId();
    if (mxmlId.empty() && trackName.empty() && bank == 0 && program == -1) {
        return nullptr;
    }
    // With no MusicXML id, one is guessed from the track name: any "drum" gives the drum set id,
    // and "MusicXML Part" or any "piano" gives the piano id.
    if (mxmlId.empty()) {
        if (trackName.contains(String(u"drum"), orva::CaseSensitivity::CaseInsensitive)) {
            mxmlId = u"drum.group.set";
        } else if (trackName == u"MusicXML Part" || trackName.contains(String(u"piano"), orva::CaseSensitivity::CaseInsensitive)) {
            mxmlId = u"keyboard.piano";
        }
    }
    if ((mxmlId == u"wind.reed.clarinet" || mxmlId == u"brass.trumpet")
        && (traitName == u"B♭" || ((transposition % 12) + 12) % 12 == 10)) {
        mxmlId += u".bflat";
    }

    constexpr size_t kFar = std::numeric_limits<size_t>::max();
    // Weights are powers of two in order of importance: track name 128, long name 64, MusicXML id
    // 32, short name 16, MIDI bank and program 8, trait 4, transposition a whole number of octaves
    // apart 2, and less than an octave apart 1. Starting at 8 means a template needs at least the
    // MIDI-match weight to be considered.
    int bestScore = 8;
    size_t bestDistance = kFar;
    InstrumentTemplate* best = nullptr;
    for (const InstrumentGroup* g : instrumentGroups) {
        for (InstrumentTemplate* t : g->instrumentTemplates) {
            // Templates whose trait name is "[hide]" are never returned.
            if (t->trait.name == u"[hide]") {
                continue;
            }
            int score = 0;
            if (!trackName.empty() && trackName == t->trackName) {
                score += 128;
            }
            for (const StaffName& n : instrument.longNames()) {
                if (!n.name().empty() && std::find(t->longNames.begin(), t->longNames.end(), n) != t->longNames.end()) {
                    score += 64;
                    break;
                }
            }
            for (const StaffName& n : instrument.shortNames()) {
                if (!n.name().empty() && std::find(t->shortNames.begin(), t->shortNames.end(), n) != t->shortNames.end()) {
                    score += 16;
                    break;
                }
            }
            if (!traitName.empty() && traitName == t->trait.name) {
                score += 4;
            }
            if (!mxmlId.empty() && mxmlId == t->musicXmlId) {
                score += 32;
            }
            for (const InstrChannel& c : t->channel) {
                if (c.bank() == bank && c.program() == program) {
                    score += 8;
                    break;
                }
            }
            // An equal transposition gives d = 0 and earns both points, 3. A d of 12 earns only 2,
            // and a d of 5 only 1.
            const int d = std::abs(transposition - int(t->transpose.chromatic));
            if (d % 12 == 0) {
                score += 2;
            }
            if (d < 12) {
                score += 1;
            }
            // The cheap score check comes first, so edit distances are computed only for templates
            // that can still win.
            if (score < bestScore) {
                continue;
            }
            // The distance is the smallest edit distance between the track names or between any
            // pair of non-empty long names. With no names on either side it stays kFar.
            size_t distance = trackName.empty() ? kFar : instrtemplLevenshtein(trackName.toStdString(), t->trackName.toStdString());
            for (const StaffName& a : instrument.longNames()) {
                for (const StaffName& b : t->longNames) {
                    if (!a.name().empty() && !b.name().empty()) {
                        distance = std::min(distance, instrtemplLevenshtein(a.name().toStdString(), b.name().toStdString()));
                    }
                }
            }
            // A higher score always wins and resets the distance to beat. An equal score needs a
            // strictly smaller distance, so among ties the first template in group order is kept,
            // and a tie still at kFar never replaces. For example, of two templates scoring 136,
            // the one whose long name is one edit away beats one three edits away.
            const size_t toBeat = score > bestScore ? kFar : bestDistance;
            if (distance < toBeat || score > bestScore) {
                best = t;
                bestDistance = std::min(distance, toBeat);
                bestScore = score;
            }
        }
    }
    return best;
}

// Case-insensitive, so "Tuning" and "TUNING" both give Tuning. Any other text, including empty,
// gives Unknown.
TraitType tes::engraving::traitTypeFromString(const String& str)
{
    const String s = str.toLower();
    if (s == u"tuning") {
        return TraitType::Tuning;
    }
    if (s == u"transposition") {
        return TraitType::Transposition;
    }
    if (s == u"course") {
        return TraitType::Course;
    }
    return TraitType::Unknown;
}

// ---------------------------------------------------------------------------
// Instrument files
// ---------------------------------------------------------------------------

namespace {
// Wraps the ASCII text from TConv::toXml in a String for the XML writer.
String instrtemplXml(const orva::AsciiStringView& v)
{
    return String::fromAscii(v.ascii(), v.size());
}

// Lower-cases the name and turns each space into a hyphen, for example "French Horn" into
// "french-horn"; other characters stay as they are.
String instrtemplIdFromName(const String& name)
{
    String id = name.toLower();
    id.replace(u' ', u'-');
    return id;
}

// A "staff" attribute is 1-based; everything past the fourth staff lands on the fourth.
size_t instrtemplStaffIndex(XmlReader& e)
{
    // For example, staff="2" gives index 1. A missing attribute gives index 0, as do 0 and
    // negative values.
    const int staff = e.intAttribute("staff", 1);
    return size_t(std::clamp(staff, 1, int(InstrumentTemplate::kMaxStaves)) - 1);
}

// kind is "longName" or "shortName": with the template id it tells the translators which name it is.
void instrtemplReadName(StaffNameList& names, XmlReader& e, const String& templateId, const char16_t* kind)
{
    StaffName n;
    // pos defaults to 0 when absent.
    n.setPos(e.intAttribute("pos", 0));
    n.setName(translateInstrumentName(templateId, kind, e.readText()));
    // A name at the same pos replaces the earlier one instead of adding a second, so names read
    // after an init copy override the copied ones. The new name goes to the end of the list.
    std::erase_if(names, [&n](const StaffName& o) { return o.pos() == n.pos(); });
    names.push_back(n);
}
}

void InstrumentFamily::read(XmlReader& e)
{
    // Only the name child is read, translated in the family context; unknown() skips any other
    // child.
    id = e.attribute("id");
    while (e.readNextStartElement()) {
        if (e.name() == "name") {
            name = orva::mtrc("engraving/instruments/family", e.readText());
        } else {
            e.unknown();
        }
    }
}

void InstrumentFamily::write(XmlWriter& xml) const
{
    // Writes the shape read() consumes: an id attribute and one name child.
    xml.startElement("Family", { { "id", id } });
    xml.tag("name", name);
    xml.endElement();
}

void InstrumentGenre::read(XmlReader& e)
{
    // Works like InstrumentFamily::read, with the name translated in the genre context.
    id = e.attribute("id");
    while (e.readNextStartElement()) {
        if (e.name() == "name") {
            name = orva::mtrc("engraving/instruments/genre", e.readText());
        } else {
            e.unknown();
        }
    }
}

void InstrumentGenre::write(XmlWriter& xml) const
{
    xml.startElement("Genre", { { "id", id } });
    xml.tag("name", name);
    xml.endElement();
}

void InstrumentTemplate::setPitchRange(const String& s, int* a, int* b)
{
    // Splits on every '-' and needs exactly two parts. "21-108" sets 21 and 108, while "21", an
    // empty text or "-3-5" falls back to 0–127, the range write() treats as default.
    const std::vector<String> parts = [&s] {
        std::vector<String> out;
        size_t start = 0;
        for (size_t i = 0; i <= s.size(); ++i) {
            if (i == s.size() || s.at(i) == u'-') {
                out.push_back(s.mid(start, i - start));
                start = i + 1;
            }
        }
        return out;
    }();
    if (parts.size() != 2) {
        *a = 0;
        *b = 127;
        return;
    }
    *a = parts[0].toInt();
    *b = parts[1].toInt();
}

void InstrumentTemplate::linkGenre(const String& genre)
{
    // Links only genres already loaded and drops an unknown id silently, so Genre elements must
    // come before the templates that name them.
    if (InstrumentGenre* ig = searchInstrumentGenre(genre)) {
        genres.push_back(ig);
    }
}

bool InstrumentTemplate::containsGenre(const String& genreId) const
{
    // Linear search by id over the linked genres.
    for (const InstrumentGenre* g : genres) {
        if (g->id == genreId) {
            return true;
        }
    }
    return false;
}

void InstrumentTemplate::read(XmlReader& e)
{
    // Children are handled in file order, so a later tag overrides an earlier one. An empty id is
    // derived from the track name after the loop.
    id = e.attribute("id");
    while (e.readNextStartElement()) {
        const orva::AsciiStringView tag(e.name());
        if (tag == "longName" || tag == "name") {
            instrtemplReadName(longNames, e, id, u"longName");
        } else if (tag == "shortName" || tag == "short-name") {
            instrtemplReadName(shortNames, e, id, u"shortName");
        } else if (tag == "trackName") {
            trackName = translateInstrumentName(id, u"trackName", e.readText());
        } else if (tag == "description") {
            description = translateInstrumentName(id, u"description", e.readText());
        } else if (tag == "extended") {
            extended = e.readInt() != 0;
        } else if (tag == "staves") {
            // A negative count becomes 0. The first staff's bracket span is set to the staff
            // count, so one bracket covers all staves unless a bracketSpan tag overrides it.
            staffCount = size_t(std::max(0, e.readInt()));
            bracketSpan[0] = int(staffCount);
        } else if (tag == "soundId") {
            soundId = e.readText();
        } else if (tag == "clef") {
            // "clef" sets both the concert and the transposing clef; a later concertClef or
            // transposingClef changes only one. Unreadable text gives treble clef.
            const size_t idx = instrtemplStaffIndex(e);
            const ClefType ct = TConv::fromXml(e.readAsciiText(), ClefType::G);
            clefTypes[idx] = ClefTypeList(ct, ct);
        } else if (tag == "concertClef") {
            const size_t idx = instrtemplStaffIndex(e);
            clefTypes[idx].concertClef = TConv::fromXml(e.readAsciiText(), ClefType::G);
        } else if (tag == "transposingClef") {
            const size_t idx = instrtemplStaffIndex(e);
            clefTypes[idx].transposingClef = TConv::fromXml(e.readAsciiText(), ClefType::G);
        } else if (tag == "stafflines") {
            const size_t idx = instrtemplStaffIndex(e);
            staffLines[idx] = e.readInt();
        } else if (tag == "smallStaff") {
            const size_t idx = instrtemplStaffIndex(e);
            smallStaff[idx] = e.readInt() != 0;
        } else if (tag == "bracket") {
            const size_t idx = instrtemplStaffIndex(e);
            // Values outside -1..3 are clamped before the cast.
            bracket[idx] = BracketType(std::clamp(e.readInt(), -1, 3));
        } else if (tag == "bracketSpan") {
            const size_t idx = instrtemplStaffIndex(e);
            bracketSpan[idx] = e.readInt();
        } else if (tag == "barlineSpan") {
            const size_t idx = instrtemplStaffIndex(e);
            // Each flag joins one staff's barline to the next. A span of 3 on staff 1 sets flags 0
            // and 1, and a span of 1 or less sets none.
            const int span = e.readInt();
            // Only four flags exist: a span reaching past the fourth staff stops there.
            for (int i = 0; i < span - 1 && idx + size_t(i) < kMaxStaves; ++i) {
                barlineSpan[idx + size_t(i)] = true;
            }
        } else if (tag == "aPitchRange") {
            setPitchRange(e.readText(), &minPitchA, &maxPitchA);
        } else if (tag == "pPitchRange") {
            setPitchRange(e.readText(), &minPitchP, &maxPitchP);
        } else if (tag == "transposition") {
            // One number sets both parts, with the diatonic step derived from the chromatic one.
            // transposeChromatic and transposeDiatonic each set one part and override it when they
            // come later.
            const int c = e.readInt();
            transpose = Interval(Interval::chromatic2diatonic(c), c);
        } else if (tag == "transposeChromatic") {
            transpose.chromatic = static_cast<int8_t>(e.readInt());
        } else if (tag == "transposeDiatonic") {
            transpose.diatonic = static_cast<int8_t>(e.readInt());
        } else if (tag == "traitName") {
            // Markers are read from the translated text, so translations must keep them. "*" marks
            // the default trait and a pair of parentheses hides it on the score; for example,
            // "(B♭*)" becomes "B♭" with both flags set.
            trait.type = traitTypeFromString(e.attribute("type"));
            String name = translateInstrumentName(id, u"traitName", e.readText());
            trait.isDefault = name.contains(u'*');
            trait.isHiddenOnScore = name.contains(u'(') && name.contains(u')');
            name.remove(u'*');
            name.remove(u'(');
            name.remove(u')');
            trait.name = name;
        } else if (tag == "StringData") {
            read400::TRead::read(&stringData, e);
        } else if (tag == "drumset") {
            useDrumset = e.readInt() != 0;
        } else if (tag == "Drum" || tag == "percussionPanelColumns") {
            // The first Drum or percussionPanelColumns tag creates the drumset from the default
            // one with every pitch cleared, so only the drums listed in the template exist.
            if (!drumset) {
                drumset = std::make_unique<Drumset>(defaultDrumset());
                for (int p = 0; p < Drumset::kPitches; ++p) {
                    *drumset->drumForEdit(p) = DrumInstrument();
                }
            }
            if (tag == "percussionPanelColumns") {
                drumset->setPercussionPanelColumns(e.readInt());
            } else {
                // Every property a score's drum set has: heads, stems, variants, panel places.
                drumset->loadDrum(e);
            }
        } else if (tag == "MidiAction") {
            NamedEventList a;
            read400::TRead::read(&a, e);
            midiActions.push_back(a);
        } else if (tag == "Channel" || tag == "channel") {
            InstrChannel a;
            read400::TRead::read(&a, e);
            channel.push_back(a);
        } else if (tag == "Articulation") {
            MidiArticulation a;
            read400::TRead::read(&a, e);
            // This unqualified name is the template's own list, copied from the global one by
            // InstrumentGroup::read. An articulation with the same name is replaced and a new name
            // is appended.
            auto it = std::find_if(articulation.begin(), articulation.end(),
                                   [&a](const MidiArticulation& o) { return o.name == a.name; });
            if (it != articulation.end()) {
                *it = a;
            } else {
                articulation.push_back(a);
            }
        } else if (tag == "stafftype") {
            const size_t idx = instrtemplStaffIndex(e);
            // The group text picks percussion, tablature or standard. The named preset is used
            // only when it exists and belongs to that group; otherwise the group's default preset
            // is used. Group and preset apply to the whole template, but the line count goes to
            // the given staff.
            const String presetName = e.attribute("staffTypePreset");
            const String group = e.readText();
            staffGroup = group == u"percussion" ? StaffGroup::PERCUSSION
                         : group == u"tablature" ? StaffGroup::TAB : StaffGroup::STANDARD;
            staffTypePreset = presetName.empty() ? nullptr : StaffType::presetFromXmlName(presetName);
            if (!staffTypePreset || staffTypePreset->group() != staffGroup) {
                staffTypePreset = StaffType::getDefaultPreset(staffGroup);
            }
            if (staffTypePreset) {
                staffLines[idx] = staffTypePreset->lines();
            }
        } else if (tag == "init") {
            // init copies every field of a template that is already loaded, so anything read
            // before the init tag is overwritten and only the id survives.
            const String val = e.readText();
            if (const InstrumentTemplate* ttt = searchTemplate(val)) {
                const String ownId = id;
                init(*ttt);
                id = ownId;
            } else {
                LOGD() << "InstrumentTemplate:: init instrument <" << val << "> not found";
            }
        } else if (tag == "musicXMLid") {
            musicXmlId = e.readText();
        } else if (tag == "family") {
            family = searchInstrumentFamily(e.readText());
        } else if (tag == "genre") {
            linkGenre(e.readText());
        } else if (tag == "singleNoteDynamics") {
            singleNoteDynamics = e.readInt() != 0;
        } else if (tag == "glissandoStyle") {
            glissandoStyle = TConv::fromXml(e.readAsciiText(), GlissandoStyle::CHROMATIC);
        } else {
            e.unknown();
        }
    }
    // A template without channels gets one default channel (program 0, bank 0, volume 90, pan,
    // chorus and reverb 0), so every template read here has at least one channel.
    if (channel.empty()) {
        InstrChannel a;
        a.setName(String::fromAscii(InstrChannel::DEFAULT_NAME));
        a.setProgram(0);
        a.setBank(0);
        a.setVolume(90);
        a.setPan(0);
        a.setChorus(0);
        a.setReverb(0);
        channel.push_back(a);
    }
    // trackName and then description fall back to the first long name. A missing id is then built
    // from trackName, for example "Alto Flute" into "alto-flute".
    if (trackName.empty() && !longNames.empty()) {
        trackName = longNames.front().name();
    }
    if (description.empty() && !longNames.empty()) {
        description = longNames.front().name();
    }
    if (id.empty()) {
        id = instrtemplIdFromName(trackName);
    }
    // A template without staves is only logged and is still kept.
    if (staffCount == 0) {
        LOGD() << " 2Instrument: staves == 0 <" << id << ">";
    }
}

void InstrumentTemplate::write(XmlWriter& xml) const
{
    // Writes elements so that read() rebuilds the template, leaving out values read() already
    // defaults to.
    xml.startElement("Instrument", { { "id", id } });
    if (!soundId.empty()) {
        xml.tag("soundId", soundId);
    }
    write::TWrite::write(longNames, xml, "longName");
    write::TWrite::write(shortNames, xml, "shortName");
    // With a single long name, trackName is not written, and read() takes it from that long name.
    if (longNames.size() > 1) {
        xml.tag("trackName", trackName);
    }
    xml.tag("description", description);
    xml.tag("musicXMLid", musicXmlId);
    if (extended) {
        xml.tag("extended", 1);
    }
    write::TWrite::write(&stringData, xml);
    if (staffCount > 1) {
        xml.tag("staves", int(staffCount));
    }
    // Only four staves have settings of their own.
    for (size_t i = 0; i < std::min(staffCount, kMaxStaves); ++i) {
        orva::XmlStreamWriter::Attributes attrs;
        // Staff 1 needs no attribute, because instrtemplStaffIndex reads a missing one as staff 1.
        if (i > 0) {
            attrs.push_back({ "staff", int(i + 1) });
        }
        auto tagFor = [&](const char* name, const orva::XmlStreamWriter::Value& v) { xml.element(name, attrs, v); };
        // One clef tag is enough when both clefs agree, because read() sets both from it.
        if (clefTypes[i].concertClef == clefTypes[i].transposingClef) {
            tagFor("clef", instrtemplXml(TConv::toXml(clefTypes[i].concertClef)));
        } else {
            tagFor("concertClef", instrtemplXml(TConv::toXml(clefTypes[i].concertClef)));
            tagFor("transposingClef", instrtemplXml(TConv::toXml(clefTypes[i].transposingClef)));
        }
        // Five lines is left out.
        if (staffLines[i] != 5) {
            tagFor("stafflines", staffLines[i]);
        }
        if (smallStaff[i]) {
            tagFor("smallStaff", 1);
        }
        if (bracket[i] != BracketType::NO_BRACKET) {
            tagFor("bracket", int(bracket[i]));
        }
        if (bracketSpan[i] != 0) {
            tagFor("bracketSpan", bracketSpan[i]);
        }
        if (barlineSpan[i]) {
            // Read back as "this staff and the next": a flag of its own.
            tagFor("barlineSpan", 2);
        }
    }
    // The 0–127 default is what setPitchRange produces on its own, so it is not written.
    if (minPitchA != 0 || maxPitchA != 127) {
        xml.tag("aPitchRange", String::number(minPitchA) + u"-" + String::number(maxPitchA));
    }
    if (minPitchP != 0 || maxPitchP != 127) {
        xml.tag("pPitchRange", String::number(minPitchP) + u"-" + String::number(maxPitchP));
    }
    // The two parts are written separately, so read() does not re-derive the diatonic step from
    // the chromatic one.
    if (transpose.diatonic) {
        xml.tag("transposeDiatonic", int(transpose.diatonic));
    }
    if (transpose.chromatic) {
        xml.tag("transposeChromatic", int(transpose.chromatic));
    }
    if (useDrumset) {
        xml.tag("drumset", 1);
    }
    if (drumset) {
        drumset->save(xml);
    }
    // Only false is written.
    if (!singleNoteDynamics) {
        xml.tag("singleNoteDynamics", 0);
    }
    xml.tag("glissandoStyle", instrtemplXml(TConv::toXml(glissandoStyle)));
    for (const NamedEventList& a : midiActions) {
        write::TWrite::write(&a, xml, "MidiAction");
    }
    for (const InstrChannel& a : channel) {
        write::TWrite::write(&a, xml);
    }
    // Only articulations unequal to every entry of the global list are written. The rest come back
    // from the copy InstrumentGroup::read gives each new template.
    for (const MidiArticulation& ma : articulation) {
        if (std::find(tes::engraving::articulation.begin(), tes::engraving::articulation.end(), ma)
            != tes::engraving::articulation.end()) {
            continue;
        }
        write::TWrite::write(&ma, xml);
    }
    // The family is written by id, which read() looks up among the loaded families.
    if (family) {
        xml.tag("family", family->id);
    }
    xml.endElement();
}

void InstrumentGroup::read(XmlReader& e)
{
    // The id, translated name and extended flag come from attributes; name and extended children
    // override them.
    id = e.attribute("id");
    name = orva::mtrc("engraving/instruments/group", e.attribute("name"));
    extended = e.intAttribute("extended", 0) != 0;
    while (e.readNextStartElement()) {
        const orva::AsciiStringView tag(e.name());
        if (tag == "instrument" || tag == "Instrument") {
            const String sid = e.attribute("id");
            // A template whose id is already loaded, in any group, is read again in place rather
            // than duplicated, so a later file can amend it, and it stays in its original group. A
            // new one starts with the global articulations and takes its position in this group as
            // sequenceOrder.
            InstrumentTemplate* t = searchTemplate(sid);
            if (!t) {
                t = new InstrumentTemplate;
                t->articulation = tes::engraving::articulation;
                t->sequenceOrder = int(instrumentTemplates.size());
                instrumentTemplates.push_back(t);
            }
            t->read(e);
        } else if (tag == "ref") {
            // ref copies an already loaded template into this group as a separate object with the
            // same id and copied sequenceOrder. An unknown id is logged and skipped.
            const String sid = e.readText();
            if (const InstrumentTemplate* ttt = searchTemplate(sid)) {
                InstrumentTemplate* t = new InstrumentTemplate;
                t->init(*ttt);
                instrumentTemplates.push_back(t);
            } else {
                LOGD() << "instrument reference not found <" << sid << ">";
            }
        } else if (tag == "name") {
            name = orva::mtrc("engraving/instruments/group", e.readText());
        } else if (tag == "extended") {
            extended = e.readInt() != 0;
        } else {
            e.unknown();
        }
    }
    if (id.empty()) {
        id = instrtemplIdFromName(name);
    }
    // Every template in the group gets this id, including ref copies and templates whose init
    // copied another group's id.
    for (InstrumentTemplate* t : instrumentTemplates) {
        t->groupId = id;
    }
}

namespace {
template<typename T>
T* instrtemplFindOrAppend(std::vector<T*>& list, const String& id)
{
    for (T* x : list) {
        if (x->id == id) {
            return x;
        }
    }
    T* x = new T;
    x->id = id;
    list.push_back(x);
    return x;
}

void instrtemplReadRoot(XmlReader& e)
{
    while (e.readNextStartElement()) {
        const orva::AsciiStringView tag(e.name());
        if (tag == "Genre") {
            instrtemplFindOrAppend(instrumentGenres, e.attribute("id"))->read(e);
        } else if (tag == "Family") {
            instrtemplFindOrAppend(instrumentFamilies, e.attribute("id"))->read(e);
        } else if (tag == "Articulation") {
            MidiArticulation a;
            const String name = e.attribute("name");
            // Starts from the first stored articulation of the same name, so a later entry only
            // needs to give changed values. The result is appended, not swapped in for the stored
            // one.
            for (const MidiArticulation& o : articulation) {
                if (o.name == name) {
                    a = o;
                    break;
                }
            }
            read400::TRead::read(&a, e);
            articulation.push_back(a);
        } else if (tag == "InstrumentGroup" || tag == "instrument-group") {
            const String gid = e.attribute("id");
            InstrumentGroup* group = nullptr;
            // Groups are matched by id, so a second element or file with a known id adds to or
            // amends that group.
            for (InstrumentGroup* g : instrumentGroups) {
                if (g->id == gid) {
                    group = g;
                    break;
                }
            }
            if (!group) {
                group = new InstrumentGroup;
                instrumentGroups.push_back(group);
            }
            group->read(e);
        } else if (tag == "Order") {
            ScoreOrder order;
            order.read(e);
            instrumentOrders.push_back(order);
        } else {
            e.unknown();
        }
    }
}
}

// Returns false only when the file is missing or unreadable. Repeated calls merge into the global
// lists, and clearInstrumentTemplates resets them.
bool tes::engraving::loadInstrumentTemplates(const String& instrTemplates)
{
    orva::ByteArray data;
    const orva::io::path_t path(instrTemplates);
    if (!orva::io::File::exists(path) || !orva::io::File::readFile(path, data).success()) {
        LOGE() << "Could not load instrument templates from " << instrTemplates;
        return false;
    }
    XmlReader e(data);
    while (e.readNextStartElement()) {
        // Only top-level elements named "tessiva" are read; others are skipped.
        if (e.name() == "tessiva") {
            instrtemplReadRoot(e);
        } else {
            e.unknown();
        }
    }
    if (e.isError()) {
        // A damaged file still gives what could be read before the damage.
        LOGE() << "error in instrument templates file " << instrTemplates << ": " << e.errorString();
    }
    return true;
}
