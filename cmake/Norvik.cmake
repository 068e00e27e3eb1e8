# Shared CMake helpers.

# Adds every direct sub-folder of DIR that holds a CMakeLists.txt, so a new
# component only needs its own folder.
function(norvik_add_subdirectories dir)
  file(GLOB children LIST_DIRECTORIES true CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*")
  list(SORT children)
  foreach(child ${children})
    if(IS_DIRECTORY "${child}" AND EXISTS "${child}/CMakeLists.txt")
      file(RELATIVE_PATH rel "${CMAKE_SOURCE_DIR}" "${child}")
      add_subdirectory("${child}" "${CMAKE_BINARY_DIR}/${rel}")
    endif()
  endforeach()
endfunction()

# Same, relative to the calling folder.
macro(norvik_add_children)
  norvik_add_subdirectories(".")
endmacro()

# Precompiled headers: most of a compile step of ours is the parse of Qt's
# headers.  Two holder targets make them once per build (an object library of
# an empty source each): "core" (Qt Core and the parts of Qt Test that
# depend on no module macro) for every library and norvik_test program,
# "quick" (also Qt Gui, Qml and Quick) for the QML tests and screenshots.
# A target reuses one with norvik_use_pch(<target> core|quick).  Clang takes a
# precompiled header only with the same code-generation options: every
# target that reuses one is position independent (as Qt's own targets make
# those that link them; Qt Test's per-target folder macros are dropped at the
# top).  The
# headers of qtest.h that depend on QT_GUI_LIB and the like stay out, so each
# program still gets the Qt Test of the modules it links.
set(NORVIK_PCH_HEADERS_core <QtCore> <QtTest/qtestcase.h> <QtTest/qsignalspy.h>)
set(NORVIK_PCH_HEADERS_quick ${NORVIK_PCH_HEADERS_core} <QtGui> <QtQml> <QtQuick>)
set(NORVIK_PCH_LINK_core Qt6::Core)
set(NORVIK_PCH_LINK_quick Qt6::Core Qt6::Gui Qt6::Qml Qt6::Quick)
set(NORVIK_PCH_USABLE OFF)
if(NORVIK_PCH AND CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  set(NORVIK_PCH_USABLE ON)
  # A unit names the header it includes with the driver's -include, whose
  # path ccache makes relative to the build folder (the -Xclang form CMake
  # uses by default stays absolute, so no other clone could hit).  The built
  # header is NAME.ast, not NAME.pch, which the driver would also pick up on
  # its own beside an -include.
  set(CMAKE_PCH_EXTENSION .ast)
  set(CMAKE_CXX_COMPILE_OPTIONS_USE_PCH -Xclang -include-pch -Xclang <PCH_FILE> -include <PCH_HEADER>)
  file(WRITE "${CMAKE_BINARY_DIR}/norvik_pch_empty.cpp.new" "// Holds the precompiled headers (cmake/Norvik.cmake).\n")
  file(COPY_FILE "${CMAKE_BINARY_DIR}/norvik_pch_empty.cpp.new" "${CMAKE_BINARY_DIR}/norvik_pch_empty.cpp"
       ONLY_IF_DIFFERENT)
  foreach(kind core quick)
    add_library(norvik_pch_${kind} OBJECT "${CMAKE_BINARY_DIR}/norvik_pch_empty.cpp")
    target_link_libraries(norvik_pch_${kind} PRIVATE ${NORVIK_PCH_LINK_${kind}})
    set_target_properties(norvik_pch_${kind} PROPERTIES AUTOMOC OFF POSITION_INDEPENDENT_CODE ON)
    # ccache caches the header only without clang's time stamp in it.
    target_compile_options(norvik_pch_${kind} PRIVATE "SHELL:-Xclang -fno-pch-timestamp")
    target_precompile_headers(norvik_pch_${kind} PRIVATE ${NORVIK_PCH_HEADERS_${kind}})
    # The header itself holds this folder's absolute paths: ccache hashes the
    # sum cmake/pch-sum writes beside it instead.  Making it is never taken
    # from another folder's cache (its command names its absolute path).
    # A NAME.pch left by an older configuration of this tree would be taken
    # by the driver beside the -include.
    file(REMOVE "${CMAKE_BINARY_DIR}/CMakeFiles/norvik_pch_${kind}.dir/cmake_pch.hxx.pch")
    if(CCACHE_PROGRAM)
      set_target_properties(norvik_pch_${kind} PROPERTIES CXX_COMPILER_LAUNCHER
                            "bash;${CMAKE_SOURCE_DIR}/cmake/pch-sum;${CMAKE_SOURCE_DIR};${CMAKE_CXX_COMPILER_LAUNCHER}")
    endif()
  endforeach()
endif()

# norvik_use_pch(<target> core|quick): the target's sources compile with that
# precompiled header; a test program's moc collection does not (a test
# includes its own moc, so the collection is nearly always empty).
function(norvik_use_pch target kind)
  if(NOT NORVIK_PCH_USABLE)
    return()
  endif()
  set_target_properties(${target} PROPERTIES POSITION_INDEPENDENT_CODE ON)
  target_precompile_headers(${target} REUSE_FROM norvik_pch_${kind})
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "EXECUTABLE")
    set_source_files_properties("${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen/mocs_compilation.cpp"
                                PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
  endif()
endfunction()

# norvik_library(<subsystem>_<area> [FOLDERS ...] LIBS ...): a static library of
# every .cpp/.h in the calling folder (src/<subsystem>/<area>) and in the named
# sub-folders; headers are included as "<subsystem>/<area>/[folder/]x.h".  The
# area joins the umbrella target <subsystem>.
function(norvik_library name)
  cmake_parse_arguments(A "" "" "LIBS;FOLDERS" ${ARGN})
  set(globs "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp" "${CMAKE_CURRENT_SOURCE_DIR}/*.h")
  foreach(folder ${A_FOLDERS})
    list(APPEND globs "${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp" "${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.h")
  endforeach()
  file(GLOB srcs CONFIGURE_DEPENDS ${globs})
  add_library(${name} STATIC ${srcs})
  # When the folder gains or loses a file, moc must look at the library's
  # headers again, which Ninja's moc step (its dependencies are the headers it
  # saw last time) would not do: its stamp goes.
  set(listFile "${CMAKE_CURRENT_BINARY_DIR}/${name}_sources.txt")
  set(previous "")
  if(EXISTS "${listFile}")
    file(READ "${listFile}" previous)
  endif()
  if(NOT previous STREQUAL "${srcs}")
    file(WRITE "${listFile}" "${srcs}")
    file(REMOVE "${CMAKE_CURRENT_BINARY_DIR}/${name}_autogen/timestamp")
  endif()
  target_include_directories(${name} PUBLIC "${CMAKE_SOURCE_DIR}/src")
  target_link_libraries(${name} PUBLIC ${A_LIBS})
  norvik_use_pch(${name} core)
  string(REGEX REPLACE "_.*" "" subsystem "${name}")
  set_property(GLOBAL APPEND PROPERTY NORVIK_AREAS_${subsystem} ${name})
endfunction()

# In src/<subsystem>/CMakeLists.txt: adds the area folders and the umbrella
# target <subsystem> that links all of them.
function(norvik_subsystem subsystem)
  norvik_add_subdirectories(".")
  add_library(${subsystem} INTERFACE)
  get_property(areas GLOBAL PROPERTY NORVIK_AREAS_${subsystem})
  target_link_libraries(${subsystem} INTERFACE ${areas})
endfunction()

# AddressSanitizer's options for every test and every program the build runs
# (each adds detect_leaks).  A freed block stays poisoned in quarantine, so
# that a use after free is still caught, until the next 16 MB of frees push it
# out, not the default 256 MB: with the default a Qt Quick process grows to
# 600 MB, almost all of it memory touched once, and the page faults of that
# (costly in a virtual machine) were a third of a layout walk's time at -j8.
# Freed memory is not given back to the system to be faulted in again.
set(NORVIK_ASAN_OPTIONS "halt_on_error=1:quarantine_size_mb=16:allocator_release_to_os_interval_ms=-1")

# The environment of a test in a real window on a virtual X server.  Mesa's
# software OpenGL (the one Xvfb offers) draws each frame in the thread that
# renders it instead of a pool of one thread per core: these tests run beside
# one another, and a pool in each only added threads to a busy machine (a
# layout walk, eight at once, took 7 % less time without).
set(NORVIK_XVFB_ENVIRONMENT "QT_QPA_PLATFORM=xcb;LP_NUM_THREADS=0")

# LeakSanitizer for every test that shows Qt Quick windows: the suppressions
# of a leak inside Qt's software scene graph (tests/support/lsan.supp says
# which).  With the normal (fast) unwinder, since Qt's libraries keep no frame
# pointers, a stack ends at the first frame of Qt's code, so the suppression
# names the one Qt frame the leaked texture's parts show.  The slow unwinder
# (fast_unwind_on_malloc=0) would name the frame that leads to the leak, but
# it cost a quick test three quarters of its time; only the test of our own
# textured items (tst_qml_rta, the analyser graph) takes it, with the narrower
# lsan-deep.supp: NORVIK_QUICK_LSAN_DEEP_OPTIONS.  tst_qml_leakreport
# (tests/support/leakreport) checks that a leak of our own code is still
# reported.  The count of suppressed leaks is not printed: it would follow
# the last line of an application's own output.
set(NORVIK_QUICK_LSAN_OPTIONS "suppressions=${CMAKE_SOURCE_DIR}/tests/support/lsan.supp:print_suppressions=0")
set(NORVIK_QUICK_LSAN_DEEP_OPTIONS
    "suppressions=${CMAKE_SOURCE_DIR}/tests/support/lsan-deep.supp:print_suppressions=0:fast_unwind_on_malloc=0:malloc_context_size=8")

# norvik_namespaces(<out> netns mountns): the command put before a test
# program and its arguments: a private network namespace with only loopback up
# (netns), a private mount namespace where it may mount file systems of its own
# (mountns), both, or nothing.
function(norvik_namespaces out netns mountns)
  set(up "ip link set lo up")
  set(net -n)
  if(NOT netns)
    set(up true)
    set(net)
  endif()
  if(mountns)
    set(${out} unshare ${net} -m sh -c "mount --make-rprivate / && ${up} && exec \"$0\" \"$@\"" PARENT_SCOPE)
  elseif(netns)
    set(${out} unshare -n sh -c "${up} && exec \"$0\" \"$@\"" PARENT_SCOPE)
  else()
    set(${out} "" PARENT_SCOPE)
  endif()
endfunction()

# norvik_test(NAME name LABEL label... SOURCES ... LIBS ... [TIMEOUT s] [NETNS] [MOUNTNS] [QUICK])
# A Qt Test executable registered with CTest under the given labels (one or
# more, "a;b" or a b).  NETNS runs it in a private network namespace with only
# loopback up; MOUNTNS in a private mount namespace, where it may mount file
# systems of its own (tests/support/memoryfolder.h: a small one, full or
# read-only).  QUICK marks a test that shows Qt Quick windows (itself or
# through a process it starts): it takes the LeakSanitizer options above.
function(norvik_test)
  cmake_parse_arguments(T "NETNS;MOUNTNS;QUICK" "NAME;TIMEOUT" "LABEL;SOURCES;LIBS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE Qt6::Test ${T_LIBS})
  target_include_directories(${T_NAME} PRIVATE "${CMAKE_SOURCE_DIR}/tests" "${CMAKE_SOURCE_DIR}/src")
  norvik_use_pch(${T_NAME} core)
  norvik_namespaces(namespaces "${T_NETNS}" "${T_MOUNTNS}")
  add_test(NAME ${T_NAME} COMMAND ${namespaces} $<TARGET_FILE:${T_NAME}>)
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 120)
  endif()
  # A function that calls QSKIP ("SKIP   : " in the log) shows the test as
  # skipped in CTest rather than passed.  The expression reads Qt Test's
  # closing totals, so that a failure or a crash after a skip (no totals, or
  # failures counted) still fails the test: CTest checks it before the exit
  # code.
  # COST: in a tree with no timings of its own yet (a clean clone) CTest
  # starts the tests with the highest cost first, so that the long ones are
  # not left alone at the end of the run; a test's timeout stands for its
  # length.
  set_tests_properties(${T_NAME} PROPERTIES
    LABELS "${T_LABEL}"
    TIMEOUT ${T_TIMEOUT}
    COST ${T_TIMEOUT}
    SKIP_REGULAR_EXPRESSION "Totals: [0-9]+ passed, 0 failed, [1-9][0-9]* skipped"
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;ASAN_OPTIONS=detect_leaks=1:${NORVIK_ASAN_OPTIONS};UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1")
  if(T_QUICK)
    set_property(TEST ${T_NAME} APPEND PROPERTY ENVIRONMENT "LSAN_OPTIONS=${NORVIK_QUICK_LSAN_OPTIONS}")
  endif()
endfunction()

# norvik_preload_failcall(<test>): the test runs with the library of
# tests/support/failcall preloaded, whose calls (a sync, a rename, an unlink,
# a write, a link) fail on demand as the test's environment asks.  Call it before
# norvik_test_part, whose entries take the test's environment.
function(norvik_preload_failcall test)
  add_dependencies(${test} failcall)
  get_test_property(${test} ENVIRONMENT env)
  # AddressSanitizer wants its runtime first among the preloaded libraries.
  string(REPLACE "ASAN_OPTIONS=" "ASAN_OPTIONS=verify_asan_link_order=0:" env "${env}")
  set_tests_properties(${test} PROPERTIES ENVIRONMENT "${env};LD_PRELOAD=$<TARGET_FILE:failcall>")
endfunction()

# norvik_test_part(<program> NAME entry FUNCTIONS f ... [TIMEOUT s] [NETNS] [MOUNTNS])
# A second CTest entry for some functions of a norvik_test program (declared
# before, in the same folder) whose main is NORVIK_SPLIT_TEST_MAIN
# (tests/support/splitmain.h) or NORVIK_SCENARIO_MAIN: the entry runs those
# functions, with the
# program entry's label, timeout and environment, and the program's own entry
# every other function.  NETNS as for norvik_test.  MOUNTNS also gives the
# entry a private mount namespace, where it may mount file systems of its own
# (tests/support/memoryfolder.h: a small one, full or read-only).
function(norvik_test_part program)
  cmake_parse_arguments(P "NETNS;MOUNTNS" "NAME;TIMEOUT" "FUNCTIONS" ${ARGN})
  norvik_namespaces(namespaces "${P_NETNS}" "${P_MOUNTNS}")
  add_test(NAME ${P_NAME} COMMAND ${namespaces} $<TARGET_FILE:${program}> ${P_FUNCTIONS})
  get_test_property(${program} ENVIRONMENT env)
  set(elsewhere ${P_FUNCTIONS})
  foreach(entry ${env})
    if(entry MATCHES "^NORVIK_TEST_ELSEWHERE=(.*)$")
      string(REPLACE " " ";" earlier "${CMAKE_MATCH_1}")
      list(PREPEND elsewhere ${earlier})
    endif()
  endforeach()
  list(FILTER env EXCLUDE REGEX "^NORVIK_TEST_ELSEWHERE=")
  list(JOIN elsewhere " " elsewhere)
  set_tests_properties(${program} PROPERTIES ENVIRONMENT "${env};NORVIK_TEST_ELSEWHERE=${elsewhere}")
  get_test_property(${program} LABELS labels)
  get_test_property(${program} TIMEOUT timeout)
  get_test_property(${program} SKIP_REGULAR_EXPRESSION skip)
  if(P_TIMEOUT)
    set(timeout ${P_TIMEOUT})
  endif()
  set_tests_properties(${P_NAME} PROPERTIES
    LABELS "${labels}"
    TIMEOUT ${timeout}
    COST ${timeout}
    SKIP_REGULAR_EXPRESSION "${skip}"
    ENVIRONMENT "${env}")
endfunction()

# Each fuzz target runs as a test for a bounded, seeded count of generated
# inputs: the count its folder names divided by NORVIK_FUZZ_RUNS_DIVISOR, so
# that the suite's run stays short (4) while -DNORVIK_FUZZ_RUNS_DIVISOR=1
# gives the full count.  A longer run starts a target by hand (README).
set(NORVIK_FUZZ_RUNS_DIVISOR 4 CACHE STRING "Divides the generated inputs of each fuzz target's test")

# norvik_fuzz_test(<target> LABEL label RUNS n ARGS ... ASAN options [NETNS]):
# the target's test, seeded, for n generated inputs (divided as above) with
# the given libFuzzer arguments and AddressSanitizer options; NETNS runs it
# in a private network namespace with only loopback up.  The test carries the
# label `asan` too, and the target is one of asan_checks.
function(norvik_fuzz_test target)
  cmake_parse_arguments(F "NETNS" "LABEL;RUNS;ASAN" "ARGS" ${ARGN})
  add_dependencies(asan_checks ${target})
  if(NOT NORVIK_TESTS)
    return()
  endif()
  math(EXPR runs "(${F_RUNS} + ${NORVIK_FUZZ_RUNS_DIVISOR} - 1) / ${NORVIK_FUZZ_RUNS_DIVISOR}")
  set(args -seed=1 -runs=${runs} ${F_ARGS} -print_final_stats=1)
  if(F_NETNS)
    list(JOIN args " " joined)
    add_test(NAME ${target} COMMAND unshare -n sh -c "ip link set lo up && exec \"$0\" ${joined}"
                                    $<TARGET_FILE:${target}>)
  else()
    add_test(NAME ${target} COMMAND ${target} ${args})
  endif()
  set_tests_properties(${target} PROPERTIES
    LABELS "${F_LABEL};asan"
    TIMEOUT 120
    COST 150  # long: started early in a clean tree
    ENVIRONMENT "ASAN_OPTIONS=${NORVIK_ASAN_OPTIONS}:${F_ASAN};UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1;QT_QPA_PLATFORM=offscreen")
endfunction()

# norvik_benchmark(NAME name SOURCES ... LIBS ...): a Google Benchmark executable.
function(norvik_benchmark)
  cmake_parse_arguments(B "" "NAME" "SOURCES;LIBS" ${ARGN})
  find_package(benchmark REQUIRED)
  add_executable(${B_NAME} ${B_SOURCES})
  target_link_libraries(${B_NAME} PRIVATE benchmark::benchmark ${B_LIBS})
  target_include_directories(${B_NAME} PRIVATE "${CMAKE_SOURCE_DIR}/src" "${CMAKE_SOURCE_DIR}/bench")
endfunction()

# norvik_write_link_graph(<file>): writes every target defined under src/, one
# per line, tab-separated: name, type, LINK_LIBRARIES, INTERFACE_LINK_LIBRARIES
# and its sources under src/ (lists ";"-separated, sources relative to src/).  Call it after all
# of src/ is added; the layering test reads it, so that the links it checks
# the includes against are the ones the CMake files declare.
function(norvik_write_link_graph file)
  set(lines "")
  get_property(dirs DIRECTORY "${CMAKE_SOURCE_DIR}" PROPERTY SUBDIRECTORIES)
  list(FILTER dirs INCLUDE REGEX "^${CMAKE_SOURCE_DIR}/src/")
  while(dirs)
    list(POP_FRONT dirs dir)
    get_property(subdirs DIRECTORY "${dir}" PROPERTY SUBDIRECTORIES)
    list(APPEND dirs ${subdirs})
    get_property(targets DIRECTORY "${dir}" PROPERTY BUILDSYSTEM_TARGETS)
    foreach(t ${targets})
      get_target_property(type ${t} TYPE)
      set(links "")
      set(sources "")
      if(NOT type STREQUAL "INTERFACE_LIBRARY")
        get_target_property(links ${t} LINK_LIBRARIES)
        get_target_property(sources ${t} SOURCES)
      endif()
      get_target_property(ilinks ${t} INTERFACE_LINK_LIBRARIES)
      foreach(v links ilinks sources)
        if(NOT ${v})
          set(${v} "")
        endif()
      endforeach()
      set(own "")
      set(src "${CMAKE_SOURCE_DIR}/src")
      foreach(s ${sources})
        cmake_path(ABSOLUTE_PATH s BASE_DIRECTORY "${dir}" NORMALIZE)
        cmake_path(IS_PREFIX src "${s}" NORMALIZE inside)
        if(inside)
          file(RELATIVE_PATH s "${CMAKE_SOURCE_DIR}/src" "${s}")
          list(APPEND own "${s}")
        endif()
      endforeach()
      string(APPEND lines "${t}\t${type}\t${links}\t${ilinks}\t${own}\n")
    endforeach()
  endwhile()
  file(WRITE "${file}.new" "${lines}")
  file(COPY_FILE "${file}.new" "${file}" ONLY_IF_DIFFERENT)
endfunction()

# The QML side of the tests.  QML files import the shared controls with
# `import controls` (qml/ is on every import path) and the test types of module
# "TDQml" 1.0 that the test's setup registers (tests/support/qmltypes.h).
#
# Each QML test binary compiles a setup source that defines
#     void QmlTestSetup(QQmlEngine& engine);
# called for every new engine before any QML of it loads (register types, put
# a cQmlHubFixture in the root context; objects parented to the engine go with
# it).  Without SOURCES the setup does nothing.  Every QML warning fails the
# test: the engine's warnings are counted, and QWARN/QCRITICAL lines in the
# output fail it too.
set(NORVIK_QML_DIR "${CMAKE_SOURCE_DIR}/qml")
set(NORVIK_SUPPORT_DIR "${CMAKE_SOURCE_DIR}/tests/support")
set(NORVIK_QML_FAIL_REGEX "QWARN|QCRITICAL|QML warning")

function(_norvik_qml_target target sources libs)
  if(NOT sources)
    set(sources "${NORVIK_SUPPORT_DIR}/qmlnosetup.cpp")
  endif()
  target_sources(${target} PRIVATE ${sources})
  target_link_libraries(${target} PRIVATE qmltest_support Qt6::Quick Qt6::Qml ${libs})
  target_include_directories(${target} PRIVATE "${CMAKE_SOURCE_DIR}/tests" "${CMAKE_SOURCE_DIR}/src")
  norvik_use_pch(${target} quick)
endfunction()

# norvik_quicktest(NAME tst_qml_x LABEL label QML <dir-or-file> [SOURCES setup.cpp ...] [LIBS ...] [TIMEOUT s]
#                  [NETNS] [PER_FILE])
# A Qt Quick Test runner over every tst_*.qml of the folder (or the one file),
# run offscreen with the software scene graph; NETNS runs it in a private
# network namespace with only loopback up.  PER_FILE runs each file of the
# folder as a CTest entry of its own, <name>_<file without tst_>.
function(norvik_quicktest)
  cmake_parse_arguments(T "NETNS;PER_FILE" "NAME;TIMEOUT;QML" "LABEL;SOURCES;LIBS" ${ARGN})
  get_filename_component(qml "${T_QML}" ABSOLUTE)
  add_executable(${T_NAME} "${NORVIK_SUPPORT_DIR}/quicktestmain.cpp")
  _norvik_qml_target(${T_NAME} "${T_SOURCES}" "${T_LIBS};Qt6::QuickTest")
  target_compile_definitions(${T_NAME} PRIVATE NORVIK_QUICKTEST_NAME="${T_NAME}" NORVIK_QUICKTEST_SOURCE="${qml}")
  set(entries "${T_NAME}|${qml}")
  if(T_PER_FILE)
    file(GLOB files CONFIGURE_DEPENDS "${qml}/tst_*.qml")
    set(entries "")
    foreach(file IN LISTS files)
      get_filename_component(stem "${file}" NAME_WE)
      string(REGEX REPLACE "^tst_" "" stem "${stem}")
      list(APPEND entries "${T_NAME}_${stem}|${file}")
    endforeach()
  endif()
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 120)
  endif()
  foreach(entry IN LISTS entries)
    string(REPLACE "|" ";" entry "${entry}")
    list(GET entry 0 name)
    list(GET entry 1 input)
    if(T_NETNS)
      add_test(NAME ${name}
               COMMAND unshare -n sh -c "ip link set lo up && exec \"$0\" -input \"$1\"" $<TARGET_FILE:${T_NAME}> "${input}")
    else()
      add_test(NAME ${name} COMMAND ${T_NAME} -input "${input}")
    endif()
    set_tests_properties(${name} PROPERTIES
      LABELS "${T_LABEL}"
      TIMEOUT ${T_TIMEOUT}
      COST ${T_TIMEOUT}
      FAIL_REGULAR_EXPRESSION "${NORVIK_QML_FAIL_REGEX}"
      SKIP_REGULAR_EXPRESSION "Totals: [0-9]+ passed, 0 failed, [1-9][0-9]* skipped"
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_QUICK_BACKEND=software;ASAN_OPTIONS=detect_leaks=1:${NORVIK_ASAN_OPTIONS};LSAN_OPTIONS=${NORVIK_QUICK_LSAN_OPTIONS};UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1")
  endforeach()
endfunction()

# norvik_qmlscreenshot(NAME name LABEL label QML file.qml [GROUP group] [SOURCES setup.cpp ...] [LIBS ...]
#                      [WIDTH w HEIGHT h])
# Opens the QML file in a real window on a virtual X server (xvfb-run -a) and
# saves what it shows to <build>/screenshots/<name>.png.  Without a root size
# the window takes WIDTH x HEIGHT (default 1280 x 800).  The shots of one
# GROUP (of one folder, with the same SOURCES and LIBS) are taken by one
# program, shot_<group>, in one process on one X server: one CTest entry for
# them, added when the folder is done.  Without a GROUP the shot is a group of
# its own, shot_<name>.  Skipped (not failed) where xvfb-run is missing.
function(norvik_qmlscreenshot)
  cmake_parse_arguments(S "" "NAME;LABEL;QML;WIDTH;HEIGHT;GROUP" "SOURCES;LIBS" ${ARGN})
  get_filename_component(qml "${S_QML}" ABSOLUTE)
  if(NOT S_WIDTH)
    set(S_WIDTH 1280)
  endif()
  if(NOT S_HEIGHT)
    set(S_HEIGHT 800)
  endif()
  if(NOT S_GROUP)
    set(S_GROUP ${S_NAME})
  endif()
  set(target shot_${S_GROUP})
  if(NOT TARGET ${target})
    add_executable(${target} "${NORVIK_SUPPORT_DIR}/qmlscreenshot.cpp")
    _norvik_qml_target(${target} "${S_SOURCES}" "${S_LIBS};Qt6::Test")
    file(MAKE_DIRECTORY "${CMAKE_BINARY_DIR}/screenshots")
    cmake_language(EVAL CODE "cmake_language(DEFER CALL _norvik_qmlscreenshot_test [[${target}]] [[${S_LABEL}]])")
  endif()
  set_property(TARGET ${target} APPEND PROPERTY NORVIK_SHOTS
               "${qml}" "${CMAKE_BINARY_DIR}/screenshots/${S_NAME}.png" ${S_WIDTH} ${S_HEIGHT})
endfunction()

# The CTest entry of a group of shots, once its folder has named them all.
function(_norvik_qmlscreenshot_test target label)
  get_property(shots TARGET ${target} PROPERTY NORVIK_SHOTS)
  add_test(NAME ${target}
           COMMAND sh -c "command -v xvfb-run >/dev/null 2>&1 || { echo 'xvfb-run missing: skipped'; exit 77; }; exec xvfb-run -a -s '-screen 0 1920x1200x24' \"$@\""
                   sh $<TARGET_FILE:${target}> ${shots})
  set_tests_properties(${target} PROPERTIES
    LABELS "${label}"
    TIMEOUT 120
    SKIP_RETURN_CODE 77
    FAIL_REGULAR_EXPRESSION "${NORVIK_QML_FAIL_REGEX}"
    ENVIRONMENT "${NORVIK_XVFB_ENVIRONMENT};ASAN_OPTIONS=detect_leaks=0:${NORVIK_ASAN_OPTIONS};UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1")
endfunction()
