# One helper per kind of target; warnings and sanitizers are defined once here.

if(CMAKE_BUILD_TYPE STREQUAL "Debug")
    # Line tables only and light optimisation: tests over whole scores stay quick
    # under the sanitizers, and the objects stay small.
    set(CMAKE_CXX_FLAGS_DEBUG "-O1 -g1")
    set(CMAKE_C_FLAGS_DEBUG "-O1 -g1")
endif()

set(TES_SANITIZER_FLAGS "")
if(TESSIVA_SANITIZE)
    set(TES_SANITIZER_FLAGS -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
elseif(TESSIVA_TSAN)
    set(TES_SANITIZER_FLAGS -fsanitize=thread -fno-omit-frame-pointer)
endif()
if(TES_SANITIZER_FLAGS)
    add_compile_options(${TES_SANITIZER_FLAGS})
    add_link_options(${TES_SANITIZER_FLAGS})
endif()

set(TES_SOURCE_ROOT "${CMAKE_SOURCE_DIR}/src")

option(TESSIVA_PCH "Precompile the common standard, Qt and framework headers" ON)

# The common headers are parsed once per target instead of once per source file.
function(tes_use_pch target header)
    if(TESSIVA_PCH)
        target_precompile_headers(${target} PRIVATE
            "$<$<COMPILE_LANGUAGE:CXX>:${CMAKE_SOURCE_DIR}/cmake/pch/${header}>")
    endif()
endfunction()

function(tes_set_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra)
endfunction()

# tes_add_module(<target> DIR <folder> [DEPS <targets>...] [PRIVATE_DEPS ...] [AUTOMOC])
# A module is one static library made of every source under its folder except the
# tests/ folders; sub-folders that are modules of their own are listed in EXCLUDE.
function(tes_add_module target)
    cmake_parse_arguments(ARG "AUTOMOC" "DIR" "DEPS;PRIVATE_DEPS;EXCLUDE" ${ARGN})
    file(GLOB_RECURSE srcs CONFIGURE_DEPENDS
        "${ARG_DIR}/*.cpp" "${ARG_DIR}/*.h" "${ARG_DIR}/*.c")
    list(FILTER srcs EXCLUDE REGEX "/tests/")
    foreach(ex IN LISTS ARG_EXCLUDE)
        list(FILTER srcs EXCLUDE REGEX "^${ARG_DIR}/${ex}/")
    endforeach()
    if(NOT srcs)
        # A module whose first code has not arrived yet still links.
        set(stub "${CMAKE_CURRENT_BINARY_DIR}/${target}_empty.cpp")
        file(WRITE "${stub}" "")
        set(srcs "${stub}")
    endif()
    add_library(${target} STATIC ${srcs})
    target_include_directories(${target} PUBLIC "${TES_SOURCE_ROOT}" "${TES_SOURCE_ROOT}/framework")
    target_link_libraries(${target} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
    tes_set_warnings(${target})
    if(ARG_AUTOMOC)
        set_target_properties(${target} PROPERTIES AUTOMOC ON)
    endif()
    tes_use_pch(${target} library.h)
endfunction()

# tes_add_tests(<target> DIR <module folder> LIBS <targets>... [SHARDS n])
# One GoogleTest executable per module, made of every tests/*.cpp below the folder.
# Large executables run as several CTest shards so that ctest -j spreads them.
function(tes_add_tests target)
    if(NOT TESSIVA_BUILD_TESTS)
        return()
    endif()
    cmake_parse_arguments(ARG "" "DIR;SHARDS" "LIBS;EXCLUDE" ${ARGN})
    file(GLOB_RECURSE srcs CONFIGURE_DEPENDS "${ARG_DIR}/*.cpp")
    list(FILTER srcs INCLUDE REGEX "/tests/")
    foreach(ex IN LISTS ARG_EXCLUDE)
        list(FILTER srcs EXCLUDE REGEX "^${ARG_DIR}/${ex}/")
    endforeach()
    if(NOT srcs)
        return()
    endif()
    add_executable(${target} ${srcs})
    target_link_libraries(${target} PRIVATE ${ARG_LIBS} tes_testing GTest::gmock GTest::gtest)
    tes_set_warnings(${target})
    tes_use_pch(${target} tests.h)
    if(NOT ARG_SHARDS)
        set(ARG_SHARDS 1)
    endif()
    set(env
        "QT_QPA_PLATFORM=offscreen"
        "ASAN_OPTIONS=detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=0"
        "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1"
        "TESSIVA_FONTS_DIR=${TESSIVA_FONTS_DIR}")
    math(EXPR last "${ARG_SHARDS} - 1")
    foreach(i RANGE ${last})
        if(ARG_SHARDS EQUAL 1)
            set(name ${target})
        else()
            set(name ${target}_shard${i})
        endif()
        add_test(NAME ${name} COMMAND ${target} --gtest_brief=1)
        set_tests_properties(${name} PROPERTIES
            ENVIRONMENT "${env};GTEST_TOTAL_SHARDS=${ARG_SHARDS};GTEST_SHARD_INDEX=${i}"
            WORKING_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}"
            TIMEOUT 1800)
    endforeach()
endfunction()

# tes_add_benchmark(<target> SOURCES ... LIBS ...): Google Benchmark programs, built
# everywhere, timed only in the release build.
function(tes_add_benchmark target)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${target} ${ARG_SOURCES})
    target_link_libraries(${target} PRIVATE ${ARG_LIBS} benchmark::benchmark)
    target_include_directories(${target} PRIVATE "${CMAKE_SOURCE_DIR}/benchmarks")
    target_compile_definitions(${target} PRIVATE TESSIVA_FONTS_DIR="${TESSIVA_FONTS_DIR}")
    tes_set_warnings(${target})
endfunction()
