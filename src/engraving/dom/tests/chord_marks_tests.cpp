// Chords and what they carry: the order marks are kept in, the ornament, bend and spacing queries
// layout asks, the merging of articulation symbols, tied neighbours, note order, tuplet brackets
// over beamed chords, and the lyrics and slurs of a chord-rest.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <vector>

#include "engraving/dom/accidental.h"
#include "engraving/dom/actionicon.h"
#include "engraving/dom/arpeggio.h"
#include "engraving/dom/articulation.h"
#include "engraving/dom/beam.h"
#include "engraving/dom/chordbracket.h"
#include "engraving/dom/editdata.h"
#include "engraving/dom/fingering.h"
#include "engraving/dom/guitarbend.h"
#include "engraving/dom/letring.h"
#include "engraving/dom/lyrics.h"
#include "engraving/dom/note.h"
#include "engraving/dom/ornament.h"
#include "engraving/dom/slur.h"
#include "engraving/dom/tie.h"
#include "engraving/dom/tremolosinglechord.h"
#include "engraving/dom/trill.h"
#include "engraving/dom/tuplet.h"

#include "engraving/style/style.h"
#include "engraving/types/symid.h"

#include "marks_testscore.h"

using namespace tes::engraving;

namespace {
class ChordMarksTests : public markstest::MarksFixture
{
protected:
    // The tests below reach a quarter-note chord on each beat of measures 0 and 1 in track 0.
    void SetUp() override { build({ 1 }, 2); }

    // The cast is unchecked, so it is only used where track 0 holds a chord.
    Chord* chordAt(int m, int beat) const { return static_cast<Chord*>(cr(m, beat, 0)); }

    // The mark takes the chord's track before add hands it to the chord. A test that removes it
    // again deletes it itself.
    Articulation* addArticulation(Chord* c, SymId id)
    {
        Articulation* a = Factory::createArticulation(c);
        a->setSymId(id);
        a->setTrack(c->track());
        c->add(a);
        return a;
    }

    // Lists symbols in the chord's stored order, which the ordering test compares.
    static std::vector<SymId> order(const Chord* c)
    {
        std::vector<SymId> ids;
        for (const Articulation* a : c->articulations()) {
            ids.push_back(a->symId());
        }
        return ids;
    }

    // Created on the dummy root. A line-type trill carries an ornament, which the ornament tests
    // then look up through the chord.
    Trill* trill()
    {
        Trill* t = Factory::createTrill(score->rootItem()->dummy());
        t->setTrillType(TrillType::TRILL_LINE);
        return t;
    }
};
}

TEST_F(ChordMarksTests, marks_drawn_next_to_the_head_are_kept_first)
{
    struct Case {
        std::vector<SymId> added;
        std::vector<SymId> kept;
    };
    const SymId acc = SymId::articAccentAbove;
    const SymId stacc = SymId::articStaccatoAbove;
    const SymId ten = SymId::articTenutoAbove;
    const SymId marc = SymId::articMarcatoAbove;
    // Staccato moves to the front and tenuto after it, while other marks keep insertion order.
    // Accent, tenuto, staccato becomes staccato, tenuto, accent, and accent, tenuto, marcato
    // becomes tenuto, accent, marcato.
    const std::vector<Case> cases {
        { { acc, ten, stacc }, { stacc, ten, acc } },
        { { ten, stacc }, { stacc, ten } },
        { { stacc, ten }, { stacc, ten } },
        { { marc, acc }, { marc, acc } },
        { { acc, ten, marc }, { ten, acc, marc } },
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        // Each case starts on a fresh chord with the single pitch 60, so marks from earlier cases
        // do not carry over.
        Chord* c = replaceChord(0, 0, 0, { 60 });
        for (SymId id : cases[i].added) {
            addArticulation(c, id);
        }
        EXPECT_EQ(order(c), cases[i].kept) << "case " << i;
    }
}

TEST_F(ChordMarksTests, the_marks_of_a_kind_are_found_by_symbol)
{
    Chord* c = chordAt(0, 0);
    Articulation* staccato = addArticulation(c, SymId::articStaccatoAbove);
    addArticulation(c, SymId::articAccentAbove);
    std::unique_ptr<Articulation> probe(Factory::createArticulation(c));
    probe->setSymId(SymId::articStaccatoAbove);
    // Lookup compares symbols only, so a separate probe finds the chord's own staccato instance.
    EXPECT_EQ(c->hasArticulation(probe.get()), staccato);
    probe->setSymId(SymId::articTenutoAbove);
    EXPECT_EQ(c->hasArticulation(probe.get()), nullptr);
    EXPECT_EQ(c->hasArticulation(nullptr), nullptr);
    EXPECT_EQ(c->articulationSymbolIds(), (std::set<SymId> { SymId::articStaccatoAbove, SymId::articAccentAbove }));
}

TEST_F(ChordMarksTests, the_ornament_is_the_chords_own_else_that_of_a_trill_starting_or_ending_there)
{
    Chord* c = chordAt(0, 0);
    std::unique_ptr<Trill> ending(trill());
    std::unique_ptr<Trill> starting(trill());
    ASSERT_NE(ending->ornament(), nullptr);
    EXPECT_EQ(c->findOrnament(), nullptr);

    // Inserted by hand into the chord's own spanner sets; nothing is registered with the score.
    c->endingSpanners().insert(ending.get());
    EXPECT_EQ(c->findOrnament(false), nullptr) << "a trill that only ends here is ignored by default";
    // Passing true also considers trills that end on the chord.
    EXPECT_EQ(c->findOrnament(true), ending->ornament());

    c->startingSpanners().insert(starting.get());
    // A trill starting here is found with the flag off.
    EXPECT_EQ(c->findOrnament(false), starting->ornament());

    Ornament* own = Factory::createOrnament(c);
    own->setSymId(SymId::ornamentTrill);
    own->setTrack(0);
    c->add(own);
    // The chord's own ornament wins over both trills.
    EXPECT_EQ(c->findOrnament(true), own);

    // The trills are freed by their unique_ptrs at scope end, so the chord's sets are emptied
    // first.
    c->startingSpanners().clear();
    c->endingSpanners().clear();
}

TEST_F(ChordMarksTests, grace_bends_are_told_apart_by_their_kind)
{
    Chord* main = chordAt(0, 1);
    Note* mainNote = main->notes().front();
    Chord* grace = Factory::createChord(score->rootItem()->dummy()->segment());
    grace->setNoteType(NoteType::APPOGGIATURA);
    Note* graceNote = Factory::createNote(grace);
    grace->add(graceNote);
    main->add(grace);

    GuitarBend* bend = Factory::createGuitarBend(graceNote);
    // The bend is wired by hand on both sides: as the bend's start and end, and in the grace
    // note's outgoing and the main note's incoming spanner lists.
    bend->setStartElement(graceNote);
    bend->setEndElement(mainNote);
    graceNote->spannerFor().push_back(bend);
    mainNote->spannerBack().push_back(bend);

    struct Case {
        GuitarBendType type;
        bool starts;
        bool ends;
    };
    // Only a grace-note bend makes the main chord an end. Pre-bends and pre-dives start on the
    // grace chord without ending on the main one, and a plain bend does neither.
    const std::vector<Case> cases {
        { GuitarBendType::GRACE_NOTE_BEND, true, true },
        { GuitarBendType::PRE_BEND, true, false },
        { GuitarBendType::PRE_DIVE, true, false },
        { GuitarBendType::BEND, false, false },
    };
    for (const Case& k : cases) {
        bend->setBendType(k.type);
        EXPECT_EQ(grace->isPreBendOrGraceBendStart(), k.starts) << int(k.type);
        EXPECT_EQ(main->isGraceBendEnd(), k.ends) << int(k.type);
        EXPECT_FALSE(main->isPreBendOrGraceBendStart()) << "a main chord never starts one";
        EXPECT_FALSE(grace->isGraceBendEnd()) << "a grace chord never ends one";
        const bool silent = k.type == GuitarBendType::PRE_BEND || k.type == GuitarBendType::PRE_DIVE;
        EXPECT_EQ(grace->isChordPlayable(), !silent) << "a pre-bend's grace note does not sound";
    }
    EXPECT_DOUBLE_EQ(grace->intrinsicMag(), score->style().value(Sid::graceNoteMag).toReal())
        << "off tablature a grace chord is always reduced";

    // Both lists are emptied before delete, so neither note keeps a pointer to the freed bend.
    graceNote->spannerFor().clear();
    mainNote->spannerBack().clear();
    delete bend;
}

TEST_F(ChordMarksTests, kerning_is_refused_on_the_sides_that_marks_and_outer_slurs_take)
{
    Chord* c = chordAt(0, 0);
    // With no marks and no slurs, both sides allow kerning.
    c->computeKerningExceptions();
    EXPECT_TRUE(c->allowKerningAbove());
    EXPECT_TRUE(c->allowKerningBelow());

    Articulation* a = addArticulation(c, SymId::articAccentAbove);
    // The articulation's laid-out side decides which side is refused: up blocks kerning above,
    // down blocks it below.
    a->mutldata()->up = true;
    c->computeKerningExceptions();
    EXPECT_FALSE(c->allowKerningAbove());
    EXPECT_TRUE(c->allowKerningBelow());
    a->mutldata()->up = false;
    c->computeKerningExceptions();
    EXPECT_TRUE(c->allowKerningAbove());
    EXPECT_FALSE(c->allowKerningBelow());
    c->remove(a);
    delete a;

    struct Case {
        bool stemUp;
        bool slurAbove;
        bool slurBelow;
        bool above;
        bool below;
    };
    // A slur claims a side only when it lies opposite the stem. Stem down with a slur above
    // refuses above, and stem up with a slur below refuses below. A slur on the stem side refuses
    // nothing.
    const std::vector<Case> cases {
        { true, true, false, true, true },   // the slur above runs past the stem: no claim
        { false, true, false, false, true },
        { true, false, true, true, false },
        { false, false, true, true, true },
    };
    for (const Case& k : cases) {
        c->mutldata()->up = k.stemUp;
        // Each case sets all four slur flags, so nothing leaks from one case to the next.
        c->setStartsSlurAbove(false);
        c->setEndsSlurAbove(k.slurAbove);
        c->setStartsSlurBelow(k.slurBelow);
        c->setEndsSlurBelow(false);
        c->computeKerningExceptions();
        EXPECT_EQ(c->allowKerningAbove(), k.above) << k.stemUp << k.slurAbove << k.slurBelow;
        EXPECT_EQ(c->allowKerningBelow(), k.below) << k.stemUp << k.slurAbove << k.slurBelow;
    }
}

TEST_F(ChordMarksTests, a_tied_chord_is_found_past_segments_of_other_voices)
{
    // Another voice has an item between the two tied chords.
    Segment* between = measure(0)->getSegmentR(SegmentType::ChordRest, Fraction(1, 8));
    // This puts a segment at tick 1/8 between the two tied chords, and nextTiedChord has to step
    // over it.
    addChord(between, 1, Fraction(1, 8));
    Note* a = note(0, 0, 0);
    Note* b = note(0, 1, 0);
    Tie* t = Factory::createTie(a);
    t->setEndNote(b);
    a->add(t);

    EXPECT_EQ(chordAt(0, 0)->nextTiedChord(), chordAt(0, 1));
    // Passing true searches backwards, from the tie's end to its start.
    EXPECT_EQ(chordAt(0, 1)->nextTiedChord(true), chordAt(0, 0));
    // Two tied quarters starting at 0 end at 2/4.
    EXPECT_EQ(chordAt(0, 0)->endTickIncludingTied(), Fraction(2, 4));
    EXPECT_EQ(chordAt(0, 1)->nextTiedChord(), nullptr);
}

TEST_F(ChordMarksTests, sorting_restores_the_order_from_the_lowest_note)
{
    Chord* c = replaceChord(0, 0, 0, { 67, 60, 64 });
    // The list is reversed by hand, so sortNotes alone must restore ascending pitch 60, 64, 67.
    std::reverse(c->notes().begin(), c->notes().end());
    c->sortNotes();
    std::vector<int> pitches;
    for (const Note* n : c->notes()) {
        pitches.push_back(n->pitch());
    }
    EXPECT_EQ(pitches, (std::vector<int> { 60, 64, 67 }));
}

TEST_F(ChordMarksTests, merging_articulation_symbols_replaces_splits_and_removes_marks)
{
    struct Case {
        std::vector<SymId> present;
        std::set<SymId> symbols;
        ArticulationsUpdateMode mode;
        std::set<SymId> result;
    };
    const SymId acc = SymId::articAccentAbove;
    const SymId marc = SymId::articMarcatoAbove;
    const SymId stacc = SymId::articStaccatoAbove;
    const SymId ten = SymId::articTenutoAbove;
    // Accent and marcato replace each other, and a symbol already present is not added twice.
    // Tenuto and staccato coexist, and Remove takes out only marks that are present. The combined
    // accent-staccato is split into accent plus staccato, whether it was on the chord or is being
    // inserted.
    const std::vector<Case> cases {
        { { acc }, { marc }, ArticulationsUpdateMode::Insert, { marc } },
        { { marc }, { acc }, ArticulationsUpdateMode::Insert, { acc } },
        { { stacc }, { stacc }, ArticulationsUpdateMode::Insert, { stacc } },
        { { ten }, { stacc }, ArticulationsUpdateMode::Insert, { ten, stacc } },
        { { stacc, acc }, { stacc }, ArticulationsUpdateMode::Remove, { acc } },
        { { acc }, { stacc }, ArticulationsUpdateMode::Remove, { acc } },
        { { SymId::articAccentStaccatoAbove }, {}, ArticulationsUpdateMode::Insert, { acc, stacc } },
        { {}, { SymId::articAccentStaccatoAbove }, ArticulationsUpdateMode::Insert, { acc, stacc } },
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        Chord* c = replaceChord(0, 0, 0, { 60 });
        for (SymId id : cases[i].present) {
            addArticulation(c, id);
        }
        c->updateArticulations(cases[i].symbols, cases[i].mode);
        EXPECT_EQ(c->articulationSymbolIds(), cases[i].result) << "case " << i;
        // Checking the count as well catches duplicates that the set of symbols would hide.
        EXPECT_EQ(c->articulations().size(), cases[i].result.size()) << "case " << i;
    }
}

TEST_F(ChordMarksTests, new_marks_follow_the_anchor_the_user_gave_all_marks_alike)
{
    // Returns the inserted staccato so its anchor and flag can be checked.
    auto anchored = [this](std::initializer_list<ArticulationAnchor> anchors) {
        Chord* c = replaceChord(0, 0, 0, { 60 });
        const SymId ids[] = { SymId::articAccentAbove, SymId::articTenutoAbove };
        size_t i = 0;
        for (ArticulationAnchor anchor : anchors) {
            Articulation* a = addArticulation(c, ids[i++]);
            a->setAnchor(anchor);
            // UNSTYLED marks the anchor as set by the user rather than taken from style.
            a->setPropertyFlags(Pid::ARTICULATION_ANCHOR, PropertyFlags::UNSTYLED);
        }
        c->updateArticulations({ SymId::articStaccatoAbove }, ArticulationsUpdateMode::Insert);
        for (Articulation* a : c->articulations()) {
            if (a->symId() == SymId::articStaccatoAbove) {
                return a;
            }
        }
        // The null is typed so that both returns of the lambda deduce Articulation*.
        return static_cast<Articulation*>(nullptr);
    };

    // When every user mark shares one anchor, the new mark takes it and is flagged UNSTYLED too.
    Articulation* same = anchored({ ArticulationAnchor::BOTTOM, ArticulationAnchor::BOTTOM });
    ASSERT_NE(same, nullptr);
    EXPECT_EQ(same->anchor(), ArticulationAnchor::BOTTOM);
    EXPECT_EQ(same->propertyFlags(Pid::ARTICULATION_ANCHOR), PropertyFlags::UNSTYLED);

    Articulation* mixed = anchored({ ArticulationAnchor::TOP, ArticulationAnchor::BOTTOM });
    ASSERT_NE(mixed, nullptr);
    // With mixed anchors there is no single choice, and the new mark's anchor flag is not
    // UNSTYLED.
    EXPECT_NE(mixed->propertyFlags(Pid::ARTICULATION_ANCHOR), PropertyFlags::UNSTYLED);
}

TEST_F(ChordMarksTests, a_microtonal_sign_keeps_its_cents_through_every_spelling_pass)
{
    Note* n = replaceChord(0, 0, 0, { 61 })->notes().front();
    // Pitch 61 with 50 cents leads updateAccidental to the up-arrow sharp.
    n->setCentOffset(50.0);
    for (int pass = 0; pass < 3; ++pass) {
        // A fresh state each pass means every pass spells from Key::C alone, so repeated spelling
        // must give the same sign and cents.
        AccidentalState state;
        state.init(Key::C);
        n->updateAccidental(&state);
        ASSERT_NE(n->accidental(), nullptr) << "pass " << pass;
        EXPECT_EQ(n->accidental()->accidentalType(), AccidentalType::SHARP_ARROW_UP) << "pass " << pass;
        // The note holds the sign's own cents from the moment the sign is added.
        EXPECT_DOUBLE_EQ(n->centOffset(), Accidental::subtype2centOffset(AccidentalType::SHARP_ARROW_UP)) << "pass " << pass;
    }
}

TEST_F(ChordMarksTests, an_added_accidental_brings_its_cents_and_a_removed_one_takes_them)
{
    Note* n = replaceChord(0, 0, 0, { 61 })->notes().front();
    Accidental* a = new Accidental(score->rootItem()->dummy());
    a->setAccidentalType(AccidentalType::SHARP_ARROW_UP);
    n->add(a);
    // Adding the sign sets the note's cents to the sign's own non-zero value.
    EXPECT_DOUBLE_EQ(n->centOffset(), Accidental::subtype2centOffset(AccidentalType::SHARP_ARROW_UP));
    EXPECT_NE(n->centOffset(), 0.0);
    n->remove(a);
    // Once removed, the accidental is the test's to delete, and the note's cents are back at 0.
    delete a;
    EXPECT_DOUBLE_EQ(n->centOffset(), 0.0);
}

namespace {
class BeamedTupletsTests : public ChordMarksTests
{
protected:
    // Turns the first four chords into eighths and puts the first three in a 3:2 tuplet with an
    // automatic bracket. Each test then fills the new beam as it needs.
    void SetUp() override
    {
        ChordMarksTests::SetUp();
        for (int beat = 0; beat < 4; ++beat) {
            chordAt(0, beat)->setDurationType(DurationType::V_EIGHTH);
        }
        tuplet.reset(Factory::createTuplet(measure(0)));
        tuplet->setParent(measure(0));
        tuplet->setRatio(Fraction(3, 2));
        tuplet->setBracketType(TupletBracketType::AUTO_BRACKET);
        for (int beat = 0; beat < 3; ++beat) {
            tuplet->add(chordAt(0, beat));
        }
        beam.reset(Factory::createBeam(score->rootItem()->dummy()->system()));
    }

    void TearDown() override
    {
        // The beam is released before the tuplet.
        beam.reset();
        tuplet.reset();
    }

    // Asks whether the tuplet over chords 0 to 2 needs its bracket.
    bool bracket() { return tuplet->calcHasBracket(chordAt(0, 0), chordAt(0, 2)); }

    std::unique_ptr<Tuplet> tuplet;
    std::unique_ptr<Beam> beam;
};
}

TEST_F(BeamedTupletsTests, a_beam_over_exactly_the_group_shows_it_without_a_bracket)
{
    for (int beat = 0; beat < 3; ++beat) {
        beam->add(chordAt(0, beat));
    }
    EXPECT_FALSE(bracket());
    tuplet->setIsUp(false);
    EXPECT_TRUE(bracket()) << "the number on the other side of the stems needs the bracket";
}

TEST_F(BeamedTupletsTests, a_beam_running_on_needs_the_bracket_unless_the_next_value_is_longer)
{
    for (int beat = 0; beat < 4; ++beat) {
        // Beaming the fourth eighth too runs the beam on past the group.
        beam->add(chordAt(0, beat));
    }
    EXPECT_TRUE(bracket()) << "the beam goes on at the same level past the group";
    chordAt(0, 3)->setDurationType(DurationType::V_QUARTER);
    EXPECT_FALSE(bracket()) << "the beam thins right after the group";
}

TEST_F(BeamedTupletsTests, members_of_different_values_need_the_bracket)
{
    for (int beat = 0; beat < 4; ++beat) {
        beam->add(chordAt(0, beat));
    }
    chordAt(0, 3)->setDurationType(DurationType::V_QUARTER);
    // A 16th among the eighths brings the bracket back, even though the beam thins after the
    // group.
    chordAt(0, 1)->setDurationType(DurationType::V_16TH);
    EXPECT_TRUE(bracket());
}

TEST_F(ChordMarksTests, lyrics_are_found_by_verse_and_placement)
{
    Chord* c = chordAt(0, 0);
    auto lyric = [c](int verse, PlacementV placement) {
        Lyrics* l = Factory::createLyrics(c);
        l->setVerse(verse);
        l->setPlacement(placement);
        c->add(l);
        return l;
    };
    // Verse 0 below, verse 1 above, verse 2 below.
    lyric(0, PlacementV::BELOW);
    Lyrics* above = lyric(1, PlacementV::ABOVE);
    Lyrics* below2 = lyric(2, PlacementV::BELOW);

    EXPECT_EQ(c->lyrics(1), above);
    // Verse 1 exists only above, so asking for it below gives null.
    EXPECT_EQ(c->lyrics(1, PlacementV::BELOW), nullptr);
    EXPECT_EQ(c->lyrics(2, PlacementV::BELOW), below2);
    EXPECT_EQ(c->lyrics(5), nullptr);
    // lastVerse is counted per placement and is -1 for a chord with no lyrics on that side.
    EXPECT_EQ(c->lastVerse(PlacementV::BELOW), 2);
    EXPECT_EQ(c->lastVerse(PlacementV::ABOVE), 1);
    EXPECT_EQ(chordAt(0, 1)->lastVerse(PlacementV::BELOW), -1);
}

TEST_F(ChordMarksTests, the_slur_to_the_next_chord_prefers_one_with_an_automatic_direction)
{
    ChordRest* a = chordAt(0, 0);
    ChordRest* b = chordAt(0, 1);
    auto slur = [&](ChordRest* end, DirectionV dir) {
        Slur* s = Factory::createSlur(score->rootItem()->dummy());
        s->setTrack(0);
        s->setTrack2(0);
        s->setTick(a->tick());
        s->setTick2(end->tick());
        s->setStartElement(a);
        s->setEndElement(end);
        s->setSlurDirection(dir);
        // Each slur is registered with the score and unregistered again before it is deleted at
        // the end.
        score->addSpanner(s, false);
        return s;
    };
    EXPECT_EQ(a->slur(), nullptr);
    Slur* up = slur(b, DirectionV::UP);
    EXPECT_EQ(a->slur(), up) << "the only one there";
    Slur* autoDir = slur(b, DirectionV::AUTO);
    Slur* longer = slur(chordAt(0, 2), DirectionV::AUTO);
    // Once an AUTO slur to the next chord exists, it is chosen over the earlier UP one. The AUTO
    // slur to chord 2 comes back only when chord 2 is asked for.
    EXPECT_EQ(a->slur(), autoDir);
    EXPECT_EQ(a->slur(b), autoDir);
    EXPECT_EQ(a->slur(chordAt(0, 2)), longer);
    EXPECT_EQ(b->slur(), nullptr) << "no slur starts on the second chord";

    for (Slur* s : { up, autoDir, longer }) {
        // Unregistered before delete, so the score keeps no pointer to a freed slur.
        score->removeSpanner(s);
        delete s;
    }
}

TEST_F(ChordMarksTests, a_chord_bracket_is_an_arpeggio_of_the_bracket_kind)
{
    std::unique_ptr<ChordBracket> b(Factory::createChordBracket(chordAt(0, 0)));
    EXPECT_EQ(b->arpeggioType(), ArpeggioType::BRACKET);
    EXPECT_EQ(b->subtype(), 3);
    // The clone keeps the bracket kind.
    std::unique_ptr<ChordBracket> copy(b->clone());
    EXPECT_EQ(copy->arpeggioType(), ArpeggioType::BRACKET);
}

TEST_F(ChordMarksTests, a_chord_line_ends_on_the_last_chord_that_ends_by_its_end)
{
    std::unique_ptr<LetRing> line(Factory::createLetRing(score->rootItem()->dummy()));
    line->setTrack(0);
    line->setTrack2(0);
    line->setTick(Fraction(0, 1));
    line->setTicks(Fraction(3, 4));
    // The end element is the last chord in track 0 that ends by tick plus ticks. The line from 0
    // to 3/4 ends on beat 2, because beat 3 ends at 4/4.
    line->computeEndElement();
    EXPECT_EQ(line->endElement(), chordAt(0, 2)) << "the third quarter ends at the line's end; the fourth does not";

    line->setTick(Fraction(4, 4));
    line->setTicks(Fraction(2, 4));
    // From 4/4 for 2/4 the line ends at 6/4, where the second quarter of measure 1 (5/4 to 6/4)
    // ends.
    line->computeEndElement();
    EXPECT_EQ(line->endElement(), chordAt(1, 1)) << "in the next measure, the second quarter";
}

TEST_F(ChordMarksTests, a_note_names_its_spelling_with_its_tuning)
{
    Note* n = replaceChord(0, 0, 0, { 60 })->notes().front();
    EXPECT_EQ(n->tpcUserName(), tpcUserName(14, 60, false));
    // A tuning of 12.5 is appended to the name, signed and with three decimals.
    n->setTuning(12.5);
    EXPECT_EQ(n->tpcUserName(), tpcUserName(14, 60, false) + u"+12.500");
}

TEST_F(ChordMarksTests, a_palette_chord_dropped_with_shift_adds_its_top_note_to_the_chord)
{
    Chord* target = chordAt(0, 0);
    Note* n = target->notes().front();
    Chord* dropped = Factory::createChord(score->rootItem()->dummy()->segment());
    Note* low = Factory::createNote(dropped);
    // The dropped chord has a low 55 and a top 67.
    low->setPitch(55, 15, 15);
    dropped->add(low);
    Note* top = Factory::createNote(dropped);
    top->setPitch(67, 15, 15);
    dropped->add(top);

    EditData ed;
    ed.dropElement = dropped;
    ed.modifiers = 0x02000000; // Shift
    EXPECT_TRUE(n->acceptDrop(ed));
    // drop returns null and the target ends with two notes: its own and the dropped chord's top
    // note.
    EXPECT_EQ(n->drop(ed), nullptr);
    EXPECT_EQ(target->notes().size(), 2u);
    EXPECT_NE(target->findNote(67), nullptr) << "the dropped chord's top note";
    EXPECT_EQ(target->findNote(55), nullptr);
}

TEST_F(ChordMarksTests, a_note_takes_one_outgoing_bend_or_glissando)
{
    Note* n = note(0, 0, 0);
    std::unique_ptr<GuitarBend> bend(Factory::createGuitarBend(n));
    EditData ed;
    ed.dropElement = bend.get();
    // A note with no outgoing bend accepts one.
    EXPECT_TRUE(n->acceptDrop(ed));

    std::unique_ptr<GuitarBend> existing(Factory::createGuitarBend(n));
    n->spannerFor().push_back(existing.get());
    // An outgoing bend already in spannerFor makes the note refuse a second.
    EXPECT_FALSE(n->acceptDrop(ed));
    // Emptied before existing is freed, and before the pre-bend icon check, so that check sees a
    // note with no outgoing bend.
    n->spannerFor().clear();

    ActionIcon icon(score->rootItem()->dummy());
    icon.setActionType(ActionIconType::PRE_BEND);
    ed.dropElement = &icon;
    EXPECT_TRUE(n->acceptDrop(ed));
}

TEST_F(ChordMarksTests, a_transposing_instrument_names_the_written_note_and_what_it_sounds)
{
    // With concert pitch off, the note is named as written for the transposing instrument.
    score->style().set(Sid::concertPitch, false);
    score->parts().front()->instrument()->setTranspose(Interval(-1, -2));
    Note* n = replaceChord(0, 0, 0, { 60 })->notes().front();
    n->setTpc1(14); // C sounds
    n->setTpc2(16); // D is written
    const orva::String written = tpcUserName(16, 62, false);
    const orva::String sounding = tpcUserName(14, 60, false);
    // The written spelling comes first and the sounding one follows in parentheses.
    EXPECT_EQ(n->tpcUserName(), written + u" (sounding as " + sounding + u")");
}

TEST_F(ChordMarksTests, a_copy_stripped_of_its_markings_keeps_only_notes_and_the_tremolo_asked_for)
{
    Chord* c = chordAt(0, 0);
    addArticulation(c, SymId::articAccentAbove);
    Arpeggio* arp = Factory::createArpeggio(c);
    c->add(arp);
    TremoloSingleChord* trem = Factory::createTremoloSingleChord(c);
    trem->setTremoloType(TremoloType::R8);
    c->add(trem);
    Chord* grace = Factory::createChord(score->rootItem()->dummy()->segment());
    grace->setNoteType(NoteType::ACCIACCATURA);
    grace->add(Factory::createNote(grace));
    c->add(grace);
    Note* n = c->notes().front();
    Fingering* f = Factory::createFingering(n);
    n->add(f);
    Lyrics* l = Factory::createLyrics(c);
    c->add(l);

    for (bool keepTremolo : { true, false }) {
        // Each pass strips a fresh clone, so the original keeps its marks and the two passes do
        // not affect each other.
        std::unique_ptr<Chord> copy(c->clone());
        copy->removeMarkings(keepTremolo);
        EXPECT_TRUE(copy->articulations().empty());
        EXPECT_EQ(copy->arpeggio(), nullptr);
        EXPECT_EQ(copy->spanArpeggio(), nullptr);
        EXPECT_TRUE(copy->graceNotes().empty());
        EXPECT_TRUE(copy->lyrics().empty());
        ASSERT_EQ(copy->notes().size(), 1u);
        // The fingering is gone too: the copy's note carries no elements.
        EXPECT_TRUE(copy->notes().front()->el().empty());
        // Only the single-chord tremolo depends on the flag.
        EXPECT_EQ(copy->tremoloSingleChord() != nullptr, keepTremolo);
    }
}

TEST_F(ChordMarksTests, refreshing_the_notes_spells_a_starting_trills_ornament_from_the_chord)
{
    Chord* c = chordAt(0, 0);
    std::unique_ptr<Trill> t(trill());
    c->startingSpanners().insert(t.get());
    AccidentalState state;
    state.init(Key::C);
    // cmdUpdateNotes makes the chord that starts the trill the parent of its ornament. The
    // starting spanners are emptied afterwards, before the trill is freed.
    c->cmdUpdateNotes(&state, 0);
    EXPECT_EQ(t->ornament()->explicitParent(), c);
    c->startingSpanners().clear();
}
