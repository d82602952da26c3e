# Test registration. Native tests run directly; Windows tests run under Wine through
# scripts/wine-run.sh (the cross-compiling emulator), in a prefix and on an Xvfb display
# that belong to this build tree and are started and ended by the wine.start / wine.stop fixture.
# Started as root, Wine runs as an unprivileged user (scripts/wine-user.sh), so that the Windows
# programs meet Windows' permissions.
set(VANTREL_WINE_HOME ${CMAKE_BINARY_DIR}/wine)
set(VANTREL_PYTHON /usr/bin/python3 CACHE FILEPATH "Debian's python3, for the test servers")

if(WIN32)
  add_test(NAME wine.start COMMAND ${CMAKE_SOURCE_DIR}/scripts/wine-harness.sh start ${VANTREL_WINE_HOME})
  add_test(NAME wine.stop COMMAND ${CMAKE_SOURCE_DIR}/scripts/wine-harness.sh stop ${VANTREL_WINE_HOME})
  set_tests_properties(wine.start PROPERTIES FIXTURES_SETUP wine)
  set_tests_properties(wine.stop PROPERTIES FIXTURES_CLEANUP wine)
endif()

# vantrel_test(NAME <name> COMMAND <cmd...> [TIMEOUT s] [SERIAL] [LABELS l...])
# Registers a test; on Windows builds it needs the Wine fixture and finds its prefix.
function(vantrel_test)
  cmake_parse_arguments(T "SERIAL" "NAME;TIMEOUT" "COMMAND;LABELS" ${ARGN})
  add_test(NAME ${T_NAME} COMMAND ${T_COMMAND})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  set_tests_properties(${T_NAME} PROPERTIES TIMEOUT ${T_TIMEOUT})
  if(T_LABELS)
    set_tests_properties(${T_NAME} PROPERTIES LABELS "${T_LABELS}")
  endif()
  if(T_SERIAL)
    set_tests_properties(${T_NAME} PROPERTIES RUN_SERIAL TRUE)
  endif()
  if(WIN32)
    set_tests_properties(${T_NAME} PROPERTIES FIXTURES_REQUIRED wine
      ENVIRONMENT "VANTREL_WINE_HOME=${VANTREL_WINE_HOME};VANTREL_PYTHON=${VANTREL_PYTHON}")
  else()
    set_tests_properties(${T_NAME} PROPERTIES ENVIRONMENT "VANTREL_PYTHON=${VANTREL_PYTHON}")
  endif()
endfunction()

# vantrel_gtest(<target> SOURCES ... LIBS ... [TIMEOUT s] [SERIAL])
# A GoogleTest program registered as one test of the same name.
function(vantrel_gtest target)
  cmake_parse_arguments(G "SERIAL" "TIMEOUT" "SOURCES;LIBS;ARGS" ${ARGN})
  add_executable(${target} ${G_SOURCES})
  target_link_libraries(${target} PRIVATE ${G_LIBS} GTest::gmock GTest::gtest_main vantrel_warnings)
  set(extra "")
  if(G_SERIAL)
    set(extra SERIAL)
  endif()
  if(NOT G_TIMEOUT)
    set(G_TIMEOUT 300)
  endif()
  vantrel_test(NAME ${target} COMMAND ${target} ${G_ARGS} TIMEOUT ${G_TIMEOUT} ${extra})
endfunction()

# vantrel_wine_shared(<test> <path>...): host paths that the test's own commands make (as root,
# say) for its Windows programs to read or write; they are handed to the user Wine runs as first.
function(vantrel_wine_shared test)
  if(WIN32)
    list(JOIN ARGN ":" paths)
    set_property(TEST ${test} APPEND PROPERTY ENVIRONMENT "VANTREL_WINE_SHARED=${paths}")
  endif()
endfunction()
