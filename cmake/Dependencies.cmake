# zlib and minizip from Debian's packages; GoogleTest from Debian's sources.
if(WIN32)
  set(ZLIB_USE_STATIC_LIBS ON)  # the exe must import Windows' own DLLs only
endif()
find_package(ZLIB REQUIRED)

if(WIN32)
  # Debian ships no mingw minizip: build its unzip part from the source package that
  # scripts/setup.sh fetched with apt-get source.
  set(VANTREL_MINIZIP_SRC ${CMAKE_SOURCE_DIR}/.deps/minizip CACHE PATH "minizip sources (apt-get source minizip)")
  if(NOT EXISTS ${VANTREL_MINIZIP_SRC}/unzip.c)
    message(FATAL_ERROR "minizip sources missing in ${VANTREL_MINIZIP_SRC}: run scripts/setup.sh")
  endif()
  add_library(minizip STATIC ${VANTREL_MINIZIP_SRC}/unzip.c ${VANTREL_MINIZIP_SRC}/ioapi.c)
  target_include_directories(minizip SYSTEM PUBLIC ${VANTREL_MINIZIP_SRC})
  target_compile_definitions(minizip PUBLIC NOCRYPT NOUNCRYPT)
  target_compile_options(minizip PRIVATE -w)
  target_link_libraries(minizip PUBLIC ZLIB::ZLIB)
  add_library(vantrel::minizip ALIAS minizip)
else()
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(MINIZIP REQUIRED IMPORTED_TARGET minizip)
  add_library(vantrel::minizip ALIAS PkgConfig::MINIZIP)
  find_package(OpenSSL REQUIRED COMPONENTS Crypto)
endif()

set(VANTREL_GTEST_SRC /usr/src/googletest CACHE PATH "GoogleTest sources (Debian's googletest package)")
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
add_subdirectory(${VANTREL_GTEST_SRC} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
