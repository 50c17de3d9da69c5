# Where `cmake --install` puts the programs and their documents, and the Debian package that
# `cpack -G DEB` makes of the same files. Included last, once every program's target exists.

install(TARGETS skimora RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(TARGET skimora-cli)
  install(TARGETS skimora-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
# The engine stand-in is started by the programs, not a command for the user's path.
install(TARGETS skimora-engines RUNTIME DESTINATION ${CMAKE_INSTALL_LIBEXECDIR}/skimora)
# A stripped install (cpack's, `cmake --install --strip`) also drops the compiler's notes, as
# Debian's own packaging does: they tell nothing at run time.
set(skimora_programs ${CMAKE_INSTALL_BINDIR}/skimora ${CMAKE_INSTALL_LIBEXECDIR}/skimora/skimora-engines)
if(TARGET skimora-cli)
  list(APPEND skimora_programs ${CMAKE_INSTALL_BINDIR}/skimora-cli)
endif()
install(CODE "
  if(CMAKE_INSTALL_DO_STRIP)
    foreach(program ${skimora_programs})
      execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment --remove-section=.note
        \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/\${program}\" COMMAND_ERROR_IS_FATAL ANY)
    endforeach()
  endif()
")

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
# Added to what dpkg-shlibdeps finds, both loaded by Qt as plugins that no program links: the
# SVG icon engine, which draws the window's icon, and the display plugins, without which there
# is no window at all (qt6-qpa-plugins is otherwise only recommended by a dependency).
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6svg6 (>= 6.4), qt6-qpa-plugins (>= 6.4)")
# A double-click on a result opens it with xdg-open.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils")
# Installed with DESTDIR under the package's prefix /usr, so that the default settings go to
# /etc/xdg as for `cmake --install --prefix /usr`; dpkg keeps them as a configuration file.
set(CPACK_SET_DESTDIR ON)
set(CPACK_INSTALL_PREFIX /usr)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
file(WRITE ${PROJECT_BINARY_DIR}/debian/conffiles "/etc/xdg/skimini\n")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${PROJECT_BINARY_DIR}/debian/conffiles)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# Folders the install makes get the usual modes whatever the umask: cpack's own setting for
# them is cut by the umask, so the staged files are given their modes before they are packed,
# and the members of the .deb theirs once it is made.
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/PackageModes.cmake)
set(CPACK_POST_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/DebMemberModes.cmake)
include(CPack)
