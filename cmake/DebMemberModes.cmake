# Run by cpack once it has made the package (CPACK_POST_BUILD_SCRIPTS): the three members of the
# .deb's ar archive (debian-binary, control.tar.gz, data.tar.gz) carry the modes cpack's own
# files had, which the builder's umask cuts (100600 under umask 077). Each member's mode is set
# to 100644, as dpkg-deb writes it, in place: a build under any umask gives the same bytes.
# An ar member's header is 60 bytes: name (16), time (12), owner (6), group (6), mode (8, octal),
# size (10, decimal), "`\n"; its data follows, padded to an even length.
foreach(package ${CPACK_PACKAGE_FILES})
  if(NOT package MATCHES "\\.deb$")
    continue()
  endif()
  file(SIZE "${package}" archive_size)
  file(READ "${package}" magic LIMIT 8)
  if(NOT magic STREQUAL "!<arch>\n")
    message(FATAL_ERROR "${package} is not an ar archive")
  endif()
  set(mode_file "${CPACK_TOPLEVEL_DIRECTORY}/deb-member-mode")
  file(WRITE "${mode_file}" "100644  ")
  set(header 8)
  while(header LESS archive_size)
    math(EXPR size_at "${header} + 48")
    file(READ "${package}" size_text OFFSET ${size_at} LIMIT 10)
    string(STRIP "${size_text}" member_size)
    if(NOT member_size MATCHES "^[0-9]+$")
      message(FATAL_ERROR "${package}: no member size at byte ${size_at}")
    endif()
    math(EXPR mode_at "${header} + 40")
    execute_process(COMMAND dd "if=${mode_file}" "of=${package}" bs=1 seek=${mode_at} count=8
      conv=notrunc status=none COMMAND_ERROR_IS_FATAL ANY)
    math(EXPR header "${header} + 60 + ${member_size} + ${member_size} % 2")
  endwhile()
  file(REMOVE "${mode_file}")
endforeach()
