# `tamsel-script xml` on files written by the test script.
add_test(NAME tamsel_script_xml COMMAND ${CMAKE_CURRENT_LIST_DIR}/xml_cli_test.sh $<TARGET_FILE:tamsel-script>)
set_tests_properties(tamsel_script_xml PROPERTIES LABELS unit)
