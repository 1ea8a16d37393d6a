/*
 * Tests Harmony, the chord symbol item, and its realising helper. They cover how text splits into
 * chord records with root and bass pitch classes and a name, how capitalisation styles pick the
 * rendered case, and how unknown chords get generated descriptions. They also cover how
 * RealizedHarmony turns a symbol into pitches per voicing, and how editing, cloning, undo, writing
 * and reading behave. Standalone tests use one unattached symbol per test. The score tests build
 * two measures holding three symbols. The write tests serialise through TWrite and read back
 * through the read460 reader, with Quenor::testMode set for the test and restored afterwards.
 */
#include <gtest/gtest.h>

#include "engraving/dom/chordlist.h"
#include "engraving/dom/editdata.h"
#include "engraving/dom/factory.h"
#include "engraving/dom/harmony.h"
#include "engraving/dom/note.h"
#include "engraving/dom/parenthesis.h"
#include "engraving/dom/pitchspelling.h"
#include "engraving/dom/realizedharmony.h"
#include "engraving/editing/undo.h"
#include "engraving/style/style.h"

#include "item_testscore.h"

using namespace orva;
using namespace tes::engraving;
using namespace tes::engraving::tests;

namespace {
class HarmonyTests : public ItemTestScoreFixture
{
protected:
    // checkChordList runs before any symbol exists, so setHarmony has a chord list to match names
    // against. The symbol is created on the fixture's segment but not added to it, and TearDown
    // deletes it.
    void SetUp() override
    {
        ItemTestScoreFixture::SetUp();
        score->checkChordList();
        h = Factory::createHarmony(segment);
    }
    void TearDown() override { delete h; }

    // Keeps only the pitch keys, in the map's iteration order, so that cases can compare against a
    // plain list.
    std::vector<int> pitches(const RealizedHarmony::PitchMap& m)
    {
        std::vector<int> r;
        for (const auto& [p, tpc] : m) {
            r.push_back(p);
        }
        return r;
    }

    Harmony* h = nullptr;
};
}

TEST_F(HarmonyTests, root_and_bass_cases_follow_the_capitalisation_styles)
{
    // With automatic capitalisation and lower-case minor chords, minor-quality chords (m7, dim,
    // m7b5) render their root LOWER and the others CAPITAL. allCapsNoteNames then gives UPPER for
    // both root and bass, and lowerCaseBassNotes changes only the bass.
    MStyle& st = score->style();
    st.set(Sid::automaticCapitalization, true);
    st.set(Sid::lowerCaseMinorChords, true);
    st.set(Sid::allCapsNoteNames, false);
    st.set(Sid::lowerCaseBassNotes, false);
    struct Row {
        const char16_t* text;
        NoteCaseType root;
    };
    const Row rows[] = {
        { u"Cm7", NoteCaseType::LOWER }, { u"Cdim", NoteCaseType::LOWER }, { u"Cm7b5", NoteCaseType::LOWER },
        { u"C7", NoteCaseType::CAPITAL }, { u"Cmaj7", NoteCaseType::CAPITAL },
    };
    for (const Row& r : rows) {
        h->setHarmony(String(r.text));
        ASSERT_FALSE(h->chords().empty());
        EXPECT_EQ(h->rootRenderCase(h->chords().front()), r.root) << String(r.text);
    }
    st.set(Sid::allCapsNoteNames, true);
    h->setHarmony(String(u"C7/E"));
    EXPECT_EQ(h->rootRenderCase(h->chords().front()), NoteCaseType::UPPER);
    EXPECT_EQ(h->bassRenderCase(), NoteCaseType::UPPER);
    st.set(Sid::lowerCaseBassNotes, true);
    EXPECT_EQ(h->bassRenderCase(), NoteCaseType::LOWER);

    // Without automatic capitalisation the case the user typed stands.
    st.set(Sid::automaticCapitalization, false);
    // With automatic capitalisation off, the render case equals whatever case was stored from the
    // typed text.
    h->setHarmony(String(u"cm7/e"));
    EXPECT_EQ(h->rootRenderCase(h->chords().front()), h->rootCase());
    EXPECT_EQ(h->bassRenderCase(), h->bassCase());
}

TEST_F(HarmonyTests, empty_text_gives_no_records)
{
    // -9 is the value these tests use for "no root". Id -1 and isRealizable false follow from
    // having no chord record.
    h->setHarmony(String());
    EXPECT_TRUE(h->chords().empty());
    EXPECT_TRUE(h->harmonyName().empty());
    EXPECT_EQ(h->rootTpc(), -9);
    EXPECT_EQ(h->id(), -1);
    EXPECT_FALSE(h->isRealizable());
}

TEST_F(HarmonyTests, texts_split_into_records_and_name_back)
{
    struct Case {
        const char16_t* text;
        size_t records;
        int root;
        int bass;
        const char16_t* name;
    };
    // A bar splits records, and an empty record between two bars is dropped from both the records
    // and the name. A leading slash gives a bass-only record. A bass that fails to parse (Eq)
    // leaves the bass at -9 but keeps the text. Unrecognised text still makes one record, with
    // neither root nor bass.
    const Case cases[] = {
        { u"Cmaj7", 1, TPC_C, -9, u"Cmaj7" },
        { u"C7|Dm", 2, TPC_C, -9, u"C7|Dm" },
        { u"C||G", 2, TPC_C, -9, u"C|G" },
        { u"/E", 1, -9, 18, u"/E" },
        { u"C/Eq", 1, TPC_C, -9, u"C/Eq" },
        { u"Am7b5/G", 1, TPC_A, TPC_G, u"Am7b5/G" },
        { u"xyz", 1, -9, -9, u"xyz" },
    };
    for (const Case& c : cases) {
        h->setHarmony(String(c.text));
        EXPECT_EQ(h->chords().size(), c.records) << String(c.text);
        EXPECT_EQ(h->rootTpc(), c.root) << String(c.text);
        EXPECT_EQ(h->bassTpc(), c.bass) << String(c.text);
        EXPECT_EQ(h->harmonyName(), c.name) << String(c.text);
    }
}

TEST_F(HarmonyTests, unknown_chords_get_generated_descriptions_once)
{
    // C7b9 has no entry in the list, so a generated description with a negative id is added and
    // the list grows by one. F7b9 has the same quality, so it reuses that entry and the size stays
    // the same.
    const size_t before = score->chordList()->size();
    h->setHarmony(String(u"C7b9"));
    ASSERT_EQ(h->chords().size(), 1u);
    const ChordDescription* cd = h->chords().front()->descr();
    ASSERT_TRUE(cd);
    EXPECT_TRUE(cd->generated);
    EXPECT_LT(cd->id, 0);
    EXPECT_EQ(score->chordList()->size(), before + 1);
    Harmony* other = Factory::createHarmony(segment);
    other->setHarmony(String(u"F7b9"));
    EXPECT_EQ(other->id(), h->id());
    EXPECT_EQ(score->chordList()->size(), before + 1);
    delete other;
}

TEST_F(HarmonyTests, read_records_are_matched_after_reading)
{
    ChordList* cl = score->chordList();
    // Id 42 is registered under the name m7b5. The spelling mi7b5 then matches it too, and the
    // name comes back in the registered spelling. afterRead rewrites the stored text to that
    // spelling.
    ChordDescription known(42);
    known.names.push_back(String(u"m7b5"));
    known.complete(nullptr, cl);
    cl->emplace(42, known);

    h->setHarmony(String(u"Cm7b5"));
    EXPECT_EQ(h->id(), 42);
    h->setHarmony(String(u"Cmi7b5"));
    EXPECT_EQ(h->id(), 42);
    EXPECT_EQ(h->harmonyName(), u"Cm7b5");
    h->afterRead();
    EXPECT_EQ(h->xmlText(), u"Cm7b5");
}

TEST_F(HarmonyTests, parentheses_around_the_text_become_children)
{
    // Outer parentheses become left and right paren children but stay in the name. A parenthesised
    // part inside the text, as in C7(b9), makes neither. Each change is made inside a command.
    score->startCmd();
    h->setHarmony(String(u"(C7)"));
    score->endCmd();
    EXPECT_TRUE(h->leftParen());
    EXPECT_TRUE(h->rightParen());
    EXPECT_EQ(h->harmonyName(), u"(C7)");

    score->startCmd();
    h->setHarmony(String(u"C7(b9)"));
    score->endCmd();
    EXPECT_FALSE(h->leftParen());
    EXPECT_FALSE(h->rightParen());
    EXPECT_EQ(h->harmonyName(), u"C7(b9)");
}

TEST_F(HarmonyTests, roman_numerals_stay_text)
{
    // A roman-numeral symbol is not parsed for a root, so rootTpc stays -9 and the name keeps the
    // typed text. The spoken form reads out case and digits, so V7 becomes " 5 7".
    h->setHarmonyType(HarmonyType::ROMAN);
    h->setHarmony(String(u"viio7"));
    EXPECT_EQ(h->rootTpc(), -9);
    EXPECT_EQ(h->harmonyName(), u"viio7");
    EXPECT_TRUE(h->generateScreenReaderInfo().startsWith(String(u" lower case 7 o 7")));
    h->setHarmony(String(u"V7"));
    EXPECT_EQ(h->generateScreenReaderInfo(), u" 5 7");
}

TEST_F(HarmonyTests, spoken_text_reads_the_handle)
{
    // The spoken text names the quality and the bass. Unparseable text gives an empty generated
    // string, and screenReaderInfo is then just the translated type name plus a space.
    h->setHarmony(String(u"C#m7/E"));
    const String spoken = h->generateScreenReaderInfo();
    EXPECT_TRUE(spoken.contains(String(u" minor 7 "))) << spoken;
    EXPECT_TRUE(spoken.contains(String(u" / E"))) << spoken;
    h->setHarmony(String(u"xyz"));
    EXPECT_TRUE(h->generateScreenReaderInfo().empty());
    EXPECT_EQ(h->screenReaderInfo(), h->translatedTypeUserName() + String(u" "));
}

TEST_F(HarmonyTests, editing_keys)
{
    struct Case {
        int key;
        int modifiers;
        bool allowed;
    };
    // Each row is a key code, a modifier mask and whether Harmony accepts it during editing. Only
    // the last row is accepted.
    const Case cases[] = {
        { 0x20, 0, false }, { 0x20, 0x04000000, false }, { 0x3A, 0, false }, { 0x3B, 0, false },
        { 0x01000001, 0, false }, { 0x01000012, 0x04000000, false }, { 0x01000004, 0, true },
    };
    for (const Case& c : cases) {
        EditData ed;
        ed.key = c.key;
        ed.modifiers = c.modifiers;
        EXPECT_EQ(h->isEditAllowed(ed), c.allowed) << c.key;
    }
}

// Without an open text edit only the text part of the edit end is skipped.
TEST_F(HarmonyTests, ending_an_edit_spells_signs_in_ascii_and_asks_to_sound_the_chord)
{
    // The flat is stored as a Unicode sign. Ending the edit spells it as ASCII b and asks the
    // score to play the chord.
    h->setXmlText(String(u"B\u266D7"));
    // Cleared first, so the check below proves that endEdit set it.
    score->setPlayChord(false);
    EditData ed;
    h->endEdit(ed);
    EXPECT_EQ(h->harmonyName(), u"Bb7");
    EXPECT_TRUE(score->playChord());
    EXPECT_FALSE(h->isMisspelled());
}

TEST_F(HarmonyTests, copies_keep_properties_but_not_the_misspelling)
{
    // The clone keeps the do-not-stack and play properties and the name, and its RealizedHarmony
    // points back to the copy, not to h.
    h->setProperty(Pid::HARMONY_DO_NOT_STACK_MODIFIERS, true);
    h->setProperty(Pid::PLAY, false);
    h->setHarmony(String(u"G7"));
    Harmony* copy = h->clone();
    EXPECT_TRUE(copy->doNotStackModifiers());
    EXPECT_FALSE(copy->play());
    EXPECT_FALSE(copy->isMisspelled());
    EXPECT_EQ(copy->harmonyName(), u"G7");
    EXPECT_EQ(copy->realizedHarmony().harmony(), copy);
    delete copy;
}

TEST_F(HarmonyTests, realised_voicings_of_c_major)
{
    h->setHarmony(String(u"C"));
    RealizedHarmony& rh = h->realizedHarmony();
    struct Case {
        Voicing v;
        std::vector<int> pitches;
    };
    // With root C and no bass, each voicing starts at 36. CLOSE and AUTO add 60 64 67. DROP_2
    // takes 64 down an octave to 52. THREE_NOTE leaves out 60. A bass of 18 puts 40 in place of 36
    // for CLOSE, while ROOT_ONLY keeps 36. The last call also lands on 36.
    const Case cases[] = {
        { Voicing::CLOSE, { 36, 60, 64, 67 } },
        { Voicing::AUTO, { 36, 60, 64, 67 } },
        { Voicing::DROP_2, { 36, 52, 60, 67 } },
        { Voicing::SIX_NOTE, { 36, 52, 55, 60, 64, 67 } },
        { Voicing::FOUR_NOTE, { 36, 52, 60, 67 } },
        { Voicing::THREE_NOTE, { 36, 64, 67 } },
        { Voicing::ROOT_ONLY, { 36 } },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(pitches(rh.generateNotes(TPC_C, -9, true, c.v, 0)), c.pitches) << static_cast<int>(c.v);
    }
    EXPECT_EQ(pitches(rh.generateNotes(TPC_C, 18, true, Voicing::CLOSE, 0)), (std::vector<int> { 40, 60, 64, 67 }));
    EXPECT_EQ(pitches(rh.generateNotes(TPC_C, 18, true, Voicing::ROOT_ONLY, 0)), (std::vector<int> { 36 }));
    EXPECT_EQ(pitches(rh.generateNotes(TPC_C_B, -9, true, Voicing::ROOT_ONLY, -11)), (std::vector<int> { 36 }));
}

TEST_F(HarmonyTests, realised_tones_follow_modifiers)
{
    auto intervals = [this](const char16_t* text) {
        h->setHarmony(String(text));
        std::vector<int> keys;
        for (const auto& [k, tpc] : h->realizedHarmony().getIntervals(TPC_C, true)) {
            keys.push_back(k);
        }
        return keys;
    };
    // Keys are compared exactly as getIntervals yields them for root C. no5 and b5 differ by one
    // extra key, and an unknown quality yields an empty map.
    EXPECT_EQ(intervals(u"Csus4"), (std::vector<int> { 5, 519 }));
    EXPECT_EQ(intervals(u"C7no5"), (std::vector<int> { 4, 138 }));
    EXPECT_EQ(intervals(u"C7b5"), (std::vector<int> { 4, 138, 390 }));
    EXPECT_EQ(intervals(u"Cxyz"), (std::vector<int> {}));
}

TEST_F(HarmonyTests, update_keeps_notes_for_an_invalid_root_and_same_values_mark_nothing)
{
    h->setHarmony(String(u"C"));
    RealizedHarmony& rh = h->realizedHarmony();
    // update with unchanged values leaves the item clean. Setting AUTO again marks nothing, while
    // CLOSE marks it dirty. update with root -9 clears the flag but keeps the earlier notes
    // instead of producing new ones.
    rh.update(TPC_C, -9, 0);
    EXPECT_FALSE(rh.dirty());
    const auto before = rh.notes();
    rh.setVoicing(Voicing::AUTO);
    EXPECT_FALSE(rh.dirty());
    rh.setVoicing(Voicing::CLOSE);
    EXPECT_TRUE(rh.dirty());
    rh.update(-9, -9, 0);
    EXPECT_FALSE(rh.dirty());
    EXPECT_EQ(rh.notes(), before);
}

TEST_F(HarmonyTests, degrees_beyond_the_flag_word_are_realised_without_being_flagged)
{
    // "add135" reads as one modifier of degree 135: the tone is added like any added degree,
    // and no degree flag exists for it.
    h->setHarmony(String(u"C(add135)"));
    ASSERT_EQ(h->parsedForm()->modifierList(), StringList { u"add135" });
    std::vector<int> keys;
    for (const auto& [k, tpc] : h->realizedHarmony().getIntervals(TPC_C, true)) {
        keys.push_back(k);
    }
    EXPECT_EQ(keys, (std::vector<int> { 4, 386, 519 }));

    // Removing degree 135 leaves the close voicing of plain C unchanged.
    h->setHarmony(String(u"C(no135)"));
    EXPECT_EQ(pitches(h->realizedHarmony().generateNotes(TPC_C, -9, true, Voicing::CLOSE, 0)),
              (std::vector<int> { 36, 60, 64, 67 }));
}

TEST_F(HarmonyTests, an_undoable_font_change_is_undone_on_the_chord_symbol_itself)
{
    const double size = h->size();
    // Both changes sit in one command, so the single undo reverts size and family together.
    score->startCmd();
    h->undoChangeProperty(Pid::FONT_SIZE, PropertyValue(size + 4.0), PropertyFlags::UNSTYLED);
    h->undoChangeProperty(Pid::FAMILY, PropertyValue(String(u"FreeSerif")), PropertyFlags::UNSTYLED);
    score->endCmd();
    EXPECT_DOUBLE_EQ(h->size(), size + 4.0);
    EXPECT_EQ(h->family(), u"FreeSerif");

    score->undoStack()->undo(nullptr);
    EXPECT_DOUBLE_EQ(h->size(), size);
    EXPECT_NE(h->family(), u"FreeSerif");
}

TEST_F(HarmonyTests, base_line_and_colour_follow_the_render_items)
{
    // baseLine gives the TextBase value until the render list holds items, and from then on it
    // gives harmonyBaseline. setColor also recolours the Parenthesis created with h as its parent.
    const double textBaseLine = h->TextBase::baseLine();
    EXPECT_DOUBLE_EQ(h->baseLine(), textBaseLine);

    Harmony::LayoutData* ld = h->mutldata();
    ld->harmonyBaseline = textBaseLine + 3.5;
    EXPECT_DOUBLE_EQ(h->baseLine(), textBaseLine);

    Parenthesis* paren = new Parenthesis(h);
    ld->renderItemList.push_back(new TextSegment(String(u"C"), draw::Font(), 0.0, 0.0));
    ld->renderItemList.push_back(new ChordSymbolParen(paren, true));
    EXPECT_DOUBLE_EQ(h->baseLine(), textBaseLine + 3.5);

    const Color red(255, 0, 0);
    h->setColor(red);
    EXPECT_EQ(h->color(), red);
    EXPECT_EQ(paren->color(), red);
    // Clears the render items, which the test pushed by hand, before TearDown deletes h.
    ld->clearRenderItems();
}

// ---------------------------------------------------------------------------
// Chord symbols in a score: durations, the realising chain, figured bass, fretboard frames
// ---------------------------------------------------------------------------

#include "engraving/dom/fbox.h"
#include "engraving/dom/figuredbass.h"
#include "engraving/dom/quenor.h"
#include "engraving/dom/select.h"
#include "engraving/dom/system.h"
#include "scoreops_testscore.h"

using namespace tes::engraving;

// One staff, two 4/4 measures of quarter chords; chord symbols at m0 beat 0, m0 beat 2 and
// m1 beat 1.
class HarmonyInScoreTests : public scoreopstest::ScoreOpsFixture
{
protected:
    void SetUp() override
    {
        build({ 1 }, 2);
        // Segment lengths as the measure set-up gives them: a quarter each.
        for (Segment* s = score->firstMeasure()->first(SegmentType::ChordRest); s; s = s->next1(SegmentType::ChordRest)) {
            s->setTicks(Fraction(1, 4));
        }
        h1 = addHarmony(0, 0);
        h2 = addHarmony(0, 2);
        h3 = addHarmony(1, 1);
    }

    Harmony* addHarmony(int m, int beat)
    {
        Segment* s = crSegment(m, beat);
        Harmony* h = Factory::createHarmony(s);
        h->setTrack(0);
        s->add(h);
        return h;
    }

    Harmony* h1 = nullptr;
    Harmony* h2 = nullptr;
    Harmony* h3 = nullptr;
};

TEST_F(HarmonyInScoreTests, time_till_the_next_chord_symbol_follows_the_voice_and_the_measure_end)
{
    struct Row {
        const char* what;
        Harmony* h;
        int utick;
        bool stop;
        int ticks;
    };
    const Row rows[] = {
        { "to the next in the measure", h1, 0, false, 960 },
        { "across the bar line", h2, 960, false, 1440 },
        { "stopped at the measure end", h2, 960, true, 960 },
        { "the last one runs to the end of the score", h3, 2400, false, 1440 },
    };
    for (const Row& r : rows) {
        EXPECT_EQ(r.h->ticksTillNext(r.utick, r.stop).ticks(), r.ticks) << r.what;
    }
    // A chord symbol without a segment has no next one.
    Harmony* loose = Factory::createHarmony(crSegment(0, 1));
    loose->setParent(nullptr);
    EXPECT_EQ(loose->ticksTillNext(0), Fraction(-1, 1));
    delete loose;
}

TEST_F(HarmonyInScoreTests, a_changed_chord_symbol_marks_the_earlier_ones_for_realising_again)
{
    for (Harmony* h : { h1, h2, h3 }) {
        h->realizedHarmony().cascadeDirty(false);
    }
    // Marking the last symbol also marks every earlier one on the staff. Clearing all three first
    // keeps that visible.
    h3->realizedHarmony().cascadeDirty(true);
    EXPECT_TRUE(h3->realizedHarmony().dirty());
    EXPECT_TRUE(h2->realizedHarmony().dirty());
    EXPECT_TRUE(h1->realizedHarmony().dirty());

    // Marking the first one reaches nothing later.
    for (Harmony* h : { h1, h2, h3 }) {
        h->realizedHarmony().cascadeDirty(false);
    }
    h1->realizedHarmony().cascadeDirty(true);
    EXPECT_FALSE(h2->realizedHarmony().dirty());
    EXPECT_FALSE(h3->realizedHarmony().dirty());
}

TEST_F(HarmonyInScoreTests, figured_bass_needs_a_selected_note_or_rest_and_is_made_once)
{
    // The error is a static shared across tests, so it is reset before and after. Without a
    // selection, addFiguredBass returns null and records NO_NOTE_FIGUREDBASS_SELECTED. Once the
    // note at m0 beat 1 is selected, the figured bass lands on that segment and becomes the
    // selection. Asking again, from it or from the note, returns the same object.
    Quenor::_error = TsError::TS_NO_ERROR;
    EXPECT_EQ(score->addFiguredBass(), nullptr);
    EXPECT_EQ(Quenor::_error, TsError::NO_NOTE_FIGUREDBASS_SELECTED);

    score->select(note(0, 1, 0), SelectType::SINGLE, 0);
    FiguredBass* fb = score->addFiguredBass();
    ASSERT_NE(fb, nullptr);
    EXPECT_EQ(fb->explicitParent(), crSegment(0, 1));
    EXPECT_EQ(score->selection().element(), fb);
    // With the figured bass selected, and again from the note: the same one.
    EXPECT_EQ(score->addFiguredBass(), fb);
    score->select(note(0, 1, 0), SelectType::SINGLE, 0);
    EXPECT_EQ(score->addFiguredBass(), fb);
    Quenor::_error = TsError::TS_NO_ERROR;
}

TEST_F(HarmonyInScoreTests, playing_time_by_duration_kind)
{
    // h2 at m0 beat 2; h3 at m1 beat 1.
    const RealizedHarmony& r = h2->realizedHarmony();
    // From utick 960 the segment lasts a quarter. The next symbol, h3 at 2400, is 1440 ticks away,
    // which is 3/4. The measure end at 1920 is 960 ticks away, which is 1/2.
    EXPECT_EQ(r.getActualDuration(960, HDuration::SEGMENT_DURATION), Fraction(1, 4));
    EXPECT_EQ(r.getActualDuration(960, HDuration::UNTIL_NEXT_CHORD_SYMBOL), Fraction(3, 4));
    EXPECT_EQ(r.getActualDuration(960, HDuration::STOP_AT_MEASURE_END), Fraction(1, 2));
    // Without a kind of its own the item's setting decides.
    h2->realizedHarmony().setDuration(HDuration::SEGMENT_DURATION);
    EXPECT_EQ(r.getActualDuration(960), Fraction(1, 4));
    h2->realizedHarmony().setDuration(HDuration::STOP_AT_MEASURE_END);
    EXPECT_EQ(r.getActualDuration(960), Fraction(1, 2));
}

TEST_F(HarmonyInScoreTests, a_new_figured_bass_lasts_to_the_next_chord_or_rest_or_the_end_of_the_score)
{
    bool isNew = false;
    // A zero length means "up to the next chord or rest". That is a quarter at m0 beat 1, and also
    // a quarter at the last beat, which reaches the score end.
    FiguredBass* mid = FiguredBass::addFiguredBassToSegment(crSegment(0, 1), 0, Fraction(0, 1), &isNew);
    ASSERT_NE(mid, nullptr);
    EXPECT_TRUE(isNew);
    EXPECT_EQ(mid->ticks(), Fraction(1, 4));
    EXPECT_TRUE(mid->onNote());
    EXPECT_EQ(mid->explicitParent(), crSegment(0, 1));

    FiguredBass* last = FiguredBass::addFiguredBassToSegment(crSegment(1, 3), 0, Fraction(0, 1), &isNew);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->ticks(), Fraction(1, 4));
    delete mid;
    delete last;

    // Only rests at the segment: not on a note.
    Segment* s = crSegment(1, 2);
    ChordRest* c = s->cr(0);
    s->remove(c);
    delete c;
    addRest(s, 0, Fraction(1, 4));
    FiguredBass* onRest = FiguredBass::addFiguredBassToSegment(s, 0, Fraction(0, 1), &isNew);
    ASSERT_NE(onRest, nullptr);
    EXPECT_FALSE(onRest->onNote());
    delete onRest;
}

TEST_F(HarmonyInScoreTests, an_added_figured_bass_shortens_the_one_before_it)
{
    bool isNew = false;
    FiguredBass* first = FiguredBass::addFiguredBassToSegment(crSegment(0, 0), 0, Fraction(0, 1), &isNew);
    // The first figured bass is given a whole note and added to its segment. Adding a second at
    // beat 2 trims the first to end there, which leaves half a note.
    first->setTicks(Fraction(1, 1));
    crSegment(0, 0)->add(first);
    FiguredBass* second = FiguredBass::addFiguredBassToSegment(crSegment(0, 2), 0, Fraction(1, 4), &isNew);
    EXPECT_EQ(first->ticks(), Fraction(1, 2));
    delete second;
}

// The score's fretboard-diagram frame is its first one; only that one is rebuilt.
TEST_F(HarmonyInScoreTests, the_first_fretboard_frame_is_rebuilt)
{
    System* sys = score->rootItem()->dummy()->system();
    FBox* a = Factory::createFBox(sys);
    FBox* b = Factory::createFBox(sys);
    score->measures()->append(a);
    score->measures()->append(b);
    // Both flags are cleared first, so the result shows which frame rebuildFretBox reached.
    a->setNeedsRebuild(false);
    b->setNeedsRebuild(false);
    score->rebuildFretBox();
    EXPECT_TRUE(a->needsRebuild());
    EXPECT_FALSE(b->needsRebuild());
}

// ---------------------------------------------------------------------------
// Writing chord symbols
// ---------------------------------------------------------------------------

#include <memory>
#include <string>
#include "global/io/buffer.h"
#include "engraving/dom/fretdiagram.h"
#include "engraving/dom/hchord.h"
#include "engraving/rw/read460/readcontext.h"
#include "engraving/rw/read460/tread.h"
#include "engraving/rw/write/twrite.h"
#include "engraving/rw/write/writecontext.h"
#include "engraving/rw/xmlreader.h"
#include "engraving/rw/xmlwriter.h"

using namespace tes::engraving;

namespace {
class HarmonyWriteTests : public scoreopstest::ScoreOpsFixture
{
protected:
    void SetUp() override
    {
        build({ 1 }, 1);
        // testMode is saved before being set and is restored in TearDown, so later tests see the
        // value it had before.
        m_testMode = Quenor::testMode;
        Quenor::testMode = true;
    }
    void TearDown() override { Quenor::testMode = m_testMode; }

    // Symbols are created on the first segment but held in m_owned instead of being added, so they
    // are freed with the fixture.
    Harmony* newHarmony()
    {
        Harmony* h = Factory::createHarmony(crSegment(0, 0));
        h->setTrack(0);
        m_owned.emplace_back(h);
        return h;
    }

    // -9 is passed where a case wants no root or no bass.
    static HarmonyInfo* chord(Score* s, int root, int bass, const char16_t* name, int id = 0)
    {
        HarmonyInfo* info = new HarmonyInfo(s);
        info->setRootTpc(root);
        info->setBassTpc(bass);
        info->setTextName(name);
        info->setId(id);
        return info;
    }

    // Writes the item into an in-memory buffer through TWrite and returns the raw bytes as a
    // string, so that tests can search the markup.
    std::string write(const EngravingItem* item)
    {
        orva::ByteArray data;
        orva::io::Buffer buf(&data);
        buf.open(orva::io::IODevice::WriteOnly);
        XmlWriter xml(&buf);
        write::WriteContext ctx(score.get());
        write::TWrite::writeItem(item, xml, ctx);
        xml.flush();
        return std::string(reinterpret_cast<const char*>(data.constData()), data.size());
    }

    std::vector<std::unique_ptr<EngravingItem> > m_owned;
    bool m_testMode = false;
};
}

TEST_F(HarmonyWriteTests, chord_parts_and_degrees_write_only_what_they_hold)
{
    struct Case {
        const char* what;
        int root;
        int bass;
        const char16_t* name;
        int id;
        std::vector<std::string> present;
        std::vector<std::string> absent;
    };
    // Only the first row, which has a root, writes the id as extension. Without a root the name is
    // written even when it is empty. With a root, an empty name is left out.
    const Case cases[] = {
        { "root, bass, name and id", 14, 18, u"m7", 5,
          { "<extension>5</extension>", "<name>m7</name>", "<root>14</root>", "<bass>18</bass>" }, {} },
        { "no root and no bass: only the name, also an empty one", -9, -9, u"", 5,
          { "<name></name>" }, { "<extension>", "<root>", "<bass>" } },
        { "a root without a name", 14, -9, u"", 0,
          { "<root>14</root>" }, { "<name>", "<bass>", "<extension>" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Harmony* h = newHarmony();
        h->appendChord(chord(score.get(), c.root, c.bass, c.name, c.id));
        h->addDegree(HDegree(9, 0, HDegreeType::ADD));
        h->addDegree(HDegree(5, 1, HDegreeType::UNDEF));
        const std::string out = write(h);
        for (const std::string& p : c.present) {
            EXPECT_NE(out.find(p), std::string::npos) << p << "\n" << out;
        }
        for (const std::string& a : c.absent) {
            EXPECT_EQ(out.find(a), std::string::npos) << a << "\n" << out;
        }
        // The added ninth is written, the undefined degree is not; the text itself never is.
        EXPECT_NE(out.find("<degree-value>9</degree-value>"), std::string::npos);
        EXPECT_NE(out.find("<degree-type>add</degree-type>"), std::string::npos);
        EXPECT_EQ(out.find("<degree-value>5</degree-value>"), std::string::npos);
        EXPECT_EQ(out.find("<text>"), std::string::npos);
    }
}

TEST_F(HarmonyWriteTests, a_chord_symbol_without_chords_writes_nothing)
{
    // A symbol with no chord records writes nothing at all, not even an empty element.
    EXPECT_EQ(write(newHarmony()), "");
}

TEST_F(HarmonyWriteTests, a_written_chord_symbol_reads_back_with_the_same_chords)
{
    Harmony* h = newHarmony();
    h->appendChord(chord(score.get(), 16, 14, u"7"));
    h->setRootCase(NoteCaseType::LOWER);
    h->addDegree(HDegree(11, 1, HDegreeType::ALTER));
    const std::string out = write(h);

    Harmony* back = newHarmony();
    XmlReader e(orva::ByteArray(out.data(), out.size()));
    // Moves the reader onto the outer element before TRead reads it back into a second symbol.
    ASSERT_TRUE(e.readNextStartElement());
    read460::ReadContext ctx(score.get());
    read460::TRead::read(back, e, ctx);
    ASSERT_EQ(back->chords().size(), 1u);
    EXPECT_EQ(back->chords()[0]->rootTpc(), 16);
    EXPECT_EQ(back->chords()[0]->bassTpc(), 14);
    EXPECT_EQ(back->chords()[0]->textName(), u"7");
    EXPECT_EQ(back->rootCase(), NoteCaseType::LOWER);
    ASSERT_EQ(back->degreeList().size(), 1u);
    EXPECT_EQ(back->degreeList()[0].value(), 11);
    EXPECT_EQ(back->degreeList()[0].type(), HDegreeType::ALTER);
}

TEST_F(HarmonyWriteTests, a_fret_diagram_writes_its_chord_symbol_before_its_strings)
{
    FretDiagram* fd = Factory::createFretDiagram(crSegment(0, 0));
    fd->setTrack(0);
    m_owned.emplace_back(fd);
    Harmony* h = Factory::createHarmony(crSegment(0, 0));
    h->appendChord(chord(score.get(), 14, -9, u""));
    // The chord symbol is a child of the fret diagram, yet its element must come before the
    // fretDiagram element.
    fd->add(h);
    const std::string out = write(fd);
    const size_t harmony = out.find("<Harmony");
    ASSERT_NE(harmony, std::string::npos) << out;
    EXPECT_LT(harmony, out.find("<fretDiagram"));
}
