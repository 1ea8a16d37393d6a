#include "compatmidirenderinternal.h"

using namespace orva;

namespace tes::engraving {
const std::unordered_map<String, CompatMidiRendererInternal::Context::BuiltInArticulation>
CompatMidiRendererInternal::Context::s_builtInArticulationsValues = {
    { String(u"staccatissimo"), { 1.0, 30 } },
    { String(u"staccato"), { 1.0, 50 } },
    { String(u"portato"), { 1.0, 67 } },
    { String(u"tenuto"), { 1.0, 100 } },
    { String(u"accent"), { 1.2, 100 } },
    { String(u"marcato"), { 1.44, 100 } },
    { String(u"sforzato"), { 1.69, 100 } },
};
}
