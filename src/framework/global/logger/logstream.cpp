/*
 * Renders Qt values with QDebug into a QString and appends its converted text; the template is
 * instantiated here only for QString and QVariant.
 */
#include "logstream.h"

#include <QDebug>
#include <QString>
#include <QVariant>

using namespace ivra::logger;

template<typename T>
void Stream::qt_to_ss(std::ostream& ss, const T& v)
{
    QString text;
    QDebug(&text) << v;
    ss << text.toStdString();
}

template void Stream::qt_to_ss<QString>(std::ostream&, const QString&);
template void Stream::qt_to_ss<QVariant>(std::ostream&, const QVariant&);

Stream& Stream::operator<<(const QString& s)
{
    qt_to_ss(m_ss, s);
    return *this;
}

Stream& Stream::operator<<(const QVariant& v)
{
    qt_to_ss(m_ss, v);
    return *this;
}
