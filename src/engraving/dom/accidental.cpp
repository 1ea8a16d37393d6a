/*
 * Defines the accidental element and the table behind its types. ACC_LIST holds one row per
 * AccidentalType, at the type's own index, giving its pitch value, its microtonal deviation in
 * cents and its symbol. The static conversions read that table by index, by symbol or by cent
 * value. An instance keeps its type, bracket, role, small flag and stacking order, and every type
 * change also writes the row's cent value to the parent note. Property setters force values from
 * files and undo records into range, and drop applies brackets, parentheses or another accidental
 * dropped from the palette.
 */
#include "accidental.h"

#include <string>

#include "global/log.h"
#include "global/realfn.h"
#include "global/translation.h"

#include "engraving/types/symid.h"
#include "engraving/types/symnames.h"

#include "actionicon.h"
#include "editdata.h"
#include "note.h"
#include "score.h"
#include "engraving/style/defaultstyle.h"
#include "engraving/style/style.h"

using namespace orva;
using namespace tes::engraving;

// Rows by index: the value, the microtonal deviation in cents and the symbol.
const std::array<AccidentalRow, size_t(AccidentalType::END)> Accidental::ACC_LIST = { {
    { AccidentalVal::NATURAL, 0.0, SymId::noSym }, // 0
    { AccidentalVal::FLAT, 0.0, SymId::accidentalFlat }, // 1
    { AccidentalVal::NATURAL, 0.0, SymId::accidentalNatural }, // 2
    { AccidentalVal::SHARP, 0.0, SymId::accidentalSharp }, // 3
    { AccidentalVal::SHARP2, 0.0, SymId::accidentalDoubleSharp }, // 4
    { AccidentalVal::FLAT2, 0.0, SymId::accidentalDoubleFlat }, // 5
    { AccidentalVal::SHARP3, 0.0, SymId::accidentalTripleSharp }, // 6
    { AccidentalVal::FLAT3, 0.0, SymId::accidentalTripleFlat }, // 7
    { AccidentalVal::FLAT, 0.0, SymId::accidentalNaturalFlat }, // 8
    { AccidentalVal::SHARP, 0.0, SymId::accidentalNaturalSharp }, // 9
    { AccidentalVal::SHARP2, 0.0, SymId::accidentalSharpSharp }, // 10
    { AccidentalVal::NATURAL, -50.0, SymId::accidentalQuarterToneFlatArrowUp }, // 11
    { AccidentalVal::NATURAL, -150.0, SymId::accidentalThreeQuarterTonesFlatArrowDown }, // 12
    { AccidentalVal::NATURAL, 50.0, SymId::accidentalQuarterToneSharpNaturalArrowUp }, // 13
    { AccidentalVal::NATURAL, -50.0, SymId::accidentalQuarterToneFlatNaturalArrowDown }, // 14
    { AccidentalVal::NATURAL, 150.0, SymId::accidentalThreeQuarterTonesSharpArrowUp }, // 15
    { AccidentalVal::NATURAL, 50.0, SymId::accidentalQuarterToneSharpArrowDown }, // 16
    { AccidentalVal::NATURAL, 250.0, SymId::accidentalFiveQuarterTonesSharpArrowUp }, // 17
    { AccidentalVal::NATURAL, 150.0, SymId::accidentalThreeQuarterTonesSharpArrowDown }, // 18
    { AccidentalVal::NATURAL, -150.0, SymId::accidentalThreeQuarterTonesFlatArrowUp }, // 19
    { AccidentalVal::NATURAL, -250.0, SymId::accidentalFiveQuarterTonesFlatArrowDown }, // 20
    { AccidentalVal::NATURAL, -50.0, SymId::accidentalArrowDown }, // 21
    { AccidentalVal::NATURAL, 50.0, SymId::accidentalArrowUp }, // 22
    { AccidentalVal::NATURAL, -50.0, SymId::accidentalQuarterToneFlatStein }, // 23
    { AccidentalVal::NATURAL, -150.0, SymId::accidentalThreeQuarterTonesFlatZimmermann }, // 24
    { AccidentalVal::NATURAL, 50.0, SymId::accidentalQuarterToneSharpStein }, // 25
    { AccidentalVal::NATURAL, 150.0, SymId::accidentalThreeQuarterTonesSharpStein }, // 26
    { AccidentalVal::NATURAL, -89.0, SymId::accidentalBuyukMucennebFlat }, // 27
    { AccidentalVal::NATURAL, -44.0, SymId::accidentalBakiyeFlat }, // 28
    { AccidentalVal::NATURAL, 56.0, SymId::accidentalKucukMucennebSharp }, // 29
    { AccidentalVal::NATURAL, 89.0, SymId::accidentalBuyukMucennebSharp }, // 30
    { AccidentalVal::NATURAL, 0.0, SymId::accidentalDoubleFlatOneArrowDown }, // 31
    { AccidentalVal::NATURAL, 0.0, SymId::accidentalFlatOneArrowDown }, // 32
    { AccidentalVal::NATURAL, 0.0, SymId::accidentalNaturalOneArrowDown }, // 33
    { AccidentalVal::NATURAL, 0.0, SymId::accidentalSharpOneArrowDown }, // 34
    { AccidentalVal::NATURAL, 0.0, SymId::accidentalDoubleSharpOneArrowDown }, // 35
    { AccidentalVal::NATURAL, 0.0, SymId::accidentalDoubleFlatOneArrowUp }, // 36
    { AccidentalVal::NATURAL, 0.0, SymId::accidentalFlatOneArrowUp }, // 37
    { AccidentalVal::NATURAL, 0.0, SymId::accidentalNaturalOneArrowUp }, // 38
    { AccidentalVal::NATURAL, 0.0, SymId::accidentalSharpOneArrowUp }, // 39
    { AccidentalVal::NATURAL, 0.0, SymId::accidentalDoubleSharpOneArrowUp }, // 40
    { AccidentalVal::NATURAL, 0.0, SymId::accidentalDoubleFlatTwoArrowsDown }, // 41
    { AccidentalVal::NATURAL, 0.0, SymId::accidentalFlatTwoArrowsDown }, // 42
    { AccidentalVal::NATURAL, 0.0, SymId::accidentalNaturalTwoArrowsDown }, // 43
    { AccidentalVal::NATURAL, 0.0, SymId::accidentalSharpTwoArrowsDown }, // 44
    { AccidentalVal::NATURAL, 0.0, SymId::accidentalDoubleSharpTwoArrowsDown }, // 45
    { AccidentalVal::NATURAL, 0.0, SymId::accidentalDoubleFlatTwoArrowsUp }, // 46
    { AccidentalVal::NATURAL, 0.0, SymId::accidentalFlatTwoArrowsUp }, // 47
    { AccidentalVal::NATURAL, 0.0, SymId::accidentalNaturalTwoArrowsUp }, // 48
    { AccidentalVal::NATURAL, 0.0, SymId::accidentalSharpTwoArrowsUp }, // 49
    { AccidentalVal::NATURAL, 0.0, SymId::accidentalDoubleSharpTwoArrowsUp }, // 50
    { AccidentalVal::NATURAL, 0.0, SymId::accidentalDoubleFlatThreeArrowsDown }, // 51
    { AccidentalVal::NATURAL, 0.0, SymId::accidentalFlatThreeArrowsDown }, // 52
    { AccidentalVal::NATURAL, 0.0, SymId::accidentalNaturalThreeArrowsDown }, // 53
    { AccidentalVal::NATURAL, 0.0, SymId::accidentalSharpThreeArrowsDown }, // 54
    { AccidentalVal::NATURAL, 0.0, SymId::accidentalDoubleSharpThreeArrowsDown }, // 55
    { AccidentalVal::NATURAL, 0.0, SymId::accidentalDoubleFlatThreeArrowsUp }, // 56
    { AccidentalVal::NATURAL, 0.0, SymId::accidentalFlatThreeArrowsUp }, // 57
    { AccidentalVal::NATURAL, 0.0, SymId::accidentalNaturalThreeArrowsUp }, // 58
    { AccidentalVal::NATURAL, 0.0, SymId::accidentalSharpThreeArrowsUp }, // 59
    { AccidentalVal::NATURAL, 0.0, SymId::accidentalDoubleSharpThreeArrowsUp }, // 60
    { AccidentalVal::NATURAL, 0.0, SymId::accidentalLowerOneSeptimalComma }, // 61
    { AccidentalVal::NATURAL, 0.0, SymId::accidentalRaiseOneSeptimalComma }, // 62
    { AccidentalVal::NATURAL, 0.0, SymId::accidentalLowerTwoSeptimalCommas }, // 63
    { AccidentalVal::NATURAL, 0.0, SymId::accidentalRaiseTwoSeptimalCommas }, // 64
    { AccidentalVal::NATURAL, 0.0, SymId::accidentalLowerOneUndecimalQuartertone }, // 65
    { AccidentalVal::NATURAL, 0.0, SymId::accidentalRaiseOneUndecimalQuartertone }, // 66
    { AccidentalVal::NATURAL, 0.0, SymId::accidentalLowerOneTridecimalQuartertone }, // 67
    { AccidentalVal::NATURAL, 0.0, SymId::accidentalRaiseOneTridecimalQuartertone }, // 68
    { AccidentalVal::NATURAL, 0.0, SymId::accidentalDoubleFlatEqualTempered }, // 69
    { AccidentalVal::NATURAL, 0.0, SymId::accidentalFlatEqualTempered }, // 70
    { AccidentalVal::NATURAL, 0.0, SymId::accidentalNaturalEqualTempered }, // 71
    { AccidentalVal::NATURAL, 0.0, SymId::accidentalSharpEqualTempered }, // 72
    { AccidentalVal::NATURAL, 0.0, SymId::accidentalDoubleSharpEqualTempered }, // 73
    { AccidentalVal::NATURAL, 0.0, SymId::accidentalQuarterFlatEqualTempered }, // 74
    { AccidentalVal::NATURAL, 0.0, SymId::accidentalQuarterSharpEqualTempered }, // 75
    { AccidentalVal::NATURAL, -6.8, SymId::accidentalCombiningLower17Schisma }, // 76
    { AccidentalVal::NATURAL, 6.8, SymId::accidentalCombiningRaise17Schisma }, // 77
    { AccidentalVal::NATURAL, -3.4, SymId::accidentalCombiningLower19Schisma }, // 78
    { AccidentalVal::NATURAL, 3.4, SymId::accidentalCombiningRaise19Schisma }, // 79
    { AccidentalVal::NATURAL, -16.5, SymId::accidentalCombiningLower23Limit29LimitComma }, // 80
    { AccidentalVal::NATURAL, 16.5, SymId::accidentalCombiningRaise23Limit29LimitComma }, // 81
    { AccidentalVal::NATURAL, -1.7, SymId::accidentalCombiningLower31Schisma }, // 82
    { AccidentalVal::NATURAL, 1.7, SymId::accidentalCombiningRaise31Schisma }, // 83
    { AccidentalVal::NATURAL, -10.9, SymId::accidentalCombiningLower53LimitComma }, // 84
    { AccidentalVal::NATURAL, 10.9, SymId::accidentalCombiningRaise53LimitComma }, // 85
    { AccidentalVal::NATURAL, 0.0, SymId::accidentalEnharmonicAlmostEqualTo }, // 86
    { AccidentalVal::NATURAL, 0.0, SymId::accidentalEnharmonicEquals }, // 87
    { AccidentalVal::NATURAL, 0.0, SymId::accidentalEnharmonicTilde }, // 88
    { AccidentalVal::NATURAL, 33.0, SymId::accidentalSori }, // 89
    { AccidentalVal::NATURAL, -67.0, SymId::accidentalKoron }, // 90
    { AccidentalVal::NATURAL, -167.0, SymId::accidentalWyschnegradsky10TwelfthsFlat }, // 91
    { AccidentalVal::NATURAL, 167.0, SymId::accidentalWyschnegradsky10TwelfthsSharp }, // 92
    { AccidentalVal::NATURAL, -183.0, SymId::accidentalWyschnegradsky11TwelfthsFlat }, // 93
    { AccidentalVal::NATURAL, 183.0, SymId::accidentalWyschnegradsky11TwelfthsSharp }, // 94
    { AccidentalVal::NATURAL, -17.0, SymId::accidentalWyschnegradsky1TwelfthsFlat }, // 95
    { AccidentalVal::NATURAL, 17.0, SymId::accidentalWyschnegradsky1TwelfthsSharp }, // 96
    { AccidentalVal::NATURAL, -33.0, SymId::accidentalWyschnegradsky2TwelfthsFlat }, // 97
    { AccidentalVal::NATURAL, 33.0, SymId::accidentalWyschnegradsky2TwelfthsSharp }, // 98
    { AccidentalVal::NATURAL, -50.0, SymId::accidentalWyschnegradsky3TwelfthsFlat }, // 99
    { AccidentalVal::NATURAL, 50.0, SymId::accidentalWyschnegradsky3TwelfthsSharp }, // 100
    { AccidentalVal::NATURAL, -67.0, SymId::accidentalWyschnegradsky4TwelfthsFlat }, // 101
    { AccidentalVal::NATURAL, 67.0, SymId::accidentalWyschnegradsky4TwelfthsSharp }, // 102
    { AccidentalVal::NATURAL, -83.0, SymId::accidentalWyschnegradsky5TwelfthsFlat }, // 103
    { AccidentalVal::NATURAL, 83.0, SymId::accidentalWyschnegradsky5TwelfthsSharp }, // 104
    { AccidentalVal::FLAT, 0.0, SymId::accidentalWyschnegradsky6TwelfthsFlat }, // 105
    { AccidentalVal::SHARP, 0.0, SymId::accidentalWyschnegradsky6TwelfthsSharp }, // 106
    { AccidentalVal::NATURAL, -117.0, SymId::accidentalWyschnegradsky7TwelfthsFlat }, // 107
    { AccidentalVal::NATURAL, 117.0, SymId::accidentalWyschnegradsky7TwelfthsSharp }, // 108
    { AccidentalVal::NATURAL, -133.0, SymId::accidentalWyschnegradsky8TwelfthsFlat }, // 109
    { AccidentalVal::NATURAL, 133.0, SymId::accidentalWyschnegradsky8TwelfthsSharp }, // 110
    { AccidentalVal::NATURAL, -150.0, SymId::accidentalWyschnegradsky9TwelfthsFlat }, // 111
    { AccidentalVal::NATURAL, 150.0, SymId::accidentalWyschnegradsky9TwelfthsSharp }, // 112
    { AccidentalVal::NATURAL, -17.0, SymId::accSagittal5v7KleismaDown }, // 113
    { AccidentalVal::NATURAL, 17.0, SymId::accSagittal5v7KleismaUp }, // 114
    { AccidentalVal::NATURAL, -17.0, SymId::accSagittal5CommaDown }, // 115
    { AccidentalVal::NATURAL, 17.0, SymId::accSagittal5CommaUp }, // 116
    { AccidentalVal::NATURAL, -33.0, SymId::accSagittal7CommaDown }, // 117
    { AccidentalVal::NATURAL, 33.0, SymId::accSagittal7CommaUp }, // 118
    { AccidentalVal::NATURAL, -33.0, SymId::accSagittal25SmallDiesisDown }, // 119
    { AccidentalVal::NATURAL, 33.0, SymId::accSagittal25SmallDiesisUp }, // 120
    { AccidentalVal::NATURAL, -50.0, SymId::accSagittal35MediumDiesisDown }, // 121
    { AccidentalVal::NATURAL, 50.0, SymId::accSagittal35MediumDiesisUp }, // 122
    { AccidentalVal::NATURAL, -50.0, SymId::accSagittal11MediumDiesisDown }, // 123
    { AccidentalVal::NATURAL, 50.0, SymId::accSagittal11MediumDiesisUp }, // 124
    { AccidentalVal::NATURAL, -50.0, SymId::accSagittal11LargeDiesisDown }, // 125
    { AccidentalVal::NATURAL, 50.0, SymId::accSagittal11LargeDiesisUp }, // 126
    { AccidentalVal::NATURAL, -50.0, SymId::accSagittal35LargeDiesisDown }, // 127
    { AccidentalVal::NATURAL, 50.0, SymId::accSagittal35LargeDiesisUp }, // 128
    { AccidentalVal::NATURAL, -67.0, SymId::accSagittalFlat25SUp }, // 129
    { AccidentalVal::NATURAL, 67.0, SymId::accSagittalSharp25SDown }, // 130
    { AccidentalVal::NATURAL, -67.0, SymId::accSagittalFlat7CUp }, // 131
    { AccidentalVal::NATURAL, 67.0, SymId::accSagittalSharp7CDown }, // 132
    { AccidentalVal::NATURAL, -83.0, SymId::accSagittalFlat5CUp }, // 133
    { AccidentalVal::NATURAL, 83.0, SymId::accSagittalSharp5CDown }, // 134
    { AccidentalVal::NATURAL, -83.0, SymId::accSagittalFlat5v7kUp }, // 135
    { AccidentalVal::NATURAL, 83.0, SymId::accSagittalSharp5v7kDown }, // 136
    { AccidentalVal::NATURAL, -100.0, SymId::accSagittalFlat }, // 137
    { AccidentalVal::NATURAL, 100.0, SymId::accSagittalSharp }, // 138
    { AccidentalVal::NATURAL, -22.2, SymId::accidental1CommaFlat }, // 139
    { AccidentalVal::NATURAL, 22.2, SymId::accidental1CommaSharp }, // 140
    { AccidentalVal::NATURAL, -44.4, SymId::accidental2CommaFlat }, // 141
    { AccidentalVal::NATURAL, 44.4, SymId::accidental2CommaSharp }, // 142
    { AccidentalVal::NATURAL, -66.7, SymId::accidental3CommaFlat }, // 143
    { AccidentalVal::NATURAL, 66.7, SymId::accidental3CommaSharp }, // 144
    { AccidentalVal::NATURAL, -88.9, SymId::accidental4CommaFlat }, // 145
    { AccidentalVal::NATURAL, 111.1, SymId::accidental5CommaSharp }, // 146
} };

namespace {
// Palette icons that put parentheses or brackets around an accidental.
constexpr int kAccIconParentheses = 22;
constexpr int kAccIconBrackets = 23;

// Returns the row of a type, or row 0 (natural value, no deviation, noSym) for a type at or beyond
// the table's size. A negative value cast to size_t becomes huge and falls back to row 0 too.
// Every lookup by type goes through here.
const AccidentalRow& accRow(AccidentalType t)
{
    const size_t idx = static_cast<size_t>(t);
    return idx < Accidental::ACC_LIST.size() ? Accidental::ACC_LIST[idx] : Accidental::ACC_LIST[0];
}
}

Accidental::Accidental(EngravingItem* parent)
    : EngravingItem(ElementType::ACCIDENTAL, parent, ElementFlag::MOVABLE)
{
}

// Copies each of the five accidental fields on top of the item copy; a field added to the class
// must be added here as well, or copies made through this constructor will not carry it.
Accidental::Accidental(const Accidental& other)
    : EngravingItem(other), m_accidentalType(other.m_accidentalType), m_bracket(other.m_bracket),
    m_role(other.m_role), m_isSmall(other.m_isSmall), m_stackingOrderOffset(other.m_stackingOrderOffset)
{
}

Accidental* Accidental::clone() const
{
    // Makes a heap copy through the copy constructor; the caller owns it.
    return new Accidental(*this);
}

// ---------------------------------------------------------------------------------------------
// Table conversions

AccidentalVal Accidental::subtype2value(AccidentalType t)
{
    // Reads the value by index: row 3 gives SHARP and row 105 gives FLAT, so several types share
    // one value.
    return accRow(t).value;
}

SymId Accidental::subtype2symbol(AccidentalType t)
{
    // Gives the symbol of the row; row 0, which is also the fallback, holds noSym.
    return accRow(t).sym;
}

double Accidental::subtype2centOffset(AccidentalType t)
{
    // Gives the deviation the type adds on top of its value, for example -50 for row 11 and 0 for
    // every plain sign.
    return accRow(t).centOffset;
}

AsciiStringView Accidental::subtype2name(AccidentalType type)
{
    // Uses the name of the row's symbol, so a type past the table gets the name of noSym.
    return SymNames::nameForSymId(subtype2symbol(type));
}

AccidentalType Accidental::name2subtype(const AsciiStringView& name)
{
    // Maps the name to a symbol, then finds the first row holding that symbol; a name unknown to
    // SymNames and a symbol no row uses both give NONE.
    const SymId sym = SymNames::symIdByName(name);
    if (sym == SymId::noSym) {
        return AccidentalType::NONE;
    }
    for (size_t i = 0; i < ACC_LIST.size(); ++i) {
        if (ACC_LIST[i].sym == sym) {
            return AccidentalType(i);
        }
    }
    return AccidentalType::NONE;
}

// Only the seven plain values map to a type. NATURAL gives NONE, not the natural sign at row 2,
// and any other value reports a failed assertion and also gives NONE.
AccidentalType Accidental::value2subtype(AccidentalVal v)
{
    switch (v) {
    case AccidentalVal::NATURAL: return AccidentalType::NONE;
    case AccidentalVal::SHARP: return AccidentalType::SHARP;
    case AccidentalVal::SHARP2: return AccidentalType::SHARP2;
    case AccidentalVal::SHARP3: return AccidentalType::SHARP3;
    case AccidentalVal::FLAT: return AccidentalType::FLAT;
    case AccidentalVal::FLAT2: return AccidentalType::FLAT2;
    case AccidentalVal::FLAT3: return AccidentalType::FLAT3;
    default:
        break;
    }
    const std::string msg = "value2subtype: illegal accidental val: " + std::to_string(int(v));
    ivra::logger::reportAssertFailed(__PRETTY_FUNCTION__, msg.c_str(), __FILE__, __LINE__);
    return AccidentalType::NONE;
}

AccidentalType Accidental::value2MicrotonalSubtype(AccidentalVal v, int arrow)
{
    // Only an arrow of exactly 1 or -1 picks an arrow type. An arrow of 0, 2 or any other count
    // takes the plain mapping, and so do SHARP3 and FLAT3 with an arrow.
    if (arrow == 1 || arrow == -1) {
        const bool up = arrow == 1;
        switch (v) {
        case AccidentalVal::FLAT2: return up ? AccidentalType::FLAT2_ARROW_UP : AccidentalType::FLAT2_ARROW_DOWN;
        case AccidentalVal::FLAT: return up ? AccidentalType::FLAT_ARROW_UP : AccidentalType::FLAT_ARROW_DOWN;
        // A natural raised or lowered by a quarter tone is spelled from the neighbouring sign.
        case AccidentalVal::NATURAL: return up ? AccidentalType::SHARP_ARROW_DOWN : AccidentalType::FLAT_ARROW_UP;
        case AccidentalVal::SHARP: return up ? AccidentalType::SHARP_ARROW_UP : AccidentalType::SHARP_ARROW_DOWN;
        case AccidentalVal::SHARP2: return up ? AccidentalType::SHARP2_ARROW_UP : AccidentalType::SHARP2_ARROW_DOWN;
        default:
            break;
        }
    }
    return value2subtype(v);
}

AccidentalType Accidental::centOffset2Subtype(double cents)
{
    // A linear scan returns the first row whose deviation is equal by RealIsEqual, so table order
    // decides between repeats. For example, 0 gives row 0; -50 gives row 11 rather than 14 or 21;
    // 50 gives row 13. A deviation no row holds, such as 25, gives NONE.
    for (size_t i = 0; i < ACC_LIST.size(); ++i) {
        if (RealIsEqual(ACC_LIST[i].centOffset, cents)) {
            return AccidentalType(i);
        }
    }
    return AccidentalType::NONE;
}

AccidentalVal tes::engraving::sym2accidentalVal(SymId id)
{
    // Returns the value of the first row with the symbol: noSym matches row 0 and gives NATURAL,
    // and a symbol outside the table also gives NATURAL.
    for (const AccidentalRow& row : Accidental::ACC_LIST) {
        if (row.sym == id) {
            return row.value;
        }
    }
    return AccidentalVal::NATURAL;
}

// ---------------------------------------------------------------------------------------------
// Instance

Note* Accidental::note() const
{
    EngravingObject* p = parent();
    // Returns null when there is no parent or when the parent is anything other than a note.
    return p && p->isNote() ? static_cast<Note*>(p) : nullptr;
}

void Accidental::setAccidentalType(AccidentalType t)
{
    m_accidentalType = t;
    // The note's cent offset is overwritten on every change, including 0 for a plain sign; type 11
    // sets it to -50. Without a parent note only the type is stored.
    if (Note* n = note()) {
        n->setCentOffset(subtype2centOffset(t));
    }
}

void Accidental::setSubtype(const AsciiStringView& symName)
{
    // A name that no row matches sets NONE.
    setAccidentalType(name2subtype(symName));
}

int Accidental::line() const
{
    const Note* n = note();
    return n ? n->line() : 0;
}

bool Accidental::parentNoteHasParentheses() const
{
    const Note* n = note();
    return n && n->hasHeadParentheses();
}

double Accidental::computeMag()
{
    const EngravingItem* p = parentItem();
    // Starts from the parent's magnification, or 1 with no parent. A small accidental is scaled by
    // smallNoteMag, taken from the default style when the item has no score; a parent at 0.8 with
    // smallNoteMag 0.5 gives 0.4. The result is stored in the layout data as well as returned.
    double m = p ? p->mag() : 1.0;
    if (m_isSmall) {
        const MStyle& st = score() ? style() : DefaultStyle::defaultStyle();
        m *= st.value(Sid::smallNoteMag).toReal();
    }
    mutldata()->setMag(m);
    return m;
}

// ---------------------------------------------------------------------------------------------
// Properties

PropertyValue Accidental::getProperty(Pid id) const
{
    switch (id) {
    // Type and bracket travel as plain ints, which setProperty range-checks on the way back.
    case Pid::ACCIDENTAL_TYPE: return static_cast<int>(m_accidentalType);
    case Pid::SMALL: return m_isSmall;
    case Pid::BRACKET: return static_cast<int>(m_bracket);
    case Pid::ROLE: return PropertyValue::fromValue(m_role);
    case Pid::STACKING_ORDER_OFFSET: return m_stackingOrderOffset;
    default:
        return EngravingItem::getProperty(id);
    }
}

bool Accidental::setProperty(Pid id, const PropertyValue& v)
{
    switch (id) {
    case Pid::ACCIDENTAL_TYPE: {
        // Types come from files and undo records: a value without a row is no accidental.
        const int t = v.toInt();
        setAccidentalType(t >= 0 && t < int(AccidentalType::END) ? AccidentalType(t) : AccidentalType::NONE);
        break;
    }
    case Pid::SMALL:
        // Only the flag is stored here; the magnification changes when computeMag next runs.
        m_isSmall = v.value<bool>();
        break;
    case Pid::BRACKET: {
        const int b = v.toInt();
        // Values 0 through BRACE are kept; anything else becomes NONE.
        m_bracket = b >= 0 && b <= int(AccidentalBracket::BRACE) ? AccidentalBracket(b) : AccidentalBracket::NONE;
        break;
    }
    case Pid::ROLE:
        // The role is accepted either typed or as an int; a value of any other type resets it to
        // AUTO.
        if (v.type() == P_TYPE::ACCIDENTAL_ROLE) {
            m_role = v.value<AccidentalRole>();
        } else if (v.type() == P_TYPE::INT) {
            m_role = AccidentalRole(v.toInt());
        } else {
            m_role = AccidentalRole::AUTO;
        }
        break;
    case Pid::STACKING_ORDER_OFFSET:
        m_stackingOrderOffset = v.toInt();
        break;
    default:
        // Properties not handled here go to the base item, whose result is returned; triggerLayout
        // below is not reached for them.
        return EngravingItem::setProperty(id, v);
    }
    // Every property handled here triggers layout and reports success, whatever value it was
    // forced to.
    triggerLayout();
    return true;
}

PropertyValue Accidental::propertyDefault(Pid id) const
{
    switch (id) {
    // Defaults are ints, matching getProperty's forms: 0 for the type and for the bracket.
    case Pid::ACCIDENTAL_TYPE: return 0;
    case Pid::SMALL: return false;
    case Pid::BRACKET: return 0;
    case Pid::ROLE: return PropertyValue::fromValue(AccidentalRole::AUTO);
    case Pid::STACKING_ORDER_OFFSET: return 0;
    default:
        return EngravingItem::propertyDefault(id);
    }
}

// ---------------------------------------------------------------------------------------------
// Editing

TranslatableString Accidental::subtypeUserName() const
{
    // The name comes from the symbol that symId() gives, not from the type.
    return SymNames::userNameForSymId(symId());
}

String Accidental::accessibleInfo() const
{
    // Builds the base item's info, a colon, then the translated symbol name.
    return String(u"%1: %2").arg(EngravingItem::accessibleInfo(), SymNames::translatedUserNameForSymId(symId()));
}

bool Accidental::acceptDrop(EditData& data) const
{
    const EngravingItem* e = data.dropElement;
    if (!e) {
        return false;
    }
    if (e->type() == ElementType::ACTION_ICON) {
        const int icon = e->subtype();
        // Of the action icons, only the parentheses and brackets icons are accepted.
        return icon == kAccIconParentheses || icon == kAccIconBrackets;
    }
    // Another accidental is accepted only when this one sits on a note, since drop hands that note
    // to changeAccidental.
    return e->type() == ElementType::ACCIDENTAL && note() != nullptr;
}

EngravingItem* Accidental::drop(EditData& data)
{
    EngravingItem* e = data.dropElement;
    if (!e) {
        return nullptr;
    }
    if (e->type() == ElementType::ACTION_ICON) {
        switch (e->subtype()) {
        // Both icons set the bracket through an undoable property change carrying the NOSTYLE
        // flag.
        case kAccIconBrackets:
            undoChangeProperty(Pid::BRACKET, int(AccidentalBracket::BRACKET), PropertyFlags::NOSTYLE);
            break;
        case kAccIconParentheses:
            undoChangeProperty(Pid::BRACKET, int(AccidentalBracket::PARENTHESIS), PropertyFlags::NOSTYLE);
            break;
        default:
            // Any other icon changes nothing but is still deleted below.
            LOGD() << "unknown icon type";
            break;
        }
    } else if (e->type() == ElementType::ACCIDENTAL && score()) {
        // The change replaces this accidental: nothing of it is touched afterwards.
        score()->changeAccidental(note(), static_cast<Accidental*>(e)->accidentalType());
    }
    // The dropped element is deleted on every path that has one, unknown icons included.
    // dropElement is cleared so the caller keeps no dangling pointer, and nullptr is returned.
    delete e;
    data.dropElement = nullptr;
    return nullptr;
}
