#pragma once

#include "filterbase.h"

namespace tes::engraving {
class Spanner;

//! Whether a spanner's playing span reaches a chord, and how long slurs, trills and
//! hammer-on lines play.
class SpannerFilter : public FilterBase<SpannerFilter>
{
public:
    static bool isPlayable(const EngravingItem* item, const RenderingContext& ctx);
    //! A slur, trill or hammer-on between two chord-rests plays to the end of its last one;
    //! every other spanner plays its nominal length.
    static int spannerActualDurationTicks(const Spanner* spanner, int nominalDurationTicks);
    //! Lines that apply to every staff of their part.
    static bool isMultiStaffSpanner(const Spanner* spanner);
};
}
