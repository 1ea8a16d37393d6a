/*
 * Converts element ids to and from text and makes new ones. Each 64-bit half is written in base64
 * digits, least significant first, and the halves are joined by '_'. Parsing reads each piece's
 * digits in reverse order to rebuild its half. New ids are two random 64-bit draws, or in test
 * mode a counter held by the caller that both halves share.
 */
#include "eid.h"

#include <algorithm>
#include <random>

#include "global/log.h"

using namespace tes::engraving;

namespace {
constexpr char kBase64Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Always writes at least one digit, so 0 gives "A". For 65: 65 & 63 is 1, giving 'B'; 65 >> 6 is
// 1, giving a second 'B'; then it stops, so the result is "BB". A 64-bit value needs at most 11
// digits.
char* toBase64Chars(uint64_t value, char* first, char* last)
{
    ON_ASSERT_FAILED(static_cast<size_t>(last - first) >= EID::MAX_UINT64_BASE64_SIZE) {
        return first;
    }
    char* p = first;
    uint64_t v = value;
    do {
        *p++ = kBase64Alphabet[v & 63];
        const bool more = v > 63;
        v >>= 6;
        if (!more) {
            break;
        }
    } while (true);
    return p;
}

// The inverse of the alphabet above; any other character is not expected here.
uint64_t charToInt(char c)
{
    if (c >= 'A' && c <= 'Z') {
        return uint64_t(c - 'A');
    }
    if (c >= 'a' && c <= 'z') {
        return uint64_t(c - 'a' + 26);
    }
    if (c >= '0' && c <= '9') {
        return uint64_t(c - '0' + 52);
    }
    if (c == '+') {
        return 62;
    }
    if (c == '/') {
        return 63;
    }
    UNREACHABLE;
    return ~uint64_t(0);
}

// The last character is the most significant digit: the reverse of the writing order.
uint64_t base64StrToInt64(const std::string& s)
{
    uint64_t result = 0;
    for (auto it = s.rbegin(); it != s.rend(); ++it) {
        result = result * 64 + charToInt(*it);
    }
    return result;
}
}

char* EID::toChars(char* first, char* last) const
{
    ON_ASSERT_FAILED(static_cast<size_t>(last - first) >= MAX_STR_SIZE) {
        return first;
    }
    char* p = toBase64Chars(m_first, first, last);
    *p++ = '_';
    return toBase64Chars(m_second, p, last);
}

std::string EID::toStdString() const
{
    std::string s(MAX_STR_SIZE, '\0');
    char* end = toChars(s.data(), s.data() + s.size());
    s.resize(static_cast<size_t>(end - s.data()));
    return s;
}

EID EID::fromStdString(std::string_view s)
{
    return fromStdString(std::string(s));
}

EID EID::fromStdString(const std::string& s)
{
    // Cut as line reading with '_' as the line end does: a trailing separator opens
    // no further piece.
    std::string pieces[2];
    size_t count = 0;
    size_t start = 0;
    while (start < s.size()) {
        size_t end = s.find('_', start);
        if (end == std::string::npos) {
            end = s.size();
        }
        // A third piece makes the id invalid, so "A_B_C" fails while "A_B_" passes.
        if (count == 2) {
            return EID();
        }
        pieces[count++] = s.substr(start, end - start);
        start = end + 1;
    }
    // Fewer than two pieces, as in "AB" or an empty string, also give an invalid id.
    if (count != 2) {
        return EID();
    }
    // An empty first piece, as in "_B", reads as 0.
    return EID(base64StrToInt64(pieces[0]), base64StrToInt64(pieces[1]));
}

EID EID::newUnique()
{
    // Seeded once per process; each call then takes two full-range draws.
    static std::random_device rd;
    static std::mt19937_64 gen(rd());
    static std::uniform_int_distribution<uint64_t> dist(0, ~uint64_t(0));
    const uint64_t first = dist(gen);
    const uint64_t second = dist(gen);
    return EID(first, second);
}

EID EID::newUniqueTestMode(uint64_t& maxVal)
{
    // Both halves get the incremented counter: 4 becomes 5 and yields (5, 5).
    ++maxVal;
    return EID(maxVal, maxVal);
}

void EID::updateMaxValTestMode(const EID& id, uint64_t& maxVal)
{
    // Keeps the counter at or above every half seen, so later test ids do not repeat ids that were
    // loaded.
    maxVal = std::max({ maxVal, id.m_first, id.m_second });
}
