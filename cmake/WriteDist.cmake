# Writes the release directory; run by the dist target as
#   cmake -DSOURCE_DIR= -DDIST_DIR= -DPACKAGES_DIR= -DLAUNCHERS=arch=path,...
#         -DNAME= -DVERSION= -DSOURCE_DATE_EPOCH= -DTAR= -DGZIP= -P WriteDist.cmake
# Nothing in it depends on when, where or by whom it is built: the archive
# takes its time stamp from SOURCE_DATE_EPOCH, its owner is root, its modes
# are 0644 or 0755, and its members are in name order.
file(MAKE_DIRECTORY "${DIST_DIR}")

string(REPLACE "," ";" launchers "${LAUNCHERS}")
foreach(launcher IN LISTS launchers)
  string(REGEX REPLACE "=.*" "" arch "${launcher}")
  string(REGEX REPLACE "^[^=]*=" "" path "${launcher}")
  file(COPY_FILE "${path}" "${DIST_DIR}/${NAME}-${VERSION}-${arch}" ONLY_IF_DIFFERENT)
endforeach()

file(GLOB packages "${PACKAGES_DIR}/*.deb" "${PACKAGES_DIR}/*.rpm")
file(COPY ${packages} DESTINATION "${DIST_DIR}")

# The source: what git tracks, in a checkout; every file, in a tree
# unpacked from this same archive.  Never a build tree or version control.
if(EXISTS "${SOURCE_DIR}/.git")
  execute_process(COMMAND git -C "${SOURCE_DIR}" ls-files
    OUTPUT_VARIABLE files COMMAND_ERROR_IS_FATAL ANY)
  string(REPLACE "\n" ";" files "${files}")
else()
  file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/*")
endif()
list(FILTER files EXCLUDE REGEX "^(build/|\\.git)")
list(SORT files)
list(JOIN files "\n" listing)
set(list_file "${DIST_DIR}/../source-files.txt")
file(WRITE "${list_file}" "${listing}\n")
set(tarball "${DIST_DIR}/${NAME}-${VERSION}.tar.gz")
execute_process(
  COMMAND "${TAR}" --create --format=gnu --sort=name --mtime=@${SOURCE_DATE_EPOCH}
    --owner=0 --group=0 --numeric-owner --mode=u=rwX,go=rX
    --transform=s,^,${NAME}-${VERSION}/, -C "${SOURCE_DIR}" --files-from=${list_file}
    --file=-
  COMMAND "${GZIP}" -9 -n
  OUTPUT_FILE "${tarball}"
  COMMAND_ERROR_IS_FATAL ANY)

file(GLOB artefacts RELATIVE "${DIST_DIR}" "${DIST_DIR}/*")
list(REMOVE_ITEM artefacts SHA256SUMS)
list(SORT artefacts)
set(sums "")
foreach(artefact IN LISTS artefacts)
  file(SHA256 "${DIST_DIR}/${artefact}" hash)
  string(APPEND sums "${hash}  ${artefact}\n")
endforeach()
file(WRITE "${DIST_DIR}/SHA256SUMS" "${sums}")
