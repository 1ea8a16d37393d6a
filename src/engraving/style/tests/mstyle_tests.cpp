/*
 * Tests for MStyle. They cover how it stores values and falls back to the table defaults, how it
 * caches spatium settings as absolute lengths in valueMM, how it keeps the spatium positive, how
 * names map to Sid, how copies behave, and how the defaults version chooses what isDefault
 * compares against. The cache is filled by precomputeValues and kept up to date by set. Styles are
 * made on the heap through newStyle.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "engraving/style/defaultstyle.h"
#include "engraving/style/style.h"

using namespace tes::engraving;
using namespace orva;

namespace {
// The value that MStyle::defaultSpatium must return, as checked at the end of the spatium test.
// Expected lengths below are multiples of it.
const double kDefaultSpatium = 82.67716535433071;

// Indexes the table directly by Sid. This relies on styleValues being in Sid order, which the name
// round trip in the lookup test confirms for every row.
const StyleDef::StyleValue& row(Sid sid)
{
    return StyleDef::styleValues[static_cast<size_t>(sid)];
}

// An MStyle holds two tables of 1972 entries: kept off the stack.
std::unique_ptr<MStyle> newStyle()
{
    return std::make_unique<MStyle>();
}
}

TEST(MStyleTests, fresh_style_answers_table_defaults_and_no_lengths)
{
    const auto style = newStyle();
    for (const StyleDef::StyleValue& r : StyleDef::styleValues) {
        SCOPED_TRACE(MStyle::valueName(r.styleIdx()));
        // Before anything is set, value returns the table's own default object (same address), and
        // valueMM stays 0 until precomputeValues runs.
        ASSERT_EQ(&style->value(r.styleIdx()), &r.defaultValue());
        ASSERT_EQ(style->valueMM(r.styleIdx()), 0.0);
    }
}

TEST(MStyleTests, no_style_id_is_inert)
{
    const auto style = newStyle();
    EXPECT_FALSE(style->value(Sid::NOSTYLE).isValid());
    // Every style hands out the same invalid value object for NOSTYLE.
    EXPECT_EQ(&style->value(Sid::NOSTYLE), &newStyle()->value(Sid::NOSTYLE));
    EXPECT_EQ(style->valueMM(Sid::NOSTYLE), 0.0);
    EXPECT_STREQ(MStyle::valueName(Sid::NOSTYLE), "no style");

    // A full copy, so that after the NOSTYLE write every row can be compared.
    const MStyle before = *style;
    // Setting NOSTYLE must be ignored and must not write into any row.
    style->set(Sid::NOSTYLE, PropertyValue(5));
    for (const StyleDef::StyleValue& r : StyleDef::styleValues) {
        ASSERT_EQ(style->value(r.styleIdx()), before.value(r.styleIdx()));
    }
}

TEST(MStyleTests, precompute_scales_every_spatium_setting_and_nothing_else)
{
    const auto style = newStyle();
    style->precomputeValues();
    size_t spatiumRows = 0;
    for (const StyleDef::StyleValue& r : StyleDef::styleValues) {
        SCOPED_TRACE(MStyle::valueName(r.styleIdx()));
        // Only rows of type SPATIUM get a length: the default count × the default spatium. All
        // other rows stay 0.
        if (r.valueType() == P_TYPE::SPATIUM) {
            ++spatiumRows;
            ASSERT_DOUBLE_EQ(style->valueMM(r.styleIdx()), r.defaultValue().value<Spatium>().val() * kDefaultSpatium);
        } else {
            ASSERT_EQ(style->valueMM(r.styleIdx()), 0.0);
        }
    }
    // The table has 499 rows of spatium type.
    EXPECT_EQ(spatiumRows, 499u);
}

TEST(MStyleTests, spatium_change_rescales_all_cached_lengths_other_sets_only_their_own)
{
    const auto style = newStyle();
    style->precomputeValues();
    const MStyle before = *style;

    // Changing the spatium rescales every cached length. Rows at 0 stay 0, since 2 × 0 = 0.
    style->set(Sid::spatium, PropertyValue(2 * kDefaultSpatium));
    for (const StyleDef::StyleValue& r : StyleDef::styleValues) {
        SCOPED_TRACE(MStyle::valueName(r.styleIdx()));
        ASSERT_DOUBLE_EQ(style->valueMM(r.styleIdx()), 2 * before.valueMM(r.styleIdx()));
    }

    const MStyle doubled = *style;
    // With the spatium now doubled, a single setting's cache becomes 3 × 2 × the default spatium.
    style->set(Sid::staffUpperBorder, Spatium(3.0));
    EXPECT_DOUBLE_EQ(style->valueMM(Sid::staffUpperBorder), 3.0 * 2 * kDefaultSpatium);
    // A real payload on a Spatium setting is cached like a Spatium of that number.
    style->set(Sid::minNoteDistance, PropertyValue(0.5));
    EXPECT_DOUBLE_EQ(style->valueMM(Sid::minNoteDistance), 0.5 * 2 * kDefaultSpatium);
    // Only the two rows just set may differ from the doubled copy.
    for (const StyleDef::StyleValue& r : StyleDef::styleValues) {
        if (r.styleIdx() != Sid::staffUpperBorder && r.styleIdx() != Sid::minNoteDistance) {
            ASSERT_EQ(style->valueMM(r.styleIdx()), doubled.valueMM(r.styleIdx())) << MStyle::valueName(r.styleIdx());
        }
    }
}

TEST(MStyleTests, unsetting_a_spatium_setting_keeps_its_cached_length_at_the_default)
{
    const auto style = newStyle();
    style->precomputeValues();
    style->set(Sid::staffUpperBorder, Spatium(3.0));
    // An empty PropertyValue unsets the setting, and value then returns the table default object
    // itself.
    style->set(Sid::staffUpperBorder, PropertyValue());

    EXPECT_EQ(&style->value(Sid::staffUpperBorder), &row(Sid::staffUpperBorder).defaultValue());
    // The cache agrees with value(): the table default, not 0.
    EXPECT_DOUBLE_EQ(style->valueMM(Sid::staffUpperBorder), 7.0 * kDefaultSpatium);
}

TEST(MStyleTests, unsetting_the_spatium_falls_back_to_the_default_spatium)
{
    const auto style = newStyle();
    style->set(Sid::spatium, PropertyValue(100.0));
    // Unsetting the spatium restores the default spatium, and the cached lengths follow it.
    style->set(Sid::spatium, PropertyValue());
    EXPECT_DOUBLE_EQ(style->spatium(), kDefaultSpatium);
    EXPECT_DOUBLE_EQ(style->valueMM(Sid::staffUpperBorder), 7.0 * kDefaultSpatium);
}

TEST(MStyleTests, spatium_is_always_a_positive_length)
{
    struct Case {
        PropertyValue value;
        double expected;
        const char* label;
    };
    // Real, Spatium and Millimetre payloads are taken by their number. A bool payload, zero, a
    // negative number, NaN and infinity all give the default spatium instead.
    const Case cases[] = {
        { PropertyValue(), kDefaultSpatium, "unset" },
        { PropertyValue(50.0), 50.0, "real" },
        { PropertyValue(Spatium(40.0)), 40.0, "Spatium payload" },
        { PropertyValue(Millimetre(30.0)), 30.0, "Millimetre payload" },
        { PropertyValue(true), kDefaultSpatium, "bool payload" },
        { PropertyValue(0.0), kDefaultSpatium, "zero" },
        { PropertyValue(-5.0), kDefaultSpatium, "negative" },
        { PropertyValue(std::numeric_limits<double>::quiet_NaN()), kDefaultSpatium, "NaN" },
        { PropertyValue(std::numeric_limits<double>::infinity()), kDefaultSpatium, "infinite" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const auto style = newStyle();
        style->set(Sid::spatium, c.value);
        EXPECT_DOUBLE_EQ(style->spatium(), c.expected);
        // Cached lengths never collapse to 0 with the spatium.
        EXPECT_DOUBLE_EQ(style->valueMM(Sid::staffUpperBorder), 7.0 * c.expected);
    }
    EXPECT_DOUBLE_EQ(MStyle::defaultSpatium(), kDefaultSpatium);
}

TEST(MStyleTests, style_idx_finds_exact_names_only)
{
    struct Case {
        const char16_t* name;
        Sid expected;
        const char* label;
    };
    // Lookup is exact and case-sensitive. Prefixes, longer names and the empty name all give
    // NOSTYLE. The last row is kStyleCount - 1.
    const Case cases[] = {
        { u"spatium", Sid::spatium, "spatium" },
        { u"pageWidth", Sid::pageWidth, "first row" },
        { u"palmMuteEndFilledArrowWidth", static_cast<Sid>(kStyleCount - 1), "last row" },
        { u"PageWidth", Sid::NOSTYLE, "case differs" },
        { u"pageWidt", Sid::NOSTYLE, "prefix" },
        { u"pageWidthX", Sid::NOSTYLE, "longer" },
        { u"", Sid::NOSTYLE, "empty" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(MStyle::styleIdx(String(c.name)), c.expected);
    }
    for (const StyleDef::StyleValue& r : StyleDef::styleValues) {
        // Every name maps back to its own row, and valueType agrees with the table.
        ASSERT_EQ(MStyle::styleIdx(String::fromAscii(MStyle::valueName(r.styleIdx()))), r.styleIdx());
        ASSERT_EQ(MStyle::valueType(r.styleIdx()), r.valueType());
    }
}

TEST(MStyleTests, values_are_returned_as_set_without_type_checks)
{
    const auto style = newStyle();
    // set stores any payload: a string on a length setting is returned unchanged with type STRING.
    style->set(Sid::pageWidth, PropertyValue(String(u"not a length")));
    EXPECT_EQ(style->value(Sid::pageWidth), PropertyValue(String(u"not a length")));
    EXPECT_EQ(style->value(Sid::pageWidth).type(), P_TYPE::STRING);
}

TEST(MStyleTests, copies_carry_values_and_cached_lengths)
{
    const auto style = newStyle();
    // Spatium 100, so staffUpperBorder at 2 spatium caches 200. staffLowerBorder keeps its table 7
    // spatium, which gives 700 in the copy.
    style->set(Sid::spatium, PropertyValue(100.0));
    style->set(Sid::staffUpperBorder, Spatium(2.0));

    const MStyle copy = *style;
    EXPECT_EQ(copy.value(Sid::staffUpperBorder), PropertyValue(Spatium(2.0)));
    EXPECT_DOUBLE_EQ(copy.valueMM(Sid::staffUpperBorder), 200.0);
    EXPECT_DOUBLE_EQ(copy.valueMM(Sid::staffLowerBorder), 700.0);

    // Changing the original after copying leaves the copy's value at 2 spatium, so the copy does
    // not share storage.
    style->set(Sid::staffUpperBorder, Spatium(4.0));
    EXPECT_EQ(copy.value(Sid::staffUpperBorder), PropertyValue(Spatium(2.0)));
}

TEST(MStyleTests, default_style_version_is_the_defaults_version_setting)
{
    const auto style = newStyle();
    // A fresh style reports 470, taken from its Sid::defaultsVersion setting.
    EXPECT_EQ(style->defaultStyleVersion(), 470);
    style->setDefaultStyleVersion(302);
    EXPECT_EQ(style->defaultStyleVersion(), 302);
    // setDefaultStyleVersion stores the version as an int payload.
    EXPECT_EQ(style->value(Sid::defaultsVersion).type(), P_TYPE::INT);
}

TEST(MStyleTests, is_default_compares_with_the_defaults_of_the_styles_version)
{
    const MStyle& legacy = DefaultStyle::resolveStyleDefaults(302);
    // Precondition: the 3.02 legacy value must differ from the table value, or the checks below
    // would prove nothing.
    ASSERT_NE(legacy.value(Sid::minNoteDistance), row(Sid::minNoteDistance).defaultValue());

    const auto style = newStyle();
    EXPECT_TRUE(style->isDefault(Sid::minNoteDistance));
    // NOSTYLE always counts as default.
    EXPECT_TRUE(style->isDefault(Sid::NOSTYLE));

    style->setDefaultStyleVersion(302);
    // The table default is no longer the default; the legacy value is.
    EXPECT_FALSE(style->isDefault(Sid::minNoteDistance));
    style->set(Sid::minNoteDistance, legacy.value(Sid::minNoteDistance));
    // Setting the legacy value makes it the default again.
    EXPECT_TRUE(style->isDefault(Sid::minNoteDistance));

    // A version without a legacy set compares with the table.
    style->setDefaultStyleVersion(300);
    // Version 300 resolves to the base style, and the stored legacy value differs from the table
    // value, so the setting is no longer default.
    EXPECT_FALSE(style->isDefault(Sid::minNoteDistance));
}
