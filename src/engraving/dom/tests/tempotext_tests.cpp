/*
 * Checks how a tempo text reads its metronome markup into a tempo in beats per second, how that
 * tempo is clamped and undone, and how the score's tempo map follows it. It also checks how note
 * values map to markup and readable names. The fixture places texts at the start of a measure with
 * given markup and a starting tempo; the tests read the markup by calling updateTempo or by
 * switching follow-text on. Loops over cases remove and delete each text so the segment holds one
 * at a time.
 */
#include <gtest/gtest.h>

#include "engraving/dom/tempo.h"
#include "engraving/dom/tempotext.h"
#include "engraving/editing/undo.h"

#include "scoreops_testscore.h"

using namespace tes::engraving;
using orva::String;

namespace {
// Metronome-note characters of the music font, as the text holds them.
#define Q u"\uECA5"
#define E u"\uECA7"
#define DOT u"\uECB7"

class TempoTextTests : public scoreopstest::ScoreOpsFixture
{
protected:
    void SetUp() override { build({ 1 }, 3); }

    // Creates a text at beat 0 of the measure on track 0 and sets the tempo before the markup, so
    // the starting value is bps whatever the markup says.
    TempoText* addTempo(int measureIdx, const String& markup, double bps = 2.0)
    {
        Segment* s = crSegment(measureIdx, 0);
        TempoText* t = Factory::createTempoText(s);
        t->setParent(s);
        t->setTrack(0);
        t->setTempo(BeatsPerSecond(bps));
        t->setXmlText(markup);
        s->add(t);
        return t;
    }
};
}

TEST_F(TempoTextTests, metronome_marks_set_the_tempo_from_the_text)
{
    struct Case {
        const char16_t* markup;
        double expected;
        const char* label;
    };
    // Tempi are per second: quarter = 120 gives 120 / 60 = 2.0, dotted quarter = 80 gives 80 × 1.5
    // / 60 = 2.0, and the formatted 144 gives 144 / 60 = 2.4.
    const Case cases[] = {
        { Q u" = 120", 2.0, "quarter" },
        { Q DOT u" = 80", 2.0, "dotted quarter" },
        { Q u" " DOT u" = 80", 2.0, "dot apart from its note" },
        { E u" = 132,5", 132.5 * 0.5 / 60.0, "comma as the decimal point" },
        { Q u" = c. 100", 100.0 / 60.0, "circa before the number" },
        { Q u" = ca. 90", 1.5, "ca. before the number" },
        { Q u" ≈ 90", 1.5, "approximately sign" },
        { Q u" ≒ 90", 1.5, "nearly-equal sign" },
        { Q u" ~ 90", 1.5, "tilde" },
        { u"Allegro " Q u" = 60", 1.0, "word before the mark" },
        { Q u" = 0", TempoText::kMinTempo, "zero is clamped up" },
        { Q u" = 2000", TempoText::kMaxTempo, "too fast is clamped down" },
        { u"<b>" Q u"</b> = 144", 2.4, "formatted markup" },
        { u"Allegro", 3.0, "a tempo word alone changes nothing" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Starts at 3.0, so the last case, with words but no number, shows the tempo left
        // untouched.
        TempoText* t = addTempo(0, String(c.markup), 3.0);
        t->updateTempo();
        EXPECT_NEAR(t->tempo().val(), c.expected, 1e-9);
        // A number, even a clamped one, gives an absolute tempo, never a modulation.
        EXPECT_FALSE(t->isRelative());
        crSegment(0, 0)->remove(t);
        delete t;
    }
}

TEST_F(TempoTextTests, metric_modulation_multiplies_the_tempo_before_the_text)
{
    // The earlier text gives 180 / 60 = 3.0, and the map is built so that the modulation below can
    // read the tempo in force before it.
    addTempo(0, Q u" = 180", 3.0);
    score->setUpTempoMap();
    TempoText* modulation = addTempo(1, Q u" = " E);

    modulation->updateTempo();

    EXPECT_TRUE(modulation->isRelative());
    // The factor applies to the 3.0 before it: 3.0 × 0.5 = 1.5.
    EXPECT_DOUBLE_EQ(modulation->relativeFactor(), 0.5);
    EXPECT_DOUBLE_EQ(modulation->tempo().val(), 1.5);

    // The map follows the modulation when it is rebuilt.
    score->setUpTempoMap();
    EXPECT_DOUBLE_EQ(score->tempo(measure(1)->tick()).val(), 1.5);
}

TEST_F(TempoTextTests, rereading_the_current_tempo_records_no_undo_step_and_keeps_the_modulation)
{
    TempoText* t = addTempo(0, Q u" = 120", 2.0);
    // Marks the text as a modulation by 0.5 even though its markup holds a number; the rereading
    // below must keep that mark.
    t->setRelative(0.5);
    score->startCmd();

    t->updateTempo();

    // The markup gives 120 / 60 = 2.0, the value the text already has, so the open command
    // collects nothing.
    EXPECT_TRUE(score->undoStack()->activeCommand()->empty());
    EXPECT_TRUE(t->isRelative());
    EXPECT_DOUBLE_EQ(t->relativeFactor(), 0.5);
    score->endCmd();
}

TEST_F(TempoTextTests, a_new_reading_is_one_undoable_step)
{
    // The markup reads 60 / 60 = 1.0, which differs from the starting 2.0, so the command records
    // one change.
    TempoText* t = addTempo(0, Q u" = 60", 2.0);
    score->startCmd();
    t->updateTempo();
    score->endCmd();
    EXPECT_DOUBLE_EQ(t->tempo().val(), 1.0);

    score->undoStack()->undo(nullptr);
    EXPECT_DOUBLE_EQ(t->tempo().val(), 2.0);
}

TEST_F(TempoTextTests, tempo_property_is_clamped_and_takes_plain_numbers)
{
    struct Case {
        PropertyValue value;
        double expected;
        const char* label;
    };
    // The clamp limits are 16.65 × 60 = 999 and 1/12 × 60 = 5 beats a minute. Plain reals and ints
    // count as beats per second, and a string that is not a number ends at the lower limit. The
    // cases run in order on one text.
    const Case cases[] = {
        { PropertyValue(BeatsPerSecond(20.0)), 16.65, "too fast" },
        { PropertyValue(BeatsPerSecond(0.01)), 1.0 / 12.0, "too slow" },
        { PropertyValue(3.5), 3.5, "a real" },
        { PropertyValue(3), 3.0, "an int" },
        { PropertyValue(String(u"fast")), 1.0 / 12.0, "not a number" },
    };
    TempoText* t = addTempo(0, u"Allegro");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_TRUE(t->setProperty(Pid::TEMPO, c.value));
        EXPECT_DOUBLE_EQ(t->tempo().val(), c.expected);
    }
}

TEST_F(TempoTextTests, switching_follow_text_on_reads_the_tempo_at_once_and_off_does_not)
{
    TempoText* t = addTempo(0, Q u" = 90", 2.0);
    score->startCmd();
    // Switching follow-text on rereads the markup at once: 90 / 60 = 1.5.
    t->undoChangeProperty(Pid::FOLLOW_TEXT, PropertyValue(true));
    score->endCmd();
    EXPECT_TRUE(t->followText());
    EXPECT_DOUBLE_EQ(t->tempo().val(), 1.5);

    // Markup changed while follow-text is on is not reread by itself, and switching follow-text
    // off then leaves 1.5.
    t->setXmlText(String(Q u" = 60"));
    score->startCmd();
    t->undoChangeProperty(Pid::FOLLOW_TEXT, PropertyValue(false));
    score->endCmd();
    EXPECT_DOUBLE_EQ(t->tempo().val(), 1.5);
}

TEST_F(TempoTextTests, note_values_map_to_their_markup_and_names)
{
    // Only a plain value with a metronome symbol gets markup; the dotted breve, the double-dotted
    // whole and the whole-measure value give an empty string.
    EXPECT_EQ(TempoText::duration2tempoTextString(TDuration(DurationType::V_BREVE)),
              String(u"<sym>metNoteDoubleWholeSquare</sym>"));
    EXPECT_EQ(TempoText::duration2tempoTextString(TDuration(DurationTypeWithDots { DurationType::V_BREVE, 1 })), String());
    EXPECT_EQ(TempoText::duration2tempoTextString(TDuration(DurationTypeWithDots { DurationType::V_WHOLE, 2 })), String());
    EXPECT_EQ(TempoText::duration2tempoTextString(TDuration(DurationType::V_MEASURE)), String());

    EXPECT_EQ(TempoText::duration2userName(TDuration(DurationTypeWithDots { DurationType::V_QUARTER, 3 })),
              String(u"Triple dotted Quarter"));
    EXPECT_EQ(TempoText::duration2userName(TDuration(DurationType::V_QUARTER)), String(u"Quarter"));
}

TEST_F(TempoTextTests, the_note_of_a_text_is_found_by_table_order)
{
    int len = -1;
    TDuration d;
    // The returned index is where the note starts, after the eight characters of "Allegro ", and
    // len 2 covers the note and its dot.
    EXPECT_EQ(TempoText::findTempoDuration(String(u"Allegro " Q DOT u" = 60"), len, d), 8);
    EXPECT_EQ(len, 2);
    EXPECT_EQ(d, TDuration(DurationTypeWithDots { DurationType::V_QUARTER, 1 }));

    // With no note found: -1, len set to 0 and an invalid duration.
    EXPECT_EQ(TempoText::findTempoDuration(String(u"Adagio"), len, d), -1);
    EXPECT_EQ(len, 0);
    EXPECT_FALSE(d.isValid());
}

TEST_F(TempoTextTests, accessibility_names_the_mark_in_words)
{
    struct Case {
        const char16_t* markup;
        const char16_t* info;
        const char* label;
    };
    const Case cases[] = {
        { Q u" = 120", u"Quarter note = 120", "number" },
        { Q DOT u" = " Q, u"Dotted Quarter note = Quarter note", "modulation" },
        { u"Allegro", u"", "word only" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        TempoText* t = addTempo(0, String(c.markup));
        EXPECT_EQ(t->tempoInfo(), String(c.info));
        // With no note, the accessible text is the base class's and the text has no duration;
        // otherwise the words follow ": ".
        if (t->tempoInfo().empty()) {
            EXPECT_EQ(t->accessibleInfo(), t->TextBase::accessibleInfo());
            EXPECT_FALSE(t->duration().isValid());
        } else {
            EXPECT_TRUE(t->accessibleInfo().endsWith(String(u": ") + String(c.info)));
        }
        crSegment(0, 0)->remove(t);
        delete t;
    }
}

TEST_F(TempoTextTests, the_tempo_map_follows_a_tempo_text)
{
    // Only the text at measure 1 is read, 90 / 60 = 1.5; measure 0 keeps the default 2.0.
    addTempo(1, Q u" = 90")->updateTempo();
    score->setUpTempoMap();
    EXPECT_DOUBLE_EQ(score->tempo(measure(0)->tick()).val(), 2.0);
    EXPECT_DOUBLE_EQ(score->tempo(measure(1)->tick()).val(), 1.5);
}

TEST_F(TempoTextTests, a_new_tempo_text_counts_eighty_beats_of_the_metre_in_force)
{
    struct Case {
        Fraction sig;
        const char16_t* mark;
        double bps;
    };
    // A text added this way is 80 beats of the unit of the time signature in force. A quarter in
    // 4/4 gives 80 / 60, and a half in 2/2 gives 160 / 60. A dotted quarter in 6/8 and 3/8 gives
    // 80 × 1.5 / 60 = 2.0, and an eighth in 5/8 gives 40 / 60.
    const Case cases[] = {
        { Fraction(4, 4), u"<sym>metNoteQuarterUp</sym> = 80", 80.0 / 60.0 },
        { Fraction(2, 2), u"<sym>metNoteHalfUp</sym> = 80", 160.0 / 60.0 },
        { Fraction(6, 8), u"<sym>metNoteQuarterUp</sym><sym>space</sym><sym>metAugmentationDot</sym> = 80", 2.0 },
        { Fraction(3, 8), u"<sym>metNoteQuarterUp</sym><sym>space</sym><sym>metAugmentationDot</sym> = 80", 2.0 },
        { Fraction(5, 8), u"<sym>metNote8thUp</sym> = 80", 40.0 / 60.0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sig.toString().toStdString());
        // The signature at tick 0 is set before the text is added, so the new text reads it.
        score->sigmap()->add(0, c.sig);
        TextBase* t = score->addText(TextStyleType::TEMPO, crSegment(0, 0)->cr(0));
        ASSERT_NE(t, nullptr);
        ASSERT_EQ(t->type(), ElementType::TEMPO_TEXT);
        EXPECT_EQ(t->xmlText(), String(c.mark));
        EXPECT_DOUBLE_EQ(static_cast<TempoText*>(t)->tempo().val(), c.bps);
        // Removed through the undoable path, so the next case starts without it.
        score->undoRemoveElement(t);
    }
}
