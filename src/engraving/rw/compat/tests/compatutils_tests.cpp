/*
 * Checks the conversions that bring scores of older file versions up to date. Each test uses the
 * helpers below to build a two-measure piano score with a chosen file version. It plants old-style
 * items on the first chord-rest segment, runs one conversion or the whole driver, and inspects the
 * resulting items, links and style values. Most tests are driven by tables of cases, with the case
 * printed on failure.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engraving/dom/articulation.h"
#include "engraving/dom/capo.h"
#include "engraving/dom/dynamic.h"
#include "engraving/dom/excerpt.h"
#include "engraving/dom/interval.h"
#include "engraving/dom/keysig.h"
#include "engraving/dom/staff.h"
#include "engraving/dom/factory.h"
#include "engraving/dom/harmony.h"
#include "engraving/dom/image.h"
#include "engraving/dom/laissezvib.h"
#include "engraving/dom/linkedobjects.h"
#include "engraving/dom/ornament.h"
#include "engraving/dom/part.h"
#include "engraving/dom/playtechannotation.h"
#include "engraving/dom/rootitem.h"
#include "engraving/dom/stafftext.h"
#include "engraving/dom/textline.h"
#include "engraving/dom/vbox.h"
#include "engraving/rendering/score/tests/layout_pianoscore.h"
#include "engraving/rw/compat/compatutils.h"
#include "engraving/style/style.h"

using namespace orva;
using namespace tes::engraving;
using namespace tes::engraving::compat;
using tes::engraving::layouttests::PianoScoreBuilder;
using tes::engraving::layouttests::PianoScoreSpec;

namespace {
// Only the version changes after building, so every version is tested on the same musical content.
std::unique_ptr<MasterScore> compatTestScore(int version)
{
    PianoScoreSpec spec;
    spec.measures = 2;
    spec.eighths = false;
    std::unique_ptr<MasterScore> score = PianoScoreBuilder::build(spec);
    score->setMscVersion(version);
    return score;
}

Segment* compatTestSegment(Score* score)
{
    // The first chord-rest segment of the first measure; every helper places and looks for items
    // there.
    return score->firstMeasure()->first(SegmentType::ChordRest);
}

Chord* compatTestChord(Score* score)
{
    // Element 0 is the track-0 entry of the segment. The cast assumes the builder put a chord
    // there, and the laissez-vibrer test asserts that it has two notes.
    return static_cast<Chord*>(compatTestSegment(score)->element(0));
}

StaffText* compatTestStaffText(Score* score, const char16_t* text, track_idx_t track = 0)
{
    Segment* s = compatTestSegment(score);
    StaffText* st = Factory::createStaffText(s);
    st->setTrack(track);
    // Added as an annotation of the segment, where compatTestAnnotations finds it.
    st->setXmlText(String(text));
    s->add(st);
    return st;
}

Articulation* compatTestArticulation(Chord* chord, SymId id)
{
    Articulation* a = Factory::createArticulation(chord);
    a->setSymId(id);
    chord->add(a);
    return a;
}

std::vector<EngravingItem*> compatTestAnnotations(Score* score, ElementType type)
{
    std::vector<EngravingItem*> out;
    // Filters by exact type, so converted items and unconverted staff texts are counted
    // separately.
    for (EngravingItem* a : compatTestSegment(score)->annotations()) {
        if (a->type() == type) {
            out.push_back(a);
        }
    }
    return out;
}

void compatTestClearHeadersAndFooters(MStyle& st)
{
    // Emptied so that only the macro a test sets decides which text styles the header and footer
    // mapping copies.
    for (Sid s : { Sid::oddHeaderL, Sid::oddHeaderC, Sid::oddHeaderR, Sid::evenHeaderL, Sid::evenHeaderC,
                   Sid::evenHeaderR, Sid::oddFooterL, Sid::oddFooterC, Sid::oddFooterR, Sid::evenFooterL,
                   Sid::evenFooterC, Sid::evenFooterR }) {
        st.set(s, String());
    }
}

String compatTestSyms(std::initializer_list<const char*> names)
{
    String s;
    for (const char* n : names) {
        // {"dynamicForte", "dynamicPiano"} gives <sym>dynamicForte</sym><sym>dynamicPiano</sym>.
        s += String(u"<sym>") + String::fromAscii(n) + String(u"</sym>");
    }
    return s;
}
}

TEST(CompatUtilsTests, driver_runs_each_step_up_to_its_version)
{
    // One observable conversion per step of the driver.
    const struct {
        int version;
        bool staffTextToTechnique; // up to 399
        bool articulationOffsetReset; // up to 409
        bool frameIncludedInParts; // up to 419
        bool headerStylesMapped; // up to 439
        bool laissezVibToTie; // up to 449
    } cases[] = {
        { 302, true, true, true, true, true },
        { 399, true, true, true, true, true },
        { 400, false, true, true, true, true },
        { 409, false, true, true, true, true },
        { 410, false, false, true, true, true },
        { 419, false, false, true, true, true },
        { 420, false, false, false, true, true },
        { 439, false, false, false, true, true },
        { 440, false, false, false, false, true },
        { 449, false, false, false, false, true },
        { 450, false, false, false, false, false },
        { 470, false, false, false, false, false },
    };
    for (const auto& c : cases) {
        auto score = compatTestScore(c.version);
        compatTestStaffText(score.get(), u"pizzicato");
        Chord* chord = compatTestChord(score.get());
        Articulation* accent = compatTestArticulation(chord, SymId::articAccentAbove);
        // A non-zero offset makes the reset visible as a return to PointF().
        accent->setProperty(Pid::OFFSET, PointF(1.0, 1.0));
        compatTestArticulation(chord, SymId::articLaissezVibrerAbove);
        // The built score opens with a vertical frame, which is asserted before the frame is used.
        MeasureBase* frame = score->first();
        ASSERT_TRUE(frame->isVBox());
        frame->setProperty(Pid::EXCLUDE_FROM_PARTS, true);
        compatTestClearHeadersAndFooters(score->style());
        // The page-number macro in a header: when the mapping runs, the page-number font size
        // takes the header's 21 in place of its 7.
        score->style().set(Sid::oddHeaderC, String(u"$p"));
        score->style().set(Sid::headerFontSize, 21.0);
        score->style().set(Sid::pageNumberFontSize, 7.0);

        CompatUtils::doCompatibilityConversions(score.get());

        EXPECT_EQ(compatTestAnnotations(score.get(), ElementType::PLAYTECH_ANNOTATION).size() == 1,
                  c.staffTextToTechnique) << c.version;
        EXPECT_EQ(accent->offset() == PointF(), c.articulationOffsetReset) << c.version;
        EXPECT_EQ(!frame->getProperty(Pid::EXCLUDE_FROM_PARTS).value<bool>(), c.frameIncludedInParts) << c.version;
        EXPECT_EQ(score->style().value(Sid::pageNumberFontSize).toReal() == 21.0, c.headerStylesMapped) << c.version;
        bool tie = false;
        for (Note* n : chord->notes()) {
            // Only a laissez-vibrer tie counts, so other ties on the notes cannot set the flag.
            tie |= n->tieFor() && n->tieFor()->isLaissezVib();
        }
        EXPECT_EQ(tie, c.laissezVibToTie) << c.version;
    }
}

TEST(CompatUtilsTests, conversions_accept_a_null_score)
{
    // Every public conversion is called with nullptr, and the test passes when none of them
    // crashes. The two that return values must give nullptr and DynamicType::OTHER.
    CompatUtils::doCompatibilityConversions(nullptr);
    for (auto f : { &CompatUtils::replaceStaffTextWithPlayTechniqueAnnotation, &CompatUtils::reconstructTypeOfCustomDynamics,
                    &CompatUtils::replaceOldWithNewExpressions, &CompatUtils::replaceStaffTextWithCapo,
                    &CompatUtils::addMissingInitKeyForTransposingInstrument, &CompatUtils::mapHeaderFooterStyles,
                    &CompatUtils::replaceOldWithNewOrnaments, &CompatUtils::resetRestVerticalOffset,
                    &CompatUtils::splitArticulations, &CompatUtils::resetArticulationOffsets,
                    &CompatUtils::resetStemLengthsForTwoNoteTrems, &CompatUtils::convertTextLineToNoteAnchoredLine,
                    &CompatUtils::convertLaissezVibArticToTie, &CompatUtils::resetFramesExclusionFromParts }) {
        f(nullptr);
    }
    CompatUtils::doMigrateNoteParens(nullptr);
    CompatUtils::convertPre470ImageSize(nullptr);
    CompatUtils::resetHookHeightSign(nullptr);
    CompatUtils::setTextLineTextPositionFromAlign(nullptr);
    EXPECT_EQ(CompatUtils::createNoteLineFromTextLine(nullptr), nullptr);
    EXPECT_EQ(CompatUtils::reconstructDynamicTypeFromString(nullptr), DynamicType::OTHER);
}

TEST(CompatUtilsTests, staff_texts_naming_a_technique_become_annotations)
{
    const struct {
        const char16_t* text;
        const char16_t* channel;
        // Technique words match whatever their case ("JAZZ", "Arco"). "pizz." alone names no
        // technique, yet the channel name "Mute" still yields a mute, while "violin" yields
        // nothing.
        PlayingTechniqueType expected; // Undefined: stays a staff text
    } cases[] = {
        { u"Pizzicato", u"", PlayingTechniqueType::Pizzicato },
        { u"Arco", u"", PlayingTechniqueType::Natural },
        { u"overdriven", u"", PlayingTechniqueType::Overdrive },
        { u"JAZZ", u"", PlayingTechniqueType::JazzTone },
        { u"pizz.", u"", PlayingTechniqueType::Undefined },
        { u"pizz.", u"Mute", PlayingTechniqueType::Mute },
        { u"pizz.", u"violin", PlayingTechniqueType::Undefined },
    };
    for (const auto& c : cases) {
        auto score = compatTestScore(302);
        // Track 4 and the expression text style are set so the checks below can see both carry
        // over to the annotation.
        StaffText* st = compatTestStaffText(score.get(), c.text, 4);
        st->setChannelName(0, String(c.channel));
        st->setTextStyleType(TextStyleType::EXPRESSION);
        CompatUtils::replaceStaffTextWithPlayTechniqueAnnotation(score.get());
        const auto techniques = compatTestAnnotations(score.get(), ElementType::PLAYTECH_ANNOTATION);
        const std::string label = String(c.text).toStdString();
        if (c.expected == PlayingTechniqueType::Undefined) {
            EXPECT_TRUE(techniques.empty()) << label;
            // An unmatched text must stay as exactly one staff text, neither removed nor doubled.
            EXPECT_EQ(compatTestAnnotations(score.get(), ElementType::STAFF_TEXT).size(), 1u) << label;
            continue;
        }
        ASSERT_EQ(techniques.size(), 1u) << label;
        EXPECT_TRUE(compatTestAnnotations(score.get(), ElementType::STAFF_TEXT).empty()) << label;
        const auto* pta = static_cast<PlayTechAnnotation*>(techniques.front());
        EXPECT_EQ(pta->techniqueType(), c.expected) << label;
        // The text is kept as written; only the element type changes.
        EXPECT_EQ(pta->xmlText(), String(c.text)) << label;
        EXPECT_EQ(pta->track(), 4u) << label;
        EXPECT_EQ(pta->textStyleType(), TextStyleType::EXPRESSION) << label;
    }
}

TEST(CompatUtilsTests, replaced_items_keep_scan_order_and_their_link_group)
{
    auto score = compatTestScore(302);
    StaffText* a = compatTestStaffText(score.get(), u"arco", 0);
    StaffText* b = compatTestStaffText(score.get(), u"mute", 4);
    StaffText* c = compatTestStaffText(score.get(), u"open", 0);
    // The second and third are copies of the first (as in other staves or parts).
    b->linkTo(a);
    c->linkTo(a);
    CompatUtils::replaceStaffTextWithPlayTechniqueAnnotation(score.get());

    // The annotations come out in the order the staff texts were added: arco, mute, open.
    const auto techniques = compatTestAnnotations(score.get(), ElementType::PLAYTECH_ANNOTATION);
    ASSERT_EQ(techniques.size(), 3u);
    // All three were collected with the technique of the first one met.
    const std::vector<String> texts { u"arco", u"mute", u"open" };
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(static_cast<PlayTechAnnotation*>(techniques[i])->xmlText(), texts[i]);
        EXPECT_EQ(static_cast<PlayTechAnnotation*>(techniques[i])->techniqueType(), PlayingTechniqueType::Natural);
    }
    // The replacements form a new group of three, in place of the staff texts' group.
    LinkedObjects* links = techniques[0]->links();
    ASSERT_TRUE(links);
    EXPECT_EQ(links->size(), 3u);
    EXPECT_EQ(techniques[1]->links(), links);
    EXPECT_EQ(techniques[2]->links(), links);
}

TEST(CompatUtilsTests, custom_dynamics_are_typed_by_the_longest_glyph_run)
{
    const struct {
        String text;
        DynamicType expected;
    } cases[] = {
        { compatTestSyms({ "dynamicSforzando", "dynamicForte", "dynamicPiano", "dynamicPiano" }), DynamicType::SFPP },
        { compatTestSyms({ "dynamicSforzando", "dynamicForte", "dynamicZ" }), DynamicType::SFZ },
        { String(u"molto ") + compatTestSyms({ "dynamicMezzo" }), DynamicType::M },
        { compatTestSyms({ "dynamicForte", "dynamicForte", "dynamicForte" }), DynamicType::FFF },
        { String(u"espressivo"), DynamicType::OTHER },
    };
    // Rows: sf f p p gives SFPP as one run rather than SF plus PP, and sf f z gives SFZ. Plain
    // text before a glyph is ignored ("molto " then m gives M). f f f gives FFF, and no glyphs
    // gives OTHER.
    for (const auto& c : cases) {
        auto score = compatTestScore(400);
        Segment* s = compatTestSegment(score.get());
        Dynamic* d = Factory::createDynamic(s);
        d->setTrack(0);
        d->setXmlText(c.text);
        // Starts as OTHER so there is a type to reconstruct. The first check calls the single-item
        // function and the second runs the whole-score pass.
        d->setDynamicType(DynamicType::OTHER);
        s->add(d);
        EXPECT_EQ(CompatUtils::reconstructDynamicTypeFromString(d), c.expected) << c.text.toStdString();
        CompatUtils::reconstructTypeOfCustomDynamics(score.get());
        EXPECT_EQ(d->dynamicType(), c.expected) << c.text.toStdString();
    }
}

TEST(CompatUtilsTests, staff_text_capo_values_become_capos)
{
    const struct {
        int capo;
        bool replaced;
        bool active;
        int fret;
    } cases[] = {
        { 0, false, false, 0 },
        { 1, true, false, 0 },
        { 3, true, true, 2 },
    };
    // The rows show that capo 0 adds nothing, capo 1 adds an inactive capo at fret 0, and capo 3
    // adds an active one at fret 2.
    for (const auto& c : cases) {
        auto score = compatTestScore(400);
        StaffText* st = compatTestStaffText(score.get(), u"capo");
        st->setCapo(c.capo);
        CompatUtils::replaceStaffTextWithCapo(score.get());
        const auto capos = compatTestAnnotations(score.get(), ElementType::CAPO);
        ASSERT_EQ(capos.size(), c.replaced ? 1u : 0u) << c.capo;
        if (!c.replaced) {
            continue;
        }
        const CapoParams& params = static_cast<Capo*>(capos.front())->params();
        EXPECT_EQ(params.active, c.active) << c.capo;
        EXPECT_EQ(params.fretPosition, c.fret) << c.capo;
        // The converted capo excludes no strings.
        EXPECT_TRUE(params.ignoredStrings.empty());
    }
}

TEST(CompatUtilsTests, old_ornament_articulations_become_ornaments)
{
    auto score = compatTestScore(400);
    Chord* chord = compatTestChord(score.get());
    // Each property set on the trill differs from its default, so the checks can see it reach the
    // ornament.
    Articulation* trill = compatTestArticulation(chord, SymId::ornamentTrill);
    trill->setDirection(DirectionV::DOWN);
    trill->setOrnamentStyle(OrnamentStyle::BAROQUE);
    trill->setPlayArticulation(false);
    trill->setAutoplace(false);
    // A closed brass mute is converted too, while the staccato below must stay an articulation.
    compatTestArticulation(chord, SymId::brassMuteClosed);
    Articulation* staccato = compatTestArticulation(chord, SymId::articStaccatoAbove);
    Ornament* existing = Factory::createOrnament(chord);
    existing->setSymId(SymId::ornamentTurn);
    chord->add(existing);

    CompatUtils::replaceOldWithNewOrnaments(score.get());

    std::vector<Ornament*> ornaments;
    for (Articulation* a : chord->articulations()) {
        if (a->type() == ElementType::ORNAMENT) {
            ornaments.push_back(static_cast<Ornament*>(a));
        }
    }
    // Expected order: the ornament already present, then the converted trill, then the converted
    // mute.
    ASSERT_EQ(ornaments.size(), 3u);
    EXPECT_EQ(ornaments[0], existing);
    const Ornament* converted = ornaments[1];
    EXPECT_EQ(converted->symId(), SymId::ornamentTrill);
    EXPECT_EQ(converted->direction(), DirectionV::DOWN);
    EXPECT_EQ(converted->ornamentStyle(), OrnamentStyle::BAROQUE);
    EXPECT_FALSE(converted->playArticulation());
    EXPECT_FALSE(converted->autoplace());
    EXPECT_EQ(ornaments[2]->symId(), SymId::brassMuteClosed);
    EXPECT_NE(std::find(chord->articulations().begin(), chord->articulations().end(), staccato),
              chord->articulations().end());
}

TEST(CompatUtilsTests, combined_articulations_split_without_doubling)
{
    auto score = compatTestScore(400);
    Chord* chord = compatTestChord(score.get());
    compatTestArticulation(chord, SymId::articStaccatoAbove);
    // Next to a plain staccato, the combined accent-staccato must split into two items, not three.
    // The red color checks that the accent, listed last, keeps the source's properties.
    Articulation* combined = compatTestArticulation(chord, SymId::articAccentStaccatoAbove);
    combined->setColor(Color::RED);

    CompatUtils::splitArticulations(score.get());

    std::vector<SymId> syms;
    for (Articulation* a : chord->articulations()) {
        syms.push_back(a->symId());
    }
    ASSERT_EQ(syms.size(), 2u);
    EXPECT_EQ(std::count(syms.begin(), syms.end(), SymId::articStaccatoAbove), 1);
    EXPECT_EQ(std::count(syms.begin(), syms.end(), SymId::articAccentAbove), 1);
    EXPECT_EQ(chord->articulations().back()->color(), Color::RED);
}

TEST(CompatUtilsTests, laissez_vibrer_articulation_becomes_a_tie_on_the_top_note)
{
    auto score = compatTestScore(440);
    Chord* chord = compatTestChord(score.get());
    ASSERT_EQ(chord->notes().size(), 2u);
    compatTestArticulation(chord, SymId::articLaissezVibrerAbove);
    CompatUtils::convertLaissezVibArticToTie(score.get());
    EXPECT_TRUE(chord->articulations().empty());
    // The articulation is removed and becomes a laissez-vibrer tie on the upper of the chord's two
    // notes only.
    EXPECT_TRUE(chord->upNote()->tieFor() && chord->upNote()->tieFor()->isLaissezVib());
    EXPECT_FALSE(chord->downNote()->tieFor());
}

TEST(CompatUtilsTests, rest_offsets_lose_only_their_vertical_part)
{
    auto score = compatTestScore(400);
    // Element 4 is the first voice of the lower staff, which the cast assumes holds a rest.
    Rest* rest = static_cast<Rest*>(compatTestSegment(score.get())->element(4));
    rest->setOffset(PointF(2.0, -3.0));
    CompatUtils::resetRestVerticalOffset(score.get());
    // The x offset of 2 survives, while the y offset of -3 becomes 0.
    EXPECT_EQ(rest->offset(), PointF(2.0, 0.0));
}

TEST(CompatUtilsTests, articulation_anchors_of_old_files_map_to_three_values)
{
    const struct {
        int old;
        ArticulationAnchor expected;
    } cases[] = {
        { 0, ArticulationAnchor::TOP }, { 3, ArticulationAnchor::TOP }, { 1, ArticulationAnchor::BOTTOM },
        { 4, ArticulationAnchor::BOTTOM }, { 2, ArticulationAnchor::AUTO }, { -1, ArticulationAnchor::AUTO },
        { 9, ArticulationAnchor::AUTO },
    };
    // Old values 0 and 3 map to TOP and 1 and 4 to BOTTOM. Value 2, negatives and unknown values
    // map to AUTO.
    for (const auto& c : cases) {
        EXPECT_EQ(CompatUtils::translateToNewArticulationAnchor(c.old), c.expected) << c.old;
    }
}

TEST(CompatUtilsTests, hooks_of_lines_below_turn_their_unstyled_heights)
{
    auto score = compatTestScore(400);
    // Parented to the root's dummy and never added to the score, hence the delete at the end.
    TextLine* line = Factory::createTextLine(score->rootItem()->dummy());
    line->setProperty(Pid::BEGIN_HOOK_HEIGHT, Spatium(1.5));
    // Only the unstyled begin height is eligible; the styled end height must keep its sign.
    line->setPropertyFlags(Pid::BEGIN_HOOK_HEIGHT, PropertyFlags::UNSTYLED);
    line->setProperty(Pid::END_HOOK_HEIGHT, Spatium(1.5));
    line->setPropertyFlags(Pid::END_HOOK_HEIGHT, PropertyFlags::STYLED);

    line->setProperty(Pid::PLACEMENT, PlacementV::ABOVE);
    // Above the staff nothing changes: 1.5 stays 1.5.
    CompatUtils::resetHookHeightSign(line);
    EXPECT_DOUBLE_EQ(line->getProperty(Pid::BEGIN_HOOK_HEIGHT).value<Spatium>().val(), 1.5);

    line->setProperty(Pid::PLACEMENT, PlacementV::BELOW);
    CompatUtils::resetHookHeightSign(line);
    // Below the staff the unstyled height flips: 1.5 becomes -1.5.
    EXPECT_DOUBLE_EQ(line->getProperty(Pid::BEGIN_HOOK_HEIGHT).value<Spatium>().val(), -1.5);
    EXPECT_DOUBLE_EQ(line->getProperty(Pid::END_HOOK_HEIGHT).value<Spatium>().val(), 1.5);
    delete line;
}

TEST(CompatUtilsTests, header_and_footer_macros_copy_their_text_style)
{
    const struct {
        Sid sid;
        const char16_t* text;
        bool copyright;
        bool pageNumber;
    } cases[] = {
        { Sid::evenHeaderR, u"page $p", false, true },
        { Sid::oddFooterL, u"$C", true, false },
        { Sid::oddHeaderL, u"$$", false, false },
    };
    for (const auto& c : cases) {
        auto score = compatTestScore(430);
        MStyle& st = score->style();
        compatTestClearHeadersAndFooters(st);
        st.set(c.sid, String(c.text));
        st.set(Sid::headerFontSize, 21.0);
        st.set(Sid::footerFontSize, 19.0);
        st.set(Sid::copyrightFontSize, 7.0);
        st.set(Sid::pageNumberFontSize, 7.0);
        CompatUtils::mapHeaderFooterStyles(score.get());
        EXPECT_EQ(st.value(Sid::copyrightFontSize).toReal() != 7.0, c.copyright) << String(c.text).toStdString();
        EXPECT_EQ(st.value(Sid::pageNumberFontSize).toReal() != 7.0, c.pageNumber) << String(c.text).toStdString();
    }
}

TEST(CompatUtilsTests, frames_are_included_in_parts_and_measures_are_not_touched)
{
    auto score = compatTestScore(410);
    MeasureBase* frame = score->first();
    Measure* measure = score->firstMeasure();
    frame->setProperty(Pid::EXCLUDE_FROM_PARTS, true);
    measure->setProperty(Pid::EXCLUDE_FROM_PARTS, true);
    // Only frames are reset; the measure's exclusion flag must survive.
    CompatUtils::resetFramesExclusionFromParts(score.get());
    EXPECT_FALSE(frame->getProperty(Pid::EXCLUDE_FROM_PARTS).value<bool>());
    EXPECT_TRUE(measure->getProperty(Pid::EXCLUDE_FROM_PARTS).value<bool>());
}

TEST(CompatUtilsTests, conversion_tables_hold_their_rows)
{
    // Fixed row counts of the ornament and alignment conversion tables.
    EXPECT_EQ(CompatUtils::ORNAMENT_IDS.size(), 21u);
    EXPECT_EQ(CompatUtils::ALIGN_VALS_TO_CONVERT.size(), 62u);
    EXPECT_EQ(CompatUtils::positionStyleFromAlign(Sid::ottavaTextAlignAbove), Sid::ottavaPosition);
    // A Sid with no alignment row maps to NOSTYLE.
    EXPECT_EQ(CompatUtils::positionStyleFromAlign(Sid::spatium), Sid::NOSTYLE);
    // A zero radius converts to zero.
    EXPECT_DOUBLE_EQ(CompatUtils::convertPre470FrameRadius(0.0), 0.0);
}

TEST(CompatUtilsTests, alignment_styles_fill_their_position_styles_except_the_excluded)
{
    MStyle style;
    style.set(Sid::titleAlign, Align { AlignH::RIGHT, AlignV::TOP });
    style.set(Sid::repeatLeftAlign, Align { AlignH::HCENTER, AlignV::TOP });
    style.set(Sid::repeatLeftPosition, AlignH::LEFT);
    // The horizontal part of each alignment fills its position style, so titleAlign RIGHT/TOP
    // gives titlePosition RIGHT. repeatLeftAlign is excluded, so repeatLeftPosition keeps its
    // preset LEFT.
    CompatUtils::setPositionStylesFromAlign(&style, { Sid::repeatLeftAlign });
    EXPECT_EQ(style.value(Sid::titlePosition).value<AlignH>(), AlignH::RIGHT);
    EXPECT_EQ(style.value(Sid::repeatLeftPosition).value<AlignH>(), AlignH::LEFT);
    // With nothing excluded, the second call overwrites repeatLeftPosition with HCENTER taken from
    // repeatLeftAlign.
    CompatUtils::setPositionStylesFromAlign(&style, {});
    EXPECT_EQ(style.value(Sid::repeatLeftPosition).value<AlignH>(), AlignH::HCENTER);
}

TEST(CompatUtilsTests, music_symbol_sizes_follow_font_sizes_with_tempo_enlarged)
{
    MStyle style;
    style.set(Sid::tempoFontSize, 12.0);
    style.set(Sid::repeatLeftFontSize, 30.0);
    // Read before the call, so the check below can show the value unchanged even though its font
    // size became 30.
    const double repeatLeftSymbols = style.value(Sid::repeatLeftMusicalSymbolSize).toReal();
    CompatUtils::setMusicSymbolSize470(&style);
    // Tempo's symbol size is its font size times 5/3, so 12 gives 20.
    EXPECT_DOUBLE_EQ(style.value(Sid::tempoMusicalSymbolSize).toReal(), 12.0 * 1.6666666666666667);
    EXPECT_DOUBLE_EQ(style.value(Sid::repeatLeftMusicalSymbolSize).toReal(), repeatLeftSymbols);
}

TEST(CompatUtilsTests, excerpts_get_the_part_named_like_them_then_the_first_free_part_their_name_holds)
{
    MasterScore master;
    // Builds an excerpt whose score holds one part per name and id pair. Parts in different
    // excerpts may share an id, which is how a part counts as taken.
    auto makeExcerpt = [&master](const char16_t* name, std::initializer_list<std::pair<const char16_t*, uint64_t> > parts) {
        auto ex = std::make_unique<Excerpt>(&master);
        ex->setName(String(name), false);
        Score* s = new Score(&master, false);
        for (const auto& [partName, id] : parts) {
            Part* p = new Part(s);
            p->setPartName(String(partName));
            p->setId(ID(id));
            s->appendPart(p);
        }
        ex->setExcerptScore(s);
        return ex;
    };
    // "Flute and Oboe" is matched in the second pass: its Flute part's id is taken by "Flute".
    auto both = makeExcerpt(u"Flute and Oboe", { { u"Flute", 1 }, { u"Oboe", 2 } });
    auto flute = makeExcerpt(u"Flute", { { u"Flute", 1 } });
    auto other = makeExcerpt(u"Strings", { { u"Violin", 3 } });
    // First pass: "Flute" matches its part's name exactly and takes id 1. Second pass: "Flute and
    // Oboe" holds both names, but id 1 is taken, so it gets Oboe's 2. "Strings" holds no part name
    // and gets no id.
    CompatUtils::assignInitialPartToExcerpts({ both.get(), flute.get(), other.get() });
    EXPECT_EQ(flute->initialPartId(), ID(1));
    EXPECT_EQ(both->initialPartId(), ID(2));
    EXPECT_FALSE(other->initialPartId().isValid());

    auto alone = makeExcerpt(u"Flute and Oboe", { { u"Flute", 1 }, { u"Oboe", 2 } });
    // On its own, no id is taken, so the first part whose name appears in the excerpt's name,
    // Flute, wins.
    CompatUtils::assignInitialPartToExcerpts({ alone.get() });
    EXPECT_EQ(alone->initialPartId(), ID(1));
}

TEST(CompatUtilsTests, note_anchored_text_lines_become_note_lines_in_every_list)
{
    auto score = compatTestScore(440);
    Chord* first = compatTestChord(score.get());
    Chord* second = static_cast<Chord*>(score->firstMeasure()->nextMeasure()->first(SegmentType::ChordRest)->element(0));
    Note* from = first->upNote();
    Note* to = second->upNote();
    // Each line runs from the first chord's upper note to the second chord's. It is registered in
    // both notes' lists and in the score's spanner map, as in a score that was read from a file.
    auto makeLine = [&](Spanner::Anchor anchor) {
        TextLine* tl = Factory::createTextLine(from);
        tl->setAnchor(anchor);
        tl->setTrack(0);
        tl->setTrack2(0);
        tl->setTick(first->tick());
        tl->setTicks(second->tick() - first->tick());
        tl->setStartElement(from);
        tl->setEndElement(to);
        tl->setProperty(Pid::BEGIN_TEXT, String(u"gliss."));
        from->spannerFor().push_back(tl);
        to->spannerBack().push_back(tl);
        score->addSpanner(tl, false);
        return tl;
    };
    makeLine(Spanner::Anchor::NOTE);
    // The segment-anchored line is the control case and must stay a TextLine.
    TextLine* segmentLine = makeLine(Spanner::Anchor::SEGMENT);

    CompatUtils::convertTextLineToNoteAnchoredLine(score.get());

    // The list still has two entries, because the note line replaced the note-anchored line in
    // place at the front.
    ASSERT_EQ(from->spannerFor().size(), 2u);
    Spanner* converted = from->spannerFor().front();
    ASSERT_EQ(converted->type(), ElementType::NOTELINE);
    EXPECT_EQ(from->spannerFor().back(), segmentLine);
    EXPECT_EQ(to->spannerBack().front(), converted);
    // The replacement is registered in the spanner map as well as in the notes' lists.
    EXPECT_TRUE(score->spannerMap().contains(converted));
    EXPECT_EQ(converted->tick(), first->tick());
    EXPECT_EQ(converted->tick2(), second->tick());
    EXPECT_EQ(converted->startElement(), from);
    EXPECT_EQ(converted->endElement(), to);
    EXPECT_EQ(converted->parentItem(), from);
    EXPECT_EQ(converted->getProperty(Pid::BEGIN_TEXT).value<String>(), u"gliss.");
    // A converted line ends at the left edge of its end note.
    EXPECT_EQ(converted->getProperty(Pid::NOTE_LINE_PLACEMENT).value<NoteLineEndPlacement>(), NoteLineEndPlacement::LEFT_EDGE);
}

TEST(CompatUtilsTests, expression_styled_staff_texts_become_expressions)
{
    auto score = compatTestScore(400);
    StaffText* expressive = compatTestStaffText(score.get(), u"dolce", 4);
    // Only the expression text style selects a staff text for conversion; "plain" keeps the
    // default style and stays a staff text.
    expressive->setTextStyleType(TextStyleType::EXPRESSION);
    compatTestStaffText(score.get(), u"plain");
    CompatUtils::replaceOldWithNewExpressions(score.get());
    const auto expressions = compatTestAnnotations(score.get(), ElementType::EXPRESSION);
    ASSERT_EQ(expressions.size(), 1u);
    EXPECT_EQ(static_cast<TextBase*>(expressions.front())->xmlText(), u"dolce");
    EXPECT_EQ(expressions.front()->track(), 4u);
    // The expression keeps the text, the track and the segment as its parent.
    EXPECT_EQ(expressions.front()->parentItem(), compatTestSegment(score.get()));
    const auto texts = compatTestAnnotations(score.get(), ElementType::STAFF_TEXT);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(static_cast<TextBase*>(texts.front())->xmlText(), u"plain");
}

TEST(CompatUtilsTests, split_articulations_reach_the_chords_of_linked_copies)
{
    auto score = compatTestScore(400);
    Chord* main = compatTestChord(score.get());
    Chord* copyChord = static_cast<Chord*>(score->firstMeasure()->nextMeasure()->first(SegmentType::ChordRest)->element(0));
    Articulation* combined = compatTestArticulation(main, SymId::articTenutoStaccatoAbove);
    Articulation* copy = compatTestArticulation(copyChord, SymId::articTenutoStaccatoAbove);
    // The two chords stand for a chord and its linked copy in another staff or part.
    copy->linkTo(combined);

    CompatUtils::splitArticulations(score.get());

    for (Chord* chord : { main, copyChord }) {
        ASSERT_EQ(chord->articulations().size(), 2u);
        for (Articulation* a : chord->articulations()) {
            EXPECT_NE(a->symId(), SymId::articTenutoStaccatoAbove);
        }
    }
    // Each new articulation forms one link group with its clone in the copy's chord.
    for (Articulation* a : main->articulations()) {
        ASSERT_TRUE(a->links());
        // A group size of 2 means the articulation plus exactly one clone.
        EXPECT_EQ(a->links()->size(), 2u);
        bool linkedToCopyChord = false;
        for (EngravingObject* o : *a->links()) {
            linkedToCopyChord |= o != a && static_cast<EngravingItem*>(o)->parentItem() == copyChord;
        }
        EXPECT_TRUE(linkedToCopyChord);
    }
}

TEST(CompatUtilsTests, transposing_staves_without_an_initial_key_get_one)
{
    const struct {
        Interval interval;
        bool concertPitch;
        bool added;
        Key concertKey;
    } cases[] = {
        { Interval(-1, -2), false, true, Key::B_B },
        { Interval(-1, -2), true, true, Key::C },
        { Interval(-7, -12), false, false, Key::C },
    };
    // With chromatic -2, down a whole step: without concert pitch the added key is written C and
    // concert B flat; with concert pitch the concert key is C. The octave row, chromatic -12, must
    // add no key.
    for (const auto& c : cases) {
        auto score = compatTestScore(410);
        score->style().set(Sid::concertPitch, c.concertPitch);
        score->parts().front()->instrument()->setTranspose(c.interval);
        // The upper staff loses its initial key; the lower one keeps its D major.
        Staff* upper = score->staff(0);
        Segment* keySeg = score->firstMeasure()->first(SegmentType::KeySig);
        EngravingItem* oldKey = keySeg->element(0);
        // Both the key signature element and the staff's key entry at tick 0 are removed, so the
        // staff looks like one read without an initial key.
        keySeg->remove(oldKey);
        delete oldKey;
        upper->removeKey(Fraction(0, 1));

        CompatUtils::addMissingInitKeyForTransposingInstrument(score.get());

        const int chromatic = c.interval.chromatic;
        const auto* key = static_cast<const KeySig*>(keySeg->element(0));
        ASSERT_EQ(key != nullptr, c.added) << chromatic;
        // Element 4, the lower staff's key, must keep D major in every case.
        EXPECT_EQ(static_cast<const KeySig*>(keySeg->element(4))->keySigEvent().key(), Key::D) << chromatic;
        if (!key) {
            continue;
        }
        EXPECT_EQ(key->keySigEvent().key(), Key::C) << chromatic;
        EXPECT_EQ(key->keySigEvent().concertKey(), c.concertKey) << chromatic;
        // The staff's own key map must also hold the new concert key.
        EXPECT_EQ(upper->keySigEvent(Fraction(0, 1)).concertKey(), c.concertKey) << chromatic;
    }
}

TEST(CompatUtilsTests, an_old_image_without_a_size_takes_its_picture_size_in_the_old_units)
{
    // A 300 by 150 picture, which both images below load.
    const char svg[] = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"300\" height=\"150\"><rect width=\"1\" height=\"1\"/></svg>";
    const ByteArray bytes(svg, sizeof(svg) - 1);
    const struct {
        int version;
        SizeF size;      // the stored size
        bool converted;  // the natural size times 10/3 replaces it
    } cases[] = {
        { 302, SizeF(), true },
        { 469, SizeF(), true },
        { 470, SizeF(), false },
        { 302, SizeF(20.0, 10.0), false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.version);
        auto score = compatTestScore(c.version);
        Segment* seg = compatTestSegment(score.get());
        Image natural(seg);
        natural.setParent(seg);
        ASSERT_TRUE(natural.loadFromData(u"pic.svg", bytes));
        // init() gives this image its natural size, the reference for the conversion.
        natural.init();

        Image image(seg);
        image.setParent(seg);
        ASSERT_TRUE(image.loadFromData(u"pic.svg", bytes));
        // An empty stored size marks an image for conversion. A stored 20 by 10 must be kept, as
        // must any image from version 470 on.
        image.setSize(c.size);
        CompatUtils::convertPre470ImageSize(&image);
        if (c.converted) {
            // A converted size is the natural size times 10/3.
            EXPECT_NEAR(image.size().width(), natural.size().width() * 10.0 / 3.0, 1e-9);
            EXPECT_NEAR(image.size().height(), natural.size().height() * 10.0 / 3.0, 1e-9);
            EXPECT_GT(image.size().width(), 0.0);
        } else {
            EXPECT_EQ(image.size(), c.size);
        }
    }
}

TEST(CompatUtilsTests, a_chord_symbol_function_becomes_the_root_of_the_staff_key)
{
    const struct {
        Key key;
        const char16_t* function;
        // TPC values: 14 is C, 15 is G, 12 is B flat and 19 is B natural; -9 marks no root.
        int tpc;
    } cases[] = {
        { Key::C, u"1", 14 },    // C
        { Key::C, u"5", 15 },    // G
        { Key::C, u"b7", 12 },   // B flat
        { Key::G, u"1", 15 },    // G
        { Key::G, u"4", 14 },    // C
        { Key::F, u"#4", 19 },   // B natural
        { Key::C, u"x", -9 },    // no function
        { Key::C, u"0", -9 },    // no degree 0
    };
    for (const auto& c : cases) {
        // Functions are degrees counted from the staff's key: in G, "4" is C, and in F, "#4"
        // raises B flat to B natural. "x" and "0" are not degrees.
        SCOPED_TRACE(String(c.function).toStdString());
        auto score = compatTestScore(302);
        KeySigEvent ev;
        ev.setConcertKey(c.key);
        ev.setKey(c.key);
        // The key is set on staff 0, where the harmony on track 0 sits.
        score->staff(0)->setKey(Fraction(0, 1), ev);
        Harmony* h = Factory::createHarmony(compatTestSegment(score.get()));
        h->setTrack(0);
        HarmonyInfo info(score.get());
        CompatUtils::setHarmonyRootTpcFromFunction(&info, h, String(c.function));
        EXPECT_EQ(info.rootTpc(), c.tpc);
        // The harmony was never added to the segment, so it is deleted here.
        delete h;
    }
    // Without a staff there is no key to read the function in.
    HarmonyInfo info(nullptr);
    // With a null harmony the root stays at -9. The next call shows that a null info is accepted
    // as well.
    CompatUtils::setHarmonyRootTpcFromFunction(&info, nullptr, u"5");
    EXPECT_EQ(info.rootTpc(), -9);
    CompatUtils::setHarmonyRootTpcFromFunction(nullptr, nullptr, u"5");
}
