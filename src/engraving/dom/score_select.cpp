// The update step that follows every command: range selections follow the edited music.

#include "masterscore.h"
#include "score.h"
#include "select.h"

using namespace tes::engraving;

void Score::update()
{
    const MasterScore* master = masterScore();
    const std::vector<Score*> scores = master ? master->scoreList() : std::vector<Score*> { this };
    for (Score* s : scores) {
        Selection& sel = s->selection();
        if (sel.isRange() && !sel.isLocked()) {
            sel.updateSelectedElements();
        }
    }
}
