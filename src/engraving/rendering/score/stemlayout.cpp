#include "stemlayout.h"

#include "engraving/dom/chord.h"
#include "engraving/dom/stafftype.h"

using namespace tes::engraving;
using namespace tes::engraving::rendering::score;

int StemLayout::minStaffOverlap(bool, int, int, bool, int, bool, bool)
{
    return 0;
}

orva::PointF StemLayout::stemPos(const Chord*)
{
    return {};
}

double StemLayout::stemPosX(const Chord*)
{
    return 0.0;
}

orva::PointF StemLayout::tabStemPos(const Chord*, const StaffType*)
{
    return {};
}
