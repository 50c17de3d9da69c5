# Where `cmake --install` puts the programs and their documents, and the Debian package that
# `cpack -G DEB` makes of the same files. Included last, once every program's target exists.

install(TARGETS skimora RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(TARGET skimora-cli)
  install(TARGETS skimora-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
# The engine stand-in is a companion program for the demo, not a command for the user's path.
install(TARGETS skimora-engines RUNTIME DESTINATION ${CMAKE_INSTALL_LIBEXECDIR}/skimora)

set(skimora_docdir ${CMAKE_INSTALL_DATAROOTDIR}/doc/skimora)
install(FILES README.md DESTINATION ${skimora_docdir})
install(FILES tools/engines/README.md DESTINATION ${skimora_docdir} RENAME skimora-engines.md)
install(FILES tools/engines/corpus/README.md
  DESTINATION ${skimora_docdir} RENAME skimora-engines-corpus.md)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME skimora)
set(CPACK_PACKAGE_VENDOR "The Skimora developers")
set(CPACK_PACKAGE_CONTACT "The Skimora developers <developers@skimora.example>")
set(CPACK_PACKAGE_HOMEPAGE_URL "https://skimora.example/")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
  "meta-search tool that asks several web search engines at once")
# Kept in lines of Debian's width; dpkg shows them as they are.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
  "Skimora asks the search engines you tick in turn, one result page at a time,"
  "directly or through a proxy, and collects the new addresses in one list of"
  "page title, address and engine, with each engine's reported total. The list"
  "can be saved and opened again, and a double-click opens a result in the web"
  "browser.")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)  # skimora_1.0_amd64.deb
set(CPACK_DEBIAN_PACKAGE_SECTION net)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Added to what dpkg-shlibdeps finds: Qt loads its SVG icon engine, which draws the window's
# icon, as a plugin, so no program links it.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6svg6 (>= 6.4)")
include(CPack)
