/*
 * Renders one note into playback events, deciding first whether it sounds at all and then folding
 * in the notes tied after it. render builds the note's articulation map, asks shouldRender,
 * extends the note through normal or partial ties, applies swing, and hands glissandos to
 * GlissandosRenderer before building the event itself. Ties that cross the boundary of a repeat
 * pass are followed through the score's repeat list. A tied note that shouldRender rejects only
 * adds its duration and articulations to the note it continues, while one it accepts ends the
 * chain and sounds by itself.
 */
#include "noterenderer.h"

#include <cmath>

#include "global/log.h"

#include "engraving/dom/arpeggio.h"
#include "engraving/dom/chord.h"
#include "engraving/dom/measure.h"
#include "engraving/dom/note.h"
#include "engraving/dom/repeatlist.h"
#include "engraving/dom/score.h"
#include "engraving/dom/spanner.h"
#include "engraving/dom/staff.h"
#include "engraving/dom/swing.h"
#include "engraving/dom/tie.h"
#include "engraving/dom/tremolosinglechord.h"
#include "engraving/dom/tremolotwochord.h"

#include "../itemcasts.h"
#include "../metaparsers/chordarticulationsparser.h"
#include "../metaparsers/notearticulationsparser.h"
#include "glissandosrenderer.h"
#include "visitednotes.h"

using namespace orva::mpe;
using namespace tes::engraving;

namespace {
bool nrTiePlays(const Tie* tie)
{
    // A null tie counts as not playing.
    return tie && tie->playSpanner();
}

bool nrHasPlayingTremolo(const Chord* chord)
{
    const TremoloSingleChord* single = chord->tremoloSingleChord();
    const TremoloTwoChord* two = chord->tremoloTwoChord();
    // Either tremolo kind counts, but only when it is set to play.
    return (single && single->playTremolo()) || (two && two->playTremolo());
}

// The repeat pass that holds the unrolled tick, or null.
const RepeatSegment* nrRepeatSegmentAt(const RepeatList* list, int utick, size_t* index = nullptr)
{
    if (!list) {
        return nullptr;
    }
    for (size_t i = 0; i < list->size(); ++i) {
        const RepeatSegment* rs = list->at(i);
        // Passes cover half-open ranges [utick, utick + len). The first matching pass wins, and
        // its index is reported when asked for.
        if (rs->utick <= utick && utick < rs->utick + rs->len()) {
            if (index) {
                *index = i;
            }
            return rs;
        }
    }
    return nullptr;
}

// The note of the chord-rest with the pitch whose tie on the given side plays.
const Note* nrTiedNoteOfSamePitch(const ChordRest* cr, int pitch, bool backTie)
{
    // A rest or a null chord-rest yields null.
    if (!cr || !cr->isChord()) {
        return nullptr;
    }
    const Note* found = static_cast<const Chord*>(cr)->findNote(pitch);
    if (!found) {
        return nullptr;
    }
    // backTie picks which side's tie must play: the tie into the found note, or the tie out of it.
    return nrTiePlays(backTie ? found->tieBack() : found->tieFor()) ? found : nullptr;
}

// A context of the note's chord at a repeat pass, its common articulations parsed.
RenderingContext nrChordCtx(const Chord* chord, int tickOffset, const RenderingContext& like)
{
    // The new context keeps the profile and playback context of the given one, but places the
    // chord at the given repeat offset.
    RenderingContext ctx = buildRenderingCtx(chord, tickOffset, like.profile, like.playbackContext);
    ChordArticulationsParser::buildChordArticulationMap(chord, ctx, ctx.commonArticulations);
    return ctx;
}
}

std::pair<const RepeatSegment*, const Note*> tes::engraving::findIncomingNoteInNextRepeat(const Note* note,
                                                                                        const RenderingContext& ctx)
{
    const RepeatList* list = ctx.score ? ctx.score->repeatList() : nullptr;
    size_t index = 0;
    // The unrolled tick is the written position plus the repeat offset.
    const int utick = ctx.positionTick + ctx.positionTickOffset;
    const RepeatSegment* current = nrRepeatSegmentAt(list, utick, &index);
    // The last pass has no next pass to continue into.
    if (!current || index + 1 >= list->size()) {
        return { nullptr, nullptr };
    }
    // The note must end exactly at its pass's end: for a pass at utick 1920 of length 1920, a
    // 480-tick note must start at 3360.
    if (utick != current->utick + current->len() - ctx.durationTicks) {
        return { nullptr, nullptr };
    }
    const RepeatSegment* next = list->at(index + 1);
    if (next->measureList().empty()) {
        return { nullptr, nullptr };
    }
    // The continuation is looked for only in the first chord-rest on the same track of the next
    // pass's first measure.
    const ChordRest* cr = next->measureList().front()->firstChordRest(note->track());
    const Note* found = nrTiedNoteOfSamePitch(cr, note->pitch(), true);
    return found ? std::make_pair(next, found) : std::make_pair<const RepeatSegment*, const Note*>(nullptr, nullptr);
}

std::pair<const RepeatSegment*, const Note*> tes::engraving::findOutgoingNoteInPreviousRepeat(const Note* note,
                                                                                            const RenderingContext& ctx)
{
    const RepeatList* list = ctx.score ? ctx.score->repeatList() : nullptr;
    size_t index = 0;
    const int utick = ctx.positionTick + ctx.positionTickOffset;
    const RepeatSegment* current = nrRepeatSegmentAt(list, utick, &index);
    // The note must start exactly at its pass's start, and the first pass has no predecessor.
    if (!current || index == 0 || utick != current->utick) {
        return { nullptr, nullptr };
    }
    const RepeatSegment* previous = list->at(index - 1);
    if (previous->measureList().empty()) {
        return { nullptr, nullptr };
    }
    // The predecessor is looked for only in the last chord-rest on the same track of the previous
    // pass's last measure.
    const ChordRest* cr = previous->measureList().back()->lastChordRest(note->track());
    const Note* found = nrTiedNoteOfSamePitch(cr, note->pitch(), false);
    return found ? std::make_pair(previous, found) : std::make_pair<const RepeatSegment*, const Note*>(nullptr, nullptr);
}

NominalNoteCtx NoteRenderer::buildNominalNoteCtx(const Note* note, const RenderingContext& ctx)
{
    NominalNoteCtx noteCtx(note, ctx);
    NoteArticulationsParser::buildNoteArticulationMap(note, ctx, noteCtx.articulations);
    return noteCtx;
}

void NoteRenderer::render(const Note* note, const RenderingContext& ctx, PlaybackEventList& result)
{
    ON_ASSERT_FAILED(note) {
        return;
    }

    NominalNoteCtx noteCtx = buildNominalNoteCtx(note, ctx);
    if (!shouldRender(note, ctx, noteCtx.articulations)) {
        return;
    }

    const Tie* tie = note->tieFor();
    // A laissez-vibrer tie never extends the note. A partial tie is followed into the next repeat
    // pass, and any other playing tie is followed through the written score.
    if (nrTiePlays(tie) && !playbackcast::is(tie, ElementType::LAISSEZ_VIB)) {
        if (playbackcast::is(tie, ElementType::PARTIAL_TIE)) {
            renderPartialTie(note, noteCtx);
        } else {
            renderNormalTie(note, noteCtx);
        }
    }

    // Swing comes after the ties are folded in. applySwingIfNeed keeps whatever the ties added
    // beyond the chord's nominal duration.
    applySwingIfNeed(note, noteCtx);

    // Glissandos emit their own events and return before the clamp to time 0 below.
    if (noteCtx.articulations.contains(ArticulationType::DiscreteGlissando)) {
        GlissandosRenderer::renderDiscreteGlissando(note, noteCtx, result);
        return;
    }
    if (noteCtx.articulations.contains(ArticulationType::ContinuousGlissando)) {
        GlissandosRenderer::renderContinuousGlissando(note, noteCtx, result);
        return;
    }

    orva::mpe::NoteEvent event = buildNoteEvent(noteCtx);
    // An articulation or swing that moves the start before 0 starts the note at 0, ending
    // where it would have ended.
    orva::mpe::NoteEvent::ArrangementContext& arr = event.arrangementCtx();
    if (arr.actualTimestamp < 0) {
        // The end stays where it was: a start of -20,000 with a duration of 100,000 becomes 0 and
        // 80,000.
        arr.actualDuration += arr.actualTimestamp;
        arr.actualTimestamp = 0;
    }
    result.emplace_back(std::move(event));
}

bool NoteRenderer::shouldRender(const Note* note, const RenderingContext& ctx, const ArticulationMap& map)
{
    if (!note->play()) {
        return false;
    }
    const Tie* backTie = note->tieBack();
    // Without a playing back tie, the note starts its own sound.
    if (!nrTiePlays(backTie)) {
        return true;
    }

    // A note that starts a repeat pass with no tied predecessor there must sound.
    if (playbackcast::is(backTie, ElementType::PARTIAL_TIE)) {
        if (!findOutgoingNoteInPreviousRepeat(note, ctx).second) {
            return true;
        }
    }

    const Note* start = backTie->startNote();
    const Note* end = backTie->endNote();
    if (!start || !end) {
        // A tie missing either end note or chord treats the note as a silent continuation.
        return false;
    }
    const Chord* startChord = start->chord();
    const Chord* endChord = end->chord();
    if (!startChord || !endChord) {
        return false;
    }
    // A playing tremolo on either end re-strikes the tied note.
    if (nrHasPlayingTremolo(startChord) || nrHasPlayingTremolo(endChord)) {
        return true;
    }
    // When both ends carry an arpeggio, the continuation stays silent.
    if (startChord->arpeggio() && endChord->arpeggio()) {
        return false;
    }
    for (const auto& entry : map) {
        const ArticulationType type = entry.first;
        // Any multi-note articulation other than legato, let ring or guitar bend makes the tied
        // note sound again.
        if (isMultiNoteArticulation(type) && type != ArticulationType::Legato && type != ArticulationType::LetRing
            && type != ArticulationType::GuitarBend) {
            return true;
        }
    }

    // A trill starting on the chord plays through the tie.
    Score* score = startChord->score();
    if (score && !score->spannerMap().empty()) {
        const int from = fractionToTicks(startChord->tick());
        const int to = fractionToTicks(startChord->endTick());
        // Spanners overlapping the start chord's tick range are searched. Only a playing trill
        // whose start element is that chord counts.
        for (const interval_tree::Interval& interval : score->spannerMap().findOverlapping(from, to, true)) {
            const Spanner* spanner = interval.value;
            if (playbackcast::is(spanner, ElementType::TRILL) && spanner->playSpanner()
                && spanner->startElement() == startChord) {
                return true;
            }
        }
    }
    // Otherwise the note only continues its tie, and its predecessor's renderNormalTie folds it
    // in.
    return false;
}

void NoteRenderer::renderNormalTie(const Note* note, NominalNoteCtx& noteCtx)
{
    // The visited set stops a cycle of ties from looping forever.
    VisitedNotes visited(note);
    const Tie* tie = note->tieFor();
    const RepeatList* list = noteCtx.chordCtx.score ? noteCtx.chordCtx.score->repeatList() : nullptr;

    while (nrTiePlays(tie)) {
        const Note* next = tie->endNote();
        if (!next || !next->play() || visited.contains(next)) {
            break;
        }

        // A tie that leaves the repeat pass continues in the next pass, if anywhere.
        if (list && list->size() > 1) {
            // The pass is always looked up from the starting note's tick. A chain is therefore cut
            // at the first tied note whose written tick lies outside that pass.
            const int utick = fractionToTicks(note->tick()) + noteCtx.chordCtx.positionTickOffset;
            const RepeatSegment* segment = nrRepeatSegmentAt(list, utick);
            const int nextTick = fractionToTicks(next->tick());
            if (segment && (nextTick < segment->tick || nextTick >= segment->endTick())) {
                if (!note->tieJumpPoints().empty()) {
                    // Tie jump points mean the tie continues in another pass, so the continuation
                    // is searched there instead.
                    renderPartialTie(note, noteCtx);
                }
                break;
            }
        }

        const Chord* nextChord = next->chord();
        if (!nextChord) {
            break;
        }
        // Each tied note gets its own chord context at the same repeat offset, so its
        // articulations and duration are its own.
        const RenderingContext nextChordCtx = nrChordCtx(nextChord, noteCtx.chordCtx.positionTickOffset,
                                                         noteCtx.chordCtx);
        const NominalNoteCtx nextNoteCtx = buildNominalNoteCtx(next, nextChordCtx);

        // A tied note that sounds again ends the chain and renders itself.
        if (shouldRender(next, nextChordCtx, nextNoteCtx.articulations)) {
            // The glissando of a tied-into note drops its first step, which this note plays.
            if (nextNoteCtx.articulations.contains(ArticulationType::DiscreteGlissando)) {
                // A tied note of 600,000 with 3 steps gives this note 200,000 more, matching the
                // step renderDiscreteGlissando skips.
                noteCtx.duration += GlissandosRenderer::discreteGlissandoStepDuration(next, nextNoteCtx.duration);
            }
            break;
        }

        addTiedNote(nextNoteCtx, noteCtx);
        tie = next->tieFor();
        visited.insert(next);
    }

    // Once any other articulation is present, Standard is dropped.
    if (noteCtx.articulations.size() >= 2) {
        noteCtx.articulations.erase(ArticulationType::Standard);
    }
    // The occupied ranges are recomputed against the extended duration.
    updateArticulationBoundaries(noteCtx.timestamp, noteCtx.duration, noteCtx.articulations);
}

void NoteRenderer::renderPartialTie(const Note* note, NominalNoteCtx& noteCtx)
{
    const auto [segment, next] = findIncomingNoteInNextRepeat(note, noteCtx.chordCtx);
    if (!segment || !next || !next->chord()) {
        return;
    }
    // This offset turns the next pass's written ticks into unrolled ticks.
    const int offset = segment->utick - segment->tick;
    const RenderingContext nextChordCtx = nrChordCtx(next->chord(), offset, noteCtx.chordCtx);
    NominalNoteCtx nextNoteCtx = buildNominalNoteCtx(next, nextChordCtx);
    // A note in the next pass that sounds by itself is not folded in.
    if (shouldRender(next, nextChordCtx, nextNoteCtx.articulations)) {
        return;
    }
    const Tie* nextTie = next->tieFor();
    if (nrTiePlays(nextTie) && !playbackcast::is(nextTie, ElementType::LAISSEZ_VIB)) {
        // The continuation's own ties are folded first, so its duration already covers everything
        // tied after it.
        renderNormalTie(next, nextNoteCtx);
    }
    addTiedNote(nextNoteCtx, noteCtx);
    updateArticulationBoundaries(noteCtx.timestamp, noteCtx.duration, noteCtx.articulations);
}

void NoteRenderer::addTiedNote(const NominalNoteCtx& tiedNoteCtx, NominalNoteCtx& noteCtx)
{
    const ArticulationMap& tied = tiedNoteCtx.articulations;
    // A tied note with only Standard adds its whole duration.
    if (tied.size() == 1 && tied.contains(ArticulationType::Standard)) {
        noteCtx.duration += tiedNoteCtx.duration;
        return;
    }

    const float factor = static_cast<float>(tied.averageDurationFactor()) / static_cast<float>(HUNDRED_PERCENT);
    // The added length is the tied duration times averageDurationFactor over HUNDRED_PERCENT. A
    // factor of half of HUNDRED_PERCENT adds half of the tied note.
    noteCtx.duration = truncToInt64(std::fmaf(static_cast<float>(tiedNoteCtx.duration), factor,
                                              static_cast<float>(noteCtx.duration)));

    for (const auto& [type, data] : tied) {
        // Staccato and staccatissimo on a tied note are not carried to the sounding note.
        if (type == ArticulationType::Staccato || type == ArticulationType::Staccatissimo) {
            continue;
        }
        // Articulations the sounding note already has keep their own data.
        if (!noteCtx.articulations.contains(type)) {
            noteCtx.articulations.emplace(type, data);
        }
    }
}

void NoteRenderer::updateArticulationBoundaries(timestamp_t noteTimestamp, duration_t noteDuration,
                                                ArticulationMap& map)
{
    ON_ASSERT_FAILED(noteTimestamp + noteDuration > 0) {
        return;
    }
    if (noteDuration <= 0) {
        return;
    }

    // The ranges are collected first and applied afterwards, so the map is not changed while it is
    // being iterated.
    std::vector<std::pair<ArticulationType, std::pair<percentage_t, percentage_t> > > ranges;
    ranges.reserve(map.size());
    const float duration = static_cast<float>(noteDuration);
    for (const auto& [type, data] : map) {
        const float start = static_cast<float>(data.meta.timestamp - noteTimestamp);
        const float end = start + static_cast<float>(data.meta.overallDuration);
        const auto share = [duration](float at) {
            // An articulation starting 250,000 into a 1,000,000 note gives a quarter of
            // HUNDRED_PERCENT. NaN becomes 0, and results are clamped to [0, 10000].
            const double percent = std::trunc(static_cast<double>(at / duration * static_cast<float>(HUNDRED_PERCENT)));
            return static_cast<percentage_t>(std::isnan(percent) ? 0.0 : std::clamp(percent, 0.0, 10000.0));
        };
        ranges.push_back({ type, { share(start), share(end) } });
    }
    for (const auto& [type, range] : ranges) {
        map.updateOccupiedRange(type, range.first, range.second);
    }
}

void NoteRenderer::applySwingIfNeed(const Note* note, NominalNoteCtx& noteCtx)
{
    const Chord* chord = note->chord();
    // Tuplet chords and chords without a staff are left unswung.
    if (!chord || chord->tuplet() || !chord->staff()) {
        return;
    }
    const SwingParameters params = chord->staff()->swing(chord->tick());
    // A zero swing unit leaves the note unchanged.
    if (params.swingUnit == 0) {
        return;
    }
    const Swing::ChordDurationAdjustment adjustment = Swing::applySwing(chord, params);
    const double chordDuration = static_cast<double>(noteCtx.chordCtx.nominalDuration);
    // Both adjustments scale the chord's nominal duration. With a nominal 500,000, a multiplier of
    // 1.5 and a tied duration of 1,500,000, the duration becomes 750,000 + 1,000,000.
    noteCtx.timestamp = truncToInt64(chordDuration * adjustment.startOffset + static_cast<double>(noteCtx.timestamp));
    noteCtx.duration = truncToInt64(chordDuration * adjustment.durationMultiplier
                                    + static_cast<double>(noteCtx.duration - noteCtx.chordCtx.nominalDuration));
}
