// Undoable reset of several style values at once.

#include <unordered_map>

#include "engraving/editing/editstyle.h"
#include "engraving/style/defaultstyle.h"
#include "engraving/style/style.h"

#include "score.h"

using namespace tes::engraving;

void Score::resetStyleValues(const std::unordered_set<Sid>& stylesToReset)
{
    if (stylesToReset.empty()) {
        return;
    }
    // One command for the whole reset.
    const MStyle& defaults = DefaultStyle::defaultStyle();
    std::unordered_map<Sid, PropertyValue> values;
    for (Sid sid : stylesToReset) {
        values.emplace(sid, defaults.value(sid));
    }
    undo(new ChangeStyleValues(this, std::move(values)));
}
