/*
 * Loads a SMuFL font and fills its symbol table from the font file and its metadata. load runs at
 * most once: it registers the font file with the font provider, sets up the draw font, and marks
 * the font measurable. It then reads the metadata and applies anchors, composed glyphs, stylistic
 * alternates and engraving defaults, in that order. measure fills a record the first time it is
 * asked for, through computeMetrics, and then applies any alternates that were queued for that
 * symbol while the metadata was read. Alternates and anchors are keyed by symbol id into the
 * shared table, so the order in which symbols are measured does not change the result.
 */
#include "engravingfont.h"

#include <functional>

#include "global/io/file.h"
#include "global/log.h"
#include "global/serialization/json.h"

#include "engraving/style/styledef.h"
#include "engraving/types/symnames.h"

#include "fontsresources.h"

using namespace orva;
using namespace orva::draw;

namespace tes::engraving {
namespace {
// Where a font's metadata lists an alternate glyph of one of its glyphs, the alternate is
// measured into the target symbol: the system's own symbols come only from here, and
// oversized noteheads take the place of the ordinary ones.
struct GlyphWithAlternate {
    // The key under the metadata's "glyphsWithAlternates" whose "alternates" list is searched; one
    // glyph name can appear on several rows, one row per target.
    const char* glyphName;
    // Matched against each alternate's "name". loadGlyphsWithAnchors also uses it to send an
    // alternate's anchors to the row's target.
    const char* alternateName;
    // The record that takes the alternate's code, box and advance. For the oversized noteheads
    // this is the ordinary notehead itself, so the oversized glyph replaces it.
    SymId target;
};

// Walked in row order by loadStylisticAlternates and searched from the top by
// loadGlyphsWithAnchors. Each alternate name appears on only one row, so the first match is the
// only one.
constexpr GlyphWithAlternate GLYPHS_WITH_ALTERNATES[] = {
    { "4stringTabClef", "4stringTabClefSerif", SymId::fourStringTabClefSerif },
    { "6stringTabClef", "6stringTabClefSerif", SymId::sixStringTabClefSerif },
    { "cClef", "cClefFrench", SymId::cClefFrench },
    { "cClef", "cClefFrench20C", SymId::cClefFrench20C },
    { "fClef", "fClefFrench", SymId::fClefFrench },
    { "fClef", "fClef19thCentury", SymId::fClef19thCentury },
    { "noteheadBlack", "noteheadBlackOversized", SymId::noteheadBlack },
    { "noteheadHalf", "noteheadHalfOversized", SymId::noteheadHalf },
    { "noteheadWhole", "noteheadWholeOversized", SymId::noteheadWhole },
    { "noteheadDoubleWhole", "noteheadDoubleWholeOversized", SymId::noteheadDoubleWhole },
    { "noteheadDoubleWholeSquare", "noteheadDoubleWholeSquareOversized", SymId::noteheadDoubleWholeSquare },
    { "noteheadDoubleWhole", "noteheadDoubleWholeAlt", SymId::noteheadDoubleWholeAlt },
    { "brace", "braceSmall", SymId::braceSmall },
    { "brace", "braceLarge", SymId::braceLarge },
    { "brace", "braceLarger", SymId::braceLarger },
    { "flag1024thDown", "flag1024thDownStraight", SymId::flag1024thDownStraight },
    { "flag1024thUp", "flag1024thUpStraight", SymId::flag1024thUpStraight },
    { "flag128thDown", "flag128thDownStraight", SymId::flag128thDownStraight },
    { "flag128thUp", "flag128thUpStraight", SymId::flag128thUpStraight },
    { "flag16thDown", "flag16thDownStraight", SymId::flag16thDownStraight },
    { "flag16thUp", "flag16thUpStraight", SymId::flag16thUpStraight },
    { "flag256thDown", "flag256thDownStraight", SymId::flag256thDownStraight },
    { "flag256thUp", "flag256thUpStraight", SymId::flag256thUpStraight },
    { "flag32ndDown", "flag32ndDownStraight", SymId::flag32ndDownStraight },
    { "flag32ndUp", "flag32ndUpStraight", SymId::flag32ndUpStraight },
    { "flag512thDown", "flag512thDownStraight", SymId::flag512thDownStraight },
    { "flag512thUp", "flag512thUpStraight", SymId::flag512thUpStraight },
    { "flag64thDown", "flag64thDownStraight", SymId::flag64thDownStraight },
    { "flag64thUp", "flag64thUpStraight", SymId::flag64thUpStraight },
    { "flag8thDown", "flag8thDownStraight", SymId::flag8thDownStraight },
    { "flag8thUp", "flag8thUpStraight", SymId::flag8thUpStraight },
    { "timeSig0", "timeSig0Large", SymId::timeSig0Large },
    { "timeSig0", "timeSig0Small", SymId::timeSig0Small },
    { "timeSig0", "timeSig0Narrow", SymId::timeSig0Narrow },
    { "timeSig1", "timeSig1Large", SymId::timeSig1Large },
    { "timeSig1", "timeSig1Small", SymId::timeSig1Small },
    { "timeSig1", "timeSig1Narrow", SymId::timeSig1Narrow },
    { "timeSig2", "timeSig2Large", SymId::timeSig2Large },
    { "timeSig2", "timeSig2Small", SymId::timeSig2Small },
    { "timeSig2", "timeSig2Narrow", SymId::timeSig2Narrow },
    { "timeSig3", "timeSig3Large", SymId::timeSig3Large },
    { "timeSig3", "timeSig3Small", SymId::timeSig3Small },
    { "timeSig3", "timeSig3Narrow", SymId::timeSig3Narrow },
    { "timeSig4", "timeSig4Large", SymId::timeSig4Large },
    { "timeSig4", "timeSig4Small", SymId::timeSig4Small },
    { "timeSig4", "timeSig4Narrow", SymId::timeSig4Narrow },
    { "timeSig5", "timeSig5Large", SymId::timeSig5Large },
    { "timeSig5", "timeSig5Small", SymId::timeSig5Small },
    { "timeSig5", "timeSig5Narrow", SymId::timeSig5Narrow },
    { "timeSig6", "timeSig6Large", SymId::timeSig6Large },
    { "timeSig6", "timeSig6Small", SymId::timeSig6Small },
    { "timeSig6", "timeSig6Narrow", SymId::timeSig6Narrow },
    { "timeSig7", "timeSig7Large", SymId::timeSig7Large },
    { "timeSig7", "timeSig7Small", SymId::timeSig7Small },
    { "timeSig7", "timeSig7Narrow", SymId::timeSig7Narrow },
    { "timeSig8", "timeSig8Large", SymId::timeSig8Large },
    { "timeSig8", "timeSig8Small", SymId::timeSig8Small },
    { "timeSig8", "timeSig8Narrow", SymId::timeSig8Narrow },
    { "timeSig9", "timeSig9Large", SymId::timeSig9Large },
    { "timeSig9", "timeSig9Small", SymId::timeSig9Small },
    { "timeSig9", "timeSig9Narrow", SymId::timeSig9Narrow },
    { "timeSigBracketLeftSmall", "timeSigBracketLeftSmallLarge", SymId::timeSigBracketLeftSmallLarge },
    { "timeSigBracketLeftSmall", "timeSigBracketLeftSmallNarrow", SymId::timeSigBracketLeftSmallNarrow },
    { "timeSigBracketRightSmall", "timeSigBracketRightSmallLarge", SymId::timeSigBracketRightSmallLarge },
    { "timeSigBracketRightSmall", "timeSigBracketRightSmallNarrow", SymId::timeSigBracketRightSmallNarrow },
    { "timeSigCommon", "timeSigCommonLarge", SymId::timeSigCommonLarge },
    { "timeSigCommon", "timeSigCommonNarrow", SymId::timeSigCommonNarrow },
    { "timeSigCutCommon", "timeSigCutCommonLarge", SymId::timeSigCutCommonLarge },
    { "timeSigCutCommon", "timeSigCutCommonNarrow", SymId::timeSigCutCommonNarrow },
    { "timeSigPlus", "timeSigPlusLarge", SymId::timeSigPlusLarge },
    { "timeSigPlus", "timeSigPlusNarrow", SymId::timeSigPlusNarrow },
    { "timeSigPlusSmall", "timeSigPlusSmallLarge", SymId::timeSigPlusSmallLarge },
    { "timeSigPlusSmall", "timeSigPlusSmallNarrow", SymId::timeSigPlusSmallNarrow },
    { "timeSigFractionalSlash", "timeSigFractionalSlashLarge", SymId::timeSigFractionalSlashLarge },
    { "timeSigFractionalSlash", "timeSigFractionalSlashNarrow", SymId::timeSigFractionalSlashNarrow },
    { "timeSigEquals", "timeSigEqualsLarge", SymId::timeSigEqualsLarge },
    { "timeSigEquals", "timeSigEqualsNarrow", SymId::timeSigEqualsNarrow },
    { "timeSigMinus", "timeSigMinusLarge", SymId::timeSigMinusLarge },
    { "timeSigMinus", "timeSigMinusNarrow", SymId::timeSigMinusNarrow },
    { "timeSigMultiply", "timeSigMultiplyLarge", SymId::timeSigMultiplyLarge },
    { "timeSigMultiply", "timeSigMultiplyNarrow", SymId::timeSigMultiplyNarrow },
    { "timeSigParensLeftSmall", "timeSigParensLeftSmallLarge", SymId::timeSigParensLeftSmallLarge },
    { "timeSigParensLeftSmall", "timeSigParensLeftSmallNarrow", SymId::timeSigParensLeftSmallNarrow },
    { "timeSigParensRightSmall", "timeSigParensRightSmallLarge", SymId::timeSigParensRightSmallLarge },
    { "timeSigParensRightSmall", "timeSigParensRightSmallNarrow", SymId::timeSigParensRightSmallNarrow },
    { "timeSigParensLeft", "timeSigParensLeftLarge", SymId::timeSigParensLeftLarge },
    { "timeSigParensLeft", "timeSigParensLeftNarrow", SymId::timeSigParensLeftNarrow },
    { "timeSigParensRight", "timeSigParensRightLarge", SymId::timeSigParensRightLarge },
    { "timeSigParensRight", "timeSigParensRightNarrow", SymId::timeSigParensRightNarrow },
    { "timeSigCommaEquals", "timeSigCommaEqualsLarge", SymId::timeSigCommaEqualsLarge },
    { "timeSigCommaEquals", "timeSigCommaEqualsNarrow", SymId::timeSigCommaEqualsNarrow },
    { "timeSigFractionQuarter", "timeSigFractionQuarterLarge", SymId::timeSigFractionQuarterLarge },
    { "timeSigFractionQuarter", "timeSigFractionQuarterNarrow", SymId::timeSigFractionQuarterNarrow },
    { "timeSigFractionHalf", "timeSigFractionHalfLarge", SymId::timeSigFractionHalfLarge },
    { "timeSigFractionHalf", "timeSigFractionHalfNarrow", SymId::timeSigFractionHalfNarrow },
    { "timeSigFractionThreeQuarters", "timeSigFractionThreeQuartersLarge", SymId::timeSigFractionThreeQuartersLarge },
    { "timeSigFractionThreeQuarters", "timeSigFractionThreeQuartersNarrow", SymId::timeSigFractionThreeQuartersNarrow },
    { "timeSigFractionOneThird", "timeSigFractionOneThirdLarge", SymId::timeSigFractionOneThirdLarge },
    { "timeSigFractionOneThird", "timeSigFractionOneThirdNarrow", SymId::timeSigFractionOneThirdNarrow },
    { "timeSigFractionTwoThirds", "timeSigFractionTwoThirdsLarge", SymId::timeSigFractionTwoThirdsLarge },
    { "timeSigFractionTwoThirds", "timeSigFractionTwoThirdsNarrow", SymId::timeSigFractionTwoThirdsNarrow },
    { "timeSigX", "timeSigXLarge", SymId::timeSigXLarge },
    { "timeSigX", "timeSigXNarrow", SymId::timeSigXNarrow },
    { "timeSigOpenPenderecki", "timeSigOpenPendereckiLarge", SymId::timeSigOpenPendereckiLarge },
    { "timeSigOpenPenderecki", "timeSigOpenPendereckiNarrow", SymId::timeSigOpenPendereckiNarrow },
    { "timeSigCut2", "timeSigCut2Large", SymId::timeSigCut2Large },
    { "timeSigCut2", "timeSigCut2Narrow", SymId::timeSigCut2Narrow },
    { "timeSigCut3", "timeSigCut3Large", SymId::timeSigCut3Large },
    { "timeSigCut3", "timeSigCut3Narrow", SymId::timeSigCut3Narrow },
};

// Ornaments that SMuFL fonts do not carry as one glyph, built from their strokes left
// to right.
struct ComposedGlyph {
    // The symbol that is drawn as its components when the font has no valid glyph of its own.
    SymId id;
    // The strokes in drawing order. walkRow places each stroke at the sum of the advances before
    // it, so this order fixes their x positions.
    SymIdList components;
};

// Built on the first call and shared by every font after that.
const std::vector<ComposedGlyph>& composedGlyphs()
{
    static const std::vector<ComposedGlyph> s_composed = {
        { SymId::ornamentPrallMordent, {
              SymId::ornamentZigZagLineNoRightEnd, SymId::ornamentZigZagLineNoRightEnd,
              SymId::ornamentMiddleVerticalStroke, SymId::ornamentZigZagLineWithRightEnd } },
        { SymId::ornamentUpPrall, {
              SymId::ornamentBottomLeftConcaveStroke, SymId::ornamentZigZagLineNoRightEnd,
              SymId::ornamentZigZagLineNoRightEnd, SymId::ornamentZigZagLineWithRightEnd } },
        { SymId::ornamentUpMordent, {
              SymId::ornamentBottomLeftConcaveStroke, SymId::ornamentZigZagLineNoRightEnd,
              SymId::ornamentZigZagLineNoRightEnd, SymId::ornamentMiddleVerticalStroke,
              SymId::ornamentZigZagLineWithRightEnd } },
        { SymId::ornamentPrallDown, {
              SymId::ornamentZigZagLineNoRightEnd, SymId::ornamentZigZagLineNoRightEnd,
              SymId::ornamentZigZagLineNoRightEnd, SymId::ornamentBottomRightConcaveStroke } },
        { SymId::ornamentDownMordent, {
              SymId::ornamentLeftVerticalStroke, SymId::ornamentZigZagLineNoRightEnd,
              SymId::ornamentZigZagLineNoRightEnd, SymId::ornamentMiddleVerticalStroke,
              SymId::ornamentZigZagLineWithRightEnd } },
        { SymId::ornamentPrallUp, {
              SymId::ornamentZigZagLineNoRightEnd, SymId::ornamentZigZagLineNoRightEnd,
              SymId::ornamentZigZagLineNoRightEnd, SymId::ornamentTopRightConvexStroke } },
        { SymId::ornamentLinePrall, {
              SymId::ornamentLeftVerticalStroke, SymId::ornamentZigZagLineNoRightEnd,
              SymId::ornamentZigZagLineNoRightEnd, SymId::ornamentZigZagLineWithRightEnd } },
    };
    return s_composed;
}

// The metadata's anchor keys, by anchor id.
constexpr const char* kAnchorNames[kSmuflAnchorCount] = {
    "stemDownNW", "stemUpSE", "stemDownSW", "stemUpNW", "cutOutNE", "cutOutNW", "cutOutSE", "cutOutSW",
    "opticalCenter",
};

// The position of a name in kAnchorNames is taken as its anchor id: "cutOutNE" sits at index 4 and
// becomes SmuflAnchorId 4. An unknown name returns false and leaves id untouched.
bool anchorIdByName(const std::string& name, SmuflAnchorId& id)
{
    for (size_t i = 0; i < kSmuflAnchorCount; ++i) {
        if (name == kAnchorNames[i]) {
            id = static_cast<SmuflAnchorId>(i);
            return true;
        }
    }
    return false;
}

// A metadata value of "engravingDefaults" and the style settings it stands for. The
// dependent keys take the same value when the metadata does not give them itself.
struct EngravingDefault {
    // Every style setting that is written with the metadata value.
    std::vector<Sid> sids;
    // Keys that take this key's value when the metadata lacks them. For example, when
    // "barlineSeparation" is given and "thinThickBarlineSeparation" is absent, both
    // doubleBarDistance and endBarDistance get the same number.
    std::vector<std::string> dependentKeys;
};

// Keys missing from this table are ignored by loadEngravingDefaults.
const std::unordered_map<std::string, EngravingDefault>& engravingDefaultsTable()
{
    static const std::unordered_map<std::string, EngravingDefault> s_table = {
        { "staffLineThickness", { { Sid::staffLineWidth }, {} } },
        { "stemThickness", { { Sid::stemWidth }, {} } },
        { "beamThickness", { { Sid::beamWidth }, {} } },
        { "legerLineThickness", { { Sid::ledgerLineWidth }, {} } },
        { "legerLineExtension", { { Sid::ledgerLineLength }, {} } },
        { "slurEndpointThickness", { { Sid::slurEndWidth }, {} } },
        { "slurMidpointThickness", { { Sid::slurMidWidth }, {} } },
        { "tieEndpointThickness", { { Sid::tieEndWidth }, {} } },
        { "tieMidpointThickness", { { Sid::tieMidWidth }, {} } },
        { "thinBarlineThickness", { { Sid::barWidth, Sid::doubleBarWidth }, {} } },
        { "thickBarlineThickness", { { Sid::endBarWidth }, {} } },
        { "barlineSeparation", { { Sid::doubleBarDistance }, { "thinThickBarlineSeparation" } } },
        { "thinThickBarlineSeparation", { { Sid::endBarDistance }, {} } },
        { "repeatBarlineDotSeparation", { { Sid::repeatBarlineDotSeparation }, {} } },
        { "bracketThickness", { { Sid::bracketWidth }, {} } },
        { "hairpinThickness", { { Sid::hairpinLineWidth }, {} } },
        { "octaveLineThickness", { { Sid::ottavaLineWidth }, {} } },
        { "pedalLineThickness", { { Sid::pedalLineWidth }, {} } },
        { "repeatEndingLineThickness", { { Sid::voltaLineWidth }, {} } },
        { "lyricLineThickness", { { Sid::lyricsLineThickness }, {} } },
        { "tupletBracketThickness", { { Sid::tupletBracketWidth }, {} } },
        { "hBarThickness", { { Sid::mmRestHBarThickness }, {} } },
    };
    return s_table;
}

// An anchor in the metadata is [x, y] in staff spaces with y upwards; anything else
// is not an anchor.
bool readAnchor(const JsonValue& value, PointF& p)
{
    if (!value.isArray()) {
        return false;
    }
    const JsonArray a = value.toArray();
    // Three-element arrays and arrays holding strings are both rejected, so that anchor is
    // skipped.
    if (a.size() != 2 || !a.at(0).isNumber() || !a.at(1).isNumber()) {
        return false;
    }
    const double sp = EngravingFont::defaultSpatium();
    // The y value is negated because the metadata counts upwards and the layout counts downwards.
    // With a default spatium sp, [1, 0.5] becomes (sp, -0.5·sp).
    const PointF staffSpaces(a.at(0).toDouble(), -a.at(1).toDouble());
    p = PointF(staffSpaces.x() * sp, staffSpaces.y() * sp);
    return true;
}
}

double EngravingFont::defaultSpatium()
{
    // Read from the style defaults on the first call and kept, so every font measures against the
    // same spatium.
    static const double s_spatium = StyleDef::styleValues[static_cast<size_t>(Sid::spatium)].defaultValue().toReal();
    return s_spatium;
}

double EngravingFont::drawPointSize()
{
    // The spatium is divided by 1200, multiplied by 72 and then multiplied by four. For example, a
    // spatium of 30 gives 30 / 1200 · 72 · 4 = 7.2 points to the em.
    return defaultSpatium() / 1200.0 * 72.0 * 4.0;
}

void EngravingFont::ensureLoad()
{
    // Loads immediately, whether or not a load was requested. Later calls return early inside
    // load.
    load();
}

void EngravingFont::requestLoad()
{
    // Once a load has succeeded or failed, no new request is recorded, so ready() never calls load
    // again.
    if (!m_loaded && !m_loadFailed) {
        m_loadPending = true;
    }
}

void EngravingFont::load()
{
    // Cleared first: queries made while loading (composed symbols measure their components)
    // see the font as it is so far.
    m_loadPending = false;
    // A failed load is final: neither the font file nor the metadata is read again.
    if (m_loaded || m_loadFailed) {
        return;
    }

    const std::shared_ptr<IFontProvider>& provider = fontProvider.get();
    // Without a provider, or when addSymbolFont returns -1, m_metricsReady stays false. rec then
    // never measures, and every record stays zero and not valid.
    if (!provider || provider->addSymbolFont(String::fromStdString(m_family), FontsResources::resolve(m_fontPath)) == -1) {
        LOGE() << "fatal error: cannot load internal font: " << m_fontPath;
        m_loadFailed = true;
        return;
    }

    // Drawing sets the same point size, so the boxes measured here match the glyphs as they are
    // drawn.
    m_font.setWeight(Font::Weight::Normal);
    m_font.setItalic(false);
    m_font.setFamily(String::fromStdString(m_family), Font::Type::MusicSymbol);
    m_font.setNoFontMerging(true);
    m_font.setHinting(Font::Hinting::PreferVerticalHinting);
    m_font.setPointSizeF(drawPointSize());

    // Symbols are measured when first asked for (measure()). From here a failure keeps them
    // measurable; only the metadata is missing.
    m_metricsReady = true;

    ByteArray data;
    // From here a failure leaves m_metricsReady true and m_loaded false. Symbols still measure,
    // but they get no anchors, no composed glyphs, no alternates and no engraving defaults.
    if (!io::File::readFile(FontsResources::resolve(m_metadataPath), data).success()) {
        LOGE() << "Failed to open glyph metadata file: " << m_metadataPath;
        m_loadFailed = true;
        return;
    }

    std::string err;
    // Of the metadata's members (boxes and advances of every glyph, sets, ligatures...) these
    // are read; the others are only checked.
    static const std::vector<std::string> s_readMembers = { "glyphsWithAnchors", "glyphsWithAlternates",
                                                            "engravingDefaults" };
    // The parser is given the member list; it reports failure through err, not through the return
    // value.
    const JsonDocument doc = JsonDocument::fromJson(data, s_readMembers, &err);
    if (!err.empty()) {
        LOGE() << "Json parse error in " << m_metadataPath << ", error: " << err;
        m_loadFailed = true;
        return;
    }

    const JsonObject root = doc.rootObject();
    if (!root.isValid()) {
        LOGE() << "No valid JSON object in " << m_metadataPath;
        m_loadFailed = true;
        return;
    }

    // Composed symbols are measured from their components before any alternate applies.
    loadGlyphsWithAnchors(root.value("glyphsWithAnchors").toObject());
    // This step calls sym and bbox, which pass through ready. m_loadPending is already cleared and
    // m_metricsReady already set, so these calls measure symbols without starting load again.
    loadComposedGlyphs();
    loadStylisticAlternates(root.value("glyphsWithAlternates").toObject());
    loadEngravingDefaults(root.value("engravingDefaults").toObject());

    // Reached only when every step above succeeded; isLoaded reports this flag.
    m_loaded = true;
}

void EngravingFont::measure(size_t i)
{
    // table() creates the full table if no query has made it yet.
    Sym& s = table()[i];
    // Set first, so that a symbol the font lacks is marked as measured and is not looked up again
    // at every query.
    s.measured = true;
    const SymId id = static_cast<SymId>(i);
    const Smufl::Code& code = Smufl::code(id);
    // An id with neither code stays all zero, and so not valid, unless a queued alternate below
    // gives it one.
    if (code.smuflCode != 0 || code.alternateCode != 0) {
        computeMetrics(s, code);
    }
    // Alternates read before the symbol was asked for, in the order they were read.
    for (const auto& [target, alternate] : m_pendingAlternates) {
        if (target == id) {
            computeMetrics(s, alternate);
        }
    }
}

void EngravingFont::computeMetrics(Sym& sym, const Smufl::Code& code)
{
    const std::shared_ptr<IFontProvider>& provider = fontProvider.get();
    if (!provider) {
        return;
    }

    // The SMuFL code is preferred; the alternate code is tried only when the font lacks the first.
    // If neither is present, sym.code keeps whatever an earlier call set.
    if (code.smuflCode != 0 && provider->inFont(m_font, code.smuflCode)) {
        sym.code = code.smuflCode;
    } else if (code.alternateCode != 0 && provider->inFont(m_font, code.alternateCode)) {
        sym.code = code.alternateCode;
    }

    // A code of zero here means no call has found a glyph, so the box and advance stay as they
    // were.
    if (sym.code == 0) {
        return;
    }

    // Measured with m_font at drawPointSize, which is magnification 1 for every stored length.
    sym.bbox = provider->boundingRect(m_font, sym.code);
    sym.advance = provider->horizontalAdvance(m_font, sym.code);
}

void EngravingFont::loadGlyphsWithAnchors(const JsonObject& glyphsWithAnchors)
{
    if (!glyphsWithAnchors.isValid()) {
        return;
    }

    for (const std::string& glyphName : glyphsWithAnchors.keys()) {
        // Names that SymNames does not know come back as noSym, which sends the lookup to the
        // alternates table.
        SymId target = SymNames::symIdByName(AsciiStringView(glyphName.c_str(), glyphName.size()));
        if (target == SymId::noSym) {
            // The anchors of an alternate (an oversized notehead) belong to its target.
            for (const GlyphWithAlternate& row : GLYPHS_WITH_ALTERNATES) {
                if (glyphName == row.alternateName) {
                    target = row.target;
                    break;
                }
            }
        }
        if (target == SymId::noSym) {
            continue;
        }

        const JsonValue glyph = glyphsWithAnchors.value(glyphName);
        // A glyph entry that is not an object carries no anchors and is skipped.
        if (!glyph.isObject()) {
            continue;
        }
        const JsonObject anchors = glyph.toObject();
        // Anchors do not depend on the glyph's measurements: the record is not measured here.
        Sym& s = table()[static_cast<size_t>(target)];
        for (const std::string& anchorName : anchors.keys()) {
            SmuflAnchorId anchorId;
            PointF p;
            // Unknown anchor names and malformed values are skipped without a message. A repeated
            // anchor id overwrites the earlier point.
            if (anchorIdByName(anchorName, anchorId) && readAnchor(anchors.value(anchorName), p)) {
                s.smuflAnchors.set(anchorId, p);
            }
        }
    }
}

void EngravingFont::loadComposedGlyphs()
{
    for (const ComposedGlyph& c : composedGlyphs()) {
        // sym measures the composed symbol's own record first. A font with a real glyph for the
        // symbol keeps it, and that symbol is not composed.
        Sym& s = sym(c.id);
        if (s.isValid()) {
            continue;
        }
        // With subSymbolIds set, draw replaces this symbol with its components. The box is the
        // union of the component boxes, each shifted by the advances before it, starting at x = 0.
        s.subSymbolIds = c.components;
        // A component this font lacks is measured in the fallback font.
        s.bbox = bbox(c.components, 1.0);
    }
}

void EngravingFont::loadStylisticAlternates(const JsonObject& glyphsWithAlternates)
{
    if (!glyphsWithAlternates.isValid()) {
        return;
    }

    for (const GlyphWithAlternate& row : GLYPHS_WITH_ALTERNATES) {
        // Only glyphs that the metadata lists with alternates are looked at.
        if (!glyphsWithAlternates.contains(row.glyphName)) {
            continue;
        }

        const JsonArray alternates = glyphsWithAlternates.value(row.glyphName).toObject().value("alternates").toArray();
        for (size_t i = 0; i < alternates.size(); ++i) {
            const JsonObject alternate = alternates.at(i).toObject();
            // Only the alternate named by the row is used. The loop stops at the first match, even
            // when that match gives no codepoint.
            if (alternate.value("name").toStdString() != row.alternateName) {
                continue;
            }

            Smufl::Code code;
            code.smuflCode = Smufl::readCodepoint(alternate.value("codepoint").toString());
            code.alternateCode = Smufl::readCodepoint(alternate.value("alternateCodepoint").toString());
            // readCodepoint results of zero in both fields mean nothing is applied for this row.
            if (code.smuflCode != 0 || code.alternateCode != 0) {
                Sym& target = table()[static_cast<size_t>(row.target)];
                // A target that is already measured gets the alternate at once. Otherwise the
                // alternate is queued, and measure applies it after the primary code, so the
                // alternate wins in both cases.
                if (target.measured) {
                    computeMetrics(target, code);
                } else {
                    m_pendingAlternates.emplace_back(row.target, code);
                }
            }
            break;
        }
    }
}

void EngravingFont::loadEngravingDefaults(const JsonObject& engravingDefaults)
{
    if (!engravingDefaults.isValid()) {
        return;
    }

    const auto& table = engravingDefaultsTable();
    // The first value recorded for a style id stays.
    auto record = [this](Sid sid, const PropertyValue& v) {
        m_engravingDefaults.emplace(sid, v);
    };
    // A std::function lets the lambda call itself for the dependent keys.
    std::function<void(const std::string&, double)> apply = [&](const std::string& key, double value) {
        const auto it = table.find(key);
        if (it == table.end()) {
            return;
        }
        for (Sid sid : it->second.sids) {
            record(sid, PropertyValue(value));
        }
        for (const std::string& dependent : it->second.dependentKeys) {
            // A dependent key that the metadata gives itself is written when the outer loop
            // reaches that key, not here.
            if (!engravingDefaults.contains(dependent)) {
                apply(dependent, value);
            }
        }
    };

    for (const std::string& key : engravingDefaults.keys()) {
        const double value = engravingDefaults.value(key).toDouble();
        if (key == "textEnclosureThickness") {
            m_textEnclosureThickness = value;
        } else if (key == "beamSpacing") {
            // A beam spacing above 0.75 switches on wide beams: 1.0 gives true, and 0.75 gives
            // false.
            record(Sid::useWideBeams, PropertyValue(value > 0.75));
        } else {
            apply(key, value);
        }
    }

    // Recorded whenever the defaults object is valid. The text font name is the family followed by
    // " Text", so family "X" gives "X Text".
    record(Sid::musicalTextFont, PropertyValue(String(u"%1 Text").arg(String::fromStdString(m_family))));
}
}
