#pragma once

// The parsed form of a chord text after its root: tokens for drawing, a canonical handle
// for matching against the chord list, a MusicXML view and the pitch classes.

#include <cstdint>
#include <vector>

#include "global/types/string.h"
#include "global/types/stringlist.h"

#include "hchord.h"
#include "renderaction.h"

namespace tes::engraving {
class ChordList;
class XmlReader;
class XmlWriter;

enum class ChordTokenClass : uint8_t {
    ALL = 0,
    QUALITY,
    EXTENSION,
    MODIFIER,
    TYPE,
    ACCIDENTAL,
};

//! A piece of chord text with its class and, in a chord list, the program that draws it.
class ChordToken
{
public:
    ChordTokenClass tokenClass = ChordTokenClass::ALL;
    orva::StringList names;
    RenderActionList renderList;

    void read(XmlReader& e, int version);
    void write(XmlWriter& xml) const;
};

class ParsedChord
{
public:
    ParsedChord() = default;

    //! Fills the record from the text; cl only supplies the word lists. Always true.
    bool parse(const orva::String& s, const ChordList* cl, bool syntaxOnly = false, bool preferMinor = false);
    //! Builds a chord text from MusicXML harmony data, parses it and keeps the data.
    orva::String fromXml(const orva::String& kind, const orva::String& kindText, const orva::String& symbols,
                         const orva::String& parens, const std::vector<HDegree>& degrees, const ChordList* cl);
    //! The drawing program of the tokens; rebuilt on every call.
    const RenderActionList& renderList(const ChordList* cl, bool stackModifiers);

    void configure(const ChordList* cl);
    void correctXmlText(const orva::String& s = orva::String());
    void addToken(const orva::String& s, ChordTokenClass tc);

    const orva::String& name() const { return m_name; }
    const orva::String& handle() const { return m_handle; }
    const orva::String& quality() const { return m_quality; }
    const orva::String& extension() const { return m_extension; }
    const orva::String& modifiers() const { return m_modifiers; }
    const orva::StringList& modifierList() const { return m_modifierList; }
    const std::vector<ChordToken>& tokenList() const { return m_tokenList; }
    const orva::String& xmlKind() const { return m_xmlKind; }
    const orva::String& xmlText() const { return m_xmlText; }
    const orva::String& xmlSymbols() const { return m_xmlSymbols; }
    const orva::String& xmlParens() const { return m_xmlParens; }
    const orva::StringList& xmlDegrees() const { return m_xmlDegrees; }
    const HChord& chord() const { return m_chord; }
    int keys() const { return m_chord.getKeys(); }
    bool parseable() const { return m_parseable; }
    bool understandable() const { return m_understandable; }

    bool operator==(const ParsedChord& o) const { return m_handle == o.m_handle; }

private:
    // The read position and what the stages of parse() pass on to each other.
    struct ParseState;
    // One word of the modifier part with its degree and ordinal suffix.
    struct ModifierWord;

    void parseQuality(ParseState& st);
    void parseType(ParseState& st);
    void parseExtension(ParseState& st);
    void extensionToXml(ParseState& st);
    void parseModifiers(ParseState& st);
    void normaliseModifier(ParseState& st, ModifierWord& w);
    bool modifierToChord(ParseState& st, ModifierWord& w);
    void mergeAlteredDegrees();
    void buildHandle(const ParseState& st);
    void addClosers(ParseState& st, ChordTokenClass tc);
    orva::String normalisedWord(const orva::String& word, const orva::String& lower) const;

    orva::String m_name;
    orva::String m_handle;
    orva::String m_quality;
    orva::String m_extension;
    orva::String m_modifiers;
    orva::StringList m_modifierList;
    std::vector<ChordToken> m_tokenList;
    RenderActionList m_renderActions;
    orva::String m_xmlKind;
    orva::String m_xmlText;
    orva::String m_xmlSymbols;
    orva::String m_xmlParens;
    orva::StringList m_xmlDegrees;
    orva::StringList m_majorWords;
    orva::StringList m_minorWords;
    orva::StringList m_diminishedWords;
    orva::StringList m_augmentedWords;
    orva::StringList m_lowerWords;
    orva::StringList m_raiseWords;
    orva::StringList m_modifierWords;
    orva::StringList m_symbolWords;
    HChord m_chord;
    bool m_parseable = false;
    bool m_understandable = false;
};
}
