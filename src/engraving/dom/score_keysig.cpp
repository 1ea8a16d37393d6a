// Key changes of a staff and its linked staves.

#include "engraving/dom/factory.h"
#include "engraving/dom/keysig.h"
#include "engraving/dom/measure.h"
#include "engraving/dom/score.h"
#include "engraving/dom/segment.h"
#include "engraving/dom/staff.h"

using namespace tes::engraving;

void Score::undoChangeKeySig(Staff* ostaff, const Fraction& tick, KeySigEvent key)
{
    if (!ostaff) {
        return;
    }
    for (Staff* staff : ostaff->staffList()) {
        Score* score = staff ? staff->score() : nullptr;
        Measure* measure = score ? score->tick2measure(tick) : nullptr;
        if (!measure || measure->tick() != tick) {
            continue;
        }
        Segment* segment = measure->undoGetSegment(SegmentType::KeySig, tick);
        const track_idx_t track = staff->idx() * VOICES;
        EngravingItem* existing = segment->element(track);
        if (existing && existing->type() == ElementType::KEYSIG) {
            static_cast<KeySig*>(existing)->setKeySigEvent(key);
            staff->setKey(tick, key);
            continue;
        }
        KeySig* keySig = Factory::createKeySig(segment);
        keySig->setTrack(track);
        keySig->setKeySigEvent(key);
        segment->add(keySig);
    }
}
