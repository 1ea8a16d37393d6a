#pragma once

#include <stack>
#include <string>

namespace orva::draw {
// Writes the nesting of the painter's named objects to the debug log.
class DrawObjectsLogger
{
public:
    void beginObject(const std::string& name);
    void endObject();

private:
    std::stack<std::string> m_objects;
};
}
