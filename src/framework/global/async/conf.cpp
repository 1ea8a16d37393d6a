/*
 * Holds the single definition of the shut-down flag, false until set.
 */
#include "conf.h"

namespace ivra::async::conf {
std::atomic<bool> terminated { false };
}
