/*
 * Tessiva engraving library.
 */
// Score operations used by spanner editing and keyboard navigation among spanners.

#include <algorithm>

#include "engraving/editing/undo.h"

#include "chord.h"
#include "chordrest.h"
#include "measure.h"
#include "score.h"
#include "segment.h"
#include "spanner.h"
#include "tie.h"

using namespace tes::engraving;

void Score::undoChangeSpannerElements(Spanner* spanner, EngravingItem* startElement, EngravingItem* endElement)
{
    if (!spanner) {
        return;
    }
    // A move to another voice or staff moves every copy by the same number of tracks.
    const EngravingItem* oldStart = spanner->startElement();
    const EngravingItem* oldEnd = spanner->endElement();
    const int startDelta = startElement && oldStart ? int(startElement->track()) - int(oldStart->track()) : 0;
    const int endDelta = endElement && oldEnd ? int(endElement->track()) - int(oldEnd->track()) : 0;
    // The copy of a new end in the copy's score on the moved track; none when that has no copy.
    auto copyOf = [](EngravingItem* target, const Score* score, track_idx_t track) -> EngravingItem* {
        if (!target) {
            return nullptr;
        }
        for (EngravingObject* c : target->linkList()) {
            EngravingItem* ci = static_cast<EngravingItem*>(c);
            if (ci->score() == score && ci->track() == track) {
                return ci;
            }
        }
        return nullptr;
    };
    const std::vector<EngravingObject*> links = spanner->linkList();
    for (EngravingObject* o : links) {
        Spanner* sp = static_cast<Spanner*>(o);
        EngravingItem* s = startElement;
        EngravingItem* e = endElement;
        if (sp != spanner) {
            const track_idx_t startTrack = sp->startElement() ? sp->startElement()->track() : sp->track();
            const track_idx_t endTrack = sp->endElement() ? sp->endElement()->track() : sp->track2();
            s = copyOf(startElement, sp->score(), track_idx_t(int(startTrack) + startDelta));
            e = copyOf(endElement, sp->score(), track_idx_t(int(endTrack) + endDelta));
        }
        sp->score()->undo(new ChangeSpannerElements(sp, s, e));
        if (sp->type() == ElementType::TIE || sp->type() == ElementType::LAISSEZ_VIB || sp->type() == ElementType::PARTIAL_TIE) {
            static_cast<Tie*>(sp)->updatePossibleJumpPoints();
        }
    }
}
