#pragma once

#include <initializer_list>
#include <vector>

#include "global/types/string.h"

#include <QtCore/qcontainerfwd.h>

namespace orva {
// A list of Strings: a standard vector with the list operations the framework needs.
// Copying a list copies shared references to the texts.
class StringList : public std::vector<String>
{
public:
    StringList() = default;
    StringList(std::initializer_list<String> l)
        : std::vector<String>(l) {}
    StringList(const QList<QString>& l);

    QList<QString> toQStringList() const;

    StringList& operator<<(const String& s) { push_back(s); return *this; }
    StringList& append(const StringList& other);

    using std::vector<String>::insert;
    // pos must not exceed the size.
    void insert(size_t pos, const String& s);
    // i must be below the size.
    void replace(size_t i, const String& s);
    void removeAt(size_t i);
    // Removes every element equal to s; true when one was removed.
    bool removeAll(const String& s);

    // Exact, case-sensitive.
    bool contains(const String& s) const;
    // The elements that contain s (case-sensitive); an empty s keeps every element.
    StringList filter(const String& s) const;
    String join(const String& sep) const;
};
}
