# tolvenix_add_tests(<subsystem> LIBS <libs...> [NEEDS_GUI] [SCREEN <config.json>]
#                    [SCANNER <gtest filter>])
# Builds every tests/<subsystem>/*_test.cpp into one executable, <subsystem>_tests,
# and registers its cases with ctest. NEEDS_GUI runs them on Qt's offscreen platform, whose
# screen SCREEN describes (its JSON configuration file; 800 x 600 without one). SCANNER names the
# cases that scan through SANE's test backend, which can hang in the library's own reader thread
# (a race in it): they get the ctest label "scanner", and scripts/test a second try for them alone.
# The cases of a NEEDS_GUI program but the scanner ones carry the label "window"
# (scripts/asan-window-tests runs them under AddressSanitizer).

# The xBase files other programs wrote, kept beside the repository; the tests that read them
# skip when the folder is absent.
set(TOLVENIX_FIXTURES_DIR "${CMAKE_SOURCE_DIR}/../shared/fixtures" CACHE PATH
    "Folder of the xBase files written by other programs")

function(tolvenix_add_tests subsystem)
  cmake_parse_arguments(ARG "NEEDS_GUI" "SCREEN;SCANNER" "LIBS;SOURCES" ${ARGN})
  file(GLOB test_sources CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*/*_test.cpp)
  set(target ${subsystem}_tests)
  # A question a test left unanswered fails it, in every program over the application.
  if(NOT "tolvenix_db" IN_LIST ARG_LIBS)
    list(APPEND test_sources ${CMAKE_SOURCE_DIR}/tests/unanswered_questions.cpp)
  endif()
  # Their boxes run a real modal loop, as a user's box does.
  if(ARG_NEEDS_GUI)
    list(APPEND test_sources ${CMAKE_SOURCE_DIR}/tests/modal_boxes.cpp)
  endif()
  add_executable(${target} ${test_sources} ${ARG_SOURCES})
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  tolvenix_batch(${target} 8)
  target_link_libraries(${target} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  # Tests in sub-folders find the subsystem's shared test helpers beside its CMakeLists.
  target_include_directories(${target} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/tests
                             ${CMAKE_SOURCE_DIR}/src)
  target_compile_definitions(${target} PRIVATE
    TOLVENIX_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    TOLVENIX_BINARY_DIR="${CMAKE_BINARY_DIR}"
    TOLVENIX_FIXTURES_DIR="${TOLVENIX_FIXTURES_DIR}")
  set(env "LANG=C.UTF-8;TZ=UTC")
  if(ARG_NEEDS_GUI AND ARG_SCREEN)
    # The offscreen platform's screen described by a file (its size, for windows laid out on it).
    list(APPEND env "QT_QPA_PLATFORM=offscreen:configfile=${ARG_SCREEN}")
  elseif(ARG_NEEDS_GUI)
    list(APPEND env "QT_QPA_PLATFORM=offscreen")
  endif()
  # The environment goes in through env(1), which discovery runs each test under: a list given
  # as the ENVIRONMENT property is split apart on its way through gtest_discover_tests, so only
  # its first entry would reach the tests.
  set_target_properties(${target} PROPERTIES CROSSCOMPILING_EMULATOR "env;${env}")
  set(window "")
  if(ARG_NEEDS_GUI)
    set(window PROPERTIES LABELS window)
  endif()
  if(ARG_SCANNER)
    gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60 DISCOVERY_MODE PRE_TEST
                         TEST_FILTER "-${ARG_SCANNER}" ${window})
    gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60 DISCOVERY_MODE PRE_TEST
                         TEST_FILTER "${ARG_SCANNER}" PROPERTIES LABELS scanner)
  else()
    gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60 DISCOVERY_MODE PRE_TEST ${window})
  endif()
endfunction()
