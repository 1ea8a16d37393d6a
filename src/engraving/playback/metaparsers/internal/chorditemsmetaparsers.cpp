/*
 * Three parsers each turn one kind of item on a chord into an articulation entry through the
 * base's appendArticulation. The arpeggio parser picks its type from the arpeggio type and passes
 * its own timestamp, plus a duration scaled by the arpeggio's stretch. The grace and chord-line
 * parsers pick a type from the note type or the line type and pass only the context.
 */
#include "chorditemsmetaparsers.h"

#include "engraving/dom/arpeggio.h"
#include "engraving/dom/chord.h"
#include "engraving/dom/chordline.h"

#include "../../itemcasts.h"

using namespace orva::mpe;
using namespace tes::engraving;

void ArpeggioMetaParser::doParse(const EngravingItem* item, const RenderingContext& ctx, ArticulationMap& result)
{
    // The item must already be an arpeggio, since it is cast to one below; any other item adds
    // nothing.
    ON_ASSERT_FAILED(item->type() == ElementType::ARPEGGIO) {
        return;
    }
    const Arpeggio* arpeggio = static_cast<const Arpeggio*>(item);
    // An arpeggio set not to play adds nothing, and so does a context with no profile.
    if (!arpeggio->playArpeggio() || !ctx.profile) {
        return;
    }

    ArticulationType type = ArticulationType::Undefined;
    switch (arpeggio->arpeggioType()) {
    case ArpeggioType::NORMAL: type = ArticulationType::Arpeggio;
        break;
    case ArpeggioType::UP: type = ArticulationType::ArpeggioUp;
        break;
    case ArpeggioType::DOWN: type = ArticulationType::ArpeggioDown;
        break;
    case ArpeggioType::UP_STRAIGHT: type = ArticulationType::ArpeggioStraightUp;
        break;
    case ArpeggioType::DOWN_STRAIGHT: type = ArticulationType::ArpeggioStraightDown;
        break;
    default:
        // Arpeggio types without a case here add nothing.
        return;
    }

    // The length is the nominal duration times the stretch, truncated to an integer. A stretch of
    // 0.5 over a nominal duration of 1000 gives 500, and a stretch of 1.5 gives 1500.
    appendArticulation(type, ctx.nominalTimestamp,
                       truncToInt64(arpeggio->stretch() * static_cast<double>(ctx.nominalDuration)), ctx, result);
}

void GraceNotesMetaParser::doParse(const EngravingItem* item, const RenderingContext& ctx, ArticulationMap& result)
{
    ON_ASSERT_FAILED(item->isChord()) {
        return;
    }
    const Chord* grace = static_cast<const Chord*>(item);
    // A grace chord that is not playable adds nothing.
    if (!grace->isChordPlayable()) {
        return;
    }
    ArticulationType type = ArticulationType::Undefined;
    // The _AFTER kinds give PostAppoggiatura. ACCIACCATURA has its own type, and the other listed
    // grace kinds give PreAppoggiatura. A NORMAL chord is not a grace chord and adds nothing.
    switch (grace->noteType()) {
    case NoteType::APPOGGIATURA:
    case NoteType::GRACE4:
    case NoteType::GRACE16:
    case NoteType::GRACE32:
        type = ArticulationType::PreAppoggiatura;
        break;
    case NoteType::GRACE8_AFTER:
    case NoteType::GRACE16_AFTER:
    case NoteType::GRACE32_AFTER:
        type = ArticulationType::PostAppoggiatura;
        break;
    case NoteType::ACCIACCATURA:
        type = ArticulationType::Acciaccatura;
        break;
    case NoteType::NORMAL:
        return;
    }
    appendArticulation(type, ctx, result);
}

ArticulationType ChordLineMetaParser::chordLineArticulationType(ChordLineType type)
{
    switch (type) {
    case ChordLineType::FALL: return ArticulationType::Fall;
    case ChordLineType::DOIT: return ArticulationType::Doit;
    case ChordLineType::PLOP: return ArticulationType::Plop;
    case ChordLineType::SCOOP: return ArticulationType::Scoop;
    // Any chord-line shape not listed maps to Undefined.
    default: return ArticulationType::Undefined;
    }
}

void ChordLineMetaParser::doParse(const EngravingItem* item, const RenderingContext& ctx, ArticulationMap& result)
{
    ON_ASSERT_FAILED(item) {
        return;
    }
    const ChordLine* line = playbackcast::as<ChordLine>(item, ElementType::CHORDLINE);
    if (!line) {
        return;
    }
    appendArticulation(chordLineArticulationType(line->chordLineType()), ctx, result);
}
