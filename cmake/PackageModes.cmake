# Run by cpack once the files to be packaged are staged (CPACK_PRE_BUILD_SCRIPTS): every folder
# and file of the package gets the usual mode, 0755 for folders and programs and 0644 for the
# rest, whatever the builder's umask. CMake makes its folders with mkdir, which the umask cuts
# (0700 under umask 077), and no setting of its own mends that.
if(NOT IS_DIRECTORY "${CPACK_TEMPORARY_INSTALL_DIRECTORY}")
  message(FATAL_ERROR "no staged files at '${CPACK_TEMPORARY_INSTALL_DIRECTORY}'")
endif()
# X: the search bit for folders, and for files that some user may already run.
execute_process(COMMAND chmod -R u=rwX,go=rX "${CPACK_TEMPORARY_INSTALL_DIRECTORY}"
  COMMAND_ERROR_IS_FATAL ANY)
