# The Debian package of the game: `cpack -G DEB` in a build folder configured for /usr (CI packs
# build/distro, Debian's flags and games layout). It holds what a plain install holds, the Game
# component (hazine-sim, the Development component, stays out), with what Debian asks of a package
# (debian/pack_docs.cmake adds it): the copyright file, the changelogs and the manual page compressed
# without timestamps, stripped programs, and the runtime needs: the shared libraries the game links
# (dpkg-shlibdeps reads them from the program), a font with the Turkish letters and the lira sign, and
# xdg-utils, which opens the help page.
set(HAZINE_CONTACT hazineoyunu@users.noreply.github.com)
set(HAZINE_DEB_VERSION ${PROJECT_VERSION}-1)
# The package's own date is the release's, so the same sources give the same package on any day.
execute_process(COMMAND date -u -d ${HAZINE_RELEASE_DATE} "+%a, %d %b %Y 00:00:00 +0000"
                OUTPUT_VARIABLE HAZINE_DEB_DATE OUTPUT_STRIP_TRAILING_WHITESPACE)
configure_file(${CMAKE_CURRENT_LIST_DIR}/debian/changelog.in ${PROJECT_BINARY_DIR}/debian/changelog.Debian @ONLY)
configure_file(${CMAKE_CURRENT_LIST_DIR}/debian/copyright ${PROJECT_BINARY_DIR}/debian/copyright @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/CHANGELOG.md ${PROJECT_BINARY_DIR}/debian/changelog COPYONLY)

set(CPACK_PACKAGE_NAME hazine)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Hazine developers")
set(CPACK_PACKAGE_CONTACT "The Hazine developers <${HAZINE_CONTACT}>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "idle tap-to-earn treasury game in Turkish")
# (Its lines stay within 80 letters, as Debian asks.)
set(CPACK_PACKAGE_DESCRIPTION "You are a minister filling the state treasury: every tap on the office earns
money, money buys minister levels and businesses that pay on their own timers,
and the exchange trades dollars, euros, pounds and gold at rates that drift,
jump on breaking news and react to what you do. A clock runs days and nights,
a mood meter can end the game in bankruptcy, and everything is saved the
moment it changes. All texts are in Turkish.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
    WORLD_READ WORLD_EXECUTE)
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/debian/pack_docs.cmake)
set(CPACK_HAZINE_DEBIAN_DIR ${PROJECT_BINARY_DIR}/debian)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${HAZINE_HOMEPAGE})
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core | fonts-noto-core, xdg-utils")
include(CPack)
