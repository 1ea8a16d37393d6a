#pragma once

#include <string>
#include <thread>

// Readable thread names for diagnostics, and the main thread's id.
namespace orva::runtime {
// Names the calling thread. The operating system sees at most its first 15 bytes;
// threadName() still returns the whole name.
void setThreadName(const std::string& name);

// The calling thread's name, or the text of its id when it has none.
const std::string& threadName();

std::string toString(const std::thread::id& id);

// The id of the thread that called this first.
std::thread::id mainThreadId();
}
