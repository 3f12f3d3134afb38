# The save dialog's view under a private Xvfb: the modal window, the preview texture, the
# list's fixed-pitch face.  Labelled `smoke`: it needs Xvfb.
add_executable(ui_save_dialog_smoke ${CMAKE_CURRENT_LIST_DIR}/save_dialog_smoke.cpp)
target_compile_options(ui_save_dialog_smoke PRIVATE ${TAMSEL_WARNINGS})
target_link_libraries(ui_save_dialog_smoke PRIVATE tamsel_ui)
add_test(NAME ui.save_dialog_smoke
  COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/save_dialog_smoke.sh $<TARGET_FILE:ui_save_dialog_smoke>)
set_tests_properties(ui.save_dialog_smoke PROPERTIES LABELS smoke TIMEOUT 120)

# The settings dialogs' views under a private Xvfb: the colour preview, the hero name edit
# fed by SDL's text input and composition events.  Labelled `smoke`: it needs Xvfb.
add_executable(ui_settings_dialogs_smoke ${CMAKE_CURRENT_LIST_DIR}/settings_dialogs_smoke.cpp)
target_compile_options(ui_settings_dialogs_smoke PRIVATE ${TAMSEL_WARNINGS})
target_link_libraries(ui_settings_dialogs_smoke PRIVATE tamsel_ui PkgConfig::SDL2)
add_test(NAME ui.settings_dialogs_smoke
  COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/settings_dialogs_smoke.sh $<TARGET_FILE:ui_settings_dialogs_smoke>)
set_tests_properties(ui.settings_dialogs_smoke PROPERTIES LABELS smoke TIMEOUT 120)
