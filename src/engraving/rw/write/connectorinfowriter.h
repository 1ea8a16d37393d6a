#pragma once

#include "engraving/dom/connector.h"

namespace tes::engraving {
class Measure;
class MeasureBase;
class Spanner;
class XmlWriter;
// Declared here so the header stands on its own in any unity batch
class MeasureBase;
}

namespace tes::engraving::write {
class WriteContext;

//! Writes one end of a connector where it touches the music: the connector's element at its
//! start, and relative pointers to the other end.
class ConnectorInfoWriter : public ConnectorInfo
{
public:
    ConnectorInfoWriter(XmlWriter& xml, WriteContext& ctx, const EngravingItem* current, const EngravingItem* connector,
                        int track = -1, Fraction frac = Fraction(-1, 1));
    ~ConnectorInfoWriter() override = default;

    virtual const char* tagName() const = 0;

    void write();

protected:
    const EngravingItem* m_connector = nullptr;
    XmlWriter* m_xml = nullptr;
    WriteContext* m_ctx = nullptr;
};

//! The "Spanner" marker of a spanner's start or end.
class SpannerWriter : public ConnectorInfoWriter
{
    OBJECT_ALLOCATOR(engraving, SpannerWriter)

public:
    SpannerWriter(XmlWriter& xml, WriteContext& ctx, const EngravingItem* current, const Spanner* spanner, int track,
                  Fraction frac, bool start);

    const char* tagName() const override { return "Spanner"; }

    static void fillSpannerPosition(Location& l, const MeasureBase* m, const Fraction& tick, bool clipboardmode,
                                    const WriteContext& ctx);
};
}
