// The gallery's rule for chord symbols: the pieces of a chord symbol read as one word.

#include "gallery.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "draw/types/fontmetrics.h"

#include "engraving/dom/harmony.h"
#include "engraving/dom/parenthesis.h"
#include "engraving/style/style.h"

using namespace tes::engraving;

namespace gallery {
namespace {
struct Piece {
    RectF ink;
    std::string what;
    bool symbol = false; // a music symbol or a parenthesis, whose ink may reach past its advance
};

// The ink of a run of a chord symbol painted at its origin: a music symbol by its outline, other
// text by its tight box, both as the font measures them. Empty when nothing was painted there.
RectF paintedRunInk(const TextSegment* ts, const PointF& origin, const Recording& rec, size_t page, double sp)
{
    const std::string text = ts->text().toStdString();
    const bool painted = std::any_of(rec.shapes.begin(), rec.shapes.end(), [&](const PaintedShape& s) {
        return s.page == page && s.text == text && std::hypot(s.box.left() - origin.x(), s.box.top() - origin.y()) < 0.05 * sp;
    }) || std::any_of(rec.glyphs.begin(), rec.glyphs.end(), [&](const PaintedGlyph& g) {
        return g.page == page && std::hypot(g.pos.x() - origin.x(), g.pos.y() - origin.y()) < 0.05 * sp;
    });
    if (!painted) {
        return RectF();
    }
    const orva::draw::FontMetrics fm(ts->font());
    const std::u32string u = ts->text().toStdU32String();
    RectF ink;
    if (ts->font().type() == orva::draw::Font::Type::MusicSymbolText) {
        double x = 0.0;
        for (const char32_t c : u) {
            const RectF r = fm.boundingRect(c).translated(x, 0.0);
            ink = ink.isNull() ? r : ink.united(r);
            x += fm.horizontalAdvance(c);
        }
    } else {
        ink = fm.tightBoundingRect(ts->text());
    }
    return ink.translated(origin);
}
}

// No two glyphs of a chord symbol overlapping: the painted pieces of every chord symbol (runs
// of text, music symbols, parentheses) that share a line do not overlap, and a music symbol or a
// parenthesis keeps 0.05 spaces of white from its neighbours (its ink may reach past its
// advance: a parenthesis then runs through the flat after it). Returns how many chord symbols
// of more than one piece it checked.
int checkChordSymbolGlyphsApart(Score* score, const Recording& rec)
{
    int seen = 0;
    forEachShownMeasure(score, [&](Measure* m) {
        const size_t page = pageOf(m);
        for (Segment* s = m->first(SegmentType::ChordRest); s; s = s->next(SegmentType::ChordRest)) {
            for (EngravingItem* a : s->annotations()) {
                if (!a->isHarmony() || !a->visible() || a->ldata()->isSkipDraw()) {
                    continue;
                }
                const Harmony* h = static_cast<const Harmony*>(a);
                const double sp = h->spatium();
                std::vector<Piece> pieces;
                for (const HarmonyRenderItem* ri : h->ldata()->renderItemList) {
                    const PointF origin = h->pagePos() + ri->pos + ri->offset;
                    if (const TextSegment* ts = dynamic_cast<const TextSegment*>(ri)) {
                        if (ts->text().empty()) {
                            continue;
                        }
                        const RectF ink = paintedRunInk(ts, origin, rec, page, sp);
                        EXPECT_FALSE(ink.isNull()) << "every piece of a chord symbol is painted: \""
                                                   << ts->text().toStdString() << "\" of " << where(h);
                        if (!ink.isNull()) {
                            pieces.push_back({ ink, ts->text().toStdString(),
                                               ts->font().type() == orva::draw::Font::Type::MusicSymbolText });
                        }
                    } else if (const ChordSymbolParen* p = dynamic_cast<const ChordSymbolParen*>(ri)) {
                        if (!p->parenItem) {
                            continue;
                        }
                        const RectF laid = p->parenItem->ldata()->shape().bbox().translated(origin);
                        for (const PaintedShape& ps : rec.shapes) {
                            if (ps.page == page && ps.text.empty() && ps.box.intersects(laid)
                                && std::fabs(ps.box.left() - laid.left()) < 0.1 * sp) {
                                pieces.push_back({ ps.box, p->leftFacing ? "(" : ")", true });
                                break;
                            }
                        }
                    }
                }
                if (pieces.size() < 2) {
                    continue;
                }
                ++seen;
                for (size_t i = 0; i < pieces.size(); ++i) {
                    for (size_t j = i + 1; j < pieces.size(); ++j) {
                        const RectF& a = pieces[i].ink;
                        const RectF& b = pieces[j].ink;
                        // Pieces on different lines (raised, stacked) do not meet.
                        if (std::min(a.bottom(), b.bottom()) - std::max(a.top(), b.top()) <= 0.1 * sp) {
                            continue;
                        }
                        const double gap = std::max(a.left(), b.left()) - std::min(a.right(), b.right());
                        const double least = pieces[i].symbol || pieces[j].symbol ? 0.05 * sp : -0.02 * sp;
                        EXPECT_GE(gap, least) << "no two glyphs of a chord symbol overlap: \"" << pieces[i].what << "\" and \""
                                              << pieces[j].what << "\" of " << where(h) << " stand " << gap / sp
                                              << " sp apart";
                    }
                }
            }
        }
    });
    return seen;
}

// Chord symbols apart: two neighbouring chord symbols of a staff on one line of a system keep the
// style's distance between chord symbols (less a twentieth of a space) between their painted
// boxes, however tight the system is set, or they read as one chord. Returns how many pairs it
// checked.
int checkChordSymbolsApart(Score* score, const Recording& rec)
{
    int seen = 0;
    const double least = score->style().valueMM(Sid::harmonyHarmonyDistance);
    forEachPlacedSystem(score, [&](const System* system, size_t page) {
        for (staff_idx_t staffIdx = 0; staffIdx < score->nstaves(); ++staffIdx) {
            struct Placed {
                RectF ink;
                const Harmony* harmony;
            };
            std::vector<Placed> placed;
            forEachSegmentIn(system, SegmentType::ChordRest, [&](const Segment* s) {
                for (const EngravingItem* a : s->annotations()) {
                    if (!a->isHarmony() || a->staffIdx() != staffIdx || !a->visible() || a->ldata()->isSkipDraw()) {
                        continue;
                    }
                    const RectF ink = inkOf(a, rec, page);
                    EXPECT_FALSE(ink.isNull()) << "every chord symbol is painted: " << where(a);
                    if (!ink.isNull()) {
                        placed.push_back({ ink, static_cast<const Harmony*>(a) });
                    }
                }
            });
            for (size_t i = 0; i + 1 < placed.size(); ++i) {
                const RectF& a = placed[i].ink;
                const RectF& b = placed[i + 1].ink;
                // Symbols raised above one another do not stand side by side.
                if (std::min(a.bottom(), b.bottom()) - std::max(a.top(), b.top()) <= 0.1 * placed[i].harmony->spatium()) {
                    continue;
                }
                ++seen;
                const double gap = b.left() - a.right();
                const double sp = placed[i].harmony->spatium();
                EXPECT_GE(gap, least - 0.05 * sp) << "two neighbouring chord symbols keep the style's distance: "
                                                  << where(placed[i].harmony) << " and " << where(placed[i + 1].harmony)
                                                  << " stand " << gap / sp << " sp apart";
            }
        }
    });
    return seen;
}
}
