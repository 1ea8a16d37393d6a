#pragma once

#include <sstream>
#include <string>
#include <vector>

class QString;
class QVariant;

namespace ivra::logger {
// The text of one log statement. Values are written the way the standard streams
// write them, with nothing added between them; framework types bring their own <<.
class Stream
{
public:
    Stream() = default;
    Stream(const Stream&) = delete;
    Stream& operator=(const Stream&) = delete;

    template<typename T>
    Stream& operator<<(const T& v)
    {
        m_ss << v;
        return *this;
    }

    // "[a,b,c]": the items written with << and joined by ",".
    template<typename T>
    Stream& operator<<(const std::vector<T>& v)
    {
        m_ss << '[';
        for (size_t i = 0; i < v.size(); ++i) {
            if (i) {
                m_ss << ',';
            }
            *this << v[i];
        }
        m_ss << ']';
        return *this;
    }

    Stream& operator<<(std::ostream& (*manip)(std::ostream&))
    {
        manip(m_ss);
        return *this;
    }

    Stream& operator<<(std::ios_base& (*manip)(std::ios_base&))
    {
        manip(m_ss);
        return *this;
    }

    // Qt values as Qt's debug stream writes them: a string quoted and escaped, then one blank.
    Stream& operator<<(const QString& s);
    Stream& operator<<(const QVariant& v);

    template<typename T>
    static void qt_to_ss(std::ostream& ss, const T& v);

    std::string str() const { return m_ss.str(); }
    std::ostream& ostream() { return m_ss; }

private:
    std::stringstream m_ss;
};
}
