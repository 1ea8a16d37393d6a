/*
 * Parses the text of a chord symbol after its root into tokens, a quality, an extension and sorted
 * modifiers. From these it builds a handle for matching the chord list, a set of pitch classes
 * above C, and a MusicXML kind, text and degree list. parse runs fixed steps over one ParseState
 * whose index moves forward, except where a word scan backs up to its longest known prefix or the
 * quality scan starts over; later steps read what earlier ones set. With syntaxOnly only the
 * tokens, quality, extension, modifiers and handle are built. renderList turns the tokens into
 * drawing actions using the chord list's token programs, and fromXml writes chord text from
 * MusicXML fields and parses it back.
 */
#include "parsedchord.h"

#include <algorithm>
#include <cmath>

#include "global/log.h"
#include "global/realfn.h"

#include "chordlist.h"
#include "quenor.h"

using namespace orva;

namespace tes::engraving {
namespace {
// Digits 1 to 9 end the quality word but 0 does not, so "0" can be read as the half-diminished
// word.
bool pcIsQualityStop(char16_t c)
{
    return c >= u'1' && c <= u'9';
}

// These characters end a quality or modifier word.
bool pcIsSpecial(char16_t c)
{
    switch (c) {
    case u'(': case u')': case u'[': case u']': case u',': case u'/': case u'\\': case u' ':
        return true;
    default:
        return false;
    }
}

bool pcIsOpener(char16_t c)
{
    // A space is both an opener and a closer, so spaces become tokens before or after a modifier.
    return c == u'(' || c == u'[' || c == u' ';
}

bool pcIsCloser(char16_t c)
{
    switch (c) {
    case u')': case u']': case u',': case u'/': case u'\\': case u' ':
        return true;
    default:
        return false;
    }
}

bool pcIsDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

bool pcIsAlteration(const String& s)
{
    // Used on both modifiers and token names: "b9" and "#11" count, "add9" does not.
    return s.startsWith(u'b') || s.startsWith(u'#');
}

bool pcIsSusAdd(const String& s)
{
    return s.startsWith(String(u"sus")) || s.startsWith(String(u"add"));
}

bool pcContainsSusAdd(const String& s)
{
    return s.contains(String(u"sus")) || s.contains(String(u"add"));
}

String pcLower(const String& s)
{
    String r = s;
    for (size_t i = 0; i < r.size(); ++i) {
        r[i] = Char::toLower(r.at(i));
    }
    return r;
}

String pcRemoveDigits(const String& s)
{
    // Example: "maj9" becomes "maj".
    String r;
    for (size_t i = 0; i < s.size(); ++i) {
        if (!pcIsDigit(s.at(i).unicode())) {
            r += s.at(i);
        }
    }
    return r;
}

// The pitch class of a chord degree 0..14.
int pcDegreeKey(int d)
{
    static const int table[15] = { 0, 0, 2, 4, 5, 7, 9, 11, 0, 2, 4, 5, 7, 9, 11 };
    // Degrees outside 0 to 14 give 0.
    return (d >= 0 && d < 15) ? table[d] % 12 : 0;
}

bool pcIsUpperExtension(const String& e)
{
    // These extensions make an empty quality dominant in parseExtension, and they make a sus chord
    // list its seventh.
    return e == u"7" || e == u"9" || e == u"11" || e == u"13";
}

// A decimal number, or 0 when the text is not wholly one.
int pcToInt(const String& s)
{
    bool ok = false;
    const int v = s.toInt(&ok);
    return ok ? v : 0;
}

// A degree after a modifier word: one digit, or 10..13 and beyond, then an ordinal suffix
// ("st", "nd", "rd", "th") if one follows.
void pcReadDegree(const String& s, size_t& i, String& digits, String& suffix)
{
    const size_t len = s.size();
    auto ch = [&s](size_t k) { return s.at(k).unicode(); };
    if (i < len && pcIsDigit(ch(i))) {
        digits += s.at(i++);
        // Only a 1 followed by 0 to 3 reads on. "13th" gives digits "13" and suffix "th", while
        // "15" stops after "1" and leaves the 5 for the next pass.
        if (digits == u"1" && i < len && ch(i) >= u'0' && ch(i) <= u'3') {
            digits += s.at(i++);
            while (i < len && pcIsDigit(ch(i))) {
                digits += s.at(i++);
            }
        }
    }
    // Two characters must remain for a suffix to be read.
    if (i + 1 < len) {
        const String two = s.mid(i, 2);
        if (two == u"st" || two == u"nd" || two == u"rd" || two == u"th") {
            suffix = two;
            i += 2;
        }
    }
}
}


void ParsedChord::configure(const ChordList* cl)
{
    // Without a chord list the word lists stay empty, so only the literal "M" and "m" checks can
    // recognise a word.
    if (!cl) {
        return;
    }
    // Built-in vocabularies: the chord list's own tokens are for drawing only.
    m_majorWords << u"ma" << u"maj" << u"major" << u"t" << u"^";
    m_minorWords << u"mi" << u"min" << u"minor" << u"-" << u"=";
    m_diminishedWords << u"dim" << u"o";
    m_augmentedWords << u"aug" << u"+";
    m_lowerWords << u"b" << u"-" << u"dim";
    m_raiseWords << u"#" << u"+" << u"aug";
    m_modifierWords << u"sus" << u"add" << u"no" << u"omit" << u"^" << u"type";
    m_symbolWords << u"t" << u"^" << u"-" << u"+" << u"o" << u"0";
}

void ParsedChord::correctXmlText(const String& s)
{
    // All digits are dropped, and s goes before the last ')' or at the end. Example: "aug9" with
    // "7" becomes "aug7", and "m(9)" with "7" becomes "m(7)".
    m_xmlText = pcRemoveDigits(m_xmlText);
    if (!s.empty()) {
        const size_t pos = m_xmlText.lastIndexOf(u')');
        if (pos == nidx) {
            m_xmlText += s;
        } else {
            m_xmlText.insert(pos, s);
        }
    }
}

void ParsedChord::addToken(const String& s, ChordTokenClass tc)
{
    // Empty text adds no token, so callers can pass empty digits or suffixes freely.
    if (s.empty()) {
        return;
    }
    ChordToken t;
    t.names.push_back(s);
    t.tokenClass = tc;
    m_tokenList.push_back(std::move(t));
}

struct ParsedChord::ParseState {
    // Holds only a reference to the text, so the state must not outlive the string passed to
    // parse.
    const String& s;
    const size_t len;
    const bool syntaxOnly;
    const bool preferMinor;
    size_t i = 0;
    // What the quality and extension allow to be written as a MusicXML kind rather than as added degrees.
    bool sixthAllowed = false;
    bool seventhAllowed = false;
    bool upperAllowed = false;
    // Semitones of the third and seventh that the quality implies.
    int third = 4;
    int seventh = 10;
    // Degrees the modifiers add or take away, applied to the chord at the end.
    std::vector<HDegree> hdl;
    bool addPending = false;
    bool susPending = false;
    // Set by a sus modifier; after it, an altered 11 does not remove the natural 11.
    bool susChord = false;

    ParseState(const String& text, bool syntax, bool minor)
        : s(text), len(text.size()), syntaxOnly(syntax), preferMinor(minor) {}
    char16_t ch(size_t k) const { return s.at(k).unicode(); }
};

// One modifier as it is read: tok as written, tokL lowered and then normalised, the digits and
// ordinal suffix, and degree, which normalisation may prefix with an alteration.
struct ParsedChord::ModifierWord {
    String tok;
    String tokL;
    String digits;
    String suffix;
    String degree;
};

void ParsedChord::addClosers(ParseState& st, ChordTokenClass tc)
{
    while (st.i < st.len && pcIsCloser(st.ch(st.i))) {
        // Each closer becomes its own token of class tc.
        addToken(String(st.s.at(st.i)), tc);
        ++st.i;
    }
}

String ParsedChord::normalisedWord(const String& word, const String& lower) const
{
    // Raise words are checked first, then lower words, then major, so "+" gives "#" and "-" gives
    // "b". "M" is matched as written, because its lower form is not a major word.
    if (m_raiseWords.contains(lower)) {
        return String(u"#");
    }
    if (m_lowerWords.contains(lower)) {
        return String(u"b");
    }
    if (word == u"M" || m_majorWords.contains(lower)) {
        return String(u"major");
    }
    return lower;
}

bool ParsedChord::parse(const String& s, const ChordList* cl, bool syntaxOnly, bool preferMinor)
{
    configure(cl);
    m_name = s;
    m_parseable = true;
    m_understandable = true;

    // The steps share this state and must run in this order: the extension needs the quality's
    // allowances, the modifiers read the extension, and the handle needs all three.
    ParseState st(s, syntaxOnly, preferMinor);

    parseQuality(st);
    // After this: the quality token is read, m_quality and the triad are set, the MusicXML kind,
    // text and symbol flag start from the quality.
    addClosers(st, ChordTokenClass::QUALITY);

    parseType(st);
    // After this: a "type" number or a Roman numeral is consumed as TYPE tokens.

    parseExtension(st);
    // After this: m_extension is read, an empty quality defaults from it, third and seventh are known.

    if (!syntaxOnly) {
        extensionToXml(st);
        // After this: the extension is in the chord, the MusicXML kind and the added degrees.
    }
    addClosers(st, ChordTokenClass::EXTENSION);

    parseModifiers(st);
    // After this: the whole text is read; m_modifierList holds the normalised modifiers.

    if (!syntaxOnly) {
        // The degrees gathered by the modifiers go into the chord only here, after every modifier
        // has adjusted the triad and the extension.
        m_chord.add(st.hdl);
        mergeAlteredDegrees();
        // After this: an "alt" degree that was also added appears once, as an "add".
    }

    buildHandle(st);
    // After this: m_handle names the chord for matching against the chord list.

    if (Quenor::debugMode) {
        IF_LOGLEVEL(ivra::logger::Level::Debug) {
            LOGD("parse: source = <%s>, handle = %s", s.toStdString().c_str(), m_handle.toStdString().c_str());
            if (!syntaxOnly) {
                LOGD("parse: HChord = <%s> (%d)", m_chord.voicing().toStdString().c_str(), m_chord.getKeys());
                LOGD("parse: xmlKind = <%s>, text = <%s>", m_xmlKind.toStdString().c_str(), m_xmlText.toStdString().c_str());
                LOGD("parse: xmlSymbols = %s, xmlParens = %s", m_xmlSymbols.toStdString().c_str(),
                     m_xmlParens.toStdString().c_str());
                LOGD("parse: xmlDegrees = <%s>", m_xmlDegrees.join(String(u",")).toStdString().c_str());
            }
        }
    }
    return m_parseable;
}

void ParsedChord::parseQuality(ParseState& st)
{
    // Words whose first letters happen to be quality words; each of these is kept whole and not
    // cut back to that prefix.
    static const StringList noBacktrack { u"tristan", u"omit", u"type" };

    const String& s = st.s;
    const size_t len = st.len;
    const bool syntaxOnly = st.syntaxOnly;
    const bool preferMinor = st.preferMinor;
    size_t& i = st.i;

    // Quality: the longest prefix that is a quality word wins.
    String tok1, tok1L, initial;
    // Example: "maj7" matches at "m", "ma" and "maj" and stops at the 7, so "maj" is the quality.
    // For "omit" the prefix "o" would read as diminished, and noBacktrack keeps the whole word
    // instead.
    for (; i < len && !pcIsQualityStop(st.ch(i)) && !pcIsSpecial(st.ch(i)); ++i) {
        tok1 += s.at(i);
        tok1L += Char::toLower(s.at(i));
        if (tok1L == u"m" || m_majorWords.contains(tok1L) || m_minorWords.contains(tok1L)
            || m_diminishedWords.contains(tok1L) || m_augmentedWords.contains(tok1L)) {
            initial = tok1;
        }
    }
    // "madd9" scans to "madd" with "ma" as its longest match; forcing "m" leaves "add9" for the
    // modifiers.
    if (tok1L.startsWith(String(u"madd"))) {
        initial = tok1.left(1);
    }
    if (!initial.empty() && initial != tok1 && !noBacktrack.contains(tok1L)) {
        // Moves the index back so the rest of the scanned word is read again by later steps.
        i = i - tok1.size() + initial.size();
        tok1 = initial;
        tok1L = pcLower(tok1);
    }

    if (tok1 == u"M" || m_majorWords.contains(tok1L)) {
        m_quality = u"major";
        st.sixthAllowed = st.seventhAllowed = st.upperAllowed = true;
        if (!syntaxOnly) {
            m_chord = HChord(String(u"C E G"));
        }
    } else if (tok1 == u"m" || m_minorWords.contains(tok1L)) {
        m_quality = u"minor";
        st.sixthAllowed = st.seventhAllowed = st.upperAllowed = true;
        if (!syntaxOnly) {
            m_chord = HChord(String(u"C Eb G"));
        }
    } else if (m_diminishedWords.contains(tok1L)) {
        m_quality = u"diminished";
        st.seventhAllowed = true;
        if (!syntaxOnly) {
            m_chord = HChord(String(u"C Eb Gb"));
        }
    } else if (m_augmentedWords.contains(tok1L)) {
        m_quality = u"augmented";
        st.seventhAllowed = true;
        if (!syntaxOnly) {
            m_chord = HChord(String(u"C E G#"));
        }
    } else if (tok1L == u"0") {
        m_quality = u"half-diminished";
        if (!syntaxOnly) {
            m_chord = HChord(String(u"C Eb Gb Bb"));
        }
    } else if (!tok1L.empty()) {
        // Not a quality word: the text is read again from the start.
        m_quality.clear();
        // Example: "sus4" matches no quality, so the index returns to 0 and "sus" is read later as
        // a modifier. The empty quality is left for parseExtension to set.
        tok1.clear();
        tok1L.clear();
        i = 0;
        if (!syntaxOnly) {
            m_chord = HChord(String(u"C E G"));
        }
    } else {
        // Nothing came before a digit or special character. The triad follows preferMinor, and the
        // name is marked with the minor word "=".
        m_quality.clear();
        if (!syntaxOnly) {
            m_chord = HChord(String(preferMinor ? u"C Eb G" : u"C E G"));
        }
        if (preferMinor) {
            m_name = String(u"=") + m_name;
        }
    }

    // "=" names minor but is not kept as a drawn token.
    if (tok1L == u"=") {
        tok1.clear();
        tok1L.clear();
    }
    addToken(tok1, ChordTokenClass::QUALITY);

    if (!syntaxOnly) {
        m_xmlKind = m_quality;
        m_xmlParens = u"no";
        // The symbol test uses the word as written, not lowered; a symbol quality gives no kind
        // text.
        if (m_symbolWords.contains(tok1)) {
            m_xmlSymbols = u"yes";
            m_xmlText.clear();
        } else {
            m_xmlSymbols = u"no";
            m_xmlText = tok1;
        }
    }
}

void ParsedChord::parseType(ParseState& st)
{
    // "type" with its number, or a Roman numeral
    const String& s = st.s;
    const size_t len = st.len;
    size_t& i = st.i;
    size_t end = i;
    // The chunk runs to the next digit or to the end of the text.
    while (end < len && !pcIsDigit(st.ch(end))) {
        ++end;
    }
    const String chunk = s.mid(i, end - i);
    // "type" and each digit after it become separate TYPE tokens.
    if (chunk == u"type") {
        addToken(chunk, ChordTokenClass::TYPE);
        i = end;
        while (i < len && pcIsDigit(st.ch(i))) {
            addToken(String(s.at(i)), ChordTokenClass::TYPE);
            ++i;
        }
    } else if (chunk.contains(u'I') || chunk.contains(u'V') || chunk.contains(u'X')) {
        for (size_t k = 0; k < chunk.size(); ++k) {
            addToken(String(chunk.at(k)), ChordTokenClass::TYPE);
        }
        i = end;
    }
}

void ParsedChord::parseExtension(ParseState& st)
{
    const String& s = st.s;
    size_t& i = st.i;
    String ext;
    // Commas and slashes are kept, so "6/9" and "6,9" read as one extension.
    while (i < st.len && (pcIsDigit(st.ch(i)) || st.ch(i) == u',' || st.ch(i) == u'/')) {
        ext += s.at(i);
        ++i;
    }
    m_extension = ext;
    if (m_quality.empty()) {
        // Example: a bare "9" makes the quality dominant, with sevenths and upper extensions
        // allowed but no sixth; a bare "6" makes it major.
        if (pcIsUpperExtension(m_extension)) {
            m_quality = st.preferMinor ? u"minor" : u"dominant";
            st.seventhAllowed = st.upperAllowed = true;
        } else {
            m_quality = st.preferMinor ? u"minor" : u"major";
            st.sixthAllowed = st.seventhAllowed = st.upperAllowed = true;
        }
        if (!st.syntaxOnly) {
            m_xmlKind = m_quality;
        }
    }
    addToken(m_extension, ChordTokenClass::EXTENSION);

    // Only minor lowers the third. Major takes the major seventh (11), diminished the diminished
    // seventh (9), and every other quality the minor seventh (10).
    st.third = m_quality == u"minor" ? 3 : 4;
    st.seventh = m_quality == u"major" ? 11 : (m_quality == u"diminished" ? 9 : 10);
}

void ParsedChord::extensionToXml(ParseState& st)
{
    const int third = st.third;
    const int seventh = st.seventh;
    const bool sixthAllowed = st.sixthAllowed;
    const bool seventhAllowed = st.seventhAllowed;
    const bool upperAllowed = st.upperAllowed;

    // The kind text starts as the quality word plus the extension; it is trimmed below wherever
    // degrees carry the extension.
    m_xmlText += m_extension;
    StringList degreeList;
    const bool hd = m_xmlKind == u"half-diminished";
    // Example: "aug9" allows a seventh but no upper kind. The kind becomes augmented-seventh,
    // "add9" is listed, and the text "aug9" becomes "aug7".
    auto upper = [&](const char16_t* kindSuffix, const StringList& dSeventh, const StringList& dNone,
                     const StringList& dHd) {
        if (upperAllowed) {
            m_xmlKind += kindSuffix;
        } else if (seventhAllowed) {
            m_xmlKind += u"-seventh";
            degreeList.append(dSeventh);
            correctXmlText(String(u"7"));
        } else {
            // Only the half-diminished kind leaves the 7 out of these degrees, since its chord
            // already holds the seventh.
            degreeList.append(hd ? dHd : dNone);
            correctXmlText();
        }
    };
    // Extensions 2 and 4 are not kinds; they become added degrees and are cut from the kind text.
    // Pitch values are semitones above C, so 2 is D and 5 is F.
    if (m_extension == u"2") {
        m_xmlDegrees << u"add2";
        m_xmlText.chop(m_extension.size());
        m_chord += 2;
    } else if (m_extension == u"4") {
        m_xmlDegrees << u"add4";
        m_xmlText.chop(m_extension.size());
        m_chord += 5;
    } else if (m_extension == u"5") {
        m_xmlKind = u"power";
        // A power chord drops the third that the quality implies.
        m_chord -= third;
    } else if (m_extension == u"6") {
        if (sixthAllowed) {
            m_xmlKind += u"-sixth";
        } else {
            degreeList << u"6";
        }
        m_chord += 9;
    } else if (m_extension == u"7") {
        if (seventhAllowed) {
            m_xmlKind += u"-seventh";
        } else if (!hd) {
            degreeList << u"7";
        }
        m_chord += seventh;
    } else if (m_extension == u"9") {
        upper(u"-ninth", { u"9" }, { u"7", u"9" }, { u"9" });
        m_chord += seventh;
        m_chord += 2;
    } else if (m_extension == u"11") {
        upper(u"-11th", { u"9", u"11" }, { u"7", u"9", u"11" }, { u"9", u"11" });
        m_chord += seventh;
        m_chord += 2;
        m_chord += 5;
    } else if (m_extension == u"13") {
        upper(u"-13th", { u"9", u"11", u"13" }, { u"7", u"9", u"11", u"13" }, { u"9", u"11", u"13" });
        m_chord += seventh;
        m_chord += 2;
        m_chord += 5;
        m_chord += 9;
    } else if (m_extension == u"69" || m_extension == u"6,9" || m_extension == u"6/9") {
        if (sixthAllowed) {
            m_xmlKind += u"-sixth";
            degreeList << u"9";
            correctXmlText(String(u"6"));
        } else {
            degreeList << u"6" << u"9";
            correctXmlText();
        }
        m_extension = u"69";
        m_chord += 2;
        m_chord += 9;
    }
    for (const String& d : degreeList) {
        m_xmlDegrees << String(u"add") + d;
    }
    // MusicXML's kind for a dominant seventh chord is plain "dominant".
    if (m_xmlKind == u"dominant-seventh") {
        m_xmlKind = u"dominant";
    }
}

void ParsedChord::parseModifiers(ParseState& st)
{
    const String& s = st.s;
    const size_t len = st.len;
    size_t& i = st.i;

    m_modifierList.clear();
    while (i < len) {
        const size_t passStart = i;
        // Any opener marks the symbol as parenthesised in MusicXML.
        while (i < len && pcIsOpener(st.ch(i))) {
            addToken(String(s.at(i)), ChordTokenClass::MODIFIER);
            m_xmlParens = u"yes";
            ++i;
        }
        ModifierWord w;
        String bestWord;
        // As in parseQuality, the longest known modifier-word prefix wins, and the index backs up
        // to it.
        while (i < len && !pcIsDigit(st.ch(i)) && !pcIsSpecial(st.ch(i))) {
            w.tok += s.at(i);
            w.tokL += Char::toLower(s.at(i));
            if (m_modifierWords.contains(w.tokL)) {
                bestWord = w.tok;
            }
            ++i;
        }
        // The loop ends only when the text is used up and no word was read.
        if (i >= len && w.tok.empty()) {
            break;
        }
        if (!bestWord.empty() && bestWord != w.tok) {
            i = i - w.tok.size() + bestWord.size();
            w.tok = bestWord;
            w.tokL = pcLower(w.tok);
        }
        // "add" takes its degree in the next pass, together with any alteration word before it, so
        // "addb9" gives the modifier "addb9".
        if (w.tokL == u"add") {
            addToken(w.tok, ChordTokenClass::MODIFIER);
            st.addPending = true;
            continue;
        }
        // A "sus" with text after it waits in the same way. A "sus" at the very end is read now
        // and gets degree 4 during normalisation.
        if (w.tokL == u"sus" && i < len) {
            addToken(w.tok, ChordTokenClass::MODIFIER);
            st.susPending = true;
            continue;
        }
        // Spaces between the word and its degree are skipped, so "omit 5" gives "no5".
        while (i < len && st.ch(i) == u' ') {
            ++i;
        }
        pcReadDegree(s, i, w.digits, w.suffix);
        w.degree = w.digits;
        // A pending add or sus puts the normalised word in front of the degree and takes the
        // word's place, so "add" then "#11" gives "add#11".
        if (st.addPending) {
            w.degree = normalisedWord(w.tok, w.tokL) + w.degree;
            w.tokL = u"add";
        }
        if (st.susPending) {
            w.degree = normalisedWord(w.tok, w.tokL) + w.degree;
            w.tokL = u"sus";
        }

        normaliseModifier(st, w);

        // This may be empty when normalisation cleared the word and no degree followed, as for the
        // "+" of "7+".
        const String m = w.tokL + w.degree + w.suffix;
        if (!m.empty()) {
            m_modifierList.push_back(m);
        }
        addToken(w.tok, ChordTokenClass::MODIFIER);
        addToken(w.digits, ChordTokenClass::MODIFIER);
        addToken(w.suffix, ChordTokenClass::MODIFIER);

        bool passEnded = false;
        if (!st.syntaxOnly) {
            passEnded = modifierToChord(st, w);
        }
        // After an unknown word, the closers and any pending add or sus are left for the next
        // pass.
        if (!passEnded) {
            addClosers(st, ChordTokenClass::MODIFIER);
            st.addPending = false;
            st.susPending = false;
        }
        if (i == passStart) {
            // Nothing could be read here: step over the character so the loop always ends.
            ++i;
        }
    }
}

// Brings the word to its canonical form ("omit" to "no", a lone "+" to "#5"); the words that
// change the quality itself ("aug" after a dominant 7, "dim", an altered extension) do so here.
void ParsedChord::normaliseModifier(ParseState& st, ModifierWord& w)
{
    const bool syntaxOnly = st.syntaxOnly;
    const String& tok = w.tok;
    String& tokL = w.tokL;
    String& degree = w.degree;

    if (tok == u"M" || m_majorWords.contains(tokL)) {
        tokL = u"major";
    } else if (tokL == u"omit") {
        tokL = u"no";
    } else if (tokL == u"sus" && degree.empty()) {
        degree = u"4";
    } else if (m_augmentedWords.contains(tokL) && degree.empty()) {
        // Example: "7+" turns a dominant seventh into augmented-seventh. The fifth (7) and sharp
        // fifth (8) are removed and the sharp fifth is added back, and the word is cleared so it
        // adds no modifier.
        if (m_quality == u"dominant" && m_extension == u"7") {
            m_quality = u"augmented";
            if (!syntaxOnly) {
                m_xmlKind = u"augmented-seventh";
                m_xmlText = m_extension + tok;
                m_chord -= 7;
                m_chord -= 8;
                m_chord += 8;
            }
            tokL.clear();
        } else {
            tokL = u"#";
            degree = u"5";
        }
    } else if (m_diminishedWords.contains(tok)) {
        // The word is matched as written. The chord loses both thirds and both fifths, then gains
        // the minor third (3) and the flat fifth (6).
        m_quality = u"diminished";
        if (!syntaxOnly) {
            m_xmlKind = u"diminished";
            m_xmlText = m_extension + tok;
            m_chord -= 3;
            m_chord -= 4;
            m_chord -= 6;
            m_chord -= 7;
            m_chord += 3;
            m_chord += 6;
        }
        tokL.clear();
    } else if ((m_lowerWords.contains(tokL) || m_raiseWords.contains(tokL)) && degree.empty()) {
        // An alteration of the extension itself ("7b" stands for "b7").
        degree = m_extension;
        if (!syntaxOnly) {
            m_xmlKind = m_quality == u"dominant" ? String(u"major") : m_quality;
            const size_t at = m_xmlText.indexOf(m_extension);
            if (!m_extension.empty() && at != nidx) {
                m_xmlText.remove(at, m_extension.size());
            }
            // Altering a 5 puts back the third that the power chord dropped.
            if (m_extension == u"5") {
                m_chord += st.third;
            } else {
                m_chord -= st.seventh;
            }
        }
        if (m_quality == u"dominant") {
            m_quality = u"major";
        }
        m_extension.clear();
        tokL = m_lowerWords.contains(tokL) ? String(u"b") : String(u"#");
    } else if (m_lowerWords.contains(tokL)) {
        tokL = u"b";
    } else if (m_raiseWords.contains(tokL)) {
        tokL = u"#";
    }
}

// Applies one modifier to the chord's pitch classes and its MusicXML view. True when the word
// is not understood: the pass ends there and the closers after it are left for the next pass.
bool ParsedChord::modifierToChord(ParseState& st, ModifierWord& w)
{
    const String& tok = w.tok;
    const String& tokL = w.tokL;
    const String& digits = w.digits;
    String& degree = w.degree;
    const int third = st.third;
    std::vector<HDegree>& hdl = st.hdl;

    bool passEnded = false;
    const int d = pcToInt(degree);
    // Degrees above 12 count as 13.
    const int dc = d > 12 ? 13 : d;
    String degreeText;
    if (tokL == u"add") {
        // A plain number adds that degree. "b9" or "#11" does not parse as a number, so its digits
        // are read with the word as the alteration.
        if (d) {
            hdl.emplace_back(dc, 0, HDegreeType::ADD);
        } else if (!degree.empty()) {
            const int n = pcToInt(digits);
            if (m_raiseWords.contains(tok) || tok == u"M" || m_majorWords.contains(pcLower(tok))) {
                // A raised or major 7 is the major seventh (11 semitones), added directly and
                // written as "#7"; a lowered 7 adds the minor seventh (10).
                if (n == 7) {
                    m_chord += 11;
                    degree = u"#7";
                } else {
                    hdl.emplace_back(n, 1, HDegreeType::ADD);
                }
            } else if (m_lowerWords.contains(tok)) {
                if (n == 7) {
                    m_chord += 10;
                } else {
                    hdl.emplace_back(n, -1, HDegreeType::ADD);
                }
            } else if (n) {
                hdl.emplace_back(n, 0, HDegreeType::ADD);
            }
        }
        degreeText = String(u"add") + degree;
    } else if (tokL == u"no") {
        degreeText = String(u"sub") + degree;
        if (d) {
            hdl.emplace_back(dc, 0, HDegreeType::SUBTRACT);
        }
    } else if (tokL == u"sus") {
        if (degree == u"4") {
            m_xmlKind = u"suspended-fourth";
        } else if (degree == u"2") {
            m_xmlKind = u"suspended-second";
        }
        m_xmlText = tok + digits;
        // A sus chord with 7, 9, 11 or 13 lists its seventh, major (#7) only for a major quality,
        // and moves the extension in front of the text.
        if (pcIsUpperExtension(m_extension)) {
            m_xmlDegrees << (m_quality == u"major" ? u"add#7" : u"add7");
            m_xmlText = m_extension + m_xmlText;
        } else if (!m_extension.empty()) {
            degreeText = String(u"add") + m_extension;
        }
        if (m_extension == u"13") {
            m_xmlDegrees << u"add9" << u"add11" << u"add13";
        } else if (m_extension == u"11") {
            m_xmlDegrees << u"add9" << u"add11";
        } else if (m_extension == u"9") {
            m_xmlDegrees << u"add9";
        }
        // The third goes, and the suspended degree's pitch class comes in.
        m_chord -= third;
        st.susChord = true;
        if (d) {
            m_chord += pcDegreeKey(dc);
        }
    } else if (tokL == u"major") {
        // Only a minor kind becomes major-minor; the degrees above 7 are listed as the extension
        // or the degree asks.
        if (m_xmlKind.startsWith(String(u"minor"))) {
            m_xmlKind = u"major-minor";
            if (m_extension == u"9" || degree == u"9") {
                m_xmlDegrees << u"add9";
            }
            if (m_extension == u"11" || degree == u"11") {
                m_xmlDegrees << u"add9" << u"add11";
            }
            if (m_extension == u"13" || degree == u"13") {
                m_xmlDegrees << u"add9" << u"add11" << u"add13";
            }
            m_xmlText += tok + digits;
            correctXmlText(String(u"7"));
        }
        // Whatever seventh there was, the chord ends with only the major seventh (11).
        m_chord -= 10;
        m_chord -= 11;
        m_chord += 11;
        // "maj9" as a modifier also adds the 9; a 7 is the seventh already set.
        if (d && d != 7) {
            hdl.emplace_back(dc, 0, HDegreeType::ADD);
        }
    } else if (tokL == u"alt") {
        // "alt" drops the fifth and the sharp fifth, then adds the flat ninth (1), sharp ninth
        // (3), flat fifth (6) and sharp fifth (8).
        m_xmlDegrees << u"altb5" << u"add#5" << u"addb9" << u"add#9";
        m_chord -= 7;
        m_chord -= 8;
        m_chord += 1;
        m_chord += 3;
        m_chord += 6;
        m_chord += 8;
    } else if (tokL == u"blues") {
        m_xmlDegrees << ((m_extension == u"11" || m_extension == u"13") ? u"alt#9" : u"add#9");
        m_chord += 3;
    } else if (tokL == u"lyd") {
        m_xmlDegrees << (m_extension == u"13" ? u"alt#11" : u"add#11");
        m_chord += 6;
    } else if (tokL == u"phryg") {
        if (!m_xmlKind.startsWith(String(u"minor"))) {
            m_xmlKind = u"minor-seventh";
        }
        m_xmlDegrees << ((m_extension == u"11" || m_extension == u"13") ? u"altb9" : u"addb9");
        m_xmlText += tok;
        // "phryg" and "tristan" replace the whole chord rather than altering it.
        m_chord = HChord(String(u"C Db Eb G Bb"));
    } else if (tokL == u"tristan") {
        m_xmlKind = u"Tristan";
        m_xmlText = tok;
        m_chord = HChord(String(u"C F# A# D#"));
    } else if (st.addPending || st.susPending) {
        const String word = st.addPending ? String(u"add") : String(u"sus");
        degreeText = word + tokL + degree;
        const int alter = m_raiseWords.contains(tokL) ? 1 : (m_lowerWords.contains(tokL) ? -1 : 0);
        hdl.emplace_back(dc, alter, HDegreeType::ADD);
    } else if (tokL.empty() && !degree.empty()) {
        degreeText = String(u"add") + degree;
        hdl.emplace_back(dc, 0, HDegreeType::ADD);
    } else if (tokL == u"b" || tokL == u"#") {
        // The degree counts as altered rather than added when the chord already holds it by kind
        // or extension: a 5 always, a 4 in a suspended-fourth, a 9 under 11 or 13, and an 11 under
        // 13. Example: "13#11" gives "alt#11".
        const bool belongs = (degree == u"4" && m_xmlKind == u"suspended-fourth") || degree == u"5"
                             || (degree == u"9" && (m_extension == u"11" || m_extension == u"13"))
                             || (degree == u"11" && m_extension == u"13");
        degreeText = (belongs ? String(u"alt") : String(u"add")) + tokL + degree;
        // The natural degree is removed first if its pitch class is in the chord.
        if (m_chord.contains(pcDegreeKey(dc)) && !(st.susChord && d == 11)) {
            hdl.emplace_back(dc, 0, HDegreeType::SUBTRACT);
        }
        if (tokL == u"#") {
            // A 7 changes the seventh's semitone directly instead of going through a degree.
            if (d == 7) {
                m_chord += 11;
            } else {
                hdl.emplace_back(dc, 1, HDegreeType::ADD);
            }
        } else {
            if (d == 7) {
                m_chord += 10;
            } else {
                hdl.emplace_back(dc, -1, HDegreeType::ADD);
            }
        }
    } else if (!tokL.empty()) {
        // An unknown word marks the chord as not understood. If the text begins with that word,
        // the kind becomes "other" with the word as its text.
        m_understandable = false;
        if (st.s.startsWith(tok)) {
            m_xmlKind = u"other";
            m_xmlText = tok;
        }
        passEnded = true;
    }
    if (!passEnded && !degreeText.empty()) {
        m_xmlDegrees << degreeText;
    }
    return passEnded;
}

void ParsedChord::mergeAlteredDegrees()
{
    // Iterates over a copy, because entries are removed from and replaced in the original.
    const StringList degrees = m_xmlDegrees;
    for (const String& d : degrees) {
        const size_t at = d.indexOf(String(u"alt"));
        if (at == nidx) {
            continue;
        }
        String plain = d;
        // Builds the unaltered add form: "altb5" loses "altb" and becomes "add5".
        plain.remove(at, (at + 3 < d.size() && (d.at(at + 3) == u'b' || d.at(at + 3) == u'#')) ? 4 : 3);
        plain.insert(at, String(u"add"));
        // If that add form was listed, it is removed and the alt entry becomes an add, so "add5"
        // with "altb5" leaves "addb5".
        if (m_xmlDegrees.removeAll(plain)) {
            String added = d;
            added.replace(String(u"alt"), String(u"add"));
            for (size_t k = 0; k < m_xmlDegrees.size(); ++k) {
                if (m_xmlDegrees[k] == d) {
                    m_xmlDegrees.replace(k, added);
                }
            }
        }
    }
}

void ParsedChord::buildHandle(const ParseState& st)
{
    if (!m_modifierList.empty()) {
        StringList sorted = m_modifierList;
        // Sorting makes the handle independent of modifier order: "7(b9#5)" and "7(#5b9)" both
        // give "<dominant><7><#5><b9>".
        std::sort(sorted.begin(), sorted.end());
        m_modifiers = String(u"<") + sorted.join(String(u"><")) + String(u">");
    }
    m_handle = String(u"<") + m_quality + String(u"><") + m_extension + String(u">") + m_modifiers;

    // A minor seventh with a flat fifth goes to MusicXML as half-diminished, with the whole source
    // as its text and no degrees.
    if (!st.syntaxOnly && m_handle == u"<minor><7><b5>") {
        m_xmlKind = u"half-diminished";
        m_xmlText = st.s;
        m_xmlDegrees.clear();
    }
}

const RenderActionList& ParsedChord::renderList(const ChordList* cl, bool stackModifiers)
{
    // The list is rebuilt on each call, and the returned reference holds the actions of the latest
    // call.
    m_renderActions.clear();
    if (m_tokenList.empty() || !cl) {
        return m_renderActions;
    }
    const size_t m = m_modifierList.size();
    // Stacking needs at least two modifiers, and jazz mode applies only when not stacking.
    const bool stacking = stackModifiers && m >= 2;
    const bool jazzMode = !stacking && cl->chordStylePreset == ChordStylePreset::JAZZ;
    size_t susAddCount = 0;
    for (const String& mod : m_modifierList) {
        if (pcContainsSusAdd(mod)) {
            ++susAddCount;
        }
    }
    // Exactly one sus or add modifier in stacked or jazz mode is drawn inline. The slash, comma
    // and backslash separators are dropped, and the sus or add word is neither stacked nor shrunk.
    const bool loneSusAdd = (stacking || jazzMode) && susAddCount == 1;
    bool adjust = cl->autoAdjust;
    size_t idx = 0;
    bool closingParen = false;
    bool firstStacked = true;
    const double smm = cl->stackedModifierMag;

    auto moveBy = [this](double y) {
        m_renderActions.push_back(std::make_shared<RenderActionMove>(0.0, y));
    };

    for (size_t ti = 0; ti < m_tokenList.size(); ++ti) {
        const ChordToken& tok = m_tokenList[ti];
        const String n = tok.names.empty() ? String() : tok.names.front();
        const ChordTokenClass tc = tok.tokenClass;
        if (loneSusAdd && (n == u"/" || n == u"," || n == u"\\")) {
            continue;
        }
        const bool special = loneSusAdd && (n == u"sus" || n == u"add");
        // idx tracks which modifier the current token belongs to; it advances after a stacked
        // token completes its modifier.
        String mod = m >= 2 ? m_modifierList[idx] : String();
        const bool stacked = stacking && !special;
        if (loneSusAdd && stacked && idx == 0) {
            mod.replace(String(u"sus"), String()).replace(String(u"add"), String());
        }
        // This is not set for the last modifier. Example: with modifiers "b9" and "#11", the token
        // "9" at idx 0 gives true.
        const bool ends = (m == 0 || idx != m - 1) && mod.endsWith(n);

        const ChordToken* program = nullptr;
        const ChordToken* anyClass = nullptr;
        // A chord-list token of the same class is preferred. Failing that, the last ALL-class
        // token with the name is used, and with neither the name is set as plain text.
        for (const ChordToken& ct : cl->chordTokenList) {
            if (!ct.names.contains(n)) {
                continue;
            }
            if (ct.tokenClass == tc) {
                program = &ct;
                break;
            }
            if (ct.tokenClass == ChordTokenClass::ALL) {
                anyClass = &ct;
            }
        }
        const bool classFound = program != nullptr;
        if (!program) {
            program = anyClass;
        }

        const bool jazz = jazzMode && !special;
        double offset = 0.0;
        if (adjust) {
            offset = cl->position(tok.names, stacked, jazz, classFound ? tc : ChordTokenClass::ALL,
                                  m == 0 ? 0 : m - 1 - idx, m);
        }
        if (tc == ChordTokenClass::MODIFIER) {
            // The first modifier with a zero offset turns adjustment off for all later tokens; the
            // lone sus or add word does not count.
            if (adjust && RealIsNull(offset) && !special) {
                adjust = false;
            }
            if (cl->excludeModsHAlign && idx == 0) {
                m_renderActions.push_back(std::make_shared<RenderActionStopHAlign>());
            }
            if (jazz) {
                m_renderActions.push_back(std::make_shared<RenderActionScale>(smm));
                m_renderActions.push_back(std::make_shared<RenderActionPush>());
                m_renderActions.push_back(std::make_shared<RenderActionMoveXHeight>(true));
            }
            if (stacked) {
                if (firstStacked) {
                    // The first stacked modifier starts slightly to the right.
                    m_renderActions.push_back(std::make_shared<RenderActionMove>(0.15, 0.0));
                }
                // A closing parenthesis right after the modifier's last token puts off the X pop
                // until that parenthesis is drawn.
                if (ends && ti + 1 < m_tokenList.size()) {
                    const ChordToken& nt = m_tokenList[ti + 1];
                    closingParen = !nt.names.empty() && nt.names.front() == u")";
                }
                const String next = idx != m - 1 ? m_modifierList[idx + 1] : String();
                if (pcIsSusAdd(mod)) {
                    if (pcIsSusAdd(n)) {
                        m_renderActions.push_back(std::make_shared<RenderActionPush>());
                    }
                } else if (pcIsAlteration(n) && pcIsAlteration(next)) {
                    m_renderActions.push_back(std::make_shared<RenderActionPush>());
                } else if (!pcIsAlteration(mod) && !pcIsAlteration(next)) {
                    m_renderActions.push_back(std::make_shared<RenderActionPush>());
                } else if (pcIsAlteration(mod) && !pcIsAlteration(next) && !pcIsAlteration(n)) {
                    m_renderActions.push_back(std::make_shared<RenderActionPush>());
                } else if (pcIsAlteration(next) && !pcIsAlteration(mod)) {
                    m_renderActions.push_back(std::make_shared<RenderActionPush>());
                    m_renderActions.push_back(std::make_shared<RenderActionMoveTextWidth>(pcRemoveDigits(next)));
                }
                m_renderActions.push_back(std::make_shared<RenderActionScale>(smm));
                m_renderActions.push_back(std::make_shared<RenderActionPush>());
                m_renderActions.push_back(std::make_shared<RenderActionMoveXHeight>(true));
                firstStacked = false;
            }
        }
        const bool moved = std::abs(offset) > 1e-9;
        // The offset is applied around the token and then undone, so the next token starts at the
        // same height.
        if (moved) {
            moveBy(offset);
        }
        if (program) {
            m_renderActions.insert(m_renderActions.end(), program->renderList.begin(), program->renderList.end());
        } else {
            m_renderActions.push_back(std::make_shared<RenderActionSet>(n));
        }
        if (moved) {
            moveBy(-offset);
        }
        if (tc == ChordTokenClass::MODIFIER && !n.empty()) {
            // Each scale by smm before the token is undone by a scale by 1/smm after it.
            if (jazz) {
                m_renderActions.push_back(std::make_shared<RenderActionPopY>());
                m_renderActions.push_back(std::make_shared<RenderActionScale>(1.0 / smm));
            }
            if (stacked) {
                m_renderActions.push_back(std::make_shared<RenderActionPopY>());
                m_renderActions.push_back(std::make_shared<RenderActionScale>(1.0 / smm));
                // The modifier is complete where ends and closingParen differ: at its last token
                // with no parenthesis after it, or at the parenthesis itself. Example: for "b9)"
                // the pop waits for ")", where ends is false and closingParen is true.
                if (ends != closingParen) {
                    m_renderActions.push_back(std::make_shared<RenderActionPopX>());
                    closingParen = false;
                    if (idx + 1 < m) {
                        ++idx;
                    }
                }
            }
        }
    }
    return m_renderActions;
}

String ParsedChord::fromXml(const String& kind, const String& kindText, const String& symbols, const String& parens,
                            const std::vector<HDegree>& degrees, const ChordList* cl)
{
    String k = kind;
    String t = kindText;
    const bool syms = symbols == u"yes";
    bool par = parens == u"yes";
    m_parseable = true;
    m_understandable = true;

    int e = 0;
    bool implied = false;
    bool seventh = false;
    // Each kind sets the quality. With implied set, the text shows only the extension; with
    // seventh set, an added 9, 11 or 13 raises the extension instead of becoming a modifier.
    if (k == u"major-minor") {
        m_quality = u"minor";
        m_modifierList << u"major7";
        seventh = true;
    } else if (k.contains(String(u"major"))) {
        m_quality = u"major";
        implied = k == u"major" || k == u"major-sixth";
    } else if (k.contains(String(u"minor"))) {
        m_quality = u"minor";
    } else if (k.contains(String(u"dominant"))) {
        m_quality = u"dominant";
        e = 7;
        implied = true;
    } else if (k == u"augmented-seventh") {
        m_quality = u"augmented";
        e = 7;
        seventh = true;
    } else if (k == u"augmented") {
        m_quality = u"augmented";
    } else if (k == u"half-diminished") {
        m_quality = u"half-diminished";
        // Only with symbols does half-diminished carry the 7 in its text, giving "07".
        if (syms) {
            e = 7;
            seventh = true;
        }
    } else if (k == u"diminished-seventh") {
        m_quality = u"diminished";
        e = 7;
    } else if (k == u"diminished") {
        m_quality = u"diminished";
    } else if (k == u"suspended-fourth") {
        m_quality = u"major";
        m_modifierList << u"sus4";
        implied = true;
    } else if (k == u"suspended-second") {
        m_quality = u"major";
        m_modifierList << u"sus2";
        implied = true;
    } else if (k == u"power") {
        m_quality = u"major";
        e = 5;
        implied = true;
    } else if (k == u"pedal") {
        m_quality = u"major";
        implied = true;
    } else {
        m_quality = k;
    }

    // The extension follows the kind's suffix, so major-ninth gives 9.
    if (k.contains(String(u"seventh"))) {
        e = 7;
    } else if (k.contains(String(u"ninth"))) {
        e = 9;
    } else if (k.contains(String(u"11th"))) {
        e = 11;
    } else if (k.contains(String(u"13th"))) {
        e = 13;
    } else if (k.contains(String(u"sixth"))) {
        e = 6;
    }

    for (const HDegree& d : degrees) {
        String s;
        switch (d.type()) {
        case HDegreeType::ADD:
        case HDegreeType::ALTER:
            // Alter values -1, 0 and 1 give "b", "add" and "#", and any other alter gives no word.
            // Example: an added 9 altered by -1 gives "b9".
            s = d.alter() == -1 ? String(u"b") : d.alter() == 0 ? String(u"add") : d.alter() == 1 ? String(u"#") : String();
            break;
        case HDegreeType::SUBTRACT:
            s = u"no";
            break;
        case HDegreeType::UNDEF:
            break;
        }
        s += String::number(d.value());
        // On a suspended kind, an added 7 makes a dominant seventh and an added #7 a major
        // seventh; neither becomes a modifier.
        if (s == u"add7" && k.contains(String(u"suspended"))) {
            m_quality = u"dominant";
            e = 7;
            implied = true;
            seventh = true;
        } else if (s == u"add#7" && k.contains(String(u"suspended"))) {
            m_quality = u"major";
            e = 7;
            implied = false;
            seventh = true;
        } else if (seventh && (s == u"add9" || s == u"add11" || s == u"add13")) {
            // Example: suspended-fourth with add7 and then add9 moves the extension from 7 to 9.
            if (s == u"add9" && e < 10) {
                e = 9;
            } else if (s == u"add11" && e < 12) {
                e = 11;
            } else if (s == u"add13") {
                e = 13;
            }
        } else if (s == u"add9" && k.contains(String(u"sixth"))) {
            // A sixth kind with an added 9 becomes the 69 extension.
            e = 69;
        } else if (!s.empty()) {
            m_modifierList << s;
        }
    }

    // No third together with an added 4, or failing that an added 2, is rewritten as sus4 or sus2,
    // and the "no3" is dropped.
    if (m_modifierList.contains(String(u"no3"))) {
        const char16_t* targets[] = { u"add4", u"add2" };
        for (const char16_t* target : targets) {
            bool done = false;
            for (size_t j = 0; j < m_modifierList.size(); ++j) {
                if (m_modifierList[j] == target) {
                    String sus = m_modifierList[j];
                    sus.replace(String(u"add"), String(u"sus"));
                    m_modifierList.replace(j, sus);
                    m_modifierList.removeAll(String(u"no3"));
                    done = true;
                    break;
                }
            }
            if (done) {
                break;
            }
        }
    }

    // A lone flat fifth on a minor seventh is read as half-diminished.
    if (k == u"minor-seventh" && m_modifierList.size() == 1 && m_modifierList.front() == u"b5") {
        k = u"half-diminished";
    }

    if (e) {
        m_extension = String::number(e);
    } else if (!par && !m_modifierList.empty()) {
        // Without an extension, parentheses are added when the first modifier is an alteration.
        par = pcIsAlteration(m_modifierList.front());
    }

    // The kind text is kept only if parsing it alone gives the same kind with no degrees. Example:
    // kind major-seventh with the text "maj7" passes.
    if (!t.empty() && k != u"none" && k != u"other") {
        ParsedChord check;
        check.parse(t, cl, false, false);
        if (!(check.xmlKind() == k && check.xmlDegrees().empty())) {
            t.clear();
        }
    }

    String text;
    if (!t.empty()) {
        // Example: suspended-fourth with add7 and the text "sus" writes "7sus"; the "sus4"
        // modifier is skipped below because the kind text already shows it.
        if (k.contains(String(u"suspended"))) {
            text += m_extension;
        }
        text += t;
        if (e == 69) {
            text += u"9";
        }
    } else if (implied) {
        text += m_extension;
    } else {
        if (m_quality == u"major") {
            text += syms ? u"^" : u"maj";
        } else if (m_quality == u"minor") {
            text += syms ? u"-" : u"m";
        } else if (m_quality == u"augmented") {
            text += syms ? u"+" : u"aug";
        } else if (m_quality == u"diminished") {
            text += syms ? u"o" : u"dim";
        } else if (m_quality == u"half-diminished") {
            // Without symbols, half-diminished is spelled out as "m7b5".
            text += syms ? u"0" : u"m7b5";
        } else {
            text += m_quality;
        }
        text += m_extension;
    }
    if (par) {
        text += u"(";
    }
    for (const String& mod : m_modifierList) {
        if (!t.empty()) {
            if (k.contains(String(u"suspended")) && mod.startsWith(String(u"sus"))) {
                continue;
            }
            if (k == u"major-minor" && mod.startsWith(String(u"maj"))) {
                continue;
            }
        }
        String mm = mod;
        // "major7" from a major-minor kind is written as "maj7".
        mm.replace(String(u"major"), String(u"maj"));
        text += mm;
    }
    if (par) {
        text += u")";
    }

    // Parse into a fresh record: parse() adds to lists rather than replacing them.
    *this = ParsedChord();
    // Syntax only: the tokens, quality, extension, modifiers and handle are rebuilt from the text,
    // but not the pitch classes or the MusicXML fields, which are set from the arguments below.
    parse(text, cl, true, false);
    m_name = text;

    m_xmlKind = k;
    m_xmlText = t;
    m_xmlSymbols = symbols;
    m_xmlParens = parens;
    for (const HDegree& d : degrees) {
        // A half-diminished kind already implies the flat fifth, so that alteration is not listed
        // again.
        if (k == u"half-diminished" && d.value() == 5 && d.alter() == -1 && d.type() == HDegreeType::ALTER) {
            continue;
        }
        m_xmlDegrees << d.text();
    }
    return text;
}
}
