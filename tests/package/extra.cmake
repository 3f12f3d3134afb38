# The Debian package: made with cpack, unpacked with dpkg -x into a scratch root and played
# headless from there (tests/package/deb_install_test.sh).  A few seconds of packing.
add_test(NAME package.deb_install COMMAND ${CMAKE_CURRENT_LIST_DIR}/deb_install_test.sh ${CMAKE_BINARY_DIR})
set_tests_properties(package.deb_install PROPERTIES LABELS integration TIMEOUT 300)
