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

private:
    ivra::modularity::ContextPtr m_iocCtx;
};
}
