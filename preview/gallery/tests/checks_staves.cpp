// The gallery's rules for staves: key and time signatures, bar lines, multi-measure rests,
// staves of few lines, clef changes, brackets and staff lines unbroken along a system.

#include "gallery.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>
#include <utility>
#include <vector>

#include "engraving/dom/barline.h"
#include "engraving/dom/bracket.h"
#include "engraving/dom/bracketitem.h"
#include "engraving/dom/clef.h"
#include "engraving/dom/drumset.h"
#include "engraving/dom/instrument.h"
#include "engraving/dom/instrumentname.h"
#include "engraving/dom/keysig.h"
#include "engraving/dom/layoutbreak.h"
#include "engraving/dom/mmrest.h"
#include "engraving/dom/note.h"
#include "engraving/dom/part.h"
#include "engraving/dom/stafflines.h"
#include "engraving/dom/stafftype.h"
#include "engraving/dom/system.h"
#include "engraving/dom/timesig.h"
#include "engraving/dom/utils.h"
#include "engraving/style/style.h"

using namespace tes::engraving;

namespace gallery {
// The painted ink of a key or time signature: the glyphs its layout asks for, found where the
// layout put them. Empty when nothing of it was painted.
RectF keySigInk(const KeySig* ks, const Recording& rec, size_t page, int& painted)
{
    // Grows one box from every accidental glyph found and counts the finds in painted, which is
    // reset here so the count reflects this key signature alone.
    RectF ink;
    painted = 0;
    const double sp = ks->spatium();
    const Staff* staff = ks->staff();
    const double step = staff ? staff->lineDistance(ks->tick()) * 0.5 : 0.5;
    for (const KeySig::KeySym& k : ks->ldata()->keySymbols) {
        const PointF at = ks->pagePos() + PointF(k.x * sp, k.line * sp * step);
        // A symbol is counted only when an accidental glyph was recorded at the exact spot the
        // layout gave it, so a misplaced glyph lowers painted just as a missing one does.
        if (const PaintedGlyph* g = glyphAt(rec, page, at, "accidental")) {
            ink = ink.isNull() ? g->box : ink.united(g->box);
            ++painted;
        }
    }
    // The null box is returned when no symbol was found, which callers use to leave the signature
    // out of the overlap comparison.
    return ink;
}

// No two key or time signatures of a staff overlap; a key signature paints every symbol its
// layout asks for, and a change to C major (inside a system, or as a courtesy at its end)
// paints one natural per accidental of the key before it.
int checkSignatures(Score* score, const Recording& rec)
{
    // Counts the key and time signatures that painted ink, whether or not their checks passed.
    int seen = 0;
    struct Ink {
        RectF box;
        std::string what;
    };
    // Signatures are grouped by system and staff, so only signatures sharing one staff of one
    // system are compared for overlap.
    std::map<std::tuple<const System*, staff_idx_t>, std::vector<Ink> > inks;
    forEachShownMeasure(score, [&](Measure* m) {
        // Glyphs are looked up on the measure's page only; ink recorded on any other page is never
        // considered.
        const size_t page = pageOf(m);
        // A key change that starts the next system is announced at the end of this one.
        const Measure* next = m->nextMeasureMM();
        // A section break that turns courtesies off exempts the measure, as does the style setting
        // for courtesy key signatures.
        const LayoutBreak* sectionBreak = m->sectionBreakElement();
        if (m->isLastInSystem() && next && !(sectionBreak && !sectionBreak->showCourtesy())
            && score->style().value(Sid::genCourtesyKeysig).value<bool>()) {
            // The courtesy segment is looked up at the measure's own length, that is, at its right
            // edge.
            const Segment* courtesy = m->findSegmentR(SegmentType::KeySigCourtesy, m->ticks());
            for (const Staff* staff : score->staves()) {
                const track_idx_t track = staff->idx() * kVoices;
                // The key a sliver (1/1920 of a whole note) before the next system starts is
                // compared with the key at its start; any difference counts as a change needing a
                // courtesy.
                const bool change = staff->key(next->tick() - Fraction(1, 1920)) != staff->key(next->tick());
                // Tablature staves and hidden staves carry no key signature, so they demand no
                // courtesy.
                if (staff->show() && !staff->isTabStaff(next->tick()) && change) {
                    // The courtesy must exist, be enabled and hold an element on the staff's first
                    // track.
                    EXPECT_TRUE(courtesy && courtesy->enabled() && courtesy->element(track))
                        << "a key change that starts a system is announced by a courtesy key signature at the end of the "
                           "system before: measure " << m->no() + 1 << " on staff " << staff->idx() + 1;
                }
            }
        }
        // Walks every segment of the measure, keeping only enabled key, courtesy key and time
        // signature segments.
        for (Segment* s = m->first(); s; s = s->next()) {
            if (!s->enabled() || !s->isType(SegmentType::KeySig | SegmentType::CourtesyKeySigType | SegmentType::TimeSigType)) {
                continue;
            }
            for (EngravingItem* e : s->elist()) {
                // Null slots, invisible items and items on hidden staves are skipped before any
                // glyph lookup.
                if (!e || !e->visible() || !score->staff(e->staffIdx())->show()) {
                    continue;
                }
                const auto key = std::make_tuple(m->system(), e->staffIdx());
                if (e->isKeySig()) {
                    const KeySig* ks = static_cast<const KeySig*>(e);
                    int painted = 0;
                    const RectF ink = keySigInk(ks, rec, page, painted);
                    // Every symbol the layout placed must have been found; a count below the
                    // symbol count means some were not painted where the layout put them.
                    EXPECT_EQ(painted, int(ks->ldata()->keySymbols.size()))
                        << "a key signature paints every symbol its layout placed: " << where(ks);
                    const Staff* staff = ks->staff();
                    // The key in force just before the signature; at the start of the score there
                    // is none, so 0 is used and no naturals are demanded.
                    const int before = staff && ks->tick() > Fraction(0, 1) ? int(staff->key(ks->tick() - Fraction(1, 1920))) : 0;
                    const bool courtesy = hasAny(s->segmentType(), SegmentType::CourtesyKeySigType);
                    // Only a change to C from another key, shown as a courtesy or inside a system,
                    // must cancel; a signature opening a system restates the key and shows no
                    // naturals.
                    if (int(ks->key()) == 0 && before != 0 && (courtesy || !m->isFirstInSystem())) {
                        // The naturals are counted from the layout's symbol list, not from the
                        // painted glyphs, so this check is independent of painting.
                        const int naturals = int(std::count_if(ks->ldata()->keySymbols.begin(), ks->ldata()->keySymbols.end(),
                                                               [](const KeySig::KeySym& k) {
                            return k.sym == SymId::accidentalNatural;
                        }));
                        // The magnitude of the previous key gives the number of naturals: a
                        // previous key of 2 demands 2 naturals, one of -1 demands 1.
                        EXPECT_EQ(naturals, std::abs(before))
                            << "a change to C major cancels every accidental of the key before it: " << where(ks);
                    }
                    // An unpainted key signature has already failed the symbol count above, so it
                    // is only left out of the overlap comparison.
                    if (!ink.isNull()) {
                        inks[key].push_back({ ink, where(ks) });
                        ++seen;
                    }
                } else if (e->isTimeSig()) {
                    const RectF ink = timeSigInk(static_cast<const TimeSig*>(e), rec, page);
                    // Unlike a key signature, which may legitimately paint no symbols in C, a
                    // visible time signature must always paint ink.
                    EXPECT_FALSE(ink.isNull()) << "a time signature paints its digits: " << where(e);
                    if (!ink.isNull()) {
                        inks[key].push_back({ ink, where(e) });
                        ++seen;
                    }
                }
            }
        }
    });
    // Every pair within one system's staff is compared once, i index before j.
    for (const auto& [key, list] : inks) {
        for (size_t i = 0; i < list.size(); ++i) {
            for (size_t j = i + 1; j < list.size(); ++j) {
                // Overlap counts only when the shared region exceeds 0.5 in both width and height,
                // so boxes that merely touch or share a thin strip pass.
                const RectF both = list[i].box.intersected(list[j].box);
                EXPECT_FALSE(both.width() > 0.5 && both.height() > 0.5)
                    << "no two key or time signatures overlap: " << list[i].what << " and " << list[j].what;
            }
        }
    }
    // Returns how many signatures took part in the overlap comparison.
    return seen;
}

// A final bar line reaches down as far as the other bar lines of its staff in the system: a
// braced grand staff keeps its joined stroke to the end.
int checkFinalBarLines(Score* score, const Recording& rec)
{
    // Counts final bar lines that had an ordinary bar line to compare with.
    int seen = 0;
    forEachShownMeasure(score, [&](Measure* m) {
        // The end bar line segment sits at the measure's right edge, found by its length.
        const Segment* end = m->findSegmentR(SegmentType::EndBarLine, m->ticks());
        if (!end || !end->enabled()) {
            return;
        }
        for (EngravingItem* e : end->elist()) {
            // Only bar lines of the final type are checked; other end bar lines of this segment
            // are passed over.
            if (!e || !e->isBarLine() || static_cast<BarLine*>(e)->barLineType() != BarLineType::END) {
                continue;
            }
            const BarLine* fin = static_cast<const BarLine*>(e);
            const BarLine* other = nullptr;
            // Scans every other measure of the same system; the last one with a normal end bar
            // line on the same track becomes the reference.
            for (const MeasureBase* mb : m->system()->measures()) {
                if (mb == m || !mb->isMeasure()) {
                    continue;
                }
                const Measure* om = static_cast<const Measure*>(mb);
                const Segment* os = om->findSegmentR(SegmentType::EndBarLine, om->ticks());
                // A disabled or missing end segment yields no candidate for that measure.
                const EngravingItem* b = os && os->enabled() ? os->element(fin->track()) : nullptr;
                if (b && b->isBarLine() && static_cast<const BarLine*>(b)->barLineType() == BarLineType::NORMAL) {
                    other = static_cast<const BarLine*>(b);
                }
            }
            // A system whose only bar lines are final, repeat or double ones has no reference, so
            // the final bar line goes unchecked.
            if (!other) {
                continue;
            }
            ++seen;
            const size_t page = pageOf(m);
            // Both bar lines are measured by the painted extent returned by barLineExtent, not by
            // their layout boxes.
            const auto [finTop, finBottom] = barLineExtent(fin, rec, page);
            const auto [top, bottom] = barLineExtent(other, rec, page);
            // Top and bottom may differ by at most a tenth of a space.
            const double tol = 0.1 * fin->spatium();
            EXPECT_NEAR(finTop, top, tol) << "the final bar line starts where the system's other bar lines do: " << where(fin);
            EXPECT_NEAR(finBottom, bottom, tol) << "the final bar line spans what the system's other bar lines span: "
                                                << where(fin);
        }
    });
    return seen;
}

// The lines of a staff run unbroken along a system, from the start of its first measure to the
// end of its last: every measure takes up where the one before it ends, on a system squeezed as
// far as it goes as on any other. Returns how many staves of systems of two measures or more it
// checked.
int checkStaffLinesUnbroken(Score* score, const Recording& rec)
{
    // Counts each staff of each qualifying system once.
    int seen = 0;
    for (const System* system : score->systems()) {
        const Measure* first = system->firstMeasure();
        const Measure* last = system->lastMeasure();
        // A frame inside a system breaks its staves on purpose.
        const bool onlyMeasures = std::all_of(system->measures().begin(), system->measures().end(),
                                              [](const MeasureBase* mb) { return mb->isMeasure(); });
        // Systems not on a page, with no measure, with a single measure, or containing a frame are
        // skipped.
        if (!system->page() || !first || first == last || !onlyMeasures) {
            continue;
        }
        // The whole system is on its first measure's page, so every stroke is sought there.
        const size_t page = pageOf(first);
        for (staff_idx_t staffIdx = 0; staffIdx < score->nstaves(); ++staffIdx) {
            const StaffLines* from = first->staffLines(staffIdx);
            const StaffLines* to = last->staffLines(staffIdx);
            // Staves hidden in the score or in this system, and measures without visible lines,
            // are skipped.
            if (!score->staff(staffIdx)->show() || !system->staff(staffIdx) || !system->staff(staffIdx)->show() || !from
                || !to || !from->visible() || from->lines().empty() || to->lines().empty()) {
                continue;
            }
            ++seen;
            // The painted strokes of the staff's first line, as intervals along it.
            const double y = from->pagePos().y() + from->lines().front().y1();
            // A stroke belongs to this line only if both of its ends lie within 1% of a space of
            // its height.
            const double tol = 0.01 * from->spatium();
            std::vector<std::pair<double, double> > strokes;
            for (const PaintedLine& l : rec.lines) {
                // Both ends are tested, so slanted strokes and strokes crossing the line are
                // excluded.
                if (l.page == page && std::fabs(l.p1.y() - y) <= tol && std::fabs(l.p2.y() - y) <= tol) {
                    strokes.emplace_back(std::min(l.p1.x(), l.p2.x()), std::max(l.p1.x(), l.p2.x()));
                }
            }
            // Sorting by left end lets one sweep from left to right detect any gap.
            std::sort(strokes.begin(), strokes.end());
            // reached is the rightmost x covered so far, starting at the left end of the first
            // measure's line.
            double reached = from->pagePos().x() + from->lines().front().x1();
            const double end = to->pagePos().x() + to->lines().front().x2();
            // Example: from 100, strokes [100, 200] and [199.9, 300] extend reached to 300, while
            // a stroke starting at 205 would report a gap of 5 page units before it.
            for (const auto& [left, right] : strokes) {
                // Strokes lying wholly behind the covered part, or wholly past the system's end,
                // cannot open a gap and are ignored.
                if (right < reached || left > end) {
                    continue;
                }
                EXPECT_LE(left, reached + tol) << "the lines of a staff run unbroken along the system: a gap of "
                                               << (left - reached) / from->spatium() << " sp before " << left
                                               << " in the system of " << where(first);
                // Overlapping strokes keep reached at the furthest right end seen, so a short
                // stroke inside a longer one never pulls it back.
                reached = std::max(reached, right);
            }
            // After the sweep, the coverage must reach the right end of the last measure's line.
            EXPECT_GE(reached, end - tol) << "the lines of a staff reach the end of the system of " << where(first);
        }
    }
    // Returns the number of staves traced, one per staff of each qualifying system.
    return seen;
}

// A multi-measure rest's number stands above the staff, and its bar is painted whole.
int checkMMRests(Score* score, const Recording& rec)
{
    // Counts multi-measure rests checked, one per staff.
    int seen = 0;
    forEachChordRest(score, [&](Measure* m, ChordRest* cr) {
        // Only the first voice of a staff is considered, so each staff's rest is checked once.
        if (!cr->isMMRest() || cr->track() % kVoices != 0) {
            return;
        }
        const MMRest* rest = static_cast<const MMRest*>(cr);
        ++seen;
        const size_t page = pageOf(m);
        const double sp = rest->spatium();
        // The rest's bar width comes from its layout data and bounds both the digit search and the
        // painted bar.
        const double w = rest->ldata()->restWidth;
        const StaffGeometry staff = staffGeometry(m, rest->staffIdx());
        // The search area spans the rest's width, from 8 spaces above the staff's top line down to
        // its bottom line.
        const RectF above(rest->pagePos().x(), staff.top - 8 * sp, w, staff.bottom() - staff.top + 8 * sp);
        const std::vector<const PaintedGlyph*> digits = glyphsIn(rec, page, above, "timeSig");
        // One digit glyph is expected per decimal digit of the measure count: a rest of 12
        // measures must paint exactly 2.
        EXPECT_EQ(digits.size(), std::to_string(rest->ldata()->measureCount).size())
            << "a multi-measure rest paints its number: " << where(rest);
        for (const PaintedGlyph* d : digits) {
            // Each digit's bottom must lie strictly above the staff's top line.
            EXPECT_LT(d->box.bottom(), staff.top) << "a multi-measure rest's number stands above the staff: " << where(rest);
        }
        const double y = rest->pagePos().y();
        // The bar counts as whole only if one single stroke at the rest's height starts and ends
        // within 1.0 page unit of the rest's two edges.
        const bool whole = std::any_of(rec.lines.begin(), rec.lines.end(), [&](const PaintedLine& l) {
            return l.page == page && std::fabs(l.p1.y() - y) < 1.0 && std::fabs(l.p2.y() - y) < 1.0
                   && std::fabs(std::min(l.p1.x(), l.p2.x()) - rest->pagePos().x()) < 1.0
                   && std::fabs(std::max(l.p1.x(), l.p2.x()) - (rest->pagePos().x() + w)) < 1.0;
        });
        // Several short strokes that together span the bar do not satisfy this check.
        EXPECT_TRUE(whole) << "a multi-measure rest's bar is painted in one piece: " << where(rest);
    });
    return seen;
}

// On a staff of fewer than five lines (percussion of one, two or three lines, tablature of four
// or three) and on a percussion staff of five: the lines are drawn where the music stands, one
// line distance apart from the staff's top; the clef and the time signature are centred on the
// staff (on the line of a one-line staff); bar lines run from the top line to the bottom line,
// or from two line distances above to two below a single line; drum notes stand on the line or
// space their drum set gives them; rests touch the staff. Returns how many items it checked.
int checkFewLineStaves(Score* score, const Recording& rec)
{
    // Counts each staff per measure plus each clef, time signature, bar line, rest and drum note
    // checked.
    int seen = 0;
    forEachShownMeasure(score, [&](Measure* m) {
        const size_t page = pageOf(m);
        for (const Staff* staff : score->staves()) {
            const staff_idx_t idx = staff->idx();
            const StaffType* st = staff->staffType(m->tick());
            const SysStaff* ss = m->system()->staff(idx);
            // Standard staves of five or more lines are skipped; percussion staves are checked at
            // any line count.
            if (!st || !staff->show() || !ss || !ss->show()
                || (st->lines() >= 5 && st->group() != StaffGroup::PERCUSSION)) {
                continue;
            }
            const StaffGeometry g = staffGeometry(m, idx);
            const double sp = staff->spatium(m->tick());
            // The staff's vertical centre: with top 100, line distance 10 and 3 lines it is 110; a
            // one-line staff's centre is its line.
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
            // Lines of the same height drawn more than once collapse into one, within 0.01 page
            // units.
            ys.erase(std::unique(ys.begin(), ys.end(), [](double a, double b) { return std::fabs(a - b) < 0.01; }), ys.end());
            ++seen;
            // The count must match the staff's line count, and line i must lie i line distances
            // below the top within 0.05 sp.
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
                // Clefs, time signatures and bar lines are read from the staff's first track only.
                EngravingItem* e = s->element(idx * kVoices);
                if (s->isType(SegmentType::HeaderClef | SegmentType::Clef) && e && e->visible() && e->isClef()
                    && (st->group() != StaffGroup::STANDARD)) {
                    // The clef's box is widened by a space at the sides and four spaces above and
                    // below, so a clef drawn off its box is still found.
                    const RectF area = e->ldata()->bbox().translated(e->pagePos()).adjusted(-sp, -4.0 * sp, sp, 4.0 * sp);
                    const std::vector<const PaintedGlyph*> clefs = glyphsIn(rec, page, area, "");
                    // The first glyph in that area whose symbol name contains "Clef" is taken as
                    // the painted clef.
                    const auto clef = std::find_if(clefs.begin(), clefs.end(), [](const PaintedGlyph* c) {
                        const std::string n = symName(c->sym);
                        return n.find("Clef") != std::string::npos || n.find("PercussionClef") != std::string::npos;
                    });
                    // A fatal failure here returns from the lambda, ending the checks for the rest
                    // of this measure.
                    ASSERT_TRUE(clef != clefs.end()) << "a staff's clef is painted: " << where(e);
                    ++seen;
                    // The clef's painted centre must lie within 0.15 sp of the staff's middle.
                    EXPECT_NEAR((*clef)->box.center().y(), middle, 0.15 * sp)
                        << "a percussion or tablature clef is centred on its staff, on the line of a one-line staff: "
                        << where(e);
                } else if (s->isType(SegmentType::TimeSig) && e && e->visible() && e->isTimeSig()) {
                    // A time signature that painted nothing is skipped here, without a failure.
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
                    // A one-line staff's bar line starts two line distances above the line: with
                    // top 100 and line distance 10, at 80.
                    const double wantTop = g.lines == 1 ? g.top - 2.0 * g.lineDistance : g.top;
                    EXPECT_NEAR(top, wantTop, tol) << "a bar line starts at the staff's top line, two line distances above "
                                                      "the line of a one-line staff: " << where(bl);
                    // A bar line spanning into the next staff ends lower, so only its top is
                    // checked.
                    if (!bl->spanStaff()) {
                        const double wantBottom = g.lines == 1 ? g.top + 2.0 * g.lineDistance : g.bottom();
                        EXPECT_NEAR(bottom, wantBottom, tol) << "a bar line ends at the staff's bottom line, two line "
                                                                "distances below the line of a one-line staff: " << where(bl);
                    }
                } else if (s->isChordRestType()) {
                    for (track_idx_t t = idx * kVoices; t < (idx + 1) * kVoices; ++t) {
                        EngravingItem* cr = s->element(t);
                        if (!cr || !cr->visible()) {
                            continue;
                        }
                        // Rests on tablature staves and rests that skip drawing are exempt.
                        if (cr->isRest() && !st->isTabStaff() && !cr->ldata()->isSkipDraw()) {
                            const PaintedGlyph* rest = glyphAt(rec, page, cr->pagePos(), "rest");
                            // A missing rest glyph is fatal and also ends this measure's remaining
                            // checks.
                            ASSERT_TRUE(rest) << "every rest paints its symbol: " << where(cr);
                            ++seen;
                            // The rest's glyph must overlap the staff's vertical range, widened by
                            // a tenth of a space on either side.
                            EXPECT_TRUE(rest->box.bottom() > g.top - 0.1 * sp && rest->box.top() < g.bottom() + 0.1 * sp)
                                << "a rest touches its staff, crossing or hanging from the line of a one-line staff: "
                                << where(cr);
                        } else if (cr->isChord() && staff->isDrumStaff(m->tick())) {
                            const Drumset* ds = staff->part()->instrument(m->tick())->drumset();
                            for (const Note* n : static_cast<Chord*>(cr)->notes()) {
                                // Notes whose pitch the drum set does not define have no assigned
                                // line and are skipped.
                                if (!ds || !ds->isValid(n->pitch())) {
                                    continue;
                                }
                                const double y = g.top + ds->line(n->pitch()) * g.lineDistance * 0.5;
                                // A head must lie in a band one space wide and a fifth of a space
                                // tall, centred on the expected height.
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
    // Returns the total of all items checked above.
    return seen;
}

// The first chord of a staff at or after a tick, within the measure or the next one.
const Chord* firstChordFrom(const Measure* m, staff_idx_t staffIdx, const Fraction& tick)
{
    // The loop visits this measure and then, only from it, the next measure; after that the step
    // yields null and ends the loop.
    for (const Measure* mm = m; mm; mm = (mm == m ? mm->nextMeasureMM() : nullptr)) {
        for (const Segment* s = mm->first(SegmentType::ChordRest); s; s = s->next(SegmentType::ChordRest)) {
            // Segments before the given tick are passed over, so a chord starting exactly at the
            // tick qualifies.
            if (s->tick() < tick) {
                continue;
            }
            // Voices are searched in order, so the lowest-numbered voice holding a chord wins;
            // rests never count.
            for (track_idx_t t = staffIdx * kVoices; t < (staffIdx + 1) * kVoices; ++t) {
                const EngravingItem* e = s->element(t);
                if (e && e->isChord()) {
                    return static_cast<const Chord*>(e);
                }
            }
        }
    }
    // Null when neither measure holds a chord on this staff at or after the tick.
    return nullptr;
}

// A clef change is smaller than the clef that starts a system and stands before the note it
// governs, after the notes before it; a change that falls on a system's start is announced at
// the end of the system before, and the new system starts with the new clef. Returns how many
// clef changes it saw.
int checkClefChanges(Score* score, const Recording& rec)
{
    // A clef change keeps its painted glyph and its measure for the checks made after the
    // traversal.
    struct Change {
        const Clef* clef;
        const PaintedGlyph* glyph;
        const Measure* measure;
    };
    // emplace keeps the first header clef's size seen for each staff; later header clefs do not
    // replace it.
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
                // Clefs without a symbol paint nothing, so they are exempt from every check.
                if (clef->ldata()->symId == SymId::noSym) {
                    continue;
                }
                const RectF at = clef->ldata()->bbox().translated(clef->pagePos());
                // A clef is matched by its own symbol painted within its box.
                const PaintedGlyph* g = paintedSym(rec, page, at, clef->ldata()->symId);
                EXPECT_TRUE(g) << "every clef paints its glyph: " << where(clef);
                if (!g) {
                    continue;
                }
                // Header clefs only provide the reference size; every other clef counts as a
                // change.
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
            // A change must be painted at under 90% of the header clef's size: with a header size
            // of 1.0, below 0.9.
            EXPECT_LT(c.glyph->mag, 0.9 * headerMag[staffIdx]) << "a clef change is smaller than the clef that starts a system: "
                                                               << where(c.clef);
        }
        // A clef's parent is its segment, whose position decides where the change falls.
        const Segment* seg = static_cast<const Segment*>(c.clef->explicitParent());
        // A change at the very end of a system's last measure announces the clef that opens the
        // next system.
        const bool atSystemEnd = seg->rtick() == c.measure->ticks() && c.measure->isLastInSystem();
        if (atSystemEnd) {
            const Measure* next = c.measure->nextMeasureMM();
            // The next measure's header clef is looked up at its start.
            const Segment* header = next ? next->findFirstR(SegmentType::HeaderClef, Fraction(0, 1)) : nullptr;
            const EngravingItem* newClef = header ? header->element(staffIdx * kVoices) : nullptr;
            // A missing header clef fails here and skips the type comparison.
            EXPECT_TRUE(newClef && newClef->isClef()) << "the system after a clef change starts with a clef: " << where(c.clef);
            if (!newClef || !newClef->isClef()) {
                continue;
            }
            // The header clef of the next system must be of the same type as the announcing clef.
            EXPECT_EQ(int(static_cast<const Clef*>(newClef)->clefType()), int(c.clef->clefType()))
                << "a clef change at a system's start is announced at the end of the system before with the new clef: "
                << where(c.clef);
            continue;
        }
        // The note governed is the first chord from the clef's tick, in this measure or the next.
        const Chord* governed = firstChordFrom(c.measure, staffIdx, seg->tick());
        if (!governed) {
            continue;
        }
        const RectF after = headsAndAccidentalsInk(governed, rec, pageOf(governed));
        // The order can only be compared when the governed chord sits on the same page and system
        // as the clef.
        if (pageOf(governed) == page && governed->measure()->system() == c.measure->system()) {
            // The clef may reach at most 0.05 sp into the heads and accidentals of the chord it
            // governs.
            EXPECT_LE(c.glyph->box.right(), after.left() + 0.05 * sp) << "a clef change stands before the note it governs: "
                                                                      << where(c.clef);
        }
        // The chord-rest segment before the clef may lie in an earlier measure, but only one of
        // the same system is used.
        const Segment* prevSeg = seg->prev1(SegmentType::ChordRest);
        const EngravingItem* before = prevSeg && prevSeg->measure()->system() == c.measure->system()
                                      ? prevSeg->element(staffIdx * kVoices) : nullptr;
        // Only a chord on the staff's first voice is compared; a rest there or in another voice is
        // not.
        if (before && before->isChord()) {
            const RectF prev = headsAndAccidentalsInk(static_cast<const Chord*>(before), rec, page);
            EXPECT_GE(c.glyph->box.left(), prev.right() - 0.05 * sp) << "a clef change stands after the notes before it: "
                                                                     << where(c.clef);
        }
    }
    // Returns the number of clef changes found, including those no positional check could apply
    // to.
    return int(changes.size());
}

// A courtesy clef at the end of a repeat shows the clef in which the passage played next
// begins, whatever clef that passage's measure started with. Returns how many it saw.
int checkRepeatCourtesyClefs(Score* score, const Recording& rec)
{
    int seen = 0;
    // Concert pitch decides whether the concert or the transposing clef of the target is expected.
    const bool concert = score->style().value(Sid::concertPitch).value<bool>();
    forEachShownMeasure(score, [&](Measure* m) {
        // Repeat courtesy clefs sit in a segment at the measure's right edge.
        const Segment* s = m->findSegmentR(SegmentType::ClefRepeatCourtesy, m->ticks());
        if (!s || !s->enabled()) {
            return;
        }
        const Measure* target = nullptr;
        // The last measure returned that is not simply the next measure becomes the target; a
        // plain continuation needs no check.
        for (const Measure* t : findFollowingRepeatMeasures(m)) {
            if (t && t != m->nextMeasure()) {
                target = t;
            }
        }
        // Measures with no jump to another passage are not checked.
        if (!target) {
            return;
        }
        const size_t page = pageOf(m);
        for (const EngravingItem* e : s->elist()) {
            if (!e || !e->isClef() || !e->visible() || !score->staff(e->staffIdx())->show()) {
                continue;
            }
            const Clef* clef = static_cast<const Clef*>(e);
            // The clef in force at the target's tick is read from the staff, not from any clef
            // item in the target measure.
            const ClefTypeList there = score->staff(clef->staffIdx())->clefType(target->tick());
            const SymId expected = ClefInfo::symId(concert ? there.concertClef : there.transposingClef);
            const RectF at = clef->ldata()->bbox().translated(clef->pagePos());
            // The courtesy must paint the expected clef's symbol within its own box.
            EXPECT_TRUE(paintedSym(rec, page, at, expected))
                << "a courtesy clef at a repeat's end shows the clef the repeated passage begins in: " << where(clef);
            ++seen;
        }
    });
    return seen;
}

// The ink of everything painted on a page within an area: glyphs, strokes and shapes.
RectF inkIn(const Recording& rec, size_t page, const RectF& area)
{
    // Starts null and grows to cover every item that qualifies.
    RectF ink;
    auto add = [&](const RectF& r) {
        // An item counts if it overlaps the area or its centre lies inside; its whole box is
        // added, so the result can extend beyond the area.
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
            // A stroke becomes a box padded by half its width on every side: a horizontal stroke
            // at height 50 and width 2 covers 49 to 51; normalizing handles ends given right to
            // left or bottom to top.
            add(RectF(l.p1, l.p2).normalized().adjusted(-l.width / 2, -l.width / 2, l.width / 2, l.width / 2));
        }
    }
    for (const PaintedShape& s : rec.shapes) {
        if (s.page == page) {
            add(s.box);
        }
    }
    // Null when nothing was painted in or across the area.
    return ink;
}

// Brackets and braces: each spans its staves from the top line of the first to the bottom line
// of the last; a bracket of an outer column stands left of the inner brackets whose staves it
// shares, without touching them; instrument names stay left of every bracket. Returns how
// many brackets it saw.
int checkBrackets(Score* score, const Recording& rec)
{
    // Counts painted brackets.
    int seen = 0;
    for (const Page* page : score->pages()) {
        // The page's number is the index recorded with each painted item.
        const size_t p = size_t(page->no());
        for (const System* system : page->systems()) {
            struct Painted {
                const Bracket* bracket;
                RectF ink;
            };
            std::vector<Painted> painted;
            for (const Bracket* b : system->brackets()) {
                // Invisible brackets, brackets without an item and brackets of no type are
                // skipped.
                if (!b || !b->visible() || !b->bracketItem() || b->bracketType() == BracketType::NO_BRACKET) {
                    continue;
                }
                const double sp = b->spatium();
                const RectF area = b->ldata()->bbox().translated(b->pagePos());
                // The area is shrunk by 0.05 sp on each side so that ink merely touching its edge
                // is not included.
                const RectF ink = inkIn(rec, p, area.adjusted(0.05 * sp, 0.05 * sp, -0.05 * sp, -0.05 * sp));
                EXPECT_FALSE(ink.isNull()) << "every bracket is painted: staves " << b->firstStaff() + 1 << " to "
                                           << b->lastStaff() + 1;
                // An unpainted bracket fails above and is kept out of the nesting and name checks.
                if (ink.isNull()) {
                    continue;
                }
                ++seen;
                const double top = system->staffYpage(b->firstStaff());
                const Staff* last = score->staff(b->lastStaff());
                // The bottom of the last staff is its top line's height plus its height at the
                // system's first tick.
                const double bottom = system->staffYpage(b->lastStaff()) + last->staffHeight(system->firstMeasure()->tick());
                // A tenth of a space is allowed at both the top and the bottom.
                EXPECT_LE(ink.top(), top + 0.1 * sp) << "a bracket reaches the top line of its first staff: staves "
                                                     << b->firstStaff() + 1 << " to " << b->lastStaff() + 1;
                EXPECT_GE(ink.bottom(), bottom - 0.1 * sp) << "a bracket reaches the bottom line of its last staff: staves "
                                                           << b->firstStaff() + 1 << " to " << b->lastStaff() + 1;
                painted.push_back({ b, ink });
            }
            for (const Painted& outer : painted) {
                for (const Painted& inner : painted) {
                    // A higher column counts as outer; only pairs whose staff ranges overlap are
                    // compared.
                    if (outer.bracket->bracketItem()->column() <= inner.bracket->bracketItem()->column()
                        || outer.bracket->lastStaff() < inner.bracket->firstStaff()
                        || inner.bracket->lastStaff() < outer.bracket->firstStaff()) {
                        continue;
                    }
                    // The outer bracket's ink must end at or before the inner one's starts, with
                    // no tolerance.
                    EXPECT_LE(outer.ink.right(), inner.ink.left())
                        << "brackets nest in order: the outer column stands left of the inner one, clear of it: staves "
                        << outer.bracket->firstStaff() + 1 << " to " << outer.bracket->lastStaff() + 1 << " and "
                        << inner.bracket->firstStaff() + 1 << " to " << inner.bracket->lastStaff() + 1;
                }
            }
            // With no painted brackets the bound stays huge, so every name passes.
            double bracketsLeft = 1e300;
            for (const Painted& b : painted) {
                bracketsLeft = std::min(bracketsLeft, b.ink.left());
            }
            for (const SysStaff* ss : system->staves()) {
                for (const InstrumentName* name : ss->instrumentNames()) {
                    const RectF at = name->ldata()->bbox().translated(name->pagePos());
                    for (const PaintedShape& s : rec.shapes) {
                        // Any painted text that overlaps an instrument name's box is taken as that
                        // name and must end left of every bracket.
                        if (s.page == p && !s.text.empty() && s.box.intersects(at)) {
                            EXPECT_LE(s.box.right(), bracketsLeft) << "an instrument name stays left of the brackets: \""
                                                                   << s.text << "\"";
                        }
                    }
                }
            }
        }
    }
    // Returns how many painted brackets were checked across all pages.
    return seen;
}
}
