/*
 * Implements the lookups and comparisons declared for the audio parameter types: attribute lookup
 * on resource metadata, field-by-field equality for effect, send, output and source parameters,
 * the category-name table with its parser, and the mapping from resource type to source type.
 * Float levels are compared with RealIsEqual, and every other field uses its own equality
 * operator.
 */
#include "audiotypes.h"

#include "global/realfn.h"

using namespace orva;
using namespace orva::audio;

const String& AudioResourceMeta::attributeVal(const String& key) const
{
    // A function-local static lets a missing key return a reference that outlives the call;
    // returning a temporary here would leave the caller with a dangling reference.
    static const String empty;
    auto it = attributes.find(key);
    return it == attributes.end() ? empty : it->second;
}

bool AudioResourceMeta::operator==(const AudioResourceMeta& other) const
{
    return id == other.id
           && vendor == other.vendor
           && type == other.type
           && hasNativeEditorSupport == other.hasNativeEditorSupport
           && attributes == other.attributes;
}

// Each category maps to one display name. audioFxCategoriesFromString searches these values
// linearly, so the names must stay distinct for the reverse lookup to be unambiguous.
const std::unordered_map<AudioFxCategory, String> audio::AUDIO_FX_CATEGORY_TO_STRING_MAP {
    { AudioFxCategory::FxEqualizer, String(u"EQ") },
    { AudioFxCategory::FxAnalyzer, String(u"Analyzer") },
    { AudioFxCategory::FxDelay, String(u"Delay") },
    { AudioFxCategory::FxDistortion, String(u"Distortion") },
    { AudioFxCategory::FxDynamics, String(u"Dynamics") },
    { AudioFxCategory::FxFilter, String(u"Filter") },
    { AudioFxCategory::FxGenerator, String(u"Generator") },
    { AudioFxCategory::FxMastering, String(u"Mastering") },
    { AudioFxCategory::FxModulation, String(u"Modulation") },
    { AudioFxCategory::FxPitchShift, String(u"Pitch Shift") },
    { AudioFxCategory::FxRestoration, String(u"Restoration") },
    { AudioFxCategory::FxReverb, String(u"Reverb") },
    { AudioFxCategory::FxSurround, String(u"Surround") },
    { AudioFxCategory::FxTools, String(u"Tools") },
    { AudioFxCategory::FxOther, String(u"Fx") },
};

AudioFxCategories audio::audioFxCategoriesFromString(const String& str)
{
    AudioFxCategories result;
    // Checked first so that an empty text gives no category, rather than an FxOther that an empty
    // part would produce.
    if (str.empty()) {
        return result;
    }

    // Example: "EQ|Reverb|Foo" gives {FxEqualizer, FxReverb, FxOther}, and "EQ||EQ" gives
    // {FxEqualizer, FxOther} because the set drops the repeated EQ.
    for (const String& part : str.split(u'|', SplitBehavior::KeepEmptyParts)) {
        AudioFxCategory category = AudioFxCategory::FxOther;
        for (const auto& [c, name] : AUDIO_FX_CATEGORY_TO_STRING_MAP) {
            if (name == part) {
                category = c;
                break;
            }
        }
        result.insert(category);
    }
    return result;
}

bool AudioFxParams::operator==(const AudioFxParams& other) const
{
    return active == other.active
           && chainOrder == other.chainOrder
           && resourceMeta == other.resourceMeta
           && categories == other.categories
           && unitConfiguration == other.unitConfiguration;
}

bool AuxSendParams::operator==(const AuxSendParams& other) const
{
    // Comparing with tolerance keeps two sends equal when their amounts differ only by float
    // rounding.
    return RealIsEqual(signalAmount, other.signalAmount) && active == other.active;
}

bool AudioOutputParams::operator==(const AudioOutputParams& other) const
{
    return fxChain == other.fxChain
           && RealIsEqual(volumeDb, other.volumeDb)
           && RealIsEqual(balance, other.balance)
           && auxSends == other.auxSends
           && muted == other.muted
           && solo == other.solo
           && forceMute == other.forceMute;
}

// OrvaPlugin and Undefined both fall through to Undefined. Listing them keeps every enumerator
// covered by the switch.
AudioSourceType AudioSourceParams::type() const
{
    switch (resourceMeta.type) {
    case AudioResourceType::FluidSoundfont: return AudioSourceType::Fluid;
    case AudioResourceType::VstPlugin: return AudioSourceType::Vsti;
    case AudioResourceType::OrvaSamplerSoundPack: return AudioSourceType::OrvaSampler;
    case AudioResourceType::Undefined:
    case AudioResourceType::OrvaPlugin:
        break;
    }
    return AudioSourceType::Undefined;
}

bool AudioSourceParams::operator==(const AudioSourceParams& other) const
{
    return type() == other.type()
           && resourceMeta == other.resourceMeta
           && unitConfiguration == other.unitConfiguration;
}
