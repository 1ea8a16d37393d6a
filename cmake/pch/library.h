// Precompiled for every library target: the standard and Qt headers nearly every
// source file pulls in, and the framework's text and log headers.
#pragma once

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <variant>
#include <vector>

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariant>

#include "global/types/string.h"
#include "global/log.h"
