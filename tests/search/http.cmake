# The HTTP client and its answer parser.
skimora_add_qtest(tst_httpparser
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_httpparser.cpp
  LIBS skimora_search)
skimora_add_qtest(tst_httpclient
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_httpclient.cpp
          ${CMAKE_CURRENT_LIST_DIR}/http_test_server.h
          ${CMAKE_CURRENT_LIST_DIR}/http_test_server.cpp
  LIBS skimora_search Qt6::Network)
# The proxy setting's one rule: pure functions, no network.
skimora_add_qtest(tst_proxysetting
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_proxysetting.cpp
  LIBS skimora_search)
