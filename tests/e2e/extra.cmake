# End-to-end runs of the real program on the demo game the default build packs.
add_dependencies(e2e_tests tamsel)

# A program losing memory on purpose: shows that the runs are checked by LeakSanitizer in a
# sanitizer build (sanitizer_coverage_test).
add_executable(e2e_leak_probe ${CMAKE_CURRENT_LIST_DIR}/leak_probe.cpp)
target_compile_options(e2e_leak_probe PRIVATE ${TAMSEL_WARNINGS})
set_target_properties(e2e_leak_probe PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
add_dependencies(e2e_tests e2e_leak_probe)
if(TARGET game_data)
  add_dependencies(e2e_tests game_data)
endif()


# A session of the SDL window under a private Xvfb, driven by real X input and recorded
# with --record, replayed headless: the two traces must agree.  Labelled `smoke`: it needs
# Xvfb and xdotool.
add_test(NAME e2e.record_replay_smoke
  COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/record_replay_smoke.sh $<TARGET_FILE:tamsel> ${CMAKE_BINARY_DIR}/game)
set_tests_properties(e2e.record_replay_smoke PROPERTIES LABELS smoke TIMEOUT 180)
