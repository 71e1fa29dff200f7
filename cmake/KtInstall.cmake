# The version header, the install rules (GNUInstallDirs) and the Debian
# package (cpack -G DEB, or scripts/package.sh).
include(GNUInstallDirs)

# The version check and the about box read versions as one digit, a point
# and three digits.
if(NOT PROJECT_VERSION MATCHES "^[0-9]\\.[0-9][0-9][0-9]$")
  message(FATAL_ERROR "Version ${PROJECT_VERSION} does not read like 1.000")
endif()
# Date of the release of PROJECT_VERSION (metainfo release entry).
set(KT_RELEASE_DATE 2026-12-14)

# Reverse-DNS id from the maker's web host www.zantortec.com.
set(KT_APP_ID com.zantortec.KT40318)

foreach(d BINDIR LIBEXECDIR DATADIR)
  file(RELATIVE_PATH KT_REL_${d} "${CMAKE_INSTALL_PREFIX}" "${CMAKE_INSTALL_FULL_${d}}")
endforeach()
set(KT_REL_LANGUAGEDIR "${KT_REL_DATADIR}/kt40318/LANGUAGE")
set(KT_REL_UPDATERDIR "${KT_REL_LIBEXECDIR}/kt40318")

set(KT_GENERATED_DIR ${CMAKE_BINARY_DIR}/generated)
configure_file(${CMAKE_SOURCE_DIR}/cmake/KtBuildInfo.h.in ${KT_GENERATED_DIR}/KtBuildInfo.h @ONLY)
# What the program and its modules hand each other is declared in these
# headers: a digest of them is part of the text a module is asked for, so a
# module built from other headers is refused instead of called wrongly. An
# edit of one of them configures again.
set(KT_MODULE_INTERFACE_HEADERS src/core/Modules.h src/bus/CanFrame.h src/bus/live/port/CanPort.h
    src/core/net/HttpGet.h src/report/draw/svg/SvgPicture.h)
set(KT_MODULE_INTERFACES "")
foreach(h ${KT_MODULE_INTERFACE_HEADERS})
  file(SHA256 ${CMAKE_SOURCE_DIR}/${h} digest)
  string(APPEND KT_MODULE_INTERFACES "${digest}")
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${h})
endforeach()
string(SHA256 KT_MODULE_INTERFACES "${KT_MODULE_INTERFACES}")
string(SUBSTRING "${KT_MODULE_INTERFACES}" 0 16 KT_MODULE_INTERFACES)
configure_file(${CMAKE_SOURCE_DIR}/cmake/KtModuleAbi.h.in ${KT_GENERATED_DIR}/KtModuleAbi.h @ONLY)
configure_file(${CMAKE_SOURCE_DIR}/resources/desktop/metainfo.xml.in
  ${KT_GENERATED_DIR}/${KT_APP_ID}.metainfo.xml @ONLY)
foreach(page kt40318 kt40318-cli)
  configure_file(${CMAKE_SOURCE_DIR}/resources/man/${page}.1.in ${KT_GENERATED_DIR}/${page}.1 @ONLY)
endforeach()
target_include_directories(kt_core PUBLIC ${KT_GENERATED_DIR})

# Installed layout: programs in bin, the stand-in updater in libexec/kt40318,
# the modules in lib/kt40318,
# the shipped languages in share/kt40318/LANGUAGE.
install(TARGETS KT40318 kt40318-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS Ethernet_Update RUNTIME DESTINATION ${KT_REL_UPDATERDIR})
install(TARGETS ${KT_MODULES} LIBRARY DESTINATION ${KT_REL_MODULEDIR})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/resources/LANGUAGE/ DESTINATION ${KT_REL_LANGUAGEDIR})
set(KT_DESKTOP ${CMAKE_SOURCE_DIR}/resources/desktop)
install(FILES ${KT_DESKTOP}/${KT_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${KT_GENERATED_DIR}/${KT_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${KT_DESKTOP}/icon.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
  RENAME ${KT_APP_ID}.svg)
foreach(size 48 256)
  install(FILES ${KT_DESKTOP}/icon-${size}.png DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
    RENAME ${KT_APP_ID}.png)
endforeach()
install(FILES ${KT_GENERATED_DIR}/kt40318.1 ${KT_GENERATED_DIR}/kt40318-cli.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# Debian package kt40318_<version>_amd64.deb.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kt40318)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR ZantorTec)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Configurator of the KG40318 DALI / CAN converter")
# The long description; the summary above becomes its first line.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "KT40318 prepares the configuration of the KG40318 protocol converter between
a DALI lighting bus and a CAN bus: projects, communication parameters, the
DALI short addresses in use, the rules for CAN frames received and sent, and
the compiled bank files, which it hands to the device updater over Ethernet.
The package also holds kt40318-cli, which does the same work without windows.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "ZantorTec support <support@zantortec.com>")
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "http://www.zantortec.com")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
include(CPack)
