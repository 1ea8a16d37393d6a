#pragma once

// The rubber-band rectangle of a score: an invisible item whose layout box is the rectangle,
// resized through eight grips (corners clockwise from the top left, then edge middles).

#include <vector>

#include "engravingitem.h"

namespace tes::engraving {
class Score;

class Lasso : public EngravingItem
{
    OBJECT_ALLOCATOR(engraving, Lasso)

public:
    explicit Lasso(Score* score);
    Lasso(const Lasso& other) = default;
    Lasso& operator=(const Lasso&) = delete;

    Lasso* clone() const override;

    void endDrag(EditData&) override {}
    bool isEditable() const override { return true; }
    //! Moves the edge or edges of the grip by the drag delta; the opposite edges stay.
    void dragGrip(EditData& ed) override;
    int gripsCount() const override { return 8; }
    Grip initialEditModeGrip() const override { return static_cast<Grip>(7); }
    Grip defaultGrip() const override { return static_cast<Grip>(7); }
    std::vector<orva::PointF> gripsPositions(const EditData& ed) const override;
};
}
