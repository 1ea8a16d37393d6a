#pragma once

#include "context.h"
#include "modulesioc.h"

namespace ivra::modularity {
// The container of a context, never null: the global one for an empty context or an
// id of 0 or below, otherwise the context's own (created on first use).
ModulesIoC* ioc(const ContextPtr& ctx);
ModulesIoC* globalIoc();

// Forgets the container of a context id; the global container is never removed.
void removeIoC(const ContextPtr& ctx);
}
