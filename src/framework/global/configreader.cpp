/*
 * Loads a JSON configuration file into a map of Val. read fetches the bytes and parses them, then
 * converts each root member through the recursive helpers toVal, toList and toMap, which pass a
 * depth count down. Null members, and values that convert to null (containers cut off at the depth
 * limit included), are dropped from lists and maps rather than stored.
 */
#include "configreader.h"

#include "global/io/file.h"
#include "global/log.h"
#include "global/serialization/json.h"

using namespace orva;

namespace {
// depth: the containers above jv. Parsing already refuses deeper documents; the
// check keeps this walk bounded whatever document it is given.
Val toVal(const JsonValue& jv, size_t depth);

ValList toList(const JsonValue& jv, size_t depth)
{
    ValList list;
    const JsonArray arr = jv.toArray();
    for (size_t i = 0; i < arr.size(); ++i) {
        const JsonValue item = arr.at(i);
        // Nulls are skipped before recursing. An element that still converts to null is left out
        // as well, so later elements shift down: [1, null, 2] becomes a two-item list.
        Val v = item.isNull() ? Val() : toVal(item, depth + 1);
        if (!v.isNull()) {
            list.push_back(std::move(v));
        }
    }
    return list;
}

ValMap toMap(const JsonValue& jv, size_t depth)
{
    ValMap map;
    const JsonObject obj = jv.toObject();
    for (const std::string& k : obj.keys()) {
        const JsonValue member = obj.value(k);
        Val v = member.isNull() ? Val() : toVal(member, depth + 1);
        if (!v.isNull()) {
            map[k] = std::move(v);
        }
    }
    return map;
}

Val toVal(const JsonValue& jv, size_t depth)
{
    if (jv.isBool()) {
        return Val(jv.toBool());
    }
    if (jv.isNumber()) {
        return Val(jv.toDouble());
    }
    if (jv.isString()) {
        return Val(jv.toStdString());
    }
    // The limit is checked before descending. A container whose depth reaches kMaxDepth becomes
    // null and is then dropped by its parent.
    if ((jv.isArray() || jv.isObject()) && depth >= JsonDocument::kMaxDepth) {
        LOG_ERROR() << "configuration nested deeper than " << JsonDocument::kMaxDepth << " levels: left out";
        return Val();
    }
    if (jv.isArray()) {
        return Val(toList(jv, depth));
    }
    if (jv.isObject()) {
        return Val(toMap(jv, depth));
    }
    return Val();
}
}

ConfigReader::Config ConfigReader::read(const io::path_t& path)
{
    ByteArray data;
    Ret ret = io::File::readFile(path, data);
    if (!ret.success()) {
        LOG_ERROR() << "failed read file: " << path << ", err: " << ret.toString();
        return Config();
    }

    std::string err;
    const JsonDocument doc = JsonDocument::fromJson(data, &err);
    // Failure is judged by the error text alone; an empty err means the parse succeeded.
    if (!err.empty()) {
        LOG_ERROR() << "failed parse file: " << path << ", err: " << err;
        return Config();
    }

    Config config;
    const JsonObject root = doc.rootObject();
    for (const std::string& key : root.keys()) {
        const JsonValue member = root.value(key);
        // Root members start at depth 1 because the root object itself is the first level.
        Val v = member.isNull() ? Val() : toVal(member, 1);
        if (!v.isNull()) {
            config[key] = std::move(v);
        }
    }
    return config;
}
