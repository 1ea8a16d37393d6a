// Moving the selection to another voice, and the voice assignment of dynamics, expressions
// and hairpins.

#include <vector>

#include "global/log.h"

#include "engravingitem.h"
#include "excerpt.h"
#include "masterscore.h"
#include "score.h"
#include "spanner.h"
#include "spannersegment.h"

using namespace tes::engraving;

namespace {
// In a part score an item moves only to a voice the part holds: the destination track must
// come from a master track, and the item must not already come from that track number.
bool voicesPartAcceptsMove(Score* score, const EngravingItem* item, track_idx_t dstTrack)
{
    Excerpt* excerpt = score->excerpt();
    if (!excerpt) {
        return true;
    }
    const TracksMap& map = excerpt->tracksMapping();
    track_idx_t masterOfDst = orva::nidx;
    track_idx_t masterOfCurrent = orva::nidx;
    bool dstFound = false;
    bool currentFound = false;
    for (const auto& [master, part] : map) {
        if (!dstFound && part == dstTrack) {
            masterOfDst = master;
            dstFound = true;
        }
        if (!currentFound && part == item->track()) {
            masterOfCurrent = master;
            currentFound = true;
        }
    }
    if (!dstFound || masterOfDst == orva::nidx) {
        return false;
    }
    return masterOfCurrent != dstTrack;
}
}

void Score::changeSelectedElementsVoice(voice_idx_t voice)
{
    ON_ASSERT_FAILED(voice < VOICES) {
        return;
    }
    const std::vector<EngravingItem*> items = m_selection.elements();
    std::vector<EngravingItem*> newSelection;

    for (EngravingItem* e : items) {
        // Notes stay in their voice until notes can move between chords through the undo
        // stack with their ties and spanners; they are skipped like notes that cannot move.
        if (e->isNote() || !e->hasVoiceAssignmentProperties()) {
            continue;
        }
        EngravingItem* item = e;
        if (e->isSpannerSegment()) {
            item = static_cast<SpannerSegment*>(e)->spanner();
            if (!item) {
                continue;
            }
        }
        const track_idx_t dstTrack = item->staffIdx() * VOICES + voice;
        if (!voicesPartAcceptsMove(this, item, dstTrack)) {
            continue;
        }
        item->undoChangeProperty(Pid::VOICE, static_cast<int>(voice));
        item->undoChangeProperty(Pid::VOICE_ASSIGNMENT, static_cast<int>(VoiceAssignment::CURRENT_VOICE_ONLY));
        newSelection.push_back(item);
    }

    if (!newSelection.empty()) {
        m_selection.deselectAll();
        select(newSelection, SelectType::ADD, orva::nidx);
    }
    if (MasterScore* ms = masterScore()) {
        ms->setLayoutAll(orva::nidx, nullptr);
    } else {
        setLayoutAll(orva::nidx, nullptr);
    }
}

void Score::changeSelectedElementsVoiceAssignment(VoiceAssignment voiceAssignment)
{
    std::vector<EngravingItem*> changed;
    for (EngravingItem* e : m_selection.elements()) {
        if (!e->hasVoiceAssignmentProperties()) {
            continue;
        }
        e->undoChangeProperty(Pid::VOICE_ASSIGNMENT, static_cast<int>(voiceAssignment));
        changed.push_back(e);
    }
    if (!changed.empty()) {
        m_selection.deselectAll();
        select(changed, SelectType::ADD, orva::nidx);
    }
}
