#include "uuid.h"

#include <mutex>
#include <random>

using namespace orva;

std::string Uuid::gen()
{
    // One engine for the whole process, seeded once from the platform's random
    // device; the mutex keeps concurrent callers from corrupting its state.
    static std::mutex mutex;
    static std::mt19937 engine = [] {
        std::random_device device;
        return std::mt19937(device());
    }();

    static constexpr char kDigits[] = "0123456789abcdef";
    std::uniform_int_distribution<int> dist(0, 15);

    std::string text;
    text.reserve(36);

    std::lock_guard<std::mutex> lock(mutex);
    for (int step = 0; step < 16; ++step) {
        if (step == 4 || step == 6 || step == 8 || step == 10) {
            text += '-';
        }
        text += kDigits[dist(engine)];
        text += kDigits[dist(engine)];
    }
    return text;
}
