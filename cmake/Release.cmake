# The release: every form of the launcher in <build>/dist, each file named
# with the version, and SHA256SUMS over them all.  It needs the static
# launchers of every architecture (INTERRUPTIBLE_CROSS_ARCHITECTURES), the
# static build beside the default one for the packages, and rpmbuild.
if(NOT INTERRUPTIBLE_CROSS_ARCHITECTURES OR NOT TARGET launcher_static)
  message(FATAL_ERROR "a release needs INTERRUPTIBLE_CROSS_ARCHITECTURES and musl")
endif()
find_program(RPMBUILD_PROGRAM rpmbuild)
find_program(TAR_PROGRAM tar REQUIRED)
if(NOT RPMBUILD_PROGRAM)
  message(FATAL_ERROR "a release needs rpmbuild: install the Debian package rpm")
endif()

set(DIST_DIR "${PROJECT_BINARY_DIR}/dist")
set(launchers "")
foreach(arch IN LISTS INTERRUPTIBLE_CROSS_ARCHITECTURES)
  list(APPEND launchers "${arch}=${CROSS_LAUNCHER_${arch}}")
endforeach()
list(JOIN launchers "," launchers)
add_custom_target(dist ALL
  COMMAND ${CMAKE_COMMAND} -E rm -rf "${DIST_DIR}" "${PROJECT_BINARY_DIR}/packages"
  # CPack takes the modes of the directories it stages and of the archives
  # it writes from the umask, so the packages are made with a fixed one.
  COMMAND sh -c "umask 022 && exec \"$@\"" umask-022 ${CMAKE_CPACK_COMMAND}
    --config "${PROJECT_BINARY_DIR}/CPackConfig.cmake" -G "DEB;RPM" -B "${PROJECT_BINARY_DIR}/packages"
  COMMAND ${CMAKE_COMMAND}
    -DSOURCE_DIR=${PROJECT_SOURCE_DIR} -DDIST_DIR=${DIST_DIR}
    -DPACKAGES_DIR=${PROJECT_BINARY_DIR}/packages -DLAUNCHERS=${launchers}
    -DNAME=${PROJECT_NAME} -DVERSION=${PROJECT_VERSION}
    -DSOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH} -DTAR=${TAR_PROGRAM} -DGZIP=${GZIP_PROGRAM}
    -P "${PROJECT_SOURCE_DIR}/cmake/WriteDist.cmake"
  COMMENT "Writing the release to ${DIST_DIR}"
  VERBATIM)
add_dependencies(dist interruptible launcher_static man_page changelog)
foreach(arch IN LISTS INTERRUPTIBLE_CROSS_ARCHITECTURES)
  add_dependencies(dist launcher_${arch})
endforeach()
