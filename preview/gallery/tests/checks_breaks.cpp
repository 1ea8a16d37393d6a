// The gallery's rule for where lines break.

#include "gallery.h"

#include <gtest/gtest.h>

#include <vector>

using namespace tes::engraving;

namespace gallery {
// No bar alone on the last line: the last system of a section holds more than one measure
// whenever the system before it could give it one (it holds three or more, its last measure
// is not bound to the one before it, and the two fit on a line together). Returns how many
// sections it checked.
int checkNoLoneLastBar(Score* score, const Recording&)
{
    int seen = 0;
    std::vector<const System*> systems;
    forEachPlacedSystem(score, [&](const System* system, size_t) { systems.push_back(system); });
    for (size_t i = 1; i < systems.size(); ++i) {
        const System* last = systems[i];
        const Measure* lm = last->lastMeasure();
        const bool endsSection = lm && (lm->sectionBreak() || !lm->nextMeasureMM());
        if (!endsSection) {
            continue;
        }
        const System* before = systems[i - 1];
        const Measure* bm = before->lastMeasure();
        if (!bm || bm->sectionBreak() || bm->lineBreak() || bm->pageBreak()) {
            continue;
        }
        ++seen;
        std::vector<const Measure*> measures;
        for (const MeasureBase* mb : before->measures()) {
            if (mb->isMeasure()) {
                measures.push_back(static_cast<const Measure*>(mb));
            }
        }
        size_t count = 0;
        for (const MeasureBase* mb : last->measures()) {
            count += mb->isMeasure() ? 1 : 0;
        }
        if (count != 1 || measures.size() < 3 || measures[measures.size() - 2]->noBreak()) {
            continue;
        }
        const double room = before->width();
        const double pair = measures.back()->width() + lm->width() + lm->x();
        if (pair > room) {
            continue;
        }
        ADD_FAILURE() << "the last line of a section holds more than one bar: " << where(lm) << " stands alone after a line of "
                      << measures.size() << " bars";
    }
    return seen;
}
}
