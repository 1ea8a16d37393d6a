/*
 * Implements the lasso: an invisible, editable item whose layout bounding box is the rectangle.
 * Eight grips are placed on that box, and dragging one moves the matching edges.
 */
#include "lasso.h"

#include "editdata.h"
#include "score.h"

using namespace tes::engraving;

Lasso::Lasso(Score* score)
    : EngravingItem(ElementType::LASSO, score)
{
    setVisible(false);
}

Lasso* Lasso::clone() const
{
    return new Lasso(*this);
}

std::vector<orva::PointF> Lasso::gripsPositions(const EditData&) const
{
    // The order matches dragGrip's cases. Grips 0 to 3 are the corners, clockwise from the top
    // left. Grips 4 to 7 are the middles of the top, right, bottom and left edges.
    const orva::RectF r = ldata()->bbox();
    const double x = r.x();
    const double y = r.y();
    const double w = r.width();
    const double h = r.height();
    return {
        orva::PointF(x, y), orva::PointF(x + w, y), orva::PointF(x + w, y + h), orva::PointF(x, y + h),
        orva::PointF(x + w / 2, y), orva::PointF(x + w, y + h / 2), orva::PointF(x + w / 2, y + h), orva::PointF(x, y + h / 2),
    };
}

void Lasso::dragGrip(EditData& ed)
{
    orva::RectF r = ldata()->bbox();
    double left = r.left();
    double top = r.top();
    double right = r.right();
    double bottom = r.bottom();
    const double dx = ed.delta.x();
    const double dy = ed.delta.y();
    switch (static_cast<int>(ed.curGrip)) {
    case 0: left += dx;
        top += dy;
        break;
    case 1: right += dx;
        top += dy;
        break;
    case 2: right += dx;
        bottom += dy;
        break;
    case 3: left += dx;
        bottom += dy;
        break;
    case 4: top += dy;
        break;
    case 5: right += dx;
        break;
    case 6: bottom += dy;
        break;
    case 7: left += dx;
        break;
    default:
        break;
    }
    // The size is rebuilt from the moved edges. For example, with left 10 and right 50, grip 7
    // dragged by dx 5 gives x 15 and width 35.
    mutldata()->setBbox(orva::RectF(left, top, right - left, bottom - top));
}
