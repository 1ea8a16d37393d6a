// Precompiled for every test executable.
#pragma once

#include "library.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
