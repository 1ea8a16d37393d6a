#include "contextable.h"

using namespace ivra::modularity;

Contextable::Contextable(const ContextPtr& ctx)
    : m_ctx(ctx)
{
}

Contextable::Contextable(const Contextable* parent)
    : m_parent(parent)
{
}

Contextable::Contextable(const GetContext& getter)
    : m_getter(getter)
{
}

const ContextPtr& Contextable::iocContext() const
{
    if (m_ctx) {
        return m_ctx;
    }

    // An empty answer is not kept: the getter or the parent is asked again next time.
    if (m_getter) {
        m_ctx = m_getter();
        return m_ctx;
    }

    if (m_parent) {
        m_ctx = m_parent->iocContext();
        return m_ctx;
    }

    return m_ctx;
}
