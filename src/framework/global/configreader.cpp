#include "configreader.h"

#include "global/io/file.h"
#include "global/log.h"
#include "global/serialization/json.h"

using namespace orva;

namespace {
void fillList(ValList& list, const JsonValue& jv);

void fillMap(ValMap& map, const std::string& key, const JsonValue& jv)
{
    if (jv.isNull()) {
        return;
    }
    if (jv.isBool()) {
        map[key] = Val(jv.toBool());
    } else if (jv.isNumber()) {
        map[key] = Val(jv.toDouble());
    } else if (jv.isString()) {
        map[key] = Val(jv.toStdString());
    } else if (jv.isArray()) {
        ValList list;
        fillList(list, jv);
        map[key] = Val(list);
    } else if (jv.isObject()) {
        ValMap inner;
        const JsonObject obj = jv.toObject();
        for (const std::string& k : obj.keys()) {
            fillMap(inner, k, obj.value(k));
        }
        map[key] = Val(inner);
    }
}

void fillList(ValList& list, const JsonValue& jv)
{
    const JsonArray arr = jv.toArray();
    for (size_t i = 0; i < arr.size(); ++i) {
        const JsonValue item = arr.at(i);
        if (item.isNull()) {
            continue;
        }
        if (item.isBool()) {
            list.push_back(Val(item.toBool()));
        } else if (item.isNumber()) {
            list.push_back(Val(item.toDouble()));
        } else if (item.isString()) {
            list.push_back(Val(item.toStdString()));
        } else if (item.isArray()) {
            ValList inner;
            fillList(inner, item);
            list.push_back(Val(inner));
        } else if (item.isObject()) {
            ValMap inner;
            const JsonObject obj = item.toObject();
            for (const std::string& k : obj.keys()) {
                fillMap(inner, k, obj.value(k));
            }
            list.push_back(Val(inner));
        }
    }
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
    if (!err.empty()) {
        LOG_ERROR() << "failed parse file: " << path << ", err: " << err;
        return Config();
    }

    Config config;
    const JsonObject root = doc.rootObject();
    for (const std::string& key : root.keys()) {
        fillMap(config, key, root.value(key));
    }
    return config;
}
