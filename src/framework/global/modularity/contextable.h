#pragma once

#include <functional>

#include "context.h"

namespace ivra::modularity {
// The base of objects that carry a modularity context: their own, their parent's,
// or one fetched late through a getter.
class Contextable
{
public:
    using GetContext = std::function<ContextPtr()>;

    Contextable() = default;
    Contextable(const ContextPtr& ctx);
    explicit Contextable(const Contextable* parent);
    explicit Contextable(const GetContext& getter);
    virtual ~Contextable() = default;

    // The context, looked up on first need and kept once found (may be empty).
    const ContextPtr& iocContext() const;

private:
    mutable ContextPtr m_ctx;
    const Contextable* m_parent = nullptr;
    GetContext m_getter;
};
}
