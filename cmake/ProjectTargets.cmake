# Shared helpers for the project's libraries, tests and benchmarks.
# Sources are collected per folder so that adding a class never means editing a list.

function(vra_project_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra)
endfunction()

# vra_add_library(<name> <source dir> [DEPENDS <targets...>])
# Builds a static library from every .cpp below <source dir>; the folder itself is the include root.
function(vra_add_library name dir)
    cmake_parse_arguments(ARG "" "" "DEPENDS;EXCLUDE" ${ARGN})
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${dir}/*.cpp)
    foreach(pattern IN LISTS ARG_EXCLUDE)
        list(FILTER sources EXCLUDE REGEX "${pattern}")
    endforeach()
    if(sources)
        add_library(${name} STATIC ${sources})
        target_include_directories(${name} PUBLIC ${dir})
        target_link_libraries(${name} PUBLIC ${ARG_DEPENDS})
        vra_project_warnings(${name})
    else()
        add_library(${name} INTERFACE)
        target_include_directories(${name} INTERFACE ${dir})
        target_link_libraries(${name} INTERFACE ${ARG_DEPENDS})
    endif()
endfunction()

# What every test process hands the sanitizers (ignored by builds without them).
set(VRA_SANITIZER_OPTIONS
    "TSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/Tests/tsan.supp:max_allocation_size_mb=1024"
    "LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/Tests/lsan.supp"
    "ASAN_OPTIONS=max_allocation_size_mb=1024")
# Under the race detector Mesa's software rasteriser draws on the calling thread: its own
# threads' fences are the only reports it makes, and no suppression can name them alone
# (Tests/tsan.supp).
if(CMAKE_CXX_FLAGS MATCHES "sanitize=thread")
    list(APPEND VRA_SANITIZER_OPTIONS "LP_NUM_THREADS=0")
endif()

# vra_test_group(<suite> <group> FILTER <gtest patterns> [LABEL <label>] [PROCESSORS <n>] [COST <seconds>])
# Gives the suite's tests that match the patterns (":"-separated, all positive) a CTest label of
# their own, the group's name unless LABEL names another, for choosing or leaving them out
# ("ctest -L pictures", "ctest -LE ..."); groups may share a label. PROCESSORS is
# what each of them keeps busy: CTest counts it against -j, and Mesa's software rasteriser gets
# that many threads (LP_NUM_THREADS). COST is about how long each takes: a parallel run without
# timings of its own (a fresh build) starts the costly tests first, so none of them is left to run
# alone at the end. Declared before vra_add_test_suite; a test falls in the first group that matches
# it, the rest in none.
function(vra_test_group suite group)
    cmake_parse_arguments(ARG "" "FILTER;LABEL;PROCESSORS;COST" "" ${ARGN})
    if(NOT ARG_FILTER)
        message(FATAL_ERROR "vra_test_group(${suite} ${group}) names no FILTER")
    endif()
    if(NOT ARG_LABEL)
        set(ARG_LABEL ${group})
    endif()
    if(NOT ARG_PROCESSORS)
        set(ARG_PROCESSORS 1)
    endif()
    if(NOT ARG_COST)
        set(ARG_COST 0)
    endif()
    set_property(GLOBAL APPEND PROPERTY VRA_TEST_GROUPS_${suite} ${group})
    set_property(GLOBAL PROPERTY VRA_TEST_GROUP_${suite}_${group}_FILTER "${ARG_FILTER}")
    set_property(GLOBAL PROPERTY VRA_TEST_GROUP_${suite}_${group}_LABEL ${ARG_LABEL})
    set_property(GLOBAL PROPERTY VRA_TEST_GROUP_${suite}_${group}_PROCESSORS ${ARG_PROCESSORS})
    set_property(GLOBAL PROPERTY VRA_TEST_GROUP_${suite}_${group}_COST ${ARG_COST})
endfunction()

# vra_test_suite_environment(<suite> <VARIABLE=value>...)
# Variables every test of the suite runs with. Declared before vra_add_test_suite.
function(vra_test_suite_environment suite)
    set_property(GLOBAL APPEND PROPERTY VRA_TEST_SUITE_ENVIRONMENT_${suite} ${ARGN})
endfunction()

# vra_add_test_suite(<name> <test dir> <libraries...>)
# One test executable per library: every .cpp below <test dir>, registered with CTest test by test.
function(vra_add_test_suite name dir)
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${dir}/*.cpp)
    if(NOT sources)
        return()
    endif()
    add_executable(${name} ${sources})
    target_link_libraries(${name} PRIVATE ${ARGN} TestSupport GTest::gtest GTest::gmock GTest::gtest_main)
    vra_project_warnings(${name})
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    # GPU tests run on the software renderer without a display; audio renders into memory.
    # The variables reach each test through "cmake -E env": gtest_discover_tests flattens a list
    # given as the ENVIRONMENT property, which would keep only the first variable.
    # The sanitizers skip what they report inside uninstrumented system libraries (Tests/tsan.supp,
    # Tests/lsan.supp), and stop any single allocation past 1 GiB: no test needs one, and a loader
    # that takes a damaged file's word for its size would ask for many.
    # A suite's own variables (vra_test_suite_environment) come last. The test discovery takes
    # the emulator as it is here, so they must be declared before the suite.
    get_property(suite_environment GLOBAL PROPERTY VRA_TEST_SUITE_ENVIRONMENT_${name})
    set_target_properties(${name} PROPERTIES CROSSCOMPILING_EMULATOR
        "${CMAKE_COMMAND};-E;env;SDL_VIDEODRIVER=offscreen;SDL_AUDIODRIVER=dummy;VRA_SOURCE_DIR=${CMAKE_SOURCE_DIR};VRA_BIN_DIR=${VRA_BIN_DIR};${VRA_SANITIZER_OPTIONS};${suite_environment}")
    # One discovery per group, so each carries its label and its processors; Mesa's rasteriser
    # otherwise starts a thread per core in every test process, and a parallel run oversubscribes
    # the machine. The soak runs as tests of its own (Tests/CMakeLists.txt).
    get_property(groups GLOBAL PROPERTY VRA_TEST_GROUPS_${name})
    set(grouped "GameSoak.*")
    foreach(group IN LISTS groups)
        get_property(filter GLOBAL PROPERTY VRA_TEST_GROUP_${name}_${group}_FILTER)
        get_property(processors GLOBAL PROPERTY VRA_TEST_GROUP_${name}_${group}_PROCESSORS)
        get_property(cost GLOBAL PROPERTY VRA_TEST_GROUP_${name}_${group}_COST)
        get_property(label GLOBAL PROPERTY VRA_TEST_GROUP_${name}_${group}_LABEL)
        gtest_discover_tests(${name}
            TEST_FILTER "${filter}-${grouped}"
            WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/tests
            DISCOVERY_TIMEOUT 60
            PROPERTIES TIMEOUT 300 LABELS ${label} PROCESSORS ${processors} COST ${cost} ENVIRONMENT LP_NUM_THREADS=${processors})
        string(APPEND grouped ":${filter}")
    endforeach()
    gtest_discover_tests(${name}
        TEST_FILTER "-${grouped}"
        WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/tests
        DISCOVERY_TIMEOUT 60
        PROPERTIES TIMEOUT 300 ENVIRONMENT LP_NUM_THREADS=1)
endfunction()
