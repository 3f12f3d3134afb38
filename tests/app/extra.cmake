# The frame step on the SDL backend under a private Xvfb: the same scene rendered headless
# and with SDL must give the same pixels.  Labelled `smoke`, not `unit`: it needs Xvfb.
add_executable(frame_sdl_smoke ${CMAKE_CURRENT_LIST_DIR}/frame_sdl_smoke.cpp)
target_compile_options(frame_sdl_smoke PRIVATE ${TAMSEL_WARNINGS})
target_link_libraries(frame_sdl_smoke PRIVATE tamsel_app)
add_test(NAME app.frame_sdl_smoke
  COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/frame_sdl_smoke.sh $<TARGET_FILE:frame_sdl_smoke>)
set_tests_properties(app.frame_sdl_smoke PROPERTIES LABELS smoke TIMEOUT 180)
