# Keyword splitting, query composition and request addresses: pure functions, no network.
skimora_add_qtest(tst_keywords SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/tst_keywords.cpp LIBS skimora_search)
skimora_add_qtest(tst_encodeurl SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/tst_encodeurl.cpp LIBS skimora_search)
