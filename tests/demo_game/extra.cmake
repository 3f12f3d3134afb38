# The demo game's tests read the archives the default build packs and run its generator,
# so both are built with them; the script check runs the writer's tool on the converted
# scenario the generator left in the staging folder.
if(TARGET game_data)
  add_dependencies(demo_game_tests game_data orvessa-assets)
  add_test(NAME demo_game_script_check
           COMMAND tamsel-script check ${DEMO_STAGE_DIR}/script/_start.txt --iv ${DEMO_STAGE_DIR}/script/iv.txt)
  set_tests_properties(demo_game_script_check PROPERTIES LABELS unit)
endif()
