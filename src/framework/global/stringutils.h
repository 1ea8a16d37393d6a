#pragma once

#include <string>
#include <vector>

namespace orva {
class String;
}

// Functions over standard byte strings (UTF-8 or ASCII). Nothing here decodes
// UTF-8: every operation works on bytes.
namespace orva::strings {
// Replaces the first occurrence only; false (and no change) when there is none.
// An empty `from` occurs at the front.
bool replace(std::string& str, const std::string& from, const std::string& to);

// Appends the pieces between the delimiters to `out` (not cleared); empty pieces
// stay. An empty delimiter gives the whole string as one piece.
void split(const std::string& str, std::vector<std::string>& out, const std::string& delim);

std::string join(const std::vector<std::string>& strs, const std::string& sep);

// White space is what isspace accepts; bytes of 0x80 and above are never removed.
void ltrim(std::string& s);
void rtrim(std::string& s);
void trim(std::string& s);

// ASCII letters only; other bytes are kept.
std::string toLower(const std::string& s);

bool startsWith(const std::string& s, const std::string& prefix);
bool endsWith(const std::string& s, const std::string& suffix);

// Exactly `width` bytes: `s` cut, or padded with spaces.
std::string leftJustified(const std::string& s, size_t width);

// Case-insensitive order; texts equal but for case are ordered by their plain
// bytes, so "A" sorts before "a".
bool lessThanCaseInsensitive(const std::string& a, const std::string& b);
bool lessThanCaseInsensitive(const String& a, const String& b);

// Edit distance counted in single-byte insertions, deletions and substitutions.
size_t levenshteinDistance(const std::string& a, const std::string& b);
}
