#pragma once

#include <cstdint>
#include <functional>

#include "itickerprovider.h"
#include "modularity/inject.h"

namespace orva {
// The handle through which a component registers one task with the ticker provider.
class Ticker
{
public:
    enum class Mode {
        Single = 0, // runs once
        Repeat = 1, // runs until stopped
    };

    Ticker() = default;
    ~Ticker();

    Ticker(const Ticker&) = delete;
    Ticker& operator=(const Ticker&) = delete;

    // Runs f every `interval` ticks (0: every tick). A task of an earlier start stays
    // registered; only the newest is kept for stop().
    void start(uint32_t interval, const std::function<void()>& f, Mode mode = Mode::Repeat);
    void stop();

    bool isStarted() const { return m_taskId != 0; }

private:
    ivra::modularity::GlobalInject<ITickerProvider> tickerProvider;
    uint32_t m_taskId = 0;
};
}
