// The gallery's rule for the SVG writer: it paints what the page painting paints.

#include "gallery.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <map>
#include <set>
#include <tuple>

using namespace tes::engraving;

namespace gallery {
// Scales to tenths and rounds to a whole number, so that two painters whose coordinates differ
// only by float noise give the same key; 12.34 becomes 123.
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
    // Keyed by page, rounded y and rounded width; each span is stored left to right, so a stroke
    // drawn in either direction gives the same span.
    std::map<std::tuple<size_t, long, long>, std::vector<std::pair<double, double> > > horizontal;
    for (const PaintedLine& l : rec.lines) {
        // Lines whose ends differ in y by under 0.01 count as horizontal and wait for merging; all
        // others are keyed as drawn.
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
        // Sorting by start lets one pass join overlapping spans, since each span can then only
        // touch the last merged one.
        std::sort(spans.begin(), spans.end());
        std::vector<std::pair<double, double> > merged;
        for (const auto& s : spans) {
            // Joins spans that overlap or leave a gap of at most 0.5; spans 0–10 and 10.3–20
            // become 0–20, while a span starting at 10.6 stays separate.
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
    // A shape's key includes its text, so painted texts must match in content as well as box.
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
    // On sorted multisets the difference keeps counts: an item twice in the PDF and once in the
    // SVG leaves one copy in onlyPdf.
    std::set_difference(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(onlyPdf));
    std::set_difference(b.begin(), b.end(), a.begin(), a.end(), std::back_inserter(onlySvg));
    auto list = [](const std::vector<std::string>& v) {
        std::string s;
        // Lists at most the first twelve differences of each side.
        for (size_t i = 0; i < v.size() && i < 12; ++i) {
            s += "\n  " + v[i];
        }
        return s;
    };
    EXPECT_TRUE(onlyPdf.empty() && onlySvg.empty())
        << "the SVG writer paints the items the PDF painting paints, in the same places;\nonly in the PDF:" << list(onlyPdf)
        << "\nonly in the SVG:" << list(onlySvg);
}
}
