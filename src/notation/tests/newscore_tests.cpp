// A new score built from the new-score options: parts, measures with a pickup, signatures,
// the title frame and the tempo marking, laid out and painted through the notation.

#include <gtest/gtest.h>

#include <memory>

#include "draw/bufferedpaintprovider.h"
#include "draw/painter.h"
#include "engraving/dom/box.h"
#include "engraving/dom/instrtemplate.h"
#include "engraving/dom/masterscore.h"
#include "engraving/dom/measure.h"
#include "engraving/dom/page.h"
#include "engraving/dom/segment.h"
#include "engraving/dom/staff.h"
#include "engraving/dom/tempotext.h"
#include "engraving/rendering/score/tests/layout_testscore.h"
#include "engraving/dom/part.h"
#include "notation/internal/masternotation.h"
#include "notation/internal/notationparts.h"

using namespace tes::notation;
using namespace tes::engraving;

namespace {
// Counts the non-empty data entries of an item and all its descendants. For example, datas {empty,
// non-empty} plus one child with one non-empty entry gives 2.
size_t drawnParts(const orva::draw::DrawData::Item& item)
{
    size_t n = 0;
    for (const auto& d : item.datas) {
        n += d.empty() ? 0 : 1;
    }
    for (const auto& c : item.children) {
        n += drawnParts(c);
    }
    return n;
}

// Builds a master score through the layout test base and wraps it in a master notation. Both are
// replaced on each newScore call.
class NewScoreTests : public layouttests::LayoutTestScore
{
protected:
    MasterScore* newScore(const ScoreCreateOptions& options, const char16_t* title)
    {
        // Any score from an earlier call in the same test is destroyed here, while m_master may
        // still point at it until it is reassigned below.
        m_score = std::make_unique<MasterScore>(s_ctx);
        MasterScore* score = m_score.get();
        prepare(score);
        // The title tag goes in before setupNewScore. A null title leaves no tag, and the second
        // test shows no title frame is then made.
        if (title) {
            score->setMetaTag(u"workTitle", title);
        }
        m_master = std::make_shared<MasterNotation>(nullptr, s_ctx);
        // EXPECT rather than ASSERT, because gtest ASSERT macros can only be used in functions
        // returning void.
        EXPECT_TRUE(m_master->setupNewScore(score, options).success());
        return score;
    }

    // The notation goes before the score it points at.
    void TearDown() override
    {
        m_master.reset();
        m_score.reset();
    }

    // Lives in the fixture so the template pointer stored in PartInstrument stays valid as long as
    // the score does.
    InstrumentTemplate m_piano;
    std::unique_ptr<MasterScore> m_score;
    std::shared_ptr<MasterNotation> m_master;
};
}

TEST_F(NewScoreTests, options_with_a_pickup_key_title_and_tempo_give_a_laid_out_score_that_paints)
{
    m_piano.id = u"piano";
    m_piano.trackName = u"Piano";
    m_piano.staffCount = 2;
    ScoreCreateOptions options;
    // Four full measures plus a 1/4 pickup give five measures. The default 4/4 stays the time
    // signature of each, pickup included.
    options.measureCount = 4;
    options.withPickupMeasure = true;
    options.pickupTimeSig = Fraction(1, 4);
    options.key = Key::G;
    options.withTempo = true;
    // A dotted half is three quarters, so 60 per minute is one dotted half a second. That is 3
    // quarters per second, the 3.0 checked below.
    options.tempo.bpm = 60;
    options.tempo.beat = DurationType::V_HALF;
    options.tempo.dotted = true;
    // An empty ID and false flags ask for a new, non-soloist part from the template.
    options.parts.push_back(PartInstrument { orva::ID(), &m_piano, false, false });

    MasterScore* score = newScore(options, u"Etude");
    ASSERT_EQ(score->nstaves(), 2u);
    // measures() counts frames too, so the title frame makes six.
    ASSERT_EQ(score->measures()->size(), 6); // the title frame and five measures
    ASSERT_TRUE(score->first()->isVBox());

    std::vector<Fraction> lengths;
    // firstMeasure skips the frame. The ticks read {1/4, 1, 1, 1, 1}, while timesig stays 4/4
    // throughout.
    for (Measure* m = score->firstMeasure(); m; m = m->nextMeasure()) {
        lengths.push_back(m->ticks());
        EXPECT_EQ(m->timesig(), Fraction(4, 4));
    }
    const std::vector<Fraction> expected { Fraction(1, 4), Fraction(1, 1), Fraction(1, 1), Fraction(1, 1), Fraction(1, 1) };
    EXPECT_EQ(lengths, expected);
    EXPECT_TRUE(score->firstMeasure()->irregular());
    for (Staff* staff : score->staves()) {
        EXPECT_EQ(staff->keySigEvent(Fraction(0, 1)).concertKey(), Key::G);
    }

    // The tempo marking is expected as the first annotation of the pickup's first chord-rest
    // segment.
    Segment* first = score->firstMeasure()->first(SegmentType::ChordRest);
    ASSERT_NE(first, nullptr);
    ASSERT_FALSE(first->annotations().empty());
    ASSERT_TRUE(first->annotations().front()->type() == ElementType::TEMPO_TEXT);
    const TempoText* tempo = static_cast<const TempoText*>(first->annotations().front());
    EXPECT_DOUBLE_EQ(tempo->tempo().val(), 3.0);
    EXPECT_EQ(tempo->xmlText(), u"<sym>metNoteHalfUp</sym><sym>space</sym><sym>metAugmentationDot</sym> = 60");

    // Paints every page through the notation's PDF path into a buffer and only checks that
    // something non-empty was drawn.
    ASSERT_GT(score->npages(), 0u);
    auto provider = std::make_shared<orva::draw::BufferedPaintProvider>();
    orva::draw::Painter painter(provider, "pdf");
    m_master->notation()->painting()->paintPdf(&painter, INotationPainting::Options());
    painter.endDraw();
    EXPECT_GT(drawnParts(provider->drawData()->item), 0u);
}

TEST_F(NewScoreTests, no_title_tags_make_no_title_frame_and_no_key_makes_a_custom_key_of_no_accidentals)
{
    // Reuses the fixture template with a new id and one staff; its track name keeps whatever the
    // template holds.
    m_piano.id = u"flute";
    m_piano.staffCount = 1;
    ScoreCreateOptions options;
    options.measureCount = 2;
    // Key::INVALID asks for no key. The checks below show it becomes a custom key with concert C
    // and no mode.
    options.key = Key::INVALID;
    options.parts.push_back(PartInstrument { orva::ID(), &m_piano, false, false });

    MasterScore* score = newScore(options, nullptr);
    ASSERT_NE(score->first(), nullptr);
    EXPECT_TRUE(score->first()->isMeasure());
    EXPECT_EQ(score->measures()->size(), 2);
    const KeySigEvent ev = score->staff(0)->keySigEvent(Fraction(0, 1));
    EXPECT_TRUE(ev.custom());
    EXPECT_EQ(ev.concertKey(), Key::C);
    EXPECT_EQ(ev.mode(), KeyMode::NONE);
}

namespace {
// The short name is the first three characters plus a dot: "Violin" gives "Vio.". The long name is
// the full name.
InstrumentTemplate makeTemplate(const char16_t* id, const char16_t* name, size_t staves, Trait trait = {})
{
    InstrumentTemplate t;
    t.id = id;
    t.trackName = name;
    t.longNames.push_back(StaffName(name));
    t.shortNames.push_back(StaffName(orva::String(name).left(3) + u"."));
    t.staffCount = staves;
    t.trait = trait;
    return t;
}

// Part names in score order, the order the tests compare against.
std::vector<orva::String> partNames(const Score* score)
{
    std::vector<orva::String> names;
    for (const Part* p : score->parts()) {
        names.push_back(p->partName());
    }
    return names;
}
}

// The list of parts of a new score: new parts are numbered when several of one instrument are
// made, and the soloist flag of the list entry is given to the part.
TEST_F(NewScoreTests, new_parts_of_one_instrument_are_numbered_and_a_single_one_keeps_its_name)
{
    InstrumentTemplate violin = makeTemplate(u"violin", u"Violin", 1);
    InstrumentTemplate cello = makeTemplate(u"cello", u"Violoncello", 1);
    ScoreCreateOptions options;
    options.measureCount = 1;
    // Two entries of the one violin template, the second marked soloist, then a cello.
    options.parts = { PartInstrument { orva::ID(), &violin, false, false },
                      PartInstrument { orva::ID(), &violin, false, true },
                      PartInstrument { orva::ID(), &cello, false, false } };

    MasterScore* score = newScore(options, nullptr);
    // Only the instrument used twice gets numbers; the single cello keeps its plain name.
    EXPECT_EQ(partNames(score), (std::vector<orva::String> { u"Violin 1", u"Violin 2", u"Violoncello" }));
    EXPECT_EQ(score->parts()[1]->longName(), u"Violin 2");
    // The number is appended to the short name too: "Vio." becomes "Vio. 2".
    EXPECT_EQ(score->parts()[1]->shortName(), u"Vio. 2");
    EXPECT_TRUE(score->parts()[1]->soloist());
    EXPECT_EQ(score->nstaves(), 3u);
}

// Setting the list on a score with parts: listed parts take the list's order, parts left out
// are removed, changed soloist flags are applied, and new parts go to their list position.
TEST_F(NewScoreTests, setting_the_parts_reorders_removes_and_adds_in_one_undo_step)
{
    // Flute (one staff) and piano (two staves) start with three staves, the state each case
    // returns to after undo.
    InstrumentTemplate flute = makeTemplate(u"flute", u"Flute", 1);
    InstrumentTemplate piano = makeTemplate(u"piano", u"Piano", 2);
    InstrumentTemplate oboe = makeTemplate(u"oboe", u"Oboe", 1);
    ScoreCreateOptions options;
    options.measureCount = 1;
    options.parts = { PartInstrument { orva::ID(), &flute, false, false },
                      PartInstrument { orva::ID(), &piano, false, false } };
    MasterScore* score = newScore(options, nullptr);
    ASSERT_EQ(score->parts().size(), 2u);
    Part* flutePart = score->parts()[0];
    Part* pianoPart = score->parts()[1];

    struct Case {
        const char* name;
        PartInstrumentList list;
        std::vector<orva::String> names;
        size_t staves;
    };
    const Case cases[] = {
        { "reversed", { PartInstrument { pianoPart->id(), nullptr, true, true }, PartInstrument { flutePart->id(), nullptr, true, false } },
          { u"Piano", u"Flute" }, 3 },
        { "the flute left out, an oboe in front", { PartInstrument { orva::ID(), &oboe, false, false },
                                                     PartInstrument { pianoPart->id(), nullptr, true, false } },
          { u"Oboe", u"Piano" }, 3 },
        { "nothing listed", {}, {}, 0 },
    };
    INotationUndoStackPtr stack = m_master->undoStack();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each setParts must add exactly one undo step, whatever it reorders, removes or adds.
        const size_t steps = stack->currentStateIndex();
        m_master->parts()->setParts(c.list, score->scoreOrder());
        EXPECT_EQ(partNames(score), c.names);
        EXPECT_EQ(score->nstaves(), c.staves);
        EXPECT_EQ(stack->currentStateIndex(), steps + 1);
        // The soloist flag is only checked when the first entry is an existing part, since that is
        // the flag setParts is asked to change.
        if (!c.list.empty() && c.list.front().isExistingPart) {
            EXPECT_EQ(score->parts().front()->soloist(), c.list.front().isSoloist);
        }
        // The staves follow their parts.
        for (const Part* p : score->parts()) {
            for (const Staff* st : p->staves()) {
                EXPECT_EQ(score->staves()[st->idx()], st);
            }
        }
        // Undo must restore the names, order and piano soloist flag, so each case starts from
        // flute then piano.
        stack->undo(nullptr);
        EXPECT_EQ(partNames(score), (std::vector<orva::String> { u"Flute", u"Piano" }));
        EXPECT_FALSE(pianoPart->soloist());
    }
}

// The name written into the score for a new instrument.
TEST(NotationPartsNamesTests, instrument_titles_on_the_score_show_numbers_and_visible_transpositions)
{
    // The second trait differs from the first only in its last flag, and the cases show its name
    // is then left out of the title.
    const Trait inBb { u"B♭", TraitType::Transposition, false, false };
    const Trait hidden { u"B♭", TraitType::Transposition, false, true };
    const Trait tuning { u"DADGAD", TraitType::Tuning, false, false };
    struct Case {
        Trait trait;
        int number;
        const char16_t* title;
    };
    // A visible transposition adds "in B♭". A number above zero is appended last, and zero adds
    // none. A tuning trait's name never appears.
    const Case cases[] = {
        { inBb, 2, u"Clarinet in B♭ 2" },
        { inBb, 0, u"Clarinet in B♭" },
        { hidden, 0, u"Clarinet" },
        { hidden, 3, u"Clarinet 3" },
        { tuning, 1, u"Clarinet 1" },
        { Trait {}, 0, u"Clarinet" },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(NotationParts::formatInstrumentTitleOnScore(u"Clarinet", c.trait, c.number), orva::String(c.title));
    }
}
