// The gallery's rules for lyrics.

#include "gallery.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "engraving/dom/lyrics.h"
#include "engraving/dom/lyricsline.h"

using namespace tes::engraving;

namespace gallery {
// Words of one verse stand at least a word space apart on every system, a squeezed one too:
// between the last syllable of a word and the next syllable of its verse lies the width of a
// space in the lyric's font. Returns how many word gaps it measured.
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

// Hyphens visible: between two syllables of a word on one system a hyphen is painted, at least a
// third of a space long, with a fifth of a space of white between it and each syllable, on a
// squeezed system too: a hyphen closer than that reads as a stroke of the letters beside it.
// Returns how many hyphens it checked.
int checkLyricHyphensVisible(Score* score, const Recording& rec)
{
    int seen = 0;
    forEachChordRest(score, [&](Measure* m, ChordRest* cr) {
        for (const Lyrics* l : cr->lyrics()) {
            if (!l->visible() || (l->syllabic() != LyricsSyllabic::BEGIN && l->syllabic() != LyricsSyllabic::MIDDLE)) {
                continue;
            }
            const LyricsLine* line = l->separator();
            const Lyrics* next = line && !line->isEndMelisma() ? line->nextLyrics() : nullptr;
            const Measure* nextMeasure = next ? static_cast<const Measure*>(next->findAncestor(ElementType::MEASURE)) : nullptr;
            if (!next || !next->visible() || !nextMeasure) {
                continue;
            }
            if (nextMeasure->system() != m->system()) {
                // A word broken over the line: the hyphen before its next syllable, at the start
                // of the next line, keeps its white from that syllable too.
                const size_t page = pageOf(nextMeasure);
                const RectF right = inkOf(next, rec, page);
                if (right.isNull() || nextMeasure->system()->firstMeasure() != nextMeasure) {
                    continue;
                }
                const double sp = l->spatium();
                const double start = nextMeasure->system()->pagePos().x();
                const PaintedLine* before = nullptr;
                for (const PaintedLine& d : rec.lines) {
                    const double x2 = std::max(d.p1.x(), d.p2.x());
                    if (d.page == page && std::fabs(d.p1.y() - d.p2.y()) < 0.01 * sp && d.p1.y() > right.top()
                        && d.p1.y() < right.bottom() && x2 < right.center().x() && std::min(d.p1.x(), d.p2.x()) > start
                        && (!before || x2 > std::max(before->p1.x(), before->p2.x()))) {
                        before = &d;
                    }
                }
                if (before) {
                    ++seen;
                    const double gap = right.left() - std::max(before->p1.x(), before->p2.x());
                    EXPECT_GE(gap, 0.2 * sp) << "a hyphen at the start of a line stands clear of the syllable after it: \""
                                             << next->plainText().toStdString() << "\", " << where(next) << ", " << gap / sp
                                             << " sp from it";
                }
                continue;
            }
            const size_t page = pageOf(m);
            const RectF left = inkOf(l, rec, page);
            const RectF right = inkOf(next, rec, page);
            EXPECT_FALSE(left.isNull() || right.isNull()) << "every syllable is painted: " << where(l);
            if (left.isNull() || right.isNull()) {
                continue;
            }
            ++seen;
            const double sp = l->spatium();
            const double top = std::min(left.top(), right.top());
            const double bottom = std::max(left.bottom(), right.bottom());
            std::vector<std::pair<double, double> > dashes;
            for (const PaintedLine& d : rec.lines) {
                const double x1 = std::min(d.p1.x(), d.p2.x());
                const double x2 = std::max(d.p1.x(), d.p2.x());
                if (d.page == page && std::fabs(d.p1.y() - d.p2.y()) < 0.01 * sp && d.p1.y() > top && d.p1.y() < bottom
                    && x2 > left.center().x() && x1 < right.center().x()) {
                    dashes.emplace_back(x1, x2);
                }
            }
            const std::string pair = "\"" + l->plainText().toStdString() + "-" + next->plainText().toStdString() + "\", "
                                     + where(l);
            EXPECT_FALSE(dashes.empty()) << "a hyphen stands between the syllables of a word: " << pair;
            for (const auto& [x1, x2] : dashes) {
                EXPECT_GE(x2 - x1, sp / 3) << "a hyphen is long enough to be seen: " << pair;
                EXPECT_GE(x1 - left.right(), 0.2 * sp) << "a hyphen stands clear of the syllable before it: " << pair << ", "
                                                       << (x1 - left.right()) / sp << " sp from it";
                EXPECT_GE(right.left() - x2, 0.2 * sp) << "a hyphen stands clear of the syllable after it: " << pair << ", "
                                                        << (right.left() - x2) / sp << " sp from it";
            }
        }
    });
    return seen;
}

// A word broken at the end of a repeat goes on where the repeat goes back to: its hyphen runs on
// to the repeat's bar line and stops there, never over into the next ending. Returns how many
// such hyphens it checked.
int checkLyricHyphensAtRepeats(Score* score, const Recording& rec)
{
    int seen = 0;
    forEachChordRest(score, [&](Measure* m, ChordRest* cr) {
        if (!m->repeatEnd() || cr != m->lastChordRest(cr->track())) {
            return;
        }
        for (const Lyrics* l : cr->lyrics()) {
            if (!l->visible() || (l->syllabic() != LyricsSyllabic::BEGIN && l->syllabic() != LyricsSyllabic::MIDDLE)) {
                continue;
            }
            const size_t page = pageOf(m);
            const RectF ink = inkOf(l, rec, page);
            EXPECT_FALSE(ink.isNull()) << "every syllable is painted: " << where(l);
            if (ink.isNull()) {
                continue;
            }
            ++seen;
            const double sp = l->spatium();
            const double barX = m->pagePos().x() + m->width();
            std::vector<std::pair<double, double> > dashes;
            for (const PaintedLine& d : rec.lines) {
                const double x1 = std::min(d.p1.x(), d.p2.x());
                const double x2 = std::max(d.p1.x(), d.p2.x());
                if (d.page == page && std::fabs(d.p1.y() - d.p2.y()) < 0.01 * sp && d.p1.y() > ink.top()
                    && d.p1.y() < ink.bottom() && x1 > ink.center().x()) {
                    dashes.emplace_back(x1, x2);
                }
            }
            const std::string syllable = "\"" + l->plainText().toStdString() + "-\", " + where(l);
            EXPECT_FALSE(dashes.empty()) << "a word broken at a repeat shows its hyphen: " << syllable;
            for (const auto& [x1, x2] : dashes) {
                EXPECT_LE(x2, barX) << "a hyphen at a repeat stops at its bar line: " << syllable;
            }
        }
    });
    return seen;
}

// Lyrics clear of bar lines: a syllable sung between two staves whose bar lines run from one to
// the other keeps a third of its font's x-height clear of those bar lines, on a squeezed system
// too (a syllable that may cross bar lines is left alone). Returns how many syllables it found
// beside such a bar line.
int checkLyricsClearOfBarLines(Score* score, const Recording& rec)
{
    int seen = 0;
    forEachChordRest(score, [&](Measure* m, ChordRest* cr) {
        const System* system = m->system();
        const staff_idx_t below = system->nextVisibleStaff(cr->staffIdx());
        if (below == orva::nidx || below >= score->nstaves()) {
            return;
        }
        const size_t page = pageOf(m);
        for (const Lyrics* l : cr->lyrics()) {
            if (!l->visible() || !l->avoidBarLines() || !l->autoplace() || l->placeAbove() || l->plainText().empty()) {
                continue;
            }
            const RectF ink = inkOf(l, rec, page);
            if (ink.isNull()) {
                continue;
            }
            const double sp = l->spatium();
            const double least = 0.3 * l->fontMetrics().xHeight();
            for (const PaintedLine& d : rec.lines) {
                if (d.page != page || std::fabs(d.p1.x() - d.p2.x()) > 0.01 * sp) {
                    continue;
                }
                // a bar line runs down through the syllable's height
                if (std::min(d.p1.y(), d.p2.y()) > ink.top() || std::max(d.p1.y(), d.p2.y()) < ink.bottom()) {
                    continue;
                }
                const double left = d.p1.x() - d.width / 2;
                const double right = d.p1.x() + d.width / 2;
                if (left > ink.right() + 2 * sp || right < ink.left() - 2 * sp) {
                    continue;
                }
                ++seen;
                const double gap = left >= ink.center().x() ? left - ink.right() : ink.left() - right;
                EXPECT_GE(gap, 0.95 * least) << "a syllable between two staves keeps clear of their bar line: \""
                                             << l->plainText().toStdString() << "\", " << where(l) << ", "
                                             << gap / sp << " sp from it";
            }
        }
    });
    return seen;
}
}

namespace gallery {
// No syllable struck through: no hyphen or extender is painted across the letters of a syllable,
// the last syllable of a word left open at the end of the music included. Returns how many
// syllables it checked.
int checkLyricsNotStruckThrough(Score* score, const Recording& rec)
{
    int seen = 0;
    forEachChordRest(score, [&](Measure* m, ChordRest* cr) {
        const size_t page = pageOf(m);
        for (const Lyrics* l : cr->lyrics()) {
            if (!l->visible() || l->plainText().empty()) {
                continue;
            }
            const RectF ink = inkOf(l, rec, page);
            if (ink.isNull()) {
                continue;
            }
            ++seen;
            const double sp = l->spatium();
            // the middle of the letters, between their own left and right edges
            const RectF letters = ink.adjusted(0.1 * sp, 0.0, -0.1 * sp, 0.0);
            for (const PaintedLine& d : rec.lines) {
                const double x1 = std::min(d.p1.x(), d.p2.x());
                const double x2 = std::max(d.p1.x(), d.p2.x());
                if (d.page == page && std::fabs(d.p1.y() - d.p2.y()) < 0.01 * sp && d.p1.y() > ink.top()
                    && d.p1.y() < ink.bottom() && x2 > letters.left() && x1 < letters.right()) {
                    ADD_FAILURE() << "no line is painted across a syllable: \"" << l->plainText().toStdString() << "\", "
                                  << where(l);
                }
            }
        }
    });
    return seen;
}
}
