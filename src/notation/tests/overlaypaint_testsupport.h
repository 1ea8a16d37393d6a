#pragma once

// Interaction tests: what the interaction's overlays paint.

#include <functional>
#include <memory>

#include "draw/bufferedpaintprovider.h"
#include "draw/painter.h"

#include "engraving/rendering/paintoptions.h"

#include "notation/inotationinteraction.h"

namespace tes::notation::tests {
//! Whether the overlays draw a line (a two-point polyline) with a dotted pen, as the anchor
//! line of a dragged item is drawn.
inline bool overlaysPaintDottedLine(INotationInteraction& interaction)
{
    auto recorder = std::make_shared<orva::draw::BufferedPaintProvider>();
    {
        orva::draw::Painter painter(recorder, "overlays");
        interaction.paint(&painter, engraving::rendering::PaintOptions());
        painter.endDraw();
    }
    const orva::draw::DrawDataPtr data = recorder->drawData();
    bool dotted = false;
    std::function<void(const orva::draw::DrawData::Item&)> walk = [&](const orva::draw::DrawData::Item& it) {
        for (const orva::draw::DrawData::Data& d : it.datas) {
            const auto state = data->states.find(d.state);
            const bool dottedPen = state != data->states.end()
                                   && state->second.pen.style() == orva::draw::PenStyle::DotLine;
            for (const orva::draw::DrawPolygon& p : d.polygons) {
                dotted = dotted || (dottedPen && p.polygon.size() == 2);
            }
        }
        for (const orva::draw::DrawData::Item& ch : it.children) {
            walk(ch);
        }
    };
    walk(data->item);
    return dotted;
}
}
