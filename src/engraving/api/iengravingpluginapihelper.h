#pragma once

#include <QString>

#include "global/modularity/imoduleinterface.h"

namespace tes::engraving {
class Score;

// What the plugin API needs of the project side, which the engraving library cannot reach
// itself: write the current notation, open a file as the current project, close it.
class IEngravingPluginAPIHelper : public ivra::modularity::IModuleGlobalInterface
{
    INTERFACE_ID(IEngravingPluginAPIHelper)

public:
    ~IEngravingPluginAPIHelper() override = default;

    //! False without a current notation or without a writer for the format.
    virtual bool writeScore(const QString& path, const QString& format) = 0;
    //! The score of the notation that is current after opening the file; null on failure.
    virtual Score* readScore(const QString& path) = 0;
    virtual bool closeScore() = 0;
};
}
