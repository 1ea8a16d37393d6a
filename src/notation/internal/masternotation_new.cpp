// New-score set-up of the master notation from creation options.

#include "masternotation.h"

#include "global/log.h"

using namespace tes::notation;
using namespace tes::engraving;

orva::Ret MasterNotation::setupNewScore(MasterScore* score, const ScoreCreateOptions& options)
{
    (void)score;
    (void)options;
    return orva::Ret(orva::Ret::NotImplemented);
}

void MasterNotation::applyOptions(MasterScore* score, const ScoreCreateOptions& options, bool createdFromTemplate)
{
    (void)score;
    (void)options;
    (void)createdFromTemplate;
}

void MasterNotation::addExcerptsToMasterScore(const std::vector<Excerpt*>& excerpts)
{
    (void)excerpts;
}
