/*
 * Compares two recorded drawings element by element and rebuilds the differences as drawings.
 * compare flattens each tree with toCompData into per-kind lists of Entry records, runs difference
 * in both directions and hands each result to fillDrawData, which regroups the entries into fresh
 * items and records. Entries point into the input trees, so a comp::Data must not outlive them or
 * survive a change to them. Two entries match when their item names, their state ids and their
 * elements, under the coordinate tolerance, are all equal.
 */
#include "drawdatacomp.h"

#include <cmath>

#include "global/log.h"
#include "global/realfn.h"

using namespace orva;
using namespace orva::draw;

namespace orva::draw::comp {
// Locates one element. The item and the record are kept so that equality can check the item name
// and state id, and so that fillDrawData can regroup by source item.
template<typename T>
struct Entry {
    const DrawData::Item* item = nullptr;
    const DrawData::Data* data = nullptr;
    const T* element = nullptr;
};

// A drawing flattened: every element with the item and the record that hold it.
struct Data {
    std::vector<Entry<DrawPath> > paths;
    std::vector<Entry<DrawPolygon> > polygons;
    std::vector<Entry<DrawText> > texts;
    std::vector<Entry<DrawPixmap> > pixmaps;
};

// Cut to thousandths toward zero, as the file format stores lengths, so that a drawing
// and the same drawing read back from its file compare equal, negative values included.
static double toThousandths(double v)
{
    // For example, 1.2345 becomes 1.234 and -1.2345 becomes -1.234, which are the same digits that
    // an int cast of v * 1000 keeps.
    return std::trunc(v * 1000.0) / 1000.0;
}

// With tolerance 0.01, 1.2345 and 1.2419 become 1.234 and 1.241, differ by 0.007 and count as
// equal. The test is strict, so a difference of exactly the tolerance does not.
bool isEqual(double v1, double v2, double tolerance)
{
    v1 = toThousandths(v1);
    v2 = toThousandths(v2);
    if (tolerance > 0) {
        return std::fabs(v1 - v2) < tolerance;
    }
    // Without a tolerance, only the truncation absorbs noise: 1.2341 and 1.2349 match, but 1.2349
    // and 1.2351 do not.
    return RealIsEqual(v1, v2);
}

bool isEqual(const RectF& r1, const RectF& r2, double tolerance)
{
    return isEqual(r1.x(), r2.x(), tolerance) && isEqual(r1.y(), r2.y(), tolerance)
           && isEqual(r1.width(), r2.width(), tolerance) && isEqual(r1.height(), r2.height(), tolerance);
}

// Walks the tree depth first, taking an item's records before its children. The order only affects
// the order of the output, because difference searches the whole other list.
static void toCompData(Data& result, const DrawData::Item& item)
{
    for (const DrawData::Data& data : item.datas) {
        for (const DrawPath& e : data.paths) {
            result.paths.push_back({ &item, &data, &e });
        }
        for (const DrawPolygon& e : data.polygons) {
            result.polygons.push_back({ &item, &data, &e });
        }
        for (const DrawText& e : data.texts) {
            result.texts.push_back({ &item, &data, &e });
        }
        for (const DrawPixmap& e : data.pixmaps) {
            result.pixmaps.push_back({ &item, &data, &e });
        }
    }

    for (const DrawData::Item& child : item.children) {
        toCompData(result, child);
    }
}

// Points are compared position by position, so the same outline that starts at another element
// counts as different. The pen width is compared exactly, outside the tolerance.
static bool isEqualElement(const DrawPath& a, const DrawPath& b, double t)
{
    if (a.mode != b.mode || a.path.elementCount() != b.path.elementCount()) {
        return false;
    }
    for (size_t i = 0; i < a.path.elementCount(); ++i) {
        const PainterPath::Element& ea = a.path.elementAt(i);
        const PainterPath::Element& eb = b.path.elementAt(i);
        if (ea.type != eb.type || !isEqual(ea.x, eb.x, t) || !isEqual(ea.y, eb.y, t)) {
            return false;
        }
    }
    // Cap, join, dash pattern and fill rule are not compared.
    return a.pen.style() == b.pen.style() && RealIsEqual(a.pen.width(), b.pen.width())
           && a.pen.color() == b.pen.color() && a.brush.style() == b.brush.style()
           && a.brush.color() == b.brush.color();
}

// Only the mode and the points are compared, in order.
static bool isEqualElement(const DrawPolygon& a, const DrawPolygon& b, double t)
{
    if (a.mode != b.mode || a.polygon.size() != b.polygon.size()) {
        return false;
    }
    for (size_t i = 0; i < a.polygon.size(); ++i) {
        if (!isEqual(a.polygon[i].x(), b.polygon[i].x(), t) || !isEqual(a.polygon[i].y(), b.polygon[i].y(), t)) {
            return false;
        }
    }
    return true;
}

static bool isEqualElement(const DrawText& a, const DrawText& b, double t)
{
    return a.type == b.type && isEqual(a.rect, b.rect, t) && a.flags == b.flags && a.text == b.text;
}

// Pixmaps match by type, rect, offset and pixel size alone. The file format keeps no pixel data,
// so two different images of the same size are equal.
static bool isEqualElement(const DrawPixmap& a, const DrawPixmap& b, double t)
{
    return a.type == b.type && isEqual(a.rect, b.rect, t) && a.pixmap.width() == b.pixmap.width()
           && a.pixmap.height() == b.pixmap.height() && isEqual(a.offset.x(), b.offset.x(), t)
           && isEqual(a.offset.y(), b.offset.y(), t);
}

template<typename T>
static bool isEqualEntry(const Entry<T>& a, const Entry<T>& b, double t)
{
    return a.item->name == b.item->name && a.data->state == b.data->state && isEqualElement(*a.element, *b.element, t);
}

// Takes time proportional to the product of the list sizes. Matching is not one-to-one: if a holds
// two equal paths and b holds one, both of a's paths match it and neither is reported, so a change
// in the count of duplicates goes unseen.
template<typename T>
static void differenceOf(std::vector<Entry<T> >& result, const std::vector<Entry<T> >& a,
                         const std::vector<Entry<T> >& b, double t)
{
    for (const Entry<T>& ea : a) {
        bool found = false;
        for (const Entry<T>& eb : b) {
            if (isEqualEntry(ea, eb, t)) {
                found = true;
                break;
            }
        }
        if (!found) {
            result.push_back(ea);
        }
    }
}

static void difference(Data& result, const Data& a, const Data& b, double t)
{
    differenceOf(result.paths, a.paths, b.paths, t);
    differenceOf(result.polygons, a.polygons, b.polygons, t);
    differenceOf(result.texts, a.texts, b.texts, t);
    differenceOf(result.pixmaps, a.pixmaps, b.pixmaps, t);
}

// Returns the record for the state, appending a new one if none exists. A later append to
// item.datas may invalidate the reference, so it is used only within one statement.
static DrawData::Data& recordFor(DrawData::Item& item, int state)
{
    for (DrawData::Data& d : item.datas) {
        if (d.state == state) {
            return d;
        }
    }
    DrawData::Data d;
    d.state = state;
    item.datas.push_back(d);
    return item.datas.back();
}

// Adds one child to data->item per source item, named like it and holding that item's remaining
// elements grouped by state. The result is one level deep whatever the source nesting, and items
// with nothing remaining are left out.
static void fillDrawData(const DrawDataPtr& data, const Data& compData)
{
    // The source items in order of first appearance, by identity.
    std::vector<const DrawData::Item*> sources;
    auto collect = [&sources](const DrawData::Item* item) {
        if (std::find(sources.begin(), sources.end(), item) == sources.end()) {
            sources.push_back(item);
        }
    };
    for (const auto& e : compData.paths) {
        collect(e.item);
    }
    for (const auto& e : compData.polygons) {
        collect(e.item);
    }
    for (const auto& e : compData.texts) {
        collect(e.item);
    }
    for (const auto& e : compData.pixmaps) {
        collect(e.item);
    }

    // Sources are told apart by pointer, so two items of the same name in one tree stay separate
    // items in the output.
    for (const DrawData::Item* source : sources) {
        DrawData::Item item(source->name);
        for (const auto& e : compData.paths) {
            if (e.item == source) {
                recordFor(item, e.data->state).paths.push_back(*e.element);
            }
        }
        for (const auto& e : compData.polygons) {
            if (e.item == source) {
                recordFor(item, e.data->state).polygons.push_back(*e.element);
            }
        }
        for (const auto& e : compData.texts) {
            if (e.item == source) {
                recordFor(item, e.data->state).texts.push_back(*e.element);
            }
        }
        for (const auto& e : compData.pixmaps) {
            if (e.item == source) {
                recordFor(item, e.data->state).pixmaps.push_back(*e.element);
            }
        }
        data->item.children.push_back(std::move(item));
    }
}
}

Diff DrawDataComp::compare(const DrawDataPtr& data, const DrawDataPtr& origin, Tolerance tolerance)
{
    ON_ASSERT_FAILED(data) {
        return Diff();
    }
    ON_ASSERT_FAILED(origin) {
        return Diff();
    }

    comp::Data a;
    comp::toCompData(a, data->item);
    comp::Data b;
    comp::toCompData(b, origin->item);

    comp::Data added;
    comp::difference(added, b, a, tolerance.value);
    comp::Data removed;
    comp::difference(removed, a, b, tolerance.value);

    // Both results copy the name, viewport and whole state table of the origin; only their item
    // trees differ.
    auto skeleton = [&origin]() {
        auto d = std::make_shared<DrawData>();
        d->name = origin->name;
        d->viewport = origin->viewport;
        d->states = origin->states;
        return d;
    };

    Diff diff;
    diff.dataAdded = skeleton();
    comp::fillDrawData(diff.dataAdded, added);
    diff.dataRemoved = skeleton();
    comp::fillDrawData(diff.dataRemoved, removed);
    return diff;
}
