#pragma once

#include <string>

#include "global/modularity/imoduleinterface.h"

namespace orva::languages {
// The host application's interface language. No implementation is part of this program;
// callers use it only when one is registered.
class ILanguagesService : public ivra::modularity::IModuleGlobalInterface
{
    INTERFACE_ID(ILanguagesService)

public:
    ~ILanguagesService() override = default;

    //! The code of the current language, such as "en" or "en_GB".
    virtual std::string currentLanguageCode() const = 0;
};
}
