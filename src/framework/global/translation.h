#pragma once

#include <string>

class QString;

namespace orva {
class String;

// Every user-visible text passes through these helpers over the toolkit's
// translator. context, source text and disambiguation are UTF-8; the disambiguation
// may be null; n is the plural count (-1 for none). Without an installed translation
// the source text comes back, with the toolkit's own treatment of "%n" and "%Ln"
// when a count is given.

// The translation as UTF-8.
std::string trc(const char* context, const char* key, const char* disambiguation = nullptr, int n = -1);

QString qtrc(const char* context, const char* key, const char* disambiguation = nullptr, int n = -1);
QString qtrc(const char* context, const String& key, const char* disambiguation = nullptr, int n = -1);
// An empty disambiguation is passed as none.
QString qtrc(const char* context, const String& key, const String& disambiguation, int n = -1);

String mtrc(const char* context, const char* key, const char* disambiguation = nullptr, int n = -1);
String mtrc(const char* context, const String& key, const char* disambiguation = nullptr, int n = -1);
// An empty disambiguation is passed as none.
String mtrc(const char* context, const String& key, const String& disambiguation, int n = -1);
}
