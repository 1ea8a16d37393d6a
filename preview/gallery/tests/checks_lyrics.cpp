// The gallery's rules for lyrics.

#include "gallery.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <tuple>

#include "engraving/dom/lyrics.h"

using namespace tes::engraving;

namespace gallery {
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
}
