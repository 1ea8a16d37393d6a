/*
 * Forwards every overload to QCoreApplication::translate. String keys and disambiguations are
 * first converted to UTF-8 byte arrays. Results become String through mtrc, which calls qtrc, and
 * become std::string through trc, which calls mtrc.
 */
#include "translation.h"

#include <QCoreApplication>
#include <QString>

#include "global/types/string.h"

using namespace orva;

std::string orva::trc(const char* context, const char* key, const char* disambiguation, int n)
{
    return mtrc(context, key, disambiguation, n).toStdString();
}

QString orva::qtrc(const char* context, const char* key, const char* disambiguation, int n)
{
    return QCoreApplication::translate(context, key, disambiguation, n);
}

QString orva::qtrc(const char* context, const String& key, const char* disambiguation, int n)
{
    const ByteArray utf8 = key.toUtf8();
    // utf8 is a named local because constChar() points into its buffer, which must stay alive
    // through the translate call.
    return qtrc(context, utf8.constChar(), disambiguation, n);
}

QString orva::qtrc(const char* context, const String& key, const String& disambiguation, int n)
{
    // Both buffers live in locals so their pointers stay valid until qtrc returns.
    const ByteArray keyUtf8 = key.toUtf8();
    const ByteArray disUtf8 = disambiguation.toUtf8();
    // disUtf8 is built even for an empty disambiguation but is only passed when the text is
    // non-empty.
    return qtrc(context, keyUtf8.constChar(), disambiguation.empty() ? nullptr : disUtf8.constChar(), n);
}

String orva::mtrc(const char* context, const char* key, const char* disambiguation, int n)
{
    return String::fromQString(qtrc(context, key, disambiguation, n));
}

String orva::mtrc(const char* context, const String& key, const char* disambiguation, int n)
{
    return String::fromQString(qtrc(context, key, disambiguation, n));
}

String orva::mtrc(const char* context, const String& key, const String& disambiguation, int n)
{
    return String::fromQString(qtrc(context, key, disambiguation, n));
}
