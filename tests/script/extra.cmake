# The tool tests run the tamsel-script executable, so it is built with them.
if(TARGET tamsel-script)
  add_dependencies(script_tests tamsel-script)
endif()
