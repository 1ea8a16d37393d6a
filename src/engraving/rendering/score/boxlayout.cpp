#include "boxlayout.h"

using namespace tes::engraving;
using namespace tes::engraving::rendering::score;

void BoxLayout::layoutHBox(const HBox*, HBox::LayoutData*, LayoutContext&)
{
}

void BoxLayout::layoutVBox(const VBox*, VBox::LayoutData*, LayoutContext&)
{
}

void BoxLayout::layoutTBox(const TBox*, TBox::LayoutData*, LayoutContext&)
{
}

void BoxLayout::layoutFBox(const FBox*, FBox::LayoutData*, LayoutContext&)
{
}
