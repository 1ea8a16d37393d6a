/*
 * Version parses "major.minor.patch-suffix.number" texts into three numbers and a split suffix,
 * prints them back with toString, and orders them with operator<, which ranks suffixes through the
 * stages table. The parsing constructor reads the numbers itself and passes the part after the
 * first dash to setSuffix.
 */
#include "version.h"

#include <algorithm>
#include <array>
#include <climits>

#include "global/log.h"

using namespace orva;

namespace {
// Lowest first.
const std::array<String, 4>& stages()
{
    static const std::array<String, 4> s { String(u"dev"), String(u"alpha"), String(u"beta"), String(u"rc") };
    return s;
}

// The first stage that begins with the suffix; -1 for none.
int stageIndex(const String& suffix)
{
    // This is a prefix match: the suffix "b" finds "beta" and "r" finds "rc", but "beta1" finds
    // nothing and gives -1.
    const std::array<String, 4>& s = stages();
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i].startsWith(suffix)) {
            return int(i);
        }
    }
    return -1;
}
}

Version::Version(int major, int minor, int patch, const String& suffix, int suffixVersion)
    : m_major(major), m_minor(minor), m_patch(patch), m_suffix(suffix), m_suffixVersion(suffixVersion)
{
}

Version::Version(const std::string& versionStr)
    : Version(String::fromStdString(versionStr))
{
}

Version::Version(const String& versionStr)
{
    const size_t dash = versionStr.indexOf(Char(u'-'));
    const String numbers = versionStr.left(dash);
    // A text that starts with a dash, such as "-beta", has no numbers and stays 0.0.0 without a
    // suffix.
    if (numbers.empty()) {
        return;
    }

    int parts[3] = { 0, 0, 0 };
    size_t filled = 0;
    long long value = 0;
    auto store = [&]() {
        if (filled < 3) {
            parts[filled++] = int(value);
        }
        value = 0;
    };

    for (size_t i = 0; i < numbers.size(); ++i) {
        const char16_t c = numbers[i].unicode();
        if (c >= u'0' && c <= u'9') {
            // Saturate rather than overflow on absurdly long digit runs.
            value = std::min<long long>(value * 10 + (c - u'0'), INT_MAX);
        } else if (c == u'.' || c == 0) {
            store();
        } else {
            return; // 0.0.0, whatever was read before
        }
    }
    store();

    m_major = parts[0];
    m_minor = parts[1];
    m_patch = parts[2];

    // The suffix is taken only after the numbers have parsed; the early returns above leave it
    // empty.
    if (dash != nidx) {
        setSuffix(versionStr.mid(dash + 1));
    }
}

void Version::setSuffix(const String& suffix)
{
    if (suffix.empty()) {
        return;
    }

    // Keeping empty parts lets "beta.2" split into "beta" and "2"; a third piece, as in
    // "beta.2.7", is ignored.
    const StringList pieces = suffix.split(Char(u'.'), SplitBehavior::KeepEmptyParts);
    m_suffix = pieces.empty() ? String() : pieces.at(0);
    m_suffixVersion = pieces.size() >= 2 ? pieces.at(1).toInt() : 0;
}

bool Version::isNull() const
{
    return m_major == 0 && m_minor == 0 && m_patch == 0;
}

bool Version::preRelease() const
{
    return !m_suffix.empty();
}

String Version::toString() const
{
    // Example: 4.5.0 with suffix "beta" and number 2 gives "4.5.0-beta.2"; with number 0 it gives
    // "4.5.0-beta", which parses back to the same Version.
    String str = String(u"%1.%2.%3").arg(m_major, m_minor, m_patch);
    if (!m_suffix.empty()) {
        str += u"-";
        str += m_suffix;
        if (m_suffixVersion >= 1) {
            str += u".";
            str += String::number(m_suffixVersion);
        }
    }
    return str;
}

std::string Version::toStdString() const
{
    return toString().toStdString();
}

bool Version::operator==(const Version& other) const
{
    return m_major == other.m_major && m_minor == other.m_minor && m_patch == other.m_patch
           && m_suffix == other.m_suffix && m_suffixVersion == other.m_suffixVersion;
}

bool Version::operator<(const Version& other) const
{
    if (m_major != other.m_major) {
        return m_major < other.m_major;
    }
    if (m_minor != other.m_minor) {
        return m_minor < other.m_minor;
    }
    if (m_patch != other.m_patch) {
        return m_patch < other.m_patch;
    }

    if (m_suffix.empty()) {
        return false; // a release is never less than a version with the same numbers
    }
    if (other.m_suffix.empty()) {
        return true; // a pre-release is less than its release
    }

    const int stage = stageIndex(m_suffix);
    const int otherStage = stageIndex(other.m_suffix);
    // The error is logged on every comparison that meets an unknown suffix, so sorting a list can
    // log it many times.
    if (stage < 0 || otherStage < 0) {
        LOGE() << "Invalid version suffix; current " << m_suffix << ", update " << other.m_suffix;
    }

    // Unknown stages rank after "rc" and among themselves by their text, so that the
    // order stays a strict weak ordering and sorting never misbehaves.
    const int rank = stage < 0 ? int(stages().size()) : stage;
    const int otherRank = otherStage < 0 ? int(stages().size()) : otherStage;
    if (rank != otherRank) {
        return rank < otherRank;
    }
    // Equal ranks together with stage < 0 mean that both suffixes are unknown; "foo" against "bar"
    // then orders by text, with "bar" first.
    if (stage < 0 && m_suffix != other.m_suffix) {
        return m_suffix < other.m_suffix;
    }
    // With the same stage the number decides: beta.1 < beta.3.
    return m_suffixVersion < other.m_suffixVersion;
}

bool Version::operator<=(const Version& other) const
{
    return operator==(other) || operator<(other);
}
