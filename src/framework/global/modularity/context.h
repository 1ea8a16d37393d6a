#pragma once

#include <memory>

namespace ivra::modularity {
// A modularity context. An id of 0 or below, like an empty pointer, means the global scope.
struct Context {
    int id = -1;
};

using ContextPtr = std::shared_ptr<Context>;

// Stands for the global context: never assigned, so always empty.
inline const ContextPtr globalCtx;
}
