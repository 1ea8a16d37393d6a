/*
 * Binds an API object to its engine's IoC context, or an empty context pointer without an engine.
 */
#include "apiobject.h"

using namespace orva::api;

ApiObject::ApiObject(IApiEngine* engine)
    : QObject(nullptr), Contextable(engine ? engine->iocContext() : ivra::modularity::ContextPtr()), m_engine(engine)
{
}
