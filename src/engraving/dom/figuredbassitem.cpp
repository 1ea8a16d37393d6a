/*
 * Turns one line of figured-bass text into a structured figure and back. parse consumes the text
 * from the front in a fixed order: parenthesis place 0, prefix modifier, place 1, number, place 2,
 * suffix modifier, place 3, continuation dashes, place 4. It then shifts parentheses next to what
 * they enclose and checks that the combination is a figure. normalizedText writes the same places
 * in the same order with canonical characters. The undoSet methods record an undoable property
 * change and then ask the score's renderer to lay the line out again; setProperty refuses
 * out-of-range values and requests layout when the item has a parent.
 */
#include "figuredbassitem.h"

#include "global/log.h"
#include "global/modularity/ioc.h"

#include "engraving/rendering/iscorerenderer.h"

#include "figuredbass.h"
#include "score.h"

using namespace orva;

namespace tes::engraving {
namespace {
// Characters of each modifier in text and in normalised text.
const char16_t* fbModifierChars(FiguredBassItem::Modifier m)
{
    // The characters match those parsePrefixSuffix accepts, so a normalised line parses back to
    // the same modifiers; double flats and double sharps are written as two characters.
    switch (m) {
    case FiguredBassItem::Modifier::NONE: return u"";
    case FiguredBassItem::Modifier::DOUBLEFLAT: return u"bb";
    case FiguredBassItem::Modifier::FLAT: return u"b";
    case FiguredBassItem::Modifier::NATURAL: return u"h";
    case FiguredBassItem::Modifier::SHARP: return u"#";
    case FiguredBassItem::Modifier::DOUBLESHARP: return u"##";
    case FiguredBassItem::Modifier::CROSS: return u"+";
    case FiguredBassItem::Modifier::BACKSLASH: return u"\\";
    case FiguredBassItem::Modifier::SLASH: return u"/";
    }
    // Reached only for a value outside the enumeration, which writes nothing.
    return u"";
}

void fbTrim(String& s)
{
    s = s.trimmed();
}
}

// A line starts with no modifiers, no number (-1), no continuation line and no parentheses; line
// is its index within the figured bass.
FiguredBassItem::FiguredBassItem(FiguredBass* parent, int line)
    : EngravingItem(ElementType::FIGURED_BASS_ITEM, parent, ElementFlag::NOTHING), m_line(line)
{
}

FiguredBassItem::FiguredBassItem(const FiguredBassItem& other)
    : EngravingItem(other), m_line(other.m_line), m_prefix(other.m_prefix), m_digit(other.m_digit),
    m_suffix(other.m_suffix), m_contLine(other.m_contLine), m_parenth(other.m_parenth)
{
}

FiguredBassItem* FiguredBassItem::clone() const
{
    return new FiguredBassItem(*this);
}

FiguredBass* FiguredBassItem::figuredBass() const
{
    // The figured bass a line is made for is its parent, set when the line is constructed.
    EngravingObject* p = parent();
    return p && (p->type() == ElementType::FIGURED_BASS) ? static_cast<FiguredBass*>(p) : nullptr;
}

// Places beyond the five slots are ignored.
void FiguredBassItem::setParenth(size_t place, Parenthesis p)
{
    if (place < m_parenth.size()) {
        m_parenth[place] = p;
    }
}

// Looks only at the first character, with no blanks skipped. The place is always written, so a
// call that finds no bracket resets it to NONE; one character is consumed only when a bracket is
// found.
bool FiguredBassItem::parseParenthesis(String& text, int place)
{
    Parenthesis p = Parenthesis::NONE;
    if (!text.empty()) {
        switch (text.at(0).unicode()) {
        case u'(': p = Parenthesis::ROUNDOPEN;
            break;
        case u')': p = Parenthesis::ROUNDCLOSED;
            break;
        case u'[': p = Parenthesis::SQUAREDOPEN;
            break;
        case u']': p = Parenthesis::SQUAREDCLOSED;
            break;
        default: break;
        }
    }
    setParenth(static_cast<size_t>(place), p);
    if (p != Parenthesis::NONE) {
        text.remove(0, 1);
        return true;
    }
    return false;
}

// Both ends are trimmed first, and the count returned includes the removed blanks, so a call can
// consume characters without finding a modifier. Example: "bb6" gives FLAT after the first 'b',
// DOUBLEFLAT after the second, stops at '6' and returns 2; "b#" or "bbb" returns -1.
int FiguredBassItem::parsePrefixSuffix(String& text, bool prefix)
{
    const size_t before = text.size();
    fbTrim(text);
    Modifier& dest = prefix ? m_prefix : m_suffix;
    dest = Modifier::NONE;
    bool done = false;
    while (!text.empty() && !done) {
        switch (text.at(0).unicode()) {
        case u'b':
            if (dest == Modifier::NONE) {
                dest = Modifier::FLAT;
            } else if (dest == Modifier::FLAT) {
                dest = Modifier::DOUBLEFLAT;
            } else {
                return -1;
            }
            break;
        case u'#':
            if (dest == Modifier::NONE) {
                dest = Modifier::SHARP;
            } else if (dest == Modifier::SHARP) {
                dest = Modifier::DOUBLESHARP;
            } else {
                return -1;
            }
            break;
        case u'h':
            if (dest != Modifier::NONE) {
                return -1;
            }
            dest = Modifier::NATURAL;
            break;
        case u'+':
            if (dest != Modifier::NONE) {
                return -1;
            }
            dest = Modifier::CROSS;
            break;
        case u'\\':
        case u'/':
            // Backslash and slash belong after the digit whatever side they are typed on.
            if (m_suffix != Modifier::NONE) {
                return -1;
            }
            // Written straight into the suffix even while the prefix is being parsed, and refused
            // when a suffix is already set.
            m_suffix = text.at(0) == u'\\' ? Modifier::BACKSLASH : Modifier::SLASH;
            break;
        // Any other character ends the scan: continue skips the removal below and the loop
        // condition then stops.
        default:
            done = true;
            continue;
        }
        text.remove(0, 1);
    }
    return static_cast<int>(before - text.size());
}

// m_digit stays -1 when no digit follows. Digits accumulate left to right, so "12" gives 1 and
// then 12. The limit is checked after each digit, so "123" consumes all three characters and
// returns -2 at 123.
int FiguredBassItem::parseDigit(String& text)
{
    const size_t before = text.size();
    fbTrim(text);
    m_digit = -1;
    while (!text.empty() && Char::isDigit(text.at(0))) {
        if (m_digit == -1) {
            m_digit = 0;
        }
        m_digit = m_digit * 10 + text.at(0).digitValue();
        text.remove(0, 1);
        if (m_digit > kMaxDigit) {
            return -2;
        }
    }
    return static_cast<int>(before - text.size());
}

// The bool results of parseParenthesis are not needed, since each call records its place and
// consumes the bracket itself; only the -1 and -2 codes stop the parse.
bool FiguredBassItem::parse(String& str)
{
    parseParenthesis(str, 0);
    if (parsePrefixSuffix(str, true) == -1) {
        return false;
    }
    parseParenthesis(str, 1);
    if (parseDigit(str) == -2) {
        return false;
    }
    parseParenthesis(str, 2);
    if (parsePrefixSuffix(str, false) == -1) {
        return false;
    }
    parseParenthesis(str, 3);

    // The first '-' or '_' makes a simple line and any further one an extended line: "6_" is
    // SIMPLE, "6--" or "6_-" EXTENDED.
    m_contLine = ContLine::NONE;
    if (!str.empty() && (str.at(0) == u'-' || str.at(0) == u'_')) {
        m_contLine = ContLine::SIMPLE;
        str.remove(0, 1);
    }
    while (!str.empty() && (str.at(0) == u'-' || str.at(0) == u'_')) {
        m_contLine = ContLine::EXTENDED;
        str.remove(0, 1);
    }
    parseParenthesis(str, 4);

    // Parentheses move inwards, next to what they enclose.
    if (m_prefix == Modifier::NONE && m_parenth[1] == Parenthesis::NONE) {
        // Example "(6)": '(' lands in place 0 but, with no prefix, moves to place 1 just before
        // the 6; ')' stays in place 2, so the normalised text reads "(6)".
        m_parenth[1] = m_parenth[0];
        m_parenth[0] = Parenthesis::NONE;
    }
    if (m_digit == -1 && m_parenth[2] == Parenthesis::NONE) {
        m_parenth[2] = m_parenth[1];
        m_parenth[1] = Parenthesis::NONE;
    }
    if (m_contLine == ContLine::NONE && m_parenth[3] == Parenthesis::NONE) {
        m_parenth[3] = m_parenth[4];
        m_parenth[4] = Parenthesis::NONE;
    }
    // Runs after the place 4 to place 3 move, so a parenthesis after an absent continuation line
    // can travel on into place 2 when there is no suffix either.
    if (m_suffix == Modifier::NONE && m_parenth[2] == Parenthesis::NONE) {
        m_parenth[2] = m_parenth[3];
        m_parenth[3] = Parenthesis::NONE;
    }

    // Leftover text means a character no step accepts, so the line is refused.
    if (!str.empty()) {
        return false;
    }
    // A prefix excludes a suffix: "b6" is accepted and "b6#" refused; undoSetPrefix and
    // undoSetSuffix keep the same rule.
    if (m_prefix != Modifier::NONE) {
        return m_suffix == Modifier::NONE;
    }
    // A cross, backslash or slash suffix needs a number, while "#" alone is a figure.
    if (m_digit != -1 || m_suffix != Modifier::NONE) {
        const bool suffixNeedsDigit = m_suffix == Modifier::CROSS || m_suffix == Modifier::BACKSLASH
                                      || m_suffix == Modifier::SLASH;
        return !(suffixNeedsDigit && m_digit == -1);
    }
    // With no modifier and no number only a continuation line makes a figure, so an empty line or
    // one holding only parentheses is refused.
    return m_contLine != ContLine::NONE;
}

// Continuation lines are written with underscores only, so "6--" normalises to "6__"; each
// parenthesis character comes from NORM_PARENTH_TO_CHAR by the enum's value, which NONE never
// reaches.
String FiguredBassItem::normalizedText() const
{
    String s;
    auto paren = [&](size_t place) {
        const Parenthesis p = m_parenth[place];
        if (p != Parenthesis::NONE) {
            s += Char(NORM_PARENTH_TO_CHAR[static_cast<int>(p)]);
        }
    };
    paren(0);
    s += fbModifierChars(m_prefix);
    paren(1);
    if (m_digit != -1) {
        s += String::number(m_digit);
    }
    paren(2);
    s += fbModifierChars(m_suffix);
    paren(3);
    if (m_contLine == ContLine::SIMPLE) {
        s += u"_";
    } else if (m_contLine == ContLine::EXTENDED) {
        s += u"__";
    }
    paren(4);
    return s;
}

// Tests the place just before the first element present: place 0 before a prefix, place 1 before a
// number, place 2 before a suffix; a line holding only a continuation line gives false.
bool FiguredBassItem::startsWithParenthesis() const
{
    if (m_prefix != Modifier::NONE) {
        return m_parenth[0] != Parenthesis::NONE;
    }
    if (m_digit != -1) {
        return m_parenth[1] != Parenthesis::NONE;
    }
    return m_suffix != Modifier::NONE && m_parenth[2] != Parenthesis::NONE;
}

// Without a score or a registered renderer nothing is laid out and the display text stays as it
// was.
void FiguredBassItem::regenerateDisplayText()
{
    Score* s = score();
    if (!s) {
        return;
    }
    const ivra::modularity::InjectBase<rendering::IScoreRenderer> renderer(s->iocContext());
    if (const std::shared_ptr<rendering::IScoreRenderer>& r = renderer.get()) {
        r->layoutItem(this);
    }
}

// The current property flags are passed along, so the change keeps the property's styled or
// unstyled state.
void FiguredBassItem::undoSetPid(Pid pid, int value)
{
    undoChangeProperty(pid, value, propertyFlags(pid));
    regenerateDisplayText();
}

void FiguredBassItem::undoSetPrefix(Modifier pref)
{
    // Backslash and slash are refused as a prefix, matching the parser, which stores them only as
    // a suffix.
    if (pref > Modifier::CROSS) {
        return;
    }
    undoSetPid(Pid::PREFIX, static_cast<int>(pref));
    // Prefix and suffix are exclusive, so a non-empty prefix clears the suffix as a second
    // undoable step.
    if (pref != Modifier::NONE && m_suffix != Modifier::NONE) {
        undoSetPid(Pid::SUFFIX, static_cast<int>(Modifier::NONE));
    }
}

void FiguredBassItem::undoSetDigit(int digit)
{
    // Accepts only 0 to 9; removing the number (-1) or setting two digits goes through
    // setProperty, which allows -1 to 99.
    if (digit < 0 || digit > 9) {
        return;
    }
    undoSetPid(Pid::DIGIT, digit);
}

void FiguredBassItem::undoSetSuffix(Modifier suff)
{
    // No range check here, unlike undoSetPrefix; a non-empty suffix clears the prefix the same
    // way.
    undoSetPid(Pid::SUFFIX, static_cast<int>(suff));
    if (suff != Modifier::NONE && m_prefix != Modifier::NONE) {
        undoSetPid(Pid::PREFIX, static_cast<int>(Modifier::NONE));
    }
}

void FiguredBassItem::undoSetContLine(ContLine val)
{
    undoSetPid(Pid::CONTINUATION_LINE, static_cast<int>(val));
}

void FiguredBassItem::undoSetParenth1(Parenthesis p)
{
    undoSetPid(Pid::FBPARENTHESIS1, static_cast<int>(p));
}

void FiguredBassItem::undoSetParenth2(Parenthesis p)
{
    undoSetPid(Pid::FBPARENTHESIS2, static_cast<int>(p));
}

void FiguredBassItem::undoSetParenth3(Parenthesis p)
{
    undoSetPid(Pid::FBPARENTHESIS3, static_cast<int>(p));
}

void FiguredBassItem::undoSetParenth4(Parenthesis p)
{
    undoSetPid(Pid::FBPARENTHESIS4, static_cast<int>(p));
}

void FiguredBassItem::undoSetParenth5(Parenthesis p)
{
    undoSetPid(Pid::FBPARENTHESIS5, static_cast<int>(p));
}

PropertyValue FiguredBassItem::getProperty(Pid propertyId) const
{
    switch (propertyId) {
    case Pid::PREFIX: return static_cast<int>(m_prefix);
    case Pid::DIGIT: return m_digit;
    case Pid::SUFFIX: return static_cast<int>(m_suffix);
    case Pid::CONTINUATION_LINE: return static_cast<int>(m_contLine);
    case Pid::FBPARENTHESIS1: return static_cast<int>(m_parenth[0]);
    case Pid::FBPARENTHESIS2: return static_cast<int>(m_parenth[1]);
    case Pid::FBPARENTHESIS3: return static_cast<int>(m_parenth[2]);
    case Pid::FBPARENTHESIS4: return static_cast<int>(m_parenth[3]);
    case Pid::FBPARENTHESIS5: return static_cast<int>(m_parenth[4]);
    default:
        return EngravingItem::getProperty(propertyId);
    }
}

bool FiguredBassItem::setProperty(Pid propertyId, const PropertyValue& v)
{
    // The old area is marked for repaint before the value changes, since the item's size may
    // change with it.
    if (Score* s = score()) {
        s->addRefresh(canvasBoundingRect());
    }
    const int val = v.toInt();
    switch (propertyId) {
    case Pid::PREFIX:
        // This path accepts any modifier up to SLASH as a prefix, unlike undoSetPrefix.
        if (val < 0 || val > static_cast<int>(Modifier::SLASH)) {
            return false;
        }
        m_prefix = static_cast<Modifier>(val);
        break;
    case Pid::DIGIT:
        // -1 is "no digit"; figures run to 99 as the parser reads them.
        if (val < -1 || val > kMaxDigit) {
            return false;
        }
        m_digit = val;
        break;
    case Pid::SUFFIX:
        if (val < 0 || val > static_cast<int>(Modifier::SLASH)) {
            return false;
        }
        m_suffix = static_cast<Modifier>(val);
        break;
    case Pid::CONTINUATION_LINE:
        // Out-of-range continuation values are clamped, not refused: 5 becomes EXTENDED and -1
        // becomes NONE.
        m_contLine = static_cast<ContLine>(std::clamp(val, 0, static_cast<int>(ContLine::EXTENDED)));
        break;
    case Pid::FBPARENTHESIS1:
    case Pid::FBPARENTHESIS2:
    case Pid::FBPARENTHESIS3:
    case Pid::FBPARENTHESIS4:
    case Pid::FBPARENTHESIS5:
        if (val < 0 || val > static_cast<int>(Parenthesis::SQUAREDCLOSED)) {
            return false;
        }
        // The slot is the distance from FBPARENTHESIS1, which requires the five parenthesis Pids
        // to be consecutive.
        m_parenth[static_cast<size_t>(static_cast<int>(propertyId) - static_cast<int>(Pid::FBPARENTHESIS1))]
            = static_cast<Parenthesis>(val);
        break;
    default:
        // Other properties go to the base class and return without the layout request below.
        return EngravingItem::setProperty(propertyId, v);
    }
    if (explicitParent()) {
        triggerLayout();
    }
    return true;
}

// Parenthesis properties have no default of their own here and fall to the base class.
PropertyValue FiguredBassItem::propertyDefault(Pid id) const
{
    switch (id) {
    case Pid::PREFIX:
    case Pid::SUFFIX:
        return static_cast<int>(Modifier::NONE);
    case Pid::DIGIT:
        return -1;
    case Pid::CONTINUATION_LINE:
        return static_cast<int>(ContLine::NONE);
    default:
        return EngravingItem::propertyDefault(id);
    }
}
}
