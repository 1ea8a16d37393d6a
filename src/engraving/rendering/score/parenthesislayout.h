#pragma once

#include "engraving/dom/parenthesis.h"

#include "layoutcontext.h"

namespace tes::engraving {
class Chord;
}

namespace tes::engraving::rendering::score {
class ParenthesisLayout
{
public:
    static void layoutParenthesis(Parenthesis* item, Parenthesis::LayoutData* ldata, const LayoutContext& ctx);
    static void layoutChordParentheses(const Chord* chord, const LayoutContext& ctx);
    static void layoutParentheses(const EngravingItem* item, const LayoutContext& ctx);
    static void createSmuflShape(const Parenthesis* item, Parenthesis::LayoutData* ldata);
    static void createPathAndShape(const Parenthesis* item, Parenthesis::LayoutData* ldata);
    //! Padding between two items when either is a parenthesis.
    static double computeParenthesisPadding(const EngravingItem* item1, const EngravingItem* item2);
};

//! Widens the top/bottom pair to the parenthesis' vertical extent.
void calcParenTopBottom(const EngravingItem* item, double& top, double& bottom);
}
