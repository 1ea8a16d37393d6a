#pragma once

#include <functional>

#include <QColor>
#include <QHash>
#include <QVariant>

#include "global/modularity/inject.h"

#include "engraving/rendering/iscorerenderer.h"

#include "../iimagesexportconfiguration.h"
#include "abstractimagewriter.h"

namespace orva::draw {
class Painter;
}

namespace tes::engraving {
class EngravingItem;
class Page;
class Score;
}

namespace tes::iex::imagesexport {
// One page of a notation as an SVG document, item by item, each element classed by its
// item's type; staff lines are joined per run of measures; chosen beats can be coloured.
class SvgWriter : public AbstractImageWriter
{
public:
    explicit SvgWriter(const ivra::modularity::ContextPtr& iocCtx = nullptr);

    std::vector<UnitType> supportedUnitTypes() const override;

    orva::Ret write(notation::INotationPtr notation, orva::io::IODevice& destinationDevice,
                    const Options& options = Options()) override;

    // Beat number (in playback order, from 0) to colour; keys are decimal texts.
    static QHash<int, QColor> parseBeatsColors(const QVariant& beatsColors);

    // Paints one page as the SVG document shows it, printing switched on for the call: the staff
    // lines joined per run of measures, then the items that the page's own painting paints, in
    // stacking order. `beforeItem` is told each item just before it is painted. Nothing is
    // painted without a renderer, score or page.
    void paintPage(orva::draw::Painter& painter, engraving::Score* score, engraving::Page* page,
                   const std::function<void(const engraving::EngravingItem*)>& beforeItem) const;

private:
    ivra::modularity::GlobalInject<IImagesExportConfiguration> m_configuration;
    ivra::modularity::ContextInject<engraving::rendering::IScoreRenderer> m_renderer { this };
};
}
