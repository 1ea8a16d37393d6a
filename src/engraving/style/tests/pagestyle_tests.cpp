/*
 * Checks the page accessors over an MStyle. PageSizeGetAccessor only reads, and
 * PageSizeSetAccessor both writes and reads. Both work directly on the style, so a getter built
 * after a write sees it. The tests pin the built-in page, show that each setter touches exactly
 * one key, and show that width and printable width are independent. They also cover the two-sided
 * setting crossing between a bool key and a 1.0/0.0 real, and a new spatium rescaling lengths kept
 * in spatium units.
 */
#include <gtest/gtest.h>

#include "engraving/style/pagestyle.h"
#include "engraving/style/style.h"

using namespace tes::engraving;

TEST(PageStyleTests, built_in_page_of_an_empty_style)
{
    // A fresh style holds no values of its own, so every getter falls back to the table defaults:
    // 210/25.4, 297/25.4 and 180/25.4, and 15/25.4 for each margin.
    MStyle style;
    const PageSizeGetAccessor page(style);
    EXPECT_EQ(page.width(), 8.267716535433072);
    EXPECT_EQ(page.height(), 11.692913385826772);
    EXPECT_EQ(page.printableWidth(), 7.086614173228347);
    for (double margin : { page.evenTopMargin(), page.evenBottomMargin(), page.evenLeftMargin(), page.oddTopMargin(),
                           page.oddBottomMargin(), page.oddLeftMargin() }) {
        EXPECT_EQ(margin, 0.5905511811023623);
    }
    // The two-sided default is true, handed out as the real 1.0.
    EXPECT_EQ(page.twosided(), 1.0);
    EXPECT_EQ(page.spatium(), 82.67716535433071);
}

// Each write lands as a real under its own key only, and both accessors read it back.
TEST(PageStyleTests, each_write_reaches_its_own_key)
{
    using Setter = void (PageSizeSetAccessor::*)(double);
    using Getter = double (PageSizeGetAccessor::*)() const;
    struct Case {
        Setter set;
        Getter get;
        Sid sid;
        const char* label;
    };
    const Case cases[] = {
        { &PageSizeSetAccessor::setWidth, &PageSizeGetAccessor::width, Sid::pageWidth, "width" },
        { &PageSizeSetAccessor::setHeight, &PageSizeGetAccessor::height, Sid::pageHeight, "height" },
        { &PageSizeSetAccessor::setPrintableWidth, &PageSizeGetAccessor::printableWidth, Sid::pagePrintableWidth, "printable" },
        { &PageSizeSetAccessor::setEvenTopMargin, &PageSizeGetAccessor::evenTopMargin, Sid::pageEvenTopMargin, "even top" },
        { &PageSizeSetAccessor::setEvenBottomMargin, &PageSizeGetAccessor::evenBottomMargin, Sid::pageEvenBottomMargin,
          "even bottom" },
        { &PageSizeSetAccessor::setEvenLeftMargin, &PageSizeGetAccessor::evenLeftMargin, Sid::pageEvenLeftMargin, "even left" },
        { &PageSizeSetAccessor::setOddTopMargin, &PageSizeGetAccessor::oddTopMargin, Sid::pageOddTopMargin, "odd top" },
        { &PageSizeSetAccessor::setOddBottomMargin, &PageSizeGetAccessor::oddBottomMargin, Sid::pageOddBottomMargin,
          "odd bottom" },
        { &PageSizeSetAccessor::setOddLeftMargin, &PageSizeGetAccessor::oddLeftMargin, Sid::pageOddLeftMargin, "odd left" },
        { &PageSizeSetAccessor::setSpatium, &PageSizeGetAccessor::spatium, Sid::spatium, "spatium" },
    };
    // Each case starts from its own fresh style, so a write from an earlier case cannot leak into
    // a later check.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        MStyle style;
        // A second, never-written style gives the default of every other key to compare against.
        const MStyle untouched;
        PageSizeSetAccessor setter(style);
        (setter.*c.set)(99.5);
        // A getter built after the write must read the same value, because both accessors go to
        // the style itself.
        EXPECT_EQ((PageSizeGetAccessor(style).*c.get)(), 99.5);
        EXPECT_EQ(style.value(c.sid), PropertyValue(99.5));
        for (Sid other : { Sid::pageWidth, Sid::pageHeight, Sid::pagePrintableWidth, Sid::pageEvenTopMargin,
                           Sid::pageEvenBottomMargin, Sid::pageEvenLeftMargin, Sid::pageOddTopMargin,
                           Sid::pageOddBottomMargin, Sid::pageOddLeftMargin, Sid::pageTwosided, Sid::spatium }) {
            // pageTwosided is in the list although no case writes it, so a setter that spills into
            // the two-sided key is caught as well.
            if (other != c.sid) {
                EXPECT_EQ(style.value(other), untouched.value(other)) << MStyle::valueName(other);
            }
        }
    }
}

TEST(PageStyleTests, width_leaves_the_printable_width_alone)
{
    MStyle style;
    PageSizeSetAccessor page(style);
    page.setWidth(8.5);
    EXPECT_EQ(page.width(), 8.5);
    // The printable width stays at its 180/25.4 default rather than following the new width.
    EXPECT_EQ(page.printableWidth(), 7.086614173228347);
}

// The two-sided setting is a bool: reading it as a real used to give 0 for a
// two-sided page, and writing a real into it broke its type in style files.
TEST(PageStyleTests, twosided_reads_and_writes_the_bool_setting)
{
    MStyle style;
    PageSizeSetAccessor page(style);
    EXPECT_EQ(page.twosided(), 1.0);

    // Writing 0.0 must store false and keep the key's bool type, so style files still see a bool.
    page.setTwosided(0.0);
    EXPECT_EQ(page.twosided(), 0.0);
    EXPECT_EQ(style.value(Sid::pageTwosided).type(), P_TYPE::BOOL);
    EXPECT_EQ(style.value(Sid::pageTwosided), PropertyValue(false));

    page.setTwosided(1.0);
    EXPECT_EQ(PageSizeGetAccessor(style).twosided(), 1.0);
    EXPECT_EQ(style.value(Sid::pageTwosided), PropertyValue(true));
}

TEST(PageStyleTests, new_spatium_rescales_absolute_lengths)
{
    MStyle style;
    // Values are precomputed once, before the spatium changes. valueMM is read afterwards with no
    // second precompute, so setSpatium itself must bring the derived lengths up to date.
    style.precomputeValues();
    const double sp = style.spatium();
    PageSizeSetAccessor page(style);
    page.setSpatium(2 * sp);
    // staffDistance defaults to 6.5 spatium, so its millimetre length must be 6.5 times the
    // doubled spatium.
    EXPECT_DOUBLE_EQ(style.valueMM(Sid::staffDistance), 6.5 * 2 * sp);
}
