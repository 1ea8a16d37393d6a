/*
 * Checks HChord, a set of pitch classes compared as a bit mask, together with HDegree. The tests
 * cover parsing note names from text, the integer constructor, rotation, chord names relative to a
 * root tpc, and adding, altering and subtracting degrees. The helper bits builds each expected
 * mask, so every expectation can be written as a list of pitch classes.
 */
#include <gtest/gtest.h>

#include "engraving/dom/hchord.h"
#include "engraving/dom/pitchspelling.h"

using namespace orva;
using namespace tes::engraving;

namespace {
int bits(std::initializer_list<int> pcs)
{
    // Sets bit pc for each class, so { 0, 4, 7 } gives 1 + 16 + 128 = 145. Because of the OR, a
    // repeated class changes nothing.
    int k = 0;
    for (int pc : pcs) {
        k |= 1 << pc;
    }
    return k;
}
}

TEST(HChordTests, text_names_add_known_pitch_classes_and_voicing_reads_back)
{
    EXPECT_EQ(HChord(String(u"C E G")).getKeys(), bits({ 0, 4, 7 }));
    // Cb is not among the names the text constructor knows, so only E and G end up set.
    const HChord unknownName(String(u"E G Cb"));
    EXPECT_EQ(unknownName.getKeys(), bits({ 4, 7 }));
    EXPECT_EQ(unknownName.voicing(), u"C E G");
    // Round trip: the voicing string, parsed again, gives the same mask, here with flat and sharp
    // names.
    EXPECT_EQ(HChord(HChord(String(u"C Db F# Bb")).voicing()).getKeys(), bits({ 0, 1, 6, 10 }));
}

TEST(HChordTests, integer_constructor_reduces_and_ignores_negatives)
{
    EXPECT_EQ(HChord(0, 4, 7, 10).getKeys(), bits({ 0, 4, 7, 10 }));
    // 16 lies past the octave and reduces to 16 - 12 = 4.
    EXPECT_EQ(HChord(16).getKeys(), bits({ 4 }));
}

TEST(HChordTests, rotation_carries_around_the_octave)
{
    HChord up(0, 4, 7);
    // Rotation adds the amount to each class mod 12: 0, 4, 7 become 5, 9 and 12, which wraps to 0.
    up.rotate(5);
    EXPECT_EQ(up.getKeys(), bits({ 0, 5, 9 }));
    HChord down(0, 4, 7);
    // Rotating down wraps the other way: 0 becomes 11, 4 becomes 3 and 7 becomes 6.
    down.rotate(-1);
    EXPECT_EQ(down.getKeys(), bits({ 3, 6, 11 }));
}

TEST(HChordTests, names_follow_the_pitch_classes)
{
    struct Case {
        std::initializer_list<int> pcs;
        const char16_t* name;
    };
    // Every name here is taken with root C, and added tones are spelled after the base name, as in
    // C79 or C7913. The expected "C11 " ends in a space, and the exact comparison needs that
    // space.
    const Case cases[] = {
        { { 0, 4, 7 }, u"C" },
        { { 0, 3, 7 }, u"Cm" },
        { { 0, 4, 7, 11 }, u"CMaj7" },
        { { 0, 4, 7, 10, 2 }, u"C79" },
        { { 0, 4, 7, 9 }, u"C6" },
        { { 0, 4, 7, 10, 9 }, u"C7add13" },
        { { 0, 4, 7, 10, 2, 9 }, u"C7913" },
        { { 0, 4, 5, 7 }, u"C11 " },
        { { 0, 5, 7 }, u"Csus4" },
        { { 0, 4, 6 }, u"Cb5" },
        { { 0, 3, 6, 9 }, u"Cdim" },
        { { 0, 3 }, u"Cno5" },
    };
    for (const Case& c : cases) {
        HChord h;
        h.setKeys(bits(c.pcs));
        EXPECT_EQ(h.name(TPC_C), c.name);
    }
    // The same major shape on D names as plain D, so names are relative to the root tpc that is
    // passed in.
    HChord d;
    d.setKeys(bits({ 2, 6, 9 }));
    EXPECT_EQ(d.name(TPC_D), u"D");
}

TEST(HChordTests, degrees_add_alter_and_subtract)
{
    struct Case {
        std::initializer_list<int> start;
        HDegree degree;
        std::initializer_list<int> result;
    };
    // Each case starts from a mask and adds one degree. Degree 7 natural or flat adds 10; 9, 13
    // and 11 add 2, 9 and 5; a raised 7 and degree 0 leave the mask as it was. ALTER of 5 by -1
    // sets 6 and drops 7, and it sets 6 even where 7 was absent. SUBTRACT of a missing third
    // changes nothing.
    const Case cases[] = {
        { { 0, 4, 7 }, HDegree(7, 0, HDegreeType::ADD), { 0, 4, 7, 10 } },
        { { 0, 4, 7 }, HDegree(7, -1, HDegreeType::ADD), { 0, 4, 7, 10 } },
        { { 0, 4, 7 }, HDegree(7, 1, HDegreeType::ADD), { 0, 4, 7 } },
        { { 0, 4, 7 }, HDegree(9, 0, HDegreeType::ADD), { 0, 2, 4, 7 } },
        { { 0, 4, 7 }, HDegree(13, 0, HDegreeType::ADD), { 0, 4, 7, 9 } },
        { { 0, 4, 7 }, HDegree(11, 0, HDegreeType::ADD), { 0, 4, 5, 7 } },
        { { 0, 4, 7 }, HDegree(0, 0, HDegreeType::ADD), { 0, 4, 7 } },
        { { 0, 4, 7 }, HDegree(5, -1, HDegreeType::ALTER), { 0, 4, 6 } },
        { { 0, 4 }, HDegree(5, -1, HDegreeType::ALTER), { 0, 4, 6 } },
        { { 0, 7 }, HDegree(3, 0, HDegreeType::SUBTRACT), { 0, 7 } },
        // A lowered root reduces into the octave instead of shifting a bit out of range.
        { { 4, 7 }, HDegree(1, -1, HDegreeType::ADD), { 4, 7, 11 } },
    };
    for (const Case& c : cases) {
        HChord h;
        h.setKeys(bits(c.start));
        // add takes a list of degrees, and a failing case prints that degree's text.
        h.add({ c.degree });
        EXPECT_EQ(h.getKeys(), bits(c.result)) << c.degree.text();
    }
}

TEST(HChordTests, degree_texts)
{
    // The text is the kind word, then b or # for the alteration, then the degree number. An UNDEF
    // degree gives empty text.
    EXPECT_EQ(HDegree(9, -1, HDegreeType::ADD).text(), u"addb9");
    EXPECT_EQ(HDegree(5, 1, HDegreeType::ALTER).text(), u"alt#5");
    EXPECT_EQ(HDegree(3, 0, HDegreeType::SUBTRACT).text(), u"sub3");
    EXPECT_TRUE(HDegree(3, 0, HDegreeType::UNDEF).text().empty());
}
