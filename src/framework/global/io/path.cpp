/*
 * Implements path_t, a thin holder of the path bytes, and the free helpers that take paths apart
 * or build them. Name splitting works on the std::string directly through the helpers in the
 * anonymous namespace. Conversions to QString, QUrl and wide strings go through Qt, and the
 * absolute-path helpers ask FileInfo and Dir. The file-name check and escaping go through String,
 * so case folding and replacements see whole characters.
 */
#include "path.h"

#include <ostream>

#include <QDir>
#include <QString>
#include <QUrl>

#include "global/stringutils.h"
#include "global/types/utfcodec.h"

#include "fileinfo.h"
#include "dir.h"

using namespace orva;
using namespace orva::io;

// The name rules look only for "/" and ".", which never occur inside a
// multi-byte UTF-8 sequence, so they work on the UTF-8 bytes directly and give
// the same cuts as on the UTF-16 text.
namespace {
constexpr size_t npos = std::string::npos;

// The name part starts after the last slash, or at 0 when there is none: "a/b.txt" gives 2.
size_t nameStart(const std::string& s)
{
    size_t slash = s.rfind('/');
    return slash == npos ? 0 : slash + 1;
}

std::string suffixText(const std::string& s)
{
    size_t dot = s.rfind('.');
    if (dot == npos) {
        return std::string();
    }
    size_t slash = s.rfind('/');
    // A dot counts only inside the name part: "a/b.tar.gz" gives "gz", while "a.b/c" gives empty.
    if (slash == npos || dot > slash) {
        return s.substr(dot + 1);
    }
    return std::string();
}

std::string completeBasenameText(const std::string& s)
{
    size_t start = nameStart(s);
    size_t dot = s.rfind('.');
    // Cuts at the last dot of the name: "dir/archive.tar.gz" gives "archive.tar"; a name without a
    // dot is returned whole.
    if (dot == npos || dot == 0 || dot < start) {
        return s.substr(start);
    }
    return s.substr(start, dot - start);
}

std::string basenameText(const std::string& s)
{
    size_t start = nameStart(s);
    // The search runs forward from the name start, so the first dot wins: "dir/archive.tar.gz"
    // gives "archive".
    size_t dot = s.find('.', start);
    if (dot == npos || dot == 0) {
        return s.substr(start);
    }
    return s.substr(start, dot - start);
}
}

path_t::path_t(const String& s)
    : m_path(s.toStdString())
{
}

path_t::path_t(const std::string& s)
    : m_path(s)
{
}

path_t::path_t(std::string&& s)
    : m_path(std::move(s))
{
}

// A null pointer gives an empty path.
path_t::path_t(const char* s)
    : m_path(s ? s : "")
{
}

path_t::path_t(const QString& s)
    : m_path(s.toStdString())
{
}

// toLocalFile gives an empty string for a URL that is not a local file.
path_t::path_t(const QUrl& url)
    : m_path(url.toLocalFile().toStdString())
{
}

// A path is the system's bytes, which need not be UTF-8 (a name in Latin-1, say): its text shows
// what cannot be decoded as U+FFFD, as the QString form does, instead of ending there with an
// error.
String path_t::toString() const
{
    if (UtfCodec::isValidUtf8(m_path)) {
        return String::fromStdString(m_path);
    }
    std::string text;
    UtfCodec::replaceInvalid(m_path, text);
    return String::fromStdString(text);
}

QString path_t::toQString() const
{
    return QString::fromStdString(m_path);
}

QUrl path_t::toQUrl() const
{
    return QUrl::fromLocalFile(toQString());
}

std::wstring path_t::toStdWString() const
{
    return toQString().toStdWString();
}

bool path_t::hasSuffix(const char* suffix) const
{
    // A null suffix compares with the empty text, so it matches paths that have no suffix.
    return io::suffix(*this) == (suffix ? suffix : "");
}

path_t path_t::appendingComponent(const path_t& other) const
{
    // Examples: "a" and "b" give "a/b", "a/" and "b" give "a/b", "a/" and "/b" give "a//b".
    bool hasSlash = (!m_path.empty() && m_path.back() == '/') || (!other.m_path.empty() && other.m_path.front() == '/');
    if (hasSlash) {
        return path_t(m_path + other.m_path);
    }
    return path_t(m_path + "/" + other.m_path);
}

path_t path_t::appendingSuffix(const path_t& suffix) const
{
    // A leading dot on the suffix is not doubled: ".txt" and "txt" both give "name.txt".
    if (!suffix.m_path.empty() && suffix.m_path.front() == '.') {
        return path_t(m_path + suffix.m_path);
    }
    return path_t(m_path + "." + suffix.m_path);
}

std::ostream& io::operator<<(std::ostream& os, const path_t& p)
{
    os << p.toStdString();
    return os;
}

std::string io::suffix(const path_t& path)
{
    std::string sfx = suffixText(path.toStdString());
    if (sfx.empty()) {
        return sfx;
    }
    // Lower-casing goes through String so it applies to characters, not bytes.
    return String::fromStdString(sfx).toLower().toStdString();
}

path_t io::filename(const path_t& path, bool includingExtension)
{
    const std::string& s = path.toStdString();
    if (includingExtension) {
        return path_t(s.substr(nameStart(s)));
    }
    return path_t(completeBasenameText(s));
}

path_t io::completeBasename(const path_t& path)
{
    return path_t(completeBasenameText(path.toStdString()));
}

path_t io::basename(const path_t& path)
{
    return path_t(basenameText(path.toStdString()));
}

path_t io::dirpath(const path_t& path)
{
    const std::string& s = path.toStdString();
    size_t slash = s.rfind('/');
    if (slash == npos) {
        // Example: "a/b/c.txt" gives "a/b".
        return path_t(".");
    }
    return path_t(s.substr(0, slash));
}

bool io::isAbsolute(const path_t& path)
{
    const std::string& s = path.toStdString();
    return !s.empty() && (s.front() == '/' || s.front() == ':');
}

path_t io::toNativeSeparators(const path_t& path)
{
    return path_t(QDir::toNativeSeparators(path.toQString()));
}

paths_t io::pathsFromString(const std::string& str, const std::string& delim)
{
    // Empty input returns an empty list without calling split.
    if (str.empty()) {
        return {};
    }
    std::vector<std::string> parts;
    strings::split(str, parts, delim);
    paths_t result;
    result.reserve(parts.size());
    for (std::string& p : parts) {
        result.emplace_back(std::move(p));
    }
    return result;
}

std::string io::pathsToString(const paths_t& paths, const std::string& delim)
{
    std::string result;
    for (size_t i = 0; i < paths.size(); ++i) {
        // The delimiter goes only between entries: {"a", "b"} gives "a;b" with the default.
        if (i) {
            result += delim;
        }
        result += paths[i].toStdString();
    }
    return result;
}

bool io::isAllowedFileName(const path_t& fn)
{
    // Only the text up to the first dot is checked, so the reserved-name test matches "con.txt" as
    // well as "CON".
    std::string base = basenameText(fn.toStdString());
    if (base.empty()) {
        return false;
    }

    std::string upper = String::fromStdString(base).toUpper().toStdString();
    for (unsigned char c : upper) {
        // Control bytes 1 to 31 and the listed characters are rejected; the bytes of multi-byte
        // characters are 128 or above and pass.
        if ((c >= 1 && c <= 31) || c == '<' || c == '>' || c == ':' || c == '"' || c == '|' || c == '?' || c == '*') {
            return false;
        }
    }

    static const char* const reserved[] = {
        "CON", "PRN", "AUX", "NUL",
        "COM0", "COM1", "COM2", "COM3", "COM4", "COM5", "COM6", "COM7", "COM8", "COM9",
        "LPT0", "LPT1", "LPT2", "LPT3", "LPT4", "LPT5", "LPT6", "LPT7", "LPT8", "LPT9",
    };
    for (const char* r : reserved) {
        if (upper == r) {
            return false;
        }
    }

    // upper is not empty here because base was checked; the 96 counts bytes of the upper-cased
    // UTF-8 text.
    if (upper.back() == '.' || upper.back() == ' ' || upper.size() > 96) {
        return false;
    }

    return upper.back() != '\\';
}

path_t io::escapeFileName(const path_t& fn)
{
    // The spaces that simplified leaves become "_".
    String s = fn.toString().simplified();
    s.replace(u' ', u'_');
    s.replace(u'\n', u'_');

    struct Spelled {
        char16_t ch;
        const char16_t* text;
    };
    static const Spelled spelled[] = {
        { u'\u00E4', u"ae" }, { u'\u00F6', u"oe" }, { u'\u00FC', u"ue" }, { u'\u00DF', u"ss" },
        { u'\u00C4', u"Ae" }, { u'\u00D6', u"Oe" }, { u'\u00DC', u"Ue" },
        { u'\u266D', u"b" }, { u'\u266F', u"#" },
    };
    for (const Spelled& sp : spelled) {
        // Each listed character becomes its spelled-out text, which may be longer than one
        // character.
        s.replace(String(Char(sp.ch)), String(sp.text));
    }

    // This runs after the spelling step, and "#" is not in this list, so the "#" produced for a
    // sharp sign is kept.
    static const char16_t forbidden[] = { u'<', u'>', u':', u'"', u'/', u'\\', u'|', u'?', u'*' };
    for (char16_t c : forbidden) {
        s.replace(c, u'_');
    }

    return path_t(s);
}

path_t io::absolutePath(const path_t& path)
{
    return path_t(FileInfo(path).absolutePath());
}

path_t io::absoluteFilePath(const path_t& path)
{
    return path_t(FileInfo(path).absoluteFilePath());
}

path_t io::absoluteDirpath(const path_t& path)
{
    return Dir(dirpath(path)).absolutePath();
}
