# Desktop integration and the Debian package. The programs install their own
# binaries (mainwindow/, batch/); this adds the menu entry, the icons, the
# AppStream metadata, the manual pages, the copyright and changelog, and the
# package description.

# Who and where: one place for the metadata, the changelog and the package.
set(ESP_VENDOR "esp-efficiency team")
set(ESP_MAINTAINER "esp-efficiency team <esp-efficiency@example.org>")
set(ESP_HOMEPAGE "https://example.org/esp-efficiency")
set(ESP_LICENSE "MIT")
set(ESP_APPSTREAM_ID "org.example.esp_efficiency")
# The release's day, in the metadata's form and the changelog's.
set(ESP_RELEASE_DATE 2026-12-17)
set(ESP_RELEASE_DATE_RFC2822 "Thu, 17 Dec 2026 00:00:00 +0000")

if(ESP_BUILD_GUI)
  set(desktop ${PROJECT_SOURCE_DIR}/desktop)
  set(generated ${PROJECT_BINARY_DIR}/desktop)
  install(FILES ${desktop}/esp-efficiency.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES ${desktop}/esp-efficiency.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
  install(FILES ${desktop}/esp-efficiency.png DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/64x64/apps)

  configure_file(${desktop}/esp-efficiency.metainfo.xml.in ${generated}/${ESP_APPSTREAM_ID}.metainfo.xml @ONLY)
  install(FILES ${generated}/${ESP_APPSTREAM_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

  # The manual pages are the programs' own --help and --version, turned into
  # roff by help2man at build time, with the examples of docs/man/.
  find_program(HELP2MAN help2man)
  find_program(GZIP gzip)
  set(docs ${CMAKE_INSTALL_DATADIR}/doc/esp-efficiency)
  if(HELP2MAN AND GZIP)
    set(pages)
    foreach(program esp-batch esp-efficiency)
      set(page ${PROJECT_BINARY_DIR}/man/${program}.1)
      add_custom_command(
        OUTPUT ${page}.gz
        COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/man
        COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0
                ${HELP2MAN} --no-info --locale=C.UTF-8 --section=1
                --include=${PROJECT_SOURCE_DIR}/docs/man/${program}.h2m --output=${page} $<TARGET_FILE:${program}>
        COMMAND ${GZIP} -9nf ${page}
        DEPENDS ${program} ${PROJECT_SOURCE_DIR}/docs/man/${program}.h2m
        COMMENT "Manual page ${program}(1)"
        VERBATIM)
      list(APPEND pages ${page}.gz)
    endforeach()
    add_custom_target(manpages ALL DEPENDS ${pages})
    install(FILES ${pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  else()
    message(STATUS "help2man or gzip not found: no manual pages")
  endif()

  if(GZIP)
    configure_file(${desktop}/changelog.in ${generated}/changelog @ONLY)
    add_custom_command(
      OUTPUT ${generated}/changelog.gz
      COMMAND ${GZIP} -9nkf ${generated}/changelog
      DEPENDS ${generated}/changelog
      VERBATIM)
    add_custom_target(changelog ALL DEPENDS ${generated}/changelog.gz)
    install(FILES ${generated}/changelog.gz DESTINATION ${docs})
  endif()
  install(FILES ${desktop}/copyright DESTINATION ${docs})
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME esp-efficiency)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "${ESP_VENDOR}")
set(CPACK_PACKAGE_CONTACT "${ESP_MAINTAINER}")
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
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${ESP_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${ESP_HOMEPAGE}")
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries come from dpkg-shlibdeps; the fonts are picked by name at run
# time, so no linker could find that need.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core | fonts-liberation")
# The Python module esp_efficiency is imported by Debian's python3, with NumPy.
if(TARGET esp_python_core)
  set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "python3 (>= ${ESP_PYTHON_VERSION}), python3 (<< ${ESP_PYTHON_VERSION}.99), python3-numpy")
endif()

include(CPack)
