/*
 * Converts a recorded drawing, and a pair of drawings forming a Diff, to JSON and back. Writers
 * turn each type into an array or object, nested the way the tree nests. Readers mirror them
 * through arrayOf and objectOf, so a missing or mistyped member reads as empty, and they assert on
 * arrays of the wrong length, leaving the target unchanged. Lengths, points and transform entries
 * are stored as integers in thousandths, so a round trip truncates them toward zero. States are
 * keyed by their id in decimal and read back through parseStateId.
 */
#include "drawdatajson.h"

#include <climits>
#include <cmath>
#include <string>

#include "global/log.h"
#include "global/serialization/json.h"

using namespace orva;
using namespace orva::draw;

namespace {
// A length in thousandths, truncated toward zero and clamped to the 32-bit range; a
// value that is not a number is written as 0.
int scaled(double v)
{
    // For example, 1.2345 gives 1234.5 and the int cast keeps 1234, while -0.0019 gives -1.9 and
    // keeps -1. comp::isEqual truncates in the same way.
    const double s = v * 1000.0;
    if (std::isnan(s)) {
        return 0;
    }
    // The clamp keeps the cast defined: converting a double beyond the int range, infinities
    // included, to int has no defined result.
    if (s >= static_cast<double>(INT32_MAX)) {
        return INT32_MAX;
    }
    if (s <= static_cast<double>(INT32_MIN)) {
        return INT32_MIN;
    }
    return static_cast<int>(s);
}

double unscaled(const JsonValue& v)
{
    // 1234 reads back as 1.234, so a value that went through scaled keeps three decimals.
    return v.toInt() / 1000.0;
}

// Members the reader relies on may be missing or of another kind in a foreign file;
// those read as empty.
JsonArray arrayOf(const JsonValue& v)
{
    return v.isArray() ? v.toArray() : JsonArray();
}

JsonObject objectOf(const JsonValue& v)
{
    return v.isObject() ? v.toObject() : JsonObject();
}

// Writing

JsonArray toArr(const RectF& r)
{
    JsonArray arr;
    arr.append(scaled(r.x()));
    arr.append(scaled(r.y()));
    arr.append(scaled(r.width()));
    arr.append(scaled(r.height()));
    return arr;
}

JsonArray toArr(const PointF& p)
{
    JsonArray arr;
    arr.append(scaled(finiteOrZero(p.x())));
    arr.append(scaled(finiteOrZero(p.y())));
    return arr;
}

// All nine entries are scaled, m33 included, so an identity is stored as 1000, 0, 0, 0, 1000, 0,
// 0, 0, 1000. Entries such as the sine of a rotation lose everything past the third decimal.
JsonArray toArr(const Transform& t)
{
    JsonArray arr;
    for (double v : { t.m11(), t.m12(), t.m13(), t.m21(), t.m22(), t.m23(), t.m31(), t.m32(), t.m33() }) {
        arr.append(scaled(v));
    }
    return arr;
}

JsonObject toObj(const Pen& pen)
{
    JsonObject obj;
    obj.set("style", static_cast<int>(pen.style()));
    obj.set("capStyle", static_cast<int>(pen.capStyle()));
    obj.set("joinStyle", static_cast<int>(pen.joinStyle()));
    obj.set("color", pen.color().toString());
    // The width is stored as a plain number, unlike the dash lengths below.
    obj.set("width", pen.width());
    JsonArray dashes;
    for (double d : pen.dashPattern()) {
        dashes.append(scaled(d));
    }
    obj.set("dashPattern", dashes);
    return obj;
}

JsonObject toObj(const Brush& brush)
{
    JsonObject obj;
    obj.set("color", brush.color().toString());
    obj.set("style", static_cast<int>(brush.style()));
    return obj;
}

JsonObject toObj(const Font& font)
{
    JsonObject obj;
    obj.set("family", font.family().id());
    obj.set("type", static_cast<int>(font.type()));
    obj.set("pointSize", font.pointSizeF());
    obj.set("weight", static_cast<int>(font.weight()));
    obj.set("italic", font.italic());
    obj.set("hinting", static_cast<int>(font.hinting()));
    obj.set("no_merging", font.noFontMerging());
    return obj;
}

JsonObject toObj(const DrawData::State& st)
{
    JsonObject obj;
    obj.set("pen", toObj(st.pen));
    obj.set("brush", toObj(st.brush));
    obj.set("font", toObj(st.font));
    obj.set("transform", toArr(st.transform));
    obj.set("isAntialiasing", st.isAntialiasing);
    obj.set("compositionMode", static_cast<int>(st.compositionMode));
    return obj;
}

// Each element is stored as [type, x, y] in path order. fromObj(PainterPath) rebuilds a cubic from
// a CurveTo followed by two CurveToData elements.
JsonObject toObj(const PainterPath& path)
{
    JsonObject obj;
    JsonArray elements;
    for (size_t i = 0; i < path.elementCount(); ++i) {
        const PainterPath::Element& e = path.elementAt(i);
        JsonArray el;
        el.append(static_cast<int>(e.type));
        el.append(scaled(e.x));
        el.append(scaled(e.y));
        elements.append(el);
    }
    obj.set("elements", elements);
    obj.set("fillRule", static_cast<int>(path.fillRule()));
    return obj;
}

JsonObject toObj(const DrawPath& p)
{
    JsonObject obj;
    obj.set("path", toObj(p.path));
    obj.set("pen", toObj(p.pen));
    obj.set("brush", toObj(p.brush));
    obj.set("mode", p.mode);
    return obj;
}

JsonObject toObj(const DrawPolygon& pol)
{
    JsonObject obj;
    JsonArray points;
    for (const PointF& p : pol.polygon) {
        points.append(toArr(p));
    }
    obj.set("polygon", points);
    obj.set("mode", static_cast<int>(pol.mode));
    return obj;
}

JsonObject toObj(const DrawText& t)
{
    JsonObject obj;
    // A point text keeps only its top-left corner. The reader gives it a zero size, so any size
    // the rect had is lost.
    if (t.type == DrawText::Point) {
        obj.set("point", toArr(t.rect.topLeft()));
    } else {
        obj.set("rect", toArr(t.rect));
    }
    obj.set("flags", t.flags);
    obj.set("text", t.text);
    return obj;
}

JsonObject toObj(const DrawPixmap& p)
{
    JsonObject obj;
    // The key written here, point or rect, is what the reader uses to tell the type, so any type
    // other than Single reads back as Tiled.
    if (p.type == DrawPixmap::Single) {
        obj.set("point", toArr(p.rect.topLeft()));
    } else {
        obj.set("rect", toArr(p.rect));
        obj.set("offset", toArr(p.offset));
    }
    JsonArray size;
    size.append(p.pixmap.width());
    size.append(p.pixmap.height());
    obj.set("pmSize", size);
    return obj;
}

template<typename T>
JsonArray toArr(const std::vector<T>& list)
{
    JsonArray arr;
    for (const T& e : list) {
        arr.append(toObj(e));
    }
    return arr;
}

// Children are written before records, recursively, each one as a full item object.
JsonObject toObj(const DrawData::Item& item)
{
    JsonObject obj;
    obj.set("a_name", item.name);

    JsonArray children;
    for (const DrawData::Item& ch : item.children) {
        children.append(toObj(ch));
    }
    obj.set("children", children);

    JsonArray datas;
    for (const DrawData::Data& d : item.datas) {
        // Records with nothing in them are dropped and empty kinds are omitted. The reader treats
        // a missing kind as empty, so only the empty records themselves are lost.
        if (d.empty()) {
            continue;
        }
        JsonObject dobj;
        dobj.set("state", d.state);
        if (!d.paths.empty()) {
            dobj.set("paths", toArr(d.paths));
        }
        if (!d.polygons.empty()) {
            dobj.set("polygons", toArr(d.polygons));
        }
        if (!d.texts.empty()) {
            dobj.set("texts", toArr(d.texts));
        }
        if (!d.pixmaps.empty()) {
            dobj.set("pixmaps", toArr(d.pixmaps));
        }
        datas.append(dobj);
    }
    obj.set("datas", datas);
    return obj;
}

// Reading

void fromArr(const JsonArray& arr, RectF& r)
{
    // On a wrong length the rect keeps whatever it held before.
    ON_ASSERT_FAILED(arr.size() == 4) {
        return;
    }
    r = RectF(unscaled(arr.at(0)), unscaled(arr.at(1)), unscaled(arr.at(2)), unscaled(arr.at(3)));
}

void fromArr(const JsonArray& arr, PointF& p)
{
    ON_ASSERT_FAILED(arr.size() == 2) {
        return;
    }
    p = PointF(unscaled(arr.at(0)), unscaled(arr.at(1)));
}

void fromObj(const JsonObject& obj, Pen& pen)
{
    const PenStyle style = static_cast<PenStyle>(obj.value("style").toInt());
    if (style != pen.style()) {
        pen.setStyle(style);
    }
    pen.setCapStyle(static_cast<PenCapStyle>(obj.value("capStyle").toInt()));
    pen.setJoinStyle(static_cast<PenJoinStyle>(obj.value("joinStyle").toInt()));
    pen.setColor(Color::fromString(obj.value("color").toStdString()));
    pen.setWidthF(obj.value("width").toDouble());

    std::vector<double> dashes;
    const JsonArray arr = arrayOf(obj.value("dashPattern"));
    for (size_t i = 0; i < arr.size(); ++i) {
        // trunc drops any fraction the stored number carries, so 1500.7 reads back as 1.5.
        dashes.push_back(std::trunc(arr.at(i).toDouble()) / 1000.0);
    }
    pen.setDashPattern(dashes);
}

void fromObj(const JsonObject& obj, Brush& brush)
{
    brush.setStyle(static_cast<BrushStyle>(obj.value("style").toInt()));
    brush.setColor(Color::fromString(obj.value("color").toStdString()));
}

void fromObj(const JsonObject& obj, Font& font)
{
    // The family is rebuilt from the id string that toObj(Font) writes, together with the stored
    // font type.
    font.setFamily(Font::FontFamily(obj.value("family").toString()), static_cast<Font::Type>(obj.value("type").toInt()));
    font.setPointSizeF(obj.value("pointSize").toDouble());
    font.setWeight(static_cast<Font::Weight>(obj.value("weight").toInt()));
    font.setItalic(obj.value("italic").toBool());
    font.setHinting(static_cast<Font::Hinting>(obj.value("hinting").toInt()));
    font.setNoFontMerging(obj.value("no_merging").toBool());
}

void fromArr(const JsonArray& arr, Transform& t)
{
    ON_ASSERT_FAILED(arr.size() == 9) {
        return;
    }
    t.setMatrix(unscaled(arr.at(0)), unscaled(arr.at(1)), unscaled(arr.at(2)),
                unscaled(arr.at(3)), unscaled(arr.at(4)), unscaled(arr.at(5)),
                unscaled(arr.at(6)), unscaled(arr.at(7)), unscaled(arr.at(8)));
}

void fromObj(const JsonObject& obj, DrawData::State& st)
{
    fromObj(objectOf(obj.value("pen")), st.pen);
    fromObj(objectOf(obj.value("brush")), st.brush);
    fromObj(objectOf(obj.value("font")), st.font);
    st.isAntialiasing = obj.value("isAntialiasing").toBool();
    fromArr(arrayOf(obj.value("transform")), st.transform);
    st.compositionMode = static_cast<CompositionMode>(obj.value("compositionMode").toInt());
}

void fromObj(const JsonObject& obj, PainterPath& path)
{
    path.setFillRule(static_cast<PainterPath::FillRule>(obj.value("fillRule").toInt()));

    // Holds the pending control points of a cubic. CurveTo stores the first, the first CurveToData
    // stores the second, and the second CurveToData supplies the end point and emits cubicTo. For
    // CurveTo (1,1), Data (2,2), Data (3,0), the list holds one point, then two, then
    // cubicTo((1,1), (2,2), (3,0)) is called and the list is cleared.
    std::vector<PointF> curveEls;
    const JsonArray elements = arrayOf(obj.value("elements"));
    for (size_t i = 0; i < elements.size(); ++i) {
        const JsonArray elArr = arrayOf(elements.at(i));
        // An element that is not a three-member array is skipped.
        ON_ASSERT_FAILED(elArr.size() == 3) {
            continue;
        }
        const int type = elArr.at(0).toInt();
        const PointF p(unscaled(elArr.at(1)), unscaled(elArr.at(2)));
        switch (static_cast<PainterPath::ElementType>(type)) {
        case PainterPath::ElementType::MoveToElement:
            path.moveTo(p);
            break;
        case PainterPath::ElementType::LineToElement:
            path.lineTo(p);
            break;
        case PainterPath::ElementType::CurveToElement:
            ON_ASSERT_FAILED(curveEls.empty()) {
                break;
            }
            curveEls.push_back(p);
            break;
        case PainterPath::ElementType::CurveToDataElement:
            if (curveEls.size() == 1) {
                curveEls.push_back(p);
            } else {
                // A CurveToData with no CurveTo before it arrives here with nothing pending and is
                // discarded, so it never joins a later cubic.
                ON_ASSERT_FAILED(curveEls.size() == 2) {
                    curveEls.clear();
                    break;
                }
                path.cubicTo(curveEls[0], curveEls[1], p);
                curveEls.clear();
            }
            break;
        // Unknown type values add nothing to the path.
        default:
            break;
        }
    }
}

void fromArr(const JsonArray& arr, std::vector<DrawPath>& paths)
{
    for (size_t i = 0; i < arr.size(); ++i) {
        const JsonObject obj = objectOf(arr.at(i));
        DrawPath p;
        fromObj(objectOf(obj.value("path")), p.path);
        fromObj(objectOf(obj.value("pen")), p.pen);
        fromObj(objectOf(obj.value("brush")), p.brush);
        p.mode = obj.value("mode").toInt();
        paths.push_back(std::move(p));
    }
}

void fromArr(const JsonArray& arr, std::vector<DrawPolygon>& polygons)
{
    for (size_t i = 0; i < arr.size(); ++i) {
        const JsonObject obj = objectOf(arr.at(i));
        DrawPolygon pol;
        const JsonArray points = arrayOf(obj.value("polygon"));
        for (size_t j = 0; j < points.size(); ++j) {
            PointF p;
            // A point of the wrong length is still appended, left default-constructed, so the
            // point count matches the file.
            fromArr(arrayOf(points.at(j)), p);
            pol.polygon.push_back(p);
        }
        pol.mode = static_cast<PolygonMode>(obj.value("mode").toInt());
        polygons.push_back(std::move(pol));
    }
}

void fromArr(const JsonArray& arr, std::vector<DrawText>& texts)
{
    for (size_t i = 0; i < arr.size(); ++i) {
        const JsonObject obj = objectOf(arr.at(i));
        DrawText t;
        // The presence of point decides the type, mirroring toObj(DrawText). With neither key
        // present, the type is Rect and the rect keeps its default.
        if (obj.contains("point")) {
            PointF p;
            fromArr(arrayOf(obj.value("point")), p);
            t.type = DrawText::Point;
            t.rect = RectF(p, SizeF());
        } else {
            t.type = DrawText::Rect;
            fromArr(arrayOf(obj.value("rect")), t.rect);
        }
        t.flags = obj.value("flags").toInt();
        t.text = obj.value("text").toString();
        texts.push_back(std::move(t));
    }
}

void fromArr(const JsonArray& arr, std::vector<DrawPixmap>& pixmaps)
{
    for (size_t i = 0; i < arr.size(); ++i) {
        const JsonObject obj = objectOf(arr.at(i));
        DrawPixmap p;
        if (obj.contains("point")) {
            PointF pt;
            fromArr(arrayOf(obj.value("point")), pt);
            p.type = DrawPixmap::Single;
            p.rect = RectF(pt, SizeF());
        } else {
            p.type = DrawPixmap::Tiled;
            fromArr(arrayOf(obj.value("rect")), p.rect);
            fromArr(arrayOf(obj.value("offset")), p.offset);
        }
        // The pixel data is not stored: the pixmap comes back as its size only.
        const JsonArray size = arrayOf(obj.value("pmSize"));
        int w = 0;
        int h = 0;
        ON_ASSERT_FAILED(size.size() == 2) {
            // read as 0 x 0
        }
        // The assertion does not stop the read, so this check is what keeps at() inside the array.
        if (size.size() == 2) {
            w = size.at(0).toInt();
            h = size.at(1).toInt();
        }
        // Only the size is recreated, which is all that comp's pixmap comparison looks at.
        p.pixmap = Pixmap(w, h);
        pixmaps.push_back(std::move(p));
    }
}

// Children and records are appended to what the item already holds, so reading into a non-empty
// item adds to it.
void fromObj(const JsonObject& obj, DrawData::Item& item)
{
    item.name = obj.value("a_name").toStdString();

    const JsonArray children = arrayOf(obj.value("children"));
    for (size_t i = 0; i < children.size(); ++i) {
        // The child is placed in the vector first and then filled in place by the recursive call.
        item.children.emplace_back();
        fromObj(objectOf(children.at(i)), item.children.back());
    }

    const JsonArray datas = arrayOf(obj.value("datas"));
    for (size_t i = 0; i < datas.size(); ++i) {
        const JsonObject dobj = objectOf(datas.at(i));
        DrawData::Data d;
        d.state = dobj.value("state").toInt();
        if (dobj.contains("paths")) {
            fromArr(arrayOf(dobj.value("paths")), d.paths);
        }
        if (dobj.contains("polygons")) {
            fromArr(arrayOf(dobj.value("polygons")), d.polygons);
        }
        if (dobj.contains("texts")) {
            fromArr(arrayOf(dobj.value("texts")), d.texts);
        }
        if (dobj.contains("pixmaps")) {
            fromArr(arrayOf(dobj.value("pixmaps")), d.pixmaps);
        }
        item.datas.push_back(std::move(d));
    }
}

// Accepts an optional minus followed by digits, at most ten characters in all. "-12" gives -12,
// while "", "-", "+5", " 7" and "1e3" are rejected.
bool parseStateId(const std::string& key, int& id)
{
    if (key.empty() || key.size() > 10) {
        return false;
    }
    size_t i = key[0] == '-' ? 1 : 0;
    if (i == key.size()) {
        return false;
    }
    for (; i < key.size(); ++i) {
        if (key[i] < '0' || key[i] > '9') {
            return false;
        }
    }
    // Because of the digit check, stoll cannot throw, and ten characters cannot overflow long
    // long, so only the int range check remains; 9999999999 fails it.
    const long long v = std::stoll(key);
    if (v < INT32_MIN || v > INT32_MAX) {
        return false;
    }
    id = static_cast<int>(v);
    return true;
}
}

void DrawDataJson::toJson(JsonObject& root, const DrawDataPtr& data)
{
    ON_ASSERT_FAILED(data) {
        return;
    }

    root.set("a_name", data->name);
    root.set("a_viewport", toArr(data->viewport));
    root.set("item", toObj(data->item));

    JsonObject states;
    // to_string produces the decimal form that parseStateId accepts.
    for (const auto& [id, st] : data->states) {
        states.set(std::to_string(id), toObj(st));
    }
    root.set("states", states);
}

void DrawDataJson::fromJson(const JsonObject& root, DrawDataPtr& data)
{
    ON_ASSERT_FAILED(data) {
        return;
    }

    // Each parsed id is written into data->states, keeping any other entries. "0" and "-0" both
    // parse to 0, and whichever is read later wins.
    const JsonObject states = objectOf(root.value("states"));
    for (const std::string& key : states.keys()) {
        int id = 0;
        if (!parseStateId(key, id)) {
            LOG_WARN() << "skipped a state with the key: " << key;
            continue;
        }
        DrawData::State st;
        fromObj(objectOf(states.value(key)), st);
        data->states[id] = st;
    }

    data->name = root.value("a_name").toStdString();
    fromArr(arrayOf(root.value("a_viewport")), data->viewport);
    // fromObj appends to data->item; the ByteArray overloads pass a fresh DrawData.
    fromObj(objectOf(root.value("item")), data->item);
}

ByteArray DrawDataJson::toJson(const DrawDataPtr& data, bool prettify)
{
    ON_ASSERT_FAILED(data) {
        return ByteArray();
    }

    JsonObject root;
    toJson(root, data);
    return JsonDocument(root).toJson(prettify ? JsonDocument::Format::Indented : JsonDocument::Format::Compact);
}

RetVal<DrawDataPtr> DrawDataJson::fromJson(const ByteArray& json)
{
    std::string err;
    const JsonDocument doc = JsonDocument::fromJson(json, &err);
    // Only a non-empty error string signals failure.
    if (!err.empty()) {
        return RetVal<DrawDataPtr>(Ret(static_cast<int>(Ret::Code::UnknownError), err));
    }

    DrawDataPtr data = std::make_shared<DrawData>();
    fromJson(doc.rootObject(), data);
    return RetVal<DrawDataPtr>::make_ok(data);
}

ByteArray DrawDataJson::diffToJson(const Diff& diff)
{
    // compare always fills both members, but a default Diff has both null, and then the result is
    // an empty array.
    ON_ASSERT_FAILED(diff.dataAdded && diff.dataRemoved) {
        return ByteArray();
    }

    JsonObject root;
    root.set("type", "diff");

    JsonObject added;
    toJson(added, diff.dataAdded);
    root.set("added", added);

    JsonObject removed;
    toJson(removed, diff.dataRemoved);
    root.set("removed", removed);

    // Diffs are always written indented, whatever format the drawing writer would use.
    return JsonDocument(root).toJson(JsonDocument::Format::Indented);
}

RetVal<Diff> DrawDataJson::diffFromJson(const ByteArray& json)
{
    std::string err;
    const JsonDocument doc = JsonDocument::fromJson(json, &err);
    if (!err.empty()) {
        return RetVal<Diff>(Ret(static_cast<int>(Ret::Code::UnknownError), err));
    }

    const JsonObject root = doc.rootObject();
    // A document whose type is not diff, such as a plain drawing written by toJson, is refused.
    ON_ASSERT_FAILED(root.value("type").toStdString() == "diff") {
        return RetVal<Diff>(Ret(static_cast<int>(Ret::Code::UnknownError)));
    }

    Diff diff;
    diff.dataAdded = std::make_shared<DrawData>();
    // A missing added or removed member gives an empty drawing rather than a failure.
    fromJson(objectOf(root.value("added")), diff.dataAdded);
    diff.dataRemoved = std::make_shared<DrawData>();
    fromJson(objectOf(root.value("removed")), diff.dataRemoved);
    return RetVal<Diff>::make_ok(diff);
}
