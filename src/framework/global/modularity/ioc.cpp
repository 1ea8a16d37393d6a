/*
 * Maps each positive context id to its own container, created on first request and kept in a
 * process-wide map, beside one global container; empty contexts and ids of 0 or below all share
 * the global one.
 */
#include "ioc.h"

#include <map>

using namespace ivra::modularity;

static std::map<int, std::unique_ptr<ModulesIoC> >& contextContainers()
{
    static std::map<int, std::unique_ptr<ModulesIoC> > containers;
    return containers;
}

ModulesIoC* ivra::modularity::globalIoc()
{
    static ModulesIoC global;
    return &global;
}

ModulesIoC* ivra::modularity::ioc(const ContextPtr& ctx)
{
    if (!ctx || ctx->id <= 0) {
        return globalIoc();
    }

    // operator[] inserts an empty slot for an unseen id, which is filled just below.
    std::unique_ptr<ModulesIoC>& container = contextContainers()[ctx->id];
    if (!container) {
        container = std::make_unique<ModulesIoC>();
    }
    return container.get();
}

void ivra::modularity::removeIoC(const ContextPtr& ctx)
{
    if (!ctx || ctx->id < 0) {
        return;
    }
    contextContainers().erase(ctx->id);
}
