# Where `cmake --install` puts Vardel, and the helpers the folders call in one line.
#
#   bin/                             vardel, vardel-cli, vardel-palmtop (and every other program)
#   lib/vardel/                      liblxlink.so, libquillet.so, libvdplat.so (private: found
#                                    through the programs' RUNPATH, never on the loader's path)
#   share/vardel/                    the demo drive, the icons, the udev rule for users to copy
#   share/applications, share/metainfo, share/icons/hicolor, share/man/man1,
#   share/bash-completion/completions: what the desktop, man and bash look for
#
# vardel_program(<target>)  a program of ours: installed into bin/, finds the private libraries
#                           through RUNPATH, and knows the version as VARDEL_VERSION ("0.1.0").
#                           Each needs a manual page dist/man/<target>.1.in (tests/install
#                           checks it against the program's --help).
# vardel_private_library(<target>)  one of our shared libraries: installed into lib/vardel/.
include(GNUInstallDirs)

set(VARDEL_PRIVATE_LIBDIR "${CMAKE_INSTALL_LIBDIR}/vardel")
set(VARDEL_DATADIR "${CMAKE_INSTALL_DATADIR}/vardel")
set(VARDEL_RELEASE_DATE "2026-12-25")  # the date of this version, for the manual pages and the metainfo
file(RELATIVE_PATH _vardel_bin_to_lib "/${CMAKE_INSTALL_BINDIR}" "/${VARDEL_PRIVATE_LIBDIR}")

function(vardel_program target)
  set_target_properties(${target} PROPERTIES INSTALL_RPATH "$ORIGIN/${_vardel_bin_to_lib}")
  # RUNPATH (new tags), so that LD_LIBRARY_PATH can still point a test at other builds.
  target_link_options(${target} PRIVATE "LINKER:--enable-new-dtags")
  target_compile_definitions(${target} PRIVATE "VARDEL_VERSION=\"${PROJECT_VERSION}\"")
  install(TARGETS ${target} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  set_property(GLOBAL APPEND PROPERTY VARDEL_PROGRAMS ${target})  # tests/install checks each
endfunction()

function(vardel_private_library target)
  set_target_properties(${target} PROPERTIES INSTALL_RPATH "$ORIGIN")
  target_link_options(${target} PRIVATE "LINKER:--enable-new-dtags")
  install(TARGETS ${target} LIBRARY DESTINATION ${VARDEL_PRIVATE_LIBDIR})
endfunction()
