# The dialog views under a private Xvfb (tests/ui/view_smoke.sh), labelled `smoke`: they
# need Xvfb.  Each program shares view_smoke.cpp (checks, frames, the display read back).
#   ui.save_dialog_smoke       the modal window, the preview texture, the list's fixed-pitch face;
#   ui.settings_dialogs_smoke  the colour preview, the hero name edit fed by SDL's text
#                              input and composition events.
function(tamsel_view_smoke name title)
  add_executable(ui_${name} ${CMAKE_CURRENT_LIST_DIR}/${name}.cpp ${CMAKE_CURRENT_LIST_DIR}/view_smoke.cpp)
  target_compile_options(ui_${name} PRIVATE ${TAMSEL_WARNINGS})
  target_link_libraries(ui_${name} PRIVATE tamsel_ui ${ARGN})
  add_test(NAME ui.${name}
    COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/view_smoke.sh "${title}" $<TARGET_FILE:ui_${name}>)
  set_tests_properties(ui.${name} PROPERTIES LABELS smoke TIMEOUT 120)
endfunction()

tamsel_view_smoke(save_dialog_smoke "save dialog smoke")
tamsel_view_smoke(settings_dialogs_smoke "settings dialogs smoke" PkgConfig::SDL2)
