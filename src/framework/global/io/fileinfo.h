#pragma once

#include "global/modularity/inject.h"
#include "global/types/string.h"

#include "ifilesystem.h"
#include "path.h"

namespace orva {
class DateTime;
}

namespace orva::io {
class Dir;

// Questions about one path. Name parts come from the text alone; everything else
// asks the file-system service each time (nothing is cached).
class FileInfo
{
public:
    static inline ivra::modularity::GlobalThreadSafeInject<IFileSystem> fileSystem;

    FileInfo() = default;
    FileInfo(const path_t& filePath);

    String filePath() const { return m_filePath; }
    String fileName() const;
    //! Letter case kept.
    String suffix() const;
    String completeBaseName() const;
    String baseName() const;
    //! The text before the last "/"; "/" for a path whose only "/" is its first character; "." without "/".
    String path() const;
    //! As path(), but empty for a path whose only "/" is its first character.
    path_t dirPath() const;
    Dir dir() const;

    bool isAbsolute() const;
    bool isRelative() const;

    bool exists() const;
    EntryType entryType() const;
    String canonicalFilePath() const;
    String absolutePath() const;
    String absoluteFilePath() const;
    DateTime birthTime() const;
    DateTime lastModified() const;

    static bool exists(const path_t& filePath);
    static String suffix(const path_t& filePath);
    static String doSuffix(const String& filePath);

private:
    String m_filePath;
};
}
