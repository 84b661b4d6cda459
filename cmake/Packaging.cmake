# The Debian package of the two programs, `cpack -G DEB` in a build tree (scripts/package
# makes it and has lintian check it). It holds what `cmake --install` lays down under /usr;
# cmake/DebianPackageTree.cmake then gives that tree what Debian asks of a package's files.

# Who answers for the package. The address is a placeholder: whoever publishes the package
# gives their own, e.g. -DDEPOSIT_PACKAGE_MAINTAINER="Jane Doe <jane@example.net>".
set(DEPOSIT_PACKAGE_MAINTAINER "deposit developers <deposit@example.org>"
    CACHE STRING "The Debian package's maintainer: a name and a mail address")
# The home page is a setting of the window's metainfo; a build without the window has its default.
if(NOT DEFINED DEPOSIT_HOMEPAGE)
  set(DEPOSIT_HOMEPAGE "https://deposit-calc.github.io/")
endif()
# The day the version was released, which dates the package's change log; a build without
# the window has no metainfo to take it from and dates it by the day of the build.
get_directory_property(deposit_release_date DIRECTORY ${PROJECT_SOURCE_DIR}/res
                       DEFINITION DEPOSIT_RELEASE_DATE)
if(NOT deposit_release_date)
  string(TIMESTAMP deposit_release_date "%Y-%m-%d" UTC)
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME deposit)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "the deposit developers")
set(CPACK_PACKAGE_CONTACT ${DEPOSIT_PACKAGE_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "calculator of money deposits under compound interest")
# The text as the control file shows it: lines of at most 78 characters, an empty line
# between paragraphs (CPack indents the lines and marks the empty ones).
set(CPACK_PACKAGE_DESCRIPTION [[
deposit shows how a money deposit grows under compound interest. Type the
amount deposited, the interest in percent per period and the number of
periods, and it lists the amount at the start of every period, then the final
amount and the factor by which the deposit has grown.

The arithmetic is a bit-exact model of the x87 80-bit floating-point unit, so
every digit comes out the same on every machine. The window's heading and
captions are in Russian; the decimal mark follows the user's locale.

The command line program deposit-schedule writes the same lines, or a table
for spreadsheets, to standard output.]])

# Installed where Debian's own packages are, never under /usr/local; every folder 0755.
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

# The control file. A calculator belongs in Debian's section "math", beside the other
# calculators; the libraries it needs are found by dpkg-shlibdeps from the binaries.
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION math)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${DEPOSIT_PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${DEPOSIT_HOMEPAGE})
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)

# What cmake/DebianPackageTree.cmake needs to know, read by CPack from CPackConfig.cmake.
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/DebianPackageTree.cmake)
set(CPACK_DEPOSIT_STRIP ${CMAKE_STRIP})
set(CPACK_DEPOSIT_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_DEPOSIT_RELEASE_DATE ${deposit_release_date})

include(CPack)
