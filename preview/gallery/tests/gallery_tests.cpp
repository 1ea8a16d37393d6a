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
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "global/modularity/ioc.h"
#include "testing/testpaths.h"

#include "draw/bufferedpaintprovider.h"
#include "draw/painter.h"

#include "engraving/dom/barline.h"
#include "engraving/dom/chord.h"
#include "engraving/dom/dynamic.h"
#include "engraving/dom/hook.h"
#include "engraving/dom/keysig.h"
#include "engraving/dom/layoutbreak.h"
#include "engraving/dom/lyrics.h"
#include "engraving/dom/masterscore.h"
#include "engraving/dom/measure.h"
#include "engraving/dom/mmrest.h"
#include "engraving/dom/note.h"
#include "engraving/dom/spannersegment.h"
#include "engraving/dom/page.h"
#include "engraving/dom/rest.h"
#include "engraving/dom/segment.h"
#include "engraving/dom/staff.h"
#include "engraving/dom/stem.h"
#include "engraving/dom/system.h"
#include "engraving/dom/timesig.h"
#include "engraving/dom/tremolosinglechord.h"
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
};

// Everything else, by its box: filled shapes (beams, ties, brackets) and texts.
struct PaintedShape {
    size_t page = 0;
    RectF box;
    std::string text;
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
                } else if (!p.polygon.empty()) {
                    RectF box(p.polygon.front(), p.polygon.front());
                    for (const PointF& q : p.polygon) {
                        box = box.united(RectF(q, q));
                    }
                    rec.shapes.push_back({ page, t.map(box), std::string() });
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
    int dynamicsAndLines = 0;
    int marksByTremolos = 0;
    int lyricWordGaps = 0;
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
    // two voices on one staff with dynamics and hairpins, for all voices and for each voice
    { .file = "dynamics.tvxs", .pages = 1, .dotted = 0, .flagged = 0, .signatures = 1, .finalBarLines = 1, .mmRests = 0, .dynamicsAndLines = 24 },
    // whole notes with tremolo strokes and a dynamic, fingering, lyric or staff text under them
    { .file = "tremolos.tvxs", .pages = 1, .dotted = 0, .flagged = 0, .signatures = 1, .finalBarLines = 1, .mmRests = 0, .marksByTremolos = 10 },
    // a verse of lyrics under eighths
    { .file = "lyricwords.tvxs", .pages = 1, .dotted = 0, .flagged = 0, .signatures = 1, .finalBarLines = 1, .mmRests = 0, .lyricWordGaps = 24 },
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
        const int dyn = checkDynamicsAndHairpins(score, pdf);
        const int trem = checkMarksClearOfTremolos(score, pdf);
        const int words = checkLyricWordSpaces(score, pdf);
        EXPECT_GE(dots, c.dotted) << "the score shows its dotted chord-rests";
        EXPECT_GE(flags, c.flagged) << "the score shows its flagged chords";
        EXPECT_GE(sigs, c.signatures) << "the score shows its key and time signatures";
        EXPECT_GE(bars, c.finalBarLines) << "the score shows its final bar lines";
        EXPECT_GE(mm, c.mmRests) << "the score shows its multi-measure rests";
        EXPECT_GE(dyn, c.dynamicsAndLines) << "the score shows its dynamics, hairpins and staff texts";
        EXPECT_GE(trem, c.marksByTremolos) << "the score shows its marks by tremolo notes";
        EXPECT_GE(words, c.lyricWordGaps) << "the score shows its lyric words";

        checkSvgPaintsAsPdf(pdf, galleryPaintSvg(score));
    }
}

