/*
 * Defines a note head that stands as a symbol item of its own. Its constructors and clone pass
 * straight to Symbol. A static lookup turns a symbol id into the head group that symbol stands
 * for, and headGroup() in the header applies that lookup to the item's own symbol. The lookup
 * scans a fixed table of symbol and group pairs and gives -1, cast to NoteHeadGroup, when no entry
 * matches.
 */
#include "notehead.h"

#include "engraving/style/styledef.h"
#include "engraving/types/symid.h"
#include "note.h"

using namespace tes::engraving;

// Records ElementType::NOTEHEAD as the item's type and hands the note to Symbol as parent.
NoteHead::NoteHead(Note* parent)
    : Symbol(ElementType::NOTEHEAD, parent)
{
}

NoteHead::NoteHead(const NoteHead& other)
    : Symbol(other)
{
}

// Goes through the copy constructor; copy assignment is deleted, so clone is the way to duplicate
// one.
NoteHead* NoteHead::clone() const
{
    return new NoteHead(*this);
}

NoteHeadGroup NoteHead::headGroupForSymbol(SymId sym)
{
    using G = NoteHeadGroup;
    // Pairs one glyph with the head group it belongs to.
    struct Entry {
        SymId sym;
        G group;
    };
    // Several glyphs map to one group, mostly a half and a double-whole variant: both
    // noteheadXHalf and noteheadXDoubleWhole give HEAD_CROSS. Being static constexpr, the table is
    // built once rather than on each call.
    static constexpr Entry kEntries[] = {
        { SymId::noteheadHalf, G::HEAD_NORMAL }, { SymId::noteheadDoubleWhole, G::HEAD_NORMAL },
        { SymId::noteheadXHalf, G::HEAD_CROSS }, { SymId::noteheadXDoubleWhole, G::HEAD_CROSS },
        { SymId::noteheadPlusHalf, G::HEAD_PLUS }, { SymId::noteheadPlusDoubleWhole, G::HEAD_PLUS },
        { SymId::noteheadCircleXHalf, G::HEAD_XCIRCLE }, { SymId::noteheadCircleXDoubleWhole, G::HEAD_XCIRCLE },
        { SymId::noteheadHalfWithX, G::HEAD_WITHX }, { SymId::noteheadDoubleWholeWithX, G::HEAD_WITHX },
        { SymId::noteheadTriangleUpHalf, G::HEAD_TRIANGLE_UP },
        { SymId::noteheadTriangleUpDoubleWhole, G::HEAD_TRIANGLE_UP },
        { SymId::noteheadTriangleDownHalf, G::HEAD_TRIANGLE_DOWN },
        { SymId::noteheadTriangleDownDoubleWhole, G::HEAD_TRIANGLE_DOWN },
        { SymId::noteheadSlashedHalf1, G::HEAD_SLASHED1 }, { SymId::noteheadSlashedDoubleWhole1, G::HEAD_SLASHED1 },
        { SymId::noteheadSlashedHalf2, G::HEAD_SLASHED2 }, { SymId::noteheadSlashedDoubleWhole2, G::HEAD_SLASHED2 },
        { SymId::noteheadDiamondHalf, G::HEAD_DIAMOND }, { SymId::noteheadDiamondDoubleWhole, G::HEAD_DIAMOND },
        { SymId::noteheadDiamondHalfOld, G::HEAD_DIAMOND_OLD },
        { SymId::noteheadDiamondDoubleWholeOld, G::HEAD_DIAMOND_OLD },
        { SymId::noteheadCircledHalf, G::HEAD_CIRCLED }, { SymId::noteheadCircledDoubleWhole, G::HEAD_CIRCLED },
        { SymId::noteheadCircledHalfLarge, G::HEAD_CIRCLED_LARGE },
        { SymId::noteheadCircledDoubleWholeLarge, G::HEAD_CIRCLED_LARGE },
        { SymId::noteheadLargeArrowUpHalf, G::HEAD_LARGE_ARROW },
        { SymId::noteheadLargeArrowUpDoubleWhole, G::HEAD_LARGE_ARROW },
        { SymId::noteheadDoubleWholeSquare, G::HEAD_BREVIS_ALT },
        { SymId::noteheadSlashWhiteHalf, G::HEAD_SLASH }, { SymId::noteheadSlashWhiteWhole, G::HEAD_SLASH },
        { SymId::noteheadSlashDiamondWhite, G::HEAD_LARGE_DIAMOND },
        { SymId::noteShapeRoundWhite, G::HEAD_SOL }, { SymId::noteShapeRoundDoubleWhole, G::HEAD_SOL },
        { SymId::noteShapeSquareWhite, G::HEAD_LA }, { SymId::noteShapeSquareDoubleWhole, G::HEAD_LA },
        { SymId::noteShapeTriangleRightWhite, G::HEAD_FA }, { SymId::noteShapeTriangleRightDoubleWhole, G::HEAD_FA },
        { SymId::noteShapeDiamondWhite, G::HEAD_MI }, { SymId::noteShapeDiamondDoubleWhole, G::HEAD_MI },
        { SymId::noteShapeTriangleUpWhite, G::HEAD_DO }, { SymId::noteShapeTriangleUpDoubleWhole, G::HEAD_DO },
        { SymId::noteShapeMoonWhite, G::HEAD_RE }, { SymId::noteShapeMoonDoubleWhole, G::HEAD_RE },
        { SymId::noteShapeTriangleRoundWhite, G::HEAD_TI }, { SymId::noteShapeTriangleRoundDoubleWhole, G::HEAD_TI },
        { SymId::noteheadHeavyX, G::HEAD_HEAVY_CROSS }, { SymId::noteheadHeavyXHat, G::HEAD_HEAVY_CROSS_HAT },
    };
    // Linear scan in table order, so the first entry with the symbol decides the group.
    for (const Entry& e : kEntries) {
        if (e.sym == sym) {
            return e.group;
        }
    }
    // Nothing matched. The -1 is no valid group, so callers should test for it before using the
    // result as a group.
    return G(-1);
}
