# The Windows program: a GUI program (no console opens with it), with its resources linked
# in (deposit.rc.in): the icon group MAINICON, made here of the icon's drawings at the sizes
# the system shows, and the version of project().
enable_language(RC)
set_target_properties(deposit PROPERTIES WIN32_EXECUTABLE ON)

find_program(DEPOSIT_IMAGEMAGICK convert)
if(NOT DEPOSIT_IMAGEMAGICK)
  message(FATAL_ERROR "ImageMagick's convert makes the Windows icon: install imagemagick")
endif()
# 32 and 64 pixels as the window's own pixel drawings, the other sizes rendered from the
# icon's shapes (res/ draws them).
set(deposit_ico ${CMAKE_CURRENT_BINARY_DIR}/deposit.ico)
set(deposit_ico_images
    ${PROJECT_BINARY_DIR}/res/deposit-16.png ${PROJECT_BINARY_DIR}/res/deposit-24.png
    ${PROJECT_SOURCE_DIR}/res/mainicon.xpm ${PROJECT_BINARY_DIR}/res/deposit-48.png
    ${PROJECT_SOURCE_DIR}/res/mainicon_2x.xpm ${PROJECT_BINARY_DIR}/res/deposit-256.png)
add_custom_command(
  OUTPUT ${deposit_ico}
  COMMAND ${DEPOSIT_IMAGEMAGICK} ${deposit_ico_images} ${deposit_ico}
  DEPENDS ${deposit_ico_images}
  COMMENT "Making the Windows icon"
  VERBATIM)
add_custom_target(deposit_ico DEPENDS ${deposit_ico})
add_dependencies(deposit_ico deposit_icons)
add_dependencies(deposit deposit_ico)

# A version resource takes four numbers.
set(deposit_version_numbers ${PROJECT_VERSION_MAJOR} ${PROJECT_VERSION_MINOR})
foreach(part PATCH TWEAK)
  if(PROJECT_VERSION_${part} STREQUAL "")
    list(APPEND deposit_version_numbers 0)
  else()
    list(APPEND deposit_version_numbers ${PROJECT_VERSION_${part}})
  endif()
endforeach()
list(JOIN deposit_version_numbers "," deposit_version_commas)
configure_file(deposit.rc.in ${CMAKE_CURRENT_BINARY_DIR}/deposit.rc @ONLY)
target_sources(deposit PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/deposit.rc)
set_source_files_properties(${CMAKE_CURRENT_BINARY_DIR}/deposit.rc PROPERTIES
                            OBJECT_DEPENDS ${deposit_ico})
