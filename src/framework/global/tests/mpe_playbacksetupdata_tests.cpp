/*
 * Checks the text form of PlaybackSetupData and the string lookups behind it. A record prints as
 * category, a dot and the id, then optionally a dot and its subcategories joined by colons.
 * fromString reads that form back, giving a record for every input in the table, and leaves the
 * verdict to isValid. The lookup tests pin the empty, unknown and sentinel texts, and check that
 * each enumerator's text reads back to it.
 */
#include <gtest/gtest.h>

#include "global/mpe/playbacksetupdata.h"

using namespace orva;
using namespace orva::mpe;

TEST(PlaybackSetupDataTests, records_print_category_id_and_subcategories_in_value_order)
{
    // A default record prints its category text and the dot with nothing after it, since its id is
    // empty.
    EXPECT_EQ(PlaybackSetupData().toString(), String(u"undefined."));
    EXPECT_FALSE(PlaybackSetupData().isValid());

    // With no subcategories the printed form stops after the id, with no trailing dot.
    const PlaybackSetupData piano(SoundId::Piano, SoundCategory::Keyboards, {}, false);
    EXPECT_EQ(piano.toString(), String(u"keyboards.piano"));
    EXPECT_TRUE(piano.isValid());

    const PlaybackSetupData guitar(SoundId::Guitar, SoundCategory::Strings,
                                   { SoundSubCategory::Nylon, SoundSubCategory::Plucked, SoundSubCategory::Acoustic });
    // The subcategories are passed as nylon, plucked, acoustic but stored as plucked, acoustic,
    // nylon, so the constructor reorders them.
    EXPECT_EQ(guitar.subCategories, StringList({ u"plucked", u"acoustic", u"nylon" }));
    EXPECT_EQ(guitar.toString(), String(u"strings.guitar.plucked:acoustic:nylon"));
}

TEST(PlaybackSetupDataTests, text_form_is_read_as_written_and_never_fails)
{
    struct Case {
        const char16_t* text;
        SoundCategory category;
        const char16_t* id;
        StringList subCategories;
        bool valid;
    };
    // Category names are case-sensitive, so Keyboards reads as Undefined while the id is still
    // taken. Text with no dot gives no id. With four dot segments the subcategories are dropped
    // but the record stays valid, and an id of undefined makes it invalid.
    const Case cases[] = {
        { u"strings.guitar.nylon:plucked", SoundCategory::Strings, u"guitar", { u"nylon", u"plucked" }, true },
        { u"keyboards.piano", SoundCategory::Keyboards, u"piano", {}, true },
        { u"Keyboards.piano", SoundCategory::Undefined, u"piano", {}, false },
        { u"piano", SoundCategory::Undefined, u"", {}, false },
        { u"", SoundCategory::Undefined, u"", {}, false },
        { u"keyboards.piano.plucked.nylon", SoundCategory::Keyboards, u"piano", {}, true },
        { u"keyboards.undefined", SoundCategory::Keyboards, u"undefined", {}, false },
        // An id that names no sound still makes a valid record: callers ask soundIdFromString.
        { u"keyboards.Piano", SoundCategory::Keyboards, u"Piano", {}, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(String(c.text).toStdString());
        const PlaybackSetupData d = PlaybackSetupData::fromString(String(c.text));
        EXPECT_EQ(d.category, c.category);
        EXPECT_EQ(d.id, String(c.id));
        EXPECT_EQ(d.subCategories, c.subCategories);
        EXPECT_EQ(d.isValid(), c.valid);
    }
    // Unlike the constructor, fromString keeps subcategories in written order, so this text
    // round-trips unchanged.
    EXPECT_EQ(PlaybackSetupData::fromString(String(u"strings.guitar.nylon:plucked")).toString(),
              String(u"strings.guitar.nylon:plucked"));
}

TEST(PlaybackSetupDataTests, vocabulary_lookups_tell_empty_unknown_and_known_texts_apart)
{
    // The empty text and "undefined" both give Undefined, while a text that names nothing,
    // including a miscapitalised name, gives Unknown. The sentinel Last has a text of its own.
    EXPECT_EQ(soundIdFromString(String()), SoundId::Undefined);
    EXPECT_EQ(soundIdFromString(String(u"undefined")), SoundId::Undefined);
    EXPECT_EQ(soundIdFromString(String(u"Piano")), SoundId::Unknown);
    EXPECT_EQ(soundIdFromString(String(u"last")), SoundId::Last);
    EXPECT_EQ(soundIdFromString(String(u"bass_guitar")), SoundId::BassGuitar);

    EXPECT_EQ(soundCategoryFromString(String(u"undefined")), SoundCategory::Undefined);
    EXPECT_EQ(soundCategoryFromString(String()), SoundCategory::Undefined);
    EXPECT_EQ(soundCategoryFromString(String(u"last")), SoundCategory::Last);
    EXPECT_EQ(soundCategoryToString(SoundCategory::Undefined), String(u"undefined"));

    EXPECT_EQ(soundSubCategoryFromString(String()), SoundSubCategory::Undefined);
    EXPECT_EQ(soundSubCategoryFromString(String(u"Plucked")), SoundSubCategory::Unknown);
    EXPECT_EQ(soundSubCategoryFromString(String(u"last")), SoundSubCategory::Last);
    // Camel-case enumerators become lower case with underscores, and digits stay digits: FourPiece
    // is 4_piece.
    EXPECT_EQ(soundSubCategoryFromString(String(u"4_piece")), SoundSubCategory::FourPiece);
    EXPECT_EQ(soundSubCategoryFromString(String(u"in_b_flat")), SoundSubCategory::InBFlat);

    // Every enumerator has a string of its own that reads back to it.
    for (int v = -1; v <= static_cast<int>(SoundId::Last); ++v) {
        const SoundId id = static_cast<SoundId>(v);
        EXPECT_EQ(soundIdFromString(soundIdToString(id)), id) << v;
    }
    for (int v = 0; v <= static_cast<int>(SoundSubCategory::Last); ++v) {
        const SoundSubCategory sub = static_cast<SoundSubCategory>(v);
        EXPECT_EQ(soundSubCategoryFromString(soundSubCategoryToString(sub)), sub) << v;
    }
}

TEST(PlaybackSetupDataTests, an_id_holding_a_placeholder_prints_as_read)
{
    // A file's sound id text may hold "%1"; it must not take in the subcategories.
    const PlaybackSetupData d = PlaybackSetupData::fromString(String(u"keyboards.pi%1ano.grand:toy"));
    // The id must be copied verbatim: a printer that filled the %1 with the subcategories would
    // give a different text.
    EXPECT_EQ(d.id, String(u"pi%1ano"));
    EXPECT_EQ(d.toString(), String(u"keyboards.pi%1ano.grand:toy"));
    EXPECT_EQ(PlaybackSetupData::fromString(String(u"voices.%2")).toString(), String(u"voices.%2"));
}
