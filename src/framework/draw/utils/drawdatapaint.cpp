/*
 * Replays a recorded drawing through a painter's paint provider. drawItem walks the item tree
 * depth first, painting an item's own records before its children. For each record it looks up the
 * record's state by number, applies that state to the provider, and then draws the record's paths,
 * polygons, texts and pixmaps in that order.
 */
#include "drawdatapaint.h"

#include "global/log.h"

#include "draw/painter.h"

using namespace orva;
using namespace orva::draw;

// A point recorded by hand may hold NaN or infinity, which no paint device can place.
static PointF finiteTopLeft(const RectF& rect)
{
    return PointF(finiteOrZero(rect.x()), finiteOrZero(rect.y()));
}

// The overlay colour is applied to a copy of the state, so the shared states map is never changed
// and the same state can be painted without an overlay later.
static void drawItem(IPaintProvider* provider, const DrawData::Item& item, const std::map<int, DrawData::State>& states,
                     const Color& overlay)
{
    for (const DrawData::Data& data : item.datas) {
        auto it = states.find(data.state);
        // A record whose state number has no entry is logged and skipped, and the loop moves on to
        // the next record of the same item.
        if (it == states.end()) {
            // Without its state a record cannot be painted as recorded.
            LOG_ERROR() << "no state " << data.state << " for a record of item: " << item.name;
            continue;
        }

        DrawData::State state = it->second;
        if (overlay.isValid()) {
            Pen pen = state.pen;
            pen.setColor(overlay);
            state.pen = pen;
            state.brush.setColor(overlay);
        }

        // The state is applied in full before any shape, so every shape of a record starts from
        // the recorded pen, brush, font, transform, antialiasing and composition mode.
        provider->setPen(state.pen);
        provider->setBrush(state.brush);
        provider->setFont(state.font);
        provider->setTransform(state.transform);
        provider->setAntialiasing(state.isAntialiasing);
        provider->setCompositionMode(state.compositionMode);

        for (const DrawPath& path : data.paths) {
            provider->setPen(path.pen);
            provider->setBrush(path.brush);
            provider->drawPath(path.path);
        }

        for (const DrawPolygon& pol : data.polygons) {
            // An empty polygon is skipped because it gives a count of zero and a data pointer that
            // may be null.
            if (pol.polygon.empty()) {
                continue;
            }
            provider->drawPolygon(pol.polygon.data(), pol.polygon.size(), pol.mode);
        }

        for (const DrawText& text : data.texts) {
            // A point text is placed by the top-left of its rect alone; any other text is laid out
            // in the full rect with its flags.
            if (text.type == DrawText::Point) {
                provider->drawText(finiteTopLeft(text.rect), text.text);
            } else {
                provider->drawText(text.rect, text.flags, text.text);
            }
        }

        for (const DrawPixmap& px : data.pixmaps) {
            // A single pixmap is drawn at the top-left corner; otherwise the rect is tiled,
            // starting at the recorded offset.
            if (px.type == DrawPixmap::Single) {
                provider->drawPixmap(finiteTopLeft(px.rect), px.pixmap);
            } else {
                provider->drawTiledPixmap(px.rect, px.pixmap, px.offset);
            }
        }
    }

    for (const DrawData::Item& child : item.children) {
        drawItem(provider, child, states, overlay);
    }
}

void DrawDataPaint::paint(Painter* painter, const DrawDataPtr& data, const Color& overlay)
{
    // With no painter or no data the assertion is reported and nothing is painted.
    ON_ASSERT_FAILED(painter && data) {
        return;
    }
    IPaintProviderPtr provider = painter->provider();
    drawItem(provider.get(), data->item, data->states, overlay);
}
