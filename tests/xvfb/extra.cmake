# The real game on a private Xvfb, driven from outside through the X server's test
# extension (tests/xvfb/x_session.h): the pointer on the menu bar's rows, Japanese typed
# through IBus with Anthy.  Labelled
# `smoke`, not `unit`: they need Xvfb.
pkg_check_modules(XTST REQUIRED IMPORTED_TARGET xtst)
foreach(name menu_bar input_method window)
  add_executable(xvfb_${name} ${CMAKE_CURRENT_LIST_DIR}/${name}_xvfb.cpp)
  target_compile_options(xvfb_${name} PRIVATE ${TAMSEL_WARNINGS})
  target_compile_definitions(xvfb_${name} PRIVATE TAMSEL_BINARY_DIR="${CMAKE_BINARY_DIR}")
  target_link_libraries(xvfb_${name} PRIVATE PkgConfig::X11 PkgConfig::XTST GTest::gtest GTest::gtest_main)
  add_dependencies(xvfb_${name} tamsel)
  if(TARGET game_data)
    add_dependencies(xvfb_${name} game_data)
  endif()
  add_test(NAME xvfb.${name} COMMAND xvfb_${name})
  set_tests_properties(xvfb.${name} PROPERTIES LABELS smoke TIMEOUT 180)
endforeach()
