#pragma once

#include <map>
#include <string>

#include "global/types/val.h"

namespace orva::io {
class path_t;
}

namespace orva {
class String;

// The scheme and path of an address of the form scheme://path?query, for example
// "orva://interactive/standard". Nothing is percent-decoded except by toLocalFile.
class Uri
{
public:
    Uri() = default;
    // The scheme is the text before the first ":"; the path starts three characters
    // after it (past "://") and ends before the first "?". A text without ":" has an
    // empty scheme and is all path; a ":" too close to the end leaves no path.
    explicit Uri(const std::string& str);
    explicit Uri(const String& str);
    // The scheme as given; the path taken from the text by the same rule.
    Uri(const std::string& scheme, const std::string& path);

    const std::string& scheme() const { return m_scheme; }
    void setScheme(const std::string& scheme) { m_scheme = scheme; }
    const std::string& path() const { return m_path; }
    void setPath(const std::string& path) { m_path = path; }

    // Both scheme and path non-empty.
    bool isValid() const;
    // scheme + "://" + path, always with the separator.
    std::string toString() const;

    // "file" and the absolute path, percent-encoded except for letters, digits and
    // "-", "_", ".", "~" and "/" (backslashes become "/").
    static Uri fromLocalFile(const io::path_t& filePath);
    // The path with its percent escapes decoded. An escape that does not start with
    // a hexadecimal digit, and "%00", stay as they are.
    io::path_t toLocalFile() const;

    bool operator==(const Uri& other) const { return m_scheme == other.m_scheme && m_path == other.m_path; }
    bool operator!=(const Uri& other) const { return !operator==(other); }

private:
    std::string m_scheme;
    std::string m_path;
};

// A Uri with typed parameters: scheme://path?key=value&key='quoted value'. Values
// "true" and "false" become bools; every other value is a text. Single quotes let a
// value hold "&" and "=".
class UriQuery
{
public:
    using Params = std::map<std::string, Val>;

    UriQuery() = default;
    explicit UriQuery(const std::string& str);
    explicit UriQuery(const String& str);
    explicit UriQuery(const Uri& uri);

    const Uri& uri() const { return m_uri; }
    void setScheme(const std::string& scheme) { m_uri.setScheme(scheme); }

    const Params& params() const { return m_params; }
    Val param(const std::string& key, const Val& def = Val()) const;
    bool contains(const std::string& key) const;
    // Both replace an earlier value of the key.
    void addParam(const std::string& key, const Val& val);
    void set(const std::string& key, const Val& val);
    void set(const Params& params);
    // A copy with the parameter stored; this query is unchanged.
    UriQuery addingParam(const std::string& key, const Val& val) const;

    bool isValid() const { return m_uri.isValid(); }
    // The Uri's text, then "?" and key=value pairs joined by "&" in key order. Values
    // are written as they are: no quoting or escaping is added.
    std::string toString() const;

    bool operator==(const UriQuery& other) const;
    bool operator!=(const UriQuery& other) const { return !operator==(other); }

private:
    void parseParams(const std::string& str);

    Uri m_uri;
    Params m_params;
};
}
