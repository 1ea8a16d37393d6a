#include "notationnoteinput.h"

#include "engraving/dom/input.h"
#include "engraving/dom/score.h"
#include "engraving/dom/slur.h"
#include "engraving/dom/spannersegment.h"

using namespace tes::notation;
using namespace tes::engraving;

bool NotationNoteInput::isNoteInputMode() const
{
    const Score* s = score();
    return s && s->inputState().noteEntryMode();
}

void NotationNoteInput::endNoteInput(bool resetState)
{
    Score* s = score();
    if (!s || !isNoteInputMode()) {
        return;
    }
    InputState& is = s->inputState();
    is.setNoteEntryMode(false);
    if (Slur* slur = is.slur()) {
        if (!slur->spannerSegments().empty()) {
            s->deselect(slur->spannerSegments().front());
        }
        is.setSlur(nullptr);
    }
    if (resetState) {
        is.setTrack(orva::nidx);
        is.setString(-1);
        is.setSegment(nullptr);
        is.setNotes({});
    }
    m_noteInputEnded.notify();
    // The input settings follow the selection again.
    is.update(s->selection());
}
