# Helpers shared by the folders' CMakeLists.txt files. Every folder lists its own sources;
# vardel_folder() checks that none of its .cpp files was left out.
#
# vardel_library(NAME <target> [SHARED] DEPS <libs...> SOURCES <files...>)
#   A library of the listed files. Its include root is the source root, so code includes
#   "platform/serial.h", "link/lxlink.h" and so on. DEPS are the libraries the folder's code
#   itself uses, linked privately (a static library's private dependencies still reach the
#   final link). The alias vardel::<target> names the library for its users.
# vardel_test(NAME <target> DEPS <libs...> SOURCES <files...> [LABELS <labels...>])
#   A GoogleTest executable of the listed files, registered with ctest test by test.
# vardel_folder(<dir>)
#   add_subdirectory(<dir>), then a configure error for every .cpp file in <dir> (and its
#   subfolders) that none of the folder's targets lists. A new .cpp file makes the next
#   build configure again, so a file that was not listed is reported at once.

function(vardel_library)
  cmake_parse_arguments(A "SHARED" "NAME" "DEPS;SOURCES" ${ARGN})
  if(NOT A_SOURCES)
    message(FATAL_ERROR "vardel_library(${A_NAME}): no SOURCES listed")
  endif()
  if(A_SHARED)
    add_library(${A_NAME} SHARED ${A_SOURCES})
  else()
    add_library(${A_NAME} STATIC ${A_SOURCES})
  endif()
  target_include_directories(${A_NAME} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${A_NAME} PRIVATE ${A_DEPS})
  add_library(vardel::${A_NAME} ALIAS ${A_NAME})
endfunction()

function(vardel_test)
  cmake_parse_arguments(A "" "NAME;TIMEOUT" "DEPS;LABELS;SOURCES" ${ARGN})
  if(NOT A_SOURCES)
    message(FATAL_ERROR "vardel_test(${A_NAME}): no SOURCES listed")
  endif()
  # Each test process has its own HOME and XDG folders (tests/support/test_home.cpp).
  add_executable(${A_NAME} ${A_SOURCES} ${PROJECT_SOURCE_DIR}/tests/support/test_home.cpp)
  target_link_libraries(${A_NAME} PRIVATE ${A_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_include_directories(${A_NAME} PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/tests)
  if(NOT A_TIMEOUT)
    set(A_TIMEOUT 120)
  endif()
  set(_props TIMEOUT ${A_TIMEOUT})
  if(A_LABELS)
    list(APPEND _props LABELS "${A_LABELS}")
  endif()
  gtest_discover_tests(${A_NAME}
    DISCOVERY_TIMEOUT 60
    PROPERTIES ${_props}
      ENVIRONMENT "VARDEL_BUILD_DIR=${CMAKE_BINARY_DIR}")
endfunction()

function(vardel_folder dir)
  add_subdirectory(${dir})
  get_filename_component(_dir ${dir} ABSOLUTE)
  get_property(_targets DIRECTORY ${_dir} PROPERTY BUILDSYSTEM_TARGETS)
  # A folder that builds nothing in this configuration (a missing optional package) is not checked.
  if(NOT _targets)
    return()
  endif()
  set(_listed "")
  foreach(_t ${_targets})
    get_target_property(_src ${_t} SOURCES)
    if(_src)
      foreach(_s ${_src})
        get_filename_component(_abs ${_s} ABSOLUTE BASE_DIR ${_dir})
        list(APPEND _listed ${_abs})
      endforeach()
    endif()
  endforeach()
  file(GLOB_RECURSE _present CONFIGURE_DEPENDS ${_dir}/*.cpp)
  set(_missing "")
  foreach(_f ${_present})
    if(NOT _f IN_LIST _listed)
      file(RELATIVE_PATH _rel ${PROJECT_SOURCE_DIR} ${_f})
      list(APPEND _missing ${_rel})
    endif()
  endforeach()
  if(_missing)
    file(RELATIVE_PATH _reldir ${PROJECT_SOURCE_DIR} ${_dir})
    list(JOIN _missing "\n  " _text)
    message(FATAL_ERROR "Source files not listed in ${_reldir}/CMakeLists.txt:\n  ${_text}\n"
                        "Add each to the SOURCES of its target (or remove the file).")
  endif()
endfunction()
