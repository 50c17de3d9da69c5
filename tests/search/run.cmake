skimora_add_qtest(tst_rundriver
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_rundriver.cpp
  LIBS skimora_search)
skimora_add_qtest(tst_pagefetch
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_pagefetch.cpp
  LIBS skimora_search)
