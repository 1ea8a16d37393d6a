// Key changes of a staff and its linked staves.

#include <vector>

#include "global/log.h"

#include "engraving/editing/changeproperty.h"
#include "engraving/editing/link.h"
#include "engraving/editing/measurecommands.h"
#include "engraving/editing/transpose/transpose.h"
#include "engraving/dom/factory.h"
#include "engraving/dom/instrument.h"
#include "engraving/dom/keysig.h"
#include "engraving/dom/measure.h"
#include "engraving/dom/part.h"
#include "engraving/dom/score.h"
#include "engraving/dom/segment.h"
#include "engraving/dom/staff.h"
#include "engraving/style/style.h"

using namespace tes::engraving;

// Sets the key on every staff in the staff's list, skipping drum staves and staves with no measure
// at the tick. An existing signature is changed through a command. Otherwise a new one is added,
// and all new ones are linked to the first existing one, or else to the first one created. If the
// transposition at the tick shifts, transposed content is updated up to the next key change.
void Score::undoChangeKeySig(Staff* ostaff, const Fraction& tick, KeySigEvent key)
{
    if (!ostaff) {
        return;
    }
    // New signatures join the copies the linked staves have already (the first measure of a
    // score with parts gets its signatures one score after another), or the first one made.
    KeySig* linkTo = nullptr;
    std::vector<KeySig*> created;
    bool transpositionMoves = false;
    for (Staff* staff : ostaff->staffList()) {
        Score* score = staff ? staff->score() : nullptr;
        if (!score || staff->isDrumStaff(tick)) {
            continue;
        }
        Measure* measure = score->tick2measure(tick);
        if (!measure) {
            LOGW("measure for tick %d not found!", tick.ticks());
            continue;
        }
        Segment* segment = measure->undoGetSegment(SegmentType::KeySig, tick);
        const track_idx_t track = staff->idx() * kVoices;
        // The element on the track may be something other than a key signature; that case gets a
        // new signature.
        EngravingItem* existing = segment->element(track);

        const Part* part = staff->part();
        const Instrument* instr = part ? part->instrument(tick) : nullptr;
        const Interval interval = instr ? instr->transpose() : Interval();
        const Interval before = staff->transpose(tick);

        // Transposing staves show the written key unless their score shows concert pitch.
        KeySigEvent nkey = key;
        // Not done for a score showing concert pitch, for mode NONE, or for a part with no
        // chromatic transposition.
        if (interval.chromatic != 0 && !score->style().value(Sid::concertPitch).value<bool>()
            && nkey.mode() != KeyMode::NONE) {
            Interval flipped = interval;
            flipped.flip();
            nkey.setKey(Transpose::transposeKey(key.concertKey(), flipped,
                                                part ? part->preferSharpFlat() : PreferSharpFlat::AUTO));
        }
        updateInstrumentChangeTranspositions(key, staff, tick);

        if (existing && existing->type() == ElementType::KEYSIG) {
            KeySig* ks = static_cast<KeySig*>(existing);
            ks->undoChangeProperty(Pid::GENERATED, false);
            undo(new ChangeKeySig(ks, nkey, ks->showCourtesy(), true));
            if (!linkTo) {
                linkTo = ks;
            }
        } else {
            KeySig* ks = Factory::createKeySig(segment);
            ks->setParent(segment);
            ks->setTrack(track);
            ks->setKeySigEvent(nkey);
            score->doUndoAddElement(ks);
            created.push_back(ks);
        }
        // The transposition is read both before and after the instrument-change update above. A
        // difference on either side marks it as moved.
        if (interval != before || interval != staff->transpose(tick)) {
            transpositionMoves = true;
        }
    }
    if (!linkTo && !created.empty()) {
        linkTo = created.front();
    }
    for (KeySig* ks : created) {
        if (ks != linkTo && !ks->isLinked(linkTo)) {
            undo(new Link(ks, linkTo));
        }
    }
    if (transpositionMoves) {
        // With no later key change, next is -1 and the end becomes -1.
        const int next = ostaff->keyList()->nextKeyTick(tick.ticks());
        const Fraction end = next == -1 ? Fraction(-1, 1) : Fraction::fromTicks(next);
        Transpose::transpositionChanged(this, ostaff->part(), ostaff->transpose(tick), tick, end);
    }
}
