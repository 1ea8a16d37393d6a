// GCC 12 reports false "maybe uninitialized" warnings from inside <regex> when it
// inlines the expression compiler; they are not about this file's code. The file is
// compiled on its own so that this comes before every header.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

#include "tempotext.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <regex>
#include <string>
#include <unordered_map>

#include "global/realfn.h"
#include "global/translation.h"

#include "engraving/style/styledef.h"
#include "engraving/types/typesconv.h"

#include "score.h"
#include "segment.h"
#include "tempo.h"

using namespace tes::engraving;
using orva::String;

namespace {
// One metronome-mark note value: the regular expression of its symbols over UTF-8
// bytes (dots may stand apart from the note), the quarter notes it counts divided by
// 60 (so a metronome number times it gives beats per second), its duration and the
// markup that shows it.
struct TempoPattern {
    const char* pattern;
    // Example: the dotted-quarter row holds 1.5 / 60, so a number of 80 gives 80 × 0.025 = 2.0
    // beats per second.
    double f;
    DurationTypeWithDots d;
    const char16_t* markup;
};

// Dotted values come before the plain ones: after "=" a plain note's pattern would
// also match the start of the dotted value.
const TempoPattern kTempoPatterns[] = {
    { "\uECA5\\s*\uECB7\\s*\uECB7", 1.75 / 60.0, { DurationType::V_QUARTER, 2 },
      u"<sym>metNoteQuarterUp</sym><sym>space</sym><sym>metAugmentationDot</sym><sym>metAugmentationDot</sym>" },
    { "\uECA5\\s*\uECB7", 1.5 / 60.0, { DurationType::V_QUARTER, 1 },
      u"<sym>metNoteQuarterUp</sym><sym>space</sym><sym>metAugmentationDot</sym>" },
    { "\uECA5", 1.0 / 60.0, { DurationType::V_QUARTER, 0 }, u"<sym>metNoteQuarterUp</sym>" },
    { "\uECA3\\s*\uECB7\\s*\uECB7", 3.5 / 60.0, { DurationType::V_HALF, 2 },
      u"<sym>metNoteHalfUp</sym><sym>space</sym><sym>metAugmentationDot</sym><sym>metAugmentationDot</sym>" },
    { "\uECA3\\s*\uECB7", 3.0 / 60.0, { DurationType::V_HALF, 1 },
      u"<sym>metNoteHalfUp</sym><sym>space</sym><sym>metAugmentationDot</sym>" },
    { "\uECA3", 2.0 / 60.0, { DurationType::V_HALF, 0 }, u"<sym>metNoteHalfUp</sym>" },
    { "\uECA7\\s*\uECB7\\s*\uECB7", 0.875 / 60.0, { DurationType::V_EIGHTH, 2 },
      u"<sym>metNote8thUp</sym><sym>space</sym><sym>metAugmentationDot</sym><sym>metAugmentationDot</sym>" },
    { "\uECA7\\s*\uECB7", 0.75 / 60.0, { DurationType::V_EIGHTH, 1 },
      u"<sym>metNote8thUp</sym><sym>space</sym><sym>metAugmentationDot</sym>" },
    { "\uECA7", 0.5 / 60.0, { DurationType::V_EIGHTH, 0 }, u"<sym>metNote8thUp</sym>" },
    { "\uECA2\\s*\uECB7", 6.0 / 60.0, { DurationType::V_WHOLE, 1 },
      u"<sym>metNoteWhole</sym><sym>space</sym><sym>metAugmentationDot</sym>" },
    { "\uECA2", 4.0 / 60.0, { DurationType::V_WHOLE, 0 }, u"<sym>metNoteWhole</sym>" },
    { "\uECA9\\s*\uECB7", 0.375 / 60.0, { DurationType::V_16TH, 1 },
      u"<sym>metNote16thUp</sym><sym>space</sym><sym>metAugmentationDot</sym>" },
    { "\uECA9", 0.25 / 60.0, { DurationType::V_16TH, 0 }, u"<sym>metNote16thUp</sym>" },
    { "\uECAB\\s*\uECB7", 0.1875 / 60.0, { DurationType::V_32ND, 1 },
      u"<sym>metNote32ndUp</sym><sym>space</sym><sym>metAugmentationDot</sym>" },
    { "\uECAB", 0.125 / 60.0, { DurationType::V_32ND, 0 }, u"<sym>metNote32ndUp</sym>" },
    // The square breve first: it is the symbol that a breve is written with.
    { "\uECA1", 8.0 / 60.0, { DurationType::V_BREVE, 0 }, u"<sym>metNoteDoubleWholeSquare</sym>" },
    { "\uECA0", 8.0 / 60.0, { DurationType::V_BREVE, 0 }, u"<sym>metNoteDoubleWhole</sym>" },
    { "\uECAD", 0.0625 / 60.0, { DurationType::V_64TH, 0 }, u"<sym>metNote64thUp</sym>" },
    { "\uECAF", 0.03125 / 60.0, { DurationType::V_128TH, 0 }, u"<sym>metNote128thUp</sym>" },
    { "\uECB1", 0.015625 / 60.0, { DurationType::V_256TH, 0 }, u"<sym>metNote256thUp</sym>" },
    { "\uECB3", 0.0078125 / 60.0, { DurationType::V_512TH, 0 }, u"<sym>metNote512thUp</sym>" },
    { "\uECB5", 0.00390625 / 60.0, { DurationType::V_1024TH, 0 }, u"<sym>metNote1024thUp</sym>" },
};

constexpr size_t kTempoPatternCount = sizeof(kTempoPatterns) / sizeof(kTempoPatterns[0]);

// libstdc++ matches recursively, one stack frame per character: a tempo text is a few
// words, so only the head of a pasted novel is searched.
constexpr size_t kTempoMaxSearchBytes = 2048;

// Converts to UTF-8, the encoding the patterns are written against, and keeps at most
// kTempoMaxSearchBytes bytes for the regex search.
std::string tempoSearchText(const String& s)
{
    std::string u = s.toStdString();
    if (u.size() > kTempoMaxSearchBytes) {
        u.resize(kTempoMaxSearchBytes);
    }
    return u;
}

// The expressions of updateTempo(), compiled the first time their key is needed and kept
// for the life of the process. Two previews may read tempo texts at once, so the maps are
// guarded; a compiled expression itself is only read.
std::shared_ptr<const std::regex> tempoCachedRegex(const std::string& key, const std::string& expression)
{
    static std::mutex mutex;
    static std::unordered_map<std::string, std::shared_ptr<const std::regex> > cache;
    std::lock_guard<std::mutex> lock(mutex);
    auto it = cache.find(key);
    if (it != cache.end()) {
        return it->second;
    }
    // A key is compiled only once. A later call with the same key returns the first expression
    // compiled under it, whatever expression is passed, so each key is built from the same rows as
    // its expression.
    auto re = std::make_shared<const std::regex>(expression, std::regex::ECMAScript);
    cache.emplace(key, re);
    return re;
}

// Each row's own pattern, compiled once (the note of a text is asked for on every
// accessibility read).
const std::vector<std::regex>& tempoNoteRegexes()
{
    // Built on the first call in table order, so index i matches kTempoPatterns[i]. Local static
    // initialisation runs only once, even with concurrent callers.
    static const std::vector<std::regex> regexes = [] {
        std::vector<std::regex> v;
        v.reserve(kTempoPatternCount);
        for (const TempoPattern& p : kTempoPatterns) {
            v.emplace_back(p.pattern, std::regex::ECMAScript);
        }
        return v;
    }();
    return regexes;
}

BeatsPerSecond clampedTempo(double v)
{
    // NaN or infinity becomes kMinTempo; finite values are clamped to the range kMinTempo to
    // kMaxTempo.
    if (!std::isfinite(v)) {
        return BeatsPerSecond(TempoText::kMinTempo);
    }
    return BeatsPerSecond(std::clamp(v, TempoText::kMinTempo, TempoText::kMaxTempo));
}

const ElementStyle kTempoTextStyle {
    { Sid::tempoSystemFlag, Pid::SYSTEM_FLAG },
    { Sid::tempoPlacement, Pid::PLACEMENT },
    { Sid::tempoMinDistance, Pid::MIN_DISTANCE },
};
}

TempoText::TempoText(Segment* parent)
    : TextBase(ElementType::TEMPO_TEXT, parent, TextStyleType::TEMPO, ElementFlag::ON_STAFF | ElementFlag::SYSTEM)
{
    initElementStyle(&kTempoTextStyle);
    resetProperty(Pid::MUSIC_SYMBOL_SIZE);
}

TempoText::TempoText(const TempoText& other)
    : TextBase(other), m_tempoTextType(other.m_tempoTextType), m_tempo(other.m_tempo), m_followText(other.m_followText),
    m_playTempoText(other.m_playTempoText), m_relativeFactor(other.m_relativeFactor),
    m_relativeToPrevious(other.m_relativeToPrevious),
    m_tempoAlignRightOfRehearsalMark(other.m_tempoAlignRightOfRehearsalMark)
{
}

TempoText* TempoText::clone() const
{
    return new TempoText(*this);
}

void TempoText::setTempoTextType(TempoTextType t)
{
    // Only stores the type and asks an attached score to rebuild its tempo map later; without a
    // score nothing else happens.
    m_tempoTextType = t;
    if (Score* s = score()) {
        s->setUpTempoMapLater();
    }
}

void TempoText::setTempo(BeatsPerSecond v)
{
    // Every tempo stored in the item passes through clampedTempo().
    m_tempo = clampedTempo(v.val());
}

void TempoText::updateRelative()
{
    const Score* s = score();
    // The tempo is read one tick earlier so this text's own tempo event does not count; without a
    // score the default 2.0 beats per second is the base. Example: 2.0 before and a factor of 1.5
    // give 3.0.
    const BeatsPerSecond before = s ? s->tempo(tick() - Fraction::fromTicks(1)) : BeatsPerSecond(TempoMap::kDefaultTempo);
    setTempo(BeatsPerSecond(before.val() * m_relativeFactor));
}

void TempoText::updateScore()
{
    if (Score* s = score()) {
        // Both the tempo map and the playback list depend on tempo texts, so adding, removing or
        // reparsing one marks both for rebuilding.
        s->setUpTempoMapLater();
        s->setPlaylistDirty();
    }
}

void TempoText::added()
{
    updateScore();
}

void TempoText::removed()
{
    updateScore();
}

void TempoText::commitText()
{
    // With follow-text on, the tempo is reparsed from the text at commit; otherwise the stored
    // tempo stays as it was set.
    if (m_followText) {
        updateTempo();
    }
    TextBase::commitText();
}

void TempoText::updateTempo()
{
    String s = plainText();
    // Normalises the text so one set of expressions covers the variants. Decimal commas become
    // points (60,5 reads as 60.5), space symbols become spaces, approximately signs and '~' become
    // '=', and circa abbreviations are removed, so '= c. 120' reads as a plain 120.
    s.replace(u",", u".");
    s.replace(u"<sym>space</sym>", u" ");
    s.replace(u"≒", u"=");
    s.replace(u"≈", u"=");
    s.replace(u"~", u"=");
    s.replace(u"ca.", u"");
    s.replace(u"c.", u"");
    s.replace(u"approx.", u"");
    const std::string text = tempoSearchText(s);

    // Rows are tried in table order. For each row the absolute '= number' form is tried first,
    // then every row as the right side of a relative form, and the first match ends the search.
    for (const TempoPattern& a : kTempoPatterns) {
        const std::string numberKey = a.pattern;
        // The captured number is digits, an optional point and more digits, such as 120 or 60.5.
        const auto numberRe = tempoCachedRegex(numberKey, numberKey + "\\s*=\\s*(\\d+[.]{0,1}\\d*)\\s*");
        std::smatch m;
        if (std::regex_search(text, m, *numberRe)) {
            const double number = String::fromStdString(m[1].str()).toDouble();
            // Example: the quarter row holds 1 / 60, so '= 120' gives 2.0 beats per second.
            const double newTempo = number * a.f;
            // An unchanged tempo stops here, with no undo step and no score update.
            if (orva::RealIsEqual(newTempo, m_tempo.val())) {
                return;
            }
            // The change goes through the undo stack with the property's current flags, and an
            // absolute number ends any relative link.
            EngravingObject::undoChangeProperty(Pid::TEMPO, PropertyValue(BeatsPerSecond(newTempo)),
                                                propertyFlags(Pid::TEMPO));
            m_relativeFactor = 1.0;
            m_relativeToPrevious = false;
            updateScore();
            return;
        }
        for (const TempoPattern& b : kTempoPatterns) {
            const std::string key = numberKey + "_" + b.pattern;
            const auto re = tempoCachedRegex(key, numberKey + "\\s*=\\s*" + b.pattern + "\\s*");
            if (std::regex_search(text, *re)) {
                // The factor is the ratio of the two rows' values. Example: a quarter row before
                // '=' and a dotted-quarter row after it give (1.5 / 60) / (1 / 60) = 1.5, so a
                // previous 2.0 becomes 3.0.
                m_relativeFactor = b.f / a.f;
                m_relativeToPrevious = true;
                updateRelative();
                updateScore();
                return;
            }
        }
    }
}

// Returns the first number after an '=' in the XML text as written, without any row's factor, or
// 0.0 when none is found. Example: '= 80' gives 80 whatever note precedes it.
double TempoText::tempoBpm() const
{
    static const std::regex re("\\s*=\\s*(\\d+[.]{0,1}\\d*)", std::regex::ECMAScript);
    const std::string text = tempoSearchText(xmlText());
    std::smatch m;
    if (std::regex_search(text, m, re)) {
        return String::fromStdString(m[1].str()).toDouble();
    }
    return 0.0;
}

TDuration TempoText::duration() const
{
    int len = 0;
    TDuration d;
    findTempoDuration(plainText(), len, d);
    return d;
}

// Searches the rows in table order and stops at the first row found anywhere in the text, not at
// the earliest position. It returns the match's position in the searched UTF-8 text, or -1 with
// len 0 and an invalid duration.
int TempoText::findTempoDuration(const String& text, int& len, TDuration& d)
{
    len = 0;
    d = TDuration(DurationType::V_INVALID);
    const std::string s = tempoSearchText(text);
    const std::vector<std::regex>& regexes = tempoNoteRegexes();
    for (size_t i = 0; i < kTempoPatternCount; ++i) {
        std::smatch m;
        if (std::regex_search(s, m, regexes[i])) {
            // len counts the matched symbols in String units, after converting the match back from
            // UTF-8.
            len = static_cast<int>(String::fromStdString(m.str(0)).size());
            d = TDuration(kTempoPatterns[i].d);
            return static_cast<int>(m.position(0));
        }
    }
    return -1;
}

String TempoText::duration2tempoTextString(const TDuration& dur)
{
    // The first row with the same type and dot count supplies the markup, so a breve gets the
    // square symbol. A value with no row, such as a triple-dotted quarter, gives an empty string.
    for (const TempoPattern& p : kTempoPatterns) {
        if (p.d.type == dur.type() && p.d.dots == dur.dots()) {
            return String(p.markup);
        }
    }
    return String();
}

String TempoText::duration2userName(const TDuration& t)
{
    const String name = TConv::translatedUserName(t.type());
    // One to four dots add a translated prefix; any other count gives the bare name.
    switch (t.dots()) {
    case 1: return orva::mtrc("engraving", "Dotted %1").arg(name);
    case 2: return orva::mtrc("engraving", "Double dotted %1").arg(name);
    case 3: return orva::mtrc("engraving", "Triple dotted %1").arg(name);
    case 4: return orva::mtrc("engraving", "Quadruple dotted %1").arg(name);
    default: return name;
    }
}

String TempoText::tempoInfo() const
{
    const String t = plainText();
    const std::u16string& u = t.constStr();
    static const std::u16string sep = u" = ";
    // The note before the first ' = ' and whatever follows the last one are read; without a
    // separator both parts are the whole text.
    const size_t firstSep = u.find(sep);
    const size_t lastSep = u.rfind(sep);
    const String first = firstSep == std::u16string::npos ? t : t.left(firstSep);
    const String last = lastSep == std::u16string::npos ? t : t.mid(lastSep + sep.size());

    int len = 0;
    TDuration d1;
    // No note in the first part means there is no tempo description at all.
    if (findTempoDuration(first, len, d1) == -1) {
        return String();
    }
    TDuration d2;
    if (findTempoDuration(last, len, d2) != -1) {
        return orva::mtrc("engraving", "%1 note = %2 note").arg(duration2userName(d1), duration2userName(d2));
    }
    // When the right side holds no note it is shown as written, for example a metronome number.
    return orva::mtrc("engraving", "%1 note = %2").arg(duration2userName(d1), last);
}

String TempoText::accessibleInfo() const
{
    const String info = tempoInfo();
    if (info.empty()) {
        return TextBase::accessibleInfo();
    }
    // The item's generic description is used here rather than the text base's, followed by the
    // tempo description.
    return String(u"%1: %2").arg(EngravingItem::accessibleInfo(), info);
}

PropertyValue TempoText::getProperty(Pid id) const
{
    switch (id) {
    case Pid::PLAY:
        return m_playTempoText;
    case Pid::TEMPO:
        return m_tempo;
    case Pid::FOLLOW_TEXT:
        return m_followText;
    case Pid::TEMPO_ALIGN_RIGHT_OF_REHEARSAL_MARK:
        return m_tempoAlignRightOfRehearsalMark;
    default:
        return TextBase::getProperty(id);
    }
}

bool TempoText::setProperty(Pid id, const PropertyValue& v)
{
    switch (id) {
    case Pid::PLAY:
        m_playTempoText = v.value<bool>();
        // Turning playback of the text on or off changes the tempo map, so the map is rebuilt
        // later.
        if (Score* s = score()) {
            s->setUpTempoMapLater();
        }
        break;
    case Pid::TEMPO: {
        // Files and scripts hand in plain numbers too; only a value that is no number at
        // all gives the slowest tempo.
        double bps = kMinTempo;
        // Example: INT 3 becomes 3.0 beats per second, and any other type keeps kMinTempo; the
        // value is then clamped by setTempo().
        if (v.type() == P_TYPE::BEATS_PER_SECOND) {
            bps = v.value<BeatsPerSecond>().val();
        } else if (v.type() == P_TYPE::REAL) {
            bps = v.value<double>();
        } else if (v.type() == P_TYPE::INT) {
            bps = v.value<int>();
        }
        setTempo(BeatsPerSecond(bps));
        if (Score* s = score()) {
            s->setUpTempoMapLater();
        }
        break;
    }
    case Pid::FOLLOW_TEXT:
        m_followText = v.value<bool>();
        break;
    case Pid::TEMPO_ALIGN_RIGHT_OF_REHEARSAL_MARK:
        m_tempoAlignRightOfRehearsalMark = v.value<bool>();
        break;
    default:
        // A property the base class rejects returns false without a relayout.
        if (!TextBase::setProperty(id, v)) {
            return false;
        }
        break;
    }
    // Every accepted property, whether handled here or by the base, asks for a new layout.
    triggerLayout();
    return true;
}

PropertyValue TempoText::propertyDefault(Pid id) const
{
    switch (id) {
    case Pid::STYLE:
        return TextStyleType::TEMPO;
    case Pid::PLAY:
        return true;
    case Pid::TEMPO:
        // This is the same value as TempoMap::kDefaultTempo, 120 quarters per minute.
        return BeatsPerSecond(2.0);
    case Pid::FOLLOW_TEXT:
        return false;
    case Pid::TEMPO_ALIGN_RIGHT_OF_REHEARSAL_MARK:
        return true;
    default:
        return TextBase::propertyDefault(id);
    }
}

void TempoText::undoChangeProperty(Pid id, const PropertyValue& v, PropertyFlags ps)
{
    EngravingObject::undoChangeProperty(id, v, ps);
    // After the base call, turning follow-text on reparses the text at once so the tempo matches
    // it.
    if (id == Pid::FOLLOW_TEXT && m_followText) {
        updateTempo();
    }
}
