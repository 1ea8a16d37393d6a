#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "global/types/geometry.h"
#include "global/types/string.h"

#include "brush.h"
#include "drawtypes.h"
#include "font.h"
#include "painterpath.h"
#include "pen.h"
#include "pixmap.h"
#include "transform.h"

namespace orva::draw {
struct DrawPath {
    enum Mode : int {
        OutlineOnly = 0,
        FillOnly = 1,
        OutlineAndFill = 2,
    };

    PainterPath path;
    Pen pen;
    Brush brush;
    int mode = OutlineAndFill;
};

struct DrawPolygon {
    std::vector<PointF> polygon;
    PolygonMode mode = PolygonMode::OddEvenMode;
};

struct DrawText {
    enum Type : int {
        Undefined = 0,
        Point = 1, // drawn at a point: rect holds the point with size 0 x 0
        Rect = 2,  // drawn into a rectangle, aligned by flags
    };

    int type = Undefined;
    RectF rect;
    int flags = 0;
    String text;
};

struct DrawPixmap {
    enum Type : int {
        Undefined = 0,
        Single = 1, // drawn at a point: rect holds the point with size 0 x 0
        Tiled = 2,  // tiled into rect from offset
    };

    int type = Undefined;
    RectF rect;
    Pixmap pixmap;
    PointF offset;
};

// A recorded drawing: a tree of named objects whose records hold what was drawn, each
// record under the id of the drawing state it was drawn in.
struct DrawData {
    struct State {
        Pen pen;
        Brush brush;
        Font font;
        Transform transform;
        bool isAntialiasing = false;
        CompositionMode compositionMode = CompositionMode::SourceOver;
    };

    struct Data {
        int state = 0;
        std::vector<DrawPath> paths;
        std::vector<DrawPolygon> polygons;
        std::vector<DrawText> texts;
        std::vector<DrawPixmap> pixmaps;

        bool empty() const { return paths.empty() && polygons.empty() && texts.empty() && pixmaps.empty(); }
    };

    struct Item {
        std::string name;
        std::vector<Data> datas;
        std::vector<Item> children;

        Item() = default;
        Item(const std::string& n)
            : name(n) {}
    };

    std::string name;
    RectF viewport;
    Item item;
    std::map<int, State> states;
};

using DrawDataPtr = std::shared_ptr<DrawData>;

// The difference of two drawings: what the origin has that the drawing lacks, and what
// the drawing has in excess.
struct Diff {
    DrawDataPtr dataAdded;
    DrawDataPtr dataRemoved;

    bool empty() const
    {
        auto isEmpty = [](const DrawDataPtr& d) {
            return !d || (d->item.datas.empty() && d->item.children.empty());
        };
        return isEmpty(dataAdded) && isEmpty(dataRemoved);
    }
};
}
