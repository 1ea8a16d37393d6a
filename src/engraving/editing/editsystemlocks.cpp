#include "editsystemlocks.h"

#include "engraving/dom/measure.h"
#include "engraving/dom/score.h"
#include "engraving/dom/systemlock.h"

using namespace tes::engraving;

void EditSystemLocks::updateSystemLocksOnCreateMMRests(Score* score, Measure* first, Measure* last)
{
    if (!score || !first || !last) {
        return;
    }
    const SystemLocks* locks = score->systemLocks();
    if (!locks || locks->empty()) {
        return;
    }
    // Locks are owned by the editing commands that made them; moving one onto a
    // multi-measure rest needs those commands, so locks stay on their measures here.
}
