skimora_add_qtest(tst_rundriver
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_rundriver.cpp
  LIBS skimora_search)
skimora_add_qtest(tst_pagefetch
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_pagefetch.cpp
  LIBS skimora_search)
skimora_add_qtest(tst_pagefetch_http
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_pagefetch_http.cpp
          ${CMAKE_CURRENT_LIST_DIR}/http_test_server.h
          ${CMAKE_CURRENT_LIST_DIR}/http_test_server.cpp
  LIBS skimora_search Qt6::Network)
