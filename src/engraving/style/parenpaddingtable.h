#pragma once

#include <array>
#include <memory>

#include "engraving/style/paddingtable.h"
#include "engraving/types/types.h"

namespace tes::engraving {
class EngravingItem;
class MStyle;
class ParenPaddingTable;

using ParenPaddingTablePtr = std::unique_ptr<ParenPaddingTable>;

//! The gaps around the parentheses of one parenthesised item (a note, chord, clef,
//! key or time signature): between the item before and the opening parenthesis,
//! and between the closing parenthesis and the item after it. Built for one lookup
//! from the item's style and then discarded.
class ParenPaddingTable
{
public:
    virtual ~ParenPaddingTable() = default;

    //! The table for a parenthesised item of that type, filled from the style; empty,
    //! with a failed assertion reported, for a type that takes no parentheses.
    static ParenPaddingTablePtr getPaddingTable(ElementType parenthesisedType, const MStyle& style);

    //! The table of a parenthesised item, from its score's style; empty, with a
    //! failed assertion reported, for a null item or one that takes no parentheses.
    static ParenPaddingTablePtr getPaddingTable(const EngravingItem* item);

    //! Sets every entry of both sides to padding, which becomes the minimum padding.
    void initPaddingTable(double padding);

    //! The gap between two neighbours, one of which is a parenthesis: after the
    //! parenthesis when the left one is a parenthesis, before it otherwise. A type
    //! outside the table is reported and gives the minimum padding.
    double padding(ElementType left, ElementType right) const;

    //! Fills the entries of this kind of item; the others keep the minimum padding.
    virtual void createTable(const MStyle& style) = 0;

protected:
    // The entries after the closing parenthesis in which the key signature, time
    // signature and clef tables differ, in spatium units.
    struct SignatureAfter {
        double clef;
        double keySig;
        double timeSig;
        double noteDot;
    };

    void fillSignatureTable(const MStyle& style, const SignatureAfter& after);

    using Side = std::array<double, kTotElementTypes>;

    void setBefore(ElementType t, double v) { m_paddingBeforeParen[static_cast<size_t>(t)] = v; }
    void setAfter(ElementType t, double v) { m_paddingAfterParen[static_cast<size_t>(t)] = v; }

    // Gap between an item of the indexing type and a parenthesis to its right.
    Side m_paddingBeforeParen {};
    // Gap between a parenthesis and an item of the indexing type to its right.
    Side m_paddingAfterParen {};
    double m_minPadding = 0.0;
};

//! Parenthesised notes and chords.
class NoteParenPaddingTable : public ParenPaddingTable
{
public:
    void createTable(const MStyle& style) override;
};

//! Parenthesised key signatures.
class KeySigParenPaddingTable : public ParenPaddingTable
{
public:
    void createTable(const MStyle& style) override;
};

//! Parenthesised time signatures.
class TimeSigParenPaddingTable : public ParenPaddingTable
{
public:
    void createTable(const MStyle& style) override;
};

//! Parenthesised clefs.
class ClefParenPaddingTable : public ParenPaddingTable
{
public:
    void createTable(const MStyle& style) override;
};
}
