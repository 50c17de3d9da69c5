# The settings file: reading and rewriting a profile a person may have edited.
skimora_add_qtest(tst_settings
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_settings.cpp
  LIBS skimora_search)
