# The sound tests encode their Ogg Vorbis fixtures with libvorbisenc.
pkg_check_modules(VORBISENC REQUIRED IMPORTED_TARGET vorbisenc)
target_link_libraries(sound_tests PRIVATE PkgConfig::VORBISENC)

# Smoke test of the SDL output: the disk audio driver writes the mix of a looping tone to
# a file, which the program then checks (frequency, level, no gap or jump at the seam).
add_executable(sound_disk_smoke ${CMAKE_CURRENT_LIST_DIR}/disk_smoke.cpp)
target_compile_options(sound_disk_smoke PRIVATE ${TAMSEL_WARNINGS})
target_link_libraries(sound_disk_smoke PRIVATE tamsel_sound PkgConfig::VORBISENC)
add_test(NAME sound_disk_smoke
         COMMAND sound_disk_smoke ${CMAKE_CURRENT_BINARY_DIR}/sound_disk_smoke.raw ${CMAKE_CURRENT_BINARY_DIR})
set_tests_properties(sound_disk_smoke PROPERTIES
  LABELS smoke
  TIMEOUT 60
  ENVIRONMENT "SDL_AUDIODRIVER=disk;SDL_DISKAUDIOFILE=${CMAKE_CURRENT_BINARY_DIR}/sound_disk_smoke.raw")

# Smoke test of the SDL output over a silence: the device is let go and opened again by the
# next play, whose samples must all reach the disk driver's file from the first.
add_executable(sound_disk_wake_smoke ${CMAKE_CURRENT_LIST_DIR}/disk_wake_smoke.cpp)
target_compile_options(sound_disk_wake_smoke PRIVATE ${TAMSEL_WARNINGS})
target_link_libraries(sound_disk_wake_smoke PRIVATE tamsel_sound)
add_test(NAME sound_disk_wake_smoke
         COMMAND sound_disk_wake_smoke ${CMAKE_CURRENT_BINARY_DIR}/sound_disk_wake_smoke.raw)
set_tests_properties(sound_disk_wake_smoke PROPERTIES
  LABELS smoke
  TIMEOUT 60
  ENVIRONMENT "SDL_AUDIODRIVER=disk;SDL_DISKAUDIOFILE=${CMAKE_CURRENT_BINARY_DIR}/sound_disk_wake_smoke.raw")
