# Helpers shared by every folder's CMakeLists.

# The GL driver that SDL loads and unloads keeps a few small blocks that the leak checker
# of the asan preset can no longer attribute; tests that open a GL context skip the leak
# check (every other sanitizer check stays on).
set(NK_GL_TEST_ENVIRONMENT "ASAN_OPTIONS=detect_leaks=0")

# Warnings are errors on our own code only; third-party headers come in as SYSTEM.
function(nk_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Werror)
endfunction()

# nk_library(name SOURCES ... DEPS ...): one static library per src folder.
function(nk_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  nk_warnings(${name})
endfunction()

# nk_test(prefix name SOURCES ... DEPS ... [ENVIRONMENT VAR=value]): a GoogleTest binary
# whose cases are registered in CTest as <prefix>.<Suite>.<Case>, so `ctest -R prefix`
# selects a folder.
function(nk_test prefix name)
  cmake_parse_arguments(ARG "" "ENVIRONMENT" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gtest_main GTest::gmock)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  nk_warnings(${name})
  if(EMSCRIPTEN)
    # Run by Node (CMAKE_CROSSCOMPILING_EMULATOR) on the machine's own files, with Node's
    # environment, and ending with the suite's exit code.
    target_link_options(${name} PRIVATE -sNODERAWFS=1 -sENVIRONMENT=node -sEXIT_RUNTIME=1
      -sALLOW_MEMORY_GROWTH=1 "--pre-js=${PROJECT_SOURCE_DIR}/cmake/web/node-env.js")
  endif()
  # Where the tests find the repository and the built content, wherever ctest runs them.
  target_compile_definitions(${name} PRIVATE
    NK_SOURCE_DIR="${PROJECT_SOURCE_DIR}" NK_CONTENT_DIR="${PROJECT_BINARY_DIR}/content")
  # Temporary files go to the tests' own folder, which must be empty again at the end.
  set(properties ENVIRONMENT_MODIFICATION "TMPDIR=set:${NK_TEST_TEMP_DIR}"
    FIXTURES_REQUIRED nk_test_temp)
  if(ARG_ENVIRONMENT)
    list(APPEND properties ENVIRONMENT "${ARG_ENVIRONMENT}")
  endif()
  gtest_discover_tests(${name} TEST_PREFIX "${prefix}." DISCOVERY_TIMEOUT 30
    PROPERTIES ${properties})
endfunction()

# Every test runs with TMPDIR in this folder, one per build tree, outside the repository (a
# test may check that a file it writes is not inside one). It is made empty before the tests
# and checked after them: a test removes what it makes, so a run leaves nothing behind.
if(DEFINED ENV{TMPDIR} AND IS_DIRECTORY "$ENV{TMPDIR}")
  set(nk_system_temp "$ENV{TMPDIR}")
else()
  set(nk_system_temp "/tmp")
endif()
string(MD5 nk_build_hash "${PROJECT_BINARY_DIR}")
string(SUBSTRING "${nk_build_hash}" 0 12 nk_build_hash)
set(NK_TEST_TEMP_DIR "${nk_system_temp}/nightknife-tests-${nk_build_hash}")
function(nk_test_temp_folder)
  add_test(NAME tests.temp.prepare COMMAND ${CMAKE_COMMAND} -DMODE=prepare
    -DDIR=${NK_TEST_TEMP_DIR} -P ${PROJECT_SOURCE_DIR}/cmake/TestTempFolder.cmake)
  add_test(NAME tests.temp.left-empty COMMAND ${CMAKE_COMMAND} -DMODE=check
    -DDIR=${NK_TEST_TEMP_DIR} -P ${PROJECT_SOURCE_DIR}/cmake/TestTempFolder.cmake)
  set_tests_properties(tests.temp.prepare PROPERTIES FIXTURES_SETUP nk_test_temp)
  set_tests_properties(tests.temp.left-empty PROPERTIES FIXTURES_CLEANUP nk_test_temp)
endfunction()
