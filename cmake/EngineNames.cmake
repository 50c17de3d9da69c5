# The engine table's names, for the files made from them: SKIMORA_ENGINE_NAMES (the grid names,
# in turn order), SKIMORA_ENGINE_KEYS (their keys, in the same order) and
# SKIMORA_ENGINE_COUNT_WORDS ("seven"); and for scripts, the grid names one to a line in
# SKIMORA_ENGINE_NAMES_FILE. A small program compiled from the table itself prints
# them when CMake configures, and CMake configures again when the table changes, so no list of
# engines is kept by hand, nor read out of C++ by a pattern.
set(skimora_engine_table ${PROJECT_SOURCE_DIR}/src/harvest/EngineTable.h
  ${PROJECT_SOURCE_DIR}/src/harvest/EngineId.h)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${skimora_engine_table}
  ${CMAKE_CURRENT_LIST_DIR}/EngineNames.cpp)
try_run(skimora_names_run skimora_names_built
  ${PROJECT_BINARY_DIR}/engine-names
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/EngineNames.cpp
  CMAKE_FLAGS "-DINCLUDE_DIRECTORIES=${PROJECT_SOURCE_DIR}/src/harvest"
  CXX_STANDARD 20
  CXX_STANDARD_REQUIRED ON
  CXX_EXTENSIONS OFF
  COMPILE_OUTPUT_VARIABLE skimora_names_compiled
  RUN_OUTPUT_VARIABLE skimora_names)
if(NOT skimora_names_built)
  message(FATAL_ERROR "cmake/EngineNames.cpp does not compile:\n${skimora_names_compiled}")
endif()
if(NOT skimora_names_run EQUAL 0)
  message(FATAL_ERROR "cmake/EngineNames.cpp could not list the engines:\n${skimora_names}")
endif()
file(WRITE ${PROJECT_BINARY_DIR}/engine-names/EngineNames.cmake "${skimora_names}")
include(${PROJECT_BINARY_DIR}/engine-names/EngineNames.cmake)
set(SKIMORA_ENGINE_NAMES_FILE ${PROJECT_BINARY_DIR}/engine-names/names)
list(JOIN SKIMORA_ENGINE_NAMES "\n" skimora_names)
file(WRITE ${SKIMORA_ENGINE_NAMES_FILE} "${skimora_names}\n")
