// The drawing gallery: small scores of common notation, each loaded as a preview loads it, laid
// out, painted into a recording and checked the way a reader of the music checks a page.
//
// The checks read the recording, not the layout: a glyph counts only when it was painted. The
// layout is used to know where to look (which chord is dotted, where its stem ends), never as
// the answer. Each failure message states the rule that was broken.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "global/modularity/ioc.h"
#include "testing/testpaths.h"

#include "draw/bufferedpaintprovider.h"
#include "draw/painter.h"

#include "engraving/dom/accidental.h"
#include "engraving/dom/arpeggio.h"
#include "engraving/dom/articulation.h"
#include "engraving/dom/barline.h"
#include "engraving/dom/bracket.h"
#include "engraving/dom/bracketitem.h"
#include "engraving/dom/chord.h"
#include "engraving/dom/clef.h"
#include "engraving/dom/drumset.h"
#include "engraving/dom/dynamic.h"
#include "engraving/dom/fingering.h"
#include "engraving/dom/glissando.h"
#include "engraving/dom/hook.h"
#include "engraving/dom/instrument.h"
#include "engraving/dom/instrumentname.h"
#include "engraving/dom/keysig.h"
#include "engraving/dom/layoutbreak.h"
#include "engraving/dom/lyrics.h"
#include "engraving/dom/masterscore.h"
#include "engraving/dom/measure.h"
#include "engraving/dom/mmrest.h"
#include "engraving/dom/note.h"
#include "engraving/dom/ottava.h"
#include "engraving/dom/page.h"
#include "engraving/dom/part.h"
#include "engraving/dom/rest.h"
#include "engraving/dom/segment.h"
#include "engraving/dom/spannersegment.h"
#include "engraving/dom/staff.h"
#include "engraving/dom/stafftype.h"
#include "engraving/dom/stem.h"
#include "engraving/dom/system.h"
#include "engraving/dom/text.h"
#include "engraving/dom/textbase.h"
#include "engraving/dom/textlinebase.h"
#include "engraving/dom/tie.h"
#include "engraving/dom/timesig.h"
#include "engraving/dom/tremolosinglechord.h"
#include "engraving/dom/trill.h"
#include "engraving/iengravingfont.h"
#include "engraving/iengravingfontsprovider.h"
#include "engraving/style/style.h"
#include "engraving/types/symnames.h"
#include "importexport/imagesexport/internal/svgwriter.h"
#include "notation/imasternotation.h"
#include "notation/inotationpainting.h"
#include "project/inotationproject.h"
#include "project/iprojectcreator.h"

using namespace tes::engraving;
using orva::PointF;
using orva::RectF;

namespace {
const std::string GALLERY_DIR = std::string(testpaths::sourceDir()) + "/preview/tests/data/gallery/";

// ---------------------------------------------------------------------------------------------
// The recording, flattened to what a reader sees on each page.
// ---------------------------------------------------------------------------------------------

// One glyph of a music font, where the page shows it.
struct PaintedGlyph {
    size_t page = 0;
    SymId sym = SymId::noSym;
    PointF pos; // the glyph's origin on its page
    RectF box;  // its ink on its page
    double mag = 1.0;
    IEngravingFontPtr font;
};

// A stroked straight line: stems, bar lines, staff and ledger lines, bars of rests.
struct PaintedLine {
    size_t page = 0;
    PointF p1;
    PointF p2;
    double width = 0.0;
    bool dashed = false; // drawn with a dash pattern
};

// Everything else, by its box: filled shapes (beams, ties, brackets) and texts.
struct PaintedShape {
    size_t page = 0;
    RectF box;
    std::string text;
    std::vector<PointF> points; // the corners of a stroked polyline, in order
};

struct Recording {
    size_t pages = 0;
    std::vector<PaintedGlyph> glyphs;
    std::vector<PaintedLine> lines;
    std::vector<PaintedShape> shapes;
};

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
                    rec.shapes.push_back({ page, t.map(text.rect), text.text.toStdString() });
                }
            }
            for (const orva::draw::DrawPolygon& p : d.polygons) {
                if (p.mode == orva::draw::PolygonMode::PolylineMode && p.polygon.size() == 2) {
                    rec.lines.push_back({ page, t.map(p.polygon[0]), t.map(p.polygon[1]), st->second.pen.width() * scale });
                    rec.lines.back().dashed = !st->second.pen.dashPattern().empty();
                } else if (!p.polygon.empty()) {
                    RectF box(p.polygon.front(), p.polygon.front());
                    for (const PointF& q : p.polygon) {
                        box = box.united(RectF(q, q));
                    }
                    rec.shapes.push_back({ page, t.map(box), std::string() });
                    if (p.mode == orva::draw::PolygonMode::PolylineMode) {
                        for (const PointF& q : p.polygon) {
                            rec.shapes.back().points.push_back(t.map(q));
                        }
                    }
                }
            }
            for (const orva::draw::DrawPath& p : d.paths) {
                rec.shapes.push_back({ page, t.map(p.path.boundingRect()), std::string() });
            }
        }
        for (const orva::draw::DrawData::Item& child : item.children) {
            walk(data, child, page, rec);
        }
    }

    std::shared_ptr<IEngravingFontsProvider> m_fonts;
};

// ---------------------------------------------------------------------------------------------
// The preview's road: load, and paint as the PDF writer and as the SVG writer paint.
// ---------------------------------------------------------------------------------------------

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

// ---------------------------------------------------------------------------------------------
// Where to look: the items of the score that the pages show.
// ---------------------------------------------------------------------------------------------

size_t pageOf(const EngravingItem* e)
{
    const Page* p = static_cast<const Page*>(e->findAncestor(ElementType::PAGE));
    return p ? size_t(p->no()) : size_t(-1);
}

// The geometry of a staff in a system: its top line on the page and the distance between lines.
struct StaffGeometry {
    double top = 0.0;
    double lineDistance = 0.0;
    int lines = 5;

    double bottom() const { return top + lineDistance * (lines - 1); }
    // True when y lies in a space (half way between two lines, above, below or in the staff).
    bool inSpace(double y) const
    {
        const double t = (y - top) / lineDistance;
        return std::fabs(t - std::floor(t) - 0.5) < 0.2;
    }
};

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

template<typename F>
void forEachShownMeasure(Score* score, F f)
{
    for (Measure* m = score->firstMeasureMM(); m; m = m->nextMeasureMM()) {
        if (m->system() && m->system()->page()) {
            f(m);
        }
    }
}

template<typename F>
void forEachChordRest(Score* score, F f)
{
    forEachShownMeasure(score, [&](Measure* m) {
        for (Segment* s = m->first(SegmentType::ChordRest); s; s = s->next(SegmentType::ChordRest)) {
            for (EngravingItem* e : s->elist()) {
                if (!e || !e->isChordRest() || !e->visible() || !score->staff(e->staffIdx())->show()) {
                    continue;
                }
                if (e->isChord()) {
                    for (Chord* g : static_cast<Chord*>(e)->graceNotes()) {
                        f(m, static_cast<ChordRest*>(g));
                    }
                }
                f(m, static_cast<ChordRest*>(e));
            }
        }
    });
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

// ---------------------------------------------------------------------------------------------
// The rules.
// ---------------------------------------------------------------------------------------------

// Every dotted chord and rest paints its dots: as many as its duration has, right of its
// heads (or its rest symbol) and each in a space. Returns how many dotted chord-rests it saw.
int checkDots(Score* score, const Recording& rec)
{
    int seen = 0;
    forEachChordRest(score, [&](Measure* m, ChordRest* cr) {
        if (cr->dots() <= 0 || !onStandardStaff(cr) || cr->isMMRest()) {
            return;
        }
        ++seen;
        const size_t page = pageOf(m);
        const double sp = cr->spatium();
        RectF heads;
        int dottedHeads = 0;
        staff_idx_t vstaff = cr->vStaffIdx();
        if (cr->isChord()) {
            for (const Note* n : static_cast<Chord*>(cr)->notes()) {
                const PaintedGlyph* head = glyphAt(rec, page, n->pagePos(), "notehead");
                ASSERT_TRUE(head) << "every note paints its head: " << where(n);
                heads = heads.isNull() ? head->box : heads.united(head->box);
                dottedHeads += (n->visible() && !n->dotsHidden()) ? 1 : 0;
            }
        } else {
            const PaintedGlyph* rest = glyphAt(rec, page, cr->pagePos(), "rest");
            ASSERT_TRUE(rest) << "every rest paints its symbol: " << where(cr);
            heads = rest->box;
            dottedHeads = 1;
        }
        const StaffGeometry staff = staffGeometry(m, vstaff);
        const RectF area(heads.left(), heads.top() - sp, heads.width() + (cr->dots() + 3) * sp, heads.height() + 2 * sp);
        const std::vector<const PaintedGlyph*> dots = glyphsIn(rec, page, area, "augmentationDot");
        EXPECT_GE(int(dots.size()), dottedHeads * cr->dots())
            << "every dotted chord-rest paints its dots, one row of them per head: " << where(cr);
        for (const PaintedGlyph* d : dots) {
            EXPECT_GT(d->box.left(), heads.right()) << "a dot stands right of the heads: " << where(cr);
            // A rest that leaves the staff moves by half spaces and takes its dots along; out
            // there no line is drawn for a dot to sit on.
            const double y = d->box.center().y();
            if (cr->isChord() || (y > staff.top - 0.1 * staff.lineDistance && y < staff.bottom() + 0.1 * staff.lineDistance)) {
                EXPECT_TRUE(staff.inSpace(y)) << "a dot stands in a space, not on a line: " << where(cr);
            }
        }
    });
    return seen;
}

// Every unbeamed chord whose value has flags paints the flag glyph of its value and stem
// direction, its stem is painted, and the flag's stem anchor touches the stem's end.
int checkFlags(Score* score, const Recording& rec)
{
    int seen = 0;
    const bool straight = score->style().value(Sid::useStraightNoteFlags).value<bool>();
    forEachChordRest(score, [&](Measure* m, ChordRest* cr) {
        if (!cr->isChord() || !onStandardStaff(cr) || cr->beam() || cr->actualDurationType().hooks() <= 0) {
            return;
        }
        const Chord* chord = static_cast<const Chord*>(cr);
        const Stem* stem = chord->stem();
        if (!stem || chord->noStem()) {
            return;
        }
        ++seen;
        const size_t page = pageOf(m);
        const double sp = chord->spatium();
        const bool up = chord->ldata()->up;
        const int hooks = chord->actualDurationType().hooks();
        const SymId expected = Hook::symIdForHookIndex(up ? hooks : -hooks, straight);

        const orva::LineF line(stem->pagePos() + stem->ldata()->line.p1(), stem->pagePos() + stem->ldata()->line.p2());
        const bool stemPainted = std::any_of(rec.lines.begin(), rec.lines.end(), [&](const PaintedLine& l) {
            return l.page == page && std::fabs(l.p1.x() - line.p1().x()) < 1.0 && std::fabs(l.p2.x() - line.p2().x()) < 1.0
                   && std::fabs(l.p1.y() - line.p1().y()) < 1.0 && std::fabs(l.p2.y() - line.p2().y()) < 1.0;
        });
        EXPECT_TRUE(stemPainted) << "a flagged chord paints its stem: " << where(chord);

        // The flag nearest the stem's end.
        const PointF stemEnd = line.p2();
        const PaintedGlyph* flag = nullptr;
        double best = 1e300;
        for (const PaintedGlyph* g : glyphsIn(rec, page, RectF(stemEnd.x() - 3 * sp, stemEnd.y() - 4 * sp, 6 * sp, 8 * sp), "flag")) {
            const PointF anchor = g->pos + g->font->smuflAnchor(g->sym, up ? SmuflAnchorId::stemUpNW : SmuflAnchorId::stemDownSW, g->mag);
            const double d = std::hypot(anchor.x() - stemEnd.x(), anchor.y() - stemEnd.y());
            if (d < best) {
                best = d;
                flag = g;
            }
        }
        ASSERT_TRUE(flag) << "every flagged, unbeamed chord paints a flag at its stem: " << where(chord);
        EXPECT_EQ(symName(flag->sym), symName(expected))
            << "the flag is the glyph of the chord's value and stem direction: " << where(chord);
        EXPECT_LT(best, 0.15 * sp) << "the flag touches its stem's end: " << where(chord);
    });
    return seen;
}

// The painted ink of a key or time signature: the glyphs its layout asks for, found where the
// layout put them. Empty when nothing of it was painted.
RectF keySigInk(const KeySig* ks, const Recording& rec, size_t page, int& painted)
{
    RectF ink;
    painted = 0;
    const double sp = ks->spatium();
    const Staff* staff = ks->staff();
    const double step = staff ? staff->lineDistance(ks->tick()) * 0.5 : 0.5;
    for (const KeySig::KeySym& k : ks->ldata()->keySymbols) {
        const PointF at = ks->pagePos() + PointF(k.x * sp, k.line * sp * step);
        if (const PaintedGlyph* g = glyphAt(rec, page, at, "accidental")) {
            ink = ink.isNull() ? g->box : ink.united(g->box);
            ++painted;
        }
    }
    return ink;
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

// No two key or time signatures of a staff overlap; a key signature paints every symbol its
// layout asks for, and a change to C major (inside a system, or as a courtesy at its end)
// paints one natural per accidental of the key before it.
int checkSignatures(Score* score, const Recording& rec)
{
    int seen = 0;
    struct Ink {
        RectF box;
        std::string what;
    };
    std::map<std::tuple<const System*, staff_idx_t>, std::vector<Ink> > inks;
    forEachShownMeasure(score, [&](Measure* m) {
        const size_t page = pageOf(m);
        // A key change that starts the next system is announced at the end of this one.
        const Measure* next = m->nextMeasureMM();
        const LayoutBreak* sectionBreak = m->sectionBreakElement();
        if (m->isLastInSystem() && next && !(sectionBreak && !sectionBreak->showCourtesy())
            && score->style().value(Sid::genCourtesyKeysig).value<bool>()) {
            const Segment* courtesy = m->findSegmentR(SegmentType::KeySigCourtesy, m->ticks());
            for (const Staff* staff : score->staves()) {
                const track_idx_t track = staff->idx() * VOICES;
                const bool change = staff->key(next->tick() - Fraction(1, 1920)) != staff->key(next->tick());
                if (staff->show() && !staff->isTabStaff(next->tick()) && change) {
                    EXPECT_TRUE(courtesy && courtesy->enabled() && courtesy->element(track))
                        << "a key change that starts a system is announced by a courtesy key signature at the end of the "
                           "system before: measure " << m->no() + 1 << " on staff " << staff->idx() + 1;
                }
            }
        }
        for (Segment* s = m->first(); s; s = s->next()) {
            if (!s->enabled() || !s->isType(SegmentType::KeySig | SegmentType::CourtesyKeySigType | SegmentType::TimeSigType)) {
                continue;
            }
            for (EngravingItem* e : s->elist()) {
                if (!e || !e->visible() || !score->staff(e->staffIdx())->show()) {
                    continue;
                }
                const auto key = std::make_tuple(m->system(), e->staffIdx());
                if (e->isKeySig()) {
                    const KeySig* ks = static_cast<const KeySig*>(e);
                    int painted = 0;
                    const RectF ink = keySigInk(ks, rec, page, painted);
                    EXPECT_EQ(painted, int(ks->ldata()->keySymbols.size()))
                        << "a key signature paints every symbol its layout placed: " << where(ks);
                    const Staff* staff = ks->staff();
                    const int before = staff && ks->tick() > Fraction(0, 1) ? int(staff->key(ks->tick() - Fraction(1, 1920))) : 0;
                    const bool courtesy = hasAny(s->segmentType(), SegmentType::CourtesyKeySigType);
                    if (int(ks->key()) == 0 && before != 0 && (courtesy || !m->isFirstInSystem())) {
                        const int naturals = int(std::count_if(ks->ldata()->keySymbols.begin(), ks->ldata()->keySymbols.end(),
                                                               [](const KeySig::KeySym& k) {
                            return k.sym == SymId::accidentalNatural;
                        }));
                        EXPECT_EQ(naturals, std::abs(before))
                            << "a change to C major cancels every accidental of the key before it: " << where(ks);
                    }
                    if (!ink.isNull()) {
                        inks[key].push_back({ ink, where(ks) });
                        ++seen;
                    }
                } else if (e->isTimeSig()) {
                    const RectF ink = timeSigInk(static_cast<const TimeSig*>(e), rec, page);
                    EXPECT_FALSE(ink.isNull()) << "a time signature paints its digits: " << where(e);
                    if (!ink.isNull()) {
                        inks[key].push_back({ ink, where(e) });
                        ++seen;
                    }
                }
            }
        }
    });
    for (const auto& [key, list] : inks) {
        for (size_t i = 0; i < list.size(); ++i) {
            for (size_t j = i + 1; j < list.size(); ++j) {
                const RectF both = list[i].box.intersected(list[j].box);
                EXPECT_FALSE(both.width() > 0.5 && both.height() > 0.5)
                    << "no two key or time signatures overlap: " << list[i].what << " and " << list[j].what;
            }
        }
    }
    return seen;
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

// A final bar line reaches down as far as the other bar lines of its staff in the system: a
// braced grand staff keeps its joined stroke to the end.
int checkFinalBarLines(Score* score, const Recording& rec)
{
    int seen = 0;
    forEachShownMeasure(score, [&](Measure* m) {
        const Segment* end = m->findSegmentR(SegmentType::EndBarLine, m->ticks());
        if (!end || !end->enabled()) {
            return;
        }
        for (EngravingItem* e : end->elist()) {
            if (!e || !e->isBarLine() || static_cast<BarLine*>(e)->barLineType() != BarLineType::END) {
                continue;
            }
            const BarLine* fin = static_cast<const BarLine*>(e);
            const BarLine* other = nullptr;
            for (const MeasureBase* mb : m->system()->measures()) {
                if (mb == m || !mb->isMeasure()) {
                    continue;
                }
                const Measure* om = static_cast<const Measure*>(mb);
                const Segment* os = om->findSegmentR(SegmentType::EndBarLine, om->ticks());
                const EngravingItem* b = os && os->enabled() ? os->element(fin->track()) : nullptr;
                if (b && b->isBarLine() && static_cast<const BarLine*>(b)->barLineType() == BarLineType::NORMAL) {
                    other = static_cast<const BarLine*>(b);
                }
            }
            if (!other) {
                continue;
            }
            ++seen;
            const size_t page = pageOf(m);
            const auto [finTop, finBottom] = barLineExtent(fin, rec, page);
            const auto [top, bottom] = barLineExtent(other, rec, page);
            const double tol = 0.1 * fin->spatium();
            EXPECT_NEAR(finTop, top, tol) << "the final bar line starts where the system's other bar lines do: " << where(fin);
            EXPECT_NEAR(finBottom, bottom, tol) << "the final bar line spans what the system's other bar lines span: "
                                                << where(fin);
        }
    });
    return seen;
}

// A multi-measure rest's number stands above the staff, and its bar is painted whole.
int checkMMRests(Score* score, const Recording& rec)
{
    int seen = 0;
    forEachChordRest(score, [&](Measure* m, ChordRest* cr) {
        if (!cr->isMMRest() || cr->track() % VOICES != 0) {
            return;
        }
        const MMRest* rest = static_cast<const MMRest*>(cr);
        ++seen;
        const size_t page = pageOf(m);
        const double sp = rest->spatium();
        const double w = rest->ldata()->restWidth;
        const StaffGeometry staff = staffGeometry(m, rest->staffIdx());
        const RectF above(rest->pagePos().x(), staff.top - 8 * sp, w, staff.bottom() - staff.top + 8 * sp);
        const std::vector<const PaintedGlyph*> digits = glyphsIn(rec, page, above, "timeSig");
        EXPECT_EQ(digits.size(), std::to_string(rest->ldata()->measureCount).size())
            << "a multi-measure rest paints its number: " << where(rest);
        for (const PaintedGlyph* d : digits) {
            EXPECT_LT(d->box.bottom(), staff.top) << "a multi-measure rest's number stands above the staff: " << where(rest);
        }
        const double y = rest->pagePos().y();
        const bool whole = std::any_of(rec.lines.begin(), rec.lines.end(), [&](const PaintedLine& l) {
            return l.page == page && std::fabs(l.p1.y() - y) < 1.0 && std::fabs(l.p2.y() - y) < 1.0
                   && std::fabs(std::min(l.p1.x(), l.p2.x()) - rest->pagePos().x()) < 1.0
                   && std::fabs(std::max(l.p1.x(), l.p2.x()) - (rest->pagePos().x() + w)) < 1.0;
        });
        EXPECT_TRUE(whole) << "a multi-measure rest's bar is painted in one piece: " << where(rest);
    });
    return seen;
}

// ---------------------------------------------------------------------------------------------
// Staves of few lines, ties at flags, fingerings in two voices.
// ---------------------------------------------------------------------------------------------

// Distance between two boxes, 0 when they touch or overlap.
double boxDistance(const RectF& a, const RectF& b)
{
    const double dx = std::max({ 0.0, a.left() - b.right(), b.left() - a.right() });
    const double dy = std::max({ 0.0, a.top() - b.bottom(), b.top() - a.bottom() });
    return std::hypot(dx, dy);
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

// On a staff of fewer than five lines (percussion of one, two or three lines, tablature of four
// or three) and on a percussion staff of five: the lines are drawn where the music stands, one
// line distance apart from the staff's top; the clef and the time signature are centred on the
// staff (on the line of a one-line staff); bar lines run from the top line to the bottom line,
// or from two line distances above to two below a single line; drum notes stand on the line or
// space their drum set gives them; rests touch the staff. Returns how many items it checked.
int checkFewLineStaves(Score* score, const Recording& rec)
{
    int seen = 0;
    forEachShownMeasure(score, [&](Measure* m) {
        const size_t page = pageOf(m);
        for (const Staff* staff : score->staves()) {
            const staff_idx_t idx = staff->idx();
            const StaffType* st = staff->staffType(m->tick());
            const SysStaff* ss = m->system()->staff(idx);
            if (!st || !staff->show() || !ss || !ss->show()
                || (st->lines() >= 5 && st->group() != StaffGroup::PERCUSSION)) {
                continue;
            }
            const StaffGeometry g = staffGeometry(m, idx);
            const double sp = staff->spatium(m->tick());
            const double middle = g.top + g.lineDistance * (g.lines - 1) * 0.5;
            const std::string at = "measure " + std::to_string(m->no() + 1) + " on staff " + std::to_string(idx + 1) + " of "
                                   + std::to_string(g.lines) + " line(s)";

            // The staff's own lines: the long strokes across the middle of the measure near it.
            const double mx = m->pagePos().x() + m->ldata()->bbox().width() * 0.5;
            const double reach = m->ldata()->bbox().width() * 0.4;
            std::vector<double> ys;
            for (const PaintedLine& l : rec.lines) {
                const double y = l.p1.y();
                if (l.page == page && std::fabs(l.p2.y() - y) < 0.01 && std::min(l.p1.x(), l.p2.x()) < mx - reach
                    && std::max(l.p1.x(), l.p2.x()) > mx + reach && y > g.top - 3.0 * sp && y < g.bottom() + 3.0 * sp) {
                    ys.push_back(y);
                }
            }
            std::sort(ys.begin(), ys.end());
            ys.erase(std::unique(ys.begin(), ys.end(), [](double a, double b) { return std::fabs(a - b) < 0.01; }), ys.end());
            ++seen;
            bool linesRight = int(ys.size()) == g.lines;
            for (size_t i = 0; linesRight && i < ys.size(); ++i) {
                linesRight = std::fabs(ys[i] - (g.top + double(i) * g.lineDistance)) < 0.05 * sp;
            }
            EXPECT_TRUE(linesRight) << "a staff draws its lines where its music stands, from its top line down one line "
                                       "distance apart: " << at << " (drew " << ys.size() << ", the first at "
                                    << (ys.empty() ? 0.0 : (ys.front() - g.top) / sp) << " sp from the staff's top)";

            for (Segment* s = m->first(); s; s = s->next()) {
                if (!s->enabled()) {
                    continue;
                }
                EngravingItem* e = s->element(idx * VOICES);
                if (s->isType(SegmentType::HeaderClef | SegmentType::Clef) && e && e->visible() && e->isClef()
                    && (st->group() != StaffGroup::STANDARD)) {
                    const RectF area = e->ldata()->bbox().translated(e->pagePos()).adjusted(-sp, -4.0 * sp, sp, 4.0 * sp);
                    const std::vector<const PaintedGlyph*> clefs = glyphsIn(rec, page, area, "");
                    const auto clef = std::find_if(clefs.begin(), clefs.end(), [](const PaintedGlyph* c) {
                        const std::string n = symName(c->sym);
                        return n.find("Clef") != std::string::npos || n.find("PercussionClef") != std::string::npos;
                    });
                    ASSERT_TRUE(clef != clefs.end()) << "a staff's clef is painted: " << where(e);
                    ++seen;
                    EXPECT_NEAR((*clef)->box.center().y(), middle, 0.15 * sp)
                        << "a percussion or tablature clef is centred on its staff, on the line of a one-line staff: "
                        << where(e);
                } else if (s->isType(SegmentType::TimeSig) && e && e->visible() && e->isTimeSig()) {
                    const RectF ink = timeSigInk(static_cast<const TimeSig*>(e), rec, page);
                    if (!ink.isNull()) {
                        ++seen;
                        EXPECT_NEAR(ink.center().y(), middle, 0.15 * sp)
                            << "a time signature is centred on its staff, on the line of a one-line staff: " << where(e);
                    }
                } else if (s->isType(SegmentType::EndBarLine) && e && e->isBarLine() && !e->ldata()->isSkipDraw()) {
                    const BarLine* bl = static_cast<const BarLine*>(e);
                    const auto [top, bottom] = barLineExtent(bl, rec, page);
                    const double tol = 0.1 * sp;
                    ++seen;
                    const double wantTop = g.lines == 1 ? g.top - 2.0 * g.lineDistance : g.top;
                    EXPECT_NEAR(top, wantTop, tol) << "a bar line starts at the staff's top line, two line distances above "
                                                      "the line of a one-line staff: " << where(bl);
                    if (!bl->spanStaff()) {
                        const double wantBottom = g.lines == 1 ? g.top + 2.0 * g.lineDistance : g.bottom();
                        EXPECT_NEAR(bottom, wantBottom, tol) << "a bar line ends at the staff's bottom line, two line "
                                                                "distances below the line of a one-line staff: " << where(bl);
                    }
                } else if (s->isChordRestType()) {
                    for (track_idx_t t = idx * VOICES; t < (idx + 1) * VOICES; ++t) {
                        EngravingItem* cr = s->element(t);
                        if (!cr || !cr->visible()) {
                            continue;
                        }
                        if (cr->isRest() && !st->isTabStaff() && !cr->ldata()->isSkipDraw()) {
                            const PaintedGlyph* rest = glyphAt(rec, page, cr->pagePos(), "rest");
                            ASSERT_TRUE(rest) << "every rest paints its symbol: " << where(cr);
                            ++seen;
                            EXPECT_TRUE(rest->box.bottom() > g.top - 0.1 * sp && rest->box.top() < g.bottom() + 0.1 * sp)
                                << "a rest touches its staff, crossing or hanging from the line of a one-line staff: "
                                << where(cr);
                        } else if (cr->isChord() && staff->isDrumStaff(m->tick())) {
                            const Drumset* ds = staff->part()->instrument(m->tick())->drumset();
                            for (const Note* n : static_cast<Chord*>(cr)->notes()) {
                                if (!ds || !ds->isValid(n->pitch())) {
                                    continue;
                                }
                                const double y = g.top + ds->line(n->pitch()) * g.lineDistance * 0.5;
                                const RectF area(n->pagePos().x() - 0.5 * sp, y - 0.1 * sp, sp, 0.2 * sp);
                                ++seen;
                                EXPECT_FALSE(glyphsIn(rec, page, area, "notehead").empty())
                                    << "a drum note stands on the line or space of its drum set's line: " << where(n);
                            }
                        }
                    }
                }
            }
        }
    });
    return seen;
}

// No tie runs through a flag: the outline of every painted tie that starts or ends at a flagged
// chord stays clear of every painted flag. The outline is the laid-out one (the recording keeps
// only a path's bounds, which take in its control points); the painted path's bounds find it.
// Returns how many such ties it checked.
int checkTiesClearOfFlags(Score* score, const Recording& rec)
{
    int seen = 0;
    for (const Page* p : score->pages()) {
        for (const System* system : p->systems()) {
            for (const SpannerSegment* ss : system->spannerSegments()) {
                if (ss->type() != ElementType::TIE_SEGMENT) {
                    continue;
                }
                const Tie* tie = static_cast<const TieSegment*>(ss)->tie();
                const Chord* ends[] = { tie->startNote() ? tie->startNote()->chord() : nullptr,
                                        tie->endNote() ? tie->endNote()->chord() : nullptr };
                const bool flagged = std::any_of(std::begin(ends), std::end(ends), [](const Chord* c) {
                    return c && c->hook() && c->hook()->visible();
                });
                if (!flagged) {
                    continue;
                }
                const size_t page = size_t(p->no());
                const Shape outline = ss->ldata()->shape().translated(ss->pagePos());
                const RectF laid = outline.bbox();
                const bool painted = std::any_of(rec.shapes.begin(), rec.shapes.end(), [&](const PaintedShape& s) {
                    return s.page == page && s.text.empty() && std::fabs(s.box.left() - laid.left()) < 1.0
                           && std::fabs(s.box.right() - laid.right()) < 1.0 && s.box.intersects(laid);
                });
                if (!painted) {
                    ADD_FAILURE() << "every tie is painted: " << where(tie);
                    continue;
                }
                ++seen;
                const double sp = tie->spatium();
                for (const PaintedGlyph& g : rec.glyphs) {
                    if (g.page != page || !symStarts(g.sym, "flag") || !g.box.intersects(laid)) {
                        continue;
                    }
                    const bool meets = std::any_of(outline.elements().begin(), outline.elements().end(), [&](const ShapeElement& e) {
                        const RectF both = g.box.intersected(e);
                        return both.width() > 0.05 * sp && both.height() > 0.02 * sp;
                    });
                    EXPECT_FALSE(meets) << "a tie's ink stays clear of every flag: " << where(tie) << " meets a "
                                        << symName(g.sym);
                }
            }
        }
    }
    return seen;
}

// The painted heads of a chord's visible notes, united; null when a head is missing.
RectF headsInk(const Chord* chord, const Recording& rec, size_t page, int* painted = nullptr, double* mag = nullptr)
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

// A fingering reads as its own chord's: it stands nearer the heads and stem of its chord than
// any rest of its staff, and it overlaps no rest and no note of another voice. Returns how many
// fingerings it checked.
int checkFingerings(Score* score, const Recording& rec)
{
    int seen = 0;
    forEachChordRest(score, [&](Measure* m, ChordRest* cr) {
        if (!cr->isChord() || !onStandardStaff(cr)) {
            return;
        }
        const Chord* chord = static_cast<const Chord*>(cr);
        const size_t page = pageOf(m);
        const double sp = chord->spatium();
        RectF own = headsInk(chord, rec, page);
        if (const Stem* stem = chord->stem(); stem && stem->visible()) {
            const PointF a = stem->pagePos() + stem->ldata()->line.p1();
            const PointF b = stem->pagePos() + stem->ldata()->line.p2();
            own = own.united(RectF(a, b).normalized());
        }
        for (const Note* n : chord->notes()) {
            for (const EngravingItem* e : n->el()) {
                if (e->type() != ElementType::FINGERING || !e->visible() || e->ldata()->isSkipDraw()) {
                    continue;
                }
                const Fingering* f = static_cast<const Fingering*>(e);
                const RectF box = paintedTextBox(f, rec, page);
                ASSERT_FALSE(box.isNull()) << "every fingering is painted: " << where(n);
                ++seen;
                const double toOwn = boxDistance(box, own);
                // Everything else on the staff in this system: rests of any voice, notes of the others.
                const System* system = m->system();
                for (const MeasureBase* mb : system->measures()) {
                    if (!mb->isMeasure()) {
                        continue;
                    }
                    const Measure* om = static_cast<const Measure*>(mb);
                    for (const Segment* s = om->first(SegmentType::ChordRest); s; s = s->next(SegmentType::ChordRest)) {
                        for (track_idx_t t = chord->staffIdx() * VOICES; t < (chord->staffIdx() + 1) * VOICES; ++t) {
                            const EngravingItem* other = s->element(t);
                            if (!other || !other->visible() || other == chord) {
                                continue;
                            }
                            if (other->isRest()) {
                                const PaintedGlyph* rest = glyphAt(rec, page, other->pagePos(), "rest");
                                if (!rest) {
                                    continue;
                                }
                                EXPECT_LT(toOwn, boxDistance(box, rest->box))
                                    << "a fingering stands nearer its own chord than any rest: " << where(n) << " and "
                                    << where(other);
                                const RectF both = box.intersected(rest->box);
                                EXPECT_FALSE(both.width() > 0.05 * sp && both.height() > 0.05 * sp)
                                    << "a fingering overlaps no rest: " << where(n) << " and " << where(other);
                            } else if (other->isChord() && other->voice() != chord->voice()) {
                                for (const Note* on : static_cast<const Chord*>(other)->notes()) {
                                    const PaintedGlyph* head = glyphAt(rec, page, on->pagePos(), "notehead");
                                    const RectF both = head ? box.intersected(head->box) : RectF();
                                    EXPECT_FALSE(both.width() > 0.05 * sp && both.height() > 0.05 * sp)
                                        << "a fingering overlaps no note of another voice: " << where(n) << " and "
                                        << where(on);
                                }
                            }
                        }
                    }
                }
            }
        }
    });
    return seen;
}

// ---------------------------------------------------------------------------------------------
// Everyday notation: marks and ornaments, lines, clefs and transposition, small notes and
// arpeggios, headers and footers, brackets and drum sets.
// ---------------------------------------------------------------------------------------------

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

bool overlaps(const RectF& a, const RectF& b, double tol)
{
    const RectF both = a.intersected(b);
    return !a.isNull() && !b.isNull() && both.width() > tol && both.height() > tol;
}

// The side of a chord an articulation belongs on when its anchor is automatic: in two voices
// the stem's side, else a marcato above, an ornament above in the first voice and below in the
// second, and any other mark on the head side, away from the stem.
bool markBelongsAbove(const Articulation* a, const Chord* chord)
{
    const Measure* m = chord->measure();
    if (m->hasVoices(chord->vStaffIdx(), chord->tick(), chord->actualTicks())) {
        return chord->ldata()->up;
    }
    if ((a->type() == ElementType::ORNAMENT)) {
        return chord->track() % 2 == 0;
    }
    if (a->hasCategory(ArticulationCategory::MARCATO)) {
        return true;
    }
    return !chord->ldata()->up;
}

// Articulations and ornaments stand on the side where a player looks for them (see
// markBelongsAbove), clear of the chord's heads and stem; a staccato or tenuto next to the head
// inside the staff stands in a space, and an ornament stands outside the staff, clear of the
// notes. Returns how many marks it saw.
int checkMarks(Score* score, const Recording& rec)
{
    int seen = 0;
    forEachChordRest(score, [&](Measure* m, ChordRest* cr) {
        if (!cr->isChord() || !onStandardStaff(cr)) {
            return;
        }
        const Chord* chord = static_cast<const Chord*>(cr);
        const size_t page = pageOf(m);
        const double sp = chord->spatium();
        const RectF heads = headsInk(chord, rec, page);
        const RectF stem = stemInk(chord, rec, page);
        const StaffGeometry staff = staffGeometry(m, chord->vStaffIdx());
        for (const Articulation* a : chord->articulations()) {
            if (!a->visible() || a->isTextArticulation() || a->anchor() != ArticulationAnchor::AUTO) {
                continue;
            }
            ++seen;
            const RectF at = a->ldata()->bbox().translated(a->pagePos()).adjusted(-0.2 * sp, -0.2 * sp, 0.2 * sp, 0.2 * sp);
            const PaintedGlyph* g = paintedSym(rec, page, at, a->symId());
            ASSERT_TRUE(g) << "every articulation paints its symbol " << symName(a->symId()) << ": " << where(chord);
            const RectF ink = g->box;
            const bool above = markBelongsAbove(a, chord);
            if (above) {
                EXPECT_LE(ink.bottom(), heads.top() + 0.1 * sp)
                    << symName(a->symId()) << " belongs above the chord: " << where(chord);
            } else {
                EXPECT_GE(ink.top(), heads.bottom() - 0.1 * sp)
                    << symName(a->symId()) << " belongs below the chord: " << where(chord);
            }
            EXPECT_FALSE(overlaps(ink, heads, 0.05 * sp)) << symName(a->symId()) << " covers a note head: " << where(chord);
            EXPECT_FALSE(overlaps(ink, stem, 0.01 * sp)) << symName(a->symId()) << " covers the stem: " << where(chord);
            const double y = ink.center().y();
            if (a->layoutCloseToNote() && y > staff.top && y < staff.bottom()) {
                EXPECT_TRUE(staff.inSpace(y)) << symName(a->symId()) << " inside the staff stands in a space, not on a line: "
                                              << where(chord);
            }
            if ((a->type() == ElementType::ORNAMENT)) {
                if (above) {
                    EXPECT_LE(ink.bottom(), staff.top + 0.05 * sp) << "an ornament stands above the staff: " << where(chord);
                } else {
                    EXPECT_GE(ink.top(), staff.bottom() - 0.05 * sp) << "an ornament stands below the staff: " << where(chord);
                }
                EXPECT_FALSE(overlaps(ink, stem.united(heads), 0.01 * sp)) << "an ornament is clear of the notes: " << where(chord);
            }
        }
    });
    return seen;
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

// The first chord of a staff at or after a tick, within the measure or the next one.
const Chord* firstChordFrom(const Measure* m, staff_idx_t staffIdx, const Fraction& tick)
{
    for (const Measure* mm = m; mm; mm = (mm == m ? mm->nextMeasureMM() : nullptr)) {
        for (const Segment* s = mm->first(SegmentType::ChordRest); s; s = s->next(SegmentType::ChordRest)) {
            if (s->tick() < tick) {
                continue;
            }
            for (track_idx_t t = staffIdx * VOICES; t < (staffIdx + 1) * VOICES; ++t) {
                const EngravingItem* e = s->element(t);
                if (e && e->isChord()) {
                    return static_cast<const Chord*>(e);
                }
            }
        }
    }
    return nullptr;
}

// A clef change is smaller than the clef that starts a system and stands before the note it
// governs, after the notes before it; a change that falls on a system's start is announced at
// the end of the system before, and the new system starts with the new clef. Returns how many
// clef changes it saw.
int checkClefChanges(Score* score, const Recording& rec)
{
    struct Change {
        const Clef* clef;
        const PaintedGlyph* glyph;
        const Measure* measure;
    };
    std::map<staff_idx_t, double> headerMag;
    std::vector<Change> changes;
    forEachShownMeasure(score, [&](Measure* m) {
        const size_t page = pageOf(m);
        for (Segment* s = m->first(SegmentType::HeaderClef | SegmentType::Clef); s;
             s = s->next(SegmentType::HeaderClef | SegmentType::Clef)) {
            if (!s->enabled()) {
                continue;
            }
            for (EngravingItem* e : s->elist()) {
                if (!e || !e->isClef() || !e->visible() || !score->staff(e->staffIdx())->show()) {
                    continue;
                }
                const Clef* clef = static_cast<const Clef*>(e);
                if (clef->ldata()->symId == SymId::noSym) {
                    continue;
                }
                const RectF at = clef->ldata()->bbox().translated(clef->pagePos());
                const PaintedGlyph* g = paintedSym(rec, page, at, clef->ldata()->symId);
                EXPECT_TRUE(g) << "every clef paints its glyph: " << where(clef);
                if (!g) {
                    continue;
                }
                if (s->isType(SegmentType::HeaderClef)) {
                    headerMag.emplace(clef->staffIdx(), g->mag);
                } else {
                    changes.push_back({ clef, g, m });
                }
            }
        }
    });
    for (const Change& c : changes) {
        const staff_idx_t staffIdx = c.clef->staffIdx();
        const double sp = c.clef->spatium();
        const size_t page = pageOf(c.measure);
        if (headerMag.count(staffIdx)) {
            EXPECT_LT(c.glyph->mag, 0.9 * headerMag[staffIdx]) << "a clef change is smaller than the clef that starts a system: "
                                                               << where(c.clef);
        }
        const Segment* seg = static_cast<const Segment*>(c.clef->explicitParent());
        const bool atSystemEnd = seg->rtick() == c.measure->ticks() && c.measure->isLastInSystem();
        if (atSystemEnd) {
            const Measure* next = c.measure->nextMeasureMM();
            const Segment* header = next ? next->findFirstR(SegmentType::HeaderClef, Fraction(0, 1)) : nullptr;
            const EngravingItem* newClef = header ? header->element(staffIdx * VOICES) : nullptr;
            EXPECT_TRUE(newClef && newClef->isClef()) << "the system after a clef change starts with a clef: " << where(c.clef);
            if (!newClef || !newClef->isClef()) {
                continue;
            }
            EXPECT_EQ(int(static_cast<const Clef*>(newClef)->clefType()), int(c.clef->clefType()))
                << "a clef change at a system's start is announced at the end of the system before with the new clef: "
                << where(c.clef);
            continue;
        }
        const Chord* governed = firstChordFrom(c.measure, staffIdx, seg->tick());
        if (!governed) {
            continue;
        }
        const RectF after = headsAndAccidentalsInk(governed, rec, pageOf(governed));
        if (pageOf(governed) == page && governed->measure()->system() == c.measure->system()) {
            EXPECT_LE(c.glyph->box.right(), after.left() + 0.05 * sp) << "a clef change stands before the note it governs: "
                                                                      << where(c.clef);
        }
        const Segment* prevSeg = seg->prev1(SegmentType::ChordRest);
        const EngravingItem* before = prevSeg && prevSeg->measure()->system() == c.measure->system()
                                      ? prevSeg->element(staffIdx * VOICES) : nullptr;
        if (before && before->isChord()) {
            const RectF prev = headsAndAccidentalsInk(static_cast<const Chord*>(before), rec, page);
            EXPECT_GE(c.glyph->box.left(), prev.right() - 0.05 * sp) << "a clef change stands after the notes before it: "
                                                                     << where(c.clef);
        }
    }
    return int(changes.size());
}

// The tonal pitch class as a letter (C = 0 ... B = 6) and an alteration in semitones.
int tpcStep(int tpc)
{
    return (((tpc - 14) * 4) % 7 + 7) % 7;
}

int tpcAlter(int tpc)
{
    return int(std::floor((tpc + 1) / 7.0)) - 2;
}

// The diatonic step of the top line of a staff under a clef (C0 = 0), or -1 for clefs the
// gallery does not use.
int topLineStep(ClefType clef)
{
    switch (clef) {
    case ClefType::G: return 5 * 7 + 3;   // F5
    case ClefType::F: return 3 * 7 + 5;   // A3
    case ClefType::C3: return 4 * 7 + 4;  // G4
    case ClefType::C4: return 4 * 7 + 2;  // E4
    default: return -1;
    }
}

// Every note head of a pitched staff sits on the line or space of its written pitch under the
// clef in force: a transposing instrument shows its written pitch (the sounding pitch moved by
// its transposition) when the score is not in concert pitch. Returns how many notes of
// transposing staves it saw.
int checkWrittenPitches(Score* score, const Recording& rec)
{
    int seen = 0;
    const bool concert = score->style().value(Sid::concertPitch).value<bool>();
    forEachChordRest(score, [&](Measure* m, ChordRest* cr) {
        if (!cr->isChord() || !onStandardStaff(cr) || cr->staffMove() != 0) {
            return;
        }
        const Chord* chord = static_cast<const Chord*>(cr);
        const int top = topLineStep(cr->staff()->clef(cr->tick()));
        if (top < 0) {
            return;
        }
        const Interval transpose = cr->part()->instrument(cr->tick())->transpose();
        const bool transposing = !concert && !transpose.isZero();
        const size_t page = pageOf(m);
        const StaffGeometry staff = staffGeometry(m, cr->staffIdx());
        for (const Note* note : chord->notes()) {
            // Written = sounding moved down by the transposition: 7 fifths a semitone, 12 a step.
            const int tpc = transposing ? note->tpc1() - (7 * transpose.chromatic - 12 * transpose.diatonic) : note->tpc1();
            const int pitch = transposing ? note->pitch() - transpose.chromatic : note->pitch();
            const int octave = (pitch - tpcAlter(tpc)) / 12 - 1;
            const int step = octave * 7 + tpcStep(tpc);
            const double expectedY = staff.top + (top - step) * staff.lineDistance / 2;
            const PaintedGlyph* head = glyphAt(rec, page, note->pagePos(), "notehead");
            ASSERT_TRUE(head) << "every note paints its head: " << where(note);
            EXPECT_NEAR(head->pos.y(), expectedY, 0.1 * staff.lineDistance)
                << (transposing ? "a transposing instrument's note stands at its written pitch: "
                                : "a note stands on the line or space of its pitch under its clef: ") << where(note);
            seen += transposing ? 1 : 0;
        }
    });
    return seen;
}

// Small notes: a cue-size chord paints smaller heads than the full-size notes of its staff; a
// grace note after a note stands right of the note it follows and left of the next one, and a
// grace note before stands left of its note. Returns how many small chords it saw.
int checkSmallNotes(Score* score, const Recording& rec)
{
    int seen = 0;
    forEachChordRest(score, [&](Measure* m, ChordRest* cr) {
        if (!cr->isChord() || !onStandardStaff(cr)) {
            return;
        }
        const Chord* chord = static_cast<const Chord*>(cr);
        const size_t page = pageOf(m);
        const double sp = chord->spatium();
        const double staffMag = chord->staff()->staffMag(chord->tick());
        double mag = 0.0;
        const RectF heads = headsInk(chord, rec, page, nullptr, &mag);
        if (heads.isNull()) {
            return;
        }
        if (chord->isSmall() || chord->isGrace()) {
            ++seen;
            EXPECT_LT(mag, 0.8 * staffMag) << (chord->isGrace() ? "a grace note is smaller than a full-size note: "
                                                                : "a cue-size note is smaller than a full-size note: ")
                                           << where(chord);
        } else {
            EXPECT_NEAR(mag, staffMag, 0.01) << "a full-size note keeps the size of its staff: " << where(chord);
        }
        if (!chord->isGrace()) {
            return;
        }
        const Chord* main = static_cast<const Chord*>(chord->explicitParent());
        const RectF mainHeads = headsInk(main, rec, page);
        if (chord->isGraceAfter()) {
            EXPECT_GE(heads.left(), mainHeads.right() - 0.05 * sp) << "a grace note after stands right of its note: "
                                                                   << where(chord);
            const Segment* next = main->segment()->next1(SegmentType::ChordRest);
            const EngravingItem* after = next && next->system() == main->measure()->system() ? next->element(main->track()) : nullptr;
            if (after && after->isChord()) {
                EXPECT_LE(heads.right(), headsAndAccidentalsInk(static_cast<const Chord*>(after), rec, page).left() + 0.05 * sp)
                    << "a grace note after stands before the next note: " << where(chord);
            }
        } else {
            EXPECT_LE(heads.right(), mainHeads.left() + 0.05 * sp) << "a grace note before stands left of its note: "
                                                                   << where(chord);
        }
    });
    return seen;
}

// An arpeggio stands left of its chord (heads and accidentals), and its line reaches from the
// top note to the bottom note of every chord it spans, across staves too. Returns how many
// arpeggios it saw.
int checkArpeggios(Score* score, const Recording& rec)
{
    int seen = 0;
    forEachChordRest(score, [&](Measure* m, ChordRest* cr) {
        if (!cr->isChord() || !static_cast<Chord*>(cr)->arpeggio() || !onStandardStaff(cr)) {
            return;
        }
        const Chord* chord = static_cast<const Chord*>(cr);
        const Arpeggio* arp = chord->arpeggio();
        const size_t page = pageOf(m);
        const double sp = chord->spatium();
        ++seen;
        // The chords it spans, and their notes' extent.
        RectF notes;
        double topNote = 1e300;
        double bottomNote = -1e300;
        for (track_idx_t t = arp->track(); t < arp->track() + std::max(1, arp->span()); ++t) {
            const EngravingItem* e = chord->segment()->element(t);
            if (!e || !e->isChord()) {
                continue;
            }
            const Chord* c = static_cast<const Chord*>(e);
            const RectF ink = headsAndAccidentalsInk(c, rec, page);
            notes = notes.isNull() ? ink : notes.united(ink);
            for (const Note* n : c->notes()) {
                topNote = std::min(topNote, n->pagePos().y());
                bottomNote = std::max(bottomNote, n->pagePos().y());
            }
        }
        // Its glyphs run up the page, turned: their origins lie along the line.
        const RectF area = arp->ldata()->bbox().translated(arp->pagePos()).adjusted(-sp, -sp, sp, sp);
        double left = 1e300;
        double right = -1e300;
        double top = 1e300;
        double bottom = -1e300;
        int glyphs = 0;
        for (const PaintedGlyph& g : rec.glyphs) {
            if (g.page == page && area.contains(g.pos) && (symStarts(g.sym, "wiggleArpeggiato") || symStarts(g.sym, "arrowhead"))) {
                ++glyphs;
                left = std::min(left, g.pos.x() - sp);
                right = std::max(right, g.pos.x());
                const double reach = g.font->advance(g.sym, g.mag);
                top = std::min(top, g.pos.y() - reach);
                bottom = std::max(bottom, g.pos.y() + reach);
            }
        }
        EXPECT_GT(glyphs, 0) << "an arpeggio paints its wavy line: " << where(chord);
        if (glyphs == 0) {
            return;
        }
        EXPECT_LE(right, notes.left()) << "an arpeggio stands left of its chord: " << where(chord);
        EXPECT_LE(top, topNote + 0.5 * sp) << "an arpeggio reaches up to the chord's top note: " << where(chord);
        EXPECT_GE(bottom, bottomNote - 0.5 * sp) << "an arpeggio reaches down to the chord's bottom note: " << where(chord);
    });
    return seen;
}

// The ink of everything painted on a page within an area: glyphs, strokes and shapes.
RectF inkIn(const Recording& rec, size_t page, const RectF& area)
{
    RectF ink;
    auto add = [&](const RectF& r) {
        if (r.intersects(area) || area.contains(r.center())) {
            ink = ink.isNull() ? r : ink.united(r);
        }
    };
    for (const PaintedGlyph& g : rec.glyphs) {
        if (g.page == page) {
            add(g.box);
        }
    }
    for (const PaintedLine& l : rec.lines) {
        if (l.page == page) {
            add(RectF(l.p1, l.p2).normalized().adjusted(-l.width / 2, -l.width / 2, l.width / 2, l.width / 2));
        }
    }
    for (const PaintedShape& s : rec.shapes) {
        if (s.page == page) {
            add(s.box);
        }
    }
    return ink;
}

// Header and footer texts are painted on every page that shows them, inside the page's
// margins and clear of the music: headers above the first system, footers below the last;
// every page after the first shows its number. Returns how many texts it saw.
int checkHeadersFooters(Score* score, const Recording& rec)
{
    int seen = 0;
    for (const Page* page : score->pages()) {
        const size_t p = size_t(page->no());
        const double sp = score->style().spatium();
        const double width = page->ldata()->bbox().width();
        RectF music;
        for (const System* s : page->systems()) {
            if (!s->measures().empty() && s->measures().front()->isMeasure()) {
                const RectF box = s->ldata()->bbox().translated(s->pagePos());
                music = music.isNull() ? box : music.united(box);
            }
        }
        bool numbered = false;
        for (size_t idx = 0; idx < 6; ++idx) {
            const Text* t = page->headerFooterText(idx);
            if (!t || !t->visible()) {
                continue;
            }
            ++seen;
            const std::string text = t->plainText().toStdString();
            numbered = numbered || (idx < 3 && text == std::to_string(p + 1));
            // A text run is recorded at its anchor point: the text counts as painted when a run
            // of it is anchored within its laid-out box, which is then its extent.
            RectF ink;
            const RectF at = t->ldata()->bbox().translated(t->pagePos());
            const RectF near = at.adjusted(-0.1 * sp, -0.1 * sp, 0.1 * sp, 0.1 * sp);
            for (const PaintedShape& s : rec.shapes) {
                if (s.page == p && !s.text.empty() && near.contains(s.box.topLeft())) {
                    ink = at;
                }
            }
            EXPECT_FALSE(ink.isNull()) << "a header or footer text is painted: \"" << text << "\" on page " << p + 1;
            if (ink.isNull()) {
                continue;
            }
            EXPECT_GE(ink.left(), page->lm() - 0.1 * sp) << "a header or footer stays inside the left margin: \"" << text
                                                         << "\" on page " << p + 1;
            EXPECT_LE(ink.right(), width - page->rm() + 0.1 * sp) << "a header or footer stays inside the right margin: \""
                                                                  << text << "\" on page " << p + 1;
            if (idx < 3) {
                EXPECT_GE(ink.top(), page->tm() - 0.1 * sp) << "a header stays inside the top margin: \"" << text << "\" on page "
                                                            << p + 1;
                if (!music.isNull()) {
                    EXPECT_LE(ink.bottom(), music.top()) << "a header stands above the music: \"" << text << "\" on page " << p + 1;
                }
            } else {
                EXPECT_LE(ink.bottom(), page->ldata()->bbox().height() - page->bm() + 0.1 * sp)
                    << "a footer stays inside the bottom margin: \"" << text << "\" on page " << p + 1;
                if (!music.isNull()) {
                    EXPECT_GE(ink.top(), music.bottom()) << "a footer stands below the music: \"" << text << "\" on page " << p + 1;
                }
            }
        }
        if (p > 0 && score->style().value(Sid::showHeader).value<bool>()) {
            EXPECT_TRUE(numbered) << "every page after the first shows its number in its header: page " << p + 1;
        }
    }
    return seen;
}

// Brackets and braces: each spans its staves from the top line of the first to the bottom line
// of the last; a bracket of an outer column stands left of the inner brackets whose staves it
// shares, without touching them; instrument names stay left of every bracket. Returns how
// many brackets it saw.
int checkBrackets(Score* score, const Recording& rec)
{
    int seen = 0;
    for (const Page* page : score->pages()) {
        const size_t p = size_t(page->no());
        for (const System* system : page->systems()) {
            struct Painted {
                const Bracket* bracket;
                RectF ink;
            };
            std::vector<Painted> painted;
            for (const Bracket* b : system->brackets()) {
                if (!b || !b->visible() || !b->bracketItem() || b->bracketType() == BracketType::NO_BRACKET) {
                    continue;
                }
                const double sp = b->spatium();
                const RectF area = b->ldata()->bbox().translated(b->pagePos());
                const RectF ink = inkIn(rec, p, area.adjusted(0.05 * sp, 0.05 * sp, -0.05 * sp, -0.05 * sp));
                EXPECT_FALSE(ink.isNull()) << "every bracket is painted: staves " << b->firstStaff() + 1 << " to "
                                           << b->lastStaff() + 1;
                if (ink.isNull()) {
                    continue;
                }
                ++seen;
                const double top = system->staffYpage(b->firstStaff());
                const Staff* last = score->staff(b->lastStaff());
                const double bottom = system->staffYpage(b->lastStaff()) + last->staffHeight(system->firstMeasure()->tick());
                EXPECT_LE(ink.top(), top + 0.1 * sp) << "a bracket reaches the top line of its first staff: staves "
                                                     << b->firstStaff() + 1 << " to " << b->lastStaff() + 1;
                EXPECT_GE(ink.bottom(), bottom - 0.1 * sp) << "a bracket reaches the bottom line of its last staff: staves "
                                                           << b->firstStaff() + 1 << " to " << b->lastStaff() + 1;
                painted.push_back({ b, ink });
            }
            for (const Painted& outer : painted) {
                for (const Painted& inner : painted) {
                    if (outer.bracket->bracketItem()->column() <= inner.bracket->bracketItem()->column()
                        || outer.bracket->lastStaff() < inner.bracket->firstStaff()
                        || inner.bracket->lastStaff() < outer.bracket->firstStaff()) {
                        continue;
                    }
                    EXPECT_LE(outer.ink.right(), inner.ink.left())
                        << "brackets nest in order: the outer column stands left of the inner one, clear of it: staves "
                        << outer.bracket->firstStaff() + 1 << " to " << outer.bracket->lastStaff() + 1 << " and "
                        << inner.bracket->firstStaff() + 1 << " to " << inner.bracket->lastStaff() + 1;
                }
            }
            double bracketsLeft = 1e300;
            for (const Painted& b : painted) {
                bracketsLeft = std::min(bracketsLeft, b.ink.left());
            }
            for (const SysStaff* ss : system->staves()) {
                for (const InstrumentName* name : ss->instrumentNames()) {
                    const RectF at = name->ldata()->bbox().translated(name->pagePos());
                    for (const PaintedShape& s : rec.shapes) {
                        if (s.page == p && !s.text.empty() && s.box.intersects(at)) {
                            EXPECT_LE(s.box.right(), bracketsLeft) << "an instrument name stays left of the brackets: \""
                                                                   << s.text << "\"";
                        }
                    }
                }
            }
        }
    }
    return seen;
}

// Drum notes: each head is the drum's own (a cross for cymbals), on the drum's line, and in two
// voices the upper voice's stems go up and the lower voice's down. Returns how many drum notes it
// saw.
int checkDrumNotes(Score* score, const Recording& rec)
{
    int seen = 0;
    forEachChordRest(score, [&](Measure* m, ChordRest* cr) {
        if (!cr->isChord() || !cr->staff()->isDrumStaff(cr->tick())) {
            return;
        }
        const Chord* chord = static_cast<const Chord*>(cr);
        const Drumset* drums = cr->part()->instrument(cr->tick())->drumset();
        if (!drums) {
            return;
        }
        const size_t page = pageOf(m);
        const StaffGeometry staff = staffGeometry(m, cr->staffIdx());
        for (const Note* note : chord->notes()) {
            if (!drums->isValid(note->pitch())) {
                continue;
            }
            ++seen;
            const PaintedGlyph* head = glyphAt(rec, page, note->pagePos(), "notehead");
            ASSERT_TRUE(head) << "every drum note paints its head: " << where(note);
            const bool cross = drums->noteHead(note->pitch()) == NoteHeadGroup::HEAD_CROSS;
            EXPECT_EQ(symStarts(head->sym, "noteheadX"), cross) << "a drum note shows its drum's head ("
                                                                << symName(head->sym) << "): " << where(note);
            EXPECT_NEAR(head->pos.y(), staff.top + drums->line(note->pitch()) * staff.lineDistance / 2, 0.1 * staff.lineDistance)
                << "a drum note stands on its drum's line: " << where(note);
        }
        if (m->hasVoices(cr->staffIdx(), cr->tick(), cr->actualTicks()) && chord->stem()) {
            EXPECT_EQ(chord->ldata()->up, cr->voice() == 0) << "in two voices the upper voice's stems go up, the lower's down: "
                                                     << where(chord);
        }
    });
    return seen;
}

// ---------------------------------------------------------------------------------------------
// Dynamics and hairpins of two voices, marks under tremolos, lyric words.
// ---------------------------------------------------------------------------------------------

// Where an item is painted: a tremolo's strokes as recorded; a text or a line by its box on the
// page, once the recording shows that something of it was painted there. Empty when nothing
// was painted.
RectF inkOf(const EngravingItem* item, const Recording& rec, size_t page)
{
    const double tol = 0.1 * item->spatium();
    const RectF box = item->ldata()->bbox().translated(item->pagePos());
    const RectF area = box.adjusted(-tol, -tol, tol, tol);
    RectF strokes;
    bool painted = false;
    for (const PaintedShape& s : rec.shapes) {
        if (s.page != page) {
            continue;
        }
        if (s.text.empty() && area.contains(s.box) && !s.box.isNull()) {
            strokes = strokes.isNull() ? s.box : strokes.united(s.box);
        }
        painted = painted || area.contains(s.box.topLeft());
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

bool overlap(const RectF& a, const RectF& b, double tol)
{
    const RectF both = a.intersected(b);
    return both.width() > tol && both.height() > tol;
}

struct Ink {
    RectF box;
    std::string what;
};

// No two dynamics, hairpins or staff texts of a staff overlap, whichever voices they belong
// to; and the dynamics and hairpins of one voice stand on one side of its staff in a system.
int checkDynamicsAndHairpins(Score* score, const Recording& rec)
{
    int seen = 0;
    std::map<std::tuple<const System*, staff_idx_t>, std::vector<Ink> > inks;
    std::map<std::tuple<const System*, staff_idx_t, track_idx_t, int>, std::vector<Ink> > sides;
    auto take = [&](const EngravingItem* e, const System* system, const std::string& what) {
        if (!e->visible() || e->ldata()->isSkipDraw() || !score->staff(e->staffIdx())->show()) {
            return;
        }
        const size_t page = pageOf(system);
        const RectF ink = inkOf(e, rec, page);
        EXPECT_FALSE(ink.isNull()) << "every dynamic, hairpin and staff text is painted: " << what;
        if (ink.isNull()) {
            return;
        }
        ++seen;
        inks[{ system, e->staffIdx() }].push_back({ ink, what });
        if (e->type() == ElementType::DYNAMIC || e->type() == ElementType::HAIRPIN_SEGMENT) {
            const EngravingItem* owner = e->type() == ElementType::HAIRPIN_SEGMENT ? static_cast<const SpannerSegment*>(e)->spanner() : e;
            const int assignment = int(owner->getProperty(Pid::VOICE_ASSIGNMENT).value<VoiceAssignment>());
            sides[{ system, e->staffIdx(), owner->track(), assignment }].push_back({ ink, what });
        }
    };
    forEachShownMeasure(score, [&](Measure* m) {
        for (Segment* s = m->first(); s; s = s->next()) {
            for (EngravingItem* a : s->annotations()) {
                if (a->type() == ElementType::DYNAMIC || a->type() == ElementType::STAFF_TEXT || a->type() == ElementType::EXPRESSION) {
                    take(a, m->system(), where(a));
                }
            }
        }
    });
    std::set<const System*> systems;
    forEachShownMeasure(score, [&](Measure* m) { systems.insert(m->system()); });
    for (const System* system : systems) {
        for (const SpannerSegment* ss : system->spannerSegments()) {
            if (ss->type() == ElementType::HAIRPIN_SEGMENT && ss->spanner()) {
                take(ss, system, std::string("hairpin starting at tick ") + std::to_string(ss->spanner()->tick().ticks())
                     + " on staff " + std::to_string(ss->staffIdx() + 1));
            }
        }
    }
    for (const auto& [key, list] : inks) {
        const double tol = 0.05 * std::get<0>(key)->spatium();
        for (size_t i = 0; i < list.size(); ++i) {
            for (size_t j = i + 1; j < list.size(); ++j) {
                EXPECT_FALSE(overlap(list[i].box, list[j].box, tol))
                    << "no two dynamics, hairpins or staff texts overlap: " << list[i].what << " and " << list[j].what;
            }
        }
    }
    for (const auto& [key, list] : sides) {
        const System* system = std::get<0>(key);
        const Measure* m = system->firstMeasure();
        const StaffGeometry staff = staffGeometry(m, std::get<1>(key));
        const double middle = (staff.top + staff.bottom()) / 2;
        for (const Ink& ink : list) {
            EXPECT_EQ(ink.box.center().y() < middle, list.front().box.center().y() < middle)
                << "a voice's dynamics and hairpins stand on one side of its staff: " << ink.what << " and "
                << list.front().what;
        }
    }
    return seen;
}

// An expression on the beat of a dynamic is never painted on that dynamic, whichever voice it
// belongs to; with the dynamic of its own voice (same side, same voice assignment) it reads as one
// line, "p dolce": it starts just after the dynamic's right edge, at the dynamic's height.
// Returns how many expressions it saw beside their own dynamic.
int checkExpressionsBesideDynamics(Score* score, const Recording& rec)
{
    int seen = 0;
    forEachShownMeasure(score, [&](Measure* m) {
        const size_t page = pageOf(m->system());
        for (Segment* s = m->first(); s; s = s->next()) {
            for (EngravingItem* a : s->annotations()) {
                if (a->type() != ElementType::EXPRESSION || !a->visible() || !a->autoplace()) {
                    continue;
                }
                const RectF expr = inkOf(a, rec, page);
                EXPECT_FALSE(expr.isNull()) << "the expression is painted: " << where(a);
                if (expr.isNull()) {
                    continue;
                }
                const double sp = a->spatium();
                std::vector<const EngravingItem*> dynamics;
                for (const Segment* beat : { static_cast<const Segment*>(s), static_cast<const Segment*>(m->findSegmentR(SegmentType::TimeTick, s->rtick())) }) {
                    if (!beat) {
                        continue;
                    }
                    for (const EngravingItem* d : beat->annotations()) {
                        if (d->type() == ElementType::DYNAMIC && d->staffIdx() == a->staffIdx() && d->visible()
                            && d->placement() == a->placement()) {
                            dynamics.push_back(d);
                        }
                    }
                }
                for (const EngravingItem* d : dynamics) {
                    const RectF dyn = inkOf(d, rec, page);
                    if (dyn.isNull()) {
                        continue;
                    }
                    EXPECT_FALSE(overlap(expr, dyn, 0.05 * sp))
                        << "an expression is not painted on a dynamic of its beat: " << where(a) << " and " << where(d);
                    if (d->track() != a->track()
                        || d->getProperty(Pid::VOICE_ASSIGNMENT) != a->getProperty(Pid::VOICE_ASSIGNMENT)) {
                        continue;
                    }
                    ++seen;
                    EXPECT_GE(expr.left(), dyn.right() - 0.05 * sp) << "the expression starts after its dynamic: " << where(a);
                    EXPECT_LE(expr.left(), dyn.right() + sp) << "the expression starts right after its dynamic: " << where(a);
                    EXPECT_TRUE(expr.center().y() > dyn.top() && expr.center().y() < dyn.bottom())
                        << "the expression stands on its dynamic's line: " << where(a);
                }
            }
        }
    });
    return seen;
}

// A tremolo's strokes are part of their note: no dynamic, fingering, lyric or staff text is
// painted over them. Returns how many marks it saw by stemless tremolo notes.
int checkMarksClearOfTremolos(Score* score, const Recording& rec)
{
    int seen = 0;
    forEachChordRest(score, [&](Measure* m, ChordRest* cr) {
        const Chord* chord = cr->isChord() ? static_cast<const Chord*>(cr) : nullptr;
        const TremoloSingleChord* trem = chord ? chord->tremoloSingleChord() : nullptr;
        if (!trem || (chord->stem() && !chord->noStem()) || !onStandardStaff(cr)) {
            return;
        }
        const size_t page = pageOf(m);
        const RectF strokes = inkOf(trem, rec, page);
        ASSERT_FALSE(strokes.isNull()) << "a tremolo paints its strokes: " << where(chord);
        std::vector<const EngravingItem*> marks;
        for (const EngravingItem* a : chord->segment()->annotations()) {
            if (a->staffIdx() == chord->staffIdx() && (a->type() == ElementType::DYNAMIC || a->type() == ElementType::STAFF_TEXT)) {
                marks.push_back(a);
            }
        }
        for (const Lyrics* l : chord->lyrics()) {
            marks.push_back(l);
        }
        for (const Note* n : chord->notes()) {
            for (const EngravingItem* e : n->el()) {
                if (e->type() == ElementType::FINGERING) {
                    marks.push_back(e);
                }
            }
        }
        for (const EngravingItem* mark : marks) {
            const RectF ink = inkOf(mark, rec, page);
            EXPECT_FALSE(ink.isNull()) << "a mark by a tremolo note is painted: " << where(mark);
            ++seen;
            EXPECT_FALSE(overlap(ink, strokes, 0.05 * chord->spatium()))
                << "no mark is painted over a tremolo's strokes: " << where(mark) << " by " << where(chord);
        }
    });
    return seen;
}

// Words of one verse stand at least a word space apart: between the last syllable of a word
// and the next syllable of its verse lies the width of a space in the lyric's font. Returns how
// many word gaps it measured.
int checkLyricWordSpaces(Score* score, const Recording& rec)
{
    int seen = 0;
    std::map<std::tuple<const System*, track_idx_t, int>, std::vector<const Lyrics*> > verses;
    forEachChordRest(score, [&](Measure* m, ChordRest* cr) {
        for (const Lyrics* l : cr->lyrics()) {
            if (l->visible() && !l->plainText().empty()) {
                verses[{ m->system(), cr->track(), l->verse() }].push_back(l);
            }
        }
    });
    for (auto& [key, list] : verses) {
        std::sort(list.begin(), list.end(), [](const Lyrics* a, const Lyrics* b) { return a->pageX() < b->pageX(); });
        const size_t page = pageOf(std::get<0>(key));
        for (size_t i = 0; i + 1 < list.size(); ++i) {
            const Lyrics* a = list[i];
            if (a->syllabic() != LyricsSyllabic::SINGLE && a->syllabic() != LyricsSyllabic::END) {
                continue;
            }
            const RectF left = inkOf(a, rec, page);
            const RectF right = inkOf(list[i + 1], rec, page);
            EXPECT_FALSE(left.isNull() || right.isNull()) << "every syllable is painted: " << where(a);
            if (left.isNull() || right.isNull()) {
                continue;
            }
            ++seen;
            const double space = a->fontMetrics().horizontalAdvance(U' ');
            EXPECT_GE(right.left() - left.right(), 0.95 * space)
                << "lyric words stand at least a word space apart: \"" << a->plainText().toStdString() << "\" and \""
                << list[i + 1]->plainText().toStdString() << "\", " << where(a);
        }
    }
    return seen;
}

// ---------------------------------------------------------------------------------------------
// Lines (trills, octave lines, pedals, glissandos, text lines, hairpins) and the fingerings of
// one chord.
// ---------------------------------------------------------------------------------------------

// The fingerings of one chord on one side stand one above the other, none painted over
// another. Returns how many fingerings of chords with more than one it saw.
int checkChordFingeringsApart(Score* score, const Recording& rec)
{
    int seen = 0;
    forEachChordRest(score, [&](Measure* m, ChordRest* cr) {
        if (!cr->isChord() || !onStandardStaff(cr)) {
            return;
        }
        const size_t page = pageOf(m);
        std::vector<std::pair<const Fingering*, RectF> > painted;
        for (const Note* n : static_cast<const Chord*>(cr)->notes()) {
            for (const EngravingItem* e : n->el()) {
                if (e->type() == ElementType::FINGERING && e->visible() && !e->ldata()->isSkipDraw()) {
                    const Fingering* f = static_cast<const Fingering*>(e);
                    painted.emplace_back(f, paintedTextBox(f, rec, page));
                }
            }
        }
        if (painted.size() < 2) {
            return;
        }
        for (size_t i = 0; i < painted.size(); ++i) {
            EXPECT_FALSE(painted[i].second.isNull()) << "every fingering is painted: " << where(painted[i].first);
            ++seen;
            for (size_t j = i + 1; j < painted.size(); ++j) {
                EXPECT_FALSE(overlaps(painted[i].second, painted[j].second, 0.05 * cr->spatium()))
                    << "fingerings of one chord do not overlap one another: \""
                    << painted[i].first->plainText().toStdString() << "\" and \""
                    << painted[j].first->plainText().toStdString() << "\", " << where(cr);
            }
        }
    });
    return seen;
}

// What a line paints, read from the recording within its laid-out box: glyphs, strokes (the
// sides of polylines as strokes too) and the origins of texts; each piece's box apart.
struct LineInk {
    RectF box;
    std::vector<RectF> pieces;
    std::vector<const PaintedGlyph*> glyphs;
    std::vector<std::pair<PointF, PointF> > strokes;
    std::vector<bool> dashed;
};

// Strokes count as pieces of the given thickness.
LineInk lineInk(const Recording& rec, size_t page, const RectF& area, double thickness)
{
    LineInk ink;
    auto add = [&](const RectF& r) {
        ink.pieces.push_back(r);
        ink.box = ink.box.isNull() ? r : ink.box.united(r);
    };
    auto stroke = [&](const PointF& p, const PointF& q, bool dashed) {
        ink.strokes.emplace_back(p, q);
        ink.dashed.push_back(dashed);
        add(RectF(std::min(p.x(), q.x()), std::min(p.y(), q.y()), std::fabs(p.x() - q.x()), std::fabs(p.y() - q.y()))
                .adjusted(-thickness / 2, -thickness / 2, thickness / 2, thickness / 2));
    };
    // The notes a line's box takes in are not the line's: heads, stems and ledger lines.
    for (const PaintedGlyph& g : rec.glyphs) {
        if (g.page == page && area.contains(g.box) && !symStarts(g.sym, "notehead")) {
            ink.glyphs.push_back(&g);
            add(g.box);
        }
    }
    for (const PaintedLine& l : rec.lines) {
        const double dx = std::fabs(l.p1.x() - l.p2.x());
        const double dy = std::fabs(l.p1.y() - l.p2.y());
        const bool stemOrLedger = !l.dashed && ((dx < 0.01 * thickness && dy > 20 * thickness) || (dy < 0.01 * thickness && dx < 25 * thickness));
        if (l.page == page && area.contains(l.p1) && area.contains(l.p2) && !stemOrLedger) {
            stroke(l.p1, l.p2, l.dashed);
        }
    }
    for (const PaintedShape& s : rec.shapes) {
        if (s.page != page || s.points.empty()
            || !std::all_of(s.points.begin(), s.points.end(), [&](const PointF& q) { return area.contains(q); })) {
            continue;
        }
        for (size_t i = 0; i + 1 < s.points.size(); ++i) {
            stroke(s.points[i], s.points[i + 1], false);
        }
    }
    std::sort(ink.glyphs.begin(), ink.glyphs.end(), [](const PaintedGlyph* a, const PaintedGlyph* b) {
        return a->box.left() < b->box.left();
    });
    return ink;
}

// A vertical stroke of the ink whose x lies within tol of x: its top and bottom, or none.
std::optional<std::pair<double, double> > verticalStrokeNear(const LineInk& ink, double x, double tol)
{
    for (const auto& [a, b] : ink.strokes) {
        if (std::fabs(a.x() - b.x()) < 0.1 * tol && std::fabs(a.x() - x) < tol && std::fabs(a.y() - b.y()) > tol) {
            return std::make_pair(std::min(a.y(), b.y()), std::max(a.y(), b.y()));
        }
    }
    return std::nullopt;
}

std::string lineName(const SpannerSegment* ss)
{
    const Spanner* sp = ss->spanner();
    return std::string(sp->typeName()) + " on staff " + std::to_string(sp->staffIdx() + 1) + " from tick "
           + std::to_string(sp->tick().ticks()) + " to " + std::to_string(sp->tick2().ticks());
}

// Lines as a player reads them. A trill line starts with the trill sign over its note and its
// wavy line runs on past the last note it governs, stopping short of the next one; an octave
// line's "8va" (or "8vb") stands at its first note, above (below) the notes it governs, with a
// dashed line on to a hook toward the notes at its last one; pedal marks stand below the staff
// and below the notes, "Ped." at the first note and a hook up at the end; a glissando runs from
// head to head; a text line's text stands at its first note with the line after it. No line
// other than a glissando touches a note head of its staff, and no two lines of a staff
// overlap. Returns how many line segments it checked.
int checkLines(Score* score, const Recording& rec)
{
    int seen = 0;
    for (const Page* pg : score->pages()) {
        const size_t page = size_t(pg->no());
        for (const System* system : pg->systems()) {
            struct Head {
                const Note* note;
                RectF box;
            };
            std::map<staff_idx_t, std::vector<Head> > heads;
            for (const MeasureBase* mb : system->measures()) {
                if (!mb->isMeasure()) {
                    continue;
                }
                const Measure* m = static_cast<const Measure*>(mb);
                for (const Segment* s = m->first(SegmentType::ChordRest); s; s = s->next(SegmentType::ChordRest)) {
                    for (const EngravingItem* e : s->elist()) {
                        if (!e || !e->isChord() || !e->visible()) {
                            continue;
                        }
                        for (const Note* n : static_cast<const Chord*>(e)->notes()) {
                            if (const PaintedGlyph* head = glyphAt(rec, page, n->pagePos(), "notehead")) {
                                heads[n->chord()->vStaffIdx()].push_back({ n, head->box });
                            }
                        }
                    }
                }
            }
            // The heads of the chords a line governs, in time order.
            auto governed = [&](const Spanner* sp) {
                std::vector<Head> list;
                for (const Head& h : heads[sp->staffIdx()]) {
                    const Fraction t = h.note->chord()->tick();
                    if (t >= sp->tick() && t < sp->tick2()) {
                        list.push_back(h);
                    }
                }
                std::sort(list.begin(), list.end(), [](const Head& a, const Head& b) { return a.box.left() < b.box.left(); });
                return list;
            };
            std::map<staff_idx_t, std::vector<std::pair<const SpannerSegment*, std::vector<RectF> > > > staffLines;
            // One line segment; a lambda so that a missing part stops its checks alone.
            auto checkSegment = [&](const SpannerSegment* ss) {
                const ElementType type = ss->type();
                if (!ss->visible() || (type != ElementType::TRILL_SEGMENT && type != ElementType::OTTAVA_SEGMENT
                                       && type != ElementType::PEDAL_SEGMENT && type != ElementType::GLISSANDO_SEGMENT
                                       && type != ElementType::TEXTLINE_SEGMENT && type != ElementType::HAIRPIN_SEGMENT)) {
                    return;
                }
                const Spanner* spanner = ss->spanner();
                const double sp = ss->spatium();
                const RectF area = ss->ldata()->bbox().translated(ss->pagePos()).adjusted(-0.1 * sp, -0.1 * sp, 0.1 * sp, 0.1 * sp);
                const LineInk ink = lineInk(rec, page, area, 0.1 * sp);
                EXPECT_FALSE(ink.box.isNull()) << "every line is painted: " << lineName(ss);
                if (ink.box.isNull()) {
                    return;
                }
                ++seen;
                const staff_idx_t staffIdx = spanner->staffIdx();
                const double staffTop = system->staffYpage(staffIdx);
                const double staffBottom = staffTop + score->staff(staffIdx)->staffHeight(spanner->tick());
                const std::vector<Head> notes = governed(spanner);
                RectF first;
                RectF last;
                for (const Head& h : notes) {
                    if (h.note->chord() == notes.front().note->chord()) {
                        first = first.isNull() ? h.box : first.united(h.box);
                    }
                    if (h.note->chord() == notes.back().note->chord()) {
                        last = last.isNull() ? h.box : last.united(h.box);
                    }
                }
                double notesTop = 1e300;
                double notesBottom = -1e300;
                for (const Head& h : notes) {
                    notesTop = std::min(notesTop, h.box.top());
                    notesBottom = std::max(notesBottom, h.box.bottom());
                }
                const bool starts = ss->isSingleBeginType();
                const bool ends = ss->isSingleEndType();

                if (type == ElementType::TRILL_SEGMENT) {
                    const Trill* trill = static_cast<const Trill*>(spanner);
                    EXPECT_LE(ink.box.bottom(), std::min(staffTop, notesTop) + 0.05 * sp)
                        << "a trill line stands above the staff and its notes: " << lineName(ss);
                    std::vector<const PaintedGlyph*> wiggles;
                    for (const PaintedGlyph* g : ink.glyphs) {
                        if (g->sym == SymId::wiggleTrill) {
                            wiggles.push_back(g);
                        }
                    }
                    ASSERT_FALSE(wiggles.empty()) << "a trill line paints its wavy line: " << lineName(ss);
                    if (starts && trill->trillType() == TrillType::TRILL_LINE && !first.isNull()) {
                        ASSERT_FALSE(ink.glyphs.empty());
                        const PaintedGlyph* sign = ink.glyphs.front();
                        EXPECT_EQ(symName(sign->sym), symName(SymId::ornamentTrill))
                            << "a trill line starts with the trill sign: " << lineName(ss);
                        EXPECT_NEAR(sign->box.left(), first.left(), 0.75 * sp)
                            << "the trill sign stands over the first note of its line: " << lineName(ss);
                        EXPECT_GE(wiggles.front()->box.left(), sign->box.right() - 0.3 * sp)
                            << "the wavy line follows the trill sign: " << lineName(ss);
                        EXPECT_LE(wiggles.front()->box.left(), sign->box.right() + 0.8 * sp)
                            << "the wavy line follows the trill sign: " << lineName(ss);
                    }
                    if (ends && !last.isNull()) {
                        EXPECT_GE(wiggles.back()->box.right(), last.right())
                            << "a trill's wavy line runs on past the last note it governs: " << lineName(ss);
                        for (const Head& h : heads[staffIdx]) {
                            if (h.note->chord()->tick() >= spanner->tick2()) {
                                EXPECT_LE(wiggles.back()->box.right(), h.box.left())
                                    << "a trill's wavy line stops short of the next note: " << lineName(ss);
                                break;
                            }
                        }
                    }
                } else if (type == ElementType::OTTAVA_SEGMENT) {
                    const Ottava* ottava = static_cast<const Ottava*>(spanner);
                    const bool above = ottava->ottavaType() == OttavaType::OTTAVA_8VA || ottava->ottavaType() == OttavaType::OTTAVA_15MA
                                       || ottava->ottavaType() == OttavaType::OTTAVA_22MA;
                    for (const RectF& piece : ink.pieces) {
                        for (const Head& h : notes) {
                            if (piece.right() <= h.box.left() || piece.left() >= h.box.right()) {
                                continue;
                            }
                            EXPECT_TRUE(above ? piece.bottom() <= h.box.top() : piece.top() >= h.box.bottom())
                                << (above ? "an octave line up stands above the notes it governs: "
                                          : "an octave line down stands below the notes it governs: ")
                                << lineName(ss) << " and " << where(h.note);
                        }
                    }
                    EXPECT_TRUE(std::any_of(ink.dashed.begin(), ink.dashed.end(), [](bool d) { return d; }))
                        << "an octave line is dashed: " << lineName(ss);
                    if (starts && !first.isNull()) {
                        ASSERT_FALSE(ink.glyphs.empty()) << "an octave line paints its text: " << lineName(ss);
                        EXPECT_NEAR(ink.glyphs.front()->box.left(), first.left(), 0.75 * sp)
                            << "an octave line's text stands at its first note: " << lineName(ss);
                    }
                    if (ends && !last.isNull()) {
                        const auto hook = verticalStrokeNear(ink, ink.box.right(), 0.3 * sp);
                        ASSERT_TRUE(hook) << "an octave line ends with a hook: " << lineName(ss);
                        EXPECT_GE(ink.box.right(), last.right() - 0.3 * sp) << "an octave line reaches its last note: " << lineName(ss);
                        const double lineY = above ? ink.box.top() : ink.box.bottom();
                        EXPECT_TRUE(above ? hook->first <= lineY + 0.2 * sp : hook->second >= lineY - 0.2 * sp)
                            << "an octave line's hook turns toward the notes: " << lineName(ss);
                    }
                } else if (type == ElementType::PEDAL_SEGMENT) {
                    EXPECT_GE(ink.box.top(), std::max(staffBottom, notesBottom) - 0.05 * sp)
                        << "pedal marks stand below the staff and its notes: " << lineName(ss);
                    if (starts && !first.isNull()) {
                        ASSERT_FALSE(ink.glyphs.empty()) << "a pedal line starts with its mark: " << lineName(ss);
                        EXPECT_EQ(symName(ink.glyphs.front()->sym), symName(SymId::keyboardPedalPed))
                            << "a pedal line starts with \"Ped.\": " << lineName(ss);
                        EXPECT_NEAR(ink.glyphs.front()->box.left(), first.left(), 0.75 * sp)
                            << "\"Ped.\" stands at the first note of its line: " << lineName(ss);
                    }
                    if (ends && !last.isNull()) {
                        const auto hook = verticalStrokeNear(ink, ink.box.right(), 0.3 * sp);
                        ASSERT_TRUE(hook) << "a pedal line ends with a hook: " << lineName(ss);
                        EXPECT_NEAR(hook->second, ink.box.bottom(), 0.2 * sp) << "a pedal line's hook goes up from the line: "
                                                                              << lineName(ss);
                        EXPECT_GE(ink.box.right(), last.right()) << "a pedal line is held past its last note: " << lineName(ss);
                    }
                } else if (type == ElementType::GLISSANDO_SEGMENT) {
                    const EngravingItem* from = spanner->startElement();
                    const EngravingItem* to = spanner->endElement();
                    if (!from || !to || !from->isNote() || !to->isNote()) {
                        return;
                    }
                    const PaintedGlyph* h1 = glyphAt(rec, page, from->pagePos(), "notehead");
                    const PaintedGlyph* h2 = glyphAt(rec, page, to->pagePos(), "notehead");
                    ASSERT_TRUE(h1 && h2) << "a glissando's notes are painted: " << lineName(ss);
                    // The glissando's own stroke is the slanted one: stems, ledger and staff lines are
                    // upright or level.
                    const std::pair<PointF, PointF>* stroke = nullptr;
                    for (const auto& st : ink.strokes) {
                        if (std::fabs(st.second.x() - st.first.x()) > 0.5 * sp && std::fabs(st.second.y() - st.first.y()) > 0.1 * sp) {
                            stroke = &st;
                        }
                    }
                    ASSERT_TRUE(stroke) << "a glissando paints its line: " << lineName(ss);
                    const PointF a = stroke->first.x() < stroke->second.x() ? stroke->first : stroke->second;
                    const PointF b = stroke->first.x() < stroke->second.x() ? stroke->second : stroke->first;
                    EXPECT_GE(a.x(), h1->box.right() - 0.05 * sp) << "a glissando starts right of its first head: " << lineName(ss);
                    EXPECT_LE(a.x(), h1->box.right() + 1.5 * sp) << "a glissando starts at its first head: " << lineName(ss);
                    EXPECT_LE(b.x(), h2->box.left() + 0.05 * sp) << "a glissando ends left of its last head: " << lineName(ss);
                    EXPECT_GE(b.x(), h2->box.left() - 1.5 * sp) << "a glissando ends at its last head: " << lineName(ss);
                    EXPECT_NEAR(a.y(), h1->box.center().y(), sp) << "a glissando leaves its first head at its height: " << lineName(ss);
                    EXPECT_NEAR(b.y(), h2->box.center().y(), sp) << "a glissando reaches its last head at its height: " << lineName(ss);
                    return; // a glissando meets its heads by design
                } else if (type == ElementType::TEXTLINE_SEGMENT) {
                    const TextLineBaseSegment* tls = static_cast<const TextLineBaseSegment*>(ss);
                    if (starts && tls->text() && !tls->text()->plainText().empty() && !first.isNull()) {
                        const RectF textBox = paintedTextBox(tls->text(), rec, page);
                        ASSERT_FALSE(textBox.isNull()) << "a text line paints its text: " << lineName(ss);
                        EXPECT_NEAR(textBox.left(), first.left(), 0.75 * sp) << "a text line's text stands at its first note: "
                                                                             << lineName(ss);
                        for (const auto& [a, b] : ink.strokes) {
                            EXPECT_GE(std::min(a.x(), b.x()), textBox.right() - 0.05 * sp)
                                << "a text line's line starts after its text: " << lineName(ss);
                        }
                    }
                }
                const bool placedAbove = ss->placeAbove();
                if (type == ElementType::HAIRPIN_SEGMENT || type == ElementType::TEXTLINE_SEGMENT) {
                    EXPECT_TRUE(placedAbove ? ink.box.bottom() <= staffTop + 0.05 * sp : ink.box.top() >= staffBottom - 0.05 * sp)
                        << "a line stands outside the staff on its side: " << lineName(ss);
                }
                for (const RectF& piece : ink.pieces) {
                    for (const Head& h : heads[staffIdx]) {
                        EXPECT_FALSE(overlaps(piece, h.box, 0.05 * sp)) << "a line stays clear of the notes: " << lineName(ss)
                                                                        << " and " << where(h.note);
                    }
                    for (const auto& [other, otherInk] : staffLines[staffIdx]) {
                        for (const RectF& otherPiece : otherInk) {
                            EXPECT_FALSE(overlaps(piece, otherPiece, 0.05 * sp))
                                << "lines of one staff do not overlap: " << lineName(ss) << " and " << lineName(other);
                        }
                    }
                }
                staffLines[staffIdx].emplace_back(ss, ink.pieces);
            };
            for (const SpannerSegment* ss : system->spannerSegments()) {
                checkSegment(ss);
            }
        }
    }
    return seen;
}

// ---------------------------------------------------------------------------------------------
// The SVG writer paints what the page painting paints.
// ---------------------------------------------------------------------------------------------

long roundTenth(double v)
{
    return std::lround(v * 10.0);
}

// Glyphs by symbol and place; lines, with horizontal strokes of one width and height merged
// (the SVG writer joins the staff lines of a run of measures into one stroke); shapes by box.
std::multiset<std::string> paintedItems(const Recording& rec)
{
    std::multiset<std::string> out;
    for (const PaintedGlyph& g : rec.glyphs) {
        out.insert("glyph p" + std::to_string(g.page) + " " + symName(g.sym) + " " + std::to_string(roundTenth(g.pos.x())) + ","
                   + std::to_string(roundTenth(g.pos.y())));
    }
    std::map<std::tuple<size_t, long, long>, std::vector<std::pair<double, double> > > horizontal;
    for (const PaintedLine& l : rec.lines) {
        if (std::fabs(l.p1.y() - l.p2.y()) < 0.01) {
            horizontal[{ l.page, roundTenth(l.p1.y()), roundTenth(l.width) }].push_back(
                { std::min(l.p1.x(), l.p2.x()), std::max(l.p1.x(), l.p2.x()) });
        } else {
            out.insert("line p" + std::to_string(l.page) + " " + std::to_string(roundTenth(l.p1.x())) + ","
                       + std::to_string(roundTenth(l.p1.y())) + "-" + std::to_string(roundTenth(l.p2.x())) + ","
                       + std::to_string(roundTenth(l.p2.y())) + " w" + std::to_string(roundTenth(l.width)));
        }
    }
    for (auto& [key, spans] : horizontal) {
        std::sort(spans.begin(), spans.end());
        std::vector<std::pair<double, double> > merged;
        for (const auto& s : spans) {
            if (!merged.empty() && s.first <= merged.back().second + 0.5) {
                merged.back().second = std::max(merged.back().second, s.second);
            } else {
                merged.push_back(s);
            }
        }
        for (const auto& s : merged) {
            out.insert("hline p" + std::to_string(std::get<0>(key)) + " y" + std::to_string(std::get<1>(key)) + " "
                       + std::to_string(roundTenth(s.first)) + "-" + std::to_string(roundTenth(s.second)) + " w"
                       + std::to_string(std::get<2>(key)));
        }
    }
    for (const PaintedShape& s : rec.shapes) {
        out.insert("shape p" + std::to_string(s.page) + " " + std::to_string(roundTenth(s.box.x())) + ","
                   + std::to_string(roundTenth(s.box.y())) + " " + std::to_string(roundTenth(s.box.width())) + "x"
                   + std::to_string(roundTenth(s.box.height())) + " " + s.text);
    }
    return out;
}

void checkSvgPaintsAsPdf(const Recording& pdf, const Recording& svg)
{
    const std::multiset<std::string> a = paintedItems(pdf);
    const std::multiset<std::string> b = paintedItems(svg);
    std::vector<std::string> onlyPdf;
    std::vector<std::string> onlySvg;
    std::set_difference(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(onlyPdf));
    std::set_difference(b.begin(), b.end(), a.begin(), a.end(), std::back_inserter(onlySvg));
    auto list = [](const std::vector<std::string>& v) {
        std::string s;
        for (size_t i = 0; i < v.size() && i < 12; ++i) {
            s += "\n  " + v[i];
        }
        return s;
    };
    EXPECT_TRUE(onlyPdf.empty() && onlySvg.empty())
        << "the SVG writer paints the items the PDF painting paints, in the same places;\nonly in the PDF:" << list(onlyPdf)
        << "\nonly in the SVG:" << list(onlySvg);
}

// ---------------------------------------------------------------------------------------------
// The gallery.
// ---------------------------------------------------------------------------------------------

// What each score must show at least, so that a rule that finds nothing to check fails.
struct GalleryCase {
    const char* file;
    size_t pages;
    int dotted;
    int flagged;
    int signatures;
    int finalBarLines;
    int mmRests;
    int fewLineStaffItems = 0;
    int tiesAtFlags = 0;
    int fingerings = 0;
    // Everyday notation; rows before these leave them at zero.
    int marks = 0;
    int lines = 0;
    int clefChanges = 0;
    int transposedNotes = 0;
    int smallNotes = 0;
    int arpeggios = 0;
    int headersFooters = 0;
    int brackets = 0;
    int drumNotes = 0;
    int dynamicsAndLines = 0;
    int marksByTremolos = 0;
    int lyricWordGaps = 0;
    int chordFingerings = 0;
    int lineChecks = 0;
    int expressionsByDynamics = 0;
};

const GalleryCase GALLERY[] = {
    // dotted notes, chords and rests: single and double dots, lines and spaces, two voices
    { "dots.tvxs", 1, 14, 9, 1, 1, 0 },
    // unbeamed eighths to 32nds up and down, chords, grace notes with flags
    { "flags.tvxs", 1, 1, 18, 1, 1, 0 },
    // line, section and page breaks: none of them adds a page
    { "breaks.tvxs", 1, 1, 0, 4, 2, 0 },
    // key changes to and from C major, mid-line and at a system's end; mid-line time changes
    { "keys.tvxs", 1, 0, 0, 12, 1, 0 },
    // choir over a braced piano; lyrics with hyphens and melismas; bar lines joined per staff
    { "choir.tvxs", 1, 0, 0, 4, 4, 0 },
    // multi-measure rests around a rehearsal mark
    { "mmrests.tvxs", 1, 0, 0, 1, 1, 2 },
    // tuplets and clusters
    { "tuplets.tvxs", 1, 0, 0, 1, 1, 0 },
    // repeats and voltas with key and time changes
    { "repeats.tvxs", 1, 0, 0, 8, 1, 0 },
    // guitar with chord symbols over a tablature staff
    { "guitar.tvxs", 1, 1, 0, 2, 2, 0 },
    // two voices with grace notes over a cross-staff beam on a braced piano
    { "crossstaff.tvxs", 1, 1, 2, 2, 2, 0 },
    // percussion staves of one, two and three lines over a four-line bass tablature
    { .file = "percussion.tvxs", .pages = 1, .dotted = 0, .flagged = 0, .signatures = 4, .finalBarLines = 0, .mmRests = 0,
      .fewLineStaffItems = 76 },
    // a two-voice keyboard passage with tied flagged notes on both sides of the stems
    { .file = "ties.tvxs", .pages = 1, .dotted = 9, .flagged = 40, .signatures = 2, .finalBarLines = 2, .mmRests = 0,
      .tiesAtFlags = 20 },
    // fingerings of both voices beside rests of the other on a braced piano
    { .file = "fingering.tvxs", .pages = 1, .dotted = 0, .flagged = 0, .signatures = 2, .finalBarLines = 2, .mmRests = 0,
      .fingerings = 22, .chordFingerings = 8 },
    // articulations and ornaments above and below, on chords and in two voices
    { .file = "marks.tvxs", .pages = 1, .dotted = 0, .flagged = 0, .signatures = 1, .finalBarLines = 0, .mmRests = 0, .marks = 29 },
    // clef changes mid-measure and at a system's start; clarinet and horn at written pitch
    { .file = "clefs.tvxs", .pages = 1, .dotted = 6, .flagged = 0, .signatures = 3, .finalBarLines = 3, .mmRests = 0, .clefChanges = 3, .transposedNotes = 20 },
    // arpeggios on one and two staves, cue-size notes, grace notes after, beams over rests
    { .file = "smallnotes.tvxs", .pages = 1, .dotted = 0, .flagged = 0, .signatures = 2, .finalBarLines = 2, .mmRests = 0, .smallNotes = 7, .arpeggios = 6 },
    // a drum set in two voices with cymbals, snare, toms and bass drum
    { .file = "drumset.tvxs", .pages = 1, .dotted = 0, .flagged = 0, .signatures = 1, .finalBarLines = 0, .mmRests = 0, .drumNotes = 60 },
    // an orchestral page: woodwinds, brass and strings bracketed, the violins sub-bracketed
    { .file = "orchestra.tvxs", .pages = 1, .dotted = 0, .flagged = 0, .signatures = 12, .finalBarLines = 12, .mmRests = 0, .transposedNotes = 30, .brackets = 4 },
    // a song over two pages with title headers, page numbers and a copyright footer
    { .file = "song.tvxs", .pages = 2, .dotted = 0, .flagged = 0, .signatures = 3, .finalBarLines = 3, .mmRests = 0, .headersFooters = 3 },
    // two voices on one staff with dynamics and hairpins, for all voices and for each voice
    { .file = "dynamics.tvxs", .pages = 1, .dotted = 0, .flagged = 0, .signatures = 1, .finalBarLines = 1, .mmRests = 0, .dynamicsAndLines = 24 },
    // whole notes with tremolo strokes and a dynamic, fingering, lyric or staff text under them
    { .file = "tremolos.tvxs", .pages = 1, .dotted = 0, .flagged = 0, .signatures = 1, .finalBarLines = 1, .mmRests = 0, .marksByTremolos = 10 },
    // a verse of lyrics under eighths
    { .file = "lyricwords.tvxs", .pages = 1, .dotted = 0, .flagged = 0, .signatures = 1, .finalBarLines = 1, .mmRests = 0, .lyricWordGaps = 24 },
    // trills, octave lines up and down, pedals, a glissando, a text line and hairpins on a piano
    { .file = "lines.tvxs", .pages = 1, .dotted = 0, .flagged = 0, .signatures = 2, .finalBarLines = 2, .mmRests = 0,
      .lineChecks = 11 },
    // dynamics followed by expressions above and below, by a low note, at a hairpin's ends, in
    // two voices, and one voice's expression on the other voice's dynamic
    { .file = "expressions.tvxs", .pages = 1, .dotted = 0, .flagged = 0, .signatures = 1, .finalBarLines = 1, .mmRests = 0,
      .dynamicsAndLines = 23, .expressionsByDynamics = 9 },
};
}

// One table over the gallery: each score is loaded through the preview's road, painted as the
// PDF writer paints it, and read back rule by rule; its SVG painting must be the same.
TEST(GalleryTests, every_gallery_score_paints_what_a_reader_of_the_music_expects)
{
    for (const GalleryCase& c : GALLERY) {
        SCOPED_TRACE(c.file);
        const tes::project::INotationProjectPtr project = galleryLoad(GALLERY_DIR + c.file);
        ASSERT_TRUE(project) << "the gallery score loads";
        Score* score = project->masterNotation()->masterScore();
        const Recording pdf = galleryPaintPdf(project->masterNotation()->notation());

        EXPECT_EQ(score->npages(), c.pages) << "a page ends at a page break or when the next system does not fit";
        EXPECT_EQ(pdf.pages, c.pages) << "every page is painted once";

        const int dots = checkDots(score, pdf);
        const int flags = checkFlags(score, pdf);
        const int sigs = checkSignatures(score, pdf);
        const int bars = checkFinalBarLines(score, pdf);
        const int mm = checkMMRests(score, pdf);
        const int fewLines = checkFewLineStaves(score, pdf);
        const int tiesAtFlags = checkTiesClearOfFlags(score, pdf);
        const int fingerings = checkFingerings(score, pdf);
        const int dyn = checkDynamicsAndHairpins(score, pdf);
        const int trem = checkMarksClearOfTremolos(score, pdf);
        const int words = checkLyricWordSpaces(score, pdf);
        EXPECT_GE(dots, c.dotted) << "the score shows its dotted chord-rests";
        EXPECT_GE(flags, c.flagged) << "the score shows its flagged chords";
        EXPECT_GE(sigs, c.signatures) << "the score shows its key and time signatures";
        EXPECT_GE(bars, c.finalBarLines) << "the score shows its final bar lines";
        EXPECT_GE(mm, c.mmRests) << "the score shows its multi-measure rests";
        EXPECT_GE(fewLines, c.fewLineStaffItems) << "the score shows its staves of few lines and their items";
        EXPECT_GE(tiesAtFlags, c.tiesAtFlags) << "the score shows its ties at flagged notes";
        EXPECT_GE(fingerings, c.fingerings) << "the score shows its fingerings";

        EXPECT_GE(checkMarks(score, pdf), c.marks) << "the score shows its articulations and ornaments";
        EXPECT_GE(checkClefChanges(score, pdf), c.clefChanges) << "the score shows its clef changes";
        EXPECT_GE(checkWrittenPitches(score, pdf), c.transposedNotes) << "the score shows its transposing instruments";
        EXPECT_GE(checkSmallNotes(score, pdf), c.smallNotes) << "the score shows its cue and grace notes";
        EXPECT_GE(checkArpeggios(score, pdf), c.arpeggios) << "the score shows its arpeggios";
        EXPECT_GE(checkHeadersFooters(score, pdf), c.headersFooters) << "the score shows its headers and footers";
        EXPECT_GE(checkBrackets(score, pdf), c.brackets) << "the score shows its brackets";
        EXPECT_GE(checkDrumNotes(score, pdf), c.drumNotes) << "the score shows its drum notes";
        EXPECT_GE(dyn, c.dynamicsAndLines) << "the score shows its dynamics, hairpins and staff texts";
        EXPECT_GE(trem, c.marksByTremolos) << "the score shows its marks by tremolo notes";
        EXPECT_GE(words, c.lyricWordGaps) << "the score shows its lyric words";
        EXPECT_GE(checkChordFingeringsApart(score, pdf), c.chordFingerings) << "the score shows its chords with fingerings";
        EXPECT_GE(checkLines(score, pdf), c.lineChecks) << "the score shows its lines";
        EXPECT_GE(checkExpressionsBesideDynamics(score, pdf), c.expressionsByDynamics)
            << "the score shows its expressions beside dynamics";

        checkSvgPaintsAsPdf(pdf, galleryPaintSvg(score));
    }
}

