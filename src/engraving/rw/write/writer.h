#pragma once

#include "global/iapplication.h"
#include "global/modularity/context.h"
#include "global/modularity/contextable.h"
#include "global/modularity/inject.h"

#include "engraving/rw/iwriter.h"

namespace tes::engraving {
class Score;
class XmlWriter;
}

namespace tes::engraving::write {
class WriteContext;

//! Hooks of the Score element write: the style and the nested part scores of a test write.
class WriteScoreHook
{
public:
    virtual ~WriteScoreHook() = default;
    virtual void onWriteStyle302(Score* score, XmlWriter& xml);
    virtual void onWriteExcerpts302(Score* score, XmlWriter& xml, WriteContext& ctx);
};

//! The score writer of the current file format, version 4.70.
class Writer : public rw::IWriter, public ivra::modularity::Contextable
{
    ivra::modularity::ContextInject<orva::IApplication> application { this };

public:
    explicit Writer(const ivra::modularity::ContextPtr& iocCtx)
        : Contextable(iocCtx) {}

    //! False when the device did not take the whole document.
    bool writeScore(Score* score, orva::io::IODevice* device, rw::WriteInOutData* data) override;
    //! The Score element of the score.
    static void write(Score* score, XmlWriter& xml, WriteContext& ctx, WriteScoreHook& hook);

    void doWriteItem(const EngravingItem* item, XmlWriter& xml) override;
    // --- clipboard: the segments of a staff range ---
    void writeSegments(XmlWriter& xml, const SelectionFilter& filter, size_t strack, size_t etrack, Segment* sseg,
                       Segment* eseg, bool writeSystemElements, bool forceTimeSig, Fraction& curTick) override;
};
}
