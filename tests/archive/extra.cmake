# saftool's command line, run on a tree built by the test script.
add_test(NAME saftool_cli COMMAND ${CMAKE_CURRENT_LIST_DIR}/saftool_cli_test.sh $<TARGET_FILE:saftool>)
set_tests_properties(saftool_cli PROPERTIES LABELS unit)
