#pragma once

namespace ivra::logger {
// Writes "ASSERT FAILED:    <condition>    <file>:<line>" as an error line tagged with
// the function of the given signature, when the log level is Normal or higher.
[[gnu::cold]] void reportAssertFailed(const char* funcSig, const char* condition, const char* file, int line);

// The unreachable-point report: '"UNREACHABLE    <file>:<line>', then the assertion
// line for "UNREACHABLE was reached".
[[gnu::cold]] void reportUnreachable(const char* funcSig, const char* file, int line);
}
