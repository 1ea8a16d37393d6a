/*
 * Turns a line that spans chords or notes into one articulation entry covering the spanner's own
 * span. isAbleToParse names the element types handled here. doParse maps the spanner type, and for
 * trills the trill type, to an articulation type, then takes that type's pattern from the profile.
 * It converts the spanner's tick span into a duration from its start tick. Glissandos also carry a
 * pitch range, the difference between the levels spSpelledLevel gives for their two end notes.
 */
#include "spannersmetaparser.h"

#include "engraving/dom/glissando.h"
#include "engraving/dom/note.h"
#include "engraving/dom/spanner.h"
#include "engraving/dom/trill.h"

#include "../../filters/spannerfilter.h"
#include "../../itemcasts.h"

using namespace orva::mpe;
using namespace tes::engraving;

namespace {
// The pitch level of the note as spelled, in the octave it sounds.
int spSpelledLevel(const Note* note)
{
    const int tpc = note->playingTpc();
    const int pitchClass = pitchClassFromTpc(tpc);
    // Integer division groups the playing tpc in runs of seven. Tpc 6 to 12 give -1, 13 to 19 give
    // 0, and 20 to 26 give 1; for example, tpc 21 gives 29 / 7 - 3 = 1.
    const int alteration = (tpc + 8) / 7 - 3;
    int octave = note->playingOctave();
    // When pitchClass minus alteration falls outside 0 to 11, the octave moves by one. PitchClass
    // 0 with alteration 1 gives -1 and raises the octave; pitchClass 11 with alteration -1 gives
    // 12 and lowers it.
    if (pitchClass - alteration < 0) {
        octave += 1;
    } else if (pitchClass - alteration > 11) {
        octave -= 1;
    }
    // The level uses the sounding pitch class with the adjusted octave. So pitchClass 0 with
    // alteration 0 and pitchClass 0 with alteration 1, at the same playing octave, get levels 600
    // apart.
    return octave * 600 + pitchClass * kPitchLevelStep;
}
}

bool SpannersMetaParser::isAbleToParse(const EngravingItem* spanner)
{
    switch (spanner->type()) {
    case ElementType::SLUR:
    case ElementType::HAMMER_ON_PULL_OFF:
    case ElementType::PEDAL:
    case ElementType::LET_RING:
    case ElementType::PALM_MUTE:
    case ElementType::TRILL:
    case ElementType::GLISSANDO:
    case ElementType::GUITAR_BEND:
    case ElementType::VIBRATO:
        return true;
    default:
        return false;
    }
}

void SpannersMetaParser::doParse(const EngravingItem* item, const RenderingContext& spannerCtx, ArticulationMap& result)
{
    ON_ASSERT_FAILED(item->isSpanner()) {
        return;
    }
    const Spanner* spanner = static_cast<const Spanner*>(item);
    if (!spanner->playSpanner() || !spannerCtx.profile) {
        return;
    }

    // The filter derives the spanner's length in ticks from the context's length, and that length
    // sets the end tick below. For example, a start at tick 1920 with 960 ticks ends at 2880.
    const int durationTicks = SpannerFilter::spannerActualDurationTicks(spanner, spannerCtx.durationTicks);

    ArticulationType type = ArticulationType::Undefined;
    int pitchRange = 0;
    switch (spanner->type()) {
    case ElementType::SLUR:
    case ElementType::HAMMER_ON_PULL_OFF:
        type = ArticulationType::Legato;
        break;
    case ElementType::TRILL:
        // A trill type without a case leaves type Undefined, so the spanner is dropped at the
        // check below.
        switch (static_cast<const Trill*>(spanner)->trillType()) {
        case TrillType::TRILL_LINE: type = ArticulationType::Trill;
            break;
        case TrillType::UPPRALL_LINE: type = ArticulationType::UpPrall;
            break;
        case TrillType::DOWNPRALL_LINE: type = ArticulationType::PrallDown;
            break;
        case TrillType::PRALLPRALL_LINE: type = ArticulationType::LinePrall;
            break;
        }
        break;
    case ElementType::LET_RING:
    case ElementType::PEDAL:
        type = ArticulationType::LetRing;
        break;
    case ElementType::VIBRATO:
        type = ArticulationType::Vibrato;
        break;
    case ElementType::PALM_MUTE:
        type = ArticulationType::PalmMute;
        break;
    case ElementType::GLISSANDO: {
        // A glissando needs a note at both ends to measure its range; if either end is not a note,
        // nothing is added.
        const Note* start = playbackcast::as<Note>(spanner->startElement(), ElementType::NOTE);
        const Note* end = playbackcast::as<Note>(spanner->endElement(), ElementType::NOTE);
        if (!start || !end) {
            return;
        }
        type = static_cast<const Glissando*>(spanner)->glissandoStyle() == GlissandoStyle::PORTAMENTO
               ? ArticulationType::ContinuousGlissando : ArticulationType::DiscreteGlissando;
        // The range is end minus start, so it is positive when the end note's level is higher;
        // levels 3000 and 3600 give 600.
        pitchRange = spSpelledLevel(end) - spSpelledLevel(start);
        break;
    }
    case ElementType::GUITAR_BEND:
        type = ArticulationType::GuitarBend;
        break;
    default:
        break;
    }
    if (type == ArticulationType::Undefined) {
        return;
    }

    // There is no Standard fallback here, unlike in the symbol parser, so a type the profile has
    // no pattern for adds nothing.
    const ArticulationPattern& pattern = spannerCtx.profile->pattern(type);
    if (pattern.empty()) {
        return;
    }

    ArticulationMeta meta;
    meta.type = type;
    meta.pattern = pattern;
    meta.timestamp = spannerCtx.nominalTimestamp;
    // The duration comes from the tick span starting at the spanner's start tick, with the
    // context's tick offset, not from a nominal duration.
    meta.overallDuration = durationFromStartAndEndTick(spannerCtx.score, spannerCtx.positionTick,
                                                       spannerCtx.positionTick + durationTicks,
                                                       spannerCtx.positionTickOffset);
    meta.overallPitchChangesRange = static_cast<int16_t>(pitchRange);
    appendArticulationData(std::move(meta), result);
}
