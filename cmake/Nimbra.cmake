# One library per folder. Sources are picked up by name so that adding a file needs no edit here:
#   *_test.cpp         -> the folder's GoogleTest program (<folder>_tests)
#   *_threads_test.cpp -> the folder's thread tests (<folder>_threads_tests, CTest label
#                         "threads"): tests of code that starts threads or is called from them.
#                         They run in every build, and tools/test.sh runs them once more under
#                         ThreadSanitizer (NIMBRA_SANITIZE=thread), building only the target
#                         nimbra_threads_tests.
#   *_fuzz.cpp         -> one libFuzzer target each (NIMBRA_FUZZ, target nimbra_fuzz_targets).
#                         CTest (label "fuzz") runs it once on every file of
#                         <folder>/testdata/<target>/: the seeds and the crash inputs saved there,
#                         no search. tools/fuzz.sh searches for a time and saves what crashes
#                         there as crash-<hash>.
#   *_bench.cpp        -> one Google Benchmark program each (NIMBRA_BENCH)
#   main_*.cpp         -> left to the folder's own CMakeLists (programs)
# READS_CLOCK labels the folder's test program "clock": its cases read the wall clock or the local
# zone, and tools/test.sh runs them once more at a shifted instant in another zone (the thread
# tests run there anyway).
# Only the folder's own files are taken, not those of its sub-folders: a sub-folder is a library of
# its own, with a CMakeLists.txt that calls this function under its own name (nav/nmea ->
# nav_nmea) and that the parent adds with add_subdirectory before naming it in DEPENDS.
include(GoogleTest)
if(BUILD_TESTING)
  add_custom_target(nimbra_threads_tests)
endif()
if(NIMBRA_FUZZ)
  add_custom_target(nimbra_fuzz_targets)
endif()

# A GoogleTest program of a folder's tests, discovered into CTest (with a label when given):
#   nimbra_test_program(<program> [LABEL <label>] SOURCES <files>... LIBRARIES <libraries>...)
function(nimbra_test_program program)
  cmake_parse_arguments(T "" "LABEL" "SOURCES;LIBRARIES" ${ARGN})
  add_executable(${program} ${T_SOURCES})
  target_compile_options(${program} PRIVATE ${NIMBRA_TEST_CODE_FLAGS})
  target_link_libraries(${program} PRIVATE ${T_LIBRARIES} nimbra_test_main)
  target_compile_definitions(${program} PRIVATE
    NIMBRA_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    TEST_SOURCE_DIR="${CMAKE_CURRENT_SOURCE_DIR}"
    TEST_BINARY_DIR="${CMAKE_CURRENT_BINARY_DIR}")
  set(properties TIMEOUT 300)
  if(T_LABEL)
    list(APPEND properties LABELS ${T_LABEL})
  endif()
  gtest_discover_tests(${program} DISCOVERY_MODE PRE_TEST
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    PROPERTIES ${properties})
endfunction()

function(nimbra_folder_library name)
  cmake_parse_arguments(ARG "READS_CLOCK" "" "DEPENDS;TEST_DEPENDS" ${ARGN})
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

  set(threads_srcs ${test_srcs})
  list(FILTER threads_srcs INCLUDE REGEX "_threads_test\\.cpp$")
  list(FILTER test_srcs EXCLUDE REGEX "_threads_test\\.cpp$")
  if(BUILD_TESTING AND test_srcs)
    set(label "")
    if(ARG_READS_CLOCK)
      set(label LABEL clock)
    endif()
    nimbra_test_program(${name}_tests ${label} SOURCES ${test_srcs} LIBRARIES ${name} ${ARG_TEST_DEPENDS})
  endif()
  if(BUILD_TESTING AND threads_srcs)
    # The call watch stands in front of ThreadSanitizer's own sleeps and connect
    # (platform/testing/CallWatch.h): never in a thread test program.
    set(threads_depends ${ARG_TEST_DEPENDS})
    list(REMOVE_ITEM threads_depends nimbra_call_watch)
    nimbra_test_program(${name}_threads_tests LABEL threads
      SOURCES ${threads_srcs} LIBRARIES ${name} ${threads_depends})
    add_dependencies(nimbra_threads_tests ${name}_threads_tests)
  endif()

  if(NIMBRA_FUZZ)
    foreach(s IN LISTS fuzz_srcs)
      get_filename_component(fname ${s} NAME_WE)
      add_executable(${fname} ${s})
      target_compile_options(${fname} PRIVATE -fsanitize=fuzzer)
      target_link_options(${fname} PRIVATE -fsanitize=fuzzer)
      target_link_libraries(${fname} PRIVATE ${name})
      add_dependencies(nimbra_fuzz_targets ${fname})
      add_test(NAME ${fname}
        COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=1
                sh ${CMAKE_SOURCE_DIR}/cmake/fuzz-replay.sh $<TARGET_FILE:${fname}>
                ${CMAKE_CURRENT_SOURCE_DIR}/testdata/${fname})
      set_tests_properties(${fname} PROPERTIES LABELS fuzz TIMEOUT 300)
    endforeach()
  endif()

  if(NIMBRA_BENCH AND BUILD_TESTING)
    find_package(benchmark QUIET)
    if(benchmark_FOUND)
      foreach(s IN LISTS bench_srcs)
        get_filename_component(bname ${s} NAME_WE)
        add_executable(${bname} ${s})
        target_link_libraries(${bname} PRIVATE ${name} benchmark::benchmark platform_testing ${ARG_TEST_DEPENDS})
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
# The directory's *_threads_test.cpp (with its helpers, the *.cpp not named *_test.cpp) make a
# second program <name>_threads, labelled "threads" too, which the ThreadSanitizer build builds
# through nimbra_threads_tests and runs as it runs the folders' thread tests.
# EACH_TEST_ALONE runs each test of the programs in a process of its own instead
# (kit/testing/each-test-alone.sh): for tests that ask a stop, which lasts as long as the process.
# READS_CLOCK labels the first program "clock" too, as nimbra_folder_library does.
#   nimbra_gui_tests(zephrin_gui_tests DIRECTORY guitests DEPENDS zephrin)
function(nimbra_gui_tests name)
  cmake_parse_arguments(ARG "EACH_TEST_ALONE;READS_CLOCK" "DIRECTORY;TIMEOUT" "DEPENDS" ${ARGN})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 900)
  endif()
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${ARG_DIRECTORY}/*.cpp)
  set(threads_srcs ${srcs})
  list(FILTER threads_srcs INCLUDE REGEX "_threads_test\\.cpp$")
  list(FILTER srcs EXCLUDE REGEX "_threads_test\\.cpp$")
  set(programs ${name})
  if(threads_srcs)
    set(helper_srcs ${srcs})
    list(FILTER helper_srcs EXCLUDE REGEX "_test\\.cpp$")
    list(APPEND programs ${name}_threads)
  endif()
  foreach(program ${programs})
    set(depends ${ARG_DEPENDS})
    if(program STREQUAL name)
      set(program_srcs ${srcs})
      set(labels gui)
      if(ARG_READS_CLOCK)
        list(APPEND labels clock)
      endif()
    else()
      set(program_srcs ${threads_srcs} ${helper_srcs})
      set(labels gui threads)
      add_dependencies(nimbra_threads_tests ${program})
      # Never the call watch under ThreadSanitizer (platform/testing/CallWatch.h).
      list(REMOVE_ITEM depends nimbra_call_watch)
    endif()
    add_executable(${program} ${program_srcs})
    target_compile_options(${program} PRIVATE ${NIMBRA_TEST_CODE_FLAGS})
    target_link_libraries(${program} PRIVATE ${depends} nimbra_gui_test_main)
    target_compile_definitions(${program} PRIVATE
      NIMBRA_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
      TEST_SOURCE_DIR="${CMAKE_CURRENT_SOURCE_DIR}"
      TEST_BINARY_DIR="${CMAKE_CURRENT_BINARY_DIR}")
    set(runner xvfb-test.sh)
    if(ARG_EACH_TEST_ALONE)
      set(runner each-test-alone.sh)
    endif()
    add_test(NAME ${program}
      COMMAND ${CMAKE_SOURCE_DIR}/kit/testing/${runner} $<TARGET_FILE:${program}>
      WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
    set_tests_properties(${program} PROPERTIES TIMEOUT ${ARG_TIMEOUT} LABELS "${labels}")
  endforeach()
endfunction()

# The cases of a GUI test program (FILTER, a --gtest_filter) once more on a small screen, as the
# test NAME_small_screen:
#   nimbra_small_screen_tests(nav_gui_tests FILTER CogSog.*:DialogsShown.*)
function(nimbra_small_screen_tests name)
  cmake_parse_arguments(ARG "" "FILTER" "" ${ARGN})
  add_test(NAME ${name}_small_screen
    COMMAND ${CMAKE_SOURCE_DIR}/kit/testing/xvfb-test.sh $<TARGET_FILE:${name}> --gtest_filter=${ARG_FILTER}
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  set_tests_properties(${name}_small_screen PROPERTIES TIMEOUT 300 LABELS gui
                       ENVIRONMENT NIMBRA_TEST_SCREEN=1024x768)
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
    set_tests_properties(${prefix}_${case} PROPERTIES TIMEOUT 300 LABELS gui PROCESSORS 2)
  endforeach()
endfunction()

# Links nimbra_warnings into every target compiled in DIR and the folders below it.
function(nimbra_link_warnings dir)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(t IN LISTS targets)
    get_target_property(type ${t} TYPE)
    if(type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY)$")
      target_link_libraries(${t} PRIVATE nimbra_warnings)
    endif()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(d IN LISTS subdirs)
    nimbra_link_warnings(${d})
  endforeach()
endfunction()

# Packs a program's help book (the toolkit's zipped HTML help format) from data/<program>/help into
# <name> in the build folder's help/ and sets <variable> to its path, for nimbra_shipped_files.
#   nimbra_help_book(zephrin wxzephrin.htb ZEPHRIN_HELP_BOOK)
function(nimbra_help_book program name variable)
  set(book ${CMAKE_CURRENT_BINARY_DIR}/help/${name})
  file(GLOB pages CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/data/${program}/help/*)
  add_custom_command(
    OUTPUT ${book}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/help
    COMMAND ${CMAKE_COMMAND} -E chdir ${CMAKE_SOURCE_DIR}/data/${program}/help
            ${CMAKE_COMMAND} -E tar cf ${book} --format=zip .
    DEPENDS ${pages}
    COMMENT "Packing the ${program} help book")
  set(${variable} ${book} PARENT_SCOPE)
endfunction()

# The files a program ships into a new data folder, laid out in the build as an install lays them
# out (the install takes the build's share/nimbra/ whole, data/CMakeLists.txt), so that the
# program finds them by the one rule ShippedFolder (platform/Folders.h) follows,
# "share/nimbra/<program>/" beside the folder of its executable: beside bin/ for the programs of
# the build and beside <program>/testing/ for the program's test build. Target <program>_shipped.
#   nimbra_shipped_files(zephrin FILES ${CMAKE_CURRENT_BINARY_DIR}/help/wxzephrin.htb ...)
function(nimbra_shipped_files program)
  cmake_parse_arguments(ARG "" "" "FILES" ${ARGN})
  set(folders ${CMAKE_BINARY_DIR}/share/nimbra/${program})
  if(BUILD_TESTING)
    list(APPEND folders ${CMAKE_CURRENT_BINARY_DIR}/share/nimbra/${program})
  endif()
  set(outputs)
  foreach(folder ${folders})
    foreach(file ${ARG_FILES})
      get_filename_component(name ${file} NAME)
      add_custom_command(OUTPUT ${folder}/${name}
                         COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}
                         COMMAND ${CMAKE_COMMAND} -E copy ${file} ${folder}/${name}
                         DEPENDS ${file})
      list(APPEND outputs ${folder}/${name})
    endforeach()
  endforeach()
  add_custom_target(${program}_shipped ALL DEPENDS ${outputs})
endfunction()

# A program of the package: installed into bin/, and checked to hold none of the test code.
#   nimbra_install_program(WxZephrin)
function(nimbra_install_program program)
  install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  set_property(GLOBAL APPEND PROPERTY NIMBRA_INSTALLED_PROGRAMS ${program})
endfunction()

# The targets that a target links, itself and all that they link in turn.
function(nimbra_link_closure out)
  set(seen)
  set(queue ${ARGN})
  while(queue)
    list(POP_FRONT queue t)
    string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" t "${t}")
    if(NOT TARGET "${t}")
      continue()
    endif()
    get_target_property(aliased ${t} ALIASED_TARGET)
    if(aliased)
      set(t ${aliased})
    endif()
    get_target_property(imported ${t} IMPORTED)
    if(imported OR t IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${t})
    foreach(property LINK_LIBRARIES INTERFACE_LINK_LIBRARIES)
      get_target_property(libraries ${t} ${property})
      if(libraries)
        list(APPEND queue ${libraries})
      endif()
    endforeach()
  endwhile()
  set(${out} ${seen} PARENT_SCOPE)
endfunction()

# The static libraries of the build below DIR.
function(nimbra_static_libraries out dir)
  set(found)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(t IN LISTS targets)
    get_target_property(type ${t} TYPE)
    if(type STREQUAL "STATIC_LIBRARY")
      list(APPEND found ${t})
    endif()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(d IN LISTS subdirs)
    nimbra_static_libraries(below ${d})
    list(APPEND found ${below})
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# Test code stays out of the installed programs. The test code is found by what the test build
# adds, not named: every static library that no installed program links is test-only. One test per
# installed program, <program>_without_test_code (kit/testing/no_hooks_test.py). Call once, after
# every folder was added.
function(nimbra_check_installed_programs)
  get_property(programs GLOBAL PROPERTY NIMBRA_INSTALLED_PROGRAMS)
  nimbra_link_closure(shipped ${programs})
  nimbra_static_libraries(libraries ${CMAKE_SOURCE_DIR})
  set(test_only)
  set(release)
  foreach(library IN LISTS libraries)
    if(library IN_LIST shipped)
      list(APPEND release $<TARGET_FILE:${library}>)
    else()
      list(APPEND test_only $<TARGET_FILE:${library}>)
    endif()
  endforeach()
  foreach(program IN LISTS programs)
    add_test(NAME ${program}_without_test_code
             COMMAND /usr/bin/python3 ${CMAKE_SOURCE_DIR}/kit/testing/no_hooks_test.py $<TARGET_FILE:${program}>
                     --test-only ${test_only} --release ${release})
  endforeach()
endfunction()
