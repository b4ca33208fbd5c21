# Helpers shared by the folders' CMakeLists.txt files.
#
# vardel_library(NAME <target> [SHARED] DEPS <libs...>)
#   A library made of every .cpp in the calling folder. Its include root is the
#   source root, so code includes "platform/serial.h", "link/lxlink.h" and so on.
#   DEPS are the libraries the folder's code itself uses, linked privately (a static
#   library's private dependencies still reach the final link). The alias
#   vardel::<target> names the library for its users.
# vardel_test(NAME <target> DEPS <libs...> [LABELS <labels...>] [SOURCES <files...>])
#   A GoogleTest executable of every .cpp in the calling folder (or SOURCES),
#   registered with ctest test by test.

function(vardel_library)
  cmake_parse_arguments(A "SHARED" "NAME" "DEPS" ${ARGN})
  file(GLOB _src CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(A_SHARED)
    add_library(${A_NAME} SHARED ${_src})
  elseif(_src)
    add_library(${A_NAME} STATIC ${_src})
  else()
    add_library(${A_NAME} INTERFACE)
  endif()
  if(_src OR A_SHARED)
    target_include_directories(${A_NAME} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${A_NAME} PRIVATE ${A_DEPS})
  else()
    target_include_directories(${A_NAME} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${A_NAME} INTERFACE ${A_DEPS})
  endif()
  add_library(vardel::${A_NAME} ALIAS ${A_NAME})
endfunction()

function(vardel_test)
  cmake_parse_arguments(A "" "NAME;TIMEOUT" "DEPS;LABELS;SOURCES" ${ARGN})
  if(A_SOURCES)
    set(_src ${A_SOURCES})
  else()
    file(GLOB _src CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  endif()
  if(NOT _src)
    return()
  endif()
  add_executable(${A_NAME} ${_src})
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
