// Which items take part in rendering a chord (tremolo and spanner filters, with the playing
// length of slurs and trills), and the symbol table that turns symbols into articulations.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engraving/dom/chord.h"
#include "engraving/dom/factory.h"
#include "engraving/dom/hairpin.h"
#include "engraving/dom/note.h"
#include "engraving/dom/pedal.h"
#include "engraving/dom/rest.h"
#include "engraving/dom/slur.h"
#include "engraving/dom/tremolotwochord.h"
#include "engraving/dom/trill.h"
#include "engraving/playback/filters/chordfilter.h"
#include "engraving/playback/filters/spannerfilter.h"
#include "engraving/playback/metaparsers/internal/symbolsmetaparser.h"
#include "engraving/types/symid.h"
#include "engraving/types/symnames.h"

#include "playbacktestscore.h"

using namespace orva::mpe;
using namespace tes::engraving;
using namespace tes::engraving::playbacktests;

namespace {
// One measure of four quarter chords on the upper staff, a half rest and two quarters below.
class PlaybackFilterTests : public ::testing::Test
{
protected:
    // Upper staff on track 0 with chords at ticks 0, 480, 960 and 1440; lower staff on track 4
    // with a half rest at 0 and chords at 960 and 1440.
    void SetUp() override
    {
        const std::string q = "quarter";
        test = std::make_unique<PlaybackTestScore>(scoreXml({
            { measureXml(chordXml(q, { 60 }) + chordXml(q, { 62 }) + chordXml(q, { 64 }) + chordXml(q, { 65 })) },
            { measureXml(restXml("half") + chordXml(q, { 48 }) + chordXml(q, { 43 })) },
        }));
    }

    // Steps index chord-rest segments into the first measure and reads the element on the track;
    // null when the measure runs out or that segment has nothing on the track.
    ChordRest* crAt(int index, track_idx_t track = 0) const
    {
        Segment* seg = test->score()->firstMeasure()->first(SegmentType::ChordRest);
        for (int i = 0; i < index && seg; ++i) {
            seg = seg->next(SegmentType::ChordRest);
        }
        return seg ? static_cast<ChordRest*>(seg->element(track)) : nullptr;
    }

    // Casts without a check, so callers pass only indexes 0 to 3, whose track-0 elements are all
    // chords.
    Chord* chordAt(int index) const { return static_cast<Chord*>(crAt(index)); }

    //! The rendering context of a chord: its position and end in ticks.
    static RenderingContext contextOf(const ChordRest* cr)
    {
        // For chordAt(2): position 960, duration 480, end 1440.
        RenderingContext ctx;
        ctx.positionTick = cr->tick().ticks();
        ctx.durationTicks = cr->ticks().ticks();
        ctx.endTick = ctx.positionTick + ctx.durationTicks;
        return ctx;
    }

    //! A spanner of the score from one chord to another, of the stored length given.
    template<typename T>
    T* addSpanner(T* sp, ChordRest* from, ChordRest* to, int storedTicks)
    {
        // Both tracks are 0, so every spanner built here lives on the upper staff's first voice;
        // storedTicks may differ from the span its two ends cover.
        sp->setTrack(0);
        sp->setTrack2(0);
        sp->setStartElement(from);
        sp->setEndElement(to);
        sp->setTick(from->tick());
        sp->setTicks(Fraction::fromTicks(storedTicks));
        test->score()->addSpanner(sp);
        sp->setEndElement(to);   // a trill works its end out from its length when added
        return sp;
    }

    std::unique_ptr<PlaybackTestScore> test;
};
}

TEST_F(PlaybackFilterTests, only_the_first_chord_of_a_two_chord_tremolo_and_every_note_are_rendered)
{
    // The tremolo joins chords 0 and 1, and both chords are linked to it.
    TremoloTwoChord* tremolo = Factory::createTremoloTwoChord(chordAt(0));
    tremolo->setChord1(chordAt(0));
    tremolo->setChord2(chordAt(1));
    chordAt(0)->setTremoloTwoChord(tremolo, false);
    chordAt(1)->setTremoloTwoChord(tremolo, false);

    struct Case {
        const char* label;
        const EngravingItem* item;
        bool playable;
    };
    const Case cases[] = {
        { "the tremolo's first chord", chordAt(0), true },
        { "its second chord", chordAt(1), false },
        { "a note of the second chord", chordAt(1)->notes()[0], true },
        { "a chord without tremolo", chordAt(2), true },
        { "a rest", crAt(0, 4), false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // A default context is passed, so the outcome depends on the item alone.
        EXPECT_EQ(ChordFilter::isItemPlayable(c.item, RenderingContext()), c.playable);
    }
    EXPECT_FALSE(ChordFilter::isItemPlayable(nullptr, RenderingContext()));

    // Both chords drop their link before the tremolo is deleted, so neither keeps a pointer to the
    // freed tremolo.
    chordAt(0)->setTremoloTwoChord(nullptr, false);
    chordAt(1)->setTremoloTwoChord(nullptr, false);
    delete tremolo;
}

TEST_F(PlaybackFilterTests, slurs_and_trills_play_to_the_end_of_their_last_chord_whatever_length_they_store)
{
    // Stored one tick long, from beat 1 to beat 3: they play 1440 ticks.
    Slur* slur = addSpanner(Factory::createSlur(chordAt(0)), chordAt(0), chordAt(2), 1);
    Trill* trill = addSpanner(Factory::createTrill(chordAt(0)), chordAt(0), chordAt(2), 1);
    // A hairpin plays the length it stores, here up to beat 2.
    Hairpin* hairpin = addSpanner(Factory::createHairpin(chordAt(0)), chordAt(0), chordAt(2), 960);
    // Ends that are not chord-rests: the stored length.
    Slur* loose = addSpanner(Factory::createSlur(chordAt(0)), chordAt(0), chordAt(2), 0);
    // The end is now a note, not a chord-rest, so the filter falls back to the stored length of 0.
    loose->setEndElement(chordAt(2)->notes()[0]);

    struct Case {
        const char* label;
        const Spanner* spanner;
        int actualTicks;
        bool onBeat3;
        bool onBeat4;
    };
    // Play spans are half-open: the slur covers 0 to 1440, so beat 3 at 960 is inside and beat 4
    // at 1440 is not; the hairpin's 0 to 960 misses beat 3.
    const Case cases[] = {
        { "slur", slur, 1440, true, false },
        { "trill line", trill, 1440, true, false },
        { "hairpin", hairpin, 960, false, false },
        { "slur ending on a note, stored empty", loose, 0, false, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(SpannerFilter::spannerActualDurationTicks(c.spanner, c.spanner->ticks().ticks()), c.actualTicks);
        // Every spanner with a nonzero playing length is playable on its first chord at tick 0.
        EXPECT_TRUE(SpannerFilter::isItemPlayable(c.spanner, contextOf(chordAt(0))) || c.actualTicks == 0);
        EXPECT_EQ(SpannerFilter::isItemPlayable(c.spanner, contextOf(chordAt(2))), c.onBeat3);
        EXPECT_EQ(SpannerFilter::isItemPlayable(c.spanner, contextOf(chordAt(3))), c.onBeat4);
    }
    // A spanner of zero playing length reaches no chord, not even its own first one.
    EXPECT_FALSE(SpannerFilter::isItemPlayable(loose, contextOf(chordAt(0))));
    // Only spanners are asked.
    EXPECT_FALSE(SpannerFilter::isItemPlayable(chordAt(0), contextOf(chordAt(0))));

    // Each spanner leaves the score before it is deleted, so the score keeps no pointer to it.
    for (Spanner* sp : std::initializer_list<Spanner*> { slur, trill, hairpin, loose }) {
        test->score()->removeSpanner(sp);
        delete sp;
    }
}

TEST_F(PlaybackFilterTests, pedal_lines_reach_every_staff_of_their_part)
{
    Pedal* pedal = Factory::createPedal(chordAt(0));
    Slur* slur = Factory::createSlur(chordAt(0));
    // A pedal line counts as multi-staff, so it reaches every staff of its part; a slur stays on
    // its own staff.
    EXPECT_TRUE(SpannerFilter::isMultiStaffSpanner(pedal));
    EXPECT_FALSE(SpannerFilter::isMultiStaffSpanner(slur));
    delete pedal;
    delete slur;
}

TEST(PlaybackSymbolTableTests, symbols_play_as_their_rows_and_the_half_cross_head_plays_plain)
{
    using Types = std::vector<ArticulationType>;
    struct Case {
        SymId symbol;
        OrnamentStyle style;
        Types types;
    };
    // The same trill symbol plays as Trill or TrillBaroque by style, while the baroque mordent
    // plays as plain Mordent; the half-note cross head, the white diamond head and an accidental
    // play nothing, unlike the black and whole cross heads.
    const Case cases[] = {
        { SymId::articMarcatoStaccatoAbove, OrnamentStyle::DEFAULT, { ArticulationType::Marcato, ArticulationType::Staccato } },
        { SymId::articSoftAccentTenutoStaccatoBelow, OrnamentStyle::DEFAULT,
          { ArticulationType::SoftAccent, ArticulationType::Tenuto, ArticulationType::Staccato } },
        { SymId::noteheadXBlack, OrnamentStyle::DEFAULT, { ArticulationType::CrossNote } },
        { SymId::noteheadXWhole, OrnamentStyle::DEFAULT, { ArticulationType::CrossNote } },
        { SymId::noteheadXHalf, OrnamentStyle::DEFAULT, {} },
        { SymId::noteheadCircleXHalf, OrnamentStyle::DEFAULT, { ArticulationType::CircleCrossNote } },
        { SymId::noteheadDiamondWhite, OrnamentStyle::DEFAULT, {} },
        { SymId::ornamentTrill, OrnamentStyle::DEFAULT, { ArticulationType::Trill } },
        { SymId::ornamentTrill, OrnamentStyle::BAROQUE, { ArticulationType::TrillBaroque } },
        { SymId::ornamentShortTrill, OrnamentStyle::BAROQUE, { ArticulationType::ShortTrillBaroque } },
        { SymId::ornamentMordent, OrnamentStyle::BAROQUE, { ArticulationType::Mordent } },
        { SymId::wiggleVibratoStart, OrnamentStyle::DEFAULT, { ArticulationType::Vibrato } },
        { SymId::wiggleVibratoWide, OrnamentStyle::DEFAULT, { ArticulationType::WideVibrato } },
        { SymId::handbellsMalletLft, OrnamentStyle::DEFAULT, { ArticulationType::MalletLift } },
        { SymId::accidentalSharp, OrnamentStyle::DEFAULT, {} },
    };
    for (const Case& c : cases) {
        // The trace names the symbol and adds baroque for that style, since the trill symbol
        // appears under two styles.
        SCOPED_TRACE(std::string(SymNames::nameForSymId(c.symbol).ascii()) + (c.style == OrnamentStyle::BAROQUE ? " baroque" : ""));
        const ArticulationTypeSet set = SymbolsMetaParser::symbolToArticulations(c.symbol, c.style);
        // The set is copied into a vector in its iteration order and compared with the listed
        // order.
        EXPECT_EQ(Types(set.begin(), set.end()), c.types);
    }
}
