#pragma once

#include "global/io/path.h"
#include "global/modularity/context.h"
#include "global/types/ret.h"

namespace tes::engraving {
class EngravingProject;
class MasterScore;
class MStyle;
}

namespace tes::engraving::compat {
//! Creates empty master scores, owned by the caller, for code outside the score model.
class ScoreAccess
{
public:
    static MasterScore* createMasterScore(const ivra::modularity::ContextPtr& iocCtx);
    static MasterScore* createMasterScoreWithBaseStyle(const ivra::modularity::ContextPtr& iocCtx);
    static MasterScore* createMasterScoreWithDefaultStyle(const ivra::modularity::ContextPtr& iocCtx);
    static MasterScore* createMasterScore(const ivra::modularity::ContextPtr& iocCtx, const MStyle& style);
};

//! Loads a score file in one call, its container form chosen by its suffix (tests and tools).
orva::Ret loadTvxzOrTvxx(MasterScore* score, const orva::io::path_t& path, bool ignoreVersionError = false);
orva::Ret loadTvxzOrTvxx(EngravingProject* project, const orva::io::path_t& path, bool ignoreVersionError = false);
}
