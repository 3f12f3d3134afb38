# End-to-end runs of the real program on the demo game the default build packs.
add_dependencies(e2e_tests tamsel)
if(TARGET game_data)
  add_dependencies(e2e_tests game_data)
endif()

# The soak run (tests/e2e/soak/): the demo game for 30 minutes of virtual time, its own
# label, as it takes seconds of wall time.
add_executable(soak_tests ${CMAKE_CURRENT_LIST_DIR}/soak/soak_run.cpp)
target_compile_options(soak_tests PRIVATE ${TAMSEL_WARNINGS})
target_link_libraries(soak_tests PRIVATE GTest::gtest GTest::gtest_main)
target_compile_definitions(soak_tests PRIVATE TAMSEL_BINARY_DIR="${CMAKE_BINARY_DIR}")
add_dependencies(soak_tests tamsel)
if(TARGET game_data)
  add_dependencies(soak_tests game_data)
endif()
gtest_discover_tests(soak_tests PROPERTIES LABELS soak TIMEOUT 400 DISCOVERY_TIMEOUT 60)
