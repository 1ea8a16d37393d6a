/*
 * Turns what a Painter buffered into a BufferedPaintProvider into a flat vector of DrawRecord
 * values. DrawRecorder owns the provider and a Painter drawing into it, and tests draw through
 * painter(). Tests then call records(), which ends drawing, destroys the painter and walks the
 * draw-data item tree depth first, with each item's own data before its children. Paths carry
 * their own pen and brush. Polygons, texts and pixmaps take pen, brush and font from the state
 * their data entry refers to, and every record takes its transform from that state.
 */
#pragma once

// Drawing tests: what a routine put on a recording painter, flattened into one list of
// records in drawing order, each with the pen and brush it was drawn with.

#include <memory>
#include <vector>

#include "draw/bufferedpaintprovider.h"
#include "draw/painter.h"
#include "draw/types/drawdata.h"

namespace tes::engraving::drawtests {
// One drawn primitive. kind says which of the other fields were filled; the fields of other kinds
// keep their defaults.
struct DrawRecord {
    enum Kind {
        Path,
        Polygon,
        Text,
        Pixmap,
    };
    Kind kind = Path;
    orva::draw::Pen pen;
    orva::draw::Brush brush;
    orva::draw::PainterPath path;
    // The path's draw mode, copied from the recorded path as an int.
    int pathMode = 0;
    std::vector<orva::PointF> points;
    orva::draw::PolygonMode polygonMode = orva::draw::PolygonMode::OddEvenMode;
    orva::String text;
    // The text's rectangle for Text records, and the target rectangle for Pixmap records.
    orva::RectF textRect;
    orva::draw::Font font;
    orva::draw::Transform transform;
    //! The size of a drawn pixmap, in its own pixels.
    int pixmapWidth = 0;
    int pixmapHeight = 0;
};

//! A painter over a recording provider; records() gives what was drawn so far.
class DrawRecorder
{
public:
    DrawRecorder()
        : m_provider(std::make_shared<orva::draw::BufferedPaintProvider>()),
        m_painter(std::make_unique<orva::draw::Painter>(m_provider, "test")) {}

    orva::draw::Painter* painter() { return m_painter.get(); }

    // The painter is ended and destroyed before the buffer is read, so call this only once drawing
    // is finished. Afterwards painter() returns null, and repeated calls re-read the same buffered
    // data.
    std::vector<DrawRecord> records()
    {
        if (m_painter) {
            m_painter->endDraw();
            m_painter.reset();
        }
        std::vector<DrawRecord> out;
        const orva::draw::DrawDataPtr data = m_provider->drawData();
        // With no draw data, the result is an empty list.
        if (data) {
            collect(*data, data->item, out);
        }
        return out;
    }

    // Number of records of one kind, e.g. how many Text records a bend produced.
    static size_t count(const std::vector<DrawRecord>& recs, DrawRecord::Kind kind)
    {
        size_t n = 0;
        for (const DrawRecord& r : recs) {
            n += r.kind == kind ? 1 : 0;
        }
        return n;
    }

private:
    // Appends the records of one item, then recurses into its children; within one data entry the
    // order is paths, polygons, texts, pixmaps.
    static void collect(const orva::draw::DrawData& dd, const orva::draw::DrawData::Item& item,
                        std::vector<DrawRecord>& out)
    {
        for (const orva::draw::DrawData::Data& d : item.datas) {
            const auto it = dd.states.find(d.state);
            // If a data entry's state id is missing from the states map, a default State is used,
            // so its records get the default pen, brush, font and transform.
            const orva::draw::DrawData::State st = it != dd.states.end() ? it->second : orva::draw::DrawData::State();
            for (const orva::draw::DrawPath& p : d.paths) {
                DrawRecord r;
                r.kind = DrawRecord::Path;
                r.pen = p.pen;
                r.brush = p.brush;
                r.path = p.path;
                r.pathMode = p.mode;
                r.transform = st.transform;
                out.push_back(r);
            }
            for (const orva::draw::DrawPolygon& p : d.polygons) {
                DrawRecord r;
                r.kind = DrawRecord::Polygon;
                r.pen = st.pen;
                r.brush = st.brush;
                r.points = p.polygon;
                r.polygonMode = p.mode;
                r.transform = st.transform;
                out.push_back(r);
            }
            for (const orva::draw::DrawText& t : d.texts) {
                DrawRecord r;
                r.kind = DrawRecord::Text;
                r.pen = st.pen;
                r.brush = st.brush;
                r.text = t.text;
                r.textRect = t.rect;
                r.font = st.font;
                r.transform = st.transform;
                out.push_back(r);
            }
            for (const orva::draw::DrawPixmap& p : d.pixmaps) {
                DrawRecord r;
                r.kind = DrawRecord::Pixmap;
                r.pen = st.pen;
                r.brush = st.brush;
                r.textRect = p.rect;
                r.pixmapWidth = p.pixmap.width();
                r.pixmapHeight = p.pixmap.height();
                r.transform = st.transform;
                out.push_back(r);
            }
        }
        // Children are visited after all of this item's data, so primitives of nested items follow
        // their parent's own.
        for (const orva::draw::DrawData::Item& child : item.children) {
            collect(dd, child, out);
        }
    }

    // Declared before m_painter on purpose: members are initialised in declaration order, so the
    // provider exists when the painter is built on it.
    std::shared_ptr<orva::draw::BufferedPaintProvider> m_provider;
    std::unique_ptr<orva::draw::Painter> m_painter;
};
}
