/*
 * Checks how export types are built either from file suffixes or from subtypes, how their filter
 * string is formed from the label and the suffixes, and how a list of them is searched by id and
 * turned into nested variant maps. A plain type takes its id from its first suffix. A group takes
 * its id from its first subtype and has no suffixes or label of its own.
 */
#include <gtest/gtest.h>

#include "project/types/exporttype.h"

using namespace tes::project;

TEST(ExportTypeTests, plain_types_groups_and_their_filters)
{
    const ExportType images = ExportType::makeWithSuffixes({ "png", "jpg" }, "N", "L", "p");
    EXPECT_EQ(images.id, "png");
    EXPECT_FALSE(images.hasSubtypes());
    EXPECT_EQ(images.settingsPagePath, "p");
    // The filter is the label, then each suffix written as *.suffix, separated by spaces and put
    // in parentheses. The name "N" plays no part in it.
    EXPECT_EQ(images.filter(), std::vector<std::string>({ "L (*.png *.jpg)" }));

    const ExportType pdf = ExportType::makeWithSuffixes({ "pdf" }, "PDF", "PDF file", "");
    const ExportType group = ExportType::makeWithSubtypes({ pdf, images }, "G");
    EXPECT_EQ(group.id, "pdf");
    EXPECT_TRUE(group.hasSubtypes());
    EXPECT_TRUE(group.suffixes.isEmpty());
    // With an empty label and no suffixes, the group's filter is only a space followed by empty
    // parentheses.
    EXPECT_EQ(group.filter(), std::vector<std::string>({ " ()" }));

    // The label is put in as it is, never read for places to fill.
    EXPECT_EQ(ExportType::makeWithSuffixes({ "a" }, "N", "%2x", "").filter(), std::vector<std::string>({ "%2x (*.a)" }));
    EXPECT_EQ(ExportType::makeWithSuffixes({ "a", "b" }, "N", "%1 %2", "").filter(),
              std::vector<std::string>({ "%1 %2 (*.a *.b)" }));

    // No suffixes gives an empty id, and no subtypes gives an empty name even though "G" was
    // passed.
    EXPECT_TRUE(ExportType::makeWithSuffixes({}, "N", "L", "p").id.isEmpty());
    EXPECT_TRUE(ExportType::makeWithSubtypes({}, "G").name.isEmpty());
}

TEST(ExportTypeTests, lists_find_by_exact_id_and_nest_their_maps)
{
    const ExportType pdf = ExportType::makeWithSuffixes({ "pdf" }, "PDF", "PDF file", "pdfPage");
    const ExportType png = ExportType::makeWithSuffixes({ "png" }, "PNG", "PNG image", "pngPage");
    const ExportTypeList list { pdf, ExportType::makeWithSubtypes({ png }, "Images") };

    EXPECT_TRUE(list.contains("png"));       // the group's id
    // Ids are matched exactly, so "PDF" is not found: it is the pdf type's name, not its id.
    EXPECT_FALSE(list.contains("PDF"));
    EXPECT_EQ(list.getById("png").name, "Images");
    EXPECT_TRUE(list.getById("svg").id.isEmpty());
    // Every unknown id yields a reference to one and the same empty object.
    EXPECT_EQ(&list.getById("svg"), &list.getById("mp3"));

    const QVariantList maps = list.toVariantList();
    ASSERT_EQ(maps.size(), 2);
    const QVariantMap plain = maps[0].toMap();
    // The keys come back sorted because a QVariantMap is a QMap, and a plain type still carries an
    // empty subtypes list.
    EXPECT_EQ(plain.keys(), QStringList({ "id", "name", "settingsPagePath", "subtypes" }));
    EXPECT_TRUE(plain["subtypes"].toList().isEmpty());
    const QVariantList nested = maps[1].toMap()["subtypes"].toList();
    ASSERT_EQ(nested.size(), 1);
    EXPECT_EQ(nested[0].toMap()["settingsPagePath"].toString(), "pngPage");
}
