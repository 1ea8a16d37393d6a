#pragma once

#include <memory>
#include <mutex>
#include <shared_mutex>

#include "context.h"
#include "contextable.h"
#include "ioc.h"

namespace ivra::modularity {
namespace conf {
// An injector that finds nothing in its own context asks the global container.
inline constexpr bool FALLBACK_TO_GLOBAL = true;
}

// Resolves its service on first use and keeps it; an empty result is looked up again
// at the next use. The context is its own, else its owner's, else the global one.
template<class I>
class InjectBase
{
public:
    explicit InjectBase(const Contextable* owner = nullptr)
        : m_owner(owner) {}
    explicit InjectBase(const ContextPtr& ctx)
        : m_ctx(ctx) {}
    virtual ~InjectBase() = default;

    InjectBase(const InjectBase&) = delete;
    InjectBase& operator=(const InjectBase&) = delete;

    const std::shared_ptr<I>& get() const
    {
        if (!m_service) {
            resolve();
        }
        return m_service;
    }

protected:
    void resolve() const
    {
        const ContextPtr& ctx = m_ctx ? m_ctx : (m_owner ? m_owner->iocContext() : globalCtx);
        const InterfaceInfo& info = I::modularity_interfaceInfo();
        auto p = ioc(ctx)->doResolvePtrByInfo(std::string_view(), info, std::string_view());
        if (!p && conf::FALLBACK_TO_GLOBAL) {
            p = globalIoc()->doResolvePtrByInfo(std::string_view(), info, std::string_view());
        }
        m_service = std::static_pointer_cast<I>(p);
    }

    // Destroyed in reverse order: the service is released before the context.
    ContextPtr m_ctx;
    const Contextable* m_owner = nullptr;
    mutable std::shared_ptr<I> m_service;
};

// Resolves from the global container.
template<class I>
class GlobalInject : public InjectBase<I>
{
public:
    GlobalInject()
        : InjectBase<I>(globalCtx) {}
};

// Resolves from the context of the object that holds it.
template<class I>
class ContextInject : public InjectBase<I>
{
public:
    explicit ContextInject(const Contextable* owner)
        : InjectBase<I>(owner) {}
};

// For services fetched from several threads.
template<class I>
class ThreadSafeInjectBase : public InjectBase<I>
{
public:
    explicit ThreadSafeInjectBase(const Contextable* owner = nullptr)
        : InjectBase<I>(owner) {}
    explicit ThreadSafeInjectBase(const ContextPtr& ctx)
        : InjectBase<I>(ctx) {}

    const std::shared_ptr<I>& get() const
    {
        {
            std::shared_lock<std::shared_mutex> lock(m_mutex);
            if (this->m_service) {
                return this->m_service;
            }
        }

        std::unique_lock<std::shared_mutex> lock(m_mutex);
        if (!this->m_service) {
            this->resolve();
        }
        return this->m_service;
    }

private:
    mutable std::shared_mutex m_mutex;
};

template<class I>
class GlobalThreadSafeInject : public ThreadSafeInjectBase<I>
{
public:
    GlobalThreadSafeInject()
        : ThreadSafeInjectBase<I>(globalCtx) {}
};
}
