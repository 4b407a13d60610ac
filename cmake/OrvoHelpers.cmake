# Adds each listed folder that has a CMakeLists.txt.
function(orvo_add_subdirs)
  foreach(dir IN LISTS ARGN)
    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/CMakeLists.txt)
      add_subdirectory(${dir})
    endif()
  endforeach()
endfunction()

# Adds every direct sub-folder of the current folder that has a CMakeLists.txt.
# Folders named in ARGN are skipped (they were added before).
function(orvo_add_all_subdirs)
  file(GLOB children RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT children)
  foreach(child IN LISTS children)
    if(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${child}
       AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${child}/CMakeLists.txt
       AND NOT child IN_LIST ARGN)
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()

# Sources compiled in batches, one translation unit per batch (unity build):
# the headers a batch shares are read and instantiated once, which roughly
# halves the compile time of the tests. File-local names in one target's
# sources must therefore differ (cmake -DORVO_UNITY=OFF compiles one file at a time).
option(ORVO_UNITY "Compile the tests' sources in batches" ON)
set(ORVO_UNITY_BATCH 6 CACHE STRING "Sources per batch of a unity build")
function(orvo_unity_batches)
  if(ORVO_UNITY)
    foreach(t IN LISTS ARGN)
      set_target_properties(${t} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${ORVO_UNITY_BATCH})
    endforeach()
  endif()
endfunction()

# orvo_add_test(NAME name SOURCES a.cpp b.cpp LIBS lib1 lib2 [TIMEOUT s] [LABELS l])
# One GoogleTest executable registered with CTest as one test.
function(orvo_add_test)
  cmake_parse_arguments(T "" "NAME;TIMEOUT" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main Threads::Threads)
  target_include_directories(${T_NAME} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  orvo_precompile_test(${T_NAME} ${T_LIBS})
  orvo_unity_batches(${T_NAME})
  add_test(NAME ${T_NAME} COMMAND ${T_NAME})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 600)
  endif()
  set_tests_properties(${T_NAME} PROPERTIES TIMEOUT ${T_TIMEOUT}
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;ORVO_AUDIO=null;ORVO_TEST_FIXTURES=${PROJECT_SOURCE_DIR}/tests/fixtures;ORVO_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
  if(T_LABELS)
    set_tests_properties(${T_NAME} PROPERTIES LABELS "${T_LABELS}")
  endif()
endfunction()

# Precompiled headers, where targets compile many sources against heavy
# headers (cmake -DCMAKE_DISABLE_PRECOMPILE_HEADERS=ON turns them off).
# The standard library headers most sources include:
set(ORVO_STD_PCH_HEADERS
  <algorithm> <atomic> <chrono> <condition_variable> <cstdint> <cstdio> <cstring> <deque>
  <functional> <map> <memory> <mutex> <span> <string> <thread> <vector>)
# The Qt headers of the UI layer and the program's GUI libraries:
set(ORVO_QT_PCH_HEADERS ${ORVO_STD_PCH_HEADERS}
  <QApplication> <QEvent> <QImage> <QMouseEvent> <QPainter> <QTimer> <QWidget>)
# The tests add GoogleTest and a few more:
set(ORVO_TEST_PCH_HEADERS ${ORVO_STD_PCH_HEADERS} <filesystem> <fstream> <future> <gtest/gtest.h>)

# orvo_precompile_std(target...): each target precompiles the standard headers.
function(orvo_precompile_std)
  foreach(t IN LISTS ARGN)
    if(TARGET ${t})
      target_precompile_headers(${t} PRIVATE ${ORVO_STD_PCH_HEADERS})
    endif()
  endforeach()
endfunction()

# orvo_precompile_qt(target...): each target (a library over Qt Widgets)
# precompiles the standard and the Qt headers. Targets not (yet) defined are
# skipped.
function(orvo_precompile_qt)
  foreach(t IN LISTS ARGN)
    if(TARGET ${t})
      target_precompile_headers(${t} PRIVATE ${ORVO_QT_PCH_HEADERS})
    endif()
  endforeach()
endfunction()

# Sets out to WIDGETS when any of the libraries, or what they pass on to
# their users, is Qt Widgets, to QT for another Qt library, else to NONE.
function(orvo_links_qt out)
  set(queue ${ARGN})
  set(seen)
  set(found NONE)
  while(queue)
    list(POP_FRONT queue item)
    string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" item "${item}")
    if(item IN_LIST seen)
      continue()
    endif()
    list(APPEND seen "${item}")
    if(item STREQUAL "Qt6::Widgets")
      set(found WIDGETS)
      break()
    elseif(item MATCHES "^Qt6::")
      set(found QT)
    endif()
    if(TARGET ${item})
      get_target_property(next ${item} INTERFACE_LINK_LIBRARIES)
      if(next)
        list(APPEND queue ${next})
      endif()
    endif()
  endwhile()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# The tests share precompiled headers: GoogleTest and the standard library
# for all, with the Qt headers for those over Qt Widgets. The first test of
# each kind builds them, the others reuse them. A test over another Qt
# library only (compiled as position-independent code, as Qt wants) has none.
function(orvo_precompile_test target)
  orvo_links_qt(qt ${ARGN})
  if(qt STREQUAL "WIDGETS")
    # Qt Test, linked directly or through a test library, defines
    # QT_TESTCASE_BUILDDIR as the test's build folder: a header precompiled in
    # another folder would go unused, so the tests over Qt share one per folder.
    string(MAKE_C_IDENTIFIER "${CMAKE_CURRENT_BINARY_DIR}" folder)
    set(kind ORVO_QT_TEST_PCH_OWNER_${folder})
    set(headers ${ORVO_TEST_PCH_HEADERS} ${ORVO_QT_PCH_HEADERS})
  elseif(qt STREQUAL "NONE")
    set(kind ORVO_TEST_PCH_OWNER)
    set(headers ${ORVO_TEST_PCH_HEADERS})
  else()
    return()
  endif()
  get_property(owner GLOBAL PROPERTY ${kind})
  if(owner)
    target_precompile_headers(${target} REUSE_FROM ${owner})
  else()
    target_precompile_headers(${target} PRIVATE ${headers})
    set_property(GLOBAL PROPERTY ${kind} ${target})
  endif()
endfunction()
