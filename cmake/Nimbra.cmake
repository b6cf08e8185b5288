# One library per folder. Sources are picked up by name so that adding a file needs no edit here:
#   *_test.cpp  -> the folder's GoogleTest program (<folder>_tests)
#   *_fuzz.cpp  -> one libFuzzer target each (NIMBRA_FUZZ), run for a bounded time by CTest
#   *_bench.cpp -> one Google Benchmark program each (NIMBRA_BENCH)
#   main_*.cpp  -> left to the folder's own CMakeLists (programs)
# Only the folder's own files are taken, not those of its sub-folders: a sub-folder is a library of
# its own, with a CMakeLists.txt that calls this function under its own name (nav/nmea ->
# nav_nmea) and that the parent adds with add_subdirectory before naming it in DEPENDS.
include(GoogleTest)
set(NIMBRA_FUZZ_SECONDS 30 CACHE STRING "Seconds each fuzz target runs under CTest")

function(nimbra_folder_library name)
  cmake_parse_arguments(ARG "" "" "DEPENDS;TEST_DEPENDS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  set(lib_srcs "")
  set(test_srcs "")
  set(fuzz_srcs "")
  set(bench_srcs "")
  foreach(s IN LISTS srcs)
    get_filename_component(base ${s} NAME)
    if(base MATCHES "_test\\.cpp$")
      list(APPEND test_srcs ${s})
    elseif(base MATCHES "_fuzz\\.cpp$")
      list(APPEND fuzz_srcs ${s})
    elseif(base MATCHES "_bench\\.cpp$")
      list(APPEND bench_srcs ${s})
    elseif(base MATCHES "^main_" OR base STREQUAL "test_main.cpp")
    else()
      list(APPEND lib_srcs ${s})
    endif()
  endforeach()

  if(lib_srcs)
    add_library(${name} STATIC ${lib_srcs})
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${ARG_DEPENDS})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${ARG_DEPENDS})
  endif()

  if(BUILD_TESTING AND test_srcs)
    add_executable(${name}_tests ${test_srcs})
    target_link_libraries(${name}_tests PRIVATE ${name} nimbra_test_main ${ARG_TEST_DEPENDS})
    target_compile_definitions(${name}_tests PRIVATE
      NIMBRA_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
      TEST_SOURCE_DIR="${CMAKE_CURRENT_SOURCE_DIR}"
      TEST_BINARY_DIR="${CMAKE_CURRENT_BINARY_DIR}")
    gtest_discover_tests(${name}_tests DISCOVERY_MODE PRE_TEST
      WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
      PROPERTIES TIMEOUT 300)
  endif()

  if(NIMBRA_FUZZ)
    foreach(s IN LISTS fuzz_srcs)
      get_filename_component(fname ${s} NAME_WE)
      add_executable(${fname} ${s})
      target_compile_options(${fname} PRIVATE -fsanitize=fuzzer)
      target_link_options(${fname} PRIVATE -fsanitize=fuzzer)
      target_link_libraries(${fname} PRIVATE ${name})
      set(corpus ${CMAKE_CURRENT_BINARY_DIR}/${fname}.corpus)
      set(seeds ${CMAKE_CURRENT_SOURCE_DIR}/testdata/${fname})
      add_test(NAME ${fname}
        COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=1
                sh -c "mkdir -p '${corpus}' && exec \"$0\" -max_total_time=${NIMBRA_FUZZ_SECONDS} -timeout=10 -rss_limit_mb=4096 -print_final_stats=1 '${corpus}' $(test -d '${seeds}' && echo '${seeds}')"
                $<TARGET_FILE:${fname}>)
      set_tests_properties(${fname} PROPERTIES LABELS fuzz TIMEOUT 600)
    endforeach()
  endif()

  if(NIMBRA_BENCH)
    find_package(benchmark QUIET)
    if(benchmark_FOUND)
      foreach(s IN LISTS bench_srcs)
        get_filename_component(bname ${s} NAME_WE)
        add_executable(${bname} ${s})
        target_link_libraries(${bname} PRIVATE ${name} benchmark::benchmark ${ARG_TEST_DEPENDS})
        target_compile_definitions(${bname} PRIVATE
          NIMBRA_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
          TEST_SOURCE_DIR="${CMAKE_CURRENT_SOURCE_DIR}"
          TEST_BINARY_DIR="${CMAKE_CURRENT_BINARY_DIR}")
      endforeach()
    endif()
  endif()
endfunction()

# GUI tests of a folder: every *.cpp of <folder>/<DIRECTORY> (the tests and their helpers) goes
# into one GoogleTest program that starts a real wxApp (kit/testing/GuiTestMain.cpp, helpers in
# kit/testing/GuiTest.h). The program runs as one CTest test on a private Xvfb display of its own
# (kit/testing/xvfb-test.sh, GDK_BACKEND=x11), with the toolkit's own leaks suppressed
# (kit/testing/lsan.supp): one display and one start for all its tests keeps the run quick.
#   nimbra_gui_tests(zephrin_gui_tests DIRECTORY guitests DEPENDS zephrin)
function(nimbra_gui_tests name)
  cmake_parse_arguments(ARG "" "DIRECTORY;TIMEOUT" "DEPENDS" ${ARGN})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 300)
  endif()
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${ARG_DIRECTORY}/*.cpp)
  add_executable(${name} ${srcs})
  target_link_libraries(${name} PRIVATE ${ARG_DEPENDS} nimbra_gui_test_main)
  target_compile_definitions(${name} PRIVATE
    NIMBRA_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    TEST_SOURCE_DIR="${CMAKE_CURRENT_SOURCE_DIR}"
    TEST_BINARY_DIR="${CMAKE_CURRENT_BINARY_DIR}")
  add_test(NAME ${name}
    COMMAND ${CMAKE_SOURCE_DIR}/kit/testing/xvfb-test.sh $<TARGET_FILE:${name}>
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  set_tests_properties(${name} PROPERTIES TIMEOUT ${ARG_TIMEOUT} LABELS gui)
endfunction()

# Window tests: each case of a script runs the program's test build (PROGRAM, a target that links
# its test hooks) in a private Xvfb display, as one test named PREFIX_CASE:
#   /usr/bin/python3 SCRIPT PROGRAM OUTPUT_DIR CASE
# The scripts share kit/testing/window_runner.py. Screenshots are kept in the folder's
# test-output of the build tree.
#   nimbra_window_tests(tests/window_test.py zephrin_window PROGRAM WxZephrinUnderTest CASES chart sample)
function(nimbra_window_tests script prefix)
  cmake_parse_arguments(ARG "" "PROGRAM" "CASES" ${ARGN})
  foreach(case ${ARG_CASES})
    add_test(NAME ${prefix}_${case}
             COMMAND /usr/bin/python3 ${CMAKE_CURRENT_SOURCE_DIR}/${script}
                     $<TARGET_FILE:${ARG_PROGRAM}> ${CMAKE_CURRENT_BINARY_DIR}/test-output ${case})
    # Each run is a program and an X server: give it room so waits hold on a loaded machine.
    set_tests_properties(${prefix}_${case} PROPERTIES TIMEOUT 120 LABELS gui PROCESSORS 2)
  endforeach()
endfunction()
