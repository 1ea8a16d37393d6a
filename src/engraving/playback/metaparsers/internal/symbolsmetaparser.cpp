#include "symbolsmetaparser.h"

#include "engraving/dom/articulation.h"

#include "../../itemcasts.h"

using namespace orva::mpe;
using namespace tes::engraving;

namespace {
// An articulation with a text type plays by the text alone.
ArticulationType smTextTypeToArticulationType(ArticulationTextType type)
{
    switch (type) {
    case ArticulationTextType::SLAP: return ArticulationType::Slap;
    case ArticulationTextType::POP: return ArticulationType::Pop;
    case ArticulationTextType::TD: return ArticulationType::ThumbDamp;
    case ArticulationTextType::BD: return ArticulationType::BrushDamp;
    case ArticulationTextType::RT: return ArticulationType::RingTouch;
    case ArticulationTextType::PL: return ArticulationType::Pluck;
    case ArticulationTextType::SB: return ArticulationType::SingingBell;
    case ArticulationTextType::VIB: return ArticulationType::HandbellVibrato;
    case ArticulationTextType::NO_TEXT: break;
    }
    UNREACHABLE;
    return ArticulationType::Undefined;
}
}

ArticulationTypeSet SymbolsMetaParser::symbolToArticulations(SymId symbol, OrnamentStyle style)
{
    const bool baroque = style == OrnamentStyle::BAROQUE;
    switch (symbol) {
    case SymId::articStaccatoAbove:
    case SymId::articStaccatoBelow:
        return { ArticulationType::Staccato };
    case SymId::articStaccatissimoAbove:
    case SymId::articStaccatissimoBelow:
    case SymId::articStaccatissimoStrokeAbove:
    case SymId::articStaccatissimoStrokeBelow:
    case SymId::articStaccatissimoWedgeAbove:
    case SymId::articStaccatissimoWedgeBelow:
        return { ArticulationType::Staccatissimo };
    case SymId::articTenutoAbove:
    case SymId::articTenutoBelow:
        return { ArticulationType::Tenuto };
    case SymId::articTenutoStaccatoAbove:
    case SymId::articTenutoStaccatoBelow:
        return { ArticulationType::Tenuto, ArticulationType::Staccato };
    case SymId::articTenutoAccentAbove:
    case SymId::articTenutoAccentBelow:
        return { ArticulationType::Tenuto, ArticulationType::Accent };
    case SymId::articMarcatoAbove:
    case SymId::articMarcatoBelow:
        return { ArticulationType::Marcato };
    case SymId::articMarcatoStaccatoAbove:
    case SymId::articMarcatoStaccatoBelow:
        return { ArticulationType::Marcato, ArticulationType::Staccato };
    case SymId::articMarcatoTenutoAbove:
    case SymId::articMarcatoTenutoBelow:
        return { ArticulationType::Marcato, ArticulationType::Tenuto };
    case SymId::articAccentAbove:
    case SymId::articAccentBelow:
        return { ArticulationType::Accent };
    case SymId::articAccentStaccatoAbove:
    case SymId::articAccentStaccatoBelow:
        return { ArticulationType::Accent, ArticulationType::Staccato };
    case SymId::articSoftAccentAbove:
    case SymId::articSoftAccentBelow:
        return { ArticulationType::SoftAccent };
    case SymId::articSoftAccentStaccatoAbove:
    case SymId::articSoftAccentStaccatoBelow:
        return { ArticulationType::SoftAccent, ArticulationType::Staccato };
    case SymId::articSoftAccentTenutoAbove:
    case SymId::articSoftAccentTenutoBelow:
        return { ArticulationType::SoftAccent, ArticulationType::Tenuto };
    case SymId::articSoftAccentTenutoStaccatoAbove:
    case SymId::articSoftAccentTenutoStaccatoBelow:
        return { ArticulationType::SoftAccent, ArticulationType::Tenuto, ArticulationType::Staccato };
    case SymId::articLaissezVibrerAbove:
    case SymId::articLaissezVibrerBelow:
        return { ArticulationType::LaissezVibrer };
    case SymId::dynamicSforzando:
    case SymId::dynamicSforzando1:
    case SymId::dynamicSforzandoPianissimo:
    case SymId::dynamicSforzandoPiano:
    case SymId::dynamicSforzato:
    case SymId::dynamicSforzatoFF:
    case SymId::dynamicSforzatoPiano:
        return { ArticulationType::Sforzando };
    case SymId::guitarFadeIn:
        return { ArticulationType::FadeIn };
    case SymId::guitarFadeOut:
        return { ArticulationType::FadeOut };
    case SymId::stringsHalfHarmonic:
    case SymId::stringsHarmonic:
        return { ArticulationType::Harmonic };
    case SymId::brassHarmonMuteClosed:
    case SymId::brassHarmonMuteStemHalfLeft:
    case SymId::brassHarmonMuteStemHalfRight:
    case SymId::brassMuteClosed:
    case SymId::brassMuteHalfClosed:
    case SymId::elecMute:
    case SymId::stringsMuteOn:
        return { ArticulationType::Mute };
    case SymId::brassHarmonMuteStemOpen:
    case SymId::brassMuteOpen:
    case SymId::elecUnmute:
    case SymId::guitarHalfOpenPedal:
    case SymId::guitarOpenPedal:
    case SymId::stringsMuteOff:
    case SymId::vocalMouthOpen:
    case SymId::vocalMouthSlightlyOpen:
    case SymId::vocalMouthWideOpen:
    case SymId::windOpenHole:
        return { ArticulationType::Open };
    case SymId::pluckedLeftHandPizzicato:
        return { ArticulationType::Pizzicato };
    case SymId::pluckedSnapPizzicatoAbove:
    case SymId::pluckedSnapPizzicatoBelow:
        return { ArticulationType::SnapPizzicato };
    case SymId::stringsUpBow:
        return { ArticulationType::UpBow };
    case SymId::stringsDownBow:
        return { ArticulationType::DownBow };
    case SymId::stringsJeteAbove:
    case SymId::stringsJeteBelow:
        return { ArticulationType::Jete };
    case SymId::noteheadVoidWithX:
    case SymId::noteheadWholeWithX:
    case SymId::noteheadXBlack:
    case SymId::noteheadXDoubleWhole:
    case SymId::noteheadXWhole:
        return { ArticulationType::CrossNote };
    case SymId::noteheadSlashX:
        return { ArticulationType::SlashCrossNote };
    case SymId::noteheadXOrnate:
    case SymId::noteheadXOrnateEllipse:
        return { ArticulationType::CrossOrnateNote };
    case SymId::noteheadCircleSlash:
    case SymId::noteheadCircledBlack:
    case SymId::noteheadCircledBlackLarge:
    case SymId::noteheadCircledDoubleWhole:
    case SymId::noteheadCircledDoubleWholeLarge:
    case SymId::noteheadCircledHalf:
    case SymId::noteheadCircledHalfLarge:
    case SymId::noteheadCircledWhole:
    case SymId::noteheadCircledWholeLarge:
        return { ArticulationType::CircleNote };
    case SymId::noteheadCircleX:
    case SymId::noteheadCircleXDoubleWhole:
    case SymId::noteheadCircleXHalf:
    case SymId::noteheadCircleXWhole:
        return { ArticulationType::CircleCrossNote };
    case SymId::noteheadRoundWhiteWithDot:
    case SymId::noteheadRoundWhiteWithDotLarge:
        return { ArticulationType::CircleDotNote };
    case SymId::noteheadTriangleLeftBlack:
    case SymId::noteheadTriangleLeftWhite:
        return { ArticulationType::TriangleLeftNote };
    case SymId::noteShapeTriangleRightBlack:
    case SymId::noteShapeTriangleRightDoubleWhole:
    case SymId::noteShapeTriangleRightWhite:
    case SymId::noteheadTriangleRightBlack:
    case SymId::noteheadTriangleRightWhite:
        return { ArticulationType::TriangleRightNote };
    case SymId::noteShapeTriangleUpBlack:
    case SymId::noteShapeTriangleUpDoubleWhole:
    case SymId::noteShapeTriangleUpWhite:
    case SymId::noteheadTriangleUpBlack:
    case SymId::noteheadTriangleUpDoubleWhole:
    case SymId::noteheadTriangleUpHalf:
    case SymId::noteheadTriangleUpRightBlack:
    case SymId::noteheadTriangleUpRightWhite:
    case SymId::noteheadTriangleUpWhite:
    case SymId::noteheadTriangleUpWhole:
        return { ArticulationType::TriangleUpNote };
    case SymId::noteheadTriangleDownBlack:
    case SymId::noteheadTriangleDownDoubleWhole:
    case SymId::noteheadTriangleDownHalf:
    case SymId::noteheadTriangleDownWhite:
    case SymId::noteheadTriangleDownWhole:
        return { ArticulationType::TriangleDownNote };
    case SymId::noteShapeTriangleRoundBlack:
    case SymId::noteShapeTriangleRoundDoubleWhole:
    case SymId::noteShapeTriangleRoundWhite:
    case SymId::noteheadTriangleRoundDownBlack:
    case SymId::noteheadTriangleRoundDownWhite:
        return { ArticulationType::TriangleRoundDownNote };
    case SymId::noteheadDiamondBlack:
    case SymId::noteheadDiamondBlackOld:
    case SymId::noteheadDiamondBlackWide:
    case SymId::noteheadDiamondDoubleWhole:
    case SymId::noteheadDiamondDoubleWholeOld:
    case SymId::noteheadDiamondHalf:
    case SymId::noteheadDiamondHalfFilled:
    case SymId::noteheadDiamondHalfOld:
    case SymId::noteheadDiamondHalfWide:
    case SymId::noteheadDiamondWhole:
    case SymId::noteheadDiamondWholeOld:
        return { ArticulationType::DiamondNote };
    case SymId::noteShapeMoonBlack:
    case SymId::noteShapeMoonDoubleWhole:
    case SymId::noteShapeMoonWhite:
        return { ArticulationType::MoonNote };
    case SymId::noteheadPlusBlack:
    case SymId::noteheadPlusDoubleWhole:
    case SymId::noteheadPlusHalf:
    case SymId::noteheadPlusWhole:
        return { ArticulationType::PlusNote };
    case SymId::noteheadSlashHorizontalEnds:
    case SymId::noteheadSlashWhiteDoubleWhole:
    case SymId::noteheadSlashWhiteHalf:
    case SymId::noteheadSlashWhiteWhole:
        return { ArticulationType::SlashNote };
    case SymId::noteShapeSquareBlack:
    case SymId::noteShapeSquareDoubleWhole:
    case SymId::noteShapeSquareWhite:
        return { ArticulationType::SquareNote };
    case SymId::noteheadSlashedBlack2:
    case SymId::noteheadSlashedDoubleWhole2:
    case SymId::noteheadSlashedHalf2:
    case SymId::noteheadSlashedWhole2:
        return { ArticulationType::SlashedBackwardsNote };
    case SymId::noteheadSlashedBlack1:
    case SymId::noteheadSlashedDoubleWhole1:
    case SymId::noteheadSlashedHalf1:
    case SymId::noteheadSlashedWhole1:
        return { ArticulationType::SlashedForwardsNote };
    case SymId::brassFallSmoothLong:
    case SymId::brassFallSmoothMedium:
    case SymId::brassFallSmoothShort:
        return { ArticulationType::Fall };
    case SymId::brassFallLipLong:
    case SymId::brassFallLipMedium:
    case SymId::brassFallLipShort:
    case SymId::brassFallRoughLong:
    case SymId::brassFallRoughMedium:
    case SymId::brassFallRoughShort:
        return { ArticulationType::RoughFall };
    case SymId::brassDoitLong:
    case SymId::brassDoitMedium:
    case SymId::brassDoitShort:
        return { ArticulationType::Doit };
    case SymId::brassPlop:
        return { ArticulationType::Plop };
    case SymId::brassScoop:
        return { ArticulationType::Scoop };
    case SymId::brassBend:
        return { ArticulationType::BrassBend };
    case SymId::guitarVolumeSwell:
        return { ArticulationType::VolumeSwell };
    case SymId::wiggleVibrato:
    case SymId::wiggleVibratoLargeFast:
    case SymId::wiggleVibratoLargeFaster:
    case SymId::wiggleVibratoLargeFasterStill:
    case SymId::wiggleVibratoLargeFastest:
    case SymId::wiggleVibratoLargeSlow:
    case SymId::wiggleVibratoLargeSlower:
    case SymId::wiggleVibratoLargeSlowest:
    case SymId::wiggleVibratoLargestFast:
    case SymId::wiggleVibratoLargestFaster:
    case SymId::wiggleVibratoLargestFasterStill:
    case SymId::wiggleVibratoLargestFastest:
    case SymId::wiggleVibratoLargestSlow:
    case SymId::wiggleVibratoLargestSlowest:
    case SymId::wiggleVibratoMediumFast:
    case SymId::wiggleVibratoMediumFaster:
    case SymId::wiggleVibratoMediumFasterStill:
    case SymId::wiggleVibratoMediumFastest:
    case SymId::wiggleVibratoMediumSlow:
    case SymId::wiggleVibratoMediumSlowest:
    case SymId::wiggleVibratoSmallFast:
    case SymId::wiggleVibratoSmallFaster:
    case SymId::wiggleVibratoSmallFasterStill:
    case SymId::wiggleVibratoSmallFastest:
    case SymId::wiggleVibratoSmallSlow:
    case SymId::wiggleVibratoSmallSlower:
    case SymId::wiggleVibratoSmallSlowest:
    case SymId::wiggleVibratoSmallestFast:
    case SymId::wiggleVibratoSmallestFaster:
    case SymId::wiggleVibratoSmallestFasterStill:
    case SymId::wiggleVibratoSmallestFastest:
    case SymId::wiggleVibratoSmallestSlow:
    case SymId::wiggleVibratoSmallestSlower:
    case SymId::wiggleVibratoSmallestSlowest:
    case SymId::wiggleVibratoStart:
        return { ArticulationType::Vibrato };
    case SymId::wiggleVibratoWide:
        return { ArticulationType::WideVibrato };
    case SymId::ornamentTrill:
    case SymId::ornamentShake3:
    case SymId::ornamentShakeMuffat1:
        return { baroque ? ArticulationType::TrillBaroque : ArticulationType::Trill };
    case SymId::ornamentShortTrill:
        return { baroque ? ArticulationType::ShortTrillBaroque : ArticulationType::ShortTrill };
    case SymId::ornamentMordent:
    case SymId::ornamentPinceCouperin:
        return { ArticulationType::Mordent };
    case SymId::ornamentPrallMordent:
        return { ArticulationType::PrallMordent };
    case SymId::ornamentUpMordent:
        return { ArticulationType::UpMordent };
    case SymId::ornamentDownMordent:
        return { ArticulationType::DownMordent };
    case SymId::ornamentTremblement:
    case SymId::ornamentTremblementCouperin:
        return { ArticulationType::Tremblement };
    case SymId::ornamentUpPrall:
        return { ArticulationType::UpPrall };
    case SymId::ornamentPrallUp:
        return { ArticulationType::PrallUp };
    case SymId::ornamentPrallDown:
        return { ArticulationType::PrallDown };
    case SymId::ornamentLinePrall:
        return { ArticulationType::LinePrall };
    case SymId::brassJazzTurn:
    case SymId::ornamentHaydn:
    case SymId::ornamentTurn:
    case SymId::ornamentTurnUp:
        return { ArticulationType::Turn };
    case SymId::ornamentTurnInverted:
    case SymId::ornamentTurnSlash:
    case SymId::ornamentTurnUpS:
        return { ArticulationType::InvertedTurn };
    case SymId::graceNoteAppoggiaturaStemDown:
    case SymId::graceNoteAppoggiaturaStemUp:
        return { ArticulationType::PreAppoggiatura };
    case SymId::graceNoteAcciaccaturaStemDown:
    case SymId::graceNoteAcciaccaturaStemUp:
    case SymId::graceNoteSlashStemDown:
    case SymId::graceNoteSlashStemUp:
        return { ArticulationType::Acciaccatura };
    case SymId::handbellsMalletBellOnTable:
        return { ArticulationType::MalletBellOnTable };
    case SymId::handbellsMalletBellSuspended:
        return { ArticulationType::MalletBellSuspended };
    case SymId::handbellsMalletLft:
        return { ArticulationType::MalletLift };
    case SymId::handbellsPluckLift:
        return { ArticulationType::PluckLift };
    case SymId::handbellsGyro:
        return { ArticulationType::Gyro };
    case SymId::handbellsMartellato:
        return { ArticulationType::Martellato };
    case SymId::handbellsMartellatoLift:
        return { ArticulationType::MartellatoLift };
    case SymId::handbellsHandMartellato:
        return { ArticulationType::HandMartellato };
    case SymId::handbellsMutedMartellato:
        return { ArticulationType::MutedMartellato };
    case SymId::dynamicCrescendoHairpin:
        return { ArticulationType::Crescendo };
    case SymId::dynamicDiminuendoHairpin:
        return { ArticulationType::Diminuendo };
    case SymId::glissandoDown:
    case SymId::glissandoUp:
        return { ArticulationType::DiscreteGlissando };
    case SymId::wiggleArpeggiatoUp:
    case SymId::wiggleArpeggiatoUpArrow:
        return { ArticulationType::ArpeggioUp };
    case SymId::wiggleArpeggiatoDown:
    case SymId::wiggleArpeggiatoDownArrow:
        return { ArticulationType::ArpeggioDown };
    case SymId::wiggleArpeggiatoUpSwash:
        return { ArticulationType::ArpeggioStraightUp };
    case SymId::wiggleArpeggiatoDownSwash:
        return { ArticulationType::ArpeggioStraightDown };
    default:
        break;
    }
    return {};
}

void SymbolsMetaParser::doParse(const EngravingItem* item, const RenderingContext& ctx, ArticulationMap& result)
{
    ON_ASSERT_FAILED(playbackcast::isArticulationFamily(item)) {
        return;
    }
    const Articulation* articulation = static_cast<const Articulation*>(item);
    if (!articulation->playArticulation() || !ctx.profile) {
        return;
    }

    ArticulationTypeSet types;
    if (articulation->textType() != ArticulationTextType::NO_TEXT) {
        types.insert(smTextTypeToArticulationType(articulation->textType()));
    } else {
        types = symbolToArticulations(articulation->symId(), articulation->ornamentStyle());
    }

    for (ArticulationType type : types) {
        if (type == ArticulationType::Undefined) {
            continue;
        }
        // A symbol without a pattern of its own plays with the plain one.
        const ArticulationPattern& pattern = ctx.profile->pattern(type, ArticulationType::Standard);
        if (pattern.empty()) {
            continue;
        }
        ArticulationMeta meta;
        meta.type = type;
        meta.pattern = pattern;
        meta.timestamp = ctx.nominalTimestamp;
        meta.overallDuration = ctx.nominalDuration;
        appendArticulationData(std::move(meta), result);
    }
}
