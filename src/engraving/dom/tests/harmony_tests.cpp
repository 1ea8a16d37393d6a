#include <gtest/gtest.h>

#include "engraving/dom/chordlist.h"
#include "engraving/dom/editdata.h"
#include "engraving/dom/factory.h"
#include "engraving/dom/harmony.h"
#include "engraving/dom/pitchspelling.h"
#include "engraving/dom/realizedharmony.h"
#include "engraving/style/style.h"

#include "item_testscore.h"

using namespace orva;
using namespace tes::engraving;
using namespace tes::engraving::tests;

namespace {
class HarmonyTests : public ItemTestScoreFixture
{
protected:
    void SetUp() override
    {
        ItemTestScoreFixture::SetUp();
        score->checkChordList();
        h = Factory::createHarmony(segment);
    }
    void TearDown() override { delete h; }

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

TEST_F(HarmonyTests, empty_text_gives_no_records)
{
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

TEST_F(HarmonyTests, copies_keep_properties_but_not_the_misspelling)
{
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
    EXPECT_EQ(intervals(u"Csus4"), (std::vector<int> { 5, 519 }));
    EXPECT_EQ(intervals(u"C7no5"), (std::vector<int> { 4, 138 }));
    EXPECT_EQ(intervals(u"C7b5"), (std::vector<int> { 4, 138, 390 }));
    EXPECT_EQ(intervals(u"Cxyz"), (std::vector<int> {}));
}

TEST_F(HarmonyTests, update_keeps_notes_for_an_invalid_root_and_same_values_mark_nothing)
{
    h->setHarmony(String(u"C"));
    RealizedHarmony& rh = h->realizedHarmony();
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
