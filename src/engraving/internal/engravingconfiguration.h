#pragma once

#include "global/async/asyncable.h"
#include "global/async/channel.h"
#include "global/async/notification.h"
#include "global/iglobalconfiguration.h"
#include "global/accessibility/iaccessibilityconfiguration.h"
#include "global/modularity/contextable.h"
#include "global/modularity/inject.h"
#include "ui/iuiconfiguration.h"
#include "importexport/guitarpro/iguitarproconfiguration.h"

#include "engraving/iengravingconfiguration.h"

namespace tes::engraving {
//! The engraving settings service. Stored settings live in the settings store under
//! "engraving/..." and "score/..." keys, registered with their defaults by init; voice
//! colours are kept in a process-wide table that follows the store, so that painting reads
//! them without a store lookup from any thread. Services of the host application (user
//! interface, accessibility, guitar-tablature import) are optional: without them the
//! answers are those of a configuration without a user interface.
class EngravingConfiguration : public IEngravingConfiguration, public ivra::modularity::Contextable,
    public ivra::async::Asyncable
{
    ivra::modularity::GlobalInject<orva::IGlobalConfiguration> globalConfiguration;
    ivra::modularity::GlobalThreadSafeInject<orva::ui::IUiConfiguration> uiConfiguration;
    ivra::modularity::GlobalThreadSafeInject<orva::accessibility::IAccessibilityConfiguration> accessibilityConfiguration;
    ivra::modularity::GlobalThreadSafeInject<tes::iex::guitarpro::IGuitarProConfiguration> guitarProConfiguration;

public:
    explicit EngravingConfiguration(const ivra::modularity::ContextPtr& iocCtx);
    ~EngravingConfiguration() override;

    //! Registers the settings with their defaults and descriptions and follows their
    //! changes; run once at start-up on the main thread, before any setting is read.
    void init();

    orva::io::path_t appDataPath() const override;

    orva::io::path_t defaultStyleFilePath() const override;
    void setDefaultStyleFilePath(const orva::io::path_t& path) override;
    ivra::async::Channel<orva::io::path_t> defaultStyleFilePathChanged() const override;

    orva::io::path_t partStyleFilePath() const override;
    void setPartStyleFilePath(const orva::io::path_t& path) override;
    ivra::async::Channel<orva::io::path_t> partStyleFilePathChanged() const override;

    orva::SizeF defaultPageSize() const override;

    bool canLayoutIcons() const override;
    orva::String iconsFontFamily() const override;

    orva::Color defaultColor() const override;
    orva::Color scoreInversionColor() const override;
    orva::Color lassoColor() const override;
    orva::Color warningColor() const override;
    orva::Color warningSelectedColor() const override;
    orva::Color criticalColor() const override;
    orva::Color criticalBackgroundColor() const override;
    orva::Color criticalSelectedColor() const override;
    orva::Color thumbnailBackgroundColor() const override;
    orva::Color noteBackgroundColor() const override;
    orva::Color fontPrimaryColor() const override;

    orva::Color voiceColor(size_t voice) const override;

    double guiScaling() const override;

    orva::Color selectionColor(int voiceIndex = 0, bool itemVisible = true, bool itemIsUnlinkedFromScore = false) const override;
    void setSelectionColor(size_t voiceIndex, orva::Color color) override;
    ivra::async::Channel<size_t, orva::Color> selectionColorChanged() const override;

    bool dynamicsApplyToAllVoices() const override;
    void setDynamicsApplyToAllVoices(bool v) override;
    ivra::async::Channel<bool> dynamicsApplyToAllVoicesChanged() const override;

    bool autoUpdateFretboardDiagrams() const override;
    void setAutoUpdateFretboardDiagrams(bool v) override;
    ivra::async::Channel<bool> autoUpdateFretboardDiagramsChanged() const override;

    orva::Color formattingColor() const override;
    ivra::async::Channel<orva::Color> formattingColorChanged() const override;

    orva::Color invisibleColor() const override;
    ivra::async::Channel<orva::Color> invisibleColorChanged() const override;

    orva::Color unlinkedColor() const override;
    ivra::async::Channel<orva::Color> unlinkedColorChanged() const override;

    orva::Color frameColor() const override;
    ivra::async::Channel<orva::Color> frameColorChanged() const override;

    orva::Color scoreGreyColor() const override;

    orva::Color highlightSelectionColor(int voice = 0) const override;

    const DebuggingOptions& debuggingOptions() const override;
    void setDebuggingOptions(const DebuggingOptions& options) override;
    ivra::async::Notification debuggingOptionsChanged() const override;

    bool isAccessibleEnabled() const override;

    bool doNotSaveEIDsForBackCompat() const override;
    void setDoNotSaveEIDsForBackCompat(bool doNotSave) override;

    bool allowReadingImagesFromOutsideTvxz() const override;

    bool guitarProImportExperimental() const override;
    bool negativeFretsAllowed() const override;
    void setGuitarProMultivoiceEnabled(bool multiVoice) override;
    bool guitarProMultivoiceEnabled() const override;
    bool minDistanceForPartialSkylineCalculated() const override;
    bool specificSlursLayoutWorkaround() const override;

    bool preferSameStringForTranspose() const override;
    void setPreferSameStringForTranspose(bool v) override;

    int maxScaledImageDim() const override;
    void setMaxScaledImageDim(int dim) override;

    //! The default page size for a "PAPERSIZE" value (null when unset) and a locale
    //! territory: Letter for "letter" exactly, or without the variable in a Letter country;
    //! else A4. In inches.
    static orva::SizeF pageSizeFor(const char* paperSizeEnv, int territory);

    //! The number of entries of the voice colour table: voices 1 to 4 and all voices.
    static constexpr size_t kVoiceColorsCount = 5;
    //! The entry every out-of-range voice index falls back to.
    static constexpr size_t kAllVoicesIdx = 4;

private:
    int m_maxScaledImageDim = 4096;

    ivra::async::Channel<size_t, orva::Color> m_selectionColorChanged;
    ivra::async::Channel<bool> m_dynamicsApplyToAllVoicesChanged;
    ivra::async::Channel<bool> m_autoUpdateFretboardDiagramsChanged;
    ivra::async::Channel<orva::Color> m_formattingColorChanged;
    ivra::async::Channel<orva::Color> m_frameColorChanged;
    ivra::async::Channel<orva::Color> m_invisibleColorChanged;
    ivra::async::Channel<orva::Color> m_unlinkedColorChanged;
    ivra::async::Channel<orva::io::path_t> m_defaultStyleFilePathChanged;
    ivra::async::Channel<orva::io::path_t> m_partStyleFilePathChanged;

    DebuggingOptions m_debuggingOptions;
    ivra::async::Notification m_debuggingOptionsChanged;

    bool m_multiVoice = false;
};
}
