# kt_add_test(<name> <source> [GUI])
# One QtTest executable per test file. GUI tests run on the offscreen platform.
# Every test gets its own scratch folder through KT_TEST_TMP, never the build
# folder's own MASTER, PROJECTS or LANGUAGE.
function(kt_add_test name source)
  cmake_parse_arguments(KT "GUI" "" "LIBS" ${ARGN})
  add_executable(${name} ${source})
  if(KT_GUI)
    target_link_libraries(${name} PRIVATE kt_gui Qt6::Test ${KT_LIBS})
  else()
    target_link_libraries(${name} PRIVATE kt_core Qt6::Test ${KT_LIBS})
  endif()
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  kt_warnings(${name})
  target_compile_definitions(${name} PRIVATE
    KT_FIXTURES="${CMAKE_SOURCE_DIR}/tests/fixtures"
    KT_BIN_DIR="${CMAKE_BINARY_DIR}/bin")
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LC_ALL=C.UTF-8"
    TIMEOUT 300)
endfunction()
