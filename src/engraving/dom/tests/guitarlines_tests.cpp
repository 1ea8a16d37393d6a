// Guitar bends and dives, glissandos, trills, vibratos and the guitar technique lines: the
// values each computes from its notes and type, and the defaults they take from the style.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engraving/dom/chord.h"
#include "engraving/dom/factory.h"
#include "engraving/dom/glissando.h"
#include "engraving/dom/guitarbend.h"
#include "engraving/dom/guitarbendtext.h"
#include "engraving/dom/harmonicmark.h"
#include "engraving/dom/harppedaldiagram.h"
#include "engraving/dom/part.h"
#include "engraving/dom/letring.h"
#include "engraving/dom/masterscore.h"
#include "engraving/dom/measure.h"
#include "engraving/dom/note.h"
#include "engraving/dom/ornament.h"
#include "engraving/dom/palmmute.h"
#include "engraving/dom/pickscrape.h"
#include "engraving/dom/rest.h"
#include "engraving/dom/rasgueado.h"
#include "engraving/dom/rootitem.h"
#include "engraving/dom/segment.h"
#include "engraving/dom/select.h"
#include "engraving/dom/trill.h"
#include "engraving/dom/utils.h"
#include "engraving/dom/vibrato.h"
#include "engraving/dom/whammybar.h"
#include "engraving/rw/compat/dummyelement.h"
#include "engraving/style/style.h"

#include "item_testscore.h"
#include "scoreops_testscore.h"

using namespace tes::engraving;
using namespace tes::engraving::tests;

namespace {
//! Quarter-note chords of one note each on one staff, pitches given; items made by a test are
//! owned by it.
class GuitarScoreTests : public ::testing::Test
{
protected:
    std::vector<Note*> notes(const std::vector<int>& pitches)
    {
        // Assigning a new score releases the one from any earlier call, and with it every note
        // that call returned, so bends still linked to those notes must be torn down before
        // notes() is called again.
        score = makeTestScore(1);
        Measure* m = appendTestMeasures(score.get(), 1)[0];
        std::vector<Note*> out;
        for (size_t i = 0; i < pitches.size(); ++i) {
            // The segment sits at beat i of the measure, so pitches { 60, 62, 60 } give chords at
            // ticks 0, 1/4 and 2/4.
            Segment* s = m->getSegmentR(SegmentType::ChordRest, Fraction(int(i), 4));
            Chord* c = Factory::createChord(s);
            c->setTrack(0);
            // Both the chord's length and its duration type are set to a quarter, so each chord
            // fills exactly the gap up to the next beat.
            c->setTicks(Fraction(1, 4));
            c->setDurationType(TDuration(Fraction(1, 4)));
            Note* n = Factory::createNote(c);
            n->setPitch(pitches[i]);
            // The note goes into its chord before the chord goes into the segment, and it is set
            // up with the segment's tick while the chord is still detached.
            c->add(n);
            n->setupAfterRead(s->tick(), false);
            s->add(c);
            out.push_back(n);
        }
        return out;
    }

    // The bend is owned by the fixture rather than the score and is never entered in the score's
    // spanner map. For single-note types such as DIP, from and to are the same note.
    GuitarBend* bend(Note* from, Note* to, GuitarBendType type = GuitarBendType::BEND)
    {
        auto b = std::make_unique<GuitarBend>(from);
        b->setBendType(type);
        b->setStartElement(from);
        b->setEndElement(to);
        // Note queries such as bendFor, diveFor and findPrecedingBend find bends through these two
        // lists, so a bend linked at only one end would be seen from only one of its notes.
        from->spannerFor().push_back(b.get());
        to->spannerBack().push_back(b.get());
        bends.push_back(std::move(b));
        return bends.back().get();
    }

    // Each bend is unlinked from its start and end notes before it is destroyed, so no note keeps
    // a pointer to a freed bend. Because this reads those notes, it must run while they still
    // exist, which is why the loops below call it before building the next score.
    void TearDown() override
    {
        for (auto& b : bends) {
            std::erase(static_cast<Note*>(b->startElement())->spannerFor(), b.get());
            std::erase(static_cast<Note*>(b->endElement())->spannerBack(), b.get());
        }
        bends.clear();
    }

    std::unique_ptr<MasterScore> score;
    // Owns every bend made by bend(), in creation order, until TearDown.
    std::vector<std::unique_ptr<GuitarBend> > bends;
};

// Recomputing before reading means style changes made between two calls show up in the returned
// text.
orva::String bendText(GuitarBend* b)
{
    b->computeBendText();
    return b->ldata()->bendText;
}
}

TEST_F(GuitarScoreTests, a_whole_tone_bend_reads_full_and_its_release_brings_the_chain_back_to_zero)
{
    // From 60 to 62 is two semitones, which is 4 quarter tones. The release back to 60 is -4, so
    // the chain total is 4 + (-4) = 0.
    std::vector<Note*> n = notes({ 60, 62, 60 });
    GuitarBend* up = bend(n[0], n[1]);
    GuitarBend* release = bend(n[1], n[2]);
    up->computeBendAmount();
    release->computeBendAmount();
    EXPECT_EQ(up->bendAmountInQuarterTones(), 4);
    EXPECT_EQ(bendText(up), u"1");
    // The style is changed after the first read, and bendText recomputes, so the same bend now
    // reads "full" instead of "1".
    score->style().set(Sid::guitarBendUseFull, true);
    EXPECT_EQ(bendText(up), u"full");

    // The release finds the bend before it through the note the two bends share, n[1], and walks
    // the chain back from there to n[0].
    EXPECT_EQ(release->findPrecedingBend(), up);
    EXPECT_EQ(release->bendAmountInQuarterTones(), -4);
    EXPECT_TRUE(release->isFullRelease());
    EXPECT_EQ(release->totBendAmountIncludingPrecedingBends(), 0);
    // A release that brings the chain back to zero gets no text at all.
    EXPECT_EQ(bendText(release), u"");
    EXPECT_EQ(release->startNoteOfChain(), n[0]);
}

TEST_F(GuitarScoreTests, bend_texts_use_fraction_characters_and_dives_carry_their_sign)
{
    // From 60 to 63 is three semitones, which is 6 quarter tones or one and a half tones, written
    // with the ½ character while fraction characters are on.
    std::vector<Note*> n = notes({ 60, 63 });
    GuitarBend* b = bend(n[0], n[1]);
    b->computeBendAmount();
    EXPECT_EQ(b->bendAmountInQuarterTones(), 6);
    EXPECT_EQ(bendText(b), u"1½");
    score->style().set(Sid::useFractionCharacters, false);
    EXPECT_EQ(bendText(b), u"1 1/2");
    // Fraction characters are turned back on so the dip cases below expect ½ and ¾.
    score->style().set(Sid::useFractionCharacters, true);

    struct Case {
        int amount;
        const char16_t* text;
    };
    // The amounts are in quarter tones, so -3 reads as three quarters of a tone and 6 as one and a
    // half tones. Unlike the plain bend above, a dip shows a "+" even when its amount is positive.
    const Case cases[] = { { -3, u"-¾" }, { 2, u"+½" }, { -6, u"-1½" }, { 4, u"+1" } };
    GuitarBend* dip = bend(n[0], n[0], GuitarBendType::DIP);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.amount);
        // The amount is set directly and computeBendAmount is not called, so the text comes from
        // the set amount rather than from the note's pitch.
        dip->setBendAmountInQuarterTones(c.amount);
        EXPECT_EQ(bendText(dip), orva::String(c.text));
    }
}

TEST_F(GuitarScoreTests, chain_totals_decide_warnings_and_invalid_bends)
{
    // From 60 to 64 is four semitones (8 quarter tones), and 64 to 65 adds 2, making 10 for the
    // chain. Only the bend whose chain total reaches 10 is warned about, and a warning is not the
    // same thing as being invalid.
    std::vector<Note*> n = notes({ 60, 64, 65, 65 });
    GuitarBend* first = bend(n[0], n[1]);   // 8 quarter tones
    GuitarBend* second = bend(n[1], n[2]);  // +2: total 10
    first->computeBendAmount();
    second->computeBendAmount();
    EXPECT_FALSE(first->needsWarning());
    EXPECT_TRUE(second->needsWarning());
    EXPECT_FALSE(second->isInvalid());

    // From 65 to 65 the amount is 0, and a bend with no pitch change is invalid.
    GuitarBend* flat = bend(n[2], n[3]);   // no pitch change at all
    flat->computeBendAmount();
    EXPECT_TRUE(flat->isInvalid());
}

TEST_F(GuitarScoreTests, bend_type_sets_its_amount_and_time_factors_and_copies_keep_only_type_and_amount)
{
    std::vector<Note*> n = notes({ 60 });
    // This bend lives on the stack and is never linked to a note, so the fixture's TearDown does
    // not touch it.
    GuitarBend b(n[0]);
    EXPECT_EQ(b.bendAmountInQuarterTones(), 4);
    EXPECT_EQ(b.bendType(), GuitarBendType::BEND);

    b.setBendType(GuitarBendType::DIP);
    // Changing the type resets the amount and time factors: a dip starts at -2 quarter tones, ends
    // at half of its time and reaches its target at a quarter of it.
    EXPECT_EQ(b.bendAmountInQuarterTones(), -2);
    EXPECT_FLOAT_EQ(b.endTimeFactor(), 0.5f);
    ASSERT_TRUE(b.targetTimeFactor().has_value());
    EXPECT_FLOAT_EQ(*b.targetTimeFactor(), 0.25f);
    EXPECT_TRUE(b.setProperty(Pid::GUITAR_DIP_TREMOLO_LINE, PropertyValue::fromValue(VibratoType::VIBRATO_SAWTOOTH)));
    // The target factor must not pass the end factor, so 0.9 against an end of 0.5 is refused and
    // 0.25 stays.
    b.setTargetTimeFactor(0.9f);   // beyond the end factor: refused
    EXPECT_FLOAT_EQ(*b.targetTimeFactor(), 0.25f);

    b.setBendType(GuitarBendType::SCOOP);
    EXPECT_FLOAT_EQ(b.endTimeFactor(), 0.25f);
    EXPECT_FALSE(b.targetTimeFactor().has_value());

    b.setBendType(GuitarBendType::BEND);
    // Switching back to BEND leaves an amount of 0, not the 4 a new bend starts with.
    EXPECT_EQ(b.bendAmountInQuarterTones(), 0);
    // The dive tab position and the dip tremolo line are refused on a plain bend, so setProperty
    // reports false for both.
    EXPECT_FALSE(b.setProperty(Pid::GUITAR_DIVE_TAB_POS, PropertyValue::fromValue(DirectionV::UP)));
    EXPECT_FALSE(b.setProperty(Pid::GUITAR_DIP_TREMOLO_LINE, PropertyValue::fromValue(VibratoType::GUITAR_VIBRATO)));

    b.setBendAmountInQuarterTones(6);
    b.setDirection(DirectionV::DOWN);
    b.setStartTimeFactor(0.3f);
    // The clone carries over the type and the amount of 6, but the direction and the start factor
    // return to AUTO and 0.
    std::unique_ptr<GuitarBend> copy(b.clone());
    EXPECT_EQ(copy->bendAmountInQuarterTones(), 6);
    EXPECT_EQ(copy->bendType(), GuitarBendType::BEND);
    EXPECT_EQ(copy->direction(), DirectionV::AUTO);
    EXPECT_FLOAT_EQ(copy->startTimeFactor(), 0.0f);
}

TEST_F(GuitarScoreTests, note_prefers_a_bend_to_a_dive_and_palette_icons_map_to_types)
{
    std::vector<Note*> n = notes({ 60, 62 });
    GuitarBend* dive = bend(n[0], n[1], GuitarBendType::DIVE);
    // With only a dive on the note, bendFor returns the dive. Once a bend is added on the same
    // notes, bendFor prefers the bend, diveFor still returns the dive, and each one reports the
    // other as overlapping.
    EXPECT_EQ(n[0]->bendFor(), dive);
    GuitarBend* up = bend(n[0], n[1]);
    EXPECT_EQ(n[0]->bendFor(), up);
    EXPECT_EQ(n[0]->diveFor(), dive);
    EXPECT_EQ(up->overlappingBendOrDive(), dive);

    EXPECT_EQ(GuitarBend::bendTypeFromActionIcon(25), GuitarBendType::PRE_BEND);
    EXPECT_EQ(GuitarBend::bendTypeFromActionIcon(31), GuitarBendType::SCOOP);
    EXPECT_EQ(GuitarBend::bendTypeFromActionIcon(24), GuitarBendType::BEND);
}

TEST_F(GuitarScoreTests, glissando_steps_follow_its_style)
{
    using GS = GlissandoStyle;
    struct Case {
        int from;
        int to;
        GS style;
        bool harp;
        std::vector<int> steps;
        bool result;
        const char* label;
    };
    // Steps are semitone offsets from the start pitch, with the start included and the end left
    // out: chromatic 60 to 64 gives 0 to 3 and never 4. The return value does not simply mean
    // "some steps": E to F with black keys has no steps but returns true, while portamento and a
    // single pitch return false.
    const Case cases[] = {
        { 60, 64, GS::CHROMATIC, false, { 0, 1, 2, 3 }, true, "chromatic up" },
        { 64, 60, GS::CHROMATIC, false, { 0, -1, -2, -3 }, true, "chromatic down" },
        { 60, 64, GS::WHITE_KEYS, false, { 0, 2 }, true, "white keys" },
        { 60, 64, GS::BLACK_KEYS, false, { 1, 3 }, true, "black keys" },
        { 64, 65, GS::BLACK_KEYS, false, {}, true, "no black key between E and F" },
        { 60, 64, GS::PORTAMENTO, false, {}, false, "portamento plays no steps" },
        { 60, 60, GS::CHROMATIC, false, {}, false, "one pitch" },
        { 60, 65, GS::DIATONIC, false, { 0, 2, 4 }, true, "diatonic C to F" },
        { 65, 60, GS::DIATONIC, false, { 0, -1, -3 }, true, "diatonic F down to C" },
        { 60, 62, GS::DIATONIC, true, { 0 }, true, "harp C to D" },
        { 64, 67, GS::DIATONIC, true, { 0, 1 }, true, "harp E to G" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Each case builds a fresh score. The glissando is a local that is only given its ends, so
        // it does not need to be unlinked from the notes.
        std::vector<Note*> n = notes({ c.from, c.to });
        Glissando g(n[0]);
        g.setStartElement(n[0]);
        g.setEndElement(n[1]);
        g.setIsHarpGliss(c.harp);
        g.setGlissandoStyle(c.style);
        std::vector<int> steps;
        EXPECT_EQ(Glissando::pitchSteps(&g, steps), c.result);
        EXPECT_EQ(steps, c.steps);
    }
}

TEST_F(GuitarScoreTests, a_harp_glissando_plays_the_strings_of_the_pedal_diagram_in_force)
{
    struct Case {
        HarpStringType string;
        PedalPosition pedal;
        std::vector<int> steps;
        const char* label;
    };
    // The glissando always runs from 60 to 64, and the end pitch is left out. With every pedal
    // natural, the C and D strings give 0 and 2. A sharp C string adds 61. A flat D string sounds
    // 61, so no string plays 62 and only 0 and 1 remain.
    const Case cases[] = {
        { HarpStringType::C, PedalPosition::NATURAL, { 0, 2 }, "all naturals: C, D" },
        { HarpStringType::C, PedalPosition::SHARP, { 0, 1, 2 }, "C sharp: C, C sharp, D" },
        { HarpStringType::D, PedalPosition::FLAT, { 0, 1 }, "D flat: C, D flat" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        std::vector<Note*> n = notes({ 60, 64 });
        Segment* seg = n[0]->chord()->segment();
        // The diagram is owned by the unique_ptr and lent to the part. It is taken off the part
        // below, before the unique_ptr frees it at the end of the iteration.
        auto diagram = std::make_unique<HarpPedalDiagram>(seg);
        diagram->setParent(seg);
        diagram->setPedal(c.string, c.pedal);
        Part* part = score->parts().front();
        part->addHarpDiagram(diagram.get());
        Glissando g(n[0]);
        // The glissando takes its start note's tick, the tick where the diagram stands.
        g.setTick(n[0]->tick());
        g.setStartElement(n[0]);
        g.setEndElement(n[1]);
        g.setIsHarpGliss(true);
        g.setGlissandoStyle(GlissandoStyle::DIATONIC);
        std::vector<int> steps;
        EXPECT_TRUE(Glissando::pitchSteps(&g, steps));
        EXPECT_EQ(steps, c.steps);
        // Removing the diagram before the loop rebuilds the score keeps the part from holding a
        // freed diagram.
        part->removeHarpDiagram(diagram.get());
    }
}

// Staff steps counted in semitones with the accidentals in force where the target stands: an
// F sharp earlier in the measure raises the F line for a later target, not for itself.
TEST_F(GuitarScoreTests, chromatic_pitch_steps_follow_the_key_and_the_accidentals_before_the_target)
{
    std::vector<Note*> n = notes({ 60, 66, 67 });
    for (Note* note : n) {
        note->updateLine();    // the accidentals of the measure are found by line
    }
    struct Case {
        Note* target;
        int steps;
        int semitones;
        const char* label;
    };
    // Each case counts steps from the C at 60. Four steps land on G, which is 7 semitones; one
    // step down lands on B, which is -1; and seven steps make an octave of 12. Only the F line
    // depends on the target, as the comment above describes.
    const Case cases[] = {
        { n[2], 0, 0, "no steps" },
        { n[2], 1, 2, "C to D" },
        { n[2], 2, 4, "C to E" },
        { n[2], 3, 6, "C to the F line after an F sharp" },
        { n[1], 3, 5, "C to the F line at the F sharp itself" },
        { n[2], 4, 7, "C to G" },
        { n[2], -1, -1, "C down to B" },
        { n[2], 7, 12, "an octave" },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(chromaticPitchSteps(n[0], c.target, c.steps), c.semitones) << c.label;
    }
    // Without a start note there is nothing to count from, and the result is 0.
    EXPECT_EQ(chromaticPitchSteps(nullptr, n[2], 1), 0);
}

TEST_F(GuitarScoreTests, a_harp_glissando_stores_only_chromatic_or_diatonic_and_new_ones_read_gliss)
{
    std::vector<Note*> n = notes({ 60 });
    Glissando g(n[0]);
    EXPECT_EQ(g.text(), u"gliss.");
    EXPECT_DOUBLE_EQ(g.fontSize(), 8.0);
    EXPECT_EQ(g.fontStyle(), 2);
    EXPECT_EQ(g.anchor(), Spanner::Anchor::NOTE);

    g.setIsHarpGliss(true);
    // A harp glissando keeps only CHROMATIC or DIATONIC, so WHITE_KEYS is stored as DIATONIC,
    // while CHROMATIC is kept as given. Its style default then comes from the harp-specific style.
    g.setProperty(Pid::GLISSANDO_STYLE, PropertyValue::fromValue(GlissandoStyle::WHITE_KEYS));
    EXPECT_EQ(g.glissandoStyle(), GlissandoStyle::DIATONIC);
    g.setProperty(Pid::GLISSANDO_STYLE, PropertyValue::fromValue(GlissandoStyle::CHROMATIC));
    EXPECT_EQ(g.glissandoStyle(), GlissandoStyle::CHROMATIC);
    EXPECT_EQ(g.getPropertyStyle(Pid::GLISSANDO_STYLE), Sid::glissandoStyleHarp);
}

TEST_F(GuitarScoreTests, a_trill_owns_its_ornament_and_every_copy_gets_its_own)
{
    // The returned notes are not used. The call only provides a score whose root item can parent
    // the trill.
    notes({ 60 });
    auto trill = std::make_unique<Trill>(score->rootItem()->dummy());
    // A new trill has no ornament until its subtype is set. Subtype 1 gives UPPRALL_LINE and
    // creates an ornament parented to the trill.
    EXPECT_EQ(trill->ornament(), nullptr);
    trill->setProperty(Pid::SUBTYPE, 1);
    EXPECT_EQ(trill->trillType(), TrillType::UPPRALL_LINE);
    ASSERT_NE(trill->ornament(), nullptr);
    EXPECT_EQ(trill->ornament()->explicitParent(), trill.get());

    // The clone gets its own ornament, parented to the copy. Freeing the copy below shows the
    // original's ornament was not shared.
    std::unique_ptr<Trill> copy(trill->clone());
    ASSERT_NE(copy->ornament(), nullptr);
    EXPECT_NE(copy->ornament(), trill->ornament());
    EXPECT_EQ(copy->ornament()->explicitParent(), copy.get());
    copy.reset();   // deleting the copy leaves the original's ornament alone
    EXPECT_EQ(trill->ornament()->explicitParent(), trill.get());

    EXPECT_EQ(Trill::ornamentSymbol(TrillType::UPPRALL_LINE), SymId::ornamentUpPrall);
    // The PRALLPRALL and TRILL lines map to the same ornament symbol.
    EXPECT_EQ(Trill::ornamentSymbol(TrillType::PRALLPRALL_LINE), Trill::ornamentSymbol(TrillType::TRILL_LINE));
    trill->setPlacement(PlacementV::BELOW);
    // The offset's style default follows placement, so a trill placed below takes trillPosBelow.
    EXPECT_EQ(trill->getPropertyStyle(Pid::OFFSET), Sid::trillPosBelow);
}

TEST_F(GuitarScoreTests, vibrato_names_and_offsets_follow_type_and_placement)
{
    // The score is made only so the root item exists as a parent for the vibrato.
    notes({ 60 });
    Vibrato v(score->rootItem()->dummy());
    EXPECT_EQ(v.vibratoType(), VibratoType::GUITAR_VIBRATO);
    EXPECT_EQ(v.placement(), PlacementV::ABOVE);
    // As with the trill, the offset style switches from the above style to the below style when
    // placement changes.
    EXPECT_EQ(v.getPropertyStyle(Pid::OFFSET), Sid::vibratoPosAbove);
    v.setPlacement(PlacementV::BELOW);
    EXPECT_EQ(v.getPropertyStyle(Pid::OFFSET), Sid::vibratoPosBelow);
    v.setProperty(Pid::SUBTYPE, int(VibratoType::VIBRATO_SAWTOOTH_WIDE));
    EXPECT_EQ(v.subtypeUserName().str, u"Tremolo sawtooth wide");
}

TEST_F(GuitarScoreTests, guitar_technique_lines_begin_with_their_texts_and_end_in_a_t_hook)
{
    notes({ 60 });
    EngravingItem* parent = score->rootItem()->dummy();
    // The palm-mute text style is set before the lines are made, and the palm mute's begin text
    // shows the new value.
    score->style().set(Sid::palmMuteText, orva::String(u"mute"));
    LetRing letRing(parent);
    PalmMute palmMute(parent);
    PickScrape pickScrape(parent);
    Rasgueado rasgueado(parent);
    WhammyBar whammy(parent);
    struct Case {
        TextLineBase* line;
        const char16_t* text;
        PlacementV placement;
        const char* label;
    };
    // All four lines share an empty end text, a 90T hook and a width of 0.11 spatium. Only
    // rasgueado defaults to being placed above.
    const Case cases[] = {
        { &letRing, u"let ring", PlacementV::BELOW, "let ring" },
        { &palmMute, u"mute", PlacementV::BELOW, "palm mute" },
        { &pickScrape, u"P.S.", PlacementV::BELOW, "pick scrape" },
        { &rasgueado, u"rasg", PlacementV::ABOVE, "rasgueado" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(c.line->beginText(), orva::String(c.text));
        EXPECT_EQ(c.line->endText(), u"");
        EXPECT_EQ(c.line->endHookType(), HookType::HOOK_90T);
        EXPECT_EQ(c.line->placement(), c.placement);
        EXPECT_DOUBLE_EQ(c.line->getProperty(Pid::LINE_WIDTH).value<Spatium>().val(), 0.11);
    }
    // The whammy bar is checked separately because its placement default comes from
    // ottava8VAPlacement rather than from a fixed placement.
    EXPECT_EQ(whammy.beginText(), u"w/bar");
    EXPECT_EQ(whammy.endHookType(), HookType::HOOK_90T);
    EXPECT_EQ(whammy.getPropertyStyle(Pid::PLACEMENT), Sid::ottava8VAPlacement);
}

TEST_F(GuitarScoreTests, leaving_tablature_shows_the_notes_of_bends_but_not_those_the_user_keeps_as_they_are)
{
    // The first bend links notes 0 and 1, the second links notes 2 and 3, and all four notes start
    // hidden.
    std::vector<Note*> n = notes({ 60, 62, 64, 66 });
    bend(n[0], n[1]);
    bend(n[2], n[3]);
    for (Note* note : n) {
        note->setVisible(false);
    }
    // The override applies to a single note: its bend partner n[3] is still made visible.
    n[2]->setOverrideBendVisibilityRules(true);
    GuitarBend::adaptBendsFromTabToStandardStaff(score->staff(0));
    EXPECT_TRUE(n[0]->visible());
    EXPECT_TRUE(n[1]->visible());
    EXPECT_FALSE(n[2]->visible()) << "its visibility is the user's";
    EXPECT_TRUE(n[3]->visible());
}

TEST_F(GuitarScoreTests, the_colour_of_a_trill_vibrato_or_bend_is_the_one_it_is_drawn_in)
{
    // These lines are drawn in the item's own colour: the property sets it with the line's.
    std::vector<Note*> n = notes({ 60, 62 });
    Trill trill(score->rootItem()->dummy());
    Vibrato vibrato(score->rootItem()->dummy());
    GuitarBend* b = bend(n[0], n[1]);
    const orva::Color red(255, 0, 0);
    // The trill and vibrato are stack locals, while the bend belongs to the fixture. All three are
    // checked through the SLine interface.
    for (SLine* line : std::initializer_list<SLine*> { &trill, &vibrato, b }) {
        SCOPED_TRACE(line->typeName());
        // fixupSegments builds one segment through the lambda, so frontSegment exists when the
        // colour is checked. eraseSpannerSegments drops it again before the loop moves on.
        line->fixupSegments(1, [line](System* sys) { return static_cast<SpannerSegment*>(line->createLineSegment(sys)); });
        // A single COLOR set must show up in four places: the line colour, the item colour, the
        // segment colour and the property read back.
        EXPECT_TRUE(line->setProperty(Pid::COLOR, PropertyValue::fromValue(red)));
        EXPECT_EQ(line->lineColor(), red);
        EXPECT_EQ(line->color(), red);
        EXPECT_EQ(line->frontSegment()->color(), red);
        EXPECT_EQ(line->getProperty(Pid::COLOR).value<orva::Color>(), red);
        line->eraseSpannerSegments();
    }
}

TEST_F(GuitarScoreTests, a_harmonic_mark_defaults_to_its_own_text_and_the_let_ring_styles)
{
    notes({ 60 });
    HarmonicMark mark(score->rootItem()->dummy());
    // The text last given to either text is the default of both.
    mark.setProperty(Pid::BEGIN_TEXT, orva::String(u"A.H."));
    // Setting BEGIN_TEXT to "A.H." also makes it the default for CONTINUE_TEXT.
    EXPECT_EQ(mark.propertyDefault(Pid::CONTINUE_TEXT).value<orva::String>(), u"A.H.");
    // Hook heights follow the let-ring style: a reset gives the style's height, not none.
    const double styled = score->style().value(Sid::letRingHookHeight).value<Spatium>().val();
    for (Pid pid : { Pid::BEGIN_HOOK_HEIGHT, Pid::END_HOOK_HEIGHT }) {
        SCOPED_TRACE(propertyName(pid));
        EXPECT_DOUBLE_EQ(mark.getProperty(pid).value<Spatium>().val(), styled);
        mark.setProperty(pid, Spatium(2.0));
        // The property is marked unstyled after being set to 2.0, so resetting it has to go back
        // to the let-ring style rather than keep 2.0 or drop to no height.
        mark.setPropertyFlags(pid, PropertyFlags::UNSTYLED);
        mark.resetProperty(pid);
        EXPECT_DOUBLE_EQ(mark.getProperty(pid).value<Spatium>().val(), styled);
    }
    // Alignment defaults to left and baseline, the arrow width to 0 and the end text offset to the
    // origin.
    EXPECT_EQ(mark.propertyDefault(Pid::ALIGN).value<Align>(), (Align { AlignH::LEFT, AlignV::BASELINE }));
    EXPECT_DOUBLE_EQ(mark.propertyDefault(Pid::END_LINE_ARROW_WIDTH).value<Spatium>().val(), 0.0);
    EXPECT_EQ(mark.propertyDefault(Pid::END_TEXT_OFFSET).value<orva::PointF>(), orva::PointF());
}

// ---------------------------------------------------------------------------
// Palm-mute playback channel
// ---------------------------------------------------------------------------

#include "engraving/dom/instrument.h"
#include "engraving/types/symid.h"

using namespace tes::engraving;

// Ensures the first part's instrument has channels named normal, harmony and palmmute, appending
// any that are absent. It then builds a palm mute on track 0 from the chord at beat 1 to the chord
// at beat 2.
class PalmMuteChannelTests : public scoreopstest::ScoreOpsFixture
{
protected:
    void SetUp() override
    {
        build({ 1 }, 1);
        Instrument* instr = score->parts().front()->instrument();
        for (const char* name : { "normal", "harmony", "palmmute" }) {
            // channelIdx returns a negative index for a name the instrument lacks, so an existing
            // channel is never added twice.
            if (instr->channelIdx(orva::String::fromAscii(name)) < 0) {
                InstrChannel* c = new InstrChannel();
                c->setName(orva::String::fromAscii(name));
                instr->appendChannel(c);
            }
        }
        palmMuteChannel = instr->channelIdx(u"palmmute");
        pm = std::make_unique<PalmMute>(score->rootItem()->dummy());
        pm->setTrack(0);
        pm->setStartElement(cr(0, 1, 0));
        pm->setEndElement(cr(0, 2, 0));
    }

    void TearDown() override { pm.reset(); }

    std::unique_ptr<PalmMute> pm;
    // Stays -1 until SetUp looks it up.
    int palmMuteChannel = -1;
};

TEST_F(PalmMuteChannelTests, the_voice_switches_to_palm_mute_for_the_line_and_back_after_it)
{
    // The palm-mute channel must be a real channel other than index 0, or the switch could not be
    // told apart from the starting channel.
    ASSERT_GT(palmMuteChannel, 0);
    Staff* st = score->staff(0);
    // A switch already at the line's end stays as it is.
    st->channelList(0).emplace(1440, 1);
    pm->setChannel();
    const std::map<int, int>& channels = st->channelList(0);
    ASSERT_TRUE(channels.count(480));
    EXPECT_EQ(channels.at(480), palmMuteChannel);
    EXPECT_EQ(channels.at(1440), 1);
    // Only the channel list for the line's voice, voice 0 on track 0, is changed.
    EXPECT_TRUE(score->staff(0)->channelList(1).empty());
}

TEST_F(PalmMuteChannelTests, a_line_without_an_end_chord_switches_nothing)
{
    // Without an end chord, even the switch at the start is not written.
    pm->setEndElement(nullptr);
    pm->setChannel();
    EXPECT_TRUE(score->staff(0)->channelList(0).empty());
}

TEST_F(GuitarScoreTests, bend_segments_offer_grips_by_type_and_a_start_drag_keeps_end_and_vertex)
{
    std::vector<Note*> n = notes({ 60, 62 });
    GuitarBend* b = bend(n[0], n[1]);
    // Bends of all three bend types offer 4 grips, dives and pre-dives offer 3, and dips and
    // scoops offer none.
    const std::pair<GuitarBendType, int> grips[] = {
        { GuitarBendType::BEND, 4 }, { GuitarBendType::SLIGHT_BEND, 4 }, { GuitarBendType::PRE_BEND, 4 },
        { GuitarBendType::DIVE, 3 }, { GuitarBendType::PRE_DIVE, 3 }, { GuitarBendType::DIP, 0 },
        { GuitarBendType::SCOOP, 0 },
    };
    // The segment is made without a system and is owned here rather than by the bend. It reads the
    // bend's type each time, so one segment serves every case.
    std::unique_ptr<GuitarBendSegment> seg(static_cast<GuitarBendSegment*>(b->createLineSegment(nullptr)));
    for (const auto& [type, count] : grips) {
        b->setBendType(type);
        EXPECT_EQ(seg->gripsCount(), count) << int(type);
    }
    b->setBendType(GuitarBendType::BEND);

    seg->setOffset(orva::PointF(1.0, 1.0));
    seg->setOffset2(orva::PointF(4.0, 0.0));
    seg->setVertexPointOff(orva::PointF(2.0, -1.0));
    EditData ed;
    ed.curGrip = Grip::START;
    ed.delta = orva::PointF(0.5, 2.0);
    // Dragging the start by (0.5, 2) moves the offset from (1, 1) to (1.5, 3). The end and the
    // vertex stay where they were on the page, (5, 1) and (3, 0), so offset2 and the vertex offset
    // each shift by minus the delta.
    seg->dragGrip(ed);
    EXPECT_EQ(seg->offset() + seg->offset2(), orva::PointF(5.0, 1.0));
    EXPECT_EQ(seg->offset() + seg->vertexPointOff(), orva::PointF(3.0, 0.0));

    ed.curGrip = Grip::APERTURE;
    ed.delta = orva::PointF(std::numeric_limits<double>::quiet_NaN(), 1.0);
    // After the start drag the vertex offset is (1.5, -3). An aperture drag moves it only
    // vertically: the NaN x of the delta is ignored and y gains 1, giving (1.5, -2).
    seg->dragGrip(ed);
    EXPECT_EQ(seg->vertexPointOff(), orva::PointF(1.5, -2.0));
}

TEST_F(GuitarScoreTests, a_bend_segment_is_user_modified_by_its_vertex_and_copies_get_an_empty_text)
{
    std::vector<Note*> n = notes({ 60, 62 });
    GuitarBend* b = bend(n[0], n[1]);
    // A new segment already has a label, parented to the segment itself.
    std::unique_ptr<GuitarBendSegment> seg(static_cast<GuitarBendSegment*>(b->createLineSegment(nullptr)));
    ASSERT_TRUE(seg->text());
    EXPECT_EQ(seg->text()->parent(), seg.get());

    EXPECT_TRUE(seg->setProperty(Pid::BEND_VERTEX_OFFSET, orva::PointF(0.0, 0.5)));
    // Moving the vertex alone is enough to mark the segment as user-modified.
    EXPECT_TRUE(seg->isUserModified());

    seg->text()->setXmlText(u"full");
    // The clone keeps the vertex offset, but its label is a new one with empty text, not the
    // "full" set on the original.
    std::unique_ptr<GuitarBendSegment> copy(seg->clone());
    EXPECT_EQ(copy->vertexPointOff(), orva::PointF(0.0, 0.5));
    ASSERT_TRUE(copy->text());
    EXPECT_NE(copy->text(), seg->text());
    EXPECT_TRUE(copy->text()->xmlText().empty());
    // Hold-line and direction settings belong to the bend.
    EXPECT_EQ(seg->propertyDelegate(Pid::BEND_SHOW_HOLD_LINE), b);
}

TEST_F(GuitarScoreTests, a_bend_label_takes_the_bend_text_style_when_it_is_made)
{
    std::vector<Note*> n = notes({ 60, 62 });
    GuitarBend* b = bend(n[0], n[1]);
    // The segment is made without a system purely to get its label.
    std::unique_ptr<GuitarBendSegment> seg(static_cast<GuitarBendSegment*>(b->createLineSegment(nullptr)));
    GuitarBendText* label = seg->text();
    ASSERT_TRUE(label);
    const MStyle& st = score->style();
    EXPECT_EQ(label->textStyleType(), TextStyleType::BEND);
    // The label takes its size, face and alignment from the bend styles, and its size is 8 both by
    // style and as an absolute value.
    EXPECT_DOUBLE_EQ(label->size(), st.value(Sid::bendFontSize).toReal());
    EXPECT_DOUBLE_EQ(label->size(), 8.0);
    EXPECT_EQ(label->family(), st.value(Sid::bendFontFace).value<orva::String>());
    // The style's alignment (left, baseline) is the label's own; its offset stays at the origin.
    EXPECT_EQ(label->align(), st.value(Sid::bendAlign).value<Align>());
    EXPECT_EQ(label->align(), (Align { AlignH::LEFT, AlignV::BASELINE }));
    EXPECT_EQ(label->offset(), orva::PointF());

    // The clone keeps the label's size and alignment.
    std::unique_ptr<GuitarBendText> copy(label->clone());
    EXPECT_DOUBLE_EQ(copy->size(), 8.0);
    EXPECT_EQ(copy->align(), label->align());
}

TEST_F(GuitarScoreTests, a_bend_taken_into_a_selection_brings_its_label)
{
    std::vector<Note*> n = notes({ 60, 62 });
    GuitarBend* b = bend(n[0], n[1]);
    // One segment is built so the bend has a front segment carrying a label.
    b->fixupSegments(1, [b](System* sys) { return static_cast<SpannerSegment*>(b->createLineSegment(sys)); });
    GuitarBendText* label = static_cast<GuitarBendSegment*>(b->frontSegment())->text();
    ASSERT_TRUE(label);

    Selection& sel = score->selection();
    // The selection receives the bend first, then its label.
    sel.appendGuitarBend(b);
    EXPECT_EQ(sel.elements(), (std::vector<EngravingItem*> { b, label }));
    sel.clear();
}

// The hold line goes with its bend only when it ends before the range does; reaching the range
// end, it is left out. The label goes along either way.
TEST_F(GuitarScoreTests, a_bends_hold_line_joins_a_range_selection_only_when_it_ends_inside_it)
{
    struct Case {
        int rangeEndBeat;
        bool holdTaken;
    };
    // The hold line ends at beat 2. A range ending at beat 3 takes it, but a range ending exactly
    // at beat 2 or earlier does not.
    const Case cases[] = { { 3, true }, { 2, false }, { 1, false } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rangeEndBeat);
        std::vector<Note*> n = notes({ 60, 62, 64, 65 });
        // The dip starts and ends on the same note. It gets a hold line only once the tremolo line
        // is set, as the next test shows.
        GuitarBend* dip = bend(n[0], n[0], GuitarBendType::DIP);
        ASSERT_TRUE(dip->setProperty(Pid::GUITAR_DIP_TREMOLO_LINE, PropertyValue::fromValue(VibratoType::GUITAR_VIBRATO)));
        dip->updateHoldLine();
        GuitarBendHold* hold = dip->holdLine();
        ASSERT_TRUE(hold);
        // Held over the first two beats.
        hold->setTick(Fraction(0, 1));
        hold->setTicks(Fraction(2, 4));
        dip->fixupSegments(1, [dip](System* sys) { return static_cast<SpannerSegment*>(dip->createLineSegment(sys)); });
        GuitarBendText* label = static_cast<GuitarBendSegment*>(dip->frontSegment())->text();

        Selection& sel = score->selection();
        Measure* m = score->firstMeasure();
        // The range runs from beat 0 to the segment at the case's beat, on staff 0 only.
        sel.setRange(m->findSegmentR(SegmentType::ChordRest, Fraction(0, 1)),
                     m->findSegmentR(SegmentType::ChordRest, Fraction(c.rangeEndBeat, 4)), 0, 1);
        ASSERT_EQ(sel.tickEnd(), Fraction(c.rangeEndBeat, 4));
        sel.appendGuitarBend(dip);
        std::vector<EngravingItem*> expected { dip };
        if (c.holdTaken) {
            expected.push_back(hold);
        }
        // The label is expected only when the front segment made one, and it comes last in either
        // case.
        if (label) {
            expected.push_back(label);
        }
        EXPECT_EQ(sel.elements(), expected);
        sel.clear();
        // The bends are torn down here because the next iteration's notes() frees this score and
        // the notes they point to.
        TearDown();
    }
}

TEST_F(GuitarScoreTests, a_dip_with_a_vibrato_gets_a_dashed_hold_line_that_goes_with_the_vibrato)
{
    std::vector<Note*> n = notes({ 60 });
    GuitarBend* dip = bend(n[0], n[0], GuitarBendType::DIP);
    dip->updateHoldLine();
    // Without a tremolo line, a dip on a standard staff gets no hold line.
    EXPECT_FALSE(dip->holdLine()) << "a dip on a standard staff holds nothing";

    ASSERT_TRUE(dip->setProperty(Pid::GUITAR_DIP_TREMOLO_LINE, PropertyValue::fromValue(VibratoType::GUITAR_VIBRATO)));
    dip->updateHoldLine();
    ASSERT_TRUE(dip->holdLine());
    GuitarBendHold* hold = dip->holdLine();
    EXPECT_EQ(hold->lineStyle(), LineType::DASHED);
    EXPECT_EQ(hold->startNote(), n[0]);
    EXPECT_TRUE(hold->generated());
    EXPECT_EQ(hold->parent(), dip);
    // The hold line's width is the dive line width from the tab style, converted to millimetres.
    EXPECT_DOUBLE_EQ(hold->lineWidth(), dip->style().valueMM(Sid::guitarDiveLineWidthTab));
    // A second update keeps the same line; a segment made for it goes with it.
    dip->updateHoldLine();
    EXPECT_EQ(dip->holdLine(), hold);
    hold->spannerSegments().push_back(hold->createLineSegment(nullptr));

    // Setting the tremolo line back to NONE makes the next update remove the hold line.
    dip->setProperty(Pid::GUITAR_DIP_TREMOLO_LINE, PropertyValue::fromValue(VibratoType::NONE));
    dip->updateHoldLine();
    EXPECT_FALSE(dip->holdLine());
}

TEST_F(GuitarScoreTests, change_bend_amount_makes_a_dive_slack_or_repitches_the_end_note)
{
    std::vector<Note*> n = notes({ 60, 58, 60, 62 });
    GuitarBend* dive = bend(n[0], n[1], GuitarBendType::DIVE);
    // Making the 60-to-58 dive slack turns its end note's head into a cross and makes the dive's
    // text "slack".
    dive->changeBendAmount(GuitarBend::kSlackBendAmount);
    EXPECT_TRUE(dive->isSlack());
    EXPECT_EQ(n[1]->headGroup(), NoteHeadGroup::HEAD_CROSS);
    dive->computeBendAmount();
    EXPECT_EQ(bendText(dive), u"slack");

    GuitarBend* up = bend(n[2], n[3]);
    // Asking for 6 quarter tones from 60 means 3 semitones, so the end note is repitched from 62
    // to 63.
    up->changeBendAmount(6);
    EXPECT_EQ(n[3]->pitch(), 63);
    EXPECT_EQ(up->bendAmountInQuarterTones(), 6);
}

TEST_F(GuitarScoreTests, a_trill_hangs_its_ornament_on_the_start_chord_and_ends_on_the_last_chord_before_its_end)
{
    std::vector<Note*> n = notes({ 60, 62, 64, 65 });
    auto trill = std::make_unique<Trill>(score->rootItem()->dummy());
    trill->setProperty(Pid::SUBTYPE, 0);
    trill->setTrack(0);
    trill->setTrack2(0);
    trill->setAnchor(Spanner::Anchor::SEGMENT);
    // The trill runs from tick 1/4 for 2/4, ending at 3/4. It starts on the chord at beat 1 and
    // ends on the chord at beat 2, not on the beat 3 chord that begins at the end tick.
    trill->setTick(Fraction(1, 4));
    trill->setTicks(Fraction(2, 4));
    trill->computeStartElement();
    trill->computeEndElement();
    EXPECT_EQ(trill->startElement(), n[1]->chord());
    EXPECT_EQ(trill->endElement(), n[2]->chord()) << "the chord sounding up to the end tick";
    ASSERT_TRUE(trill->ornament());
    // The ornament hangs on the start chord rather than on the trill.
    EXPECT_EQ(trill->ornament()->parent(), n[1]->chord());
    // The chords listed the trill only while it was theirs.
    n[1]->chord()->startingSpanners().erase(trill.get());
    n[2]->chord()->endingSpanners().erase(trill.get());
}

namespace {
//! Quarter notes entered on a one-measure staff of quarter rests, so that the add command works
//! on a live score with undo.
class AddGuitarBendTests : public scoreopstest::ScoreOpsFixture
{
protected:
    // The fixture's score gets a measure of four quarter rests, and the given pitches are then
    // entered on beats 0 onward in one command. Beats without a pitch stay rests, which some tests
    // bend into.
    void buildNotes(const std::vector<int>& pitches)
    {
        build({ 1 }, 0);
        Measure* m = appendMeasure(false);
        for (int beat = 0; beat < 4; ++beat) {
            Rest* r = addRest(m->findSegmentR(SegmentType::ChordRest, Fraction(beat, 4)), 0, Fraction(1, 4));
            r->setDurationType(TDuration(DurationType::V_QUARTER));
        }
        // The tempo map is set up before the command that enters the notes.
        score->setUpTempoMap();
        score->startCmd();
        for (size_t i = 0; i < pitches.size(); ++i) {
            score->setNoteRest(crSegment(0, int(i)), 0, NoteVal(pitches[i]), Fraction(1, 4));
        }
        score->endCmd();
    }

    // Returns null when the beat holds a rest or nothing.
    Note* noteAt(int beat) const
    {
        ChordRest* c = cr(0, beat, 0);
        return c && c->isChord() ? static_cast<Chord*>(c)->notes().front() : nullptr;
    }

    // The add is wrapped in a command so it can be undone. It returns null when the bend is
    // refused.
    GuitarBend* add(GuitarBendType type, Note* n, Note* end = nullptr)
    {
        score->startCmd();
        GuitarBend* b = score->addGuitarBend(type, n, end);
        score->endCmd();
        return b;
    }
};
}

TEST_F(AddGuitarBendTests, a_bend_runs_to_the_next_chord_and_undo_takes_it_away)
{
    buildNotes({ 60, 62 });
    Note* n0 = noteAt(0);
    Note* n1 = noteAt(1);
    // From 60 on beat 0 to 62 on beat 1, the bend spans ticks 0 to 1/4.
    GuitarBend* b = add(GuitarBendType::BEND, n0);
    ASSERT_TRUE(b);
    EXPECT_EQ(b->startElement(), n0);
    EXPECT_EQ(b->endElement(), n1);
    EXPECT_EQ(b->bendType(), GuitarBendType::BEND);
    EXPECT_EQ(b->tick(), Fraction(0, 1));
    EXPECT_EQ(b->tick2(), Fraction(1, 4));
    EXPECT_EQ(n0->bendFor(), b);
    // Refused before anything changes: no command needed.
    EXPECT_EQ(score->addGuitarBend(GuitarBendType::BEND, n0, nullptr), nullptr) << "a note starts one bend";

    // Undoing removes the bend from the note and from the score's spanner map.
    score->undoRedo(true, nullptr);
    EXPECT_EQ(n0->bendFor(), nullptr);
    EXPECT_FALSE(score->spannerMap().contains(b));
}

// Without a chord to end on, the next rest becomes a note a diatonic step up for a bend and a
// step down for a dive.
TEST_F(AddGuitarBendTests, a_bend_into_a_rest_makes_its_end_note_a_step_away)
{
    struct Case {
        GuitarBendType type;
        int endPitch;
    };
    // From C at 60, a diatonic step up is D at 62, two semitones above, and a step down is B at
    // 59, one semitone below.
    for (const Case& c : { Case { GuitarBendType::BEND, 62 }, Case { GuitarBendType::DIVE, 59 } }) {
        buildNotes({ 60 });
        GuitarBend* b = add(c.type, noteAt(0));
        ASSERT_TRUE(b) << int(c.type);
        Note* end = noteAt(1);
        ASSERT_TRUE(end) << int(c.type);
        EXPECT_EQ(b->endElement(), end);
        EXPECT_EQ(end->pitch(), c.endPitch) << int(c.type);
    }
}

// Pre-bends and pre-dives start on a new grace note before the chord, a step below (above for
// the pre-dive); the grace chord has no stem. Single-note types start and end on the note.
TEST_F(AddGuitarBendTests, each_bend_type_gets_its_start_and_end_notes)
{
    struct Case {
        GuitarBendType type;
        // -1 marks types whose start note is the note itself.
        int startPitch;    // -1: the note itself
    };
    // From E at 64, pre-bends start a step below on D at 62 and the pre-dive a step above on F at
    // 65. The new note sits in the only grace chord before the main chord.
    const Case cases[] = {
        { GuitarBendType::PRE_BEND, 62 }, { GuitarBendType::GRACE_NOTE_BEND, 62 }, { GuitarBendType::PRE_DIVE, 65 },
        { GuitarBendType::SLIGHT_BEND, -1 }, { GuitarBendType::DIP, -1 }, { GuitarBendType::SCOOP, -1 },
    };
    for (const Case& c : cases) {
        buildNotes({ 64 });
        Note* n = noteAt(0);
        GuitarBend* b = add(c.type, n);
        ASSERT_TRUE(b) << int(c.type);
        EXPECT_EQ(b->bendType(), c.type);
        EXPECT_EQ(b->endElement(), n);
        Note* start = b->startNote();
        ASSERT_TRUE(start);
        if (c.startPitch < 0) {
            EXPECT_EQ(start, n) << int(c.type);
            continue;
        }
        ASSERT_NE(start, n) << int(c.type);
        EXPECT_EQ(start->pitch(), c.startPitch) << int(c.type);
        ASSERT_EQ(n->chord()->graceNotesBefore().size(), 1u) << int(c.type);
        EXPECT_EQ(start->chord(), n->chord()->graceNotesBefore().front());
        EXPECT_TRUE(start->chord()->noStem());
    }
}

TEST_F(AddGuitarBendTests, a_grace_note_bend_start_takes_only_a_pre_bend)
{
    buildNotes({ 64 });
    GuitarBend* grace = add(GuitarBendType::GRACE_NOTE_BEND, noteAt(0));
    ASSERT_TRUE(grace);
    Note* g = grace->startNote();
    ASSERT_TRUE(g && g->isGraceBendStart());
    // A grace-bend start note refuses every type listed, which is all but PRE_BEND. These calls
    // run outside a command because a refused add changes nothing.
    for (GuitarBendType t : { GuitarBendType::BEND, GuitarBendType::GRACE_NOTE_BEND, GuitarBendType::SLIGHT_BEND,
                              GuitarBendType::DIVE, GuitarBendType::PRE_DIVE, GuitarBendType::DIP,
                              GuitarBendType::SCOOP }) {
        EXPECT_EQ(score->addGuitarBend(t, g, nullptr), nullptr) << int(t);
    }
}

TEST_F(AddGuitarBendTests, a_dive_over_a_bend_on_the_same_notes_takes_half_its_amount)
{
    buildNotes({ 60, 64 });
    Note* n0 = noteAt(0);
    Note* n1 = noteAt(1);
    GuitarBend* bend = add(GuitarBendType::BEND, n0, n1);
    ASSERT_TRUE(bend);
    // The amount is set to 8 quarter tones directly; from 60 to 64 it already works out to 8.
    bend->setBendAmountInQuarterTones(8);
    GuitarBend* dive = add(GuitarBendType::DIVE, n0, n1);
    ASSERT_TRUE(dive);
    EXPECT_EQ(dive->overlappingBendOrDive(), bend);
    // Half of the bend's 8 quarter tones is 4.
    EXPECT_EQ(dive->bendAmountInQuarterTones(), 4);
}

// A pre-dive after rests continues the dive before them only while a whammy-bar line on its staff
// holds over those rests.
TEST_F(GuitarScoreTests, a_whammy_bar_over_rests_joins_a_dive_to_the_pre_dive_after_them)
{
    for (bool withWhammyBar : { false, true }) {
        // The dive runs beat 0 to beat 1, the third beat becomes a rest, and the pre-dive ends on
        // beat 3. The whammy bar runs from 1/8 for 3/4, to 7/8, so it covers the rest from 2/4 to
        // 3/4.
        std::vector<Note*> n = notes({ 60, 56, 60, 56 });
        // The third beat becomes a rest.
        Segment* s2 = n[2]->chord()->segment();
        Chord* c2 = n[2]->chord();
        // The chord is removed from its segment before it is freed, and a quarter rest takes its
        // place on track 0.
        s2->remove(c2);
        delete c2;
        Rest* r = Factory::createRest(s2);
        r->setTrack(0);
        r->setTicks(Fraction(1, 4));
        r->setDurationType(TDuration(Fraction(1, 4)));
        s2->add(r);

        GuitarBend* dive = bend(n[0], n[1], GuitarBendType::DIVE);
        dive->setBendAmountInQuarterTones(-8);
        dive->setTick(Fraction(0, 1));
        dive->setTicks(Fraction(1, 4));
        // The pre-dive starts on a note of its own (a grace note in a score) and ends on the chord's.
        Note* start = Factory::createNote(n[3]->chord());
        start->setPitch(58);
        n[3]->chord()->add(start);
        GuitarBend* preDive = bend(start, n[3], GuitarBendType::PRE_DIVE);
        preDive->setBendAmountInQuarterTones(-8);
        preDive->setTick(Fraction(3, 4));
        preDive->setTicks(Fraction(0, 1));

        std::unique_ptr<WhammyBar> wb;
        if (withWhammyBar) {
            wb = std::make_unique<WhammyBar>(score->rootItem()->dummy());
            wb->setTrack(0);
            wb->setTick(Fraction(1, 8));
            wb->setTicks(Fraction(3, 4));
            // The whammy bar is entered in the score's spanner map so the pre-dive can find it,
            // and it is removed before the unique_ptr frees it.
            score->addSpanner(wb.get(), false);
        }
        EXPECT_EQ(preDive->findPrecedingBend(), withWhammyBar ? dive : nullptr) << withWhammyBar;
        if (wb) {
            score->removeSpanner(wb.get());
        }
        // The bends are torn down before the next notes() replaces this score.
        TearDown();
    }
}

// A pre-bend is drawn angled when its end note is below the upper string of its chord (string 0
// on a standard staff).
TEST_F(GuitarScoreTests, a_pre_bend_below_the_upper_string_of_its_chord_is_angled)
{
    std::vector<Note*> n = notes({ 60, 62 });
    GuitarBend* pre = bend(n[0], n[1], GuitarBendType::PRE_BEND);
    // On a standard staff the upper string is 0. At string 2 the pre-bend is angled, at string 0
    // it is not, and once the type is BEND it is not angled even at string 2.
    n[1]->setString(2);
    EXPECT_TRUE(pre->angledPreBend());
    n[1]->setString(0);
    EXPECT_FALSE(pre->angledPreBend());
    n[1]->setString(2);
    pre->setBendType(GuitarBendType::BEND);
    EXPECT_FALSE(pre->angledPreBend());
}
