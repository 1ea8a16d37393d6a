/*
 * RAII guards that lock a named resource through the multi-windows provider on construction and
 * unlock it on destruction, so one scope marks one use of the resource. Each guard makes exactly
 * one lockSharedResource and one unlockSharedResource call, so guards for the same name can nest
 * with a provider that counts locks, as the single-instance one does. A null provider turns every
 * step into nothing. The guards do not keep the result of the lock call.
 */
#pragma once

#include <memory>
#include <string>

#include "imultiwindowsprovider.h"

namespace orva::mi {
// Holds a named resource locked for reading while in scope; without a provider it
// does nothing.
class ReadResourceLockGuard
{
public:
    ReadResourceLockGuard(const std::shared_ptr<IMultiWindowsProvider>& provider, const std::string& resourceName)
        : m_provider(provider), m_resourceName(resourceName)
    {
        if (m_provider) {
            m_provider->lockSharedResource(m_resourceName);
        }
    }

    ~ReadResourceLockGuard()
    {
        if (m_provider) {
            m_provider->unlockSharedResource(m_resourceName);
        }
    }

    // Copies are deleted because each copy would unlock again in its destructor.
    ReadResourceLockGuard(const ReadResourceLockGuard&) = delete;
    ReadResourceLockGuard& operator=(const ReadResourceLockGuard&) = delete;

private:
    std::shared_ptr<IMultiWindowsProvider> m_provider;
    std::string m_resourceName;
};

// The same for writing: before unlocking, the other instances are told that the
// resource changed.
class WriteResourceLockGuard
{
public:
    WriteResourceLockGuard(const std::shared_ptr<IMultiWindowsProvider>& provider, const std::string& resourceName)
        : m_provider(provider), m_resourceName(resourceName)
    {
        if (m_provider) {
            m_provider->lockSharedResource(m_resourceName);
        }
    }

    ~WriteResourceLockGuard()
    {
        if (m_provider) {
            // Announcing before the unlock means the other instances hear of the change while this
            // one still holds the lock.
            m_provider->announceSharedResourceChanged(m_resourceName);
            m_provider->unlockSharedResource(m_resourceName);
        }
    }

    WriteResourceLockGuard(const WriteResourceLockGuard&) = delete;
    WriteResourceLockGuard& operator=(const WriteResourceLockGuard&) = delete;

private:
    std::shared_ptr<IMultiWindowsProvider> m_provider;
    std::string m_resourceName;
};
}
