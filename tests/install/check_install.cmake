# Installs the build into a fresh prefix and checks what landed there.
file(REMOVE_RECURSE ${STAGE})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${STAGE}
                RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${result}")
endif()

foreach(program esp-efficiency esp-batch)
  if(NOT EXISTS ${STAGE}/${BINDIR}/${program})
    message(FATAL_ERROR "${program} is not installed in ${BINDIR}")
  endif()
endforeach()

set(entry ${STAGE}/${DATADIR}/applications/esp-efficiency.desktop)
if(NOT EXISTS ${entry})
  message(FATAL_ERROR "no desktop entry at ${entry}")
endif()
file(STRINGS ${entry} lines ENCODING UTF-8)
foreach(expected "Type=Application" "Name=ESP efficiency" "Name[ru]=Эффективность электрофильтра"
                 "Exec=esp-efficiency" "Icon=esp-efficiency" "Categories=Science;Engineering;")
  list(FIND lines "${expected}" found)
  if(found EQUAL -1)
    message(FATAL_ERROR "the desktop entry lacks the line ${expected}")
  endif()
endforeach()

foreach(icon scalable/apps/esp-efficiency.svg 64x64/apps/esp-efficiency.png)
  if(NOT EXISTS ${STAGE}/${DATADIR}/icons/hicolor/${icon})
    message(FATAL_ERROR "no icon at icons/hicolor/${icon}")
  endif()
endforeach()
file(READ ${STAGE}/${DATADIR}/icons/hicolor/64x64/apps/esp-efficiency.png head LIMIT 24 HEX)
# PNG signature, then the IHDR chunk: width and height 64.
if(NOT head STREQUAL "89504e470d0a1a0a0000000d494844520000004000000040")
  message(FATAL_ERROR "the 64x64 icon is not a 64x64 PNG: ${head}")
endif()
file(REMOVE_RECURSE ${STAGE})
