# Run by CPack on the tree it is about to pack as a Debian package (cmake/Packaging.cmake):
# gives the files what Debian asks of them that a plain `cmake --install` does not. The
# binaries are stripped as Debian's own packages are, the manual pages compressed, and the
# licence becomes the copyright file in Debian's machine-readable format, next to a change log.
cmake_minimum_required(VERSION 3.25)

set(tree ${CPACK_TEMPORARY_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX})
set(doc ${tree}/share/doc/${CPACK_PACKAGE_NAME})

# Written files get a file's mode whatever the umask of the one who packs.
function(write_file path text)
  file(WRITE ${path} "${text}")
  file(CHMOD ${path} PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
endfunction()

# gzip -9n: the smallest file, with no name or time in its header, so that the same tree
# packs to the same bytes.
find_program(gzip gzip REQUIRED)
function(compress path)
  execute_process(COMMAND ${gzip} -9nf ${path} COMMAND_ERROR_IS_FATAL ANY)
endfunction()

# Without the comments of the compilers that made them and the symbols the program does not
# need to run, as Debian's dh_strip leaves them.
file(GLOB binaries ${tree}/bin/*)
foreach(binary IN LISTS binaries)
  execute_process(COMMAND ${CPACK_DEPOSIT_STRIP} --remove-section=.comment --remove-section=.note
                          --strip-unneeded ${binary} COMMAND_ERROR_IS_FATAL ANY)
endforeach()

file(GLOB_RECURSE manual_pages ${tree}/share/man/*.[1-9])
foreach(page IN LISTS manual_pages)
  compress(${page})
endforeach()

# The copyright file: the MIT licence, which Debian calls Expat, in the format tools read.
file(STRINGS ${CPACK_DEPOSIT_LICENSE} license_lines)
list(POP_FRONT license_lines license_name)
if(NOT license_name STREQUAL "MIT License")
  message(FATAL_ERROR "LICENSE is no longer the MIT licence: name it in ${CMAKE_CURRENT_LIST_FILE}")
endif()
set(holders)
set(terms)
foreach(line IN LISTS license_lines)
  if(line MATCHES "^Copyright (\\([cC]\\) )?(.+)$")
    list(APPEND holders "${CMAKE_MATCH_2}")
  elseif(holders OR terms)
    # The licence's text as one field: every line indented, an empty line as " .".
    if(line STREQUAL "")
      set(line ".")
    endif()
    string(APPEND terms "\n ${line}")
  endif()
endforeach()
string(REGEX REPLACE "^(\n \\.)+|(\n \\.)+$" "" terms "${terms}")
list(JOIN holders "\n           " holders)
write_file(${doc}/copyright "\
Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: ${CPACK_PACKAGE_NAME}
Source: ${CPACK_DEBIAN_PACKAGE_HOMEPAGE}

Files: *
Copyright: ${holders}
License: Expat${terms}
")
file(REMOVE ${doc}/LICENSE)

# The change log: the package is made by the program's own developers, so its version is
# the program's and its log is the native package's changelog.gz, one entry per release.
execute_process(COMMAND date --utc --rfc-email --date=${CPACK_DEPOSIT_RELEASE_DATE}
                OUTPUT_VARIABLE released OUTPUT_STRIP_TRAILING_WHITESPACE
                COMMAND_ERROR_IS_FATAL ANY)
write_file(${doc}/changelog "\
${CPACK_PACKAGE_NAME} (${CPACK_PACKAGE_VERSION}) unstable; urgency=medium

  * Release ${CPACK_PACKAGE_VERSION}.

 -- ${CPACK_DEBIAN_PACKAGE_MAINTAINER}  ${released}
")
compress(${doc}/changelog)
