/*
 * Builds the playback articulation map of one note. buildNoteArticulationMap runs doParse, which
 * calls the parse steps in a fixed order: playing technique, ghost note, notehead, symbols,
 * laissez vibrer, then spanners. Because appendArticulation keeps the first meta of each type, an
 * earlier step wins when two steps give the same type. A map left empty is replaced with a copy of
 * a Standard map cached per thread; any other map gets its averages precalculated. Spanners are
 * parsed with a copy of the context aimed at the spanner's own span.
 */
#include "notearticulationsparser.h"

#include "engraving/dom/chord.h"
#include "engraving/dom/laissezvib.h"
#include "engraving/dom/measure.h"
#include "engraving/dom/note.h"
#include "engraving/dom/spanner.h"
#include "engraving/dom/symbol.h"

#include "../itemcasts.h"
#include "internal/spannersmetaparser.h"
#include "internal/symbolsmetaparser.h"

using namespace orva::mpe;
using namespace tes::engraving;

namespace {
// Natural, HandbellsDamp and any other unlisted technique give Undefined, which appendArticulation
// drops, so they add nothing. The Tremolo technique is fixed to Tremolo64th, and the three swing
// variants share Swing.
ArticulationType napTechniqueType(PlayingTechniqueType technique)
{
    switch (technique) {
    case PlayingTechniqueType::Pizzicato: return ArticulationType::Pizzicato;
    case PlayingTechniqueType::Open: return ArticulationType::Open;
    case PlayingTechniqueType::Mute: return ArticulationType::Mute;
    case PlayingTechniqueType::Tremolo: return ArticulationType::Tremolo64th;
    case PlayingTechniqueType::Detache: return ArticulationType::Detache;
    case PlayingTechniqueType::Martele: return ArticulationType::Martele;
    case PlayingTechniqueType::ColLegno: return ArticulationType::ColLegno;
    case PlayingTechniqueType::SulPonticello: return ArticulationType::SulPonticello;
    case PlayingTechniqueType::SulTasto: return ArticulationType::SulTasto;
    case PlayingTechniqueType::Vibrato: return ArticulationType::Vibrato;
    case PlayingTechniqueType::Legato: return ArticulationType::Legato;
    case PlayingTechniqueType::Distortion: return ArticulationType::Distortion;
    case PlayingTechniqueType::Overdrive: return ArticulationType::Overdrive;
    case PlayingTechniqueType::Harmonics: return ArticulationType::Harmonic;
    case PlayingTechniqueType::JazzTone: return ArticulationType::JazzTone;
    case PlayingTechniqueType::HandbellsSwing:
    case PlayingTechniqueType::HandbellsSwingUp:
    case PlayingTechniqueType::HandbellsSwingDown:
        return ArticulationType::Swing;
    case PlayingTechniqueType::HandbellsEcho1:
    case PlayingTechniqueType::HandbellsEcho2:
        return ArticulationType::Echo;
    case PlayingTechniqueType::HandbellsR: return ArticulationType::Ring;
    default:
        return ArticulationType::Undefined;
    }
}
}

void NoteArticulationsParser::buildNoteArticulationMap(const Note* note, const RenderingContext& ctx,
                                                       ArticulationMap& result)
{
    // On this path result is left untouched, so the caller's map keeps whatever it held.
    if (!note || !ctx.isValid()) {
        LOGE() << "Unable to render playback events of invalid note";
        return;
    }

    // Called directly rather than through parse, since the null check has just been done.
    doParse(note, ctx, result);

    if (result.empty()) {
        // A plain note: Standard, even when the profile has no pattern for it.
        result = standardArticulationMap(ctx);
        // The cached map was already averaged when it was built, so it skips the precalculation
        // below.
        return;
    }

    // Runs only on maps filled by the parse steps.
    result.preCalculateAverageData();
}

// ctx.profile is dereferenced without a check, so callers must pass a context that has one.
const ArticulationMap& NoteArticulationsParser::standardArticulationMap(const RenderingContext& ctx)
{
    // The notes of a chord, the chords that start and end with it on other staves and the
    // notes a tie looks ahead to ask for equal maps one after another: the last few are kept
    // per thread and handed out shared. A copy that changes detaches from the shared map.
    // Each entry holds its pattern, so the pattern's address names no other while it lasts.
    struct Entry {
        ArticulationPattern pattern;
        timestamp_t timestamp = 0;
        duration_t duration = 0;
        ArticulationMap map;
        // Marks slots that have been filled. Without it, an unused slot with timestamp 0, duration
        // 0 and an empty pattern could match a request.
        bool used = false;
    };
    constexpr size_t kEntries = 4;
    thread_local Entry entries[kEntries];
    // Slots are overwritten in rotation: the fifth distinct request on a thread replaces the
    // first, and next wraps from 3 back to 0.
    thread_local size_t next = 0;

    const ArticulationPattern& pattern = ctx.profile->pattern(ArticulationType::Standard);
    for (const Entry& e : entries) {
        // Matches by pattern address, not content. An equal pattern from another profile is a miss
        // and gets its own slot.
        if (e.used && e.timestamp == ctx.nominalTimestamp && e.duration == ctx.nominalDuration
            && &e.pattern.data() == &pattern.data()) {
            // The reference points into thread-local storage. It stays valid only until four more
            // misses on the same thread reuse this slot, so callers copy it at once.
            return e.map;
        }
    }

    ArticulationMeta meta;
    meta.type = ArticulationType::Standard;
    meta.pattern = pattern;
    meta.timestamp = ctx.nominalTimestamp;
    meta.overallDuration = ctx.nominalDuration;
    ArticulationMap map;
    appendArticulationData(std::move(meta), map);
    map.preCalculateAverageData();

    Entry& e = entries[next];
    next = (next + 1) % kEntries;
    e.pattern = pattern;
    e.timestamp = ctx.nominalTimestamp;
    e.duration = ctx.nominalDuration;
    e.map = std::move(map);
    e.used = true;
    return e.map;
}

// A note with play() off leaves the map empty, which buildNoteArticulationMap then turns into
// Standard.
void NoteArticulationsParser::doParse(const EngravingItem* item, const RenderingContext& ctx, ArticulationMap& result)
{
    ON_ASSERT_FAILED(item->isNote()) {
        return;
    }
    const Note* note = static_cast<const Note*>(item);
    if (!note->play()) {
        return;
    }
    // Passing true lets a HandbellsLV technique add LetRing here.
    parsePlayingTechnique(ctx, result, true);
    parseGhostNote(note, ctx, result);
    parseNoteHead(note, ctx, result);
    parseSymbols(note, ctx, result);
    parseLaissezVibrer(note, ctx, result);
    parseSpanners(note, ctx, result);
}

// HEAD_DO and HEAD_TRIANGLE_UP both give TriangleUpNote. Any group not listed gives Undefined,
// which makes parseNoteHead fall back to the notehead symbol.
ArticulationType NoteArticulationsParser::articulationTypeByNoteheadGroup(NoteHeadGroup group)
{
    switch (group) {
    case NoteHeadGroup::HEAD_CROSS: return ArticulationType::CrossNote;
    case NoteHeadGroup::HEAD_PLUS: return ArticulationType::PlusNote;
    case NoteHeadGroup::HEAD_XCIRCLE: return ArticulationType::CircleCrossNote;
    case NoteHeadGroup::HEAD_TRIANGLE_UP: return ArticulationType::TriangleUpNote;
    case NoteHeadGroup::HEAD_TRIANGLE_DOWN: return ArticulationType::TriangleDownNote;
    case NoteHeadGroup::HEAD_SLASHED1: return ArticulationType::SlashedForwardsNote;
    case NoteHeadGroup::HEAD_SLASHED2: return ArticulationType::SlashedBackwardsNote;
    case NoteHeadGroup::HEAD_DIAMOND:
    case NoteHeadGroup::HEAD_DIAMOND_OLD:
        return ArticulationType::DiamondNote;
    case NoteHeadGroup::HEAD_CIRCLED:
    case NoteHeadGroup::HEAD_CIRCLED_LARGE:
        return ArticulationType::CircleNote;
    case NoteHeadGroup::HEAD_SLASH: return ArticulationType::SlashNote;
    case NoteHeadGroup::HEAD_LA: return ArticulationType::SquareNote;
    case NoteHeadGroup::HEAD_FA: return ArticulationType::TriangleRightNote;
    case NoteHeadGroup::HEAD_DO: return ArticulationType::TriangleUpNote;
    case NoteHeadGroup::HEAD_RE: return ArticulationType::MoonNote;
    case NoteHeadGroup::HEAD_TI: return ArticulationType::TriangleRoundDownNote;
    default:
        return ArticulationType::Undefined;
    }
}

void NoteArticulationsParser::parsePlayingTechnique(const RenderingContext& ctx, ArticulationMap& result,
                                                    bool withLetVibrate)
{
    if (!ctx.playbackContext) {
        return;
    }
    // The technique map is keyed by unrolled ticks, so the repeat offset is added before the
    // lookup.
    const int utick = ctx.positionTick + ctx.positionTickOffset;
    const auto [startTimestamp, technique] = ctx.playbackContext->playingTechnique(ctx.score, utick);

    if (technique == PlayingTechniqueType::HandbellsLV) {
        if (!withLetVibrate) {
            return;
        }
        const timestamp_t damp = ctx.playbackContext->findPlayingTechniqueTimestamp(
            ctx.score, PlayingTechniqueType::HandbellsDamp, utick);
        // A missing damp comes back as -1, and the test below 1 treats it as absent, giving
        // infinite let-ring. With LV starting at timestamp 2000 and a damp at 5000, the duration
        // is 3000. LetRing starts at the technique's start, which may be earlier than the note.
        const duration_t duration = damp < 1 ? kInfiniteDuration : damp - startTimestamp;
        appendArticulation(ArticulationType::LetRing, startTimestamp, duration, ctx, result);
        return;
    }

    // Every other technique covers only the note's own span.
    appendArticulation(napTechniqueType(technique), ctx, result);
}

void NoteArticulationsParser::parseGhostNote(const Note* note, const RenderingContext& ctx, ArticulationMap& result)
{
    const Chord* chord = note->chord();
    // A note counts as ghost when flagged so or when its chord holds parenthesis info for it.
    if (note->ghost() || (chord && chord->findNoteParenthesisInfo(note))) {
        appendArticulation(ArticulationType::GhostNote, ctx, result);
    }
}

void NoteArticulationsParser::parseNoteHead(const Note* note, const RenderingContext& ctx, ArticulationMap& result)
{
    const ArticulationType type = articulationTypeByNoteheadGroup(note->headGroup());
    if (type != ArticulationType::Undefined) {
        appendArticulation(type, ctx, result);
        return;
    }
    // The symbol table may give several types, up to the set's capacity of four, and each is
    // appended in order.
    for (ArticulationType t : SymbolsMetaParser::symbolToArticulations(note->ldata()->cachedNoteheadSym)) {
        appendArticulation(t, ctx, result);
    }
}

void NoteArticulationsParser::parseSymbols(const Note* note, const RenderingContext& ctx, ArticulationMap& result)
{
    // Only SYMBOL children count; other attached elements are skipped.
    for (const EngravingItem* item : note->el()) {
        const Symbol* symbol = playbackcast::as<Symbol>(item, ElementType::SYMBOL);
        if (!symbol) {
            continue;
        }
        for (ArticulationType t : SymbolsMetaParser::symbolToArticulations(symbol->sym())) {
            appendArticulation(t, ctx, result);
        }
    }
}

void NoteArticulationsParser::parseLaissezVibrer(const Note* note, const RenderingContext& ctx, ArticulationMap& result)
{
    const LaissezVib* tie = note->laissezVib();
    if (!tie || !tie->playSpanner() || !ctx.profile) {
        return;
    }
    const Chord* chord = note->chord();
    const Measure* measure = chord ? chord->measure() : nullptr;
    if (!measure) {
        return;
    }
    const Measure* next = measure->nextMeasure();
    // Lets the sound ring to the note's tick plus the length of the following measure, or of its
    // own measure when it is the last. A note at 1920 followed by a 1920-tick measure ends at 3840
    // plus the offset.
    const int endTick = fractionToTicks(note->tick()) + fractionToTicks((next ? next : measure)->ticks());
    appendArticulation(ArticulationType::LaissezVibrer, ctx.nominalTimestamp,
                       timestampFromUTick(ctx.score, endTick + ctx.positionTickOffset) - ctx.nominalTimestamp, ctx, result);
}

void NoteArticulationsParser::parseSpanners(const Note* note, const RenderingContext& ctx, ArticulationMap& result)
{
    for (const Spanner* spanner : note->spannerFor()) {
        if (!spanner) {
            continue;
        }
        const int start = fractionToTicks(spanner->tick());
        // Lines stored end-before-start have negative ticks, hence abs. A zero length falls back
        // to the note's duration.
        int length = std::abs(fractionToTicks(spanner->ticks()));
        if (length == 0) {
            length = ctx.durationTicks;
        }
        const TimestampAndDuration span = timestampAndDurationFromStartAndDurationTicks(ctx.score, start, length,
                                                                                        ctx.positionTickOffset);
        RenderingContext spannerCtx = ctx;
        spannerCtx.nominalTimestamp = span.timestamp;
        spannerCtx.nominalDuration = span.duration;
        // positionTick stays without the offset, matching how the other parsers read it; the
        // offset remains in positionTickOffset.
        spannerCtx.positionTick = start;
        spannerCtx.durationTicks = length;
        SpannersMetaParser::doParse(spanner, spannerCtx, result);
    }
}
