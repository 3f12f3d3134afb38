# The sound tests of the game layer encode their Ogg Vorbis fixtures with libvorbisenc.
pkg_check_modules(VORBISENC REQUIRED IMPORTED_TARGET vorbisenc)
target_link_libraries(game_tests PRIVATE PkgConfig::VORBISENC)
