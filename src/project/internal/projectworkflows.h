#pragma once

// The cloud conversion services that the project module constructs. The score-sharing
// service is not reachable in this build: each exists with its constructor and an init
// that does nothing.

#include "global/modularity/contextable.h"

#include "project/iconvertfiletoscorescenario.h"
#include "project/iconvertfiletoscoreservice.h"

namespace tes::project {
class ConvertFileToScoreService : public IConvertFileToScoreService, public ivra::modularity::Contextable
{
public:
    explicit ConvertFileToScoreService(const ivra::modularity::ContextPtr& iocCtx)
        : Contextable(iocCtx) {}

    void init() {}
};

class ConvertFileToScoreScenario : public IConvertFileToScoreScenario, public ivra::modularity::Contextable
{
public:
    explicit ConvertFileToScoreScenario(const ivra::modularity::ContextPtr& iocCtx)
        : Contextable(iocCtx) {}

    void init() {}
};
}
