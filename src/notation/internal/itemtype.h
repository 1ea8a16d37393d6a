#pragma once

#include <algorithm>
#include <cmath>
#include <utility>

#include "global/types/geometry.h"

#include "engraving/dom/engravingobject.h"

namespace tes::notation {
// Item type tests and downcasts by the item's own type tag.
inline bool isType(const engraving::EngravingObject* e, engraving::ElementType t)
{
    return e && e->type() == t;
}

template<class T>
T* itemCast(engraving::EngravingObject* e)
{
    return static_cast<T*>(e);
}

template<class T>
const T* itemCast(const engraving::EngravingObject* e)
{
    return static_cast<const T*>(e);
}

inline double finiteOrZero(double v)
{
    return std::isfinite(v) ? v : 0.0;
}

// Edges included; a side whose two edges coincide (relatively) contains nothing, and a
// size that is not finite counts as 0.
inline bool rectContainsPoint(const orva::RectF& r, const orva::PointF& p)
{
    double l = r.x();
    double t = r.y();
    double right = l + finiteOrZero(r.width());
    double bottom = t + finiteOrZero(r.height());
    if (right < l) {
        std::swap(l, right);
    }
    if (bottom < t) {
        std::swap(t, bottom);
    }
    auto degenerate = [](double a, double b) {
        return std::abs(a - b) <= 1e-7 * std::max(std::abs(a), std::abs(b));
    };
    if (degenerate(l, right) || degenerate(t, bottom)) {
        return false;
    }
    return l <= p.x() && p.x() <= right && t <= p.y() && p.y() <= bottom;
}
}
