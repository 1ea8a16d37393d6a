/*
 * Records drawing calls instead of painting them, building a DrawData tree that can be replayed or
 * inspected later. Each named object is an Item whose records (datas) hold paths, polygons, texts
 * and pixmaps. Each record points by number to a State in the drawing's state map. States work as
 * copy-on-write: setters edit the current state until something is drawn under it, then the next
 * setter forks a new numbered copy and starts a new record. Calls must come in order: beginTarget,
 * nested beginObject/endObject pairs, then endTarget.
 */
#include "bufferedpaintprovider.h"

#include <cmath>

#include "global/log.h"
#include "global/profiler/profiler.h"

using namespace orva;
using namespace orva::draw;

namespace {
// A function-local static, so its reference stays valid for every getter call outside a recording.
const DrawData::State& defaultState()
{
    static const DrawData::State s_state;
    return s_state;
}

// Adds an empty record tied to state number state; later drawing calls fill the last record of an
// item.
void appendRecord(DrawData::Item& item, int state)
{
    DrawData::Data data;
    data.state = state;
    item.datas.push_back(data);
}
}

BufferedPaintProvider::BufferedPaintProvider()
    : m_buf(std::make_shared<DrawData>())
{
}

void BufferedPaintProvider::clear()
{
    // Swaps in a fresh DrawData, so holders of the old pointer from drawData() keep the finished
    // drawing.
    m_buf = std::make_shared<DrawData>();
    // -1 means no object is open; the next beginObject names the root item.
    m_itemLevel = -1;
}

DrawDataPtr BufferedPaintProvider::drawData() const
{
    return m_buf;
}

// Object tree

DrawData::Item& BufferedPaintProvider::currentItem()
{
    // Walks m_itemLevel steps down through the last child each time, stopping early where an item
    // has no children; at level -1 or 0 the root is the answer.
    DrawData::Item* item = &m_buf->item;
    for (int i = 0; i < m_itemLevel && !item->children.empty(); ++i) {
        item = &item->children.back();
    }
    return *item;
}

DrawData::Data& BufferedPaintProvider::currentData()
{
    DrawData::Item& item = currentItem();
    if (item.datas.empty()) {
        // The first drawing into an item without records gets one tied to the current state.
        appendRecord(item, m_currentStateNo);
    }
    return item.datas.back();
}

const DrawData::State& BufferedPaintProvider::currentState() const
{
    // Outside a recording (after clear, before any setter) there may be no state yet;
    // the getters then answer the default state.
    auto it = m_buf->states.find(m_currentStateNo);
    return it != m_buf->states.end() ? it->second : defaultState();
}

DrawData::State& BufferedPaintProvider::editableState()
{
    if (!m_stateUsed) {
        return m_buf->states[m_currentStateNo]; // made as a default state when missing
    }

    // Something was drawn under the current state: start a new one from a copy of it.
    const DrawData::State base = currentState();
    ++m_currentStateNo;
    m_buf->states[m_currentStateNo] = base;

    DrawData::Item& item = currentItem();
    // An empty last record has nothing drawn under the old state yet, so it is retagged instead of
    // leaving an unused record behind.
    if (!item.datas.empty() && item.datas.back().empty()) {
        item.datas.back().state = m_currentStateNo;
    } else {
        appendRecord(item, m_currentStateNo);
    }

    m_stateUsed = false;
    return m_buf->states[m_currentStateNo];
}

bool BufferedPaintProvider::isActive() const
{
    return m_isActive;
}

void BufferedPaintProvider::beginTarget(const std::string& name)
{
    // clear() keeps the state number, so it is reset here and state 0 is set back to default.
    clear();
    m_buf->name = name;
    m_currentStateNo = 0;
    m_stateUsed = false;
    m_buf->states[0] = DrawData::State();

    // Every recording has one outer object, closed again by endTarget.
    beginObject("target_" + name);
    m_isActive = true;
}

void BufferedPaintProvider::beforeEndTargetHook(Painter*)
{
}

bool BufferedPaintProvider::endTarget(bool)
{
    // Only the first call after beginTarget closes the outer object; later calls just return true.
    if (m_isActive) {
        m_isActive = false;
        endObject();
    }
    return true;
}

void BufferedPaintProvider::beginObject(const std::string& name)
{
    if (m_itemLevel < 0) {
        m_buf->item.name = name;
        // The root's first record always uses state 0, whatever the current state number is.
        appendRecord(m_buf->item, 0);
        m_itemLevel = 0;
        return;
    }

    DrawData::Item& parent = currentItem();
    if (parent.datas.empty()) {
        // Gives the parent a record before the child exists, so drawings made on the parent after
        // endObject of the child have a record to go into.
        appendRecord(parent, m_currentStateNo);
    }

    parent.children.emplace_back(name);
    ++m_itemLevel;
    appendRecord(currentItem(), m_currentStateNo);
}

void BufferedPaintProvider::endObject()
{
    PROFILE_FUNCTION();

    ON_ASSERT_FAILED(m_itemLevel > -1) {
        return;
    }

    DrawData::Item& item = currentItem();
    // An object that drew nothing gets a record that is then popped, so it ends with no records at
    // all.
    if (item.datas.empty()) {
        appendRecord(item, m_currentStateNo);
    }
    if (item.datas.back().empty()) {
        item.datas.pop_back();
    }
    --m_itemLevel;
}

// State

void BufferedPaintProvider::setAntialiasing(bool arg)
{
    // Like every setter here, it may start a new state if something was drawn since the last state
    // change.
    editableState().isAntialiasing = arg;
}

void BufferedPaintProvider::setCompositionMode(CompositionMode mode)
{
    editableState().compositionMode = mode;
}

void BufferedPaintProvider::setWindow(const RectF&)
{
}

void BufferedPaintProvider::setViewport(const RectF& viewport)
{
    // Stored on the drawing as a whole, not in a state, so it does not fork the state.
    m_buf->viewport = viewport;
}

void BufferedPaintProvider::setFont(const Font& font)
{
    editableState().font = font;
}

const Font& BufferedPaintProvider::font() const
{
    return currentState().font;
}

void BufferedPaintProvider::setPen(const Pen& pen)
{
    editableState().pen = pen;
}

void BufferedPaintProvider::setNoPen()
{
    // editableState() runs first, so a fork may happen even when the pen already had no pen style.
    Pen& pen = editableState().pen;
    if (pen.style() != PenStyle::NoPen) {
        pen.setStyle(PenStyle::NoPen); // also drops the dash pattern
    }
}

const Pen& BufferedPaintProvider::pen() const
{
    return currentState().pen;
}

void BufferedPaintProvider::setBrush(const Brush& brush)
{
    editableState().brush = brush;
}

const Brush& BufferedPaintProvider::brush() const
{
    return currentState().brush;
}

void BufferedPaintProvider::save()
{
}

void BufferedPaintProvider::restore()
{
}

double BufferedPaintProvider::deviceLogicalDpi() const
{
    return 360.0;
}

void BufferedPaintProvider::setTransform(const Transform& transform)
{
    editableState().transform = transform;
}

const Transform& BufferedPaintProvider::transform() const
{
    return currentState().transform;
}

// Drawing

void BufferedPaintProvider::drawPath(const PainterPath& path)
{
    // Pen and brush are copied into each path, so later setters do not change what was recorded.
    const DrawData::State& st = currentState();
    DrawPath dp;
    dp.path = path;
    dp.pen = st.pen;
    dp.brush = st.brush;
    // No pen means fill only, whatever the brush; with a pen, a brush other than NoBrush adds a
    // fill.
    if (st.pen.style() == PenStyle::NoPen) {
        dp.mode = DrawPath::FillOnly;
    } else if (st.brush.style() != BrushStyle::NoBrush) {
        dp.mode = DrawPath::OutlineAndFill;
    } else {
        dp.mode = DrawPath::OutlineOnly;
    }

    currentData().paths.push_back(std::move(dp));
    // Marks the state as used, so the next setter starts a new state and this path keeps the old
    // one.
    m_stateUsed = true;
}

void BufferedPaintProvider::drawPolygon(const PointF* points, size_t pointCount, PolygonMode mode)
{
    DrawPolygon pol;
    pol.mode = mode;
    pol.polygon.reserve(pointCount);
    for (size_t i = 0; i < pointCount; ++i) {
        pol.polygon.push_back(points[i]);
    }

    currentData().polygons.push_back(std::move(pol));
    m_stateUsed = true;
}

void BufferedPaintProvider::drawText(const PointF& point, const String& text)
{
    DrawText t;
    t.type = DrawText::Point;
    // A point text is stored as a zero-sized rectangle at the point, with no flags.
    t.rect = RectF(point, SizeF());
    t.flags = 0;
    t.text = text;

    currentData().texts.push_back(std::move(t));
    m_stateUsed = true;
}

void BufferedPaintProvider::drawText(const RectF& rect, int flags, const String& text)
{
    DrawText t;
    t.type = DrawText::Rect;
    t.rect = rect;
    t.flags = flags;
    t.text = text;

    currentData().texts.push_back(std::move(t));
    m_stateUsed = true;
}

void BufferedPaintProvider::drawTextWorkaround(const Font& f, const PointF& pos, const String& text)
{
    // Goes through setFont, so the font change follows the same copy-on-write rule as any setter.
    setFont(f);
    drawText(pos, text);
}

void BufferedPaintProvider::drawSymbol(const PointF& point, char32_t ucs4Code)
{
    // A symbol is recorded as point text of one code point, with no separate record kind.
    drawText(point, String::fromUcs4(ucs4Code));
}

void BufferedPaintProvider::drawPixmap(const PointF& point, const Pixmap& pm)
{
    DrawPixmap p;
    p.type = DrawPixmap::Single;
    p.rect = RectF(point, SizeF());
    p.pixmap = pm;

    currentData().pixmaps.push_back(std::move(p));
    m_stateUsed = true;
}

void BufferedPaintProvider::drawTiledPixmap(const RectF& rect, const Pixmap& pm, const PointF& offset)
{
    DrawPixmap p;
    p.type = DrawPixmap::Tiled;
    p.rect = rect;
    p.pixmap = pm;
    p.offset = offset;

    currentData().pixmaps.push_back(std::move(p));
    m_stateUsed = true;
}

void BufferedPaintProvider::drawPixmap(const PointF& point, const QPixmap& pm)
{
    // The QPixmap overloads convert and then record exactly like the Pixmap ones.
    drawPixmap(point, Pixmap::fromQPixmap(pm));
}

void BufferedPaintProvider::drawTiledPixmap(const RectF& rect, const QPixmap& pm, const PointF& offset)
{
    drawTiledPixmap(rect, Pixmap::fromQPixmap(pm), offset);
}

bool BufferedPaintProvider::hasClipping() const
{
    return false;
}

void BufferedPaintProvider::setClipRect(const RectF&)
{
}

void BufferedPaintProvider::setMask(const RectF&, const std::vector<RectF>&)
{
}

void BufferedPaintProvider::setClipping(bool)
{
}
