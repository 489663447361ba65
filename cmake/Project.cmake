# Shared build rules for every target of the project.

set(RUNNER_CONTENT_DIR "${CMAKE_SOURCE_DIR}/content")

add_library(runner_options INTERFACE)
target_compile_options(runner_options INTERFACE -Wall -Wextra -Wno-missing-field-initializers)
if(RUNNER_WERROR)
  target_compile_options(runner_options INTERFACE -Werror)
endif()
if(RUNNER_SANITIZE)
  target_compile_options(runner_options INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer
                                                  -fno-sanitize-recover=undefined)
  target_link_options(runner_options INTERFACE -fsanitize=address,undefined)
endif()
target_compile_definitions(runner_options INTERFACE RUNNER_CONTENT_DIR="${RUNNER_CONTENT_DIR}")
target_include_directories(runner_options INTERFACE ${CMAKE_SOURCE_DIR})

# Component classes register themselves from static initialisers, so project libraries are shared
# libraries that are always loaded: a static archive would let the linker drop the objects nothing names.
target_link_options(runner_options INTERFACE -Wl,--no-as-needed)
set(CMAKE_POSITION_INDEPENDENT_CODE ON)

function(runner_link target scope)
  foreach(lib IN LISTS ARGN)
    if(lib MATCHES "^(engine|game|server)_[a-z]+$")
      # An area that is not in the tree yet is skipped, so folders can land one at a time.
      if(TARGET ${lib})
        target_link_libraries(${target} ${scope} ${lib})
      endif()
    else()
      target_link_libraries(${target} ${scope} ${lib})
    endif()
  endforeach()
endfunction()

# runner_library(name SOURCES ... DEPS ...): a library of the project.
function(runner_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} SHARED ${ARG_SOURCES})
  target_link_libraries(${name} PUBLIC runner_options)
  runner_link(${name} PUBLIC ${ARG_DEPS})
endfunction()

# runner_executable(name SOURCES ... DEPS ...)
function(runner_executable name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE runner_options)
  runner_link(${name} PRIVATE ${ARG_DEPS})
endfunction()

# runner_test(name SOURCES ... DEPS ...): a GoogleTest binary registered with CTest.
function(runner_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  if(NOT ARG_SOURCES)
    return()
  endif()
  find_package(GTest REQUIRED)
  runner_executable(${name} SOURCES ${ARG_SOURCES} DEPS ${ARG_DEPS} GTest::gtest GTest::gtest_main GTest::gmock)
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
                       PROPERTIES ENVIRONMENT "RUNNER_TEST=1")
endfunction()

# Adds every direct subfolder of the current folder that has a CMakeLists.txt, in name order.
function(runner_add_subfolders)
  file(GLOB dirs LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT dirs)
  foreach(dir IN LISTS dirs)
    if(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${dir} AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/CMakeLists.txt)
      add_subdirectory(${dir})
    endif()
  endforeach()
endfunction()
