#include "parenthesislayout.h"

#include "engraving/dom/chord.h"

using namespace tes::engraving;
using namespace tes::engraving::rendering::score;

void ParenthesisLayout::layoutParenthesis(Parenthesis*, Parenthesis::LayoutData*, const LayoutContext&)
{
}

void ParenthesisLayout::layoutChordParentheses(const Chord*, const LayoutContext&)
{
}

void ParenthesisLayout::layoutParentheses(const EngravingItem*, const LayoutContext&)
{
}

void ParenthesisLayout::createSmuflShape(const Parenthesis*, Parenthesis::LayoutData*)
{
}

void ParenthesisLayout::createPathAndShape(const Parenthesis*, Parenthesis::LayoutData*)
{
}

double ParenthesisLayout::computeParenthesisPadding(const EngravingItem*, const EngravingItem*)
{
    return 0.0;
}

void tes::engraving::rendering::score::calcParenTopBottom(const EngravingItem*, double&, double&)
{
}
