/*
 * Parses and builds the addresses held by Uri and UriQuery. Uri keeps only the scheme and path,
 * cut out of a text by parseScheme and parsePath. UriQuery adds a map of parameters that
 * parseParams reads from the text after the first '?'. It splits on '&' and '=' outside single
 * quotes and types each value through paramValue. fromLocalFile and toLocalFile percent-encode and
 * decode file paths, and toString on both classes rebuilds text from the stored parts.
 */
#include "uri.h"

#include <vector>

#include "global/io/path.h"
#include "global/log.h"
#include "global/stringutils.h"
#include "global/types/string.h"

#include "hexdigit_p.h"

using namespace orva;

namespace {
std::string parseScheme(const std::string& str)
{
    // Only the first ':' counts: "a:b:c" has the scheme "a".
    const size_t colon = str.find(':');
    return colon == std::string::npos ? std::string() : str.substr(0, colon);
}

std::string parsePath(const std::string& str)
{
    const size_t colon = str.find(':');
    // The three characters after the colon are skipped whatever they are: "x:abc" gives the path
    // "c".
    const size_t start = colon == std::string::npos ? 0 : colon + 3;
    if (start > str.size()) {
        return std::string(); // "a:b", "mailto:": no room for a path
    }
    size_t end = str.find('?');
    if (end == std::string::npos || end < start) {
        end = str.size();
    }
    return str.substr(start, end - start);
}

bool isUnreserved(unsigned char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
           || c == '-' || c == '_' || c == '.' || c == '~' || c == '/';
}


// Splits at every separator that is not inside a pair of single quotes. Quotes pair
// up in order (first with second, and so on); an unpaired last quote is an ordinary
// character.
std::vector<std::string> splitOutsideQuotes(const std::string& text, char sep)
{
    size_t quotes = 0;
    size_t lastQuote = std::string::npos;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\'') {
            ++quotes;
            lastQuote = i;
        }
    }
    // With quotes at 0, 2 and 5, the one at 5 is unpaired and does not open a quoted span.
    const size_t unpaired = quotes % 2 ? lastQuote : std::string::npos;

    std::vector<std::string> pieces;
    std::string current;
    bool quoted = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // Quote characters stay in the pieces. With sep '&', "a='x&y'&b=1" gives "a='x&y'" and
        // "b=1".
        if (c == '\'' && i != unpaired) {
            quoted = !quoted;
        }
        if (c == sep && !quoted) {
            pieces.push_back(current);
            current.clear();
        } else {
            current += c;
        }
    }
    // The last piece is pushed even when empty, so an empty text gives one empty piece and a
    // trailing separator an empty last piece.
    pieces.push_back(current);
    return pieces;
}

Val paramValue(const std::string& text)
{
    // Compared before trimming: " true" stays a text.
    if (text == "true") {
        return Val(true);
    }
    if (text == "false") {
        return Val(false);
    }

    std::string value = text;
    strings::trim(value);
    // Only a text longer than the two quotes loses them: "''" stays as it is.
    if (value.size() > 2 && value.front() == '\'' && value.back() == '\'') {
        value = value.substr(1, value.size() - 2);
    }
    return Val(value);
}
}

// ---------------------------------------------------------------- Uri

Uri::Uri(const std::string& str)
    : m_scheme(parseScheme(str)), m_path(parsePath(str))
{
}

Uri::Uri(const String& str)
    : Uri(str.toStdString())
{
}

Uri::Uri(const std::string& scheme, const std::string& path)
    : m_scheme(scheme), m_path(parsePath(path))
{
}

bool Uri::isValid() const
{
    return !m_scheme.empty() && !m_path.empty();
}

std::string Uri::toString() const
{
    return m_scheme + "://" + m_path;
}

Uri Uri::fromLocalFile(const io::path_t& filePath)
{
    std::string path = io::absoluteFilePath(filePath).toStdString();

    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string encoded;
    encoded.reserve(path.size());
    for (char ch : path) {
        const unsigned char c = static_cast<unsigned char>(ch == '\\' ? '/' : ch);
        if (isUnreserved(c)) {
            encoded += char(c);
        } else {
            // Each other byte becomes '%' and two upper-case hexadecimal digits, high half first:
            // a space (0x20) gives "%20", the byte 0xC3 gives "%C3".
            encoded += '%';
            encoded += kHex[c >> 4];
            encoded += kHex[c & 0xF];
        }
    }
    return Uri("file", encoded);
}

io::path_t Uri::toLocalFile() const
{
    const std::string& p = m_path;
    std::string decoded;
    decoded.reserve(p.size());
    for (size_t i = 0; i < p.size(); ++i) {
        if (p[i] != '%' || i + 2 >= p.size()) { // a '%' needs two characters after it
            decoded += p[i];
            continue;
        }
        const int hi = detail::hexDigitValue(p[i + 1]);
        const int lo = detail::hexDigitValue(p[i + 2]);
        if (hi < 0) {
            decoded += p[i];
            continue;
        }
        // "%2F" gives 2 * 16 + 15 = 47, the byte '/'.
        const int value = lo < 0 ? hi : hi * 16 + lo;
        if (value == 0) {
            // A NUL byte would cut the path short in every system call.
            decoded += p.substr(i, 3);
        } else {
            decoded += char(value);
        }
        // Steps past the two digits; the loop's own increment passes the '%'.
        i += 2;
    }
    return io::path_t(decoded);
}

// ---------------------------------------------------------------- UriQuery

UriQuery::UriQuery(const std::string& str)
    : m_uri(str)
{
    // The same text is read twice: m_uri takes the scheme and path, parseParams the query.
    parseParams(str);
}

UriQuery::UriQuery(const String& str)
    : UriQuery(str.toStdString())
{
}

UriQuery::UriQuery(const Uri& uri)
    : m_uri(uri)
{
}

void UriQuery::parseParams(const std::string& str)
{
    const size_t q = str.find('?');
    if (q == std::string::npos) {
        return;
    }

    std::string query = str.substr(q + 1);
    strings::trim(query);

    // Quoted values are kept whole while splitting, so they may hold "&" and "="
    // and any other text.
    for (const std::string& piece : splitOutsideQuotes(query, '&')) {
        const std::vector<std::string> parts = splitOutsideQuotes(piece, '=');
        if (parts.size() != 2) {
            LOGE() << "Invalid param: " << piece << ", in uri: " << str;
            continue;
        }
        std::string key = parts.at(0);
        strings::trim(key);
        // A repeated key keeps its last value. The value is trimmed inside paramValue.
        m_params[key] = paramValue(parts.at(1));
    }
}

Val UriQuery::param(const std::string& key, const Val& def) const
{
    const auto it = m_params.find(key);
    return it == m_params.end() ? def : it->second;
}

bool UriQuery::contains(const std::string& key) const
{
    return m_params.find(key) != m_params.end();
}

void UriQuery::addParam(const std::string& key, const Val& val)
{
    m_params[key] = val;
}

void UriQuery::set(const std::string& key, const Val& val)
{
    m_params[key] = val;
}

void UriQuery::set(const Params& params)
{
    m_params = params;
}

UriQuery UriQuery::addingParam(const std::string& key, const Val& val) const
{
    UriQuery copy = *this;
    copy.addParam(key, val);
    return copy;
}

std::string UriQuery::toString() const
{
    std::string str = m_uri.toString();
    if (m_params.empty()) {
        return str;
    }

    str += '?';
    for (const auto& [key, val] : m_params) {
        str += key;
        str += '=';
        str += val.toString();
        str += '&';
    }
    // Drops the '&' after the last pair; m_params is not empty here, so there is one.
    str.pop_back();
    return str;
}

bool UriQuery::operator==(const UriQuery& other) const
{
    return m_uri == other.m_uri && m_params == other.m_params;
}
