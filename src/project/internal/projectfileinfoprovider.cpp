/*
 * Answers each file question by asking the NotationProject at call time, so the answers follow
 * renames and saves without any copy kept here. Creation and modification dates come from the file
 * system service; without that service they are an empty DateTime.
 */
#include "projectfileinfoprovider.h"

#include "notationproject.h"

using namespace orva;
using namespace tes::project;

ProjectFileInfoProvider::ProjectFileInfoProvider(NotationProject* project)
    : m_project(project)
{
}

bool ProjectFileInfoProvider::saved() const
{
    // needSave() returns a value wrapper and only its val counts. The project counts as saved
    // exactly when no save is needed.
    return !m_project->needSave().val;
}

io::path_t ProjectFileInfoProvider::path() const
{
    return m_project->path();
}

io::path_t ProjectFileInfoProvider::fileName(bool includingExtension) const
{
    // The name and folder are both taken from the project's current path, so an unsaved project
    // with an empty path yields empty results.
    return io::filename(m_project->path(), includingExtension);
}

io::path_t ProjectFileInfoProvider::absoluteDirPath() const
{
    return io::absoluteDirpath(m_project->path());
}

String ProjectFileInfoProvider::displayName() const
{
    return String::fromQString(m_project->displayName());
}

DateTime ProjectFileInfoProvider::birthTime() const
{
    return fileSystem.get() ? fileSystem.get()->birthTime(m_project->path()) : DateTime();
}

DateTime ProjectFileInfoProvider::lastModified() const
{
    return fileSystem.get() ? fileSystem.get()->lastModified(m_project->path()) : DateTime();
}

bool ProjectFileInfoProvider::isNewlyCreated() const
{
    return m_project->isNewlyCreated();
}
