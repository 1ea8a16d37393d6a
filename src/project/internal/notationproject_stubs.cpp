// Placeholders of the save and new-project roads until their own sources arrive; removed
// when they do.
#include "notationproject.h"

using namespace orva;
using namespace tes::project;

Ret NotationProject::createNew(const ProjectCreateOptions&)
{
    return Ret(Ret::Code::NotImplemented);
}

Ret NotationProject::save(const io::path_t&, SaveMode, bool)
{
    return Ret(Ret::Code::NotImplemented);
}

Ret NotationProject::savePage(const io::path_t&, int)
{
    return Ret(Ret::Code::NotImplemented);
}

ivra::async::Channel<io::path_t, SaveMode> NotationProject::saveComplited() const
{
    return m_saveComplited;
}

Ret NotationProject::writeToDevice(QIODevice*)
{
    return Ret(Ret::Code::NotImplemented);
}
