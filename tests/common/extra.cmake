# make_test_game DIR: the small test game for the tests that start the real program from
# a shell script (tests/common/test_game.h).
add_executable(make_test_game ${CMAKE_CURRENT_LIST_DIR}/make_test_game.cpp)
target_compile_options(make_test_game PRIVATE ${TAMSEL_WARNINGS})
target_link_libraries(make_test_game PRIVATE tamsel_archive)
