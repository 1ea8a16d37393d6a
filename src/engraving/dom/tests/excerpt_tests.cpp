/*
 * Tests excerpts, the part scores built from a master score: names, file names and rename
 * notifications, creating excerpts from parts with unique names and track maps, and what an added
 * part score holds. One fixture builds a master by hand with a quarter rest per beat and a tempo
 * text; the other uses the shared score-ops fixture with quarter chords. A part score is made by
 * creating its excerpt from a part, then adding it to the master between startCmd and endCmd. The
 * tests then check links between master items and their part copies, and how appending, cloning
 * and deleting affect them.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "global/io/path.h"
#include "global/tests/log_testsupport.h"

#include "engraving/dom/clef.h"
#include "engraving/dom/excerpt.h"
#include "engraving/dom/linkedobjects.h"
#include "engraving/dom/note.h"
#include "engraving/dom/slur.h"
#include "engraving/dom/text.h"
#include "engraving/dom/tie.h"
#include "engraving/dom/tuplet.h"
#include "engraving/dom/vbox.h"
#include "engraving/dom/factory.h"
#include "engraving/dom/masterscore.h"
#include "engraving/dom/measure.h"
#include "engraving/dom/part.h"
#include "engraving/dom/rest.h"
#include "engraving/dom/rootitem.h"
#include "engraving/dom/segment.h"
#include "engraving/dom/staff.h"
#include "engraving/dom/tempotext.h"
#include "engraving/rw/compat/dummyelement.h"

#include "scoreops_testscore.h"

using namespace tes::engraving;
using orva::String;
using LogRecorder = ivra::logger::testing::LineRecorder;

namespace {
//! A master score with parts of the given staff counts and names, two 4/4 measures with a
//! quarter rest per beat on every staff and a tempo text on the top staff.
class ExcerptScoreTests : public ::testing::Test
{
protected:
    // Each part is appended before its own staves, so staves follow their parts in order, and
    // staff st owns the tracks from st * kVoices.
    void build(const std::vector<std::pair<size_t, const char16_t*>>& parts)
    {
        master = std::make_unique<MasterScore>();
        for (const auto& [nstaves, name] : parts) {
            Part* part = new Part(master.get());
            part->setPartName(name);
            master->appendPart(part);
            for (size_t i = 0; i < nstaves; ++i) {
                Staff* staff = Factory::createStaff(part);
                staff->setPart(part);
                master->appendStaff(staff);
            }
        }
        System* sys = master->rootItem()->dummy()->system();
        for (int m = 0; m < 2; ++m) {
            Measure* measure = Factory::createMeasure(sys);
            // A tick of m/1 equals the 4/4 length of one measure, so measure 1 starts right where
            // measure 0 ends.
            measure->setTick(Fraction(m, 1));
            measure->setTicks(Fraction(4, 4));
            measure->setTimesig(Fraction(4, 4));
            for (int beat = 0; beat < 4; ++beat) {
                Segment* s = measure->getSegmentR(SegmentType::ChordRest, Fraction(beat, 4));
                for (size_t st = 0; st < master->nstaves(); ++st) {
                    Rest* rest = Factory::createRest(s);
                    // Each rest goes on the first track of its staff. The track maps in the tests
                    // show four tracks per staff, so staff 2 starts at track 8.
                    rest->setTrack(st * kVoices);
                    rest->setTicks(Fraction(1, 4));
                    s->add(rest);
                }
                // Only the top staff's first beat carries the tempo text, which the part tests
                // expect on track 0 of the part.
                if (m == 0 && beat == 0) {
                    tempo = Factory::createTempoText(s);
                    tempo->setParent(s);
                    tempo->setTrack(0);
                    s->add(tempo);
                }
            }
            master->measures()->append(measure);
        }
        // The tempo map is set up only after all measures are in the list.
        master->setUpTempoMap();
    }

    //! Creates and adds the part score of one part, in a command of its own.
    Excerpt* addPartScore(Part* part)
    {
        // The returned list holds one excerpt for the one given part. It is added to the master
        // only inside a command.
        Excerpt* ex = Excerpt::createExcerptsFromParts({ part }, master.get()).front();
        master->startCmd();
        master->initAndAddExcerpt(ex, false);
        master->endCmd();
        return ex;
    }

    std::unique_ptr<MasterScore> master;
    TempoText* tempo = nullptr;
};
}

TEST(ExcerptTests, custom_follows_the_initial_part_id)
{
    Excerpt ex(nullptr);
    // An excerpt with no initial part id counts as custom. Setting an id clears that, and
    // markAsCustom sets it again. Without a master the excerpt is empty.
    EXPECT_TRUE(ex.custom());
    ex.setInitialPartId(orva::ID(3));
    EXPECT_FALSE(ex.custom());
    ex.markAsCustom();
    EXPECT_TRUE(ex.custom());
    EXPECT_TRUE(ex.isEmpty());
}

TEST(ExcerptTests, file_names_carry_the_index_and_the_escaped_name)
{
    MasterScore master;
    // Each excerpt is registered with the master, so its index in the master's list is what
    // prefixes its file name.
    std::vector<Excerpt*> list;
    for (const char16_t* name : { u"Flute", u"Oboe", u"Horn in F/1" }) {
        Excerpt* ex = new Excerpt(&master);
        ex->setName(name, false);
        master.addExcerpt(ex);
        list.push_back(ex);
    }
    struct Case {
        const char* name;
        Excerpt* ex;
        size_t index;
        String expected;
    };
    Excerpt stranger(&master);
    stranger.setName(u"Violin", false);
    const Case cases[] = {
        { "position in the master's list", list[1], orva::nidx, u"1_Oboe" },
        { "an index given wins", list[1], 5, u"5_Oboe" },
        { "not in the list: the name alone", &stranger, orva::nidx, u"Violin" },
        { "unsafe characters are escaped", list[2], orva::nidx, String(u"2_") + orva::io::escapeFileName(String(u"Horn in F/1")).toString() },
    };
    // Position 1 gives 1_Oboe, and an explicit 5 overrides it. An excerpt not in the list gets its
    // name alone, and the slash in the third name is escaped.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.ex->updateFileName(c.index);
        EXPECT_EQ(c.ex->fileName(), c.expected);
    }
    EXPECT_FALSE(list[2]->fileName().contains(orva::Char(u'/')));
}

TEST(ExcerptTests, a_missing_file_name_is_computed_and_reported)
{
    // The file name was never set, so fileName falls back to the name and the failed check is
    // logged.
    Excerpt ex(nullptr);
    ex.setName(u"Cello", false);
    LogRecorder log;
    EXPECT_EQ(ex.fileName(), u"Cello");
    EXPECT_TRUE(log.contains("!m_fileName.empty()"));
}

TEST(ExcerptTests, renaming_notifies_only_for_a_new_name_with_notify)
{
    Excerpt ex(nullptr);
    int notified = 0;
    ivra::async::Asyncable receiver;
    // Only the first call notifies. The second repeats the same name, and the third asks for no
    // notification even though it still changes the name.
    ex.nameChanged().onNotify(&receiver, [&notified]() { ++notified; });
    ex.setName(u"Flute", true);
    ex.setName(u"Flute", true);
    ex.setName(u"Oboe", false);
    EXPECT_EQ(notified, 1);
    EXPECT_EQ(ex.name(), u"Oboe");

    // A copy has a notification of its own.
    Excerpt copy(ex, false);
    // The copy does not notify the original's receiver, has no part score of its own and is not
    // inited.
    copy.setName(u"Horn", true);
    EXPECT_EQ(notified, 1);
    EXPECT_EQ(copy.excerptScore(), nullptr);
    EXPECT_FALSE(copy.inited());
}

TEST_F(ExcerptScoreTests, excerpts_from_parts_get_unique_names_and_their_tracks)
{
    // Three one-staff parts, two with the same name, plus an excerpt already named violin on the
    // master.
    build({ { 1, u"Violin" }, { 1, u"Violin" }, { 1, u"Viola" } });
    Excerpt* existing = new Excerpt(master.get());
    existing->setName(u"violin", false);
    master->addExcerpt(existing);

    // Both clashing Violin parts get a numbered suffix while Viola keeps its name. The third
    // part's staff, tracks 8 to 11 in the master, maps onto tracks 0 to 3.
    std::vector<Excerpt*> exs = Excerpt::createExcerptsFromParts(master->parts(), master.get());
    ASSERT_EQ(exs.size(), 3u);
    EXPECT_EQ(exs[0]->name(), u"Violin (1)");
    EXPECT_EQ(exs[1]->name(), u"Violin (2)");
    EXPECT_EQ(exs[2]->name(), u"Viola");
    EXPECT_EQ(exs[2]->initialPartId(), master->parts()[2]->id());
    const TracksMap expected { { 8, 0 }, { 9, 1 }, { 10, 2 }, { 11, 3 } };
    EXPECT_EQ(exs[2]->tracksMapping(), expected);
    // These excerpts were never added to the master and have no score, so the test deletes them
    // itself.
    for (Excerpt* ex : exs) {
        EXPECT_EQ(ex->excerptScore(), nullptr);
        delete ex;
    }
}

TEST_F(ExcerptScoreTests, measures_appended_in_a_part_score_reach_the_master_and_clear_the_part_selection)
{
    build({ { 1, u"Flute" }, { 1, u"Oboe" } });
    Excerpt* ex = addPartScore(master->parts()[1]);
    Score* part = ex->excerptScore();
    ASSERT_NE(part, nullptr);
    const int masterMeasures = master->nmeasures();
    const int partMeasures = part->nmeasures();
    // A selection must exist in the part score so that its clearing can be seen.
    part->select(part->firstMeasure()->first(SegmentType::ChordRest)->element(0), SelectType::SINGLE, 0);
    ASSERT_FALSE(part->selection().isNone());

    master->startCmd();
    // Two measures appended through the part score appear in both scores, and the part's selection
    // is cleared.
    part->appendMeasures(2);
    master->endCmd();
    EXPECT_EQ(master->nmeasures(), masterMeasures + 2);
    EXPECT_EQ(part->nmeasures(), partMeasures + 2);
    EXPECT_TRUE(part->selection().isNone());

    // Nothing below one measure.
    master->startCmd();
    part->appendMeasures(0);
    master->endCmd();
    EXPECT_EQ(master->nmeasures(), masterMeasures + 2);
}

TEST_F(ExcerptScoreTests, a_part_score_has_linked_staves_measures_and_items_of_its_part)
{
    // The piano's two staves are master staves 1 and 2, on tracks 4 to 11, which map onto part
    // tracks 0 to 7.
    build({ { 1, u"Flute" }, { 2, u"Piano" } });
    Excerpt* ex = addPartScore(master->parts()[1]);

    Score* part = ex->excerptScore();
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(part->excerpt(), ex);
    EXPECT_TRUE(ex->inited());
    EXPECT_EQ(master->excerpts().back(), ex);
    ASSERT_EQ(part->parts().size(), 1u);
    EXPECT_EQ(part->parts()[0]->id(), master->parts()[1]->id());
    ASSERT_EQ(part->nstaves(), 2u);
    for (staff_idx_t i = 0; i < 2; ++i) {
        Staff* ms = master->staff(i + 1);
        EXPECT_EQ(part->staff(i)->id(), ms->id());
        // Each part staff keeps its master staff's id and is linked back to it.
        EXPECT_EQ(part->staff(i)->findLinkedInScore(master.get()), ms);
    }
    const TracksMap expected { { 4, 0 }, { 5, 1 }, { 6, 2 }, { 7, 3 }, { 8, 4 }, { 9, 5 }, { 10, 6 }, { 11, 7 } };
    EXPECT_EQ(ex->tracksMapping(), expected);

    // Measures are linked copies; the piano's rests sit on the part's tracks, and the
    // tempo text from the master's top staff comes along on track 0.
    // Two measures behind the part's title frame.
    ASSERT_EQ(part->measures()->size(), 3);
    Measure* pm = part->firstMeasure();
    EXPECT_TRUE(pm->isLinked(master->firstMeasure()));
    Segment* s = pm->first(SegmentType::ChordRest);
    ASSERT_NE(s, nullptr);
    EngravingItem* upper = s->element(0);
    ASSERT_NE(upper, nullptr);
    // Part track 0 holds the copy of master track 4, the piano's upper staff. Track 4 of the part
    // has the lower staff's rest, and track 8 lies beyond the part's two staves.
    EXPECT_TRUE(upper->isLinked(master->firstMeasure()->first(SegmentType::ChordRest)->element(4)));
    EXPECT_NE(s->element(4), nullptr);
    EXPECT_EQ(s->element(8), nullptr);
    ASSERT_EQ(s->annotations().size(), 1u);
    EXPECT_TRUE(s->annotations()[0]->isLinked(tempo));
    EXPECT_EQ(s->annotations()[0]->track(), 0u);
}

TEST_F(ExcerptScoreTests, clone_of_a_score_is_a_detached_part_score)
{
    build({ { 1, u"Flute" } });
    // A score from createPartScore has no parts. Its clone has no parts and no excerpt, and the
    // master gains no excerpt.
    Score* empty = master->createPartScore();
    std::unique_ptr<Score> clonedEmpty(empty->clone());
    ASSERT_NE(clonedEmpty, nullptr);
    EXPECT_TRUE(clonedEmpty->parts().empty());
    EXPECT_EQ(clonedEmpty->excerpt(), nullptr);
    EXPECT_TRUE(master->excerpts().empty());

    master->startCmd();
    // Cloning the master inside a command yields a copy with its one staff and two measures, still
    // without adding an excerpt to the master.
    std::unique_ptr<Score> full(master->clone());
    master->endCmd();
    ASSERT_NE(full, nullptr);
    EXPECT_EQ(full->nstaves(), 1u);
    EXPECT_EQ(full->measures()->size(), 2);
    EXPECT_TRUE(master->excerpts().empty());
}

namespace {
// Two one-staff parts of quarter chords, for what a part score takes of its part.
class PartContentTests : public scoreopstest::ScoreOpsFixture
{
protected:
    // Sets up the tempo map, creates the excerpt for the one part and adds it inside a command.
    // The excerpt is kept so tests can rename or delete it later.
    Score* makePart(Part* part)
    {
        score->setUpTempoMap();
        std::vector<Excerpt*> exs = Excerpt::createExcerptsFromParts({ part }, score.get());
        excerpt = exs.front();
        score->startCmd();
        score->initAndAddExcerpt(excerpt, false);
        score->endCmd();
        return excerpt->excerptScore();
    }

    Excerpt* excerpt = nullptr;
};
}

TEST_F(PartContentTests, a_part_score_carries_ties_tuplets_and_the_staff_settings_of_its_part)
{
    // The horn is the second part, on staff 1. Its chords sit on track 4, where the triplet and
    // slur below are also placed.
    build({ 1, 1 }, 2);
    Part* horn = score->parts()[1];
    horn->setPartName(u"Horn & Bass");
    Staff* masterStaff = score->staff(1);
    masterStaff->setCutaway(true);
    masterStaff->setDefaultClefType(ClefTypeList(ClefType::F));

    // A tie from the chord at 3/4 of measure 0 to the first chord of measure 1, wired at both
    // ends: it is added to the start note, and its end note and the back tie are set.
    Note* from = note(0, 3, 4);
    Note* to = note(1, 0, 4);
    Tie* tie = Factory::createTie(from);
    from->add(tie);
    tie->setEndNote(to);
    to->setTieBack(tie);

    Measure* m0 = measure(0);
    Tuplet* triplet = Factory::createTuplet(m0);
    triplet->setParent(m0);
    triplet->setTrack(4);
    triplet->setTick(Fraction(1, 2));
    // Ratio 3/2 with a quarter base, spanning half a measure from tick 1/2. Both chords are added
    // to it and point back to it.
    triplet->setRatio(Fraction(3, 2));
    triplet->setBaseLen(TDuration(DurationType::V_QUARTER));
    triplet->setTicks(Fraction(1, 2));
    for (int beat : { 2, 3 }) {
        ChordRest* c = cr(0, beat, 4);
        triplet->add(c);
        c->setTuplet(triplet);
    }

    Slur* slur = Factory::createSlur(score->rootItem()->dummy());
    slur->setTrack(4);
    slur->setTrack2(4);
    slur->setTick(Fraction(0, 1));
    slur->setTicks(Fraction(1, 4));
    slur->setStartElement(cr(0, 0, 4));
    slur->setEndElement(cr(0, 1, 4));
    // The slur runs from beat 0 to beat 1 and is registered in the master's spanner map; the
    // part's copy is then searched for in the part's map.
    score->addSpanner(slur, false);

    Score* part = makePart(horn);
    ASSERT_NE(part, nullptr);

    // The slur hangs on the part's copies of its chords.
    const Slur* partSlur = nullptr;
    // The part's spanner map is scanned for the copy linked to the master slur.
    for (const auto& [tick, sp] : part->spannerMap().map()) {
        if (sp->isLinked(slur)) {
            partSlur = static_cast<const Slur*>(sp);
        }
    }
    ASSERT_NE(partSlur, nullptr);
    ASSERT_NE(partSlur->startElement(), nullptr);
    EXPECT_EQ(partSlur->startElement()->score(), part);
    EXPECT_TRUE(partSlur->startElement()->isLinked(cr(0, 0, 4)));
    EXPECT_TRUE(partSlur->endElement() && partSlur->endElement()->isLinked(cr(0, 1, 4)));

    // The part staff starts as its master staff.
    EXPECT_TRUE(part->staff(0)->cutaway());
    EXPECT_EQ(part->staff(0)->defaultClefType(), ClefTypeList(ClefType::F));

    // A title frame carries the part's name.
    ASSERT_NE(part->first(), nullptr);
    EXPECT_TRUE(part->first()->isVBox());
    const Text* title = part->getText(TextStyleType::INSTRUMENT_EXCERPT);
    ASSERT_NE(title, nullptr);
    // The ampersand in the part name is escaped in the title's markup.
    EXPECT_EQ(title->xmlText(), u"Horn &amp; Bass");

    // The tie across the bar line, as a linked copy between the copied notes.
    Measure* pm0 = part->firstMeasure();
    ASSERT_NE(pm0, nullptr);
    // The casts take the first element at these ticks to be chords.
    const Chord* start = static_cast<const Chord*>(pm0->findSegmentR(SegmentType::ChordRest, Fraction(3, 4))->element(0));
    const Chord* end = static_cast<const Chord*>(pm0->nextMeasure()->findSegmentR(SegmentType::ChordRest, Fraction(0, 1))->element(0));
    ASSERT_TRUE(start && end);
    const Tie* copied = start->notes().front()->tieFor();
    ASSERT_NE(copied, nullptr);
    EXPECT_TRUE(copied->isLinked(tie));
    EXPECT_EQ(copied->endNote(), end->notes().front());
    EXPECT_EQ(end->notes().front()->tieBack(), copied);

    // The triplet, as one linked copy holding both copied chords.
    const ChordRest* inTriplet = pm0->findSegmentR(SegmentType::ChordRest, Fraction(1, 2))->cr(0);
    ASSERT_NE(inTriplet, nullptr);
    const Tuplet* pt = inTriplet->tuplet();
    ASSERT_NE(pt, nullptr);
    EXPECT_TRUE(pt->isLinked(triplet));
    // One tuplet copy holds both chords, so the 3/4 chord points to the same copy.
    EXPECT_EQ(pt->elements().size(), 2u);
    EXPECT_EQ(pm0->findSegmentR(SegmentType::ChordRest, Fraction(3, 4))->cr(0)->tuplet(), pt);
}

TEST_F(PartContentTests, a_frame_excluded_from_parts_stays_out_and_renaming_rewrites_the_title)
{
    build({ 1 }, 2);
    score->parts()[0]->setPartName(u"Flute");
    VBox* credits = Factory::createVBox(score->rootItem()->dummy()->system());
    credits->setTick(measure(1)->tick());
    // The frame is linked by hand between measures 0 and 1 before being added, and is marked to
    // stay out of parts.
    credits->setNext(measure(1));
    credits->setPrev(measure(0));
    credits->setProperty(Pid::EXCLUDE_FROM_PARTS, true);
    score->measures()->add(credits);

    Score* part = makePart(score->parts()[0]);
    ASSERT_NE(part, nullptr);
    size_t frames = 0;
    for (MeasureBase* mb = part->first(); mb; mb = mb->next()) {
        frames += mb->isMeasure() ? 0 : 1;
    }
    EXPECT_EQ(frames, 1u) << "only the part's own title frame";

    // Renaming with notify rewrites the title with < and > escaped, while the partName tag keeps
    // the raw name.
    excerpt->setName(u"Flute <solo>", true);
    const Text* title = part->getText(TextStyleType::INSTRUMENT_EXCERPT);
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->xmlText(), u"Flute &lt;solo&gt;");
    EXPECT_EQ(part->metaTag(u"partName"), u"Flute <solo>");
}

TEST_F(PartContentTests, deleting_a_part_unlinks_its_copies_from_the_master)
{
    build({ 1 }, 1);
    Score* part = makePart(score->parts()[0]);
    ASSERT_NE(part, nullptr);
    ChordRest* masterChord = cr(0, 0, 0);
    // The master chord is linked to itself and to its one part copy.
    ASSERT_TRUE(masterChord->links() && masterChord->links()->size() == 2);

    score->startCmd();
    // After deletion the chord and the staff each have fewer than two links or none at all, and
    // the master has no excerpts left.
    score->deleteExcerpt(excerpt);
    score->endCmd();
    EXPECT_TRUE(!masterChord->links() || masterChord->links()->size() < 2);
    EXPECT_TRUE(!score->staff(0)->links() || score->staff(0)->links()->size() < 2);
    EXPECT_TRUE(score->excerpts().empty());
}
