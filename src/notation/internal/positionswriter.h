#pragma once

#include <unordered_map>

#include "global/modularity/contextable.h"
#include "global/modularity/inject.h"
#include "importexport/imagesexport/iimagesexportconfiguration.h"

#include "project/inotationwriter.h"

namespace orva {
class XmlStreamWriter;
}

namespace tes::engraving {
class EngravingItem;
class Score;
}

namespace tes::notation {
//! Writes the positions file of a laid-out score: the box of every chord-rest segment
//! (or every measure) on its page, then the time in milliseconds at which playback
//! reaches each of them, in playing order with repeats expanded.
//!
//! Boxes are in engraving units scaled by the PNG export resolution: resolution / 1200
//! times 12, the 12 being part of the format. Segment positions are cut to whole
//! numbers, measure positions keep their fractions.
class PositionsWriter : public project::INotationWriter, public ivra::modularity::Contextable
{
    ivra::modularity::GlobalInject<iex::imagesexport::IImagesExportConfiguration> imagesExportConfiguration;

public:
    enum class ElementType {
        SEGMENT = 0,
        MEASURE = 1,
    };

    explicit PositionsWriter(const ivra::modularity::ContextPtr& iocCtx);
    PositionsWriter(ElementType elementType, const ivra::modularity::ContextPtr& iocCtx);

    std::vector<UnitType> supportedUnitTypes() const override;
    bool supportsUnitType(UnitType unitType) const override;

    //! Options are ignored. The whole document goes to the device in one write, and only
    //! when it is complete; a device that takes less than all of it is a failure (code 1).
    //! The score's expand-repeats flag is as before when the call returns.
    orva::Ret write(INotationPtr notation, orva::io::IODevice& destinationDevice, const Options& options = Options()) override;
    //! Not supported: code 4.
    orva::Ret writeList(const INotationPtrList& notations, orva::io::IODevice& destinationDevice,
                        const Options& options = Options()) override;

    ElementType elementType() const { return m_elementType; }

private:
    using ElementIds = std::unordered_map<const engraving::EngravingItem*, int>;

    double pngDpiResolution() const;
    ElementIds elementIds(const engraving::Score* score) const;

    void writeElementsPositions(orva::XmlStreamWriter& writer, const engraving::Score* score) const;
    void writeSegmentsPositions(orva::XmlStreamWriter& writer, const engraving::Score* score) const;
    void writeMeasuresPositions(orva::XmlStreamWriter& writer, const engraving::Score* score) const;
    void writeEventsPositions(orva::XmlStreamWriter& writer, engraving::Score* score) const;

    ElementType m_elementType = ElementType::SEGMENT;
};
}
