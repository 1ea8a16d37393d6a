// Undoable reset of several style values at once.

#include "engraving/style/defaultstyle.h"
#include "engraving/style/style.h"

#include "score.h"

using namespace tes::engraving;

void Score::resetStyleValues(const std::unordered_set<Sid>& stylesToReset)
{
    if (stylesToReset.empty()) {
        return;
    }
    // Each value is its own command inside the caller's one user action, which undoes them
    // together.
    const MStyle& defaults = DefaultStyle::defaultStyle();
    for (Sid sid : stylesToReset) {
        undoChangeStyleVal(sid, defaults.value(sid));
    }
}
