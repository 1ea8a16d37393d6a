#include "rwregister.h"

#include "read460/read460.h"
#include "write/writer.h"

using namespace tes::engraving::rw;

IReaderPtr RWRegister::reader(int)
{
    // The readers of older generations come with their own formats; until then the
    // current-format reader answers for every version.
    return std::make_shared<read460::Read460>();
}

IWriterPtr RWRegister::writer(const ivra::modularity::ContextPtr& iocCtx)
{
    return std::make_shared<write::Writer>(iocCtx);
}
