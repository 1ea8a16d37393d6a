/*
 * Checks the two readers that take score-level elements from a score file: readScoreMetaTag for
 * metadata tags and readScoreSettingTag for score settings. Each case parses a one-element
 * document with XmlReader and moves to its start element. It then passes the element's name and
 * the reader in, and inspects the score or the read context afterwards. A reader that declines an
 * element must leave it unread, so the tests read its text afterwards to show it is still there.
 * Setting tags are offered per file generation, chosen by a ScoreSettingTags value.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "engraving/dom/masterscore.h"
#include "engraving/rw/read460/readcontext.h"
#include "engraving/rw/scoremetatags.h"
#include "engraving/rw/xmlreader.h"

using namespace tes::engraving;

// The five dedicated elements store their text under a camelCase tag, while metaTag takes its tag
// from the name attribute, as the arranger case shows.
TEST(ScoreMetaTagsTests, each_named_element_and_the_named_form_land_in_the_score_tags)
{
    struct Case {
        std::string xml;
        const char16_t* tag;
        const char16_t* value;
    };
    const Case cases[] = {
        { "<movement-number>2</movement-number>", u"movementNumber", u"2" },
        { "<movement-title>Adagio</movement-title>", u"movementTitle", u"Adagio" },
        { "<work-number>Op. 3</work-number>", u"workNumber", u"Op. 3" },
        { "<work-title>Sonata</work-title>", u"workTitle", u"Sonata" },
        { "<source>Archive</source>", u"source", u"Archive" },
        { "<metaTag name=\"arranger\">Ann</metaTag>", u"arranger", u"Ann" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xml);
        auto score = std::make_unique<MasterScore>();
        XmlReader e(orva::ByteArray(c.xml.data(), c.xml.size()));
        // readScoreMetaTag expects the reader to be on the start element already, so the case
        // stops here if the document has none.
        ASSERT_TRUE(e.readNextStartElement());
        EXPECT_TRUE(rw::readScoreMetaTag(score.get(), e.name(), e));
        EXPECT_EQ(score->metaTag(c.tag), orva::String(c.value));
    }
}

TEST(ScoreMetaTagsTests, another_element_is_left_unread)
{
    auto score = std::make_unique<MasterScore>();
    const std::string xml = "<Order>x</Order>";
    XmlReader e(orva::ByteArray(xml.data(), xml.size()));
    ASSERT_TRUE(e.readNextStartElement());
    const size_t before = score->metaTags().size();
    EXPECT_FALSE(rw::readScoreMetaTag(score.get(), e.name(), e));
    EXPECT_EQ(score->metaTags().size(), before);
    // The text is still readable, which shows the declined element was not consumed and could be
    // handed to another reader.
    EXPECT_EQ(e.readText(), orva::String(u"x"));
}

using rw::ScoreSettingTags;

namespace {
// Outcome of one readScoreSettingTag call; leftText is filled only when the element was declined.
struct SettingRead {
    bool taken = false;
    orva::String leftText;  // what the element still holds when it was not taken
};

// Offers the first element of xml to readScoreSettingTag for the given generation, and on refusal
// reads the element's text so callers can check nothing was consumed. The caller owns ctx, so
// successive calls can build up state in it, as the track list test needs.
SettingRead readSetting(MasterScore* score, read460::ReadContext& ctx, const std::string& xml, ScoreSettingTags set)
{
    XmlReader e(orva::ByteArray(xml.data(), xml.size()));
    EXPECT_TRUE(e.readNextStartElement());
    SettingRead r;
    r.taken = rw::readScoreSettingTag(score, e.name(), e, ctx, set);
    if (!r.taken) {
        r.leftText = e.readText();
    }
    return r;
}
}

TEST(ScoreSettingTagsTests, each_generation_takes_its_own_settings_and_leaves_the_later_ones)
{
    struct Case {
        const char* label;
        std::string xml;
        ScoreSettingTags set;
        bool taken;
        std::function<bool(const MasterScore&)> holds;
    };
    const Case cases[] = {
        { "view flag, 2.x", "<showInvisible>0</showInvisible>", ScoreSettingTags::Format2, true,
          [](const MasterScore& s) { return !s.showInvisible(); } },
        { "page offset, 3.x and later", "<page-offset>4</page-offset>", ScoreSettingTags::Format3AndLater, true,
          [](const MasterScore& s) { return s.pageNumberOffset() == 4; } },
        { "layout mode", "<layoutMode>line</layoutMode>", ScoreSettingTags::Format2, true,
          [](const MasterScore& s) { return s.layoutMode() == LayoutMode::LINE; } },
        { "unknown layout mode keeps the score's", "<layoutMode>spiral</layoutMode>", ScoreSettingTags::Format3AndLater,
          true, [](const MasterScore& s) { return s.layoutMode() == LayoutMode::PAGE; } },
        { "irregular-measure marks, 3.x and later", "<markIrregularMeasures>0</markIrregularMeasures>",
          ScoreSettingTags::Format3AndLater, true, [](const MasterScore& s) { return !s.markIrregularMeasures(); } },
        // 2.x files did not write it: such an element is not one of their settings.
        { "irregular-measure marks, 2.x", "<markIrregularMeasures>0</markIrregularMeasures>",
          ScoreSettingTags::Format2, false, [](const MasterScore& s) { return s.markIrregularMeasures(); } },
        { "copyright, 2.x reads it its own way", "<copyright>(c) Ann</copyright>", ScoreSettingTags::Format2, false,
          [](const MasterScore& s) { return s.metaTag(u"copyright").empty(); } },
        { "copyright, 3.x and later", "<copyright>(c) Ann</copyright>", ScoreSettingTags::Format3AndLater, true,
          // The text itself goes through the registered item reader, which this test does not set up.
          [](const MasterScore&) { return true; } },
        { "not a setting", "<Part>x</Part>", ScoreSettingTags::Format3AndLater, false,
          [](const MasterScore&) { return true; } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        auto score = std::make_unique<MasterScore>();
        read460::ReadContext ctx(score.get());
        const SettingRead r = readSetting(score.get(), ctx, c.xml, c.set);
        EXPECT_EQ(r.taken, c.taken);
        EXPECT_TRUE(c.holds(*score));
        if (!c.taken) {
            EXPECT_FALSE(r.leftText.empty()) << "an element not taken is left unread";
        }
    }
}

// With setIgnoreFileLayoutMode(true) the element is still reported as taken, so it is consumed,
// but the score keeps the layout mode it had before.
TEST(ScoreSettingTagsTests, layout_mode_is_skipped_when_the_load_ignores_it)
{
    auto score = std::make_unique<MasterScore>();
    read460::ReadContext ctx(score.get());
    ctx.setIgnoreFileLayoutMode(true);
    const LayoutMode before = score->layoutMode();
    EXPECT_TRUE(readSetting(score.get(), ctx, "<layoutMode>line</layoutMode>", ScoreSettingTags::Format2).taken);
    EXPECT_EQ(score->layoutMode(), before);
}

// The first element maps source track 4 to destination 0. The second lacks dstTrack and is still
// taken, yet adds no entry, so exactly one mapping remains; both calls must share ctx for that
// count to hold.
TEST(ScoreSettingTagsTests, track_list_maps_tracks_only_with_both_ends)
{
    auto score = std::make_unique<MasterScore>();
    read460::ReadContext ctx(score.get());
    EXPECT_TRUE(readSetting(score.get(), ctx, "<Tracklist sTrack=\"4\" dstTrack=\"0\"/>",
                            ScoreSettingTags::Format3AndLater).taken);
    EXPECT_TRUE(readSetting(score.get(), ctx, "<Tracklist sTrack=\"5\"/>", ScoreSettingTags::Format3AndLater).taken);
    ASSERT_EQ(ctx.tracks().size(), 1u);
    EXPECT_EQ(ctx.tracks().begin()->first, 4u);
    EXPECT_EQ(ctx.tracks().begin()->second, 0u);
}
