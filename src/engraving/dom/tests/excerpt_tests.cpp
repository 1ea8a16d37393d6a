#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "global/io/path.h"
#include "global/tests/log_testsupport.h"

#include "engraving/dom/excerpt.h"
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

using namespace tes::engraving;
using orva::String;
using LogRecorder = ivra::logger::testing::LineRecorder;

namespace {
//! A master score with parts of the given staff counts and names, two 4/4 measures with a
//! quarter rest per beat on every staff and a tempo text on the top staff.
class ExcerptScore : public ::testing::Test
{
protected:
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
            measure->setTick(Fraction(m, 1));
            measure->setTicks(Fraction(4, 4));
            measure->setTimesig(Fraction(4, 4));
            for (int beat = 0; beat < 4; ++beat) {
                Segment* s = measure->getSegmentR(SegmentType::ChordRest, Fraction(beat, 4));
                for (size_t st = 0; st < master->nstaves(); ++st) {
                    Rest* rest = Factory::createRest(s);
                    rest->setTrack(st * VOICES);
                    rest->setTicks(Fraction(1, 4));
                    s->add(rest);
                }
                if (m == 0 && beat == 0) {
                    tempo = Factory::createTempoText(s);
                    tempo->setParent(s);
                    tempo->setTrack(0);
                    s->add(tempo);
                }
            }
            master->measures()->append(measure);
        }
        master->setUpTempoMap();
    }

    std::unique_ptr<MasterScore> master;
    TempoText* tempo = nullptr;
};
}

TEST(ExcerptTests, custom_follows_the_initial_part_id)
{
    Excerpt ex(nullptr);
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
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.ex->updateFileName(c.index);
        EXPECT_EQ(c.ex->fileName(), c.expected);
    }
    EXPECT_FALSE(list[2]->fileName().contains(orva::Char(u'/')));
}

TEST(ExcerptTests, a_missing_file_name_is_computed_and_reported)
{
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
    ex.nameChanged().onNotify(&receiver, [&notified]() { ++notified; });
    ex.setName(u"Flute", true);
    ex.setName(u"Flute", true);
    ex.setName(u"Oboe", false);
    EXPECT_EQ(notified, 1);
    EXPECT_EQ(ex.name(), u"Oboe");

    // A copy has a notification of its own.
    Excerpt copy(ex, false);
    copy.setName(u"Horn", true);
    EXPECT_EQ(notified, 1);
    EXPECT_EQ(copy.excerptScore(), nullptr);
    EXPECT_FALSE(copy.inited());
}

TEST_F(ExcerptScore, excerpts_from_parts_get_unique_names_and_their_tracks)
{
    build({ { 1, u"Violin" }, { 1, u"Violin" }, { 1, u"Viola" } });
    Excerpt* existing = new Excerpt(master.get());
    existing->setName(u"violin", false);
    master->addExcerpt(existing);

    std::vector<Excerpt*> exs = Excerpt::createExcerptsFromParts(master->parts(), master.get());
    ASSERT_EQ(exs.size(), 3u);
    EXPECT_EQ(exs[0]->name(), u"Violin (1)");
    EXPECT_EQ(exs[1]->name(), u"Violin (2)");
    EXPECT_EQ(exs[2]->name(), u"Viola");
    EXPECT_EQ(exs[2]->initialPartId(), master->parts()[2]->id());
    const TracksMap expected { { 8, 0 }, { 9, 1 }, { 10, 2 }, { 11, 3 } };
    EXPECT_EQ(exs[2]->tracksMapping(), expected);
    for (Excerpt* ex : exs) {
        EXPECT_EQ(ex->excerptScore(), nullptr);
        delete ex;
    }
}

TEST_F(ExcerptScore, a_part_score_has_linked_staves_measures_and_items_of_its_part)
{
    build({ { 1, u"Flute" }, { 2, u"Piano" } });
    std::vector<Excerpt*> exs = Excerpt::createExcerptsFromParts({ master->parts()[1] }, master.get());
    Excerpt* ex = exs.front();
    master->startCmd();
    master->initAndAddExcerpt(ex, false);
    master->endCmd();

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
        EXPECT_EQ(part->staff(i)->findLinkedInScore(master.get()), ms);
    }
    const TracksMap expected { { 4, 0 }, { 5, 1 }, { 6, 2 }, { 7, 3 }, { 8, 4 }, { 9, 5 }, { 10, 6 }, { 11, 7 } };
    EXPECT_EQ(ex->tracksMapping(), expected);

    // Measures are linked copies; the piano's rests sit on the part's tracks, and the
    // tempo text from the master's top staff comes along on track 0.
    ASSERT_EQ(part->measures()->size(), 2);
    Measure* pm = part->firstMeasure();
    EXPECT_TRUE(pm->isLinked(master->firstMeasure()));
    Segment* s = pm->first(SegmentType::ChordRest);
    ASSERT_NE(s, nullptr);
    EngravingItem* upper = s->element(0);
    ASSERT_NE(upper, nullptr);
    EXPECT_TRUE(upper->isLinked(master->firstMeasure()->first(SegmentType::ChordRest)->element(4)));
    EXPECT_NE(s->element(4), nullptr);
    EXPECT_EQ(s->element(8), nullptr);
    ASSERT_EQ(s->annotations().size(), 1u);
    EXPECT_TRUE(s->annotations()[0]->isLinked(tempo));
    EXPECT_EQ(s->annotations()[0]->track(), 0u);
}

TEST_F(ExcerptScore, clone_of_a_score_is_a_detached_part_score)
{
    build({ { 1, u"Flute" } });
    Score* empty = master->createPartScore();
    std::unique_ptr<Score> clonedEmpty(empty->clone());
    ASSERT_NE(clonedEmpty, nullptr);
    EXPECT_TRUE(clonedEmpty->parts().empty());
    EXPECT_EQ(clonedEmpty->excerpt(), nullptr);
    EXPECT_TRUE(master->excerpts().empty());

    master->startCmd();
    std::unique_ptr<Score> full(master->clone());
    master->endCmd();
    ASSERT_NE(full, nullptr);
    EXPECT_EQ(full->nstaves(), 1u);
    EXPECT_EQ(full->measures()->size(), 2);
    EXPECT_TRUE(master->excerpts().empty());
}
