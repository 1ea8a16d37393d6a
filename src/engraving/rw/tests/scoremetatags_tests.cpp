#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engraving/dom/masterscore.h"
#include "engraving/rw/scoremetatags.h"
#include "engraving/rw/xmlreader.h"

using namespace tes::engraving;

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
    EXPECT_EQ(e.readText(), orva::String(u"x"));
}
