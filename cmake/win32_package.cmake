# The program's resources (ui/win32/vorkane.rc): the version resource's numbers are the
# project's, and the resource object is remade when the icon or the manifest changes.
set_source_files_properties(${CMAKE_SOURCE_DIR}/ui/win32/vorkane.rc PROPERTIES
  COMPILE_DEFINITIONS "VORKANE_VERSION_MAJOR=${PROJECT_VERSION_MAJOR};VORKANE_VERSION_MINOR=${PROJECT_VERSION_MINOR};VORKANE_VERSION_PATCH=${PROJECT_VERSION_PATCH}"
  OBJECT_DEPENDS "${CMAKE_SOURCE_DIR}/res/vorkane.ico;${CMAKE_SOURCE_DIR}/ui/win32/vorkane.manifest")

# The Windows zip: vorkane.exe (stripped) and its manual as text, made from the manual
# page at build time. Help opens the manual beside the program, so it is made beside the
# built vorkane.exe too.
find_program(GROFF groff)
if(NOT GROFF)
  message(STATUS "groff not found: no manual and no zip for Windows")
  return()
endif()
set(MANUAL_TEXT ${CMAKE_BINARY_DIR}/vorkane.txt)
add_custom_command(OUTPUT ${MANUAL_TEXT}
  COMMAND sh ${CMAKE_SOURCE_DIR}/cmake/manual_text.sh ${CMAKE_SOURCE_DIR}/docs/vorkane.1 ${MANUAL_TEXT}
  DEPENDS ${CMAKE_SOURCE_DIR}/docs/vorkane.1 ${CMAKE_SOURCE_DIR}/cmake/manual_text.sh
  COMMENT "Formatting the manual as text")

set(PACKAGE_DIR ${CMAKE_BINARY_DIR}/package)
set(PACKAGE_ZIP ${CMAKE_BINARY_DIR}/vorkane-${PROJECT_VERSION}-win64.zip)
add_custom_command(OUTPUT ${PACKAGE_ZIP}
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${PACKAGE_DIR}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${PACKAGE_DIR}
  COMMAND ${CMAKE_STRIP} -o ${PACKAGE_DIR}/vorkane.exe $<TARGET_FILE:vorkane>
  COMMAND ${CMAKE_COMMAND} -E copy ${MANUAL_TEXT} ${PACKAGE_DIR}/vorkane.txt
  COMMAND ${CMAKE_COMMAND} -E chdir ${PACKAGE_DIR}
          ${CMAKE_COMMAND} -E tar cf ${PACKAGE_ZIP} --format=zip vorkane.exe vorkane.txt
  DEPENDS vorkane ${MANUAL_TEXT}
  COMMENT "Packing ${PACKAGE_ZIP}")
add_custom_target(vorkane_zip ALL DEPENDS ${PACKAGE_ZIP})
