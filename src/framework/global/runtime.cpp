#include "runtime.h"

#include <algorithm>
#include <sstream>

#include <pthread.h>

using namespace orva;

static thread_local std::string s_threadName;

// Linux thread names hold 15 bytes and the terminating zero.
static constexpr size_t kPlatformThreadNameMax = 15;

void runtime::setThreadName(const std::string& name)
{
    s_threadName = name;

    // A longer name is refused outright by the platform, so hand it the first
    // 15 bytes, cut back to a whole UTF-8 character.
    size_t len = std::min(name.size(), kPlatformThreadNameMax);
    if (len < name.size()) {
        while (len > 0 && (static_cast<unsigned char>(name[len]) & 0xC0) == 0x80) {
            --len;
        }
    }
    const std::string platformName = name.substr(0, len);
    pthread_setname_np(pthread_self(), platformName.c_str());
}

const std::string& runtime::threadName()
{
    if (!s_threadName.empty()) {
        return s_threadName;
    }

    static thread_local std::string id;
    if (id.empty()) {
        id = toString(std::this_thread::get_id());
    }
    return id;
}

std::string runtime::toString(const std::thread::id& id)
{
    std::ostringstream ss;
    ss << id;
    return ss.str();
}

std::thread::id runtime::mainThreadId()
{
    static const std::thread::id id = std::this_thread::get_id();
    return id;
}
