# Install layout, and the Debian package built from it by CPack.
include(GNUInstallDirs)

# Distributions ship man pages and changelogs gzipped, with no name or time
# stamp in the header so that builds are reproducible.
find_program(GZIP_PROGRAM gzip REQUIRED)
function(add_gzipped_file target source name)
  set(copy "${CMAKE_CURRENT_BINARY_DIR}/doc/${name}")
  add_custom_command(OUTPUT "${copy}.gz"
    COMMAND ${CMAKE_COMMAND} -E copy "${source}" "${copy}"
    COMMAND ${GZIP_PROGRAM} -9 -n -f "${copy}"
    DEPENDS "${source}"
    VERBATIM)
  add_custom_target(${target} ALL DEPENDS "${copy}.gz")
endfunction()
add_gzipped_file(man_page "${PROJECT_SOURCE_DIR}/doc/interruptible.1" interruptible.1)
add_gzipped_file(changelog "${PROJECT_SOURCE_DIR}/doc/changelog" changelog)

install(TARGETS interruptible RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES "${CMAKE_CURRENT_BINARY_DIR}/doc/interruptible.1.gz"
  DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES completions/interruptible.bash
  DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME interruptible)
install(FILES completions/_interruptible
  DESTINATION ${CMAKE_INSTALL_DATADIR}/zsh/vendor-completions)
install(FILES completions/interruptible.fish
  DESTINATION ${CMAKE_INSTALL_DATADIR}/fish/vendor_completions.d)
install(FILES doc/copyright "${CMAKE_CURRENT_BINARY_DIR}/doc/changelog.gz"
  DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(INTERRUPTIBLE_MAINTAINER "The interruptible developers <developers@interruptible.example>"
  CACHE STRING "Maintainer named in the Debian package")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME interruptible)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_DESCRIPTION [=[
A non-interactive shell starts every background job with SIGINT and SIGQUIT
ignored, and an ignored signal stays ignored across exec, so such a job
cannot be interrupted with Ctrl-C or kill -INT.
.
interruptible COMMAND [ARG...] puts both signals back to their default
actions and then executes the command in its own process: the same PID and
parent, open files, environment, directory, signal mask and other signal
dispositions, and the caller gets the command's own exit status.]=])
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${INTERRUPTIBLE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
include(CPack)
