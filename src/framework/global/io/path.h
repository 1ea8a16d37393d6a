#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "global/types/string.h"

class QString;
class QUrl;

namespace orva::io {
// A file path as UTF-8 text. Nothing is normalised: separators, "." and ".."
// segments, trailing slashes and letter case stay exactly as given.
class path_t
{
public:
    path_t() = default;
    path_t(const String& s);
    path_t(const std::string& s);
    path_t(std::string&& s);
    path_t(const char* s);
    path_t(const QString& s);
    path_t(const QUrl& url);

    const std::string& toStdString() const { return m_path; }
    String toString() const;
    QString toQString() const;
    QUrl toQUrl() const;
    std::wstring toStdWString() const;
    const char* c_str() const { return m_path.c_str(); }

    bool empty() const { return m_path.empty(); }
    size_t size() const { return m_path.size(); }

    //! True when the suffix, lower-cased, equals the given text; pass lower-case suffixes.
    bool hasSuffix(const char* suffix) const;

    //! Joins with exactly one "/" unless one side already brings it; nothing is collapsed.
    path_t appendingComponent(const path_t& other) const;
    //! Appends "." and the suffix (an empty suffix appends a lone ".").
    path_t appendingSuffix(const path_t& suffix) const;

    path_t& operator+=(const path_t& other)
    {
        m_path += other.m_path;
        return *this;
    }

    friend path_t operator+(const path_t& a, const path_t& b) { return path_t(a.m_path + b.m_path); }
    friend bool operator==(const path_t& a, const path_t& b) { return a.m_path == b.m_path; }
    friend bool operator!=(const path_t& a, const path_t& b) { return a.m_path != b.m_path; }
    friend bool operator<(const path_t& a, const path_t& b) { return a.m_path < b.m_path; }

private:
    std::string m_path;
};

using paths_t = std::vector<path_t>;

//! Writes the UTF-8 text (log statements).
std::ostream& operator<<(std::ostream& os, const path_t& p);

//! The suffix after the last dot of the name part, lower-cased; empty when none.
std::string suffix(const path_t& path);
//! The name part, with or without its suffix.
path_t filename(const path_t& path, bool includingExtension = true);
//! The name part without its suffix.
path_t completeBasename(const path_t& path);
//! The name part up to its first dot.
path_t basename(const path_t& path);
//! The text before the last "/"; "." when there is none.
path_t dirpath(const path_t& path);
//! Starts with "/" or with ":" (the embedded resources).
bool isAbsolute(const path_t& path);
path_t toNativeSeparators(const path_t& path);

paths_t pathsFromString(const std::string& str, const std::string& delim = ";");
std::string pathsToString(const paths_t& paths, const std::string& delim = ";");

//! False for names that are not portable: reserved device names, forbidden
//! characters, a trailing dot or space, or a base name longer than 96 bytes.
bool isAllowedFileName(const path_t& fn);
//! Makes a text usable as a file name: white space to "_", umlauts spelled
//! out, flat and sharp signs as "b" and "#", forbidden characters to "_".
path_t escapeFileName(const path_t& fn);

// These ask the file system (see FileInfo and Dir).
path_t absolutePath(const path_t& path);
path_t absoluteFilePath(const path_t& path);
path_t absoluteDirpath(const path_t& path);
}
