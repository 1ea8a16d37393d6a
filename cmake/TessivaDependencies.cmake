# Every outside library comes from the system's packages.
find_package(Qt6 6.4 REQUIRED COMPONENTS Core Gui Svg Qml Quick Widgets Concurrent Network)
find_package(ZLIB REQUIRED)
find_package(Freetype REQUIRED)
find_package(PkgConfig REQUIRED)
pkg_check_modules(HARFBUZZ REQUIRED IMPORTED_TARGET harfbuzz)
find_package(pugixml REQUIRED)
find_package(Threads REQUIRED)

find_path(UTFCPP_INCLUDE_DIR utf8.h PATH_SUFFIXES utf8cpp)
find_path(PICOJSON_INCLUDE_DIR picojson.h)
if(NOT UTFCPP_INCLUDE_DIR OR NOT PICOJSON_INCLUDE_DIR)
    message(FATAL_ERROR "utfcpp or picojson headers not found: install libutfcpp-dev and picojson-dev")
endif()
add_library(tes_utfcpp INTERFACE)
target_include_directories(tes_utfcpp SYSTEM INTERFACE "${UTFCPP_INCLUDE_DIR}")
add_library(tes_picojson INTERFACE)
target_include_directories(tes_picojson SYSTEM INTERFACE "${PICOJSON_INCLUDE_DIR}")

if(TESSIVA_BUILD_TESTS)
    find_package(GTest REQUIRED)
endif()
if(TESSIVA_BUILD_BENCHMARKS)
    find_package(benchmark REQUIRED)
endif()

# clang (Debian's clang 14 among them) calls into libatomic for atomics of types that are not
# naturally aligned, such as std::atomic<Color>; GCC inlines them.
include(CheckCXXSourceCompiles)
check_cxx_source_compiles("
#include <atomic>
#include <cstdint>
struct TesAtomicPair { int32_t a; int32_t b; };
std::atomic<TesAtomicPair> tesAtomicValue;
int main() { TesAtomicPair p = tesAtomicValue.load(); tesAtomicValue.store(p); return p.a; }"
    TES_ATOMICS_WITHOUT_LIBATOMIC)
if(NOT TES_ATOMICS_WITHOUT_LIBATOMIC)
    find_library(TES_LIBATOMIC NAMES atomic libatomic.so.1 REQUIRED)
    link_libraries(${TES_LIBATOMIC})
endif()
