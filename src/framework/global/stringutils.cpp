/*
 * Byte-wise helpers over std::string, plus a case-insensitive order for String. Space and case
 * tests look only at ASCII bytes, so any other byte, including each byte of a UTF-8 sequence,
 * passes through unchanged.
 */
#include "stringutils.h"

#include <algorithm>
#include <numeric>

#include "types/string.h"

using namespace orva;

// The C classification functions are locale dependent and undefined for
// negative chars; only ASCII bytes are tested here.
static bool isAsciiSpace(char c)
{
    switch (c) {
    case ' ':
    case '\t':
    case '\n':
    case '\v':
    case '\f':
    case '\r':
        return true;
    default:
        return false;
    }
}

static char asciiToLower(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool strings::replace(std::string& str, const std::string& from, const std::string& to)
{
    // Only the first occurrence is replaced; an empty from matches at 0, so to is inserted at the
    // start.
    const size_t pos = str.find(from);
    if (pos == std::string::npos) {
        return false;
    }
    str.replace(pos, from.size(), to);
    return true;
}

void strings::split(const std::string& str, std::vector<std::string>& out, const std::string& delim)
{
    // out is appended to, not cleared, and always gains at least one piece: an empty delimiter or
    // an empty string gives a single piece, and "a,,b" split by "," gives "a", "" and "b".
    if (delim.empty()) {
        out.push_back(str);
        return;
    }

    size_t start = 0;
    size_t pos = str.find(delim, start);
    while (pos != std::string::npos) {
        out.push_back(str.substr(start, pos - start));
        start = pos + delim.size();
        pos = str.find(delim, start);
    }
    out.push_back(str.substr(start));
}

std::string strings::join(const std::vector<std::string>& strs, const std::string& sep)
{
    std::string result;
    for (size_t i = 0; i < strs.size(); ++i) {
        if (i) {
            result += sep;
        }
        result += strs[i];
    }
    return result;
}

void strings::ltrim(std::string& s)
{
    auto it = std::find_if(s.begin(), s.end(), [](char c) { return !isAsciiSpace(c); });
    s.erase(s.begin(), it);
}

void strings::rtrim(std::string& s)
{
    auto it = std::find_if(s.rbegin(), s.rend(), [](char c) { return !isAsciiSpace(c); });
    // base() points just past the last byte that is not a space; for a string of spaces only it
    // equals begin(), so everything is erased.
    s.erase(it.base(), s.end());
}

void strings::trim(std::string& s)
{
    ltrim(s);
    rtrim(s);
}

std::string strings::toLower(const std::string& s)
{
    std::string result = s;
    std::transform(result.begin(), result.end(), result.begin(), asciiToLower);
    return result;
}

bool strings::startsWith(const std::string& s, const std::string& prefix)
{
    return s.size() >= prefix.size() && s.compare(0, prefix.size(), prefix) == 0;
}

bool strings::endsWith(const std::string& s, const std::string& suffix)
{
    return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

std::string strings::leftJustified(const std::string& s, size_t width)
{
    // Cuts to width, then pads with spaces: "abc" at width 5 becomes "abc  ", and "abcdef" at
    // width 3 becomes "abc".
    std::string result = s.substr(0, width);
    result.resize(width, ' ');
    return result;
}

bool strings::lessThanCaseInsensitive(const std::string& a, const std::string& b)
{
    // std::string compares its bytes as unsigned values.
    const int c = toLower(a).compare(toLower(b));
    if (c != 0) {
        return c < 0;
    }
    // Ties are broken by the exact bytes, so "A" sorts before "a" and only equal strings compare
    // equal.
    return a < b;
}

bool strings::lessThanCaseInsensitive(const String& a, const String& b)
{
    const String la = a.toLower();
    const String lb = b.toLower();
    // The same tie rule as the std::string version, using String's own lower-casing and order.
    if (la == lb) {
        return a < b;
    }
    return la < lb;
}

size_t strings::levenshteinDistance(const std::string& a, const std::string& b)
{
    // Keeps one row of the distance table: row[j] is the distance between the first i bytes of a
    // and the first j bytes of b, and aboveLeft holds the previous row's diagonal. For "ab" and
    // "b" the row goes from 0,1 to 1,1 and then to 2,1, so the result is 1.
    std::vector<size_t> row(b.size() + 1);
    std::iota(row.begin(), row.end(), 0);

    for (size_t i = 0; i < a.size(); ++i) {
        size_t aboveLeft = row[0];
        row[0] = i + 1;
        for (size_t j = 0; j < b.size(); ++j) {
            const size_t above = row[j + 1];
            const size_t subst = aboveLeft + (a[i] == b[j] ? 0 : 1);
            row[j + 1] = std::min({ above + 1, row[j] + 1, subst });
            aboveLeft = above;
        }
    }
    return row.back();
}
