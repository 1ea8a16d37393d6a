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

using namespace tes::engraving;

void Score::undoChangeSpannerElements(Spanner* spanner, EngravingItem* startElement, EngravingItem* endElement)
{
    if (!spanner) {
        return;
    }
    for (EngravingObject* o : spanner->linkList()) {
        Spanner* sp = static_cast<Spanner*>(o);
        EngravingItem* s = startElement;
        EngravingItem* e = endElement;
        if (sp != spanner) {
            // The copies of the new ends in the linked spanner's score, on its tracks.
            s = nullptr;
            e = nullptr;
            if (startElement) {
                for (EngravingObject* c : startElement->linkList()) {
                    EngravingItem* ci = static_cast<EngravingItem*>(c);
                    if (ci->score() == sp->score() && ci->track() == sp->track()) {
                        s = ci;
                        break;
                    }
                }
            }
            if (endElement) {
                for (EngravingObject* c : endElement->linkList()) {
                    EngravingItem* ci = static_cast<EngravingItem*>(c);
                    if (ci->score() == sp->score() && ci->track() == sp->effectiveTrack2()) {
                        e = ci;
                        break;
                    }
                }
            }
            if (!s || !e) {
                continue;
            }
        }
        sp->score()->undo(new ChangeSpannerElements(sp, s, e));
    }
}
