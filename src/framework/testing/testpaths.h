#pragma once

// Folders the tests read from, fixed when the build is configured. They live in
// one source file so that the many test sources do not carry absolute paths in
// their compile flags (which would keep a clone in another folder from reusing
// the compiler cache).
namespace testpaths {
// The source root of the checkout (fixtures are found below it).
const char* sourceDir();
// The font data folder; the environment variable TESSIVA_FONTS_DIR overrides it.
const char* fontsDir();
}
