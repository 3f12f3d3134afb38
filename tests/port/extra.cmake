# The SDL smoke test: a program that drives the real SDL backend (window, presentation,
# read-back, full screen; audio on SDL's dummy and disk drivers; the service thread), run
# by a script that starts a private Xvfb.  Labelled `smoke`, not `unit`: it needs Xvfb.
add_executable(port_sdl_smoke ${CMAKE_CURRENT_LIST_DIR}/sdl_smoke.cpp)
target_compile_options(port_sdl_smoke PRIVATE ${TAMSEL_WARNINGS})
target_link_libraries(port_sdl_smoke PRIVATE tamsel_port)
add_test(NAME port.sdl_smoke
  COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/sdl_smoke.sh $<TARGET_FILE:port_sdl_smoke>)
set_tests_properties(port.sdl_smoke PROPERTIES LABELS smoke TIMEOUT 180)

# The layering rule of the platform boundary, checked over the whole tree on every run.
add_test(NAME port.layers COMMAND bash ${CMAKE_SOURCE_DIR}/scripts/check-layers ${CMAKE_SOURCE_DIR})
set_tests_properties(port.layers PROPERTIES LABELS lint)

# The real game under Xvfb: the one-instance lock, and terminate signals ending it in order.
add_test(NAME port.terminate_smoke
  COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/terminate_smoke.sh $<TARGET_FILE:tamsel> $<TARGET_FILE:make_test_game>)
set_tests_properties(port.terminate_smoke PROPERTIES LABELS smoke TIMEOUT 120)

# The lock test starts the real game on the small test game.
add_dependencies(port_tests tamsel make_test_game)
