#pragma once

#include <memory>
#include <string>

#include "global/modularity/imodulesetup.h"

namespace orva::draw {
class FontsEngine;

// Puts the drawing services into the container: the image provider, the Qt font
// provider (the one every font metric is answered by), the own fonts engine and the
// fonts database.
class DrawModule : public orva::modularity::IModuleSetup
{
public:
    ~DrawModule() override;

    std::string moduleName() const override;
    void registerExports() override;
    void onInit(const IApplication::RunMode& mode) override;

    std::shared_ptr<FontsEngine> fontsEngine() const;

private:
    std::shared_ptr<FontsEngine> m_fontsEngine;
};
}
