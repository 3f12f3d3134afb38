# The sound tests of the game layer encode their Ogg Vorbis fixtures with libvorbisenc.
pkg_check_modules(VORBISENC REQUIRED IMPORTED_TARGET vorbisenc)
target_link_libraries(game_tests PRIVATE PkgConfig::VORBISENC)

# The save tests run their databases over a VFS that fails chosen writes and syncs.
target_sources(game_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/fault_vfs.cpp)

# A child saving in a loop, killed at random 200 times: a program of its own, labelled
# `integration` (a few seconds of real saves; not repeated under the sanitizers).
add_executable(save_kill_test ${CMAKE_CURRENT_LIST_DIR}/save_kill.cpp)
target_compile_options(save_kill_test PRIVATE ${TAMSEL_WARNINGS})
target_link_libraries(save_kill_test PRIVATE tamsel_game GTest::gtest GTest::gtest_main)
add_test(NAME game.save_kill COMMAND save_kill_test)
set_tests_properties(game.save_kill PROPERTIES LABELS integration TIMEOUT 120)

# The demo game lints clean: every picture, sound, label, page and screen element it names
# is there (tamsel-script lint on the packed archives the build makes).
add_test(NAME game.demo_lint COMMAND tamsel-script lint --game ${DEMO_GAME_DIR})
set_tests_properties(game.demo_lint PROPERTIES LABELS integration)
