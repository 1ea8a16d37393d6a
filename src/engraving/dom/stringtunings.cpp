/*
 * Shows a part's string tuning as staff text: each visible string is listed with the name of its
 * open pitch, taken from a StringData copy. generateText formats the list in one or two columns,
 * and updateText stores it as the item's styled text through undoChangeProperty. Properties expose
 * the strings count, which follows the tablature staff's line count, the preset name and the
 * visible strings, kept as table positions. Every change re-lays out this staff from the item up
 * to the part's next tuning change.
 */
#include "stringtunings.h"

#include "global/translation.h"

#include "engraving/editing/editpart.h"
#include "engraving/types/typesconv.h"

#include "part.h"
#include "score.h"
#include "staff.h"

#include <algorithm>

#include "segment.h"

using namespace orva;
using namespace tes::engraving;

namespace {
// Placed like a staff text.
const ElementStyle kStringTuningsStyle {
    { Sid::staffTextPlacement, Pid::PLACEMENT },
    { Sid::staffTextMinDistance, Pid::MIN_DISTANCE },
};
}

StringTunings::StringTunings(Segment* parent, TextStyleType tid)
    : StaffTextBase(ElementType::STRING_TUNINGS, parent, tid, ElementFlag::MOVABLE | ElementFlag::ON_STAFF)
{
    initElementStyle(&kStringTuningsStyle);
}

// Copies every tuning member along with the text.
StringTunings::StringTunings(const StringTunings& other)
    : StaffTextBase(other), m_preset(other.m_preset), m_visibleStrings(other.m_visibleStrings),
    m_stringData(other.m_stringData), m_noStringVisible(other.m_noStringVisible), m_stringsCount(other.m_stringsCount)
{
}

StringTunings* StringTunings::clone() const
{
    return new StringTunings(*this);
}

void StringTunings::setStringData(const StringData& stringData)
{
    // set applies the five-string banjo setup, so startFret and the frets may differ from the
    // source.
    m_stringData.set(stringData);
    triggerLayout();
}

String StringTunings::pitchName(int pitch, bool useFlat)
{
    // Pitches outside 0 to 127 give a placeholder.
    if (pitch < 0 || pitch > 127) {
        return String(u"----");
    }
    static const char16_t* const kSharpNames[] = { u"c", u"c♯", u"d", u"d♯", u"e", u"f", u"f♯", u"g", u"g♯", u"a",
                                                   u"a♯", u"b" };
    static const char16_t* const kFlatNames[] = { u"c", u"d♭", u"d", u"e♭", u"e", u"f", u"g♭", u"g", u"a♭", u"a",
                                                  u"b♭", u"b" };
    // The name is a lowercase letter with an optional sign, then the octave pitch / 12 - 1: 64
    // gives e4, and 61 with flats gives d♭4.
    String name(useFlat ? kFlatNames[pitch % 12] : kSharpNames[pitch % 12]);
    name.append(String::number(pitch / 12 - 1));
    return name;
}

String StringTunings::generateText() const
{
    // No strings and no frets give empty text.
    if (m_stringData.frets() == 0 && m_stringData.strings() == 0) {
        return String();
    }
    const std::vector<instrString>& table = m_stringData.stringList();
    const int count = int(table.size());
    std::vector<String> entries;
    for (int i = 0; i < count; ++i) {
        // i counts from the highest-sounding string, whose number is i + 1; m_visibleStrings holds
        // table positions, not string numbers.
        const size_t pos = size_t(count - 1 - i);
        if (std::find(m_visibleStrings.begin(), m_visibleStrings.end(), pos) == m_visibleStrings.end()) {
            continue;
        }
        const String name = pitchName(table[pos].pitch, table[pos].useFlat);
        String entry = String(u"<sym>guitarString") + String::number(i + 1) + String(u"</sym> – ");
        // Only the uppercase letter and a sign are kept, the octave is dropped: d♭4 shows as D♭.
        entry.append(name.left(1).toUpper());
        if (name.size() > 1 && !Char::isDigit(name.at(1))) {
            entry.append(name.at(1));
        }
        entry.append(u"  ");
        entries.push_back(entry);
    }
    if (entries.empty()) {
        return String();
    }
    const size_t m = entries.size();
    // Fewer than four entries stand in one column; otherwise two columns of (m + 1) / 2 rows, row
    // j holding entries j and j + rows. Five entries give rows 0 and 3, 1 and 4, then 2 alone.
    const size_t rows = m < 4 ? m : (m + 1) / 2;
    String text;
    for (size_t j = 0; j < rows; ++j) {
        text.append(entries[j]);
        text.append(u"\t");
        if (m >= 4 && j + rows < m) {
            text.append(entries[j + rows]);
            text.append(u"\t");
        }
        text.append(u"\n");
    }
    return text;
}

String StringTunings::accessibleInfo() const
{
    if (m_stringData.frets() == 0 && m_stringData.strings() == 0) {
        return String();
    }
    // The score's user name for the style is used when there is a score.
    const String styleName = score() ? score()->getTextStyleUserName(TextStyleType::STRING_TUNINGS).translated()
                             : TConv::userName(TextStyleType::STRING_TUNINGS).translated();
    // The strings in the order the shown text lists them: the highest first.
    const std::vector<instrString>& table = m_stringData.stringList();
    const int count = int(table.size());
    String strings;
    for (int i = 0; i < count; ++i) {
        const size_t pos = size_t(count - 1 - i);
        if (std::find(m_visibleStrings.begin(), m_visibleStrings.end(), pos) == m_visibleStrings.end()) {
            continue;
        }
        strings.append(mtrc("engraving", "String %1").arg(String::number(i + 1)));
        strings.append(u", ");
        // Unlike the shown text, the value keeps the octave, e.g. "String 1, Value e4; ".
        strings.append(mtrc("engraving", "Value %1").arg(pitchName(table[pos].pitch, table[pos].useFlat)));
        strings.append(u"; ");
    }
    return String(u"%1: %2").arg(styleName, strings);
}

String StringTunings::updateText()
{
    const String text = generateText();
    // The shown text always follows the tuning; a change made inside a user action is undone with it.
    undoChangeProperty(Pid::TEXT, PropertyValue(text), PropertyFlags::STYLED);
    // Empty text, from no data or no visible string, sets m_noStringVisible.
    m_noStringVisible = text.empty();
    return text;
}

namespace {
// The staff whose lines are the strings: the item's own when it is tablature, else the first
// linked tablature staff of the same score.
Staff* stringTuningsTabStaff(const StringTunings* item)
{
    Staff* own = item->staff();
    if (!own) {
        return nullptr;
    }
    const Fraction tick = item->tick();
    if (own->isTabStaff(tick)) {
        return own;
    }
    for (Staff* st : own->staffList()) {
        if (st != own && st->score() == own->score() && st->isTabStaff(tick)) {
            return st;
        }
    }
    return nullptr;
}
}

PropertyValue StringTunings::getProperty(Pid id) const
{
    switch (id) {
    case Pid::STRINGS_COUNT: {
        // A tablature staff's line count wins over the stored count, which wins over the table's
        // size.
        if (const Staff* st = stringTuningsTabStaff(this)) {
            return st->lines(tick());
        }
        return m_stringsCount.value_or(m_stringData.strings());
    }
    case Pid::PRESET:
        return PropertyValue::fromValue(m_preset);
    case Pid::VISIBLE_STRINGS: {
        std::vector<int> list;
        list.reserve(m_visibleStrings.size());
        // Positions are stored as size_t and returned as an int list.
        for (size_t s : m_visibleStrings) {
            list.push_back(int(s));
        }
        return PropertyValue::fromValue(list);
    }
    default:
        return StaffTextBase::getProperty(id);
    }
}

bool StringTunings::setProperty(Pid id, const PropertyValue& val)
{
    switch (id) {
    case Pid::STRINGS_COUNT: {
        // The tablature staff shows one line per string.
        const int count = val.toInt();
        Staff* own = staff();
        if (own && own->isTabStaff(tick())) {
            // On a non-tablature staff every linked tablature staff of the same score gets the
            // count, not only the first one that getProperty reads.
            own->staffType(tick())->setLines(count);
        } else if (own) {
            for (Staff* st : own->staffList()) {
                if (st != own && st->score() == own->score() && st->isTabStaff(tick())) {
                    st->staffType(tick())->setLines(count);
                }
            }
        }
        // The count is stored as well, for reading when no tablature staff is found.
        m_stringsCount = count;
        break;
    }
    case Pid::PRESET:
        m_preset = val.value<String>();
        break;
    case Pid::VISIBLE_STRINGS:
        m_visibleStrings.clear();
        // Negative positions are dropped; a value that is not an int list leaves the list empty.
        if (val.type() == P_TYPE::INT_LIST) {
            for (int s : val.value<std::vector<int> >()) {
                if (s >= 0) {
                    m_visibleStrings.push_back(size_t(s));
                }
            }
        }
        break;
    default:
        return StaffTextBase::setProperty(id, val);
    }
    // Every case handled here triggers layout and reports success.
    triggerLayout();
    return true;
}

PropertyValue StringTunings::propertyDefault(Pid id) const
{
    switch (id) {
    case Pid::STRINGS_COUNT:
        // The default count follows the string table.
        return m_stringData.strings();
    case Pid::PRESET:
        return PropertyValue::fromValue(String());
    case Pid::VISIBLE_STRINGS:
        return PropertyValue();
    default:
        return StaffTextBase::propertyDefault(id);
    }
}

void StringTunings::triggerLayout() const
{
    const Part* p = part();
    Score* s = score();
    // Without a part or a score the base layout request is used.
    if (!p || !s) {
        StaffTextBase::triggerLayout();
        return;
    }
    const Fraction start = tick();
    // upper_bound finds the first tuning change strictly after this tick; layout then covers this
    // staff up to it, or to the score's end.
    auto next = p->stringTunings().upper_bound(start.ticks());
    const Fraction end = next != p->stringTunings().end() ? Fraction::fromTicks(next->first) : s->endTick();
    s->setLayout(start, end, staffIdx(), staffIdx(), this);
}

void StringTunings::undoStringData(const StringData& stringData)
{
    if (Score* s = score()) {
        // The change goes through the score's undo; without a score the data is left as it is and
        // only layout is requested.
        s->undo(new ChangeStringData(nullptr, this, stringData));
    }
    triggerLayout();
}
