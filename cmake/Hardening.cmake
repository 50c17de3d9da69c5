# The builds that are shipped (Release, RelWithDebInfo, MinSizeRel) get the hardening Debian
# gives its packages, the values dpkg-buildflags prints with bindnow added: a stack protector,
# checked string and memory calls (_FORTIFY_SOURCE needs the optimiser, which these builds
# have), format checks, and a read-only relocation table bound at start. The sanitizer and
# fuzzing builds keep their own instrumentation, which _FORTIFY_SOURCE gets in the way of.
if(NOT SKIMORA_SANITIZE AND NOT SKIMORA_FUZZ)
  set(shipped $<CONFIG:Release,RelWithDebInfo,MinSizeRel>)
  add_compile_options(
    $<${shipped}:-fstack-protector-strong>
    $<${shipped}:-Wformat>
    $<${shipped}:-Werror=format-security>
    $<${shipped}:-Wdate-time>
    $<${shipped}:-D_FORTIFY_SOURCE=2>
    $<${shipped}:-ffile-prefix-map=${PROJECT_SOURCE_DIR}=.>
    $<${shipped}:-ffile-prefix-map=${PROJECT_BINARY_DIR}=.>)
  add_link_options($<${shipped}:LINKER:-z,relro> $<${shipped}:LINKER:-z,now>)
  unset(shipped)
endif()
