# Installing and packaging. Debian puts a package's own programs, the ones users do not start
# by name, in /usr/lib/<package>: the three programs and the help file go there together,
# because each finds the others beside itself (the bar its help file, WinHelp its viewer). What
# users start is the `skimbell` command in /usr/bin (packaging/skimbell.in), which gives each
# user a folder of their own for the bar's settings and buttons; the desktop menu entry and
# the bar's icon, made from its own icon resource, go where menus look for them.
include(GNUInstallDirs)

set(SKIMBELL_INSTALL_PROGDIR "lib/skimbell" CACHE STRING
    "Folder of SKIMBELL.EXE, DUSKLET.EXE, WINHELP.EXE and SKIMBELL.HLP, under the prefix")

# WinHelp looks for the help viewer beside the program (and beside the file a link to it leads
# to), then where this install puts it and in its bin folder, then on PATH, and last in this
# build's bin folder (the in-process tests run from the build tree).
set_source_files_properties(${CMAKE_SOURCE_DIR}/platform/user/WinHelp.cpp PROPERTIES COMPILE_DEFINITIONS
  "WIN16_PROGRAM_DIRS=\"${CMAKE_INSTALL_PREFIX}/${SKIMBELL_INSTALL_PROGDIR}:${CMAKE_INSTALL_FULL_BINDIR}\";WIN16_BIN_DIR=\"${CMAKE_BINARY_DIR}/bin\"")

install(TARGETS skimbell dusklet winhelp RUNTIME DESTINATION ${SKIMBELL_INSTALL_PROGDIR} COMPONENT program)
install(FILES ${CMAKE_BINARY_DIR}/bin/SKIMBELL.HLP DESTINATION ${SKIMBELL_INSTALL_PROGDIR} COMPONENT program)

# The launcher finds the programs relative to itself, so that an unpacked tree runs as well.
file(RELATIVE_PATH SKIMBELL_PROGDIR_FROM_BIN
     ${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR} ${CMAKE_INSTALL_PREFIX}/${SKIMBELL_INSTALL_PROGDIR})
configure_file(${CMAKE_SOURCE_DIR}/packaging/skimbell.in ${CMAKE_BINARY_DIR}/packaging/skimbell @ONLY)
install(PROGRAMS ${CMAKE_BINARY_DIR}/packaging/skimbell DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT program)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/skimbell.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT program)

# The bar's icon at its own size and doubled, pixel for pixel.
foreach(scale 1 2)
  math(EXPR size "32 * ${scale}")
  set(png ${CMAKE_BINARY_DIR}/packaging/skimbell-${size}.png)
  add_win16_icon_png(skimbell_icon_${size} SKIMBELL ${scale} ${png} ${CMAKE_SOURCE_DIR}/resources)
  install(FILES ${png} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
          RENAME skimbell.png COMPONENT program)
endforeach()

# The debug information, where gdb and Debian's debug packages keep a program's split-off file
# whatever folder the program lies in: lib/debug/.build-id/<first two hex digits of the build
# id>/<the rest>.debug, read from the program's build-id note at install time.
if(CMAKE_BUILD_TYPE MATCHES "^(Release|RelWithDebInfo)$")
  find_program(READELF NAMES readelf REQUIRED)
  foreach(t skimbell dusklet winhelp)
    install(CODE "
      execute_process(COMMAND \"${READELF}\" -n \"$<TARGET_FILE:${t}>\" OUTPUT_VARIABLE _notes)
      if(NOT _notes MATCHES \"Build ID: ([0-9a-f][0-9a-f])([0-9a-f]+)\")
        message(FATAL_ERROR \"$<TARGET_FILE_NAME:${t}> has no build id\")
      endif()
      file(INSTALL \"$<TARGET_FILE:${t}>.debug\"
           DESTINATION \"\${CMAKE_INSTALL_PREFIX}/lib/debug/.build-id/\${CMAKE_MATCH_1}\")
      file(RENAME \"\${CMAKE_INSTALL_PREFIX}/lib/debug/.build-id/\${CMAKE_MATCH_1}/$<TARGET_FILE_NAME:${t}>.debug\"
           \"\${CMAKE_INSTALL_PREFIX}/lib/debug/.build-id/\${CMAKE_MATCH_1}/\${CMAKE_MATCH_2}.debug\")
    " COMPONENT debug EXCLUDE_FROM_ALL)
  endforeach()
endif()

# cpack -G DEB: skimbell_<version>_<arch>.deb, its Depends found from the programs' shared
# libraries by dpkg-shlibdeps. The fonts are read by file path, not through a library, so their
# package is named here; so are FreeType, which the programs load only for the fallback faces
# (when a face of fonts-wine is missing), and libSM and libICE, which they load to answer a
# session manager: both out of dpkg-shlibdeps' sight.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME skimbell)
set(CPACK_PACKAGE_VENDOR "The Skimbell developers")
set(SKIMBELL_PACKAGE_CONTACT "Skimbell developers" CACHE STRING "The package's maintainer (name <address>)")
set(CPACK_PACKAGE_CONTACT "${SKIMBELL_PACKAGE_CONTACT}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "program launcher bar in the Windows 3.1 look")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "Skimbell is a small launcher bar in the look of the Windows 3.1 desktop: a\n"
    "caption strip above a grid of buttons, each starting a program. Files dropped\n"
    "on it become buttons. Dusklet, its companion, ends the session or reboots.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION x11)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Xlib, linked into the programs (SKIMBELL_STATIC_X11), still reads its data files, its error
# texts, key names and locales, from libx11-data's.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-wine, libfreetype6, libsm6, libice6, libx11-data")
# libpng (icon theme images) and libXRes (finding a started program's window) are loaded with
# dlopen when first needed, so shlibdeps cannot see them.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils, libpng16-16, libxres1")
include(CPack)

# The package the end-to-end tests check (metadata, contents, the unpacked tree started for a
# new user), made by cpack into packages/ of the build whenever what it holds changes.
find_program(DPKG_SHLIBDEPS dpkg-shlibdeps)
if(TARGET e2e_tests AND DPKG_SHLIBDEPS)
  set(_made ${CMAKE_BINARY_DIR}/packages/made)
  add_custom_command(OUTPUT ${_made}
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${CMAKE_BINARY_DIR}/packages
    COMMAND ${CMAKE_CPACK_COMMAND} --config ${CMAKE_BINARY_DIR}/CPackConfig.cmake -B ${CMAKE_BINARY_DIR}/packages
    COMMAND ${CMAKE_COMMAND} -E touch ${_made}
    DEPENDS skimbell dusklet winhelp ${CMAKE_BINARY_DIR}/packaging/skimbell-32.png
            ${CMAKE_BINARY_DIR}/packaging/skimbell-64.png ${CMAKE_BINARY_DIR}/packaging/skimbell
            ${CMAKE_SOURCE_DIR}/packaging/skimbell.desktop ${CMAKE_BINARY_DIR}/bin/SKIMBELL.HLP
            ${CMAKE_SOURCE_DIR}/Packaging.cmake
    COMMENT "Making the Debian package"
    VERBATIM)
  add_custom_target(deb DEPENDS ${_made})
  add_dependencies(e2e_tests deb)
endif()
