# Writes buildinfo.cpp from its template with the build number and the checkout's revision.
# Run at every build (cmake -P); the file is only rewritten when its text changes, so an
# unchanged revision recompiles nothing.
#   -DGIT_EXECUTABLE= -DSOURCE_DIR= -DBUILD_NUMBER_TEXT= -DTEMPLATE= -DOUTPUT=
set(TESSIVA_BUILD_NUMBER_TEXT "${BUILD_NUMBER_TEXT}")
set(TESSIVA_REVISION_TEXT "")
if(GIT_EXECUTABLE)
    execute_process(COMMAND "${GIT_EXECUTABLE}" rev-parse --short=7 HEAD
        WORKING_DIRECTORY "${SOURCE_DIR}"
        OUTPUT_VARIABLE TESSIVA_REVISION_TEXT
        OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
endif()
if(TESSIVA_REVISION_TEXT MATCHES "^[0-9a-f]+$")
    string(SUBSTRING "${TESSIVA_REVISION_TEXT}" 0 7 TESSIVA_REVISION_TEXT)
    set(TESSIVA_REVISION_KNOWN "true")
else()
    # Not a checkout (a source archive), or no git: the stand-in, and the build says so.
    set(TESSIVA_REVISION_TEXT "0000000")
    set(TESSIVA_REVISION_KNOWN "false")
endif()
configure_file("${TEMPLATE}" "${OUTPUT}" @ONLY)
