# The sound tests encode their Ogg Vorbis fixtures with libvorbisenc.
pkg_check_modules(VORBISENC REQUIRED IMPORTED_TARGET vorbisenc)
target_link_libraries(sound_tests PRIVATE PkgConfig::VORBISENC)
