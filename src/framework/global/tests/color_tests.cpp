/*
 * Tests Color, a packed ARGB value with a separate validity flag. Reading text accepts '#'
 * followed by 3, 6 or 8 hex digits with alpha last; toString writes the alpha pair only when the
 * colour is not opaque. Setters refuse out-of-range channels by clearing the flag and leaving the
 * packed value unchanged, and applyTint blends toward white. Conversions to and from QColor are
 * checked last.
 */
#include <gtest/gtest.h>

#include <limits>

#include <QColor>

#include "global/types/color.h"
#include "global/types/string.h"

using namespace orva;

TEST(ColorTests, default_and_constants)
{
    const Color c;
    EXPECT_FALSE(c.isValid());
    // rgba() packs alpha in the top byte, then red, green and blue: the default colour is opaque
    // black but not valid, so it differs from BLACK while neither orders before the other.
    EXPECT_EQ(c.rgba(), 0xFF000000u);
    EXPECT_NE(c, Color::BLACK); // same packed value, different flag
    EXPECT_FALSE(c < Color::BLACK);
    EXPECT_FALSE(Color::BLACK < c);
    EXPECT_TRUE(Color::BLACK.isValid());
    // transparent is white with alpha 0, and its text puts the alpha pair last.
    EXPECT_EQ(Color::transparent.rgba(), 0x00FFFFFFu);
    EXPECT_EQ(Color::transparent.toString(), "#FFFFFF00");
}

TEST(ColorTests, reading_text)
{
    struct Case {
        const char* text;
        bool valid;
        uint32_t rgba;
        const char* label;
    };
    // A failed parse leaves the default packed value 0xFF000000 and clears validity; the short
    // form doubles each digit, so "#f00" reads as FF0000.
    const Case cases[] = {
        { "#f00", true, 0xFFFF0000u, "short form" },
        { "#FF0000", true, 0xFFFF0000u, "six digits" },
        { "#0a0B0c", true, 0xFF0A0B0Cu, "mixed case" },
        { "#FF000080", true, 0x80FF0000u, "eight digits, alpha last" },
        { "#12345", false, 0xFF000000u, "length 6" },
        { "#GG0000", false, 0xFF000000u, "not hexadecimal" },
        { "red", false, 0xFF000000u, "no colour names" },
        { "", false, 0xFF000000u, "empty" },
        { "FF0000", false, 0xFF000000u, "no number sign" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const Color color = Color::fromString(c.text);
        EXPECT_EQ(color.isValid(), c.valid);
        EXPECT_EQ(color.rgba(), c.rgba);
        EXPECT_EQ(Color(c.text), color);
        EXPECT_EQ(Color::fromString(String::fromUtf8(c.text)), color);
    }

    Color kept = Color::RED;
    // A failed parse on an existing colour clears the flag but keeps its packed value.
    kept.setNamedColor("#GG0000");
    EXPECT_FALSE(kept.isValid());
    EXPECT_EQ(kept.rgba(), 0xFFFF0000u); // packed value kept

    // A null text leaves the colour as it was; it is invalid here only because of the failed parse
    // above.
    kept.setNamedColor(static_cast<const char*>(nullptr));
    EXPECT_FALSE(kept.isValid()); // a null text changes nothing
}

TEST(ColorTests, translucent_colour_survives_a_round_trip_through_text)
{
    Color c(255, 0, 0, 0x80);
    EXPECT_EQ(c.toString(), "#FF000080");
    EXPECT_EQ(Color::fromString(c.toString()), c);

    Color clear = Color::WHITE;
    clear.setAlpha(0);
    EXPECT_EQ(Color::fromString(clear.toString()), clear);
    EXPECT_EQ(Color::fromString(Color::transparent.toString()), Color::transparent);
}

TEST(ColorTests, channel_setters)
{
    Color c = Color::BLACK;
    c.setRed(200);
    c.setGreen(100);
    c.setBlue(50);
    EXPECT_EQ(c.toString(), "#C86432");
    EXPECT_TRUE(c.isValid());

    // Out-of-range values are not clamped: the channel keeps its old value and the colour stays
    // invalid until a later valid set.
    c.setAlpha(256);
    EXPECT_FALSE(c.isValid());
    EXPECT_EQ(c.alpha(), 255);
    c.setRed(-1);
    EXPECT_EQ(c.red(), 200);

    c.setAlpha(0);
    EXPECT_TRUE(c.isValid());
    EXPECT_EQ(c.toString(), "#C8643200");

    // One bad channel makes setRgba change none of them, so red is still 200.
    c.setRgba(1, 2, 3, 300);
    EXPECT_FALSE(c.isValid());
    EXPECT_EQ(c.red(), 200);
    // Alpha is in the top byte: 0x11223344 gives alpha 0x11 and blue 0x44.
    c.setRgba(0x11223344u);
    EXPECT_TRUE(c.isValid());
    EXPECT_EQ(c.alpha(), 0x11);
    EXPECT_EQ(c.blue(), 0x44);
}

TEST(ColorTests, tint_and_inversion)
{
    struct Case {
        Color in;
        double factor;
        bool valid;
        uint32_t rgba;
        const char* label;
    };
    // The tint moves each channel toward 255 by the factor: at 0.5, green 100 gives 100 + 155 ×
    // 0.5 = 177.5, stored as 0xB1 = 177. A NaN factor, or a result outside 0 to 255 in any
    // channel, clears the flag and keeps the packed value; white at factor 2 stays valid because
    // 255 + 0 × 2 = 255.
    const Case cases[] = {
        { Color(10, 20, 30), 0.0, true, 0xFF0A141Eu, "zero keeps" },
        { Color(10, 20, 30), 1.0, true, 0xFFFFFFFFu, "one gives white" },
        { Color(0, 100, 255, 7), 0.5, true, 0x077FB1FFu, "half way, alpha kept" },
        { Color(10, 20, 30), 2.0, false, 0xFF0A141Eu, "beyond white" },
        { Color::WHITE, 2.0, true, 0xFFFFFFFFu, "white stays white" },
        { Color(100, 200, 200), -1.0, false, 0xFF64C8C8u, "below zero" },
        { Color(10, 20, 30), std::numeric_limits<double>::quiet_NaN(), false, 0xFF0A141Eu, "NaN" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Color color = c.in;
        color.applyTint(c.factor);
        EXPECT_EQ(color.isValid(), c.valid);
        EXPECT_EQ(color.rgba(), c.rgba);
    }

    EXPECT_EQ(Color(10, 20, 30).inverted(), Color(225, 235, 245));
    EXPECT_EQ(Color::BLACK.inverted(), Color::WHITE);
    EXPECT_EQ(Color::RED.inverted(), Color::RED);
    // inverted() keeps alpha and gives a valid colour even from an invalid one.
    EXPECT_EQ(Color(1, 2, 3, 4).inverted().alpha(), 4);
    EXPECT_TRUE(Color().inverted().isValid());
}

TEST(ColorTests, toolkit_colours)
{
    // A QColor converts implicitly; its alpha 40 = 0x28 lands in the top byte of the packed value.
    const Color c = QColor(10, 20, 30, 40);
    EXPECT_TRUE(c.isValid());
    EXPECT_EQ(c.rgba(), 0x280A141Eu);
    EXPECT_EQ(c.toQColor(), QColor(10, 20, 30, 40));
    EXPECT_FALSE(Color::fromQColor(QColor()).isValid());
    // toQColor ignores the flag and converts the packed value, which is opaque black for a default
    // colour.
    EXPECT_EQ(Color().toQColor(), QColor(0, 0, 0)); // also for a colour that is not valid
}
