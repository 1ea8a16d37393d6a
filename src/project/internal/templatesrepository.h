#pragma once

#include <QString>

#include "global/io/ifilesystem.h"
#include "global/modularity/inject.h"

#include "project/iprojectconfiguration.h"
#include "project/itemplatesrepository.h"
#include "project/itvxmetareader.h"

namespace tes::project {
// Lists the score templates of every template folder. A folder with a category list gives
// its templates in the list's order; any other folder is scanned, and all its score files
// land in "My templates".
class TemplatesRepository : public ITemplatesRepository
{
public:
    orva::RetVal<Templates> templates() const override;

private:
    Templates readTemplates(const orva::io::path_t& dir) const;
    //! root empty: the paths are complete; otherwise they are relative to root.
    Templates readTemplates(const orva::io::paths_t& files, const QString& category, bool isCustom,
                            const orva::io::path_t& root) const;

    ivra::modularity::GlobalInject<orva::io::IFileSystem> fileSystem;
    ivra::modularity::GlobalInject<IProjectConfiguration> configuration;
    ivra::modularity::GlobalInject<ITvxMetaReader> tvxMetaReader;
};
}
