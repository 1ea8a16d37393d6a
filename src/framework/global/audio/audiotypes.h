#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "global/types/string.h"

#include "audiosourcetype.h"

namespace orva::audio {
// What kind of resource a sound source or an effect is.
enum class AudioResourceType : int32_t {
    Undefined = -1,
    FluidSoundfont = 0,
    VstPlugin = 1,
    OrvaPlugin = 2,
    OrvaSamplerSoundPack = 3,
};

// The identity of a sound source or an effect.
struct AudioResourceMeta {
    std::string id;
    std::string vendor;
    std::map<String, String> attributes;
    AudioResourceType type = AudioResourceType::Undefined;
    bool hasNativeEditorSupport = false;

    // The attribute's value, or an empty text when the resource has no such attribute.
    const String& attributeVal(const String& key) const;

    bool operator==(const AudioResourceMeta& other) const;
    bool operator!=(const AudioResourceMeta& other) const { return !operator==(other); }
};

enum class AudioFxCategory : int32_t {
    FxEqualizer = 0,
    FxAnalyzer,
    FxDelay,
    FxDistortion,
    FxDynamics,
    FxFilter,
    FxGenerator,
    FxMastering,
    FxModulation,
    FxPitchShift,
    FxRestoration,
    FxReverb,
    FxSurround,
    FxTools,
    FxOther,
};

using AudioFxCategories = std::set<AudioFxCategory>;

// The text of each category: "EQ", "Analyzer", ... "Fx"; built while the program starts.
extern const std::unordered_map<AudioFxCategory, String> AUDIO_FX_CATEGORY_TO_STRING_MAP;

// The categories named in a text such as "EQ|Reverb". Names match whole and
// case-sensitively; any other part, an empty one included, stands for FxOther.
// An empty text gives no category.
AudioFxCategories audioFxCategoriesFromString(const String& str);

using AudioUnitConfig = std::map<std::string, std::string>;
using AudioFxChainOrder = int8_t;

// One effect of an effect chain.
struct AudioFxParams {
    AudioFxCategories categories;
    AudioUnitConfig unitConfiguration;
    AudioResourceMeta resourceMeta;
    AudioFxChainOrder chainOrder = -1;
    bool active = false;

    bool operator==(const AudioFxParams& other) const;
    bool operator!=(const AudioFxParams& other) const { return !operator==(other); }
};

using AudioFxChain = std::map<AudioFxChainOrder, AudioFxParams>;

// One send to an auxiliary bus.
struct AuxSendParams {
    float signalAmount = 0.f;
    bool active = false;

    bool operator==(const AuxSendParams& other) const;
    bool operator!=(const AuxSendParams& other) const { return !operator==(other); }
};

using AuxSendsParams = std::vector<AuxSendParams>;

// The output stage of a track or a bus. Levels compare with the framework's float
// tolerance, so a level read back from a file equals the one written.
struct AudioOutputParams {
    AudioFxChain fxChain;
    float volumeDb = 0.f;
    float balance = 0.f;
    AuxSendsParams auxSends;
    bool muted = false;
    bool solo = false;
    bool forceMute = false;

    bool operator==(const AudioOutputParams& other) const;
    bool operator!=(const AudioOutputParams& other) const { return !operator==(other); }
};

// The input stage of a track.
struct AudioSourceParams {
    AudioResourceMeta resourceMeta;
    AudioUnitConfig unitConfiguration;

    // Follows from the resource type: a soundfont is played by Fluid, a VST plug-in
    // as a VST instrument, a sampler pack by the sampler; anything else is undefined.
    AudioSourceType type() const;

    bool operator==(const AudioSourceParams& other) const;
    bool operator!=(const AudioSourceParams& other) const { return !operator==(other); }
};
}
