#pragma once

#include <atomic>
#include <cstddef>
#include <thread>

namespace tes::preview {
//! The allocator set up for the one preview job of a short-lived process. Every thread
//! allocates from the main heap, which grows in steps of `step` bytes and gives nothing back
//! until the process ends; a background thread asks the kernel for the pages of each step as
//! soon as the heap grows, so that the job's threads find them ready instead of faulting them
//! in one by one. A growth made for one large block is not prefaulted.
//! Construct at the start of `main`, before any other thread starts. Where the C library is
//! not glibc, or the kernel cannot prefault, it does nothing.
class JobHeap
{
public:
    explicit JobHeap(size_t step);
    ~JobHeap();

    JobHeap(const JobHeap&) = delete;
    JobHeap& operator=(const JobHeap&) = delete;

private:
    void prefaultLoop();

    size_t m_step = 0;
    std::atomic<bool> m_stop { false };
    std::thread m_thread;
};
}
