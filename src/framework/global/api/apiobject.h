#pragma once

#include <QObject>

#include "global/modularity/contextable.h"

#include "iapiengine.h"

namespace orva::api {
// Written unqualified in the base list, so that the meta-object cast answers for
// "Contextable".
using Contextable = ivra::modularity::Contextable;

// The base of every object the scripts use: its invokable methods are what scripts
// call. It takes its IoC context from the engine it was made for, so that the
// injectors of a derived API resolve from that engine's container.
class ApiObject : public QObject, public Contextable
{
    Q_OBJECT

public:
    explicit ApiObject(IApiEngine* engine);

    IApiEngine* engine() const { return m_engine; }

private:
    IApiEngine* m_engine = nullptr;
};
}
