#pragma once

#include <functional>
#include <utility>

namespace orva {
// Runs a function when it goes out of scope, however the scope is left.
//     Defer closeFile([&] { file.close(); });
class Defer
{
public:
    explicit Defer(std::function<void()> f)
        : m_func(std::move(f)) {}

    ~Defer()
    {
        if (m_func) {
            m_func();
        }
    }

    Defer(const Defer&) = delete;
    Defer& operator=(const Defer&) = delete;

private:
    std::function<void()> m_func;
};
}
