#pragma once

#include "engraving/dom/parenthesis.h"
#include "engraving/infrastructure/shape.h"

#include "layoutcontext.h"

namespace tes::engraving {
class Chord;
class Note;
}

namespace tes::engraving::rendering::score {
//! Parentheses around items: geometry, outline and shape, placement of a pair, spacing padding.
class ParenthesisLayout
{
public:
    static void layoutParenthesis(Parenthesis* item, Parenthesis::LayoutData* ldata, const LayoutContext& ctx);
    //! Lays out and places every note-parenthesis pair of the chord.
    static void layoutChordParentheses(const Chord* chord, const LayoutContext& ctx);
    //! Lays out and places the item's own left and right parentheses.
    static void layoutParentheses(const EngravingItem* item, const LayoutContext& ctx);
    //! Places one or two parentheses against the parent shape; a placed left one joins the shape.
    static void layoutParentheses(Parenthesis* left, Parenthesis* right, Shape& parentShape, bool addAndPlace,
                                  const LayoutContext& ctx);
    static void createSmuflShape(const Parenthesis* item, Parenthesis::LayoutData* ldata);
    static void createPathAndShape(const Parenthesis* item, Parenthesis::LayoutData* ldata);

    static void setLayoutValues(const Parenthesis* item, Parenthesis::LayoutData* ldata, const LayoutContext& ctx);
    static void setDefaultValues(const Parenthesis* item, Parenthesis::LayoutData* ldata);
    static void setChordValues(const Parenthesis* item, Parenthesis::LayoutData* ldata);
    static void setClefValues(const Parenthesis* item, Parenthesis::LayoutData* ldata);
    static void setTimeSigValues(const Parenthesis* item, Parenthesis::LayoutData* ldata, const LayoutContext& ctx);
    static void setHarmonyValues(const Parenthesis* item, Parenthesis::LayoutData* ldata, const LayoutContext& ctx);

    //! The item's shape without elements of no item and of parentheses (for a chord also without
    //! laissez-vibrer segments, arpeggios, chord brackets, stems and hooks).
    static Shape getParentShape(const EngravingItem* item);
    //! The note's shape without parentheses, accidentals, dots, laissez-vibrer segments and bends.
    static Shape getNoteShape(const Note* note, const Parenthesis* paren);
    //! The number of rectangles of a bracket's shape: 2 H / sp rounded, between 3 and 10.
    static int shapeRectCount(double height, double spatium);

    //! Padding between two items when either is a parenthesis.
    static double computeParenthesisPadding(const EngravingItem* item1, const EngravingItem* item2);
    static double computeInternalParenthesisPadding(const EngravingItem* left, const EngravingItem* right);
    static double computeExternalParenthesisPadding(const EngravingItem* left, const EngravingItem* right);
    static bool isInternalParenPadding(const EngravingItem* left, const EngravingItem* right);
    //! The internal padding in spaces beside an item of that type.
    static double internalPaddingFactor(ElementType other, bool parenIsLeft, bool onTab, double tabFretPadding);
};
}
