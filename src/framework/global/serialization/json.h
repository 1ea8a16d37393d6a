#pragma once

#include <memory>
#include <string>
#include <vector>

#include "global/types/bytearray.h"
#include "global/types/string.h"

namespace orva {
// JSON values. Every handle holds a shared record; copying a handle shares it, and
// a change first gives the changing handle its own copy (copy on write), so other
// handles keep the old value.
//
// Array and object operations on a value of another kind treat it as an empty
// array or object (changing it makes it one); an index out of range reads as null
// and is ignored when written. Non-finite numbers are stored as given and printed
// as null, the nearest valid JSON.
struct JsonData;
class JsonArray;
class JsonObject;
class JsonValueRef;

class JsonValue
{
public:
    JsonValue(std::shared_ptr<JsonData> data = nullptr);
    JsonValue(bool v);
    JsonValue(int v);
    JsonValue(double v);
    JsonValue(const String& str);
    JsonValue(const std::string& str);
    JsonValue(const char* str);

    bool isNull() const;
    bool isBool() const;
    bool isNumber() const;
    bool isString() const;
    bool isArray() const;
    bool isObject() const;

    bool toBool() const;
    //! Rounded, halves away from zero, limited to the int range.
    int toInt() const;
    double toDouble() const;
    String toString() const;
    const std::string& toStdString() const;
    JsonArray toArray() const;
    JsonObject toObject() const;

    void setNull();
    JsonValue& operator=(bool v);
    JsonValue& operator=(int v);
    JsonValue& operator=(double v);
    JsonValue& operator=(const String& str);
    JsonValue& operator=(const std::string& str);
    JsonValue& operator=(const char* str);
    JsonValue& operator=(const JsonArray& arr);
    JsonValue& operator=(const JsonObject& obj);

    void detach();
    const std::shared_ptr<JsonData>& data() const { return m_data; }

private:
    std::shared_ptr<JsonData> m_data;
};

class JsonArray
{
public:
    JsonArray(std::shared_ptr<JsonData> data = nullptr);
    JsonArray(const std::vector<JsonValue>& values);

    size_t size() const;
    bool empty() const;
    void resize(size_t size);

    JsonValue at(size_t i) const;
    JsonValue operator[](size_t i) const { return at(i); }
    JsonValueRef operator[](size_t i);

    JsonArray& append(bool v);
    JsonArray& append(int v);
    JsonArray& append(double v);
    JsonArray& append(const String& v);
    JsonArray& append(const std::string& v);
    JsonArray& append(const char* v);
    JsonArray& append(const JsonValue& v);
    JsonArray& append(const JsonArray& v);
    JsonArray& append(const JsonObject& v);

    JsonArray& set(size_t i, bool v);
    JsonArray& set(size_t i, int v);
    JsonArray& set(size_t i, double v);
    JsonArray& set(size_t i, const String& v);
    JsonArray& set(size_t i, const std::string& v);
    JsonArray& set(size_t i, const char* v);
    JsonArray& set(size_t i, const JsonValue& v);
    JsonArray& set(size_t i, const JsonArray& v);
    JsonArray& set(size_t i, const JsonObject& v);

    void detach();
    const std::shared_ptr<JsonData>& data() const { return m_data; }

private:
    std::shared_ptr<JsonData> m_data;
};

class JsonObject
{
public:
    JsonObject(std::shared_ptr<JsonData> data = nullptr);

    bool isValid() const;
    bool empty() const;
    size_t size() const;
    bool contains(const std::string& key) const;

    JsonValue value(const std::string& key, const JsonValue& def = JsonValue()) const;
    JsonValue operator[](const std::string& key) const { return value(key); }
    JsonValueRef operator[](const std::string& key);

    //! Ascending byte order.
    std::vector<std::string> keys() const;

    JsonObject& set(const std::string& key, bool v);
    JsonObject& set(const std::string& key, int v);
    JsonObject& set(const std::string& key, double v);
    JsonObject& set(const std::string& key, const String& v);
    JsonObject& set(const std::string& key, const std::string& v);
    JsonObject& set(const std::string& key, const char* v);
    JsonObject& set(const std::string& key, const JsonValue& v);
    JsonObject& set(const std::string& key, const JsonArray& v);
    JsonObject& set(const std::string& key, const JsonObject& v);

    void detach();
    const std::shared_ptr<JsonData>& data() const { return m_data; }

private:
    std::shared_ptr<JsonData> m_data;
};

// Writes into one member of an object or one element of an array; use at once.
class JsonValueRef
{
public:
    JsonValueRef(const std::string& key, JsonObject* obj);
    JsonValueRef(size_t index, JsonArray* arr);

    JsonValueRef& operator=(bool v) { return assign(v); }
    JsonValueRef& operator=(int v) { return assign(v); }
    JsonValueRef& operator=(double v) { return assign(v); }
    JsonValueRef& operator=(const String& v) { return assign(v); }
    JsonValueRef& operator=(const std::string& v) { return assign(v); }
    JsonValueRef& operator=(const char* v) { return assign(v); }
    JsonValueRef& operator=(const JsonValue& v) { return assign(v); }
    JsonValueRef& operator=(const JsonArray& v) { return assign(v); }
    JsonValueRef& operator=(const JsonObject& v) { return assign(v); }

private:
    template<typename T>
    JsonValueRef& assign(const T& v)
    {
        if (m_obj) {
            m_obj->set(m_key, v);
        } else if (m_arr) {
            m_arr->set(m_index, v);
        }
        return *this;
    }

    std::string m_key;
    JsonObject* m_obj = nullptr;
    size_t m_index = 0;
    JsonArray* m_arr = nullptr;
};

class JsonDocument
{
public:
    enum class Format {
        Indented = 0,
        Compact = 1,
    };

    //! Objects and arrays nested deeper fail to parse, and print as null, so that
    //! what is printed reads back.
    static constexpr size_t kMaxDepth = 100;

    JsonDocument(std::shared_ptr<JsonData> data = nullptr);
    JsonDocument(const JsonObject& obj);
    JsonDocument(const JsonArray& arr);

    bool isObject() const;
    bool isArray() const;
    JsonObject rootObject() const;
    JsonArray rootArray() const;

    //! Members in ascending key order; whole numbers below 2^53 as integers, other
    //! numbers with up to six decimals.
    ByteArray toJson(Format format = Format::Indented) const;
    //! One value, then only whitespace. Invalid UTF-8 anywhere, nesting deeper than
    //! kMaxDepth and numbers beyond the double range fail. On failure *err (when given)
    //! receives a text naming the line ("syntax error at line N near: ...", "invalid
    //! UTF-8 at line N, byte M") and the document holds what was parsed up to the
    //! error; on success *err is left alone.
    static JsonDocument fromJson(const ByteArray& data, std::string* err = nullptr);
    //! As fromJson, but a root object keeps only the members named in rootMembers: the others
    //! are checked all the same (an error in them fails the document) and dropped. For large
    //! documents of which a few members are read.
    static JsonDocument fromJson(const ByteArray& data, const std::vector<std::string>& rootMembers,
                                 std::string* err = nullptr);

private:
    static JsonDocument parseJson(const ByteArray& data, const std::vector<std::string>* rootMembers, std::string* err);

    std::shared_ptr<JsonData> m_data;
};
}
