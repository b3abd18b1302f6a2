# Install layout, and the Debian and RPM packages built from it by CPack.
include(GNUInstallDirs)

# Every time stamp that a package or an archive holds is the date of the
# newest changelog entry, so that a rebuild of the same source gives the
# same bytes, whenever and wherever it runs.
file(STRINGS "${PROJECT_SOURCE_DIR}/doc/changelog" changelog_trailers REGEX "^ -- ")
list(GET changelog_trailers 0 newest_trailer)
string(REGEX REPLACE "^ -- [^>]*>  " "" newest_date "${newest_trailer}")
execute_process(COMMAND date -u -d "${newest_date}" +%s
  OUTPUT_VARIABLE SOURCE_DATE_EPOCH OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/doc/changelog")

# Distributions ship man pages and changelogs gzipped, with no name or time
# stamp in the header.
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
# The static build, where it is built, as interruptible-static, with the
# same page.
if(TARGET launcher_static)
  install(PROGRAMS "$<TARGET_FILE:launcher_static>"
    DESTINATION ${CMAKE_INSTALL_BINDIR} RENAME interruptible-static)
  file(MAKE_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}/doc")
  file(CREATE_LINK interruptible.1.gz "${CMAKE_CURRENT_BINARY_DIR}/doc/interruptible-static.1.gz"
    SYMBOLIC)
  install(FILES "${CMAKE_CURRENT_BINARY_DIR}/doc/interruptible-static.1.gz"
    DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endif()
install(FILES completions/interruptible.bash
  DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME interruptible)
install(FILES completions/_interruptible
  DESTINATION ${CMAKE_INSTALL_DATADIR}/zsh/vendor-completions)
install(FILES completions/interruptible.fish
  DESTINATION ${CMAKE_INSTALL_DATADIR}/fish/vendor_completions.d)
install(FILES doc/copyright "${CMAKE_CURRENT_BINARY_DIR}/doc/changelog.gz"
  DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(INTERRUPTIBLE_MAINTAINER "The interruptible developers <developers@interruptible.example>"
  CACHE STRING "Maintainer named in the packages")

# The description, in paragraphs that each format joins its own way.
set(description_paragraphs
  "A non-interactive shell starts every background job with SIGINT and SIGQUIT
ignored, and an ignored signal stays ignored across exec, so such a job
cannot be interrupted with Ctrl-C or kill -INT."
  "interruptible COMMAND [ARG...] puts both signals back to their default
actions and then executes the command in its own process: the same PID and
parent, open files, environment, directory, signal mask and other signal
dispositions, and the caller gets the command's own exit status.")
if(TARGET launcher_static)
  list(APPEND description_paragraphs
    "interruptible-static is the same program linked statically, without the
dynamic loader's work at each start, so it starts in about a tenth of the
time: the one to choose for a caller that starts it in a loop, or for a
container or chroot without a C library.")
endif()
list(JOIN description_paragraphs "\n.\n" CPACK_PACKAGE_DESCRIPTION)
list(JOIN description_paragraphs "\n\n" CPACK_RPM_PACKAGE_DESCRIPTION)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME interruptible)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_VENDOR "The interruptible developers")
set(CPACK_PACKAGE_CONTACT "${INTERRUPTIBLE_MAINTAINER}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
# Read by every run of cpack, so that each package takes its time stamps
# from the changelog.
configure_file("${PROJECT_SOURCE_DIR}/cmake/CPackTimestamps.cmake.in"
  "${PROJECT_BINARY_DIR}/CPackTimestamps.cmake" @ONLY)
set(CPACK_PROJECT_CONFIG_FILE "${PROJECT_BINARY_DIR}/CPackTimestamps.cmake")

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${INTERRUPTIBLE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)

set(CPACK_RPM_FILE_NAME RPM-DEFAULT)
set(CPACK_RPM_PACKAGE_LICENSE MIT)
set(CPACK_RPM_PACKAGE_GROUP "Applications/System")
# RPM's summaries begin with a capital; Debian's do not.
string(SUBSTRING "${PROJECT_DESCRIPTION}" 0 1 first_letter)
string(SUBSTRING "${PROJECT_DESCRIPTION}" 1 -1 rest_of_summary)
string(TOUPPER "${first_letter}" first_letter)
set(CPACK_RPM_PACKAGE_SUMMARY "${first_letter}${rest_of_summary}")
set(CPACK_RPM_USER_FILELIST
  "%doc ${CPACK_PACKAGING_INSTALL_PREFIX}/${CMAKE_INSTALL_DOCDIR}/changelog.gz"
  "%license ${CPACK_PACKAGING_INSTALL_PREFIX}/${CMAKE_INSTALL_DOCDIR}/copyright")
# The directories of the man pages and of the shells' completions belong to
# other packages.
set(CPACK_RPM_EXCLUDE_FROM_AUTO_FILELIST_ADDITION
  /usr/share/man /usr/share/man/man1
  /usr/share/bash-completion /usr/share/bash-completion/completions
  /usr/share/zsh /usr/share/zsh/vendor-completions
  /usr/share/fish /usr/share/fish/vendor_completions.d)
# The same files as the Debian package (no build-id links), with no build
# host name and no build time in it.
set(CPACK_RPM_SPEC_MORE_DEFINE "%define packager ${INTERRUPTIBLE_MAINTAINER}
%define _build_id_links none
%define _buildhost reproducible
%define use_source_date_epoch_as_buildtime 1
%define clamp_mtime_to_source_date_epoch 1")
include(CPack)
