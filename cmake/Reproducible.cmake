# Two builds of one commit give the same package, byte for byte. What differs from build to
# build without help: the folders built in (kept out of the programs by -ffile-prefix-map, see
# Hardening.cmake), the time stamps rcc writes into resources and those cpack gives the
# package's files. Both tools take SOURCE_DATE_EPOCH; where the caller has not set it, it is
# the last commit's time.
#
# Build steps get it on their command line (RULE_LAUNCH_CUSTOM), as it was when CMake last
# ran; a new commit makes CMake run again (it watches the checkout's log of HEAD), and the
# changed command lines make the steps run again, so an older build tree is never left with an
# earlier commit's time. cpack asks git itself, in its project configuration file.

set(skimora_epoch "$ENV{SOURCE_DATE_EPOCH}")
if(skimora_epoch STREQUAL "")
  execute_process(COMMAND git log -1 --format=%ct
    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
    OUTPUT_VARIABLE skimora_epoch OUTPUT_STRIP_TRAILING_WHITESPACE
    RESULT_VARIABLE skimora_git ERROR_QUIET)
  execute_process(COMMAND git rev-parse --path-format=absolute --git-path logs/HEAD
    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
    OUTPUT_VARIABLE skimora_head_log OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  if(NOT skimora_git EQUAL 0)
    set(skimora_epoch "")  # not a git checkout: the files' own times
  elseif(EXISTS "${skimora_head_log}")
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${skimora_head_log}")
  endif()
endif()
if(NOT skimora_epoch STREQUAL "")
  set_property(GLOBAL PROPERTY RULE_LAUNCH_CUSTOM
    "${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=${skimora_epoch}")
endif()

set(SKIMORA_CPACK_CONFIG ${PROJECT_BINARY_DIR}/SkimoraCPackOptions.cmake)
file(CONFIGURE OUTPUT ${SKIMORA_CPACK_CONFIG} @ONLY CONTENT [[
# Read by cpack before it makes a package: SOURCE_DATE_EPOCH, when not set, is the time of the
# source tree's last commit.
if("$ENV{SOURCE_DATE_EPOCH}" STREQUAL "")
  execute_process(COMMAND git log -1 --format=%ct
    WORKING_DIRECTORY "@PROJECT_SOURCE_DIR@"
    OUTPUT_VARIABLE skimora_epoch OUTPUT_STRIP_TRAILING_WHITESPACE
    RESULT_VARIABLE skimora_git ERROR_QUIET)
  if(skimora_git EQUAL 0 AND NOT skimora_epoch STREQUAL "")
    set(ENV{SOURCE_DATE_EPOCH} "${skimora_epoch}")
  endif()
endif()
]])
set(CPACK_PROJECT_CONFIG_FILE ${SKIMORA_CPACK_CONFIG})
