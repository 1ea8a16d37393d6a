/*
 * Builds the small tables of gaps around parentheses for one parenthesised item. getPaddingTable
 * picks a subclass by the item's type, fills both sides with a tenth of the spatium, then lets the
 * subclass's createTable overwrite the entries it knows. padding chooses the side by whether the
 * left type is PARENTHESIS. Notes and chords share one table. Key signatures, time signatures and
 * clefs share fillSignatureTable and differ only in four after-parenthesis values.
 */
#include "parenpaddingtable.h"

#include <algorithm>

#include "global/log.h"

#include "engraving/dom/engravingitem.h"

#include "style.h"

namespace tes::engraving {
namespace {
using T = ElementType;

constexpr size_t parenIdx(ElementType t)
{
    return static_cast<size_t>(t);
}
}

ParenPaddingTablePtr ParenPaddingTable::getPaddingTable(ElementType parenthesisedType, const MStyle& style)
{
    ParenPaddingTablePtr table;
    switch (parenthesisedType) {
    // A parenthesised note and a parenthesised chord get the same table.
    case T::NOTE:
    case T::CHORD:
        table = std::make_unique<NoteParenPaddingTable>();
        break;
    case T::CLEF:
        table = std::make_unique<ClefParenPaddingTable>();
        break;
    case T::KEYSIG:
        table = std::make_unique<KeySigParenPaddingTable>();
        break;
    case T::TIMESIG:
        table = std::make_unique<TimeSigParenPaddingTable>();
        break;
    default:
        break;
    }
    if (!table) {
        ivra::logger::reportAssertFailed(__PRETTY_FUNCTION__, "Not a valid parenthesised type", __FILE__, __LINE__);
        return nullptr;
    }

    // Must come before createTable: each createTable writes only some entries, and the rest keep
    // this 0.1 sp as well as the minimum padding.
    table->initPaddingTable(0.1 * style.spatium());
    table->createTable(style);
    return table;
}

ParenPaddingTablePtr ParenPaddingTable::getPaddingTable(const EngravingItem* item)
{
    ON_ASSERT_FAILED(item) {
        return nullptr;
    }
    return getPaddingTable(item->type(), item->style());
}

void ParenPaddingTable::initPaddingTable(double padding)
{
    m_minPadding = padding;
    m_paddingBeforeParen.fill(padding);
    m_paddingAfterParen.fill(padding);
}

// Example: a parenthesis before a note reads m_paddingAfterParen[NOTE], a note before a
// parenthesis reads m_paddingBeforeParen[NOTE], and two parentheses read
// m_paddingAfterParen[PARENTHESIS]. When left is not a parenthesis, right is not consulted.
double ParenPaddingTable::padding(ElementType left, ElementType right) const
{
    if (left == T::PARENTHESIS) {
        ON_ASSERT_FAILED(parenIdx(right) < kTotElementTypes) {
            return m_minPadding;
        }
        return m_paddingAfterParen[parenIdx(right)];
    }
    ON_ASSERT_FAILED(parenIdx(left) < kTotElementTypes) {
        return m_minPadding;
    }
    return m_paddingBeforeParen[parenIdx(left)];
}

void NoteParenPaddingTable::createTable(const MStyle& style)
{
    const double sp = style.spatium();
    auto mm = [&style](Sid sid) { return style.valueMM(sid); };

    setBefore(T::BAR_LINE, mm(Sid::barAccidentalDistance));
    setAfter(T::BAR_LINE, mm(Sid::noteBarDistance));

    setBefore(T::ARPEGGIO, mm(Sid::arpeggioAccidentalDistance));
    setAfter(T::ARPEGGIO, 0.6 * sp);

    setBefore(T::ACCIDENTAL, 0.1 * sp);
    setAfter(T::ACCIDENTAL, std::max(mm(Sid::accidentalNoteDistance), 0.35 * sp));

    setBefore(T::LEDGER_LINE, mm(Sid::accidentalNoteDistance));
    setAfter(T::LEDGER_LINE, 0.35 * sp);

    setBefore(T::STEM, 0.35 * sp);
    setAfter(T::STEM, mm(Sid::minNoteDistance));

    setBefore(T::HOOK, 0.35 * sp);
    setAfter(T::HOOK, 0.1 * sp);

    setBefore(T::NOTE, 0.35 * sp);
    setAfter(T::NOTE, std::max(mm(Sid::accidentalNoteDistance), 0.35 * sp));

    setBefore(T::CLEF, 0.6 * sp);
    setAfter(T::CLEF, 0.8 * sp);

    setBefore(T::KEYSIG, 1.6 * sp);
    setAfter(T::KEYSIG, 0.75 * sp);

    setBefore(T::TIMESIG, 0.8 * sp);
    setAfter(T::TIMESIG, 0.75 * sp);

    setBefore(T::REST, 0.45 * sp);
    setAfter(T::REST, mm(Sid::minNoteDistance));

    setBefore(T::NOTEDOT, 0.35 * sp);
    setAfter(T::NOTEDOT, 0.1 * sp);

    // Two parentheses side by side.
    setAfter(T::PARENTHESIS, 0.5 * mm(Sid::minNoteDistance));
}

// Example with a spatium of 10 and the key signature values: the entry after the parenthesis is 2
// for a clef, 2.5 for a key signature, 2.5 for a time signature and 3.5 for a note dot.
void ParenPaddingTable::fillSignatureTable(const MStyle& style, const SignatureAfter& after)
{
    const double sp = style.spatium();
    const double noteBar = style.valueMM(Sid::noteBarDistance);
    const double barNote = style.valueMM(Sid::barNoteDistance);

    setBefore(T::BAR_LINE, 0.5 * sp);
    setAfter(T::BAR_LINE, 0.5 * sp);

    for (ElementType t : { T::STEM, T::HOOK }) {
        setBefore(t, 0.35 * sp);
        setAfter(t, 0.35 * sp);
    }

    // A note or rest before the parenthesis gets the note-to-bar distance, and one after it the
    // bar-to-note distance, so the parenthesised signature is spaced like a bar line.
    for (ElementType t : { T::NOTE, T::REST }) {
        setBefore(t, noteBar);
        setAfter(t, barNote);
    }

    setBefore(T::CLEF, 0.25 * sp);
    setAfter(T::CLEF, after.clef * sp);

    setBefore(T::KEYSIG, 0.25 * sp);
    setAfter(T::KEYSIG, after.keySig * sp);

    setBefore(T::TIMESIG, 0.25 * sp);
    setAfter(T::TIMESIG, after.timeSig * sp);

    setBefore(T::NOTEDOT, 0.35 * sp);
    setAfter(T::NOTEDOT, after.noteDot * sp);

    // Two parentheses side by side.
    setAfter(T::PARENTHESIS, 1.0 * sp);
}

void KeySigParenPaddingTable::createTable(const MStyle& style)
{
    // The values bind in the field order of SignatureAfter: clef, key signature, time signature,
    // note dot.
    fillSignatureTable(style, { 0.2, 0.25, 0.25, 0.35 });
}

void TimeSigParenPaddingTable::createTable(const MStyle& style)
{
    fillSignatureTable(style, { 0.2, 0.35, 0.25, 0.2 });
}

void ClefParenPaddingTable::createTable(const MStyle& style)
{
    fillSignatureTable(style, { 0.25, 0.35, 0.2, 0.35 });
}
}
