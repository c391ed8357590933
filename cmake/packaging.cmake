# Install layout and the Debian package.
# Every destination is relative, so `cmake --install <build> --prefix <dir>`
# and CPack (which installs under /usr) share the same rules.
include(GNUInstallDirs)

set(TIDRA_APP_ID "com.vendrix.lumora")
set(_tidra_root "${CMAKE_CURRENT_LIST_DIR}/..")

if(TARGET lumora)
  install(TARGETS lumora RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}")
endif()

install(FILES "${_tidra_root}/shell/linux/${TIDRA_APP_ID}.desktop"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/applications")
install(FILES "${_tidra_root}/shell/linux/${TIDRA_APP_ID}.metainfo.xml"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/metainfo")

# The icon in the hicolor theme, named after the application id so the
# desktop entry's Icon= finds it.
foreach(size 32 48 128 256)
  install(FILES "${_tidra_root}/icons/${size}x${size}.png"
          DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps"
          RENAME "${TIDRA_APP_ID}.png")
endforeach()
install(FILES "${_tidra_root}/icons/icon.svg"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps"
        RENAME "${TIDRA_APP_ID}.svg")

install(FILES "${_tidra_root}/LICENSE"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/doc/tidra"
        RENAME copyright)

# CPack: a .deb named tidra that installs the files above under /usr.
# It carries no maintainer scripts: installing, upgrading or removing it
# never touches anything in a user's home.
set(CPACK_GENERATOR "DEB")
set(CPACK_PACKAGE_NAME "tidra")
set(CPACK_PACKAGE_VERSION "0.1.0")
set(CPACK_PACKAGE_VENDOR "Vendrix")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "keyboard-first to-do list with subtasks")
set(CPACK_PACKAGE_CONTACT "Vendrix <tidra@vendrix.com>")
set(CPACK_RESOURCE_FILE_LICENSE "${_tidra_root}/LICENSE")
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME "DEB-DEFAULT")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")
set(CPACK_DEBIAN_PACKAGE_SECTION "utils")
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
# The summary above is the synopsis line; this is the extended description.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION [=[
Tidra keeps one list of tasks in a single window; every task can hold its
own subtasks. Everything works from the keyboard, every change can be undone
and redone, completed tasks are cleared once a day, and five frosted-glass
themes come in a light and a dark mode. The list stays on the computer.]=])
# Dependencies come from the shared libraries lumora links (dpkg-shlibdeps).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "hicolor-icon-theme")

# A package is what users install: it never carries WebKit automation or the
# development page. cpack reads this check first, for every generator, so a
# build configured with either switch stops before anything is packaged.
set(CPACK_TIDRA_REFUSED_SWITCHES "")
foreach(_switch TIDRA_WEBDRIVER TIDRA_DEV_PAGE TIDRA_TEST_FAIL_CONTEXT)
  if(${_switch})
    list(APPEND CPACK_TIDRA_REFUSED_SWITCHES "${_switch}")
  endif()
endforeach()
set(CPACK_PROJECT_CONFIG_FILE "${CMAKE_CURRENT_LIST_DIR}/refuse-test-switches.cmake")

include(CPack)
