#pragma once

#include <string>

#include "global/modularity/imodulesetup.h"

namespace tes::engraving {
class IEngravingConfiguration;

//! The engraving library's module: at start-up it sets up the default style, the staff-type
//! presets with their tablature fonts and the instrument template catalogue.
class EngravingModule : public orva::modularity::IModuleSetup
{
public:
    std::string moduleName() const override;
    //! Publishes the score renderer, the single-item renderer and the edit-mode renderer, in
    //! that order.
    void registerExports() override;
    void onInit(const orva::IApplication::RunMode& mode) override;

    //! The configuration whose default colour the staff types take; black without one.
    void setConfiguration(const IEngravingConfiguration* c) { m_configuration = c; }

    //! Where the shipped instrument list and score orders live.
    static constexpr const char* INSTRUMENTS_FILE = ":/engraving/instruments/instruments.xml";
    static constexpr const char* ORDERS_FILE = ":/engraving/instruments/orders.xml";

private:
    const IEngravingConfiguration* m_configuration = nullptr;
};
}
