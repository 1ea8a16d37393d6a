/*
 * Maps a file-format version number to a new reader for the generation that covers it, and builds
 * the current writer from an IoC context. Each call returns a fresh shared object.
 */
#include "rwregister.h"

#include "read114/read114.h"
#include "read206/read206.h"
#include "read302/read302.h"
#include "read400/read400.h"
#include "read410/read410.h"
#include "read460/read460.h"
#include "write/writer.h"

using namespace tes::engraving;
using namespace tes::engraving::rw;

IReaderPtr RWRegister::reader(int version)
{
    if (version < 0) {
        version = 470;
    }
    // The bounds are tested in ascending order, so each reader takes the versions above the
    // previous bound. For example, 302 passes 114 and 207 and gets Read302, and 450 gets Read410.
    // A negative version becomes 470, which passes every bound and gets Read460.
    if (version <= 114) {
        return std::make_shared<read114::Read114>();
    }
    if (version <= 207) {
        return std::make_shared<read206::Read206>();
    }
    if (version <= 399) {
        return std::make_shared<read302::Read302>();
    }
    if (version <= 409) {
        return std::make_shared<read400::Read400>();
    }
    if (version <= 459) {
        return std::make_shared<read410::Read410>();
    }
    return std::make_shared<read460::Read460>();
}

IWriterPtr RWRegister::writer(const ivra::modularity::ContextPtr& iocCtx)
{
    return std::make_shared<write::Writer>(iocCtx);
}
