# The tool tests run the tamsel-script executable, so it is built with them.
if(TARGET tamsel-script)
  add_dependencies(script_tests tamsel-script)
endif()

# The reference LALR(1) parser of the statement grammar the compiler is checked against.
find_package(BISON 3.0 REQUIRED)
bison_target(statement_grammar ${CMAKE_CURRENT_LIST_DIR}/statement_grammar.y
             ${CMAKE_CURRENT_BINARY_DIR}/statement_grammar.cpp
             DEFINES_FILE ${CMAKE_CURRENT_BINARY_DIR}/statement_grammar.h)
target_sources(script_tests PRIVATE ${BISON_statement_grammar_OUTPUTS})
target_include_directories(script_tests PRIVATE ${CMAKE_CURRENT_BINARY_DIR})
