/*
 * Builds the stub on a new shared context made from -1.
 */
#include "applicationstub.h"

using namespace orva;

ApplicationStub::ApplicationStub()
    : BaseApplication(std::make_shared<ivra::modularity::Context>(ivra::modularity::Context { -1 }))
{
}
