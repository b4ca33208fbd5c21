# The Debian package: `make package` (or `cpack` in the build folder) makes
# vardel_<version>_<arch>.deb from what `cmake --install` puts in place, under /usr.
# Its dependencies are computed by dpkg-shlibdeps from the programs and libraries themselves;
# our own libraries are found in lib/vardel/ of the package.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vardel)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Vardel developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "File manager for the HP 200LX palmtop")
set(CPACK_PACKAGE_DESCRIPTION
    "Vardel shows a PC drive and the drive of an HP 200LX palmtop, connected by a serial cable,
side by side. It copies and moves files and folders between them, backs a palmtop drive up
into one compressed file and restores it, shows files as hexadecimal dumps and edits BASIC
programs. vardel-cli does the same jobs from the command line; vardel-palmtop emulates the
palmtop's Filer server for trying Vardel out.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "The Vardel developers <vardel@example.org>")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS "${CPACK_PACKAGING_INSTALL_PREFIX}/${VARDEL_PRIVATE_LIBDIR}")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "bash-completion")

include(CPack)
