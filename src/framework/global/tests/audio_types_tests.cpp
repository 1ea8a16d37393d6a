/*
 * Checks the audio type helpers: parsing a '|'-separated category text into a set of
 * AudioFxCategory values, the category name map, equality of AudioOutputParams (levels compared
 * with a float tolerance, everything else member by member), and how AudioSourceParams derives its
 * source type from its resource meta. The table-driven tests run each case under SCOPED_TRACE so a
 * failure names its label.
 */
#include <gtest/gtest.h>

#include <set>

#include "global/audio/audiotypes.h"

using namespace orva;
using namespace orva::audio;

TEST(AudioTypesTests, effect_categories_from_text)
{
    using C = AudioFxCategory;
    struct Case {
        const char16_t* text;
        std::set<C> expected;
        const char* label;
    };
    // The results are sets, so order and repeats in the text do not matter; any part that names no
    // known category, including an empty part between two separators, adds FxOther.
    const Case cases[] = {
        { u"", {}, "empty text: no category" },
        { u"EQ|Reverb", { C::FxEqualizer, C::FxReverb }, "two names" },
        { u"Reverb|EQ|Reverb", { C::FxEqualizer, C::FxReverb }, "repeats count once" },
        { u"eq", { C::FxOther }, "names are case-sensitive" },
        { u"EQ||Delay", { C::FxEqualizer, C::FxDelay, C::FxOther }, "an empty part is the catch-all" },
        { u"Pitch Shift", { C::FxPitchShift }, "name with a blank" },
        { u"Fx", { C::FxOther }, "the catch-all by name" },
        { u"|", { C::FxOther }, "only separators" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(audioFxCategoriesFromString(String(c.text)), c.expected);
    }

    // The size of the name map is pinned at fifteen, so adding or removing a category means
    // updating this count; the two lookups check that names, including one with a blank, are
    // stored exactly as written.
    EXPECT_EQ(AUDIO_FX_CATEGORY_TO_STRING_MAP.size(), 15u);
    EXPECT_EQ(AUDIO_FX_CATEGORY_TO_STRING_MAP.at(C::FxRestoration), String(u"Restoration"));
    EXPECT_EQ(AUDIO_FX_CATEGORY_TO_STRING_MAP.at(C::FxPitchShift), String(u"Pitch Shift"));
}

TEST(AudioTypesTests, output_params_compare_levels_with_the_float_tolerance)
{
    struct Case {
        float a;
        float b;
        bool equal;
        const char* label;
    };
    // The cases expect a tolerance that scales with the values: at zero even 1e-7 makes them
    // differ, while near 100 a difference of 1e-5 still compares equal and 1e-2 does not.
    const Case cases[] = {
        { 0.f, 0.f, true, "zeros" },
        { 0.f, 1e-7f, false, "zero equals only zero" },
        { 100.f, 100.00001f, true, "a hundred-thousandth off a hundred" },
        { 100.f, 100.01f, false, "a hundredth off a hundred" },
        { -6.f, -6.f, true, "negative" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        AudioOutputParams x;
        AudioOutputParams y;
        x.volumeDb = c.a;
        y.volumeDb = c.b;
        EXPECT_EQ(x == y, c.equal);
        // Both params are reset before each member is set, so a difference left from the previous
        // member cannot decide the next comparison.
        x = AudioOutputParams();
        y = AudioOutputParams();
        x.balance = c.a;
        y.balance = c.b;
        EXPECT_EQ(x == y, c.equal);
        x = AudioOutputParams();
        y = AudioOutputParams();
        // The aux send is built from the float under test, so the same tolerance must hold inside
        // the list of sends.
        x.auxSends = { AuxSendParams { c.a, true } };
        y.auxSends = { AuxSendParams { c.b, true } };
        EXPECT_EQ(x == y, c.equal);
    }
}

TEST(AudioTypesTests, output_params_compare_every_member)
{
    AudioFxParams reverb;
    reverb.chainOrder = 0;
    reverb.active = true;
    reverb.resourceMeta.id = "reverb";
    reverb.resourceMeta.attributes[String(u"categories")] = String(u"Reverb");
    reverb.categories = { AudioFxCategory::FxReverb };

    AudioOutputParams base;
    // fxChain is keyed by chain position, so the key is part of what is compared, not only the
    // effect stored under it.
    base.fxChain[0] = reverb;
    base.volumeDb = -3.f;
    base.auxSends = { AuxSendParams { 0.5f, true }, AuxSendParams { 0.25f, false } };

    EXPECT_EQ(base, AudioOutputParams(base));

    AudioOutputParams swapped = base;
    std::swap(swapped.auxSends[0], swapped.auxSends[1]);
    EXPECT_NE(base, swapped) << "aux sends compare in order";

    AudioOutputParams shorter = base;
    shorter.auxSends.pop_back();
    EXPECT_NE(base, shorter);

    AudioOutputParams moved = base;
    // Clearing and re-adding the same effect under key 1 keeps the content but changes the
    // position, which must make the params unequal.
    moved.fxChain.clear();
    moved.fxChain[1] = reverb;
    EXPECT_NE(base, moved) << "chain positions count";

    AudioOutputParams otherAttr = base;
    otherAttr.fxChain[0].resourceMeta.attributes[String(u"categories")] = String(u"EQ");
    EXPECT_NE(base, otherAttr);

    AudioOutputParams otherConfig = base;
    // unitConfiguration takes string keys and values, and any added entry must break equality.
    otherConfig.fxChain[0].unitConfiguration["k"] = "v";
    EXPECT_NE(base, otherConfig);

    AudioOutputParams muted = base;
    muted.muted = true;
    EXPECT_NE(base, muted);
}

TEST(AudioTypesTests, source_type_follows_the_resource_type)
{
    struct Case {
        AudioResourceType resource;
        AudioSourceType source;
    };
    // OrvaPlugin is expected to give Undefined, the same as an undefined resource, while the other
    // resource types each map to their own source type.
    const Case cases[] = {
        { AudioResourceType::Undefined, AudioSourceType::Undefined },
        { AudioResourceType::FluidSoundfont, AudioSourceType::Fluid },
        { AudioResourceType::VstPlugin, AudioSourceType::Vsti },
        { AudioResourceType::OrvaPlugin, AudioSourceType::Undefined },
        { AudioResourceType::OrvaSamplerSoundPack, AudioSourceType::OrvaSampler },
    };
    for (const Case& c : cases) {
        AudioSourceParams p;
        p.resourceMeta.type = c.resource;
        // This loop has no SCOPED_TRACE, so the resource type is streamed as an int to show which
        // case failed.
        EXPECT_EQ(p.type(), c.source) << static_cast<int>(c.resource);
    }

    AudioResourceMeta meta;
    meta.attributes[String(u"a")] = String(u"1");
    EXPECT_EQ(meta.attributeVal(String(u"a")), String(u"1"));
    // A missing key gives an empty value rather than failing.
    EXPECT_TRUE(meta.attributeVal(String(u"missing")).empty());
}
