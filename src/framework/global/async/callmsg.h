#pragma once

#include <memory>

namespace ivra::async {
class Asyncable;

// A queued call. The receiver record passed to call() is opaque here: channels pass
// the receiver they deliver to, deferred calls pass nothing.
class ICallable
{
public:
    virtual ~ICallable() = default;

    virtual void call(const void* receiver) = 0;

    // Pooled calls are owned through a lock flag; plain calls have none.
    virtual bool tryLock() { return false; }
    virtual void unlock() {}
};

// One message of a cross-thread queue. Copies share the call.
struct CallMsg {
    const Asyncable* receiver = nullptr;
    std::shared_ptr<ICallable> func;
};
}
