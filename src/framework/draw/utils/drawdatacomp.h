#pragma once

#include "draw/types/drawdata.h"

namespace orva::draw {
// Finds the drawn elements in which two recorded drawings differ. Elements are located
// by the name of the item that holds them and the id of their state, not by their place
// in the tree; the states themselves are not compared.
class DrawDataComp
{
public:
    // Above 0: an absolute tolerance on coordinates; 0 or below: the relative comparison
    // (values cut to thousandths must be equal).
    struct Tolerance {
        double value = -1.0;
    };

    // dataAdded: elements of the origin without an equal element in the drawing;
    // dataRemoved: elements of the drawing without an equal element in the origin.
    // A null input gives an empty Diff (both members null).
    static Diff compare(const DrawDataPtr& data, const DrawDataPtr& origin, Tolerance tolerance);
};

namespace comp {
// Coordinates cut to thousandths toward zero, then compared (see DrawDataComp::Tolerance).
bool isEqual(double v1, double v2, double tolerance);
bool isEqual(const RectF& r1, const RectF& r2, double tolerance);
}
}
