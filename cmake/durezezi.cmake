# durezezi_library(NAME SOURCES... DEPS ...): one library per subsystem folder.
function(durezezi_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
endfunction()

# durezezi_test(NAME SOURCES... DEPS ...): one GoogleTest binary per test folder,
# run by ctest with the shared fixtures' folder in DUREZEZI_SHARED. The test
# sources alone take DUREZEZI_TEST_OPTIONS too (the Windows build compiles
# them at -O1: they compile in three quarters of the time and run briefly).
set(DUREZEZI_TEST_OPTIONS "" CACHE STRING "Compile options of the test binaries' own sources")
function(durezezi_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gtest_main)
  target_compile_options(${name} PRIVATE ${DUREZEZI_TEST_OPTIONS})
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "DUREZEZI_SHARED=${DUREZEZI_SHARED_DIR};DUREZEZI_BIN=${CMAKE_BINARY_DIR}/bin")
endfunction()

# durezezi_platform_sources(VAR): drops from the list in VAR the files of the
# other system. A folder's system calls live in files named *_posix.cpp and
# *_win32.cpp, side by side behind one interface.
function(durezezi_platform_sources var)
  set(sources ${${var}})
  if(WIN32)
    list(FILTER sources EXCLUDE REGEX "_posix\\.cpp$")
  else()
    list(FILTER sources EXCLUDE REGEX "_win32\\.cpp$")
  endif()
  set(${var} ${sources} PARENT_SCOPE)
endfunction()

# durezezi_setup_tests(SOURCES_VAR DEPS_VAR NAMES): the tests NAMES (file
# names without _test.cpp, a regex alternation) make whole installations
# with the set-up's library and run the program's start-up on them. The
# Windows build leaves them out and runs the folder's other tests: there the
# Linux build's Wine tests drive the Windows programs on such installations,
# and compiling these twice would cost CI minutes for the same paths.
function(durezezi_setup_tests sources_var deps_var names)
  if(TARGET durezezi_setup AND NOT WIN32)
    set(${deps_var} ${${deps_var}} durezezi_setup PARENT_SCOPE)
  else()
    set(sources ${${sources_var}})
    list(FILTER sources EXCLUDE REGEX "/(${names})_test\\.cpp$")
    set(${sources_var} ${sources} PARENT_SCOPE)
  endif()
endfunction()
