# One helper per kind of target; warnings and sanitizers are defined once here.

if(CMAKE_BUILD_TYPE STREQUAL "Debug")
    # Line tables only and light optimisation: tests over whole scores stay quick
    # under the sanitizers, and the objects stay small.
    set(CMAKE_CXX_FLAGS_DEBUG "-O1 -g1")
    set(CMAKE_C_FLAGS_DEBUG "-O1 -g1")
endif()

set(TES_SANITIZER_FLAGS "")
if(TESSIVA_SANITIZE)
    # Undefined behaviour without the null and alignment checks: they guard every member
    # access and cost a quarter of each library's compile, while a null dereference still
    # stops the test through the address sanitizer's report, and x86 reads misaligned data.
    # Nor the object-size and pointer-overflow checks: they cost a further seventh of the
    # compile, and the address sanitizer already stops any access outside an object.
    set(TES_SANITIZER_FLAGS -fsanitize=address,undefined
        -fno-sanitize=null,alignment,object-size,pointer-overflow
        -fno-sanitize-recover=all -fno-omit-frame-pointer)
elseif(TESSIVA_TSAN)
    set(TES_SANITIZER_FLAGS -fsanitize=thread -fno-omit-frame-pointer)
endif()
if(TES_SANITIZER_FLAGS)
    add_compile_options(${TES_SANITIZER_FLAGS})
    add_link_options(${TES_SANITIZER_FLAGS})
    # The sanitizers' check data is a third of each test executable, and as a
    # position-independent executable every pointer in it is relocated at each start:
    # a fixed load address saves about 0.5 s per process (the host tests start the
    # host many times) and a quarter of the disk. The release host stays relocatable.
    add_link_options("$<$<STREQUAL:$<TARGET_PROPERTY:TYPE>,EXECUTABLE>:-no-pie>")
endif()

if(CMAKE_BUILD_TYPE STREQUAL "Debug")
    # A dozen executables of several hundred megabytes each: compressed line tables
    # and archives that point at their objects instead of copying them keep the
    # test tree small enough for a crowded build disk.
    add_link_options("$<$<STREQUAL:$<TARGET_PROPERTY:TYPE>,EXECUTABLE>:-Wl,--compress-debug-sections=zlib>")
    foreach(lang C CXX)
        set(CMAKE_${lang}_ARCHIVE_CREATE "<CMAKE_AR> qcT <TARGET> <LINK_FLAGS> <OBJECTS>")
        set(CMAKE_${lang}_ARCHIVE_APPEND "<CMAKE_AR> qT <TARGET> <LINK_FLAGS> <OBJECTS>")
    endforeach()
endif()

set(TES_SOURCE_ROOT "${CMAKE_SOURCE_DIR}/src")

# The linker: mold, else lld, else the compiler's default. Linking the large
# sanitizer executables is the longest step of a one-file rebuild.
set(TESSIVA_LINKER "auto" CACHE STRING "Linker: auto (mold, lld, default), mold, lld or default")
set_property(CACHE TESSIVA_LINKER PROPERTY STRINGS auto mold lld default)
if(NOT TESSIVA_LINKER STREQUAL "default")
    include(CheckLinkerFlag)
    if(TESSIVA_LINKER STREQUAL "auto")
        set(_tes_linkers mold lld)
    else()
        set(_tes_linkers ${TESSIVA_LINKER})
    endif()
    foreach(_tes_ld IN LISTS _tes_linkers)
        check_linker_flag(CXX "-fuse-ld=${_tes_ld}" TES_HAVE_LD_${_tes_ld})
        if(TES_HAVE_LD_${_tes_ld})
            add_link_options("-fuse-ld=${_tes_ld}")
            message(STATUS "Linker: ${_tes_ld}")
            break()
        endif()
    endforeach()
endif()

# Unity builds: the sources of a target are compiled in batches of this many, so the
# Qt and standard headers are parsed once per batch instead of once per file. Each
# target's sources are globbed in path order, so a batch holds neighbours of one
# folder. A source that cannot share a batch is marked in its folder's CMakeLists.txt:
#   set_source_files_properties(x.cpp PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
# Sources with their own compile definitions, options or include folders are compiled
# alone as well.
#
# The batch files are written here rather than by CMake's own unity mode: they include
# their sources by paths relative to the batch file, so two checkouts (worktrees, a CI
# clone) produce identical batches and share compiler-cache entries.
option(TESSIVA_UNITY "Compile the sources of each library and test executable in batches" ON)
set(TESSIVA_UNITY_BATCH 16 CACHE STRING "Sources per unity batch")

function(tes_use_unity target)
    if(TESSIVA_UNITY)
        # Batches are made once the folder's CMakeLists.txt has marked its exceptions.
        cmake_language(EVAL CODE "cmake_language(DEFER CALL _tes_write_unity_batches [[${target}]])")
        # GCC takes every source after the first in a batch for a header and warns
        # about classes built on anonymous-namespace types, as test fixtures are.
        if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
            target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
        endif()
    endif()
endfunction()

function(_tes_flush_unity_batch)
    if(batch_content)
        set(file "${batch_dir}/batch_${batch_index}.cpp")
        file(CONFIGURE OUTPUT "${file}" CONTENT "/* generated: one unity batch */\n${batch_content}" @ONLY)
        list(APPEND batch_files "${file}")
        math(EXPR batch_index "${batch_index} + 1")
        set(batch_files "${batch_files}" PARENT_SCOPE)
        set(batch_index "${batch_index}" PARENT_SCOPE)
    endif()
    set(batch_content "" PARENT_SCOPE)
    set(batch_count 0 PARENT_SCOPE)
endfunction()

function(_tes_write_unity_batches target)
    get_target_property(srcs ${target} SOURCES)
    set(batch_dir "${CMAKE_CURRENT_BINARY_DIR}/${target}_unity")
    set(kept "")
    set(batch_files "")
    set(batch_content "")
    set(batch_count 0)
    set(batch_index 0)
    foreach(src IN LISTS srcs)
        set(alone FALSE)
        if(NOT src MATCHES "\\.cpp$")
            set(alone TRUE)
        else()
            foreach(prop SKIP_UNITY_BUILD_INCLUSION COMPILE_DEFINITIONS COMPILE_OPTIONS
                         COMPILE_FLAGS INCLUDE_DIRECTORIES)
                get_source_file_property(value "${src}" ${prop})
                if(value)
                    set(alone TRUE)
                endif()
            endforeach()
        endif()
        if(alone)
            list(APPEND kept "${src}")
            continue()
        endif()
        file(RELATIVE_PATH rel "${batch_dir}" "${src}")
        string(APPEND batch_content "#include \"${rel}\"\n")
        math(EXPR batch_count "${batch_count} + 1")
        if(batch_count GREATER_EQUAL TESSIVA_UNITY_BATCH)
            _tes_flush_unity_batch()
        endif()
    endforeach()
    _tes_flush_unity_batch()
    set_property(TARGET ${target} PROPERTY SOURCES ${kept} ${batch_files})
endfunction()

# Off by default: with unity batches the headers are parsed once per batch anyway, and
# loading a precompiled header (about 150 MB each) costs as much as it saves.
option(TESSIVA_PCH "Precompile the common standard, Qt and framework headers" OFF)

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
    tes_use_unity(${target})
endfunction()

# tes_add_tests(<target> [WITHOUT_LOGGER] DIR <module folder> LIBS <targets>... [SHARDS n])
# One GoogleTest executable per module, made of every tests/*.cpp below the folder.
# Large executables run as several CTest shards so that ctest -j spreads them.
function(tes_add_tests target)
    if(NOT TESSIVA_BUILD_TESTS)
        return()
    endif()
    cmake_parse_arguments(ARG "WITHOUT_LOGGER" "DIR;SHARDS" "LIBS;EXCLUDE" ${ARGN})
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
    # A bad cast the engine reports fails the running test; programs that do not link the
    # framework's logger (the preview host's own) have no engine to watch.
    if(NOT ARG_WITHOUT_LOGGER)
        target_sources(${target} PRIVATE $<TARGET_OBJECTS:tes_testing_badcastwatch>)
        target_link_libraries(${target} PRIVATE tes_global)
    endif()
    tes_set_warnings(${target})
    # The test sources themselves are compiled without optimisation (still instrumented):
    # under the sanitizers the optimiser spends twice the time of the whole compile on the
    # test macros' expansions, while the tests' running time is the libraries' work.
    if(CMAKE_BUILD_TYPE STREQUAL "Debug")
        target_compile_options(${target} PRIVATE -O0)
    endif()
    tes_use_pch(${target} tests.h)
    tes_use_unity(${target})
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

# tes_add_header_check(<target> DIRS <folder>... LIBS <targets>...)
# Compiles every header below the folders on its own, one generated source each, so a
# header that leans on what its includers happened to include before it fails here
# and not in some later user. No precompiled header and no unity batches: either
# would hide exactly those missing includes. Not part of the default build:
#   cmake --build build/test --target tes_header_check
# Only the compiler's front end runs (-fsyntax-only): parsing and template instantiation
# find what a header lacks; code generation and the tree's sanitizer instrumentation would
# only cost time. The compiler cache keeps parse-only results too, and the launcher below
# leaves the empty object file ninja expects, so a kept tree recompiles only the headers
# whose text or includes changed.
function(tes_add_header_check target)
    cmake_parse_arguments(ARG "" "" "DIRS;LIBS" ${ARGN})
    set(srcs "")
    foreach(dir IN LISTS ARG_DIRS)
        file(GLOB_RECURSE headers CONFIGURE_DEPENDS "${dir}/*.h")
        foreach(h IN LISTS headers)
            file(RELATIVE_PATH rel "${TES_SOURCE_ROOT}" "${h}")
            string(REGEX REPLACE "\\.h$" ".cpp" gen "${CMAKE_CURRENT_BINARY_DIR}/${target}/${rel}")
            file(CONFIGURE OUTPUT "${gen}" CONTENT "#include \"${rel}\"\n" @ONLY)
            list(APPEND srcs "${gen}")
        endforeach()
    endforeach()
    # Outside libraries only, for their include folders: linking the project's own
    # libraries would make the check wait for them to be built.
    add_library(${target} OBJECT EXCLUDE_FROM_ALL ${srcs})
    target_include_directories(${target} PRIVATE "${TES_SOURCE_ROOT}" "${TES_SOURCE_ROOT}/framework")
    target_link_libraries(${target} PRIVATE ${ARG_LIBS})
    # Only the front end: none of the directory's options (the sanitizers), no optimisation,
    # no debug information, no object code.
    set_property(TARGET ${target} PROPERTY COMPILE_OPTIONS -Wall -Wextra -O0 -g0 -fsyntax-only)
    set_property(TARGET ${target} PROPERTY RULE_LAUNCH_COMPILE
        "sh ${CMAKE_SOURCE_DIR}/cmake/parse-only-compile.sh")
endfunction()
