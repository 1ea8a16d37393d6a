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
bool pcIsQualityStop(char16_t c)
{
    return c >= u'1' && c <= u'9';
}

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
    return (d >= 0 && d < 15) ? table[d] % 12 : 0;
}

bool pcIsUpperExtension(const String& e)
{
    return e == u"7" || e == u"9" || e == u"11" || e == u"13";
}

// A decimal number, or 0 when the text is not wholly one.
int pcToInt(const String& s)
{
    bool ok = false;
    const int v = s.toInt(&ok);
    return ok ? v : 0;
}
}


void ParsedChord::configure(const ChordList* cl)
{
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
    if (s.empty()) {
        return;
    }
    ChordToken t;
    t.names.push_back(s);
    t.tokenClass = tc;
    m_tokenList.push_back(std::move(t));
}

bool ParsedChord::parse(const String& s, const ChordList* cl, bool syntaxOnly, bool preferMinor)
{
    static const StringList noBacktrack { u"tristan", u"omit", u"type" };

    configure(cl);
    m_name = s;
    m_parseable = true;
    m_understandable = true;

    const size_t len = s.size();
    auto ch = [&s](size_t i) { return s.at(i).unicode(); };

    // Quality: the longest prefix that is a quality word wins.
    String tok1, tok1L, initial;
    size_t i = 0;
    for (; i < len && !pcIsQualityStop(ch(i)) && !pcIsSpecial(ch(i)); ++i) {
        tok1 += s.at(i);
        tok1L += Char::toLower(s.at(i));
        if (tok1L == u"m" || m_majorWords.contains(tok1L) || m_minorWords.contains(tok1L)
            || m_diminishedWords.contains(tok1L) || m_augmentedWords.contains(tok1L)) {
            initial = tok1;
        }
    }
    if (tok1L.startsWith(String(u"madd"))) {
        initial = tok1.left(1);
    }
    if (!initial.empty() && initial != tok1 && !noBacktrack.contains(tok1L)) {
        i = i - tok1.size() + initial.size();
        tok1 = initial;
        tok1L = pcLower(tok1);
    }

    bool sixthAllowed = false, seventhAllowed = false, upperAllowed = false;
    if (tok1 == u"M" || m_majorWords.contains(tok1L)) {
        m_quality = u"major";
        sixthAllowed = seventhAllowed = upperAllowed = true;
        if (!syntaxOnly) {
            m_chord = HChord(String(u"C E G"));
        }
    } else if (tok1 == u"m" || m_minorWords.contains(tok1L)) {
        m_quality = u"minor";
        sixthAllowed = seventhAllowed = upperAllowed = true;
        if (!syntaxOnly) {
            m_chord = HChord(String(u"C Eb G"));
        }
    } else if (m_diminishedWords.contains(tok1L)) {
        m_quality = u"diminished";
        seventhAllowed = true;
        if (!syntaxOnly) {
            m_chord = HChord(String(u"C Eb Gb"));
        }
    } else if (m_augmentedWords.contains(tok1L)) {
        m_quality = u"augmented";
        seventhAllowed = true;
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
        tok1.clear();
        tok1L.clear();
        i = 0;
        if (!syntaxOnly) {
            m_chord = HChord(String(u"C E G"));
        }
    } else {
        m_quality.clear();
        if (!syntaxOnly) {
            m_chord = HChord(String(preferMinor ? u"C Eb G" : u"C E G"));
        }
        if (preferMinor) {
            m_name = String(u"=") + m_name;
        }
    }

    if (tok1L == u"=") {
        tok1.clear();
        tok1L.clear();
    }
    addToken(tok1, ChordTokenClass::QUALITY);

    if (!syntaxOnly) {
        m_xmlKind = m_quality;
        m_xmlParens = u"no";
        if (m_symbolWords.contains(tok1)) {
            m_xmlSymbols = u"yes";
            m_xmlText.clear();
        } else {
            m_xmlSymbols = u"no";
            m_xmlText = tok1;
        }
    }

    while (i < len && pcIsCloser(ch(i))) {
        addToken(String(s.at(i)), ChordTokenClass::QUALITY);
        ++i;
    }

    // "type" with its number, or a Roman numeral
    {
        size_t end = i;
        while (end < len && !pcIsDigit(ch(end))) {
            ++end;
        }
        const String chunk = s.mid(i, end - i);
        if (chunk == u"type") {
            addToken(chunk, ChordTokenClass::TYPE);
            i = end;
            while (i < len && pcIsDigit(ch(i))) {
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

    // Extension
    String ext;
    while (i < len && (pcIsDigit(ch(i)) || ch(i) == u',' || ch(i) == u'/')) {
        ext += s.at(i);
        ++i;
    }
    m_extension = ext;
    if (m_quality.empty()) {
        if (pcIsUpperExtension(m_extension)) {
            m_quality = preferMinor ? u"minor" : u"dominant";
            seventhAllowed = upperAllowed = true;
        } else {
            m_quality = preferMinor ? u"minor" : u"major";
            sixthAllowed = seventhAllowed = upperAllowed = true;
        }
        if (!syntaxOnly) {
            m_xmlKind = m_quality;
        }
    }
    addToken(m_extension, ChordTokenClass::EXTENSION);

    const int third = m_quality == u"minor" ? 3 : 4;
    const int seventh = m_quality == u"major" ? 11 : (m_quality == u"diminished" ? 9 : 10);

    if (!syntaxOnly) {
        m_xmlText += m_extension;
        StringList degreeList;
        const bool hd = m_xmlKind == u"half-diminished";
        auto upper = [&](const char16_t* kindSuffix, const StringList& dSeventh, const StringList& dNone,
                         const StringList& dHd) {
            if (upperAllowed) {
                m_xmlKind += kindSuffix;
            } else if (seventhAllowed) {
                m_xmlKind += u"-seventh";
                degreeList.append(dSeventh);
                correctXmlText(String(u"7"));
            } else {
                degreeList.append(hd ? dHd : dNone);
                correctXmlText();
            }
        };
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
        if (m_xmlKind == u"dominant-seventh") {
            m_xmlKind = u"dominant";
        }
    }

    while (i < len && pcIsCloser(ch(i))) {
        addToken(String(s.at(i)), ChordTokenClass::EXTENSION);
        ++i;
    }

    // Modifiers
    m_modifierList.clear();
    std::vector<HDegree> hdl;
    bool addPending = false, susPending = false, susChord = false;
    auto normalised = [this](const String& word, const String& lower) -> String {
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
    };
    while (i < len) {
        const size_t passStart = i;
        while (i < len && pcIsOpener(ch(i))) {
            addToken(String(s.at(i)), ChordTokenClass::MODIFIER);
            m_xmlParens = u"yes";
            ++i;
        }
        String tok, tokL, bestWord;
        while (i < len && !pcIsDigit(ch(i)) && !pcIsSpecial(ch(i))) {
            tok += s.at(i);
            tokL += Char::toLower(s.at(i));
            if (m_modifierWords.contains(tokL)) {
                bestWord = tok;
            }
            ++i;
        }
        if (i >= len && tok.empty()) {
            break;
        }
        if (!bestWord.empty() && bestWord != tok) {
            i = i - tok.size() + bestWord.size();
            tok = bestWord;
            tokL = pcLower(tok);
        }
        if (tokL == u"add") {
            addToken(tok, ChordTokenClass::MODIFIER);
            addPending = true;
            continue;
        }
        if (tokL == u"sus" && i < len) {
            addToken(tok, ChordTokenClass::MODIFIER);
            susPending = true;
            continue;
        }
        while (i < len && ch(i) == u' ') {
            ++i;
        }
        String digits;
        if (i < len && pcIsDigit(ch(i))) {
            digits += s.at(i++);
            if (digits == u"1" && i < len && ch(i) >= u'0' && ch(i) <= u'3') {
                digits += s.at(i++);
                while (i < len && pcIsDigit(ch(i))) {
                    digits += s.at(i++);
                }
            }
        }
        String suffix;
        if (i + 1 < len) {
            const String two = s.mid(i, 2);
            if (two == u"st" || two == u"nd" || two == u"rd" || two == u"th") {
                suffix = two;
                i += 2;
            }
        }
        String degree = digits;
        if (addPending) {
            degree = normalised(tok, tokL) + degree;
            tokL = u"add";
        }
        if (susPending) {
            degree = normalised(tok, tokL) + degree;
            tokL = u"sus";
        }

        if (tok == u"M" || m_majorWords.contains(tokL)) {
            tokL = u"major";
        } else if (tokL == u"omit") {
            tokL = u"no";
        } else if (tokL == u"sus" && degree.empty()) {
            degree = u"4";
        } else if (m_augmentedWords.contains(tokL) && degree.empty()) {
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
                if (m_extension == u"5") {
                    m_chord += third;
                } else {
                    m_chord -= seventh;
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

        const String m = tokL + degree + suffix;
        if (!m.empty()) {
            m_modifierList.push_back(m);
        }
        addToken(tok, ChordTokenClass::MODIFIER);
        addToken(digits, ChordTokenClass::MODIFIER);
        addToken(suffix, ChordTokenClass::MODIFIER);

        bool passEnded = false;
        if (!syntaxOnly) {
            const int d = pcToInt(degree);
            const int dc = d > 12 ? 13 : d;
            String degreeText;
            if (tokL == u"add") {
                if (d) {
                    hdl.emplace_back(dc, 0, HDegreeType::ADD);
                } else if (!degree.empty()) {
                    const int n = pcToInt(digits);
                    if (m_raiseWords.contains(tok) || tok == u"M" || m_majorWords.contains(pcLower(tok))) {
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
                m_chord -= third;
                susChord = true;
                if (d) {
                    m_chord += pcDegreeKey(dc);
                }
            } else if (tokL == u"major") {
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
                m_chord -= 10;
                m_chord -= 11;
                m_chord += 11;
                if (d && d != 7) {
                    hdl.emplace_back(dc, 0, HDegreeType::ADD);
                }
            } else if (tokL == u"alt") {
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
                m_chord = HChord(String(u"C Db Eb G Bb"));
            } else if (tokL == u"tristan") {
                m_xmlKind = u"Tristan";
                m_xmlText = tok;
                m_chord = HChord(String(u"C F# A# D#"));
            } else if (addPending || susPending) {
                const String word = addPending ? String(u"add") : String(u"sus");
                degreeText = word + tokL + degree;
                const int alter = m_raiseWords.contains(tokL) ? 1 : (m_lowerWords.contains(tokL) ? -1 : 0);
                hdl.emplace_back(dc, alter, HDegreeType::ADD);
            } else if (tokL.empty() && !degree.empty()) {
                degreeText = String(u"add") + degree;
                hdl.emplace_back(dc, 0, HDegreeType::ADD);
            } else if (tokL == u"b" || tokL == u"#") {
                const bool belongs = (degree == u"4" && m_xmlKind == u"suspended-fourth") || degree == u"5"
                                     || (degree == u"9" && (m_extension == u"11" || m_extension == u"13"))
                                     || (degree == u"11" && m_extension == u"13");
                degreeText = (belongs ? String(u"alt") : String(u"add")) + tokL + degree;
                if (m_chord.contains(pcDegreeKey(dc)) && !(susChord && d == 11)) {
                    hdl.emplace_back(dc, 0, HDegreeType::SUBTRACT);
                }
                if (tokL == u"#") {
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
                m_understandable = false;
                if (s.startsWith(tok)) {
                    m_xmlKind = u"other";
                    m_xmlText = tok;
                }
                passEnded = true;
            }
            if (!passEnded && !degreeText.empty()) {
                m_xmlDegrees << degreeText;
            }
        }
        if (!passEnded) {
            while (i < len && pcIsCloser(ch(i))) {
                addToken(String(s.at(i)), ChordTokenClass::MODIFIER);
                ++i;
            }
            addPending = false;
            susPending = false;
        }
        if (i == passStart) {
            // Nothing could be read here: step over the character so the loop always ends.
            ++i;
        }
    }

    if (!syntaxOnly) {
        m_chord.add(hdl);
        const StringList degrees = m_xmlDegrees;
        for (const String& d : degrees) {
            const size_t at = d.indexOf(String(u"alt"));
            if (at == nidx) {
                continue;
            }
            String plain = d;
            plain.remove(at, (at + 3 < d.size() && (d.at(at + 3) == u'b' || d.at(at + 3) == u'#')) ? 4 : 3);
            plain.insert(at, String(u"add"));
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

    if (!m_modifierList.empty()) {
        StringList sorted = m_modifierList;
        std::sort(sorted.begin(), sorted.end());
        m_modifiers = String(u"<") + sorted.join(String(u"><")) + String(u">");
    }
    m_handle = String(u"<") + m_quality + String(u"><") + m_extension + String(u">") + m_modifiers;

    if (!syntaxOnly && m_handle == u"<minor><7><b5>") {
        m_xmlKind = u"half-diminished";
        m_xmlText = s;
        m_xmlDegrees.clear();
    }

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

const RenderActionList& ParsedChord::renderList(const ChordList* cl, bool stackModifiers)
{
    m_renderActions.clear();
    if (m_tokenList.empty() || !cl) {
        return m_renderActions;
    }
    const size_t m = m_modifierList.size();
    const bool stacking = stackModifiers && m >= 2;
    const bool jazzMode = !stacking && cl->chordStylePreset == ChordStylePreset::JAZZ;
    size_t susAddCount = 0;
    for (const String& mod : m_modifierList) {
        if (pcContainsSusAdd(mod)) {
            ++susAddCount;
        }
    }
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
        String mod = m >= 2 ? m_modifierList[idx] : String();
        const bool stacked = stacking && !special;
        if (loneSusAdd && stacked && idx == 0) {
            mod.replace(String(u"sus"), String()).replace(String(u"add"), String());
        }
        const bool ends = (m == 0 || idx != m - 1) && mod.endsWith(n);

        const ChordToken* program = nullptr;
        const ChordToken* anyClass = nullptr;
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
                    m_renderActions.push_back(std::make_shared<RenderActionMove>(0.15, 0.0));
                }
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
            if (jazz) {
                m_renderActions.push_back(std::make_shared<RenderActionPopY>());
                m_renderActions.push_back(std::make_shared<RenderActionScale>(1.0 / smm));
            }
            if (stacked) {
                m_renderActions.push_back(std::make_shared<RenderActionPopY>());
                m_renderActions.push_back(std::make_shared<RenderActionScale>(1.0 / smm));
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
            s = d.alter() == -1 ? String(u"b") : d.alter() == 0 ? String(u"add") : d.alter() == 1 ? String(u"#") : String();
            break;
        case HDegreeType::SUBTRACT:
            s = u"no";
            break;
        case HDegreeType::UNDEF:
            break;
        }
        s += String::number(d.value());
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
            if (s == u"add9" && e < 10) {
                e = 9;
            } else if (s == u"add11" && e < 12) {
                e = 11;
            } else if (s == u"add13") {
                e = 13;
            }
        } else if (s == u"add9" && k.contains(String(u"sixth"))) {
            e = 69;
        } else if (!s.empty()) {
            m_modifierList << s;
        }
    }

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

    if (k == u"minor-seventh" && m_modifierList.size() == 1 && m_modifierList.front() == u"b5") {
        k = u"half-diminished";
    }

    if (e) {
        m_extension = String::number(e);
    } else if (!par && !m_modifierList.empty()) {
        par = pcIsAlteration(m_modifierList.front());
    }

    if (!t.empty() && k != u"none" && k != u"other") {
        ParsedChord check;
        check.parse(t, cl, false, false);
        if (!(check.xmlKind() == k && check.xmlDegrees().empty())) {
            t.clear();
        }
    }

    String text;
    if (!t.empty()) {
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
        mm.replace(String(u"major"), String(u"maj"));
        text += mm;
    }
    if (par) {
        text += u")";
    }

    // Parse into a fresh record: parse() adds to lists rather than replacing them.
    *this = ParsedChord();
    parse(text, cl, true, false);
    m_name = text;

    m_xmlKind = k;
    m_xmlText = t;
    m_xmlSymbols = symbols;
    m_xmlParens = parens;
    for (const HDegree& d : degrees) {
        if (k == u"half-diminished" && d.value() == 5 && d.alter() == -1 && d.type() == HDegreeType::ALTER) {
            continue;
        }
        m_xmlDegrees << d.text();
    }
    return text;
}
}
