#include "actionable.h"

#include "iactionsdispatcher.h"

using namespace orva::actions;

// Removes every registration of the object from the dispatcher that last registered it. The
// dispatcher clears this pointer when it is destroyed first.
Actionable::~Actionable()
{
    if (m_dispatcher) {
        m_dispatcher->unReg(this);
    }
}

bool Actionable::canReceiveAction(const ActionCode&) const
{
    return true;
}
