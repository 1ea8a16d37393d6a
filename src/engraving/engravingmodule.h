#pragma once

#include <memory>
#include <string>

#include "global/modularity/imodulesetup.h"

namespace tes::engraving {
class EngravingConfiguration;
class EngravingFontsProvider;
class MasterScore;

//! The score in which palette items live: made by the engraving module's start-up,
//! deleted by its onDestroy; null outside that span.
extern MasterScore* gpaletteScore;

//! The engraving library's module. It publishes the engraving services (configuration,
//! music fonts, the three renderers, the live-object register, the draw-data tools) and at
//! start-up registers the fonts, loads the SMuFL table, sets up the configuration, the
//! default style, the staff-type presets, the drum set and the instrument templates, and
//! builds the palette score last. It starts without a user interface; a missing font file,
//! style file or fonts database is logged and start-up goes on.
class EngravingModule : public orva::modularity::IModuleSetup
{
public:
    EngravingModule();
    ~EngravingModule() override;

    std::string moduleName() const override;

    //! Points the ":/fonts/" resource paths at the font data folder.
    void registerResources() override;
    //! Creates the configuration and the fonts provider and registers, under "engraving":
    //! configuration, fonts provider, score, single-item and edit-mode renderers, the
    //! live-object register and the draw-data tools. A second call is refused by the
    //! container, which keeps the first services.
    void registerExports() override;
    //! Registers the three diagnostics dialogs when an interactive URI register exists.
    void resolveImports() override;
    //! Registers the engraving enums the user interface uses as Qt meta types.
    void registerUiTypes() override;
    //! Runs the plugin API's registration (QML types, the engraving script API and its two
    //! enums) when the plugin API library has installed it; otherwise does nothing.
    void registerApi() override;

    //! The plugin API lives in a library of its own (Qt Quick) that the preview does not
    //! link; a host that runs plugins installs its registration here before registerApi.
    using ApiRegistration = void (*)(const std::string& moduleName);
    static void setApiRegistration(ApiRegistration registration);
    //! The start-up steps; the run mode is not read.
    void onInit(const orva::IApplication::RunMode& mode) override;
    //! Deletes the palette score; safe to call twice.
    void onDestroy() override;

    //! Null before registerExports.
    std::shared_ptr<EngravingConfiguration> configuration() const { return m_configuration; }
    std::shared_ptr<EngravingFontsProvider> engravingFontsProvider() const { return m_engravingFontsProvider; }

    //! Where the shipped instrument list and score orders live.
    static constexpr const char* kInstrumentsFile = ":/engraving/instruments/instruments.xml";
    static constexpr const char* kOrdersFile = ":/engraving/instruments/orders.xml";

private:
    void initFonts();
    void initPaletteScore();

    std::shared_ptr<EngravingConfiguration> m_configuration;
    std::shared_ptr<EngravingFontsProvider> m_engravingFontsProvider;
};
}
