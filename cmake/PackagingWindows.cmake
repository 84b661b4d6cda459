# The Windows packages of the two programs, made in a build tree by scripts/windows-package:
# `cpack -G NSIS`, an installer, and `cpack -G ZIP`, the same files to unpack and run from
# anywhere. Both hold the program's folder as `cmake --install --strip` lays it down:
# deposit.exe and deposit-schedule.exe at its top (CMAKE_INSTALL_BINDIR is "." on Windows, in
# the root CMakeLists.txt), beside the licence texts.

# The licence texts: the program's own, and for deposit.exe, which has Qt linked in, Qt's
# licence with a notice of which Qt it is and where its source and its build script are, so
# that a user can rebuild that Qt and relink the program.
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION . RENAME LICENSE.txt)
# A build whose Qt's licence or source is not known still builds; its packages lack the
# texts, which the packages' test (scripts/windows-package) tells.
if(NOT DEPOSIT_CORE_ONLY)
  # The LGPL is a set of permissions added to the GPL: both texts go with the program, as
  # Debian keeps them for every system.
  foreach(license LGPL-3 GPL-3)
    find_file(DEPOSIT_${license}_TEXT ${license} PATHS /usr/share/common-licenses NO_DEFAULT_PATH
              NO_CMAKE_FIND_ROOT_PATH DOC "The text of the ${license} licence")
    if(DEPOSIT_${license}_TEXT)
      install(FILES ${DEPOSIT_${license}_TEXT} DESTINATION . RENAME Qt-LICENSE-${license}.txt)
    else()
      message(WARNING "Qt's licence goes with deposit.exe: name the text of the ${license} "
                      "with -DDEPOSIT_${license}_TEXT=... (Debian: /usr/share/common-licenses)")
    endif()
  endforeach()
  # The source package scripts/windows-qt built the Qt from, recorded in the Qt's folder
  # ("qt6-base VERSION"); -DDEPOSIT_QT_SOURCE=... names it for a Qt built otherwise. Beside it
  # Debian's copyright file of that source: every copyright holder and licence in it, those of
  # the third-party code Qt carries (FreeType, HarfBuzz, libpng, PCRE2, zlib, ...) included.
  get_filename_component(deposit_qt_folder ${Qt6_DIR}/../../.. ABSOLUTE)
  set(deposit_qt_source_file ${deposit_qt_folder}/debian-source-package)
  if(EXISTS ${deposit_qt_folder}/debian-copyright)
    install(FILES ${deposit_qt_folder}/debian-copyright DESTINATION . RENAME Qt-COPYRIGHT.txt)
  else()
    message(WARNING "No copyright file of the Qt's source in ${deposit_qt_folder}: build it "
                    "with scripts/windows-qt")
  endif()
  if(NOT DEFINED DEPOSIT_QT_SOURCE AND EXISTS ${deposit_qt_source_file})
    file(STRINGS ${deposit_qt_source_file} DEPOSIT_QT_SOURCE LIMIT_COUNT 1)
  endif()
  if(DEPOSIT_QT_SOURCE MATCHES "^([^ ]+) ([^ ]+)$")
    set(deposit_qt_source_pin "${CMAKE_MATCH_1}=${CMAKE_MATCH_2}")
    string(REPLACE "+" "%2B" deposit_qt_source_url "${CMAKE_MATCH_1}/${CMAKE_MATCH_2}")
    configure_file(${CMAKE_CURRENT_LIST_DIR}/QtNotice.txt.in ${PROJECT_BINARY_DIR}/Qt-NOTICE.txt
                   @ONLY)
    install(FILES ${PROJECT_BINARY_DIR}/Qt-NOTICE.txt DESTINATION .)
  else()
    message(WARNING "The Qt's folder does not say which source it was built from "
                    "(${deposit_qt_source_file}): build it with scripts/windows-qt or name the "
                    "source with -DDEPOSIT_QT_SOURCE=\"qt6-base VERSION\"")
  endif()
endif()

set(CPACK_GENERATOR NSIS ZIP)
set(CPACK_PACKAGE_VENDOR "the deposit developers")
# The file names say the version and the target: deposit-1.0-win64.exe, deposit-1.0-win32.zip.
# (CPack would call every MinGW target win32.)
if(CMAKE_SIZEOF_VOID_P EQUAL 8)
  set(CPACK_SYSTEM_NAME win64)
  set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
  # On 32-bit Windows the 64-bit programs would not start: the installer says so, takes away
  # the folder it has just made, lays down nothing and ends with exit code 2 (also with /S).
  set(deposit_preinstall_commands
      # The installer is a 32-bit program, which 64-bit Windows runs as such (WOW64).
      "System::Call 'kernel32::GetCurrentProcess()p.s'"
      "System::Call 'kernel32::IsWow64Process(ps,*i0s)'"
      "Pop $0"
      "IntCmp $0 0 0 deposit_on_64_bit deposit_on_64_bit"
      "MessageBox MB_OK|MB_ICONSTOP 'This is deposit for 64-bit Windows. On this 32-bit Windows, install deposit-${PROJECT_VERSION}-win32.exe.' /SD IDOK"
      "SetOutPath $TEMP"
      "RMDir $INSTDIR"
      "SetErrorLevel 2"
      "Quit"
      "deposit_on_64_bit:")
else()
  set(CPACK_SYSTEM_NAME win32)
  set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES")
endif()
# Binaries without their symbols, as `cmake --install --strip` leaves them.
set(CPACK_STRIP_FILES ON)
# The ZIP holds the files at its top: Windows unpacks it into a folder of its name already.
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)

# The installer: into "Program Files\deposit", a Start menu shortcut "deposit", and an entry
# in the installed programs under the name "deposit" with the version, the program's icon and
# the publisher, which removes it again; nothing to modify or repair there. Installing over an
# installed copy removes that first. Its own icon is the program's.
set(CPACK_PACKAGE_INSTALL_DIRECTORY deposit)
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY deposit)
set(CPACK_NSIS_PACKAGE_NAME deposit)
set(CPACK_NSIS_DISPLAY_NAME deposit)
set(CPACK_NSIS_MENU_LINKS deposit.exe deposit)
set(CPACK_NSIS_INSTALLED_ICON_NAME deposit.exe)
set(CPACK_NSIS_URL_INFO_ABOUT ${DEPOSIT_HOMEPAGE})
set(CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL ON)
set(CPACK_NSIS_MANIFEST_DPI_AWARE ON)
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
# The entry's "nothing to modify or repair" as the numbers the installed programs read (CPack
# writes texts). The installer keeps its folder and Start menu folder under the key
# Software\<publisher>\deposit; CPack's uninstaller removes that key but leaves the
# publisher's own, removed here once it is empty. (The uninstaller finds the Start menu folder
# in the entry as well.)
set(deposit_uninstall_key
    "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\${CPACK_PACKAGE_INSTALL_REGISTRY_KEY}")
set(deposit_vendor_key "Software\\${CPACK_PACKAGE_VENDOR}")
set(deposit_install_commands
    "WriteRegDWORD SHCTX '${deposit_uninstall_key}' NoModify 1"
    "WriteRegDWORD SHCTX '${deposit_uninstall_key}' NoRepair 1")
set(deposit_uninstall_commands
    "DeleteRegKey SHCTX '${deposit_vendor_key}\\${CPACK_PACKAGE_INSTALL_REGISTRY_KEY}'"
    "DeleteRegKey /ifempty SHCTX '${deposit_vendor_key}'")
# CPack copies the commands into its configuration file as they are, where CMake reads them
# once more: each backslash goes in twice.
foreach(commands preinstall install uninstall)
  list(JOIN deposit_${commands}_commands "\n" text)
  string(REPLACE "\\" "\\\\" text "${text}")
  string(TOUPPER ${commands} name)
  set(CPACK_NSIS_EXTRA_${name}_COMMANDS "${text}")
endforeach()
if(NOT DEPOSIT_CORE_ONLY)
  set(CPACK_NSIS_MUI_ICON ${PROJECT_BINARY_DIR}/app/deposit.ico)
  set(CPACK_NSIS_MUI_UNIICON ${CPACK_NSIS_MUI_ICON})
endif()

include(CPack)
