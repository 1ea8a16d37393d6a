/*
 * Keeps a score's automation as one JSON document; read clears it first, so empty or unparsable
 * input leaves it empty.
 */
#include "automation.h"

#include <string>

#include "global/log.h"

using namespace orva;

namespace tes::engraving {
void Automation::read(const ByteArray& json)
{
    m_doc = JsonDocument();
    if (json.empty()) {
        return;
    }
    std::string err;
    JsonDocument doc = JsonDocument::fromJson(json, &err);
    if (!err.empty()) {
        LOGE() << "failed read automation: " << err;
        return;
    }
    m_doc = doc;
}

ByteArray Automation::toJson() const
{
    return m_doc.toJson();
}
}
