#pragma once

#include <optional>
#include <string>

#include "global/modularity/contextable.h"
#include "global/modularity/inject.h"

#include "context/iglobalcontext.h"
#include "engraving/api/iengravingpluginapihelper.h"

#include "project/iexportprojectscenario.h"
#include "project/inotationwriter.h"
#include "project/inotationwritersregister.h"
#include "project/iprojectfilescontroller.h"

namespace tes::project {
// What the plugin API asks of the project side: write the current notation through the
// export scenario, open a file as the current project, close it.
class EngravingPluginAPIHelper : public engraving::IEngravingPluginAPIHelper, public ivra::modularity::Contextable
{
public:
    explicit EngravingPluginAPIHelper(const ivra::modularity::ContextPtr& iocCtx);

    bool writeScore(const QString& path, const QString& format) override;
    engraving::Score* readScore(const QString& path) override;
    bool closeScore() override;

    //! The unit the format's writer is asked for: per page when it can, else per part;
    //! no value without a writer.
    std::optional<INotationWriter::UnitType> determineWriterUnitType(const std::string& format) const;

private:
    ivra::modularity::ContextInject<context::IGlobalContext> globalContext { this };
    ivra::modularity::ContextInject<IProjectFilesController> projectFilesController { this };
    ivra::modularity::ContextInject<IExportProjectScenario> exportProjectScenario { this };
    ivra::modularity::ContextInject<INotationWritersRegister> notationWritersRegister { this };
};
}
