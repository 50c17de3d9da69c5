# What an installed system adds: the cause each request failure carries, and the user's own
# stand-in, reached by its socket and started when nothing listens there.
skimora_add_qtest(tst_httpfailurecause
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_httpfailurecause.cpp
          ${CMAKE_CURRENT_LIST_DIR}/http_test_server.h
          ${CMAKE_CURRENT_LIST_DIR}/http_test_server.cpp
  LIBS skimora_search Qt6::Network)
skimora_add_qtest(tst_standin
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_standin.cpp
          ${CMAKE_CURRENT_LIST_DIR}/http_test_server.h
          ${CMAKE_CURRENT_LIST_DIR}/http_test_server.cpp
  LIBS skimora_search Qt6::Network)
target_compile_definitions(tst_standin PRIVATE
  SKIMORA_ENGINES_PROGRAM="$<TARGET_FILE:skimora-engines>")
add_dependencies(tst_standin skimora-engines)
