# Desktop integration and the Debian package. The programs install their own
# binaries (mainwindow/, batch/); this adds the menu entry, the icons and the
# package description.

if(ESP_BUILD_GUI)
  install(FILES ${PROJECT_SOURCE_DIR}/desktop/esp-efficiency.desktop
          DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES ${PROJECT_SOURCE_DIR}/desktop/esp-efficiency.svg
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
  install(FILES ${PROJECT_SOURCE_DIR}/desktop/esp-efficiency.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/64x64/apps)
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME esp-efficiency)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "esp-efficiency team")
set(CPACK_PACKAGE_CONTACT "esp-efficiency team <esp-efficiency@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "Collection efficiency of an electrostatic precipitator")
set(CPACK_PACKAGE_DESCRIPTION
    "A desktop calculator (Qt 6) of the collection efficiency of an electrostatic
precipitator for a log-normal particle size distribution: a table of the
fractional efficiencies, the total efficiency and a graph, and esp-batch, the
same calculation from the command line.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_PACKAGE_NAME esp-efficiency)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "esp-efficiency team <esp-efficiency@localhost>")
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries come from dpkg-shlibdeps; the fonts are picked by name at run
# time, so no linker could find that need.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core | fonts-liberation")

include(CPack)
