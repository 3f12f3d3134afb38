# End-to-end runs of the real program on the demo game the default build packs.
add_dependencies(e2e_tests tamsel)
if(TARGET game_data)
  add_dependencies(e2e_tests game_data)
endif()

