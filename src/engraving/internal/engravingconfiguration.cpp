/*
 * Keeps engraving preferences in the shared Settings store and exposes them with change channels.
 * init registers each key's default, description and editability, and subscribes to changes,
 * forwarding each to the matching channel. Getters read Settings on every call; setters only write
 * Settings and never send on a channel themselves. The voice colours also live in a process-wide
 * atomic table, filled by init and by those subscriptions and read lock-free by voiceColor and
 * selectionColor. Other values come from injected configurations, fixed colours or plain members.
 */
#include "engravingconfiguration.h"

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include <QColor>
#include <QLocale>
#include <QPageSize>

#include "global/log.h"
#include "global/settings.h"
#include "global/translation.h"

using namespace orva;

namespace tes::engraving {
namespace {
const std::string kEngravingModuleName("engraving");

// Kept as namespace constants so that init and the accessors always name the same key.
const Settings::Key kEngravingDefaultStyleFileKey(kEngravingModuleName, "engraving/style/defaultStyleFile");
const Settings::Key kEngravingPartStyleFileKey(kEngravingModuleName, "engraving/style/partStyleFile");
const Settings::Key kEngravingAllVoicesColorKey(kEngravingModuleName, "engraving/colors/allVoicesColor");
const Settings::Key kEngravingDynamicsApplyToAllVoicesKey(kEngravingModuleName, "score/dynamicsApplyToAllVoices");
const Settings::Key kEngravingFretboardAutoUpdateKey(kEngravingModuleName, "score/fretboardDiagramsAutoUpdate");
const Settings::Key kEngravingFrameColorKey(kEngravingModuleName, "engraving/colors/frameColor");
// "color", not "colors": stored settings use this spelling
const Settings::Key kEngravingScoreGreyColorKey(kEngravingModuleName, "engraving/color/scoreGreyColor");
const Settings::Key kEngravingFormattingColorKey(kEngravingModuleName, "engraving/colors/formattingColor");
const Settings::Key kEngravingInvisibleColorKey(kEngravingModuleName, "engraving/colors/invisibleColor");
const Settings::Key kEngravingUnlinkedColorKey(kEngravingModuleName, "engraving/colors/unlinkedColor");
const Settings::Key kEngravingDoNotSaveEidsKey(kEngravingModuleName, "engraving/compat/doNotSaveEIDsForBackCompat");

constexpr const char* kEngravingDefaultUnlinkedColor = "#FF9300";

// Voices 1 to 4, then all voices
Settings::Key engravingVoiceColorKey(size_t idx)
{
    // Index 0 gives "engraving/colors/voice1" and 3 gives "voice4"; kAllVoicesIdx has its own key
    // instead of a numbered one.
    return idx == EngravingConfiguration::kAllVoicesIdx
           ? kEngravingAllVoicesColorKey
           : Settings::Key(kEngravingModuleName, "engraving/colors/voice" + std::to_string(idx + 1));
}

const Color* engravingDefaultVoiceColors()
{
    // Indexed like s_engravingVoiceColors: init pairs defaults[i] with key i.
    static const Color colors[EngravingConfiguration::kVoiceColorsCount] = {
        Color("#0065BF"), Color("#007F00"), Color("#C53F00"), Color("#C31989"), Color("#6038FC")
    };
    return colors;
}

// The voice colour table, shared by every configuration of the process. The painting thread
// reads it while the main thread's settings subscriptions write it: each entry is one atomic
// 8-byte value, so a reader sees either the old or the new colour, never a torn one.
static_assert(std::atomic<Color>::is_always_lock_free, "a voice colour is read without a lock");
// No configured colour is here until init stores one into each entry.
std::atomic<Color> s_engravingVoiceColors[EngravingConfiguration::kVoiceColorsCount];

// A voice index outside 0 to 4 is the caller's fault: it gets the all-voices entry.
size_t engravingVoiceIdx(long long voice)
{
    // A negative or too-large voice, such as the -1 that voiceColor passes, falls back to the
    // all-voices entry instead of indexing outside the table.
    ON_ASSERT_FAILED(voice >= 0 && voice < static_cast<long long>(EngravingConfiguration::kVoiceColorsCount)) {
        return EngravingConfiguration::kAllVoicesIdx;
    }
    return static_cast<size_t>(voice);
}

Settings* engravingSettings()
{
    return Settings::instance();
}

Color engravingColorOf(const Val& val)
{
    return Color::fromQColor(val.toQColor());
}

Color engravingStoredColor(const Settings::Key& key)
{
    // Read on every call, so the result follows the settings without any cache.
    return engravingColorOf(engravingSettings()->value(key));
}

// Territories whose paper is Letter
constexpr int kEngravingLetterTerritories[] = {
    QLocale::Canada, QLocale::Chile, QLocale::Colombia, QLocale::CostaRica, QLocale::DominicanRepublic,
    QLocale::Guatemala, QLocale::Mexico, QLocale::Panama, QLocale::Philippines, QLocale::UnitedStates,
};
}

EngravingConfiguration::EngravingConfiguration(const ivra::modularity::ContextPtr& iocCtx)
    : Contextable(iocCtx)
{
}

EngravingConfiguration::~EngravingConfiguration()
{
    // Subscriptions may deliver from the main thread while this goes
    async_disconnectAll();
}

void EngravingConfiguration::init()
{
    Settings* settings = engravingSettings();

    settings->setDefaultValue(kEngravingDefaultStyleFileKey, Val(io::path_t()));
    settings->valueChanged(kEngravingDefaultStyleFileKey).onReceive(this, [this](const Val& val) {
        m_defaultStyleFilePathChanged.send(val.toPath());
    });

    settings->setDefaultValue(kEngravingPartStyleFileKey, Val(io::path_t()));
    settings->valueChanged(kEngravingPartStyleFileKey).onReceive(this, [this](const Val& val) {
        m_partStyleFilePathChanged.send(val.toPath());
    });

    const Color* defaults = engravingDefaultVoiceColors();
    for (size_t i = 0; i < kVoiceColorsCount; ++i) {
        const Settings::Key key = engravingVoiceColorKey(i);
        settings->setDefaultValue(key, Val(defaults[i].toQColor()));
        // The all-voices entry gets its own description; the others count from 1, so index 2 reads
        // "Voice 3 color".
        const std::string description = i == kAllVoicesIdx
                                        ? mtrc("engraving", "All voices color").toStdString()
                                        : mtrc("engraving", "Voice %1 color").arg(int(i + 1)).toStdString();
        settings->setDescription(key, description);
        settings->setCanBeManuallyEdited(key, true);
        // i is captured by value, so each subscription updates its own table entry and tells
        // listeners which voice changed.
        settings->valueChanged(key).onReceive(this, [this, i](const Val& val) {
            const Color color = engravingColorOf(val);
            // Stored before the channel fires, so a listener that calls voiceColor already sees
            // the new colour.
            s_engravingVoiceColors[i].store(color);
            m_selectionColorChanged.send(i, color);
        });
        // Seeds the table from the stored value, after the default is registered, so voiceColor is
        // right before any change arrives.
        s_engravingVoiceColors[i].store(engravingStoredColor(key));
    }

    settings->setDefaultValue(kEngravingDynamicsApplyToAllVoicesKey, Val(true));
    settings->valueChanged(kEngravingDynamicsApplyToAllVoicesKey).onReceive(this, [this](const Val& val) {
        m_dynamicsApplyToAllVoicesChanged.send(val.toBool());
    });

    settings->setDefaultValue(kEngravingFretboardAutoUpdateKey, Val(true));
    settings->valueChanged(kEngravingFretboardAutoUpdateKey).onReceive(this, [this](const Val& val) {
        m_autoUpdateFretboardDiagramsChanged.send(val.toBool());
    });

    // The colours with a description, editable by hand unless said otherwise
    struct ColorSetting {
        // A reference to one of the namespace keys, which outlive this local table.
        const Settings::Key& key;
        const char* defaultColor;
        const char* description;
        bool canBeManuallyEdited;
        // Null for a colour without a change channel; then no subscription is made.
        ivra::async::Channel<Color>* changed;
    };
    // The score grey colour is the only one here that cannot be edited by hand and has no channel;
    // scoreGreyColor still reads it.
    const ColorSetting colorSettings[] = {
        { kEngravingFrameColorKey, "#A0A0A4", "Frame color", true, &m_frameColorChanged },
        { kEngravingScoreGreyColorKey, "#A0A0A4", "Score grey color", false, nullptr },
        { kEngravingFormattingColorKey, "#C31989", "Formatting color", true, &m_formattingColorChanged },
        { kEngravingInvisibleColorKey, "#808080", "Invisible color", true, &m_invisibleColorChanged },
        { kEngravingUnlinkedColorKey, kEngravingDefaultUnlinkedColor, "Desynchronized color", true, &m_unlinkedColorChanged },
    };
    for (const ColorSetting& cs : colorSettings) {
        settings->setDefaultValue(cs.key, Val(QColor::fromString(QLatin1String(cs.defaultColor))));
        settings->setDescription(cs.key, mtrc("engraving", cs.description).toStdString());
        settings->setCanBeManuallyEdited(cs.key, cs.canBeManuallyEdited);
        if (cs.changed) {
            // The lambda keeps its own copy of the channel; capturing cs would refer into this
            // local array, which is gone once init returns.
            ivra::async::Channel<Color> changed = *cs.changed;
            settings->valueChanged(cs.key).onReceive(this, [changed](const Val& val) mutable {
                changed.send(engravingColorOf(val));
            });
        }
    }

    settings->setDefaultValue(kEngravingDoNotSaveEidsKey, Val(false));
    settings->setDescription(kEngravingDoNotSaveEidsKey, mtrc("engraving", "Do not save EIDs").toStdString());
    settings->setCanBeManuallyEdited(kEngravingDoNotSaveEidsKey, false);
}

io::path_t EngravingConfiguration::appDataPath() const
{
    const std::shared_ptr<IGlobalConfiguration>& global = globalConfiguration.get();
    // Without the global configuration this asserts and answers an empty path.
    ON_ASSERT_FAILED(global) {
        return io::path_t();
    }
    return global->appDataPath();
}

io::path_t EngravingConfiguration::defaultStyleFilePath() const
{
    return engravingSettings()->value(kEngravingDefaultStyleFileKey).toPath();
}

void EngravingConfiguration::setDefaultStyleFilePath(const io::path_t& path)
{
    engravingSettings()->setSharedValue(kEngravingDefaultStyleFileKey, Val(path));
}

ivra::async::Channel<io::path_t> EngravingConfiguration::defaultStyleFilePathChanged() const
{
    return m_defaultStyleFilePathChanged;
}

io::path_t EngravingConfiguration::partStyleFilePath() const
{
    return engravingSettings()->value(kEngravingPartStyleFileKey).toPath();
}

void EngravingConfiguration::setPartStyleFilePath(const io::path_t& path)
{
    engravingSettings()->setSharedValue(kEngravingPartStyleFileKey, Val(path));
}

ivra::async::Channel<io::path_t> EngravingConfiguration::partStyleFilePathChanged() const
{
    return m_partStyleFilePathChanged;
}

SizeF EngravingConfiguration::pageSizeFor(const char* paperSizeEnv, int territory)
{
    bool letter = false;
    if (paperSizeEnv) {
        // Only the exact lower-case text "letter" selects Letter. Any other value that is set,
        // "Letter" or "a4" included, gives A4 even in a Letter territory.
        letter = std::strcmp(paperSizeEnv, "letter") == 0;
    } else {
        // Without the variable the territory decides: one in the list gives Letter, any other A4.
        for (int t : kEngravingLetterTerritories) {
            letter = letter || t == territory;
        }
    }
    // In inches, Letter is 8.5 by 11 and A4 about 8.27 by 11.69.
    const QSizeF size = QPageSize::size(letter ? QPageSize::Letter : QPageSize::A4, QPageSize::Inch);
    // A non-finite dimension becomes 0 rather than passing NaN or infinity on.
    const double w = std::isfinite(size.width()) ? size.width() : 0.0;
    const double h = std::isfinite(size.height()) ? size.height() : 0.0;
    return SizeF(w, h);
}

SizeF EngravingConfiguration::defaultPageSize() const
{
    // The environment and the locale are read once per process
    static const SizeF size = pageSizeFor(std::getenv("PAPERSIZE"), static_cast<int>(QLocale::system().territory()));
    return size;
}

bool EngravingConfiguration::canLayoutIcons() const
{
    // Only whether a UI configuration is present; the icon font itself is not checked.
    return uiConfiguration.get() != nullptr;
}

String EngravingConfiguration::iconsFontFamily() const
{
    const std::shared_ptr<ui::IUiConfiguration>& ui = uiConfiguration.get();
    return ui ? String::fromStdString(ui->iconsFontFamily()) : String();
}

Color EngravingConfiguration::defaultColor() const
{
    return Color::BLACK;
}

Color EngravingConfiguration::scoreInversionColor() const
{
    return Color(220, 220, 220);
}

Color EngravingConfiguration::lassoColor() const
{
    // "#00323200" read as alpha, red, green, blue
    return Color(0x32, 0x32, 0x00, 0x00);
}

Color EngravingConfiguration::warningColor() const
{
    return Color("#808000");
}

Color EngravingConfiguration::warningSelectedColor() const
{
    return Color("#565600");
}

Color EngravingConfiguration::criticalColor() const
{
    return Color::RED;
}

Color EngravingConfiguration::criticalBackgroundColor() const
{
    return Color::RED;
}

Color EngravingConfiguration::criticalSelectedColor() const
{
    return Color("#8B0000");
}

Color EngravingConfiguration::thumbnailBackgroundColor() const
{
    return Color::WHITE;
}

Color EngravingConfiguration::noteBackgroundColor() const
{
    return Color::WHITE;
}

Color EngravingConfiguration::fontPrimaryColor() const
{
    const std::shared_ptr<ui::IUiConfiguration>& ui = uiConfiguration.get();
    if (!ui) {
        return Color::BLACK;
    }
    const std::map<int, QVariant>& values = ui->currentTheme().values;
    const auto it = values.find(ui::FONT_PRIMARY_COLOR);
    // A theme without the key yields an empty QVariant rather than a dereference of end().
    const QVariant value = it != values.end() ? it->second : QVariant();
    return Color(QColor::fromString(value.toString()));
}

Color EngravingConfiguration::voiceColor(size_t voice) const
{
    // A voice of kVoiceColorsCount or more becomes -1 before the cast, so a huge size_t is never
    // converted into some other index; it reads the all-voices entry.
    return s_engravingVoiceColors[engravingVoiceIdx(voice < kVoiceColorsCount ? static_cast<long long>(voice) : -1)].load();
}

double EngravingConfiguration::guiScaling() const
{
    const std::shared_ptr<ui::IUiConfiguration>& ui = uiConfiguration.get();
    // 1.0, no scaling, when there is no UI configuration.
    return ui ? ui->guiScaling() : 1.0;
}

Color EngravingConfiguration::selectionColor(int voiceIndex, bool itemVisible, bool itemIsUnlinkedFromScore) const
{
    // An unlinked item takes the unlinked colour whatever its voice; otherwise it takes its
    // voice's entry, with out-of-range voices falling back to all voices.
    Color color = itemIsUnlinkedFromScore ? unlinkedColor() : s_engravingVoiceColors[engravingVoiceIdx(voiceIndex)].load();
    // The float literal widened to double is 0.6000000238..., slightly above 0.6.
    if (!itemVisible) {
        // The factor is a single-precision 0.6, as stored colours were always tinted
        color.applyTint(static_cast<double>(0.6f));
    }
    return color;
}

void EngravingConfiguration::setSelectionColor(size_t voiceIndex, Color color)
{
    // Out-of-range indices write the all-voices key, matching how reads fall back.
    const size_t idx = engravingVoiceIdx(voiceIndex < kVoiceColorsCount ? static_cast<long long>(voiceIndex) : -1);
    // Colour settings are kept as "#RRGGBB": a colour is stored opaque
    QColor opaque = color.toQColor();
    // An input alpha of, say, 128 is raised to 255 before storing.
    opaque.setAlpha(255);
    engravingSettings()->setSharedValue(engravingVoiceColorKey(idx), Val(opaque));
}

ivra::async::Channel<size_t, Color> EngravingConfiguration::selectionColorChanged() const
{
    return m_selectionColorChanged;
}

bool EngravingConfiguration::dynamicsApplyToAllVoices() const
{
    return engravingSettings()->value(kEngravingDynamicsApplyToAllVoicesKey).toBool();
}

void EngravingConfiguration::setDynamicsApplyToAllVoices(bool v)
{
    engravingSettings()->setSharedValue(kEngravingDynamicsApplyToAllVoicesKey, Val(v));
}

ivra::async::Channel<bool> EngravingConfiguration::dynamicsApplyToAllVoicesChanged() const
{
    return m_dynamicsApplyToAllVoicesChanged;
}

bool EngravingConfiguration::autoUpdateFretboardDiagrams() const
{
    return engravingSettings()->value(kEngravingFretboardAutoUpdateKey).toBool();
}

void EngravingConfiguration::setAutoUpdateFretboardDiagrams(bool v)
{
    engravingSettings()->setSharedValue(kEngravingFretboardAutoUpdateKey, Val(v));
}

ivra::async::Channel<bool> EngravingConfiguration::autoUpdateFretboardDiagramsChanged() const
{
    return m_autoUpdateFretboardDiagramsChanged;
}

Color EngravingConfiguration::formattingColor() const
{
    return engravingStoredColor(kEngravingFormattingColorKey);
}

ivra::async::Channel<Color> EngravingConfiguration::formattingColorChanged() const
{
    return m_formattingColorChanged;
}

Color EngravingConfiguration::invisibleColor() const
{
    return engravingStoredColor(kEngravingInvisibleColorKey);
}

ivra::async::Channel<Color> EngravingConfiguration::invisibleColorChanged() const
{
    return m_invisibleColorChanged;
}

Color EngravingConfiguration::unlinkedColor() const
{
    return engravingStoredColor(kEngravingUnlinkedColorKey);
}

ivra::async::Channel<Color> EngravingConfiguration::unlinkedColorChanged() const
{
    return m_unlinkedColorChanged;
}

Color EngravingConfiguration::frameColor() const
{
    return engravingStoredColor(kEngravingFrameColorKey);
}

ivra::async::Channel<Color> EngravingConfiguration::frameColorChanged() const
{
    return m_frameColorChanged;
}

Color EngravingConfiguration::scoreGreyColor() const
{
    return engravingStoredColor(kEngravingScoreGreyColorKey);
}

Color EngravingConfiguration::highlightSelectionColor(int voice) const
{
    // lighter(135) scales the colour's HSV value by 1.35, so a value of 100 becomes 135.
    return Color::fromQColor(selectionColor(voice, true, false).toQColor().lighter(135));
}

const IEngravingConfiguration::DebuggingOptions& EngravingConfiguration::debuggingOptions() const
{
    return m_debuggingOptions;
}

void EngravingConfiguration::setDebuggingOptions(const DebuggingOptions& options)
{
    m_debuggingOptions = options;
    // Listeners are notified on every call, even when the options are unchanged.
    m_debuggingOptionsChanged.notify();
}

ivra::async::Notification EngravingConfiguration::debuggingOptionsChanged() const
{
    return m_debuggingOptionsChanged;
}

bool EngravingConfiguration::isAccessibleEnabled() const
{
    const std::shared_ptr<accessibility::IAccessibilityConfiguration>& acc = accessibilityConfiguration.get();
    // Without an accessibility configuration this reports disabled.
    return acc ? acc->enabled() : false;
}

bool EngravingConfiguration::doNotSaveEIDsForBackCompat() const
{
    return engravingSettings()->value(kEngravingDoNotSaveEidsKey).toBool();
}

void EngravingConfiguration::setDoNotSaveEIDsForBackCompat(bool doNotSave)
{
    engravingSettings()->setSharedValue(kEngravingDoNotSaveEidsKey, Val(doNotSave));
}

bool EngravingConfiguration::allowReadingImagesFromOutsideTvxz() const
{
    // Fixed at false; no setting controls it.
    return false;
}

bool EngravingConfiguration::guitarProImportExperimental() const
{
    const std::shared_ptr<iex::guitarpro::IGuitarProConfiguration>& gp = guitarProConfiguration.get();
    // Without that import configuration the experimental features are off.
    return gp ? gp->experimental() : false;
}

// This and the two switches below all follow the experimental import flag and have no settings of
// their own.
bool EngravingConfiguration::negativeFretsAllowed() const
{
    return guitarProImportExperimental();
}

void EngravingConfiguration::setGuitarProMultivoiceEnabled(bool multiVoice)
{
    // Kept only in this object, not in Settings, so it is neither persisted nor shared with other
    // instances.
    m_multiVoice = multiVoice;
}

bool EngravingConfiguration::guitarProMultivoiceEnabled() const
{
    return m_multiVoice;
}

bool EngravingConfiguration::minDistanceForPartialSkylineCalculated() const
{
    return guitarProImportExperimental();
}

bool EngravingConfiguration::specificSlursLayoutWorkaround() const
{
    return guitarProImportExperimental();
}

bool EngravingConfiguration::preferSameStringForTranspose() const
{
    // Always false; the setter below ignores its argument.
    return false;
}

void EngravingConfiguration::setPreferSameStringForTranspose(bool)
{
}

int EngravingConfiguration::maxScaledImageDim() const
{
    // A plain member, like the multivoice flag: not persisted and not announced on any channel.
    return m_maxScaledImageDim;
}

void EngravingConfiguration::setMaxScaledImageDim(int dim)
{
    m_maxScaledImageDim = dim;
}
}
