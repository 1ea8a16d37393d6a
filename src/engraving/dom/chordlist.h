#pragma once

// The chord-symbol vocabulary of a score: fonts and named glyphs, tokens with their
// drawing programs, the known chords by id and the auto-adjust settings. Read from and
// written as chord-list XML documents.

#include <map>
#include <vector>

#include "global/io/iodevice.h"
#include "global/types/string.h"
#include "global/types/stringlist.h"

#include "engraving/types/types.h"

#include "hchord.h"
#include "parsedchord.h"
#include "renderaction.h"

namespace tes::engraving {
class ChordList;
class MStyle;
class XmlReader;
class XmlWriter;

class ChordDescription
{
public:
    int id = 0;
    orva::StringList names;
    std::vector<ParsedChord> parsedChords;
    orva::String xmlKind;
    orva::String xmlText;
    orva::String xmlSymbols;
    orva::String xmlParens;
    orva::StringList xmlDegrees;
    HChord chord;
    RenderActionList renderList;
    RenderActionList renderListStacked;
    bool generated = false;
    bool renderListGenerated = false;
    bool exportOk = false;
    orva::String quality;

    ChordDescription() = default;
    //! 0 takes the next private id.
    explicit ChordDescription(int i);
    //! A generated description for a chord name the list does not know.
    explicit ChordDescription(const orva::String& name);

    //! Adds the parsed form (parsing the first name when none is given) and takes the
    //! render programs and MusicXML data from it.
    void complete(ParsedChord* pc, const ChordList* cl);
    void read(XmlReader& e, int version);
    void write(XmlWriter& xml) const;
};

struct ChordSymbol {
    int fontIdx = -1;
    orva::String name;
    orva::String value;
    char16_t code = 0;

    bool isValid() const { return fontIdx != -1; }
};

struct ChordFont {
    orva::String family;
    orva::String fontClass;
    double mag = 1.0;
    bool musicSymbolText = false;
};

class ChordList : public std::map<int, ChordDescription>
{
public:
    std::vector<ChordFont> fonts;
    RenderActionList renderListRoot;
    RenderActionList renderListFunction;
    RenderActionList renderListBass;
    RenderActionList renderListBassOffset;
    std::vector<ChordToken> chordTokenList;
    std::map<orva::String, ChordSymbol> symbols;
    bool autoAdjust = false;
    bool stackModifiers = false;
    bool excludeModsHAlign = false;
    ChordStylePreset chordStylePreset = ChordStylePreset::STANDARD;
    double nominalMag = 1.0;
    double nominalAdjust = 0.0;
    double extensionMag = 1.0;
    double extensionAdjust = 0.0;
    double modifierMag = 1.0;
    double modifierAdjust = 0.0;
    double stackedModifierMag = 0.0;
    orva::String symbolTextFamily;
    bool customChordList = false;

    //! The shared counter of private ids; decremented before each use.
    static int privateID;

    static constexpr const char* kStylesDir = ":/engraving/styles/";
    static constexpr const char* kDefaultFile = "chords_std.xml";

    bool read(const orva::String& name);
    bool read(orva::io::IODevice* device);
    void read(XmlReader& e, int version);
    bool write(const orva::String& name) const;
    bool write(orva::io::IODevice* device) const;
    void write(XmlWriter& xml) const;

    bool loaded() const { return !renderListRoot.empty(); }
    void unload();
    void checkChordList(const MStyle& style);
    void configureAutoAdjust(double emag = 1.0, double eadjust = 0.0, double mmag = 1.0, double madjust = 0.0,
                             double stackedmmag = 0.0, bool stackModifiers = false, bool excludeModsHAlign = false,
                             const orva::String& symbolTextFamily = orva::String(),
                             ChordStylePreset preset = ChordStylePreset::STANDARD);
    //! Reads the style's chord settings and files into an emptied list (a change of chord style).
    void loadFromStyle(const MStyle& style);

    const ChordDescription* description(int id) const;
    ChordDescription* description(int id);
    ChordToken token(const orva::String& s, ChordTokenClass tc) const;
    ChordSymbol symbol(const orva::String& s) const;
    double position(const orva::StringList& names, bool stacked, bool jazz, ChordTokenClass ctc, size_t modifierIdx,
                    size_t nmodifiers) const;

    //! A render list from its text form; version decides the old move units.
    static RenderActionList readRenderList(const orva::String& s, int version);
    static orva::String renderListText(const RenderActionList& list);

    //! Whether a chord-description file name from a score may be used: a bare file name.
    static bool isSafeFileName(const orva::String& name);
};
}
