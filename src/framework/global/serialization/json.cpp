/*
 * Implements JsonValue, JsonArray, JsonObject and JsonDocument as handles onto a shared JsonData
 * that holds one picojson value. Reads share that data. Every mutator first calls detachData,
 * which copies the data when another handle still holds it, so a write through one handle is never
 * seen through another. toJson walks the value with its own printer: numbers are written without
 * exponents, strings are escaped, invalid UTF-8 is replaced, and containers nested deeper than
 * JsonDocument::kMaxDepth print as null. parseJson refuses invalid UTF-8, then drives picojson's
 * parser through LimitedContext, which keeps the same depth limit, refuses non-finite numbers and
 * can keep only chosen root members.
 */
#include "json.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include <picojson.h>
#include <utf8.h>

#include "global/log.h"

using namespace orva;

// The one value that every handle made from the same data points at; shared_ptr decides its
// lifetime and detachData decides when it is copied.
struct orva::JsonData {
    picojson::value value;

    JsonData() = default;
    explicit JsonData(picojson::value v)
        : value(std::move(v)) {}
};

namespace {
using Pico = picojson::value;

// A number without the library's check: non-finite numbers are kept, not thrown.
Pico number(double d)
{
    Pico v(picojson::number_type, false);
    // A NaN or infinity stored here is printed later as null by printNumber.
    v.get<double>() = d;
    return v;
}

Pico toPico(bool v) { return Pico(v); }
// Every int is exactly representable as a double, so the conversion loses nothing.
Pico toPico(int v) { return number(static_cast<double>(v)); }
Pico toPico(double v) { return number(v); }
Pico toPico(const String& v) { return Pico(v.toStdString()); }
Pico toPico(const std::string& v) { return Pico(v); }
// A null pointer becomes an empty string rather than being dereferenced.
Pico toPico(const char* v) { return Pico(std::string(v ? v : "")); }
// Copies the wrapped picojson value whole, so the result no longer depends on the source handle's
// data.
Pico toPico(const JsonValue& v) { return v.data()->value; }
Pico toPico(const JsonArray& v) { return v.data()->value; }
Pico toPico(const JsonObject& v) { return v.data()->value; }

// Copy-on-write step: when use_count is 1 nothing is copied; otherwise this handle gets a private
// deep copy and the other holders keep the old data unchanged.
void detachData(std::shared_ptr<JsonData>& data)
{
    if (data.use_count() > 1) {
        data = std::make_shared<JsonData>(data->value);
    }
}

// A static empty string lets toStdString return a reference for non-string values; a reference to
// a local or temporary would dangle.
const std::string& emptyString()
{
    static const std::string s;
    return s;
}

// Detaches, then replaces any non-array value (null, number, string, object) with an empty array,
// discarding the old value; for example, appending 1 to data that holds "x" leaves [1].
picojson::array& mutableArray(std::shared_ptr<JsonData>& data)
{
    detachData(data);
    if (!data->value.is<picojson::array>()) {
        data->value = Pico(picojson::array());
    }
    return data->value.get<picojson::array>();
}

picojson::object& mutableObject(std::shared_ptr<JsonData>& data)
{
    detachData(data);
    if (!data->value.is<picojson::object>()) {
        data->value = Pico(picojson::object());
    }
    return data->value.get<picojson::object>();
}

// Returns null instead of converting, so read-only calls neither detach nor change the data.
const picojson::array* constArray(const std::shared_ptr<JsonData>& data)
{
    return data->value.is<picojson::array>() ? &data->value.get<picojson::array>() : nullptr;
}

const picojson::object* constObject(const std::shared_ptr<JsonData>& data)
{
    return data->value.is<picojson::object>() ? &data->value.get<picojson::object>() : nullptr;
}

template<typename T>
void appendTo(std::shared_ptr<JsonData>& data, const T& v)
{
    // The value is converted before the array is touched; for arr.append(arr), this appends a copy
    // of the old contents rather than an element referring into the vector being grown.
    Pico p = toPico(v);
    mutableArray(data).push_back(std::move(p));
}

template<typename T>
void setAt(std::shared_ptr<JsonData>& data, size_t i, const T& v)
{
    Pico p = toPico(v);
    picojson::array& arr = mutableArray(data);
    // An index past the end is ignored, for example set(5, x) on a 3-element array; even then the
    // data may have been detached or turned into an empty array.
    if (i < arr.size()) {
        arr[i] = std::move(p);
    }
}

template<typename T>
void setMember(std::shared_ptr<JsonData>& data, const std::string& key, const T& v)
{
    Pico p = toPico(v);
    // operator[] inserts the key or overwrites an existing member with the same key.
    mutableObject(data)[key] = std::move(p);
}

template<typename T>
void assignValue(std::shared_ptr<JsonData>& data, const T& v)
{
    // Converting first keeps self-assignment such as v = v.toArray() working from the old value
    // before the data is replaced.
    Pico p = toPico(v);
    detachData(data);
    data->value = std::move(p);
}

// ---------------------------------------------------------------------------------
// Printing

void printNumber(double v, std::string& out)
{
    // JSON has no form for NaN or infinity, so they print as null.
    if (!std::isfinite(v)) {
        out += "null";
        return;
    }

    char buf[400];
    double intPart = 0.0;
    // Integral values below 2^53 in magnitude are exact in a double and fit a long long, so they
    // print as integers: 3.0 prints as "3" and -42.0 prints as "-42".
    if (std::modf(v, &intPart) == 0.0 && std::fabs(v) < 9007199254740992.0) {
        auto res = std::to_chars(buf, buf + sizeof(buf), static_cast<long long>(v));
        out.append(buf, res.ptr);
        return;
    }

    // Other values use fixed notation with six decimals, and trailing zeros and a bare dot are
    // then trimmed: 0.5 gives "0.500000" and then "0.5", 1e20 gives "100000000000000000000", and
    // 0.1234567 gives "0.123457". The 400-byte buffer holds the longest fixed form of a double.
    auto res = std::to_chars(buf, buf + sizeof(buf), v, std::chars_format::fixed, 6);
    std::string_view s(buf, static_cast<size_t>(res.ptr - buf));
    while (!s.empty() && s.back() == '0') {
        s.remove_suffix(1);
    }
    if (!s.empty() && s.back() == '.') {
        s.remove_suffix(1);
    }
    out += s;
}

void printString(const std::string& text, std::string& out)
{
    // Strings set through the API may hold invalid UTF-8; printed as it is it would
    // make a document that no reader (this one included) accepts.
    std::string replaced;
    // Valid text, the usual case, is used in place without a copy.
    const bool valid = utf8::find_invalid(text.begin(), text.end()) == text.end();
    if (!valid) {
        // Each invalid sequence becomes the library's replacement character.
        utf8::replace_invalid(text.begin(), text.end(), std::back_inserter(replaced));
    }
    const std::string& s = valid ? text : replaced;

    static const char hex[] = "0123456789abcdef";
    out += '"';
    for (unsigned char c : s) {
        switch (c) {
        case '"': out += "\\\"";
            break;
        case '\\': out += "\\\\";
            break;
        // JSON allows "/" to be escaped, and it is always escaped here.
        case '/': out += "\\/";
            break;
        case '\b': out += "\\b";
            break;
        case '\f': out += "\\f";
            break;
        case '\n': out += "\\n";
            break;
        case '\r': out += "\\r";
            break;
        case '\t': out += "\\t";
            break;
        default:
            if (c < 0x20 || c == 0x7F) {
                out += "\\u00";
                out += hex[c >> 4];
                out += hex[c & 0xF];
            } else {
                out += static_cast<char>(c);
            }
            break;
        }
    }
    out += '"';
}

// Starts a new line indented by level times picojson's INDENT_WIDTH spaces.
void printIndent(int level, std::string& out)
{
    out += '\n';
    out.append(static_cast<size_t>(level) * picojson::INDENT_WIDTH, ' ');
}

// depth: the containers around v. A value built deeper than a parse accepts is
// printed as null, so that printing never recurses further than parsing and what is
// printed reads back.
void print(const Pico& v, int indent, size_t depth, std::string& out)
{
    const bool container = v.is<picojson::array>() || v.is<picojson::object>();
    // Only containers are limited, and scalars print at any depth. The root is at depth 0, so at
    // most kMaxDepth nested containers print, the same count that LimitedContext::enter accepts.
    if (container && depth >= JsonDocument::kMaxDepth) {
        LOG_ERROR() << "JSON nested deeper than " << JsonDocument::kMaxDepth << " levels: printed as null";
        out += "null";
        return;
    }

    if (v.is<picojson::null>()) {
        out += "null";
    } else if (v.is<bool>()) {
        out += v.get<bool>() ? "true" : "false";
    } else if (v.is<double>()) {
        printNumber(v.get<double>(), out);
    } else if (v.is<std::string>()) {
        printString(v.get<std::string>(), out);
    } else if (v.is<picojson::array>()) {
        const picojson::array& arr = v.get<picojson::array>();
        out += '[';
        // An indent of -1 means compact output and stays -1 for every child; otherwise each child
        // is printed one level deeper.
        const int inner = indent < 0 ? indent : indent + 1;
        for (size_t i = 0; i < arr.size(); ++i) {
            if (i) {
                out += ',';
            }
            if (inner >= 0) {
                printIndent(inner, out);
            }
            print(arr[i], inner, depth + 1, out);
        }
        // The closing bracket goes on its own line at the parent's level, but empty containers
        // stay compact as [] and {}.
        if (indent >= 0 && !arr.empty()) {
            printIndent(indent, out);
        }
        out += ']';
    } else if (v.is<picojson::object>()) {
        const picojson::object& obj = v.get<picojson::object>();
        out += '{';
        const int inner = indent < 0 ? indent : indent + 1;
        bool first = true;
        for (const auto& [key, member] : obj) {
            if (!first) {
                out += ',';
            }
            first = false;
            if (inner >= 0) {
                printIndent(inner, out);
            }
            printString(key, out);
            out += ':';
            // In indented output a space follows the colon; compact output has none.
            if (inner >= 0) {
                out += ' ';
            }
            print(member, inner, depth + 1, out);
        }
        if (indent >= 0 && !obj.empty()) {
            printIndent(indent, out);
        }
        out += '}';
    }
}

// ---------------------------------------------------------------------------------
// Parsing

using Input = picojson::input<const char*>;

// The library's own context, except that objects and arrays both count towards the
// nesting limit, and numbers beyond the double range fail instead of throwing. A context
// without an output value only checks the text; one with a list of member names keeps only
// those members of the object it parses and checks the others.
class LimitedContext
{
public:
    // Shared by every nested context of one parse. depth counts the containers open at the moment;
    // the flags tell parseJson which error message to give.
    struct State {
        size_t depth = 0;
        bool tooDeep = false;
        bool outOfRange = false;
        // Strings that are checked but not kept are read into this.
        std::string scratch;
    };

    // out null means the text is only checked. keep is used only by the context it is given to;
    // nested contexts are built without it, so filtering applies to the root object's members
    // alone, and a root array ignores it.
    LimitedContext(Pico* out, State* state, const std::vector<std::string>* keep = nullptr)
        : m_out(out), m_state(state), m_keep(keep) {}

    bool set_null()
    {
        if (m_out) {
            *m_out = Pico();
        }
        return true;
    }

    bool set_bool(bool b)
    {
        if (m_out) {
            *m_out = Pico(b);
        }
        return true;
    }

    bool set_number(double f)
    {
        // strtod-style parsing turns an overflow such as 1e999 into infinity. The flag lets
        // parseJson report the range error instead of a generic syntax error.
        if (!std::isfinite(f)) {
            m_state->outOfRange = true;
            return false;
        }
        if (m_out) {
            *m_out = Pico(f);
        }
        return true;
    }

    bool parse_string(Input& in)
    {
        // Strings that are not kept are read into the shared scratch buffer, which is cleared and
        // reused, so they still get a full syntax check.
        if (!m_out) {
            m_state->scratch.clear();
            return picojson::_parse_string(m_state->scratch, in);
        }
        *m_out = Pico(picojson::string_type, false);
        return picojson::_parse_string(m_out->get<std::string>(), in);
    }

    bool parse_array_start()
    {
        if (!enter()) {
            return false;
        }
        if (m_out) {
            *m_out = Pico(picojson::array_type, false);
        }
        return true;
    }

    // The index argument is not used. A null placeholder is appended and filled by a child context
    // before the next push_back, so a.back() is still valid while it is filled.
    bool parse_array_item(Input& in, size_t)
    {
        if (!m_out) {
            LimitedContext ctx(nullptr, m_state);
            return picojson::_parse(ctx, in);
        }
        picojson::array& a = m_out->get<picojson::array>();
        a.push_back(Pico());
        LimitedContext ctx(&a.back(), m_state);
        return picojson::_parse(ctx, in);
    }

    bool parse_array_stop(size_t)
    {
        // Matches the increment made in enter(), so depth returns to its old value after each
        // container that closes normally.
        --m_state->depth;
        return true;
    }

    bool parse_object_start()
    {
        if (!enter()) {
            return false;
        }
        if (m_out) {
            *m_out = Pico(picojson::object_type, false);
        }
        return true;
    }

    bool parse_object_item(Input& in, const std::string& key)
    {
        // Members that are not kept, and every member of a check-only object, are still parsed
        // fully, so errors inside them fail the whole parse.
        if (!m_out || (m_keep && std::find(m_keep->begin(), m_keep->end(), key) == m_keep->end())) {
            LimitedContext ctx(nullptr, m_state);
            return picojson::_parse(ctx, in);
        }
        picojson::object& o = m_out->get<picojson::object>();
        // With a duplicate key, o[key] returns the existing member and the child context
        // overwrites it, so the last occurrence wins.
        LimitedContext ctx(&o[key], m_state);
        return picojson::_parse(ctx, in);
    }

    bool parse_object_stop()
    {
        --m_state->depth;
        return true;
    }

private:
    // Allows kMaxDepth nested containers. The next one sets tooDeep, which makes the error message
    // name the nesting limit.
    bool enter()
    {
        if (m_state->depth >= JsonDocument::kMaxDepth) {
            m_state->tooDeep = true;
            return false;
        }
        ++m_state->depth;
        return true;
    }

    Pico* m_out = nullptr;
    State* m_state = nullptr;
    const std::vector<std::string>* m_keep = nullptr;
};

// Line numbers start at 1 and count the newlines before pos.
int lineAt(const char* begin, const char* pos)
{
    return 1 + static_cast<int>(std::count(begin, pos, '\n'));
}

// What follows pos on its line, without control characters.
std::string restOfLine(const char* pos, const char* end)
{
    std::string rest;
    for (; pos != end && *pos != '\n'; ++pos) {
        // Bytes below space, including tab and carriage return, are dropped; bytes 0x80 and above
        // are kept because of the unsigned cast.
        if (static_cast<unsigned char>(*pos) >= ' ') {
            rest.push_back(*pos);
        }
    }
    return rest;
}

// A depth failure takes precedence; otherwise the message shows the rest of the line from where
// the parser stopped.
std::string parseError(const char* begin, const char* pos, const char* end, const LimitedContext::State& state)
{
    const std::string line = std::to_string(lineAt(begin, pos));
    if (state.tooDeep) {
        return "syntax error at line " + line + ": nested deeper than " + std::to_string(JsonDocument::kMaxDepth)
               + " levels";
    }
    return "syntax error at line " + line + " near: " + restOfLine(pos, end);
}
}

// ---------------------------------------------------------------------------------
// JsonValue

JsonValue::JsonValue(std::shared_ptr<JsonData> data)
    : m_data(data ? std::move(data) : std::make_shared<JsonData>())
{
}

JsonValue::JsonValue(bool v)
    : m_data(std::make_shared<JsonData>(toPico(v)))
{
}

JsonValue::JsonValue(int v)
    : m_data(std::make_shared<JsonData>(toPico(v)))
{
}

JsonValue::JsonValue(double v)
    : m_data(std::make_shared<JsonData>(toPico(v)))
{
}

JsonValue::JsonValue(const String& str)
    : m_data(std::make_shared<JsonData>(toPico(str)))
{
}

JsonValue::JsonValue(const std::string& str)
    : m_data(std::make_shared<JsonData>(toPico(str)))
{
}

JsonValue::JsonValue(const char* str)
    : m_data(std::make_shared<JsonData>(toPico(str)))
{
}

bool JsonValue::isNull() const { return m_data->value.is<picojson::null>(); }
bool JsonValue::isBool() const { return m_data->value.is<bool>(); }
bool JsonValue::isNumber() const { return m_data->value.is<double>(); }
bool JsonValue::isString() const { return m_data->value.is<std::string>(); }
bool JsonValue::isArray() const { return m_data->value.is<picojson::array>(); }
bool JsonValue::isObject() const { return m_data->value.is<picojson::object>(); }

// null gives false, a number gives true when it is not 0, and a string gives true when it is not
// empty. Arrays and objects give true even when they are empty, and NaN also gives true.
bool JsonValue::toBool() const
{
    const Pico& v = m_data->value;
    if (v.is<picojson::null>()) {
        return false;
    }
    if (v.is<bool>()) {
        return v.get<bool>();
    }
    if (v.is<double>()) {
        return v.get<double>() != 0.0;
    }
    if (v.is<std::string>()) {
        return !v.get<std::string>().empty();
    }
    return true;
}

int JsonValue::toInt() const
{
    if (!isNumber()) {
        return 0;
    }
    // std::round rounds halves away from zero, so 2.5 gives 3 and -2.5 gives -3.
    const double d = std::round(m_data->value.get<double>());
    if (std::isnan(d)) {
        return 0;
    }
    // Out-of-range values are clamped: 3e9 gives INT_MAX and negative infinity gives INT_MIN.
    if (d <= static_cast<double>(std::numeric_limits<int>::min())) {
        return std::numeric_limits<int>::min();
    }
    if (d >= static_cast<double>(std::numeric_limits<int>::max())) {
        return std::numeric_limits<int>::max();
    }
    return static_cast<int>(d);
}

double JsonValue::toDouble() const
{
    return isNumber() ? m_data->value.get<double>() : 0.0;
}

String JsonValue::toString() const
{
    return isString() ? String::fromStdString(m_data->value.get<std::string>()) : String();
}

// The reference points into the shared data and lasts only while that data is alive and unchanged.
const std::string& JsonValue::toStdString() const
{
    return isString() ? m_data->value.get<std::string>() : emptyString();
}

// The result shares this value's data. If the value is not an array, the result reads as empty,
// and its first write detaches and replaces the value with an array.
JsonArray JsonValue::toArray() const
{
    return JsonArray(m_data);
}

// Shares the data like toArray; a non-object reads as empty and isValid() is false.
JsonObject JsonValue::toObject() const
{
    return JsonObject(m_data);
}

void JsonValue::setNull()
{
    detachData(m_data);
    m_data->value = Pico();
}

// Each assignment detaches first, so other handles that shared the data keep the old value.
JsonValue& JsonValue::operator=(bool v) { assignValue(m_data, v); return *this; }
JsonValue& JsonValue::operator=(int v) { assignValue(m_data, v); return *this; }
JsonValue& JsonValue::operator=(double v) { assignValue(m_data, v); return *this; }
JsonValue& JsonValue::operator=(const String& str) { assignValue(m_data, str); return *this; }
JsonValue& JsonValue::operator=(const std::string& str) { assignValue(m_data, str); return *this; }
JsonValue& JsonValue::operator=(const char* str) { assignValue(m_data, str); return *this; }
JsonValue& JsonValue::operator=(const JsonArray& arr) { assignValue(m_data, arr); return *this; }
JsonValue& JsonValue::operator=(const JsonObject& obj) { assignValue(m_data, obj); return *this; }

void JsonValue::detach()
{
    detachData(m_data);
}

// ---------------------------------------------------------------------------------
// JsonArray

JsonArray::JsonArray(std::shared_ptr<JsonData> data)
    : m_data(data ? std::move(data) : std::make_shared<JsonData>(Pico(picojson::array())))
{
}

// Each element is copied out of its JsonValue, so later changes to those values do not reach the
// array.
JsonArray::JsonArray(const std::vector<JsonValue>& values)
    : m_data(std::make_shared<JsonData>(Pico(picojson::array())))
{
    picojson::array& arr = m_data->value.get<picojson::array>();
    arr.reserve(values.size());
    for (const JsonValue& v : values) {
        arr.push_back(v.data()->value);
    }
}

size_t JsonArray::size() const
{
    const picojson::array* arr = constArray(m_data);
    return arr ? arr->size() : 0;
}

bool JsonArray::empty() const
{
    return size() == 0;
}

// New elements are null; a non-array value is first replaced by an empty array.
void JsonArray::resize(size_t size)
{
    mutableArray(m_data).resize(size);
}

// The element is copied into fresh data, so changing the returned value never changes the array. A
// non-array value or an index past the end gives null.
JsonValue JsonArray::at(size_t i) const
{
    const picojson::array* arr = constArray(m_data);
    if (!arr || i >= arr->size()) {
        return JsonValue();
    }
    return JsonValue(std::make_shared<JsonData>((*arr)[i]));
}

// The reference stores this array's address and the index, so it must not outlive the array.
JsonValueRef JsonArray::operator[](size_t i)
{
    return JsonValueRef(i, this);
}

JsonArray& JsonArray::append(bool v) { appendTo(m_data, v); return *this; }
JsonArray& JsonArray::append(int v) { appendTo(m_data, v); return *this; }
JsonArray& JsonArray::append(double v) { appendTo(m_data, v); return *this; }
JsonArray& JsonArray::append(const String& v) { appendTo(m_data, v); return *this; }
JsonArray& JsonArray::append(const std::string& v) { appendTo(m_data, v); return *this; }
JsonArray& JsonArray::append(const char* v) { appendTo(m_data, v); return *this; }
JsonArray& JsonArray::append(const JsonValue& v) { appendTo(m_data, v); return *this; }
JsonArray& JsonArray::append(const JsonArray& v) { appendTo(m_data, v); return *this; }
JsonArray& JsonArray::append(const JsonObject& v) { appendTo(m_data, v); return *this; }

JsonArray& JsonArray::set(size_t i, bool v) { setAt(m_data, i, v); return *this; }
JsonArray& JsonArray::set(size_t i, int v) { setAt(m_data, i, v); return *this; }
JsonArray& JsonArray::set(size_t i, double v) { setAt(m_data, i, v); return *this; }
JsonArray& JsonArray::set(size_t i, const String& v) { setAt(m_data, i, v); return *this; }
JsonArray& JsonArray::set(size_t i, const std::string& v) { setAt(m_data, i, v); return *this; }
JsonArray& JsonArray::set(size_t i, const char* v) { setAt(m_data, i, v); return *this; }
JsonArray& JsonArray::set(size_t i, const JsonValue& v) { setAt(m_data, i, v); return *this; }
JsonArray& JsonArray::set(size_t i, const JsonArray& v) { setAt(m_data, i, v); return *this; }
JsonArray& JsonArray::set(size_t i, const JsonObject& v) { setAt(m_data, i, v); return *this; }

void JsonArray::detach()
{
    detachData(m_data);
}

// ---------------------------------------------------------------------------------
// JsonObject

JsonObject::JsonObject(std::shared_ptr<JsonData> data)
    : m_data(data ? std::move(data) : std::make_shared<JsonData>(Pico(picojson::object())))
{
}

// True only when the data holds an object; an empty object is still valid.
bool JsonObject::isValid() const
{
    return constObject(m_data) != nullptr;
}

bool JsonObject::empty() const
{
    return size() == 0;
}

size_t JsonObject::size() const
{
    const picojson::object* obj = constObject(m_data);
    return obj ? obj->size() : 0;
}

bool JsonObject::contains(const std::string& key) const
{
    const picojson::object* obj = constObject(m_data);
    return obj && obj->find(key) != obj->end();
}

// def is returned both when the data is not an object and when the key is missing; a found member
// is copied.
JsonValue JsonObject::value(const std::string& key, const JsonValue& def) const
{
    const picojson::object* obj = constObject(m_data);
    if (!obj) {
        return def;
    }
    auto it = obj->find(key);
    if (it == obj->end()) {
        return def;
    }
    return JsonValue(std::make_shared<JsonData>(it->second));
}

// Like the array version, the returned reference holds this object's address.
JsonValueRef JsonObject::operator[](const std::string& key)
{
    return JsonValueRef(key, this);
}

std::vector<std::string> JsonObject::keys() const
{
    std::vector<std::string> result;
    if (const picojson::object* obj = constObject(m_data)) {
        result.reserve(obj->size());
        for (const auto& member : *obj) {
            result.push_back(member.first);
        }
    }
    return result;
}

JsonObject& JsonObject::set(const std::string& key, bool v) { setMember(m_data, key, v); return *this; }
JsonObject& JsonObject::set(const std::string& key, int v) { setMember(m_data, key, v); return *this; }
JsonObject& JsonObject::set(const std::string& key, double v) { setMember(m_data, key, v); return *this; }
JsonObject& JsonObject::set(const std::string& key, const String& v) { setMember(m_data, key, v); return *this; }
JsonObject& JsonObject::set(const std::string& key, const std::string& v) { setMember(m_data, key, v); return *this; }
JsonObject& JsonObject::set(const std::string& key, const char* v) { setMember(m_data, key, v); return *this; }
JsonObject& JsonObject::set(const std::string& key, const JsonValue& v) { setMember(m_data, key, v); return *this; }
JsonObject& JsonObject::set(const std::string& key, const JsonArray& v) { setMember(m_data, key, v); return *this; }
JsonObject& JsonObject::set(const std::string& key, const JsonObject& v) { setMember(m_data, key, v); return *this; }

void JsonObject::detach()
{
    detachData(m_data);
}

// ---------------------------------------------------------------------------------
// JsonValueRef

JsonValueRef::JsonValueRef(const std::string& key, JsonObject* obj)
    : m_key(key), m_obj(obj)
{
}

JsonValueRef::JsonValueRef(size_t index, JsonArray* arr)
    : m_index(index), m_arr(arr)
{
}

// ---------------------------------------------------------------------------------
// JsonDocument

JsonDocument::JsonDocument(std::shared_ptr<JsonData> data)
    : m_data(data ? std::move(data) : std::make_shared<JsonData>())
{
}

// Shares the object's data without copying; the first write through either handle detaches it.
JsonDocument::JsonDocument(const JsonObject& obj)
    : m_data(obj.data())
{
}

JsonDocument::JsonDocument(const JsonArray& arr)
    : m_data(arr.data())
{
}

bool JsonDocument::isObject() const
{
    return m_data->value.is<picojson::object>();
}

bool JsonDocument::isArray() const
{
    return m_data->value.is<picojson::array>();
}

JsonObject JsonDocument::rootObject() const
{
    return JsonObject(m_data);
}

JsonArray JsonDocument::rootArray() const
{
    return JsonArray(m_data);
}

ByteArray JsonDocument::toJson(Format format) const
{
    std::string out;
    const bool indented = format == Format::Indented;
    // Root indent 0 selects indented output and -1 selects compact output; printing starts at
    // depth 0.
    print(m_data->value, indented ? 0 : -1, 0, out);
    if (indented) {
        out += '\n';
    }
    // Indented output ends with a newline and compact output does not.
    return ByteArray(reinterpret_cast<const uint8_t*>(out.data()), out.size());
}

JsonDocument JsonDocument::fromJson(const ByteArray& data, std::string* err)
{
    return parseJson(data, nullptr, err);
}

JsonDocument JsonDocument::fromJson(const ByteArray& data, const std::vector<std::string>& rootMembers, std::string* err)
{
    return parseJson(data, &rootMembers, err);
}

// Always returns a document; on failure it holds whatever the parser had built before stopping.
// err is written only on failure and is left as it was on success.
JsonDocument JsonDocument::parseJson(const ByteArray& data, const std::vector<std::string>* rootMembers, std::string* err)
{
    auto doc = std::make_shared<JsonData>();
    const char* begin = data.constChar() ? data.constChar() : "";
    const char* end = begin + data.size();

    std::string parseErr;
    // Invalid UTF-8 is refused whole: a string that cannot be decoded would be
    // passed on, and printed back, as broken text.
    const char* invalid = utf8::find_invalid(begin, end);
    if (invalid != end) {
        // The byte offset counts from 0 at the start of the input.
        parseErr = "invalid UTF-8 at line " + std::to_string(lineAt(begin, invalid)) + ", byte "
                   + std::to_string(invalid - begin);
    } else {
        Input in(begin, end);
        LimitedContext::State state;
        LimitedContext ctx(&doc->value, &state, rootMembers);
        const bool parsed = picojson::_parse(ctx, in);
        if (state.outOfRange) {
            // The library goes on after a number it could not store.
            parseErr = "syntax error: number out of range";
        } else if (!parsed) {
            // in.cur() is where the parser stopped, which becomes the line number and excerpt in
            // the message.
            const char* at = in.cur();
            parseErr = parseError(begin, at, end, state);
        } else {
            // Only whitespace may follow the document.
            const char* at = in.cur();
            // These four characters are the only whitespace JSON allows, so anything else after
            // the root value, such as a second document, is an error.
            while (at != end && (*at == ' ' || *at == '\t' || *at == '\n' || *at == '\r')) {
                ++at;
            }
            if (at != end) {
                parseErr = "syntax error at line " + std::to_string(lineAt(begin, at)) + " near: "
                           + restOfLine(at, end) + " (text after the document)";
            }
        }
    }

    if (!parseErr.empty() && err) {
        *err = parseErr;
    }
    // The document is returned even when parseErr is set, so err is the only sign of failure.
    return JsonDocument(doc);
}
