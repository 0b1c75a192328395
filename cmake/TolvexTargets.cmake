# Shared settings for every target of the project, set once here.

# The warnings beyond -Wall -Wextra that every C++ target is held to.
# -Wsign-conversion is named on its own: for C++, -Wconversion leaves it
# out.
set(TOLVEX_STRICT_WARNINGS
    -Wshadow
    -Wconversion
    -Wsign-conversion
    -Wnon-virtual-dtor
    -Wold-style-cast
    -Woverloaded-virtual
    -Wcast-qual
    -Wextra-semi)

# Those of them that C has, for the hosts written in C.
set(TOLVEX_STRICT_C_WARNINGS -Wshadow -Wconversion -Wsign-conversion -Wcast-qual)

function(tolvex_defaults target)
  target_compile_features(${target} PUBLIC cxx_std_20)
  # Only what a header marks for export (TOLVEX3D_API, TOLVEX_PLATFORM_API)
  # leaves a shared library.
  set_target_properties(${target} PROPERTIES CXX_EXTENSIONS OFF CXX_VISIBILITY_PRESET hidden
                                             VISIBILITY_INLINES_HIDDEN ON)
  target_compile_options(${target} PRIVATE -Wall -Wextra "$<$<COMPILE_LANGUAGE:CXX>:${TOLVEX_STRICT_WARNINGS}>")
  if(TOLVEX_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# tolvex_include_root(TARGET SCOPE FOLDER_PATH)
# Makes the headers of one folder reachable as "<folder name>/x.h" through
# an include root in the build tree that holds that folder alone, so that a
# target reaches them only by linking TARGET. The roots are laid out as the
# source tree is, so src/terrain and tests/terrain each have their own.
function(tolvex_include_root target scope folder_path)
  get_filename_component(name ${folder_path} NAME)
  file(RELATIVE_PATH relative ${PROJECT_SOURCE_DIR} ${folder_path})
  set(root ${PROJECT_BINARY_DIR}/include_roots/${relative})
  file(MAKE_DIRECTORY ${root})
  file(CREATE_LINK ${folder_path} ${root}/${name} SYMBOLIC)
  target_include_directories(${target} ${scope} $<BUILD_INTERFACE:${root}>)
endfunction()

# tolvex_subsystem(NAME FOLDER TYPE)
# The library of one source folder: every .cpp in it, its headers reachable
# only by targets that link it. TYPE is STATIC, SHARED, MODULE or INTERFACE
# (headers only).
function(tolvex_subsystem name folder type)
  set(path ${CMAKE_CURRENT_SOURCE_DIR}/${folder})
  if(type STREQUAL "INTERFACE")
    add_library(${name} INTERFACE)
    target_compile_features(${name} INTERFACE cxx_std_20)
    tolvex_include_root(${name} INTERFACE ${path})
    return()
  endif()
  file(GLOB sources CONFIGURE_DEPENDS ${path}/*.cpp)
  add_library(${name} ${type} ${sources})
  tolvex_defaults(${name})
  tolvex_include_root(${name} PUBLIC ${path})
endfunction()

# tolvex_add_test(NAME SOURCES a.cpp b.cpp LIBS lib1 lib2)
# One GoogleTest executable per subsystem; each case shows in CTest. A case
# that hangs fails after ten minutes, far above the slowest one under the
# sanitizers on two cores, instead of holding the run.
function(tolvex_add_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  tolvex_defaults(${name})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  gtest_discover_tests(${name}
    WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}
    TEST_PREFIX "${name}."
    DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT "TOLVEX3D_SOURCE_DIR=${PROJECT_SOURCE_DIR}" TIMEOUT 600)
endfunction()
