// The drawing gallery's shared ground: loading, painting into a recording, flattening it, and
// the helpers that find where the pages show an item.

#include "gallery.h"

#include <algorithm>

#include "global/modularity/ioc.h"
#include "testing/testpaths.h"

#include "draw/bufferedpaintprovider.h"
#include "draw/painter.h"

#include "engraving/dom/accidental.h"
#include "engraving/dom/barline.h"
#include "engraving/dom/beam.h"
#include "engraving/dom/note.h"
#include "engraving/dom/spannersegment.h"
#include "engraving/dom/stem.h"
#include "engraving/dom/textbase.h"
#include "engraving/dom/timesig.h"
#include "engraving/iengravingfontsprovider.h"
#include "engraving/types/symnames.h"
#include "importexport/imagesexport/internal/svgwriter.h"
#include "notation/inotationpainting.h"
#include "project/iprojectcreator.h"

using namespace tes::engraving;

namespace gallery {
bool symStarts(SymId sym, const char* prefix)
{
    const orva::AsciiStringView name = SymNames::nameForSymId(sym);
    const std::string_view n(name.ascii() ? name.ascii() : "", name.size());
    return n.rfind(prefix, 0) == 0;
}

std::string symName(SymId sym)
{
    const orva::AsciiStringView name = SymNames::nameForSymId(sym);
    return std::string(name.ascii() ? name.ascii() : "", name.size());
}

// Turns the object tree of a recording into page-coordinate glyphs, lines and shapes; the
// pages are the objects named "page_<n>".
class GalleryRecorder
{
public:
    GalleryRecorder()
        : m_fonts(ivra::modularity::globalIoc()->resolve<IEngravingFontsProvider>("gallery", "fonts"))
    {
    }

    Recording flatten(const orva::draw::DrawData& data) const
    {
        Recording rec;
        walk(data, data.item, 0, rec);
        return rec;
    }

private:
    IEngravingFontPtr musicFont(const orva::String& family) const
    {
        for (const IEngravingFontPtr& f : m_fonts ? m_fonts->fonts() : std::vector<IEngravingFontPtr>()) {
            if (f && orva::String::fromStdString(f->family()) == family) {
                return f;
            }
        }
        return nullptr;
    }

    void walk(const orva::draw::DrawData& data, const orva::draw::DrawData::Item& item, size_t page, Recording& rec) const
    {
        if (item.name.rfind("page_", 0) == 0) {
            page = size_t(std::stoul(item.name.substr(5)));
            rec.pages = std::max(rec.pages, page + 1);
        }
        for (const orva::draw::DrawData::Data& d : item.datas) {
            const auto st = data.states.find(d.state);
            if (st == data.states.end()) {
                continue;
            }
            const orva::draw::Transform& t = st->second.transform;
            const double scale = std::hypot(t.m11(), t.m12());
            const IEngravingFontPtr font = musicFont(st->second.font.family());
            for (const orva::draw::DrawText& text : d.texts) {
                const std::u32string u = text.text.toStdU32String();
                if (font && u.size() == 1 && text.type == orva::draw::DrawText::Point) {
                    PaintedGlyph g;
                    g.page = page;
                    g.sym = font->fromCode(u[0]);
                    g.mag = scale;
                    g.pos = t.map(text.rect.topLeft());
                    g.box = font->bbox(g.sym, scale).translated(g.pos);
                    g.font = font;
                    rec.glyphs.push_back(g);
                } else {
                    rec.shapes.push_back({ page, t.map(text.rect), text.text.toStdString(), {}, {} });
                }
            }
            for (const orva::draw::DrawPolygon& p : d.polygons) {
                if (p.mode == orva::draw::PolygonMode::PolylineMode && p.polygon.size() == 2) {
                    rec.lines.push_back({ page, t.map(p.polygon[0]), t.map(p.polygon[1]), st->second.pen.width() * scale });
                    rec.lines.back().dashed = !st->second.pen.dashPattern().empty();
                } else if (!p.polygon.empty()) {
                    // The corners' extent: a box of no size is no box to unite with.
                    double l = p.polygon.front().x();
                    double r = l;
                    double top = p.polygon.front().y();
                    double b = top;
                    for (const PointF& q : p.polygon) {
                        l = std::min(l, q.x());
                        r = std::max(r, q.x());
                        top = std::min(top, q.y());
                        b = std::max(b, q.y());
                    }
                    rec.shapes.push_back({ page, t.map(RectF(l, top, r - l, b - top)), std::string(), {}, {} });
                    std::vector<PointF>& corners = p.mode == orva::draw::PolygonMode::PolylineMode ? rec.shapes.back().points
                                                                                                  : rec.shapes.back().outline;
                    for (const PointF& q : p.polygon) {
                        corners.push_back(t.map(q));
                    }
                }
            }
            for (const orva::draw::DrawPath& p : d.paths) {
                rec.shapes.push_back({ page, t.map(p.path.boundingRect()), std::string(), {}, {} });
            }
        }
        for (const orva::draw::DrawData::Item& child : item.children) {
            walk(data, child, page, rec);
        }
    }

    std::shared_ptr<IEngravingFontsProvider> m_fonts;
};

std::string galleryDir()
{
    return std::string(testpaths::sourceDir()) + "/preview/tests/data/gallery/";
}

tes::project::INotationProjectPtr galleryLoad(const std::string& path)
{
    auto creator = ivra::modularity::globalIoc()->resolve<tes::project::IProjectCreator>("gallery", "load");
    if (!creator) {
        return nullptr;
    }
    tes::project::INotationProjectPtr project = creator->newProject(nullptr);
    tes::project::OpenParams params;
    params.skipAudioSettings = true;
    params.forceLoad = true;
    params.ignoreStoredLayoutMode = true;
    params.unrollRepeats = false;
    if (!project || !project->load(orva::io::path_t(path), params, std::string()).success()) {
        return nullptr;
    }
    return project;
}

// Every page as the PDF writer has the notation paint it, at the layout's own units and
// without the white page sheet (which the SVG writer fills on its own).
Recording galleryPaintPdf(const tes::notation::INotationPtr& notation)
{
    auto provider = std::make_shared<orva::draw::BufferedPaintProvider>();
    {
        orva::draw::Painter painter(provider, "gallery-pdf");
        tes::notation::INotationPainting::Options opt;
        opt.setsViewport = true;
        opt.whitePageSheet = false;
        opt.pageFrom = -1;
        opt.pageTo = -1;
        opt.copies = 1;
        opt.trimMargin = -1;
        opt.targetDpi = 1200;
        notation->painting()->paintPdf(&painter, opt);
        painter.endDraw();
    }
    return GalleryRecorder().flatten(*provider->drawData());
}

// Every page as the SVG writer paints it.
Recording galleryPaintSvg(Score* score)
{
    auto provider = std::make_shared<orva::draw::BufferedPaintProvider>();
    {
        orva::draw::Painter painter(provider, "gallery-svg");
        const tes::iex::imagesexport::SvgWriter writer;
        for (size_t i = 0; i < score->npages(); ++i) {
            painter.beginObject("page_" + std::to_string(i));
            writer.paintPage(painter, score, score->pages().at(i), [](const EngravingItem*) {});
            painter.endObject();
        }
        painter.endDraw();
    }
    return GalleryRecorder().flatten(*provider->drawData());
}

size_t pageOf(const EngravingItem* e)
{
    const Page* p = static_cast<const Page*>(e->findAncestor(ElementType::PAGE));
    return p ? size_t(p->no()) : size_t(-1);
}

StaffGeometry staffGeometry(const Measure* m, staff_idx_t staffIdx)
{
    StaffGeometry g;
    const Staff* staff = m->score()->staff(staffIdx);
    const System* system = m->system();
    if (!staff || !system) {
        return g;
    }
    g.top = system->staffYpage(staffIdx);
    g.lineDistance = staff->lineDistance(m->tick()) * staff->spatium(m->tick());
    g.lines = staff->lines(m->tick());
    return g;
}

bool onStandardStaff(const ChordRest* cr)
{
    const Staff* staff = cr->staff();
    return staff && !staff->isTabStaff(cr->tick()) && !staff->isDrumStaff(cr->tick());
}

std::vector<const PaintedGlyph*> glyphsIn(const Recording& rec, size_t page, const RectF& area, const char* symPrefix)
{
    std::vector<const PaintedGlyph*> found;
    for (const PaintedGlyph& g : rec.glyphs) {
        if (g.page == page && area.contains(g.pos) && symStarts(g.sym, symPrefix)) {
            found.push_back(&g);
        }
    }
    return found;
}

const PaintedGlyph* glyphAt(const Recording& rec, size_t page, const PointF& pos, const char* symPrefix)
{
    const std::vector<const PaintedGlyph*> g = glyphsIn(rec, page, RectF(pos.x() - 1.0, pos.y() - 1.0, 2.0, 2.0), symPrefix);
    return g.empty() ? nullptr : g.front();
}

std::string where(const EngravingItem* e)
{
    const Measure* m = static_cast<const Measure*>(e->findAncestor(ElementType::MEASURE));
    return std::string(e->typeName()) + " in measure " + std::to_string(m ? m->no() + 1 : 0) + " on staff "
           + std::to_string(e->staffIdx() + 1) + " at tick " + std::to_string(e->tick().ticks());
}

// Distance between two boxes, 0 when they touch or overlap.
double boxDistance(const RectF& a, const RectF& b)
{
    const double dx = std::max({ 0.0, a.left() - b.right(), b.left() - a.right() });
    const double dy = std::max({ 0.0, a.top() - b.bottom(), b.top() - a.bottom() });
    return std::hypot(dx, dy);
}

bool overlaps(const RectF& a, const RectF& b, double tol)
{
    const RectF both = a.intersected(b);
    return !a.isNull() && !b.isNull() && both.width() > tol && both.height() > tol;
}

bool overlap(const RectF& a, const RectF& b, double tol)
{
    const RectF both = a.intersected(b);
    return both.width() > tol && both.height() > tol;
}

Shape paintedArcOutline(const SpannerSegment* ss, const Recording& rec, size_t page)
{
    const Shape outline = ss->ldata()->shape().translated(ss->pagePos());
    // The painted path is the curve's alone: a hammer-on's letters may stand beyond its ends.
    RectF laid;
    for (const ShapeElement& e : outline.elements()) {
        if (e.item() == ss) {
            laid = laid.isNull() ? RectF(e) : laid.united(e);
        }
    }
    if (laid.isNull()) {
        laid = outline.bbox();
    }
    // A control point may stand a little beyond an end.
    const double tol = 0.05 * ss->spatium();
    const bool painted = std::any_of(rec.shapes.begin(), rec.shapes.end(), [&](const PaintedShape& s) {
        return s.page == page && s.text.empty() && std::fabs(s.box.left() - laid.left()) < tol
               && std::fabs(s.box.right() - laid.right()) < tol && s.box.intersects(laid);
    });
    return painted ? outline : Shape();
}

bool outlineMeets(const Shape& outline, const RectF& box, double tolX, double tolY)
{
    return std::any_of(outline.elements().begin(), outline.elements().end(), [&](const ShapeElement& e) {
        const RectF both = box.intersected(e);
        return both.width() > tolX && both.height() > tolY;
    });
}

// The painted box of a text: its laid-out box on the page, counted only when the text was
// painted at it (a painted text keeps only its origin; a one-character text in a font that
// is also a music font is recorded as a glyph of that font). Empty when not painted.
RectF paintedTextBox(const TextBase* text, const Recording& rec, size_t page)
{
    const RectF box = text->ldata()->bbox().translated(text->pagePos());
    // The box is the ink's; the origin of the painted text lies on its baseline, before the
    // first character's side bearing.
    const double sp = text->spatium();
    const RectF near = box.adjusted(-0.5 * sp, -0.5 * sp, 0.5 * sp, 0.5 * sp);
    const std::string want = text->plainText().toStdString();
    const std::string family = text->family().toStdString();
    const bool asText = std::any_of(rec.shapes.begin(), rec.shapes.end(), [&](const PaintedShape& s) {
        return s.page == page && s.text == want && near.contains(s.box.topLeft());
    });
    const bool asGlyph = std::any_of(rec.glyphs.begin(), rec.glyphs.end(), [&](const PaintedGlyph& g) {
        return g.page == page && g.font && g.font->family() == family && near.contains(g.pos);
    });
    return asText || asGlyph ? box : RectF();
}

// Where an item is painted: a tremolo's strokes as recorded; a text or a line by its box on the
// page, once the recording shows that something of it was painted there. Empty when nothing
// was painted.
RectF inkOf(const EngravingItem* item, const Recording& rec, size_t page)
{
    const double tol = 0.1 * item->spatium();
    const RectF box = item->ldata()->bbox().translated(item->pagePos());
    const RectF area = box.adjusted(-tol, -tol, tol, tol);
    // A text painted whole keeps only its origin, which lies before the side bearing of its
    // first character (a leading apostrophe's reaches past the tolerance).
    const std::string text = item->isTextBase() ? static_cast<const TextBase*>(item)->plainText().toStdString() : std::string();
    const double sp = item->spatium();
    const RectF near = box.adjusted(-0.5 * sp, -0.5 * sp, 0.5 * sp, 0.5 * sp);
    RectF strokes;
    bool painted = false;
    for (const PaintedShape& s : rec.shapes) {
        if (s.page != page) {
            continue;
        }
        if (s.text.empty() && area.contains(s.box) && !s.box.isNull()) {
            strokes = strokes.isNull() ? s.box : strokes.united(s.box);
        }
        painted = painted || area.contains(s.box.topLeft()) || (!text.empty() && s.text == text && near.contains(s.box.topLeft()));
    }
    if (item->type() == ElementType::TREMOLO_SINGLECHORD) {
        return strokes;
    }
    for (const PaintedGlyph& g : rec.glyphs) {
        painted = painted || (g.page == page && area.intersects(g.box));
    }
    for (const PaintedLine& l : rec.lines) {
        painted = painted || (l.page == page && (area.contains(l.p1) || area.contains(l.p2)));
    }
    return painted ? box : RectF();
}

// The painted glyph of exactly this symbol whose ink meets the area, nearest to its centre.
const PaintedGlyph* paintedSym(const Recording& rec, size_t page, const RectF& area, SymId sym)
{
    const PaintedGlyph* best = nullptr;
    double bestDist = 1e300;
    for (const PaintedGlyph& g : rec.glyphs) {
        if (g.page != page || g.sym != sym || !g.box.intersects(area)) {
            continue;
        }
        const double d = std::hypot(g.box.center().x() - area.center().x(), g.box.center().y() - area.center().y());
        if (d < bestDist) {
            bestDist = d;
            best = &g;
        }
    }
    return best;
}

// The painted heads of a chord's visible notes, united; null when a head is missing.
RectF headsInk(const Chord* chord, const Recording& rec, size_t page, int* painted, double* mag)
{
    RectF ink;
    int n = 0;
    for (const Note* note : chord->notes()) {
        if (!note->visible()) {
            continue;
        }
        if (const PaintedGlyph* head = glyphAt(rec, page, note->pagePos(), "notehead")) {
            ink = ink.isNull() ? head->box : ink.united(head->box);
            if (mag) {
                *mag = head->mag;
            }
            ++n;
        }
    }
    if (painted) {
        *painted = n;
    }
    return ink;
}

// The painted ink of a chord's heads and their accidentals.
RectF headsAndAccidentalsInk(const Chord* chord, const Recording& rec, size_t page)
{
    RectF ink = headsInk(chord, rec, page);
    for (const Note* note : chord->notes()) {
        const Accidental* acc = note->accidental();
        if (!acc || !acc->visible()) {
            continue;
        }
        const RectF at = acc->ldata()->bbox().translated(acc->pagePos());
        for (const PaintedGlyph& g : rec.glyphs) {
            if (g.page == page && symStarts(g.sym, "accidental") && g.box.intersects(at)) {
                ink = ink.isNull() ? g.box : ink.united(g.box);
            }
        }
    }
    return ink;
}


// The painted strokes of a beam: the filled quadrilaterals whose middle line is a segment's line.
std::vector<BeamStroke> paintedBeamStrokes(const Beam* beam, const Recording& rec, size_t page)
{
    std::vector<BeamStroke> strokes;
    const double tol = 0.05 * beam->spatium();
    const PointF origin = beam->pagePos();
    for (const BeamSegment* seg : beam->beamSegments()) {
        const PointF a = origin + seg->line.p1();
        const PointF b = origin + seg->line.p2();
        for (const PaintedShape& s : rec.shapes) {
            if (s.page != page || s.outline.size() != 4) {
                continue;
            }
            const PointF start = (s.outline[0] + s.outline[3]) / 2;
            const PointF end = (s.outline[1] + s.outline[2]) / 2;
            const auto near = [tol](const PointF& p, const PointF& q) {
                return std::fabs(p.x() - q.x()) < tol && std::fabs(p.y() - q.y()) < tol;
            };
            if ((near(start, a) && near(end, b)) || (near(start, b) && near(end, a))) {
                BeamStroke k { s.outline[0], s.outline[1], s.outline[2], s.outline[3] };
                if (k.tl.x() > k.tr.x()) {
                    k = { s.outline[1], s.outline[0], s.outline[3], s.outline[2] };
                }
                strokes.push_back(k);
                break;
            }
        }
    }
    return strokes;
}

// The painted stem of a chord as a box, empty when it has none.
RectF stemInk(const Chord* chord, const Recording& rec, size_t page)
{
    const Stem* stem = chord->stem();
    if (!stem || chord->noStem()) {
        return RectF();
    }
    const orva::LineF line(stem->pagePos() + stem->ldata()->line.p1(), stem->pagePos() + stem->ldata()->line.p2());
    for (const PaintedLine& l : rec.lines) {
        if (l.page == page && std::fabs(l.p1.x() - line.p1().x()) < 1.0 && std::fabs(l.p2.x() - line.p2().x()) < 1.0
            && std::fabs(l.p1.y() - line.p1().y()) < 1.0 && std::fabs(l.p2.y() - line.p2().y()) < 1.0) {
            return RectF(std::min(l.p1.x(), l.p2.x()) - l.width / 2, std::min(l.p1.y(), l.p2.y()),
                         std::fabs(l.p1.x() - l.p2.x()) + l.width, std::fabs(l.p1.y() - l.p2.y()));
        }
    }
    return RectF();
}

RectF timeSigInk(const TimeSig* ts, const Recording& rec, size_t page)
{
    RectF ink;
    const RectF area = ts->ldata()->bbox().translated(ts->pagePos()).adjusted(-1.0, -1.0, 1.0, 1.0);
    for (const PaintedGlyph& g : rec.glyphs) {
        if (g.page == page && symStarts(g.sym, "timeSig") && area.intersects(g.box)) {
            ink = ink.isNull() ? g.box : ink.united(g.box);
        }
    }
    return ink;
}

// The vertical extent of the bar line as painted: the strokes within its box.
std::pair<double, double> barLineExtent(const BarLine* bl, const Recording& rec, size_t page)
{
    const RectF area = bl->ldata()->bbox().translated(bl->pagePos()).adjusted(-1.0, -1.0, 1.0, 1.0);
    double top = 1e300;
    double bottom = -1e300;
    for (const PaintedLine& l : rec.lines) {
        if (l.page == page && std::fabs(l.p1.x() - l.p2.x()) < 0.01 && area.left() <= l.p1.x() && l.p1.x() <= area.right()) {
            const double t = std::min(l.p1.y(), l.p2.y());
            const double b = std::max(l.p1.y(), l.p2.y());
            if (b > area.top() && t < area.bottom()) {
                top = std::min(top, t);
                bottom = std::max(bottom, b);
            }
        }
    }
    return { top, bottom };
}
}
