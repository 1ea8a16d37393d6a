/*
 * Spreads a chord's notes over time for the arpeggio articulations. Each distinct pitch is
 * rendered once by the note renderer, in rising or falling order. Its start is pushed later by a
 * stretched share of the chord's nominal duration, and its duration is cut by the same amount.
 */
#include "arpeggiorenderer.h"

#include <algorithm>
#include <vector>

#include "engraving/dom/arpeggio.h"
#include "engraving/dom/chord.h"
#include "engraving/dom/note.h"

#include "noterenderer.h"

using namespace orva::mpe;
using namespace tes::engraving;

const ArticulationTypeUnorderedSet& ArpeggioRenderer::supportedTypes()
{
    static const ArticulationTypeUnorderedSet s_types = {
        ArticulationType::Arpeggio, ArticulationType::ArpeggioUp, ArticulationType::ArpeggioDown,
        ArticulationType::ArpeggioStraightUp, ArticulationType::ArpeggioStraightDown,
    };
    return s_types;
}

void ArpeggioRenderer::doRender(const EngravingItem* item, ArticulationType type, const RenderingContext& ctx,
                                PlaybackEventList& result)
{
    const Chord* chord = item && item->isChord() ? static_cast<const Chord*>(item) : nullptr;
    ON_ASSERT_FAILED(chord) {
        return;
    }
    const Arpeggio* arpeggio = chord->arpeggio();
    ON_ASSERT_FAILED(arpeggio) {
        return;
    }
    if (chord->notes().empty()) {
        return;
    }

    // An even share of the chord's length per note, capped at 60000: e.g. 960 over 4 notes gives
    // 240.
    const duration_t step = std::min<duration_t>(ctx.nominalDuration / static_cast<duration_t>(chord->notes().size()),
                                                 60000);
    const double stretch = arpeggio->stretch();

    // One note per pitch.
    std::vector<const Note*> notes(chord->notes().begin(), chord->notes().end());
    // Sorting by pitch puts equal pitches next to each other, which std::unique needs; the stable
    // sort keeps the first of them in the chord's note order.
    std::stable_sort(notes.begin(), notes.end(), [](const Note* a, const Note* b) { return a->pitch() < b->pitch(); });
    notes.erase(std::unique(notes.begin(), notes.end(), [](const Note* a, const Note* b) {
        return a->pitch() == b->pitch();
    }), notes.end());

    // Plain Arpeggio counts as upward; the two Down types are not listed here, so they reverse the
    // sorted list and run from the top down.
    const bool upwards = type == ArticulationType::Arpeggio || type == ArticulationType::ArpeggioUp
                         || type == ArticulationType::ArpeggioStraightUp;
    if (!upwards) {
        std::reverse(notes.begin(), notes.end());
    }

    for (size_t k = 0; k < notes.size(); ++k) {
        RenderingContext noteCtx = ctx;
        // The offset is stretch × step × index, truncated: with step 240 and stretch 1, notes
        // start 0, 240, 480 and 720 later, and subtracting that from the duration makes every note
        // end with the chord.
        const duration_t offset = truncToInt64(stretch * static_cast<double>(step * static_cast<duration_t>(k)));
        noteCtx.nominalTimestamp += offset;
        noteCtx.nominalDuration -= offset;
        NoteRenderer::render(notes[k], noteCtx, result);
    }
}
