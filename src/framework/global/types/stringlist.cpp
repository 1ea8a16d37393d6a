/*
 * Implements the StringList operations on top of the standard vector it derives from. Conversion
 * from and to Qt string lists goes element by element through String's Qt conversions. The edits,
 * searches and join work directly on the vector's elements with standard algorithms.
 */
#include "stringlist.h"

#include <algorithm>

#include <QList>
#include <QString>

namespace orva {
StringList::StringList(const QList<QString>& l)
{
    reserve(static_cast<size_t>(l.size()));
    for (const QString& s : l) {
        push_back(String::fromQString(s));
    }
}

QList<QString> StringList::toQStringList() const
{
    QList<QString> l;
    l.reserve(static_cast<qsizetype>(size()));
    for (const String& s : *this) {
        l.push_back(s.toQString());
    }
    return l;
}

StringList& StringList::append(const StringList& other)
{
    // A copy first: other may be this very list, whose growth would move its elements.
    if (&other == this) {
        const StringList copy = other;
        return append(copy);
    }
    std::vector<String>::insert(end(), other.begin(), other.end());
    return *this;
}

void StringList::insert(size_t pos, const String& s)
{
    std::vector<String>::insert(begin() + static_cast<std::ptrdiff_t>(pos), s);
}

void StringList::replace(size_t i, const String& s)
{
    (*this)[i] = s;
}

void StringList::removeAt(size_t i)
{
    erase(begin() + static_cast<std::ptrdiff_t>(i));
}

bool StringList::removeAll(const String& s)
{
    // s may be an element of this list: compare against a copy.
    const String needle = s;
    // std::remove shifts the kept elements forward in their order and returns the start of the
    // leftover tail, which erase then drops; {a, b, a} with s = a gives newEnd at 1 and leaves
    // {b}.
    const auto newEnd = std::remove(begin(), end(), needle);
    const bool removed = newEnd != end();
    erase(newEnd, end());
    return removed;
}

bool StringList::contains(const String& s) const
{
    return std::find(begin(), end(), s) != end();
}

StringList StringList::filter(const String& s) const
{
    StringList result;
    for (const String& item : *this) {
        if (item.contains(s, CaseSensitivity::CaseSensitive)) {
            result.push_back(item);
        }
    }
    return result;
}

String StringList::join(const String& sep) const
{
    String result;
    std::u16string& out = result.mutStr(false);
    for (size_t i = 0; i < size(); ++i) {
        // The separator goes before every element but the first: {"a", "b", "c"} with ", " gives
        // "a, b, c". An empty list gives an empty String.
        if (i) {
            out.append(sep.constStr());
        }
        out.append((*this)[i].constStr());
    }
    return result;
}
}
