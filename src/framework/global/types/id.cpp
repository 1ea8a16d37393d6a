/*
 * Builds identifiers from text and variants, with 0 when unreadable, and prints them as decimal.
 */
#include "id.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>

#include <QString>
#include <QVariant>

using namespace orva;

ID::ID(const std::string& s)
{
    size_t i = 0;
    while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) {
        ++i;
    }
    // strtoull would also take a sign and wrap "-1" round to the largest value.
    if (i == s.size() || !std::isdigit(static_cast<unsigned char>(s[i]))) {
        return;
    }
    // Cleared first because strtoull sets errno only on failure; a stale ERANGE would reject a
    // good number.
    errno = 0;
    const unsigned long long v = std::strtoull(s.c_str() + i, nullptr, 10);
    if (errno == ERANGE) {
        return;
    }
    // Reached only with a readable value in range; early returns leave the default 0.
    m_id = v;
}

ID::ID(const QString& s)
{
    bool ok = false;
    const qulonglong v = s.toULongLong(&ok, 10);
    m_id = ok ? v : 0;
}

ID::ID(const QVariant& v)
{
    bool ok = false;
    const qulonglong n = v.toULongLong(&ok);
    m_id = ok ? n : 0;
}

std::string ID::toStdString() const
{
    return std::to_string(m_id);
}

QString ID::toQString() const
{
    return QString::number(m_id);
}
