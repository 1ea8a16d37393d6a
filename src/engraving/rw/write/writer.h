#pragma once

#include "global/modularity/context.h"

#include "engraving/rw/iwriter.h"

namespace tes::engraving::write {
//! The score writer of the current file format.
class Writer : public rw::IWriter
{
public:
    explicit Writer(const ivra::modularity::ContextPtr& iocCtx)
        : m_iocCtx(iocCtx) {}

    void doWriteItem(const EngravingItem* item, XmlWriter& xml) override;
    // --- clipboard: the segments of a staff range ---
    void writeSegments(XmlWriter& xml, const SelectionFilter& filter, size_t strack, size_t etrack, Segment* sseg,
                       Segment* eseg, bool writeSystemElements, bool forceTimeSig, Fraction& curTick) override;

private:
    ivra::modularity::ContextPtr m_iocCtx;
};
}
