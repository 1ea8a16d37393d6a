/*
 * Turns an articulation-family item into one articulation entry for each type it plays. A mark
 * with a text type maps through a fixed switch. Otherwise its symbol is found by binary search in
 * a constexpr table sorted by SymId, an order a static_assert checks at compile time. Under the
 * baroque ornament style, a row's baroque type can replace the looked-up types. Each resulting
 * type takes its pattern from the context's profile, falling back to the Standard pattern, and is
 * appended over the context's nominal timestamp and duration.
 */
#include "symbolsmetaparser.h"

#include <algorithm>
#include <array>
#include <iterator>

#include "engraving/dom/articulation.h"

#include "../../itemcasts.h"

using namespace orva::mpe;
using namespace tes::engraving;

namespace {
// An articulation with a text type plays by the text alone.
ArticulationType smTextTypeToArticulationType(ArticulationTextType type)
{
    // Each text type other than NO_TEXT returns its own articulation type directly, so the symbol
    // on such a mark never matters. For example, a mark with text type SLAP yields Slap whatever
    // symbol it shows.
    switch (type) {
    case ArticulationTextType::SLAP: return ArticulationType::Slap;
    case ArticulationTextType::POP: return ArticulationType::Pop;
    case ArticulationTextType::TD: return ArticulationType::ThumbDamp;
    case ArticulationTextType::BD: return ArticulationType::BrushDamp;
    case ArticulationTextType::RT: return ArticulationType::RingTouch;
    case ArticulationTextType::PL: return ArticulationType::Pluck;
    case ArticulationTextType::SB: return ArticulationType::SingingBell;
    case ArticulationTextType::VIB: return ArticulationType::HandbellVibrato;
    // NO_TEXT has no articulation of its own. doParse calls this function only when the text type
    // is not NO_TEXT, so this case falls through to the unreachable marker.
    case ArticulationTextType::NO_TEXT: break;
    }
    UNREACHABLE;
    // Should execution pass the marker, Undefined is returned, and doParse's loop skips Undefined,
    // so nothing is appended for it.
    return ArticulationType::Undefined;
}

// What one symbol plays: up to three articulation types, in playing order, and for the trill
// ornaments the type that replaces the first in the baroque ornament style.
struct SymbolArticulations {
    // This is the key the binary search compares. The default noSym is never in effect for a table
    // row, since every row is built through symRow or symBaroqueRow, which set it.
    SymId symbol = SymId::noSym;
    // Up to three types hold combined marks; for example, articSoftAccentTenutoStaccatoAbove fills
    // all three slots with SoftAccent, Tenuto and Staccato. Unused slots stay Undefined, and
    // symbolToArticulations skips them when it builds the set.
    std::array<ArticulationType, 3> types { ArticulationType::Undefined, ArticulationType::Undefined,
                                            ArticulationType::Undefined };
    // Undefined means the row has no baroque form and keeps its types under every ornament style.
    // A set value replaces the whole types array when the style is BAROQUE; it is not added to it.
    ArticulationType baroque = ArticulationType::Undefined;
};

// Builds a plain row at compile time. The trailing types default to Undefined, so
// symRow(articStaccatoAbove, Staccato) stores Staccato, Undefined, Undefined with no baroque type.
constexpr SymbolArticulations symRow(SymId symbol, ArticulationType first, ArticulationType second = ArticulationType::Undefined,
                                     ArticulationType third = ArticulationType::Undefined)
{
    return { symbol, { first, second, third }, ArticulationType::Undefined };
}

// Builds a row with one type and its baroque replacement. Exactly four rows use it:
// ornamentShake3, ornamentShakeMuffat1 and ornamentTrill, each with Trill and TrillBaroque, and
// ornamentShortTrill with ShortTrill and ShortTrillBaroque.
constexpr SymbolArticulations symBaroqueRow(SymId symbol, ArticulationType type, ArticulationType baroqueType)
{
    return { symbol, { type, ArticulationType::Undefined, ArticulationType::Undefined }, baroqueType };
}

// Every symbol that plays, in SymId order so that a binary search finds it: this lookup runs for
// every note head and every mark of a score when its playback data is built. A symbol without a
// row plays nothing of its own.
constexpr SymbolArticulations kSymbolArticulations[] = {
    symRow(SymId::articAccentAbove, ArticulationType::Accent),
    symRow(SymId::articAccentBelow, ArticulationType::Accent),
    symRow(SymId::articAccentStaccatoAbove, ArticulationType::Accent, ArticulationType::Staccato),
    symRow(SymId::articAccentStaccatoBelow, ArticulationType::Accent, ArticulationType::Staccato),
    symRow(SymId::articLaissezVibrerAbove, ArticulationType::LaissezVibrer),
    symRow(SymId::articLaissezVibrerBelow, ArticulationType::LaissezVibrer),
    symRow(SymId::articMarcatoAbove, ArticulationType::Marcato),
    symRow(SymId::articMarcatoBelow, ArticulationType::Marcato),
    symRow(SymId::articMarcatoStaccatoAbove, ArticulationType::Marcato, ArticulationType::Staccato),
    symRow(SymId::articMarcatoStaccatoBelow, ArticulationType::Marcato, ArticulationType::Staccato),
    symRow(SymId::articMarcatoTenutoAbove, ArticulationType::Marcato, ArticulationType::Tenuto),
    symRow(SymId::articMarcatoTenutoBelow, ArticulationType::Marcato, ArticulationType::Tenuto),
    symRow(SymId::articSoftAccentAbove, ArticulationType::SoftAccent),
    symRow(SymId::articSoftAccentBelow, ArticulationType::SoftAccent),
    symRow(SymId::articSoftAccentStaccatoAbove, ArticulationType::SoftAccent, ArticulationType::Staccato),
    symRow(SymId::articSoftAccentStaccatoBelow, ArticulationType::SoftAccent, ArticulationType::Staccato),
    symRow(SymId::articSoftAccentTenutoAbove, ArticulationType::SoftAccent, ArticulationType::Tenuto),
    symRow(SymId::articSoftAccentTenutoBelow, ArticulationType::SoftAccent, ArticulationType::Tenuto),
    symRow(SymId::articSoftAccentTenutoStaccatoAbove, ArticulationType::SoftAccent, ArticulationType::Tenuto,
           ArticulationType::Staccato),
    symRow(SymId::articSoftAccentTenutoStaccatoBelow, ArticulationType::SoftAccent, ArticulationType::Tenuto,
           ArticulationType::Staccato),
    symRow(SymId::articStaccatissimoAbove, ArticulationType::Staccatissimo),
    symRow(SymId::articStaccatissimoBelow, ArticulationType::Staccatissimo),
    symRow(SymId::articStaccatissimoStrokeAbove, ArticulationType::Staccatissimo),
    symRow(SymId::articStaccatissimoStrokeBelow, ArticulationType::Staccatissimo),
    symRow(SymId::articStaccatissimoWedgeAbove, ArticulationType::Staccatissimo),
    symRow(SymId::articStaccatissimoWedgeBelow, ArticulationType::Staccatissimo),
    symRow(SymId::articStaccatoAbove, ArticulationType::Staccato),
    symRow(SymId::articStaccatoBelow, ArticulationType::Staccato),
    symRow(SymId::articTenutoAbove, ArticulationType::Tenuto),
    symRow(SymId::articTenutoAccentAbove, ArticulationType::Tenuto, ArticulationType::Accent),
    symRow(SymId::articTenutoAccentBelow, ArticulationType::Tenuto, ArticulationType::Accent),
    symRow(SymId::articTenutoBelow, ArticulationType::Tenuto),
    symRow(SymId::articTenutoStaccatoAbove, ArticulationType::Tenuto, ArticulationType::Staccato),
    symRow(SymId::articTenutoStaccatoBelow, ArticulationType::Tenuto, ArticulationType::Staccato),
    symRow(SymId::brassBend, ArticulationType::BrassBend),
    symRow(SymId::brassDoitLong, ArticulationType::Doit),
    symRow(SymId::brassDoitMedium, ArticulationType::Doit),
    symRow(SymId::brassDoitShort, ArticulationType::Doit),
    symRow(SymId::brassFallLipLong, ArticulationType::RoughFall),
    symRow(SymId::brassFallLipMedium, ArticulationType::RoughFall),
    symRow(SymId::brassFallLipShort, ArticulationType::RoughFall),
    symRow(SymId::brassFallRoughLong, ArticulationType::RoughFall),
    symRow(SymId::brassFallRoughMedium, ArticulationType::RoughFall),
    symRow(SymId::brassFallRoughShort, ArticulationType::RoughFall),
    symRow(SymId::brassFallSmoothLong, ArticulationType::Fall),
    symRow(SymId::brassFallSmoothMedium, ArticulationType::Fall),
    symRow(SymId::brassFallSmoothShort, ArticulationType::Fall),
    symRow(SymId::brassHarmonMuteClosed, ArticulationType::Mute),
    symRow(SymId::brassHarmonMuteStemHalfLeft, ArticulationType::Mute),
    symRow(SymId::brassHarmonMuteStemHalfRight, ArticulationType::Mute),
    symRow(SymId::brassHarmonMuteStemOpen, ArticulationType::Open),
    symRow(SymId::brassJazzTurn, ArticulationType::Turn),
    symRow(SymId::brassMuteClosed, ArticulationType::Mute),
    symRow(SymId::brassMuteHalfClosed, ArticulationType::Mute),
    symRow(SymId::brassMuteOpen, ArticulationType::Open),
    symRow(SymId::brassPlop, ArticulationType::Plop),
    symRow(SymId::brassScoop, ArticulationType::Scoop),
    symRow(SymId::dynamicCrescendoHairpin, ArticulationType::Crescendo),
    symRow(SymId::dynamicDiminuendoHairpin, ArticulationType::Diminuendo),
    symRow(SymId::dynamicSforzando, ArticulationType::Sforzando),
    symRow(SymId::dynamicSforzando1, ArticulationType::Sforzando),
    symRow(SymId::dynamicSforzandoPianissimo, ArticulationType::Sforzando),
    symRow(SymId::dynamicSforzandoPiano, ArticulationType::Sforzando),
    symRow(SymId::dynamicSforzato, ArticulationType::Sforzando),
    symRow(SymId::dynamicSforzatoFF, ArticulationType::Sforzando),
    symRow(SymId::dynamicSforzatoPiano, ArticulationType::Sforzando),
    symRow(SymId::elecMute, ArticulationType::Mute),
    symRow(SymId::elecUnmute, ArticulationType::Open),
    symRow(SymId::glissandoDown, ArticulationType::DiscreteGlissando),
    symRow(SymId::glissandoUp, ArticulationType::DiscreteGlissando),
    symRow(SymId::graceNoteAcciaccaturaStemDown, ArticulationType::Acciaccatura),
    symRow(SymId::graceNoteAcciaccaturaStemUp, ArticulationType::Acciaccatura),
    symRow(SymId::graceNoteAppoggiaturaStemDown, ArticulationType::PreAppoggiatura),
    symRow(SymId::graceNoteAppoggiaturaStemUp, ArticulationType::PreAppoggiatura),
    symRow(SymId::graceNoteSlashStemDown, ArticulationType::Acciaccatura),
    symRow(SymId::graceNoteSlashStemUp, ArticulationType::Acciaccatura),
    symRow(SymId::guitarFadeIn, ArticulationType::FadeIn),
    symRow(SymId::guitarFadeOut, ArticulationType::FadeOut),
    symRow(SymId::guitarHalfOpenPedal, ArticulationType::Open),
    symRow(SymId::guitarOpenPedal, ArticulationType::Open),
    symRow(SymId::guitarVolumeSwell, ArticulationType::VolumeSwell),
    symRow(SymId::handbellsGyro, ArticulationType::Gyro),
    symRow(SymId::handbellsHandMartellato, ArticulationType::HandMartellato),
    symRow(SymId::handbellsMalletBellOnTable, ArticulationType::MalletBellOnTable),
    symRow(SymId::handbellsMalletBellSuspended, ArticulationType::MalletBellSuspended),
    symRow(SymId::handbellsMalletLft, ArticulationType::MalletLift),
    symRow(SymId::handbellsMartellato, ArticulationType::Martellato),
    symRow(SymId::handbellsMartellatoLift, ArticulationType::MartellatoLift),
    symRow(SymId::handbellsMutedMartellato, ArticulationType::MutedMartellato),
    symRow(SymId::handbellsPluckLift, ArticulationType::PluckLift),
    symRow(SymId::noteShapeMoonBlack, ArticulationType::MoonNote),
    symRow(SymId::noteShapeMoonDoubleWhole, ArticulationType::MoonNote),
    symRow(SymId::noteShapeMoonWhite, ArticulationType::MoonNote),
    symRow(SymId::noteShapeSquareBlack, ArticulationType::SquareNote),
    symRow(SymId::noteShapeSquareDoubleWhole, ArticulationType::SquareNote),
    symRow(SymId::noteShapeSquareWhite, ArticulationType::SquareNote),
    symRow(SymId::noteShapeTriangleRightBlack, ArticulationType::TriangleRightNote),
    symRow(SymId::noteShapeTriangleRightDoubleWhole, ArticulationType::TriangleRightNote),
    symRow(SymId::noteShapeTriangleRightWhite, ArticulationType::TriangleRightNote),
    symRow(SymId::noteShapeTriangleRoundBlack, ArticulationType::TriangleRoundDownNote),
    symRow(SymId::noteShapeTriangleRoundDoubleWhole, ArticulationType::TriangleRoundDownNote),
    symRow(SymId::noteShapeTriangleRoundWhite, ArticulationType::TriangleRoundDownNote),
    symRow(SymId::noteShapeTriangleUpBlack, ArticulationType::TriangleUpNote),
    symRow(SymId::noteShapeTriangleUpDoubleWhole, ArticulationType::TriangleUpNote),
    symRow(SymId::noteShapeTriangleUpWhite, ArticulationType::TriangleUpNote),
    symRow(SymId::noteheadCircleSlash, ArticulationType::CircleNote),
    symRow(SymId::noteheadCircleX, ArticulationType::CircleCrossNote),
    symRow(SymId::noteheadCircleXDoubleWhole, ArticulationType::CircleCrossNote),
    symRow(SymId::noteheadCircleXHalf, ArticulationType::CircleCrossNote),
    symRow(SymId::noteheadCircleXWhole, ArticulationType::CircleCrossNote),
    symRow(SymId::noteheadCircledBlack, ArticulationType::CircleNote),
    symRow(SymId::noteheadCircledBlackLarge, ArticulationType::CircleNote),
    symRow(SymId::noteheadCircledDoubleWhole, ArticulationType::CircleNote),
    symRow(SymId::noteheadCircledDoubleWholeLarge, ArticulationType::CircleNote),
    symRow(SymId::noteheadCircledHalf, ArticulationType::CircleNote),
    symRow(SymId::noteheadCircledHalfLarge, ArticulationType::CircleNote),
    symRow(SymId::noteheadCircledWhole, ArticulationType::CircleNote),
    symRow(SymId::noteheadCircledWholeLarge, ArticulationType::CircleNote),
    symRow(SymId::noteheadDiamondBlack, ArticulationType::DiamondNote),
    symRow(SymId::noteheadDiamondBlackOld, ArticulationType::DiamondNote),
    symRow(SymId::noteheadDiamondBlackWide, ArticulationType::DiamondNote),
    symRow(SymId::noteheadDiamondDoubleWhole, ArticulationType::DiamondNote),
    symRow(SymId::noteheadDiamondDoubleWholeOld, ArticulationType::DiamondNote),
    symRow(SymId::noteheadDiamondHalf, ArticulationType::DiamondNote),
    symRow(SymId::noteheadDiamondHalfFilled, ArticulationType::DiamondNote),
    symRow(SymId::noteheadDiamondHalfOld, ArticulationType::DiamondNote),
    symRow(SymId::noteheadDiamondHalfWide, ArticulationType::DiamondNote),
    symRow(SymId::noteheadDiamondWhole, ArticulationType::DiamondNote),
    symRow(SymId::noteheadDiamondWholeOld, ArticulationType::DiamondNote),
    symRow(SymId::noteheadPlusBlack, ArticulationType::PlusNote),
    symRow(SymId::noteheadPlusDoubleWhole, ArticulationType::PlusNote),
    symRow(SymId::noteheadPlusHalf, ArticulationType::PlusNote),
    symRow(SymId::noteheadPlusWhole, ArticulationType::PlusNote),
    symRow(SymId::noteheadRoundWhiteWithDot, ArticulationType::CircleDotNote),
    symRow(SymId::noteheadRoundWhiteWithDotLarge, ArticulationType::CircleDotNote),
    symRow(SymId::noteheadSlashHorizontalEnds, ArticulationType::SlashNote),
    symRow(SymId::noteheadSlashWhiteDoubleWhole, ArticulationType::SlashNote),
    symRow(SymId::noteheadSlashWhiteHalf, ArticulationType::SlashNote),
    symRow(SymId::noteheadSlashWhiteWhole, ArticulationType::SlashNote),
    symRow(SymId::noteheadSlashX, ArticulationType::SlashCrossNote),
    symRow(SymId::noteheadSlashedBlack1, ArticulationType::SlashedForwardsNote),
    symRow(SymId::noteheadSlashedBlack2, ArticulationType::SlashedBackwardsNote),
    symRow(SymId::noteheadSlashedDoubleWhole1, ArticulationType::SlashedForwardsNote),
    symRow(SymId::noteheadSlashedDoubleWhole2, ArticulationType::SlashedBackwardsNote),
    symRow(SymId::noteheadSlashedHalf1, ArticulationType::SlashedForwardsNote),
    symRow(SymId::noteheadSlashedHalf2, ArticulationType::SlashedBackwardsNote),
    symRow(SymId::noteheadSlashedWhole1, ArticulationType::SlashedForwardsNote),
    symRow(SymId::noteheadSlashedWhole2, ArticulationType::SlashedBackwardsNote),
    symRow(SymId::noteheadTriangleDownBlack, ArticulationType::TriangleDownNote),
    symRow(SymId::noteheadTriangleDownDoubleWhole, ArticulationType::TriangleDownNote),
    symRow(SymId::noteheadTriangleDownHalf, ArticulationType::TriangleDownNote),
    symRow(SymId::noteheadTriangleDownWhite, ArticulationType::TriangleDownNote),
    symRow(SymId::noteheadTriangleDownWhole, ArticulationType::TriangleDownNote),
    symRow(SymId::noteheadTriangleLeftBlack, ArticulationType::TriangleLeftNote),
    symRow(SymId::noteheadTriangleLeftWhite, ArticulationType::TriangleLeftNote),
    symRow(SymId::noteheadTriangleRightBlack, ArticulationType::TriangleRightNote),
    symRow(SymId::noteheadTriangleRightWhite, ArticulationType::TriangleRightNote),
    symRow(SymId::noteheadTriangleRoundDownBlack, ArticulationType::TriangleRoundDownNote),
    symRow(SymId::noteheadTriangleRoundDownWhite, ArticulationType::TriangleRoundDownNote),
    symRow(SymId::noteheadTriangleUpBlack, ArticulationType::TriangleUpNote),
    symRow(SymId::noteheadTriangleUpDoubleWhole, ArticulationType::TriangleUpNote),
    symRow(SymId::noteheadTriangleUpHalf, ArticulationType::TriangleUpNote),
    symRow(SymId::noteheadTriangleUpRightBlack, ArticulationType::TriangleUpNote),
    symRow(SymId::noteheadTriangleUpRightWhite, ArticulationType::TriangleUpNote),
    symRow(SymId::noteheadTriangleUpWhite, ArticulationType::TriangleUpNote),
    symRow(SymId::noteheadTriangleUpWhole, ArticulationType::TriangleUpNote),
    symRow(SymId::noteheadVoidWithX, ArticulationType::CrossNote),
    symRow(SymId::noteheadWholeWithX, ArticulationType::CrossNote),
    symRow(SymId::noteheadXBlack, ArticulationType::CrossNote),
    symRow(SymId::noteheadXDoubleWhole, ArticulationType::CrossNote),
    symRow(SymId::noteheadXOrnate, ArticulationType::CrossOrnateNote),
    symRow(SymId::noteheadXOrnateEllipse, ArticulationType::CrossOrnateNote),
    symRow(SymId::noteheadXWhole, ArticulationType::CrossNote),
    symRow(SymId::ornamentHaydn, ArticulationType::Turn),
    symRow(SymId::ornamentMordent, ArticulationType::Mordent),
    symRow(SymId::ornamentPinceCouperin, ArticulationType::Mordent),
    symBaroqueRow(SymId::ornamentShake3, ArticulationType::Trill, ArticulationType::TrillBaroque),
    symBaroqueRow(SymId::ornamentShakeMuffat1, ArticulationType::Trill, ArticulationType::TrillBaroque),
    symBaroqueRow(SymId::ornamentShortTrill, ArticulationType::ShortTrill, ArticulationType::ShortTrillBaroque),
    symRow(SymId::ornamentTremblement, ArticulationType::Tremblement),
    symRow(SymId::ornamentTremblementCouperin, ArticulationType::Tremblement),
    symBaroqueRow(SymId::ornamentTrill, ArticulationType::Trill, ArticulationType::TrillBaroque),
    symRow(SymId::ornamentTurn, ArticulationType::Turn),
    symRow(SymId::ornamentTurnInverted, ArticulationType::InvertedTurn),
    symRow(SymId::ornamentTurnSlash, ArticulationType::InvertedTurn),
    symRow(SymId::ornamentTurnUp, ArticulationType::Turn),
    symRow(SymId::ornamentTurnUpS, ArticulationType::InvertedTurn),
    symRow(SymId::pluckedLeftHandPizzicato, ArticulationType::Pizzicato),
    symRow(SymId::pluckedSnapPizzicatoAbove, ArticulationType::SnapPizzicato),
    symRow(SymId::pluckedSnapPizzicatoBelow, ArticulationType::SnapPizzicato),
    symRow(SymId::stringsDownBow, ArticulationType::DownBow),
    symRow(SymId::stringsHalfHarmonic, ArticulationType::Harmonic),
    symRow(SymId::stringsHarmonic, ArticulationType::Harmonic),
    symRow(SymId::stringsJeteAbove, ArticulationType::Jete),
    symRow(SymId::stringsJeteBelow, ArticulationType::Jete),
    symRow(SymId::stringsMuteOff, ArticulationType::Open),
    symRow(SymId::stringsMuteOn, ArticulationType::Mute),
    symRow(SymId::stringsUpBow, ArticulationType::UpBow),
    symRow(SymId::vocalMouthOpen, ArticulationType::Open),
    symRow(SymId::vocalMouthSlightlyOpen, ArticulationType::Open),
    symRow(SymId::vocalMouthWideOpen, ArticulationType::Open),
    symRow(SymId::wiggleArpeggiatoDown, ArticulationType::ArpeggioDown),
    symRow(SymId::wiggleArpeggiatoDownArrow, ArticulationType::ArpeggioDown),
    symRow(SymId::wiggleArpeggiatoDownSwash, ArticulationType::ArpeggioStraightDown),
    symRow(SymId::wiggleArpeggiatoUp, ArticulationType::ArpeggioUp),
    symRow(SymId::wiggleArpeggiatoUpArrow, ArticulationType::ArpeggioUp),
    symRow(SymId::wiggleArpeggiatoUpSwash, ArticulationType::ArpeggioStraightUp),
    symRow(SymId::wiggleVibrato, ArticulationType::Vibrato),
    symRow(SymId::wiggleVibratoLargeFast, ArticulationType::Vibrato),
    symRow(SymId::wiggleVibratoLargeFaster, ArticulationType::Vibrato),
    symRow(SymId::wiggleVibratoLargeFasterStill, ArticulationType::Vibrato),
    symRow(SymId::wiggleVibratoLargeFastest, ArticulationType::Vibrato),
    symRow(SymId::wiggleVibratoLargeSlow, ArticulationType::Vibrato),
    symRow(SymId::wiggleVibratoLargeSlower, ArticulationType::Vibrato),
    symRow(SymId::wiggleVibratoLargeSlowest, ArticulationType::Vibrato),
    symRow(SymId::wiggleVibratoLargestFast, ArticulationType::Vibrato),
    symRow(SymId::wiggleVibratoLargestFaster, ArticulationType::Vibrato),
    symRow(SymId::wiggleVibratoLargestFasterStill, ArticulationType::Vibrato),
    symRow(SymId::wiggleVibratoLargestFastest, ArticulationType::Vibrato),
    symRow(SymId::wiggleVibratoLargestSlow, ArticulationType::Vibrato),
    symRow(SymId::wiggleVibratoLargestSlowest, ArticulationType::Vibrato),
    symRow(SymId::wiggleVibratoMediumFast, ArticulationType::Vibrato),
    symRow(SymId::wiggleVibratoMediumFaster, ArticulationType::Vibrato),
    symRow(SymId::wiggleVibratoMediumFasterStill, ArticulationType::Vibrato),
    symRow(SymId::wiggleVibratoMediumFastest, ArticulationType::Vibrato),
    symRow(SymId::wiggleVibratoMediumSlow, ArticulationType::Vibrato),
    symRow(SymId::wiggleVibratoMediumSlowest, ArticulationType::Vibrato),
    symRow(SymId::wiggleVibratoSmallFast, ArticulationType::Vibrato),
    symRow(SymId::wiggleVibratoSmallFaster, ArticulationType::Vibrato),
    symRow(SymId::wiggleVibratoSmallFasterStill, ArticulationType::Vibrato),
    symRow(SymId::wiggleVibratoSmallFastest, ArticulationType::Vibrato),
    symRow(SymId::wiggleVibratoSmallSlow, ArticulationType::Vibrato),
    symRow(SymId::wiggleVibratoSmallSlower, ArticulationType::Vibrato),
    symRow(SymId::wiggleVibratoSmallSlowest, ArticulationType::Vibrato),
    symRow(SymId::wiggleVibratoSmallestFast, ArticulationType::Vibrato),
    symRow(SymId::wiggleVibratoSmallestFaster, ArticulationType::Vibrato),
    symRow(SymId::wiggleVibratoSmallestFasterStill, ArticulationType::Vibrato),
    symRow(SymId::wiggleVibratoSmallestFastest, ArticulationType::Vibrato),
    symRow(SymId::wiggleVibratoSmallestSlow, ArticulationType::Vibrato),
    symRow(SymId::wiggleVibratoSmallestSlower, ArticulationType::Vibrato),
    symRow(SymId::wiggleVibratoSmallestSlowest, ArticulationType::Vibrato),
    symRow(SymId::wiggleVibratoStart, ArticulationType::Vibrato),
    symRow(SymId::wiggleVibratoWide, ArticulationType::WideVibrato),
    symRow(SymId::windOpenHole, ArticulationType::Open),
    symRow(SymId::ornamentPrallMordent, ArticulationType::PrallMordent),
    symRow(SymId::ornamentUpPrall, ArticulationType::UpPrall),
    symRow(SymId::ornamentUpMordent, ArticulationType::UpMordent),
    symRow(SymId::ornamentPrallDown, ArticulationType::PrallDown),
    symRow(SymId::ornamentDownMordent, ArticulationType::DownMordent),
    symRow(SymId::ornamentPrallUp, ArticulationType::PrallUp),
    symRow(SymId::ornamentLinePrall, ArticulationType::LinePrall),
};

// Returns true only when each row's symbol is strictly greater than the one before. Equal
// neighbours fail the < test, so this rejects both a row out of order and a symbol listed twice.
// With fewer than two rows the loop never runs and the result is true. Symbols in the order A, C,
// B fail at i = 2, because C < B is false.
constexpr bool symRowsAscendOnce(const SymbolArticulations* rows, size_t n)
{
    // The loop starts at 1 so that each row is compared with the row before it.
    for (size_t i = 1; i < n; ++i) {
        if (!(rows[i - 1].symbol < rows[i].symbol)) {
            return false;
        }
    }
    return true;
}
// This check runs at compile time, so a new row placed out of SymId order, or a repeated symbol,
// stops the build. The lower_bound search in symbolToArticulations relies on this strict order to
// find rows.
static_assert(symRowsAscendOnce(kSymbolArticulations, std::size(kSymbolArticulations)),
              "the symbol rows must be in SymId order, each symbol once");
}

// Returns the types a symbol plays under the given ornament style, or an empty set for a symbol
// with no row.
ArticulationTypeSet SymbolsMetaParser::symbolToArticulations(SymId symbol, OrnamentStyle style)
{
    // lower_bound takes logarithmic steps over the sorted table and yields the first row whose
    // symbol is not less than the one sought. That row is either the symbol's own row, a row for a
    // later symbol, or the end. The comparator takes the row first and the sought symbol second,
    // the argument order lower_bound uses.
    const auto it = std::lower_bound(std::begin(kSymbolArticulations), std::end(kSymbolArticulations), symbol,
                                     [](const SymbolArticulations& r, SymId s) { return r.symbol < s; });
    // Both the end and a later symbol mean the symbol has no row, as for noSym, which the table
    // does not list. Both cases yield an empty set, so the mark plays nothing through this path.
    if (it == std::end(kSymbolArticulations) || it->symbol != symbol) {
        return {};
    }
    ArticulationTypeSet set;
    // Only the filled slots are inserted. A one-type row such as articStaccatoAbove gives
    // Staccato, and a two-type row such as articMarcatoTenutoAbove gives Marcato and Tenuto.
    for (ArticulationType type : it->types) {
        if (type != ArticulationType::Undefined) {
            set.insert(type);
        }
    }
    // The baroque type replaces the whole set rather than joining it. ornamentTrill gives Trill in
    // any other style but TrillBaroque alone in BAROQUE, while a row with no baroque type, such as
    // ornamentMordent, still gives Mordent in BAROQUE.
    if (style == OrnamentStyle::BAROQUE && it->baroque != ArticulationType::Undefined) {
        set = { it->baroque };
    }
    // For a row with no baroque type, or under any style but BAROQUE, the set holds exactly the
    // row's filled slots.
    return set;
}

// Appends one articulation entry for each type the mark plays, and every entry spans the context's
// whole nominal span.
void SymbolsMetaParser::doParse(const EngravingItem* item, const RenderingContext& ctx, ArticulationMap& result)
{
    // The item must belong to the articulation family, since it is cast to Articulation below; any
    // other item adds nothing.
    ON_ASSERT_FAILED(playbackcast::isArticulationFamily(item)) {
        return;
    }
    const Articulation* articulation = static_cast<const Articulation*>(item);
    // A mark set not to play adds nothing, and so does a context without a profile to take
    // patterns from.
    if (!articulation->playArticulation() || !ctx.profile) {
        return;
    }

    ArticulationTypeSet types;
    // A text type takes precedence over the symbol. The set then holds exactly the one type from
    // the text mapping, and neither the symbol table nor the ornament style is consulted.
    if (articulation->textType() != ArticulationTextType::NO_TEXT) {
        types.insert(smTextTypeToArticulationType(articulation->textType()));
    } else {
        // The ornament style matters only for the four rows with a baroque type. An unmatched
        // symbol gives an empty set, so the loop below adds nothing.
        types = symbolToArticulations(articulation->symId(), articulation->ornamentStyle());
    }

    for (ArticulationType type : types) {
        // Undefined can reach this point only through the text mapping's fallback, because the
        // table path never inserts it.
        if (type == ArticulationType::Undefined) {
            continue;
        }
        // A symbol without a pattern of its own plays with the plain one.
        const ArticulationPattern& pattern = ctx.profile->pattern(type, ArticulationType::Standard);
        // Even with the Standard fallback the profile may hold no pattern. Then only this type is
        // skipped, and the mark's other types are still appended.
        if (pattern.empty()) {
            continue;
        }
        // Each type gets its own entry with the same timing. So articAccentStaccatoAbove appends
        // one Accent entry and one Staccato entry, both starting at the nominal timestamp and
        // lasting the nominal duration.
        ArticulationMeta meta;
        meta.type = type;
        meta.pattern = pattern;
        meta.timestamp = ctx.nominalTimestamp;
        // The whole nominal duration is used as it stands. Unlike the spanner parser, no tick span
        // is converted here and no pitch range is set.
        meta.overallDuration = ctx.nominalDuration;
        // A fresh meta is built on each pass, so moving it into the map leaves nothing that a
        // later iteration reads.
        appendArticulationData(std::move(meta), result);
    }
}
