/*
 * Tests the engraving configuration: selection colours per voice and how visibility and link state
 * change them, how colour changes are stored and announced, and the choice between Letter and A4
 * pages from PAPERSIZE and the locale. It also tests the caching of the default page size and the
 * answers given when no host services are registered. The colour tests share one settings store,
 * redirected to a temporary folder for the whole program, so each test resets the voice colours in
 * SetUp.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include <QColor>
#include <QCoreApplication>
#include <QLocale>
#include <QTemporaryDir>

#include "global/async/asyncable.h"
#include "global/settings.h"

#include "engraving/internal/engravingconfiguration.h"

using namespace tes::engraving;
using namespace orva;

namespace {
// The settings store lives in the user's folders: these tests write colours into it, so
// the whole test program is pointed at folders of its own before the store is opened.
struct EcSandboxedSettings {
    QTemporaryDir dir;

    EcSandboxedSettings()
    {
        // The third argument 1 overwrites any value already set, so the values inherited from the
        // environment are replaced.
        setenv("XDG_CONFIG_HOME", (dir.path() + "/config").toUtf8().constData(), 1);
        setenv("XDG_DATA_HOME", (dir.path() + "/data").toUtf8().constData(), 1);
        QCoreApplication::setOrganizationName("TessivaTests");
        QCoreApplication::setApplicationName("tes_engraving_tests");
    }
};
// As a namespace-scope object it is built before main, and so before any test opens the settings;
// its temporary folder lives until the program ends.
const EcSandboxedSettings ecSandbox;

// onReceive needs an Asyncable receiver; the vector records each notification as a voice index and
// a colour.
struct EcColorListener : public ivra::async::Asyncable {
    std::vector<std::pair<size_t, Color> > received;
};

class EngravingConfigurationTests : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // With a null context the configuration runs without resolved services, as in the headless
        // tests below.
        config = std::make_unique<EngravingConfiguration>(nullptr);
        config->init();
        // Every test starts from the default voice colours
        for (size_t i = 0; i < EngravingConfiguration::kVoiceColorsCount; ++i) {
            config->setSelectionColor(i, defaults[i]);
        }
    }

    // Indices 0 to 3 are voices 1 to 4, and index 4 is the all-voices colour, as the key test
    // below shows.
    const Color defaults[EngravingConfiguration::kVoiceColorsCount] = {
        Color("#0065BF"), Color("#007F00"), Color("#C53F00"), Color("#C31989"), Color("#6038FC")
    };
    std::unique_ptr<EngravingConfiguration> config;
};

std::string ecRgb(const Color& c)
{
    // Colours are compared as text, such as "0,101,191,255" for #0065BF, so a failing case prints
    // readable components; an invalid colour gets a marked suffix.
    return std::to_string(c.red()) + "," + std::to_string(c.green()) + "," + std::to_string(c.blue()) + ","
           + std::to_string(c.alpha()) + (c.isValid() ? "" : " invalid");
}
}

TEST_F(EngravingConfigurationTests, selection_colours_follow_voice_visibility_and_link_state)
{
    struct Case {
        int voice;
        bool visible;
        bool unlinked;
        const char* expected;
        const char* label;
    };
    // Tinting moves each component 0.6 of the way to 255 and drops the fraction. Green 101 becomes
    // 101 + 154 x 0.6 = 193.4, shown as 193, and the unlinked green 147 becomes 211.8, shown as
    // 211.
    const Case cases[] = {
        { 0, true, false, "0,101,191,255", "voice 1 as stored" },
        { 3, true, false, "195,25,137,255", "voice 4 as stored" },
        { 4, true, false, "96,56,252,255", "all voices" },
        { 0, false, false, "153,193,229,255", "invisible: tinted towards white by 0.6" },
        { 2, true, true, "255,147,0,255", "unlinked: the unlinked colour whatever the voice" },
        { 0, false, true, "255,211,153,255", "invisible and unlinked: the tinted unlinked colour" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(ecRgb(config->selectionColor(c.voice, c.visible, c.unlinked)), c.expected);
    }
}

TEST_F(EngravingConfigurationTests, a_voice_outside_the_table_gets_the_all_voices_colour)
{
    // A caller's fault, answered without reading past the table
    for (int voice : { 5, -1, 1000 }) {
        SCOPED_TRACE(voice);
        // Index 4 is the all-voices entry, so 5, -1 and 1000 all map to it. The highlight colour
        // is checked against that of voice 4 rather than against a literal.
        EXPECT_EQ(config->selectionColor(voice), defaults[4]);
        EXPECT_EQ(config->highlightSelectionColor(voice), config->highlightSelectionColor(4));
    }
    EXPECT_EQ(config->voiceColor(7), defaults[4]);
    // An index inside the table still reads its own entry.
    EXPECT_EQ(config->voiceColor(1), defaults[1]);
}

TEST_F(EngravingConfigurationTests, setting_a_voice_colour_stores_it_under_its_key_and_tells_once)
{
    EcColorListener listener;
    config->selectionColorChanged().onReceive(&listener, [&listener](size_t idx, const Color& c) {
        listener.received.emplace_back(idx, c);
    });

    const Color c(10, 20, 30);
    config->setSelectionColor(2, c);
    EXPECT_EQ(config->selectionColor(2), c);
    // Index 2 is stored under "voice3": the keys count voices from 1.
    EXPECT_EQ(Color::fromQColor(Settings::instance()->value(Settings::Key("engraving", "engraving/colors/voice3")).toQColor()), c);
    ASSERT_EQ(listener.received.size(), 1u);
    EXPECT_EQ(listener.received[0].first, 2u);
    EXPECT_EQ(listener.received[0].second, c);

    // The same colour again changes nothing, so nothing is told
    config->setSelectionColor(2, c);
    EXPECT_EQ(listener.received.size(), 1u);

    config->setSelectionColor(4, c);
    // The last index has its own key rather than "voice5".
    EXPECT_EQ(Color::fromQColor(Settings::instance()->value(Settings::Key("engraving", "engraving/colors/allVoicesColor")).toQColor()), c);
    ASSERT_EQ(listener.received.size(), 2u);
    EXPECT_EQ(listener.received[1].first, 4u);
}

TEST_F(EngravingConfigurationTests, stored_colours_carry_no_alpha)
{
    config->setSelectionColor(1, Color(10, 20, 30, 128));
    // An alpha of 128 is dropped on the way in and read back as fully opaque 255.
    EXPECT_EQ(ecRgb(config->selectionColor(1)), "10,20,30,255");
}

TEST(EngravingConfigurationPageSizeTests, papersize_variable_and_locale_choose_letter_or_a4)
{
    // A4 is 210 x 297 mm, about 8.27 x 11.69 inches; the bounds allow for rounding rather than
    // fixing one conversion.
    const orva::SizeF a4 = EngravingConfiguration::pageSizeFor("a4", QLocale::Germany);
    EXPECT_GT(a4.width(), 8.2);
    EXPECT_LT(a4.width(), 8.3);
    EXPECT_GT(a4.height(), 11.6);
    EXPECT_LT(a4.height(), 11.7);

    struct Case {
        const char* env;
        QLocale::Territory territory;
        bool letter;
        const char* label;
    };
    // A null env means the variable is unset, and only then does the territory decide.
    const Case cases[] = {
        { "letter", QLocale::Germany, true, "\"letter\" in any locale" },
        { "Letter", QLocale::UnitedStates, false, "the match is case-sensitive" },
        { "", QLocale::UnitedStates, false, "set but empty: A4 even in the United States" },
        { nullptr, QLocale::UnitedStates, true, "unset, United States" },
        { nullptr, QLocale::Canada, true, "unset, Canada" },
        { nullptr, QLocale::Philippines, true, "unset, Philippines" },
        { nullptr, QLocale::Germany, false, "unset, Germany" },
        { nullptr, QLocale::AnyTerritory, false, "unset, unknown territory" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const orva::SizeF s = EngravingConfiguration::pageSizeFor(c.env, c.territory);
        if (c.letter) {
            EXPECT_DOUBLE_EQ(s.width(), 8.5);
            EXPECT_DOUBLE_EQ(s.height(), 11.0);
        } else {
            // Every A4 result must equal the German A4 size exactly.
            EXPECT_EQ(s, a4);
        }
    }
}

TEST(EngravingConfigurationPageSizeTests, the_default_page_size_is_fixed_at_its_first_call)
{
    EngravingConfiguration config(nullptr);
    const orva::SizeF first = config.defaultPageSize();
    // The variable is saved so it can be restored, so later tests do not depend on running after
    // this one.
    const char* old = std::getenv("PAPERSIZE");
    const std::string saved = old ? old : "";
    const bool letterNow = first.width() == 8.5;
    // The opposite paper size would change the answer if it were computed anew. A second object
    // giving the same answer shows that the value is kept beyond one instance.
    setenv("PAPERSIZE", letterNow ? "a4" : "letter", 1);
    EXPECT_EQ(config.defaultPageSize(), first);
    EXPECT_EQ(EngravingConfiguration(nullptr).defaultPageSize(), first);
    if (old) {
        setenv("PAPERSIZE", saved.c_str(), 1);
    } else {
        unsetenv("PAPERSIZE");
    }
}

TEST(EngravingConfigurationFallbacksTests, without_host_services_the_answers_are_those_of_a_headless_program)
{
    // The preview registers no user interface, accessibility or tablature-import service
    EngravingConfiguration config(nullptr);
    EXPECT_FALSE(config.canLayoutIcons());
    EXPECT_TRUE(config.iconsFontFamily().empty());
    EXPECT_EQ(config.guiScaling(), 1.0);
    EXPECT_EQ(config.fontPrimaryColor(), Color::BLACK);
    EXPECT_FALSE(config.isAccessibleEnabled());
    EXPECT_FALSE(config.negativeFretsAllowed());
    EXPECT_FALSE(config.minDistanceForPartialSkylineCalculated());
    EXPECT_FALSE(config.specificSlursLayoutWorkaround());
    // The setter is accepted, but without the import service the getter still answers false.
    config.setPreferSameStringForTranspose(true);
    EXPECT_FALSE(config.preferSameStringForTranspose());
    // The image size limit holds with no services as well.
    EXPECT_EQ(config.maxScaledImageDim(), 4096);
}

TEST(EngravingConfigurationFallbacksTests, the_lasso_colour_text_is_read_alpha_first)
{
    // "#00323200": alpha 0, red 0x32, green 0x32, blue 0; a transparent fill
    EXPECT_EQ(ecRgb(EngravingConfiguration(nullptr).lassoColor()), "50,50,0,0");
}
