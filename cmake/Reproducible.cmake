# Two builds of one commit give the same package, byte for byte. What differs from build to
# build without help: the folders built in (kept out of the programs by -ffile-prefix-map), the
# time stamps rcc writes into resources and those cpack gives the package's files. Both tools
# take SOURCE_DATE_EPOCH; where the caller has not set it, it is the last commit's time, asked
# of git when each step runs (a build step through RULE_LAUNCH_CUSTOM, cpack in its project
# configuration file).

set_property(GLOBAL PROPERTY RULE_LAUNCH_CUSTOM
  "sh ${CMAKE_CURRENT_LIST_DIR}/source-date-epoch.sh ${PROJECT_SOURCE_DIR}")

set(SKIMORA_CPACK_CONFIG ${PROJECT_BINARY_DIR}/SkimoraCPackOptions.cmake)
file(CONFIGURE OUTPUT ${SKIMORA_CPACK_CONFIG} @ONLY CONTENT [[
# Read by cpack before it makes a package.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH} OR "$ENV{SOURCE_DATE_EPOCH}" STREQUAL "")
  execute_process(COMMAND git -C "@PROJECT_SOURCE_DIR@" log -1 --format=%ct
    OUTPUT_VARIABLE skimora_epoch OUTPUT_STRIP_TRAILING_WHITESPACE
    RESULT_VARIABLE skimora_git ERROR_QUIET)
  if(skimora_git EQUAL 0 AND NOT skimora_epoch STREQUAL "")
    set(ENV{SOURCE_DATE_EPOCH} "${skimora_epoch}")
  endif()
endif()
]])
set(CPACK_PROJECT_CONFIG_FILE ${SKIMORA_CPACK_CONFIG})
