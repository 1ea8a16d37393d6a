/*
 * Builds Ret values, moves and formats them, and reports data lookups of the wrong type through
 * the logger.
 */
#include "ret.h"

#include "global/log.h"

namespace orva {
Ret::Ret(bool arg)
    : m_code(arg ? Ok : UnknownError)
{
}

Ret::Ret(int c)
    : m_code(c)
{
}

Ret::Ret(Code c)
    : m_code(c)
{
}

Ret::Ret(const int& c, const std::string& text)
    : m_code(c), m_text(text)
{
}

Ret& Ret::operator=(Ret&& other) noexcept
{
    m_code = other.m_code;
    m_text = std::move(other.m_text);
    m_data = std::move(other.m_data);
    // Clearing after the move makes the source's map empty for sure, since a moved-from map is
    // left in a valid but unspecified state.
    other.m_data.clear();
    return *this;
}

void Ret::setData(const std::string& key, const std::any& val)
{
    m_data[key] = val;
}

std::string Ret::toString() const
{
    std::string s;
    s.reserve(m_text.size() + 16);
    s += '[';
    s += std::to_string(m_code);
    s += "] ";
    s += m_text;
    return s;
}

void Ret::logDataFailure(const std::string& condition, const char* file, int line)
{
    ivra::logger::reportAssertFailed(__PRETTY_FUNCTION__, condition.c_str(), file, line);
}
}
