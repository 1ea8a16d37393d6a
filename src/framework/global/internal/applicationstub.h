#pragma once

#include "baseapplication.h"

namespace orva {
// The application object used when no host publishes its own: identity and run mode
// of BaseApplication, the global container, no contexts of its own.
class ApplicationStub : public BaseApplication
{
public:
    ApplicationStub();

    void setup() override {}
    void finish() override {}

    ivra::modularity::ContextPtr setupNewContext() override { return nullptr; }
    size_t contextCount() const override { return 0; }
    std::vector<ivra::modularity::ContextPtr> contexts() const override { return {}; }
};
}
