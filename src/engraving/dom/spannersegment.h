#pragma once

#include "engravingitem.h"

namespace tes::engraving {
class Spanner;
class System;

//! The part of a spanner that lies on one system.
class SpannerSegment : public EngravingItem
{
public:
    SpannerSegment(const ElementType& type, Spanner* sp, System* parent, ElementFlags f = ElementFlag::ON_STAFF | ElementFlag::MOVABLE);
    SpannerSegment(const SpannerSegment& other);
    SpannerSegment& operator=(const SpannerSegment&) = delete;

    Spanner* spanner() const { return m_spanner; }
    orva::ByteArray mimeData(const orva::PointF& dragOffset) const override;

private:
    Spanner* m_spanner = nullptr;
};
}
