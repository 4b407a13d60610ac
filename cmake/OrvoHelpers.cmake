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
option(ORVO_UNITY "Compile every target's sources in batches" ON)
set(ORVO_UNITY_BATCH 6 CACHE STRING "Sources per batch of a unity build")
function(orvo_unity_batches)
  if(ORVO_UNITY)
    foreach(t IN LISTS ARGN)
      set_target_properties(${t} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${ORVO_UNITY_BATCH})
      # g++ takes a source included into a batch for a header and warns when a test
      # (global) derives from a fixture in that source's anonymous namespace; the
      # batch is one translation unit, so the fixture cannot be seen twice.
      target_compile_options(${t} PRIVATE -Wno-subobject-linkage)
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
