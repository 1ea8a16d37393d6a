#pragma once

#include <any>
#include <map>
#include <string>
#include <typeinfo>

namespace orva {
// The outcome of a fallible operation, returned as a value instead of thrown:
//  - a code: -1 not set, 0 success, anything else the failure that happened;
//  - a message, English or already translated, as the producer chose;
//  - extra data by key, read back with the type it was stored with.
//
// The generic codes are below. Every module defines the codes of its own failures in
// a range of its own, with their texts, next to the module:
//   400-410    file input and output
//   1800-1814  cloud services
//   2001-2010  engraving load errors
//   3001-      project operations
class Ret
{
public:
    enum Code : int {
        // Nobody set the result (default construction).
        Undefined = -1,
        Ok = 0,
        // A generic failure; also what a Ret made from false carries.
        UnknownError = 1,
        // The user cancelled or declined.
        Cancel = 3,
        // The operation or option is not supported by this implementation.
        NotSupported = 4,
        // The operation exists but has no implementation.
        NotImplemented = 5,
        // A precondition failed inside the system, or an input could not be routed.
        InternalError = 21,
    };

    // Every constructor leaves the text (unless given) and the data empty.
    Ret() = default;
    // true: Ok (0); false: UnknownError (1).
    Ret(bool arg);
    Ret(int c);
    Ret(Code c);
    Ret(const int& c, const std::string& text);

    Ret(const Ret&) = default;
    Ret(Ret&&) noexcept = default;
    Ret& operator=(const Ret&) = default;
    // Leaves the source's data map empty.
    Ret& operator=(Ret&& other) noexcept;

    // Set at all, to success or to a failure (code >= 0).
    bool valid() const { return m_code >= 0; }
    bool success() const { return m_code == Ok; }

    int code() const { return m_code; }
    void setCode(int c) { m_code = c; }

    const std::string& text() const { return m_text; }
    void setText(const std::string& t) { m_text = t; }

    // Replaces an earlier value of the key. The value is copied into the map; read it
    // back with data<T> using the very same T.
    void setData(const std::string& key, const std::any& val);

    // The value stored under key when it holds a T, else def. A value of another type
    // logs a failed assertion naming both types; a missing key logs nothing.
    template<typename T>
    T data(const std::string& key, const T& def = T()) const;

    // "[" code "] " text.
    std::string toString() const;

private:
    // Writes the failed-assertion line of data(); kept out of line so that this header
    // does not need the logger.
    static void logDataFailure(const std::string& condition, const char* file, int line);

    int m_code = Undefined;
    std::string m_text;
    std::map<std::string, std::any> m_data;
};

// A Ret with a value. val is meaningful only when ret is a success; a failed RetVal
// holds the default value of T, never a partial result.
//
// Typical use:
//     RetVal<ByteArray> rv = readSomething(path);
//     if (!rv.ret.success()) {
//         return rv.ret;   // passed on as a Ret or as a RetVal of another type
//     }
//     use(rv.val);
template<typename T>
struct RetVal {
    Ret ret;
    T val = T();

    RetVal() = default;
    // Passes a failure on from a callee of another value type: the whole Ret is
    // copied and val stays default-constructed.
    RetVal(const Ret& r)
        : ret(r) {}

    RetVal(const RetVal&) = default;
    RetVal(RetVal&&) = default;
    RetVal& operator=(const RetVal&) = default;
    RetVal& operator=(RetVal&&) = default;

    // A success (code 0, no text, no data) holding a copy of v.
    static RetVal<T> make_ok(const T& v)
    {
        RetVal<T> rv;
        rv.ret = Ret(Ret::Ok);
        rv.val = v;
        return rv;
    }

    // The given code and text with a default-constructed value.
    static RetVal<T> make_ret(int code, const std::string& text)
    {
        RetVal<T> rv;
        rv.ret = Ret(code, text);
        return rv;
    }
};

// Reading data back: an absent key gives the default quietly; a value stored with
// exactly the type T is returned; any other value gives the default after one logged
// assertion, so that a producer and a consumer that disagree on the type show up in
// the log. The types are named by their run-time names, which need not be readable.
// The type must match exactly: a text stored as a const char* is not found by
// data<std::string>, and an int is not found by data<long>.
template<typename T>
T Ret::data(const std::string& key, const T& def) const
{
    auto it = m_data.find(key);
    if (it == m_data.end()) {
        return def;
    }

    if (it->second.type() == typeid(T)) {
        try {
            return std::any_cast<T>(it->second);
        } catch (const std::bad_any_cast& e) {
            logDataFailure(std::string("Ret::data<") + typeid(T).name() + ">: bad_any_cast for key '"
                           + key + "': " + e.what(), __FILE__, __LINE__);
            return def;
        }
    }

    std::string condition = std::string("Ret::data<") + typeid(T).name() + ">: type mismatch for key '"
                            + key + "', stored type is " + it->second.type().name();
    logDataFailure(condition, __FILE__, __LINE__);
    return def;
}
}
