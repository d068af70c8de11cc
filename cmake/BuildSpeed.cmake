# What a cold build spends its CPU on, and the settings that cut it without changing what is
# built, tested or how the program's code is optimised.

# Debug information: line tables by default (-g1), enough for backtraces and profiles. Full
# debug information (variables for a debugger, -g) costs about a third more compile time and
# makes the objects several times larger, which every link of the test programs pays for again.
set(TOLVENIX_DEBUG_INFO lines CACHE STRING
    "Debug information in RelWithDebInfo builds: lines (-g1) or full (-g)")
set_property(CACHE TOLVENIX_DEBUG_INFO PROPERTY STRINGS lines full)
if(TOLVENIX_DEBUG_INFO STREQUAL "lines")
  foreach(lang C CXX)
    string(REGEX REPLACE "(^| )-g( |$)" "\\1-g1\\2" CMAKE_${lang}_FLAGS_RELWITHDEBINFO
           "${CMAKE_${lang}_FLAGS_RELWITHDEBINFO}")
  endforeach()
elseif(NOT TOLVENIX_DEBUG_INFO STREQUAL "full")
  message(FATAL_ERROR "TOLVENIX_DEBUG_INFO is lines or full, not ${TOLVENIX_DEBUG_INFO}")
endif()

# The linker: mold or lld when installed link the programs in a fraction of the GNU linker's
# time; otherwise the compiler's default.
include(CheckLinkerFlag)
foreach(linker mold lld)
  check_linker_flag(CXX "-fuse-ld=${linker}" TOLVENIX_LINKER_${linker})
  if(TOLVENIX_LINKER_${linker})
    add_link_options(-fuse-ld=${linker})
    break()
  endif()
endforeach()

# Source and test files compiled in batches (tolvenix_batch): every file parses much the same Qt,
# GoogleTest and standard headers, which is most of its compile time; in a batch they are parsed
# once. A file whose file-local helpers clash with a neighbour's in its batch can be left out of
# batching with the source property SKIP_UNITY_BUILD_INCLUSION.
option(TOLVENIX_UNITY_BUILD "Compile the source and test files of each library in batches" ON)
function(tolvenix_batch target size)
  set_target_properties(${target} PROPERTIES UNITY_BUILD ${TOLVENIX_UNITY_BUILD}
                        UNITY_BUILD_BATCH_SIZE ${size})
endfunction()

# By default a target's moc step waits until every library it links is built, which holds back
# the windows library's compiles until the domain library is archived, and every test's until all
# libraries are. No target here generates a header that moc reads, so moc runs as soon as it can.
set(CMAKE_AUTOGEN_ORIGIN_DEPENDS OFF)
