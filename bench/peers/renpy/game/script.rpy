# The minimal game of bench/peers.sh for Ren'Py: the picture, three lines typed, a click.
init python:
    config.screen_width = 800
    config.screen_height = 600
    style.default.font = "ipag.ttf"
    preferences.text_cps = 25

image bg pic = "pic.png"

# No main menu: the story starts at once, as in the other two games.
label main_menu:
    return

label start:
    scene bg pic
    "港の灯りが、ひとつずつ海へ流れていく。\n夕暮れの広場に、鐘の音が三度響いた。\nミラは振り返って、小さく手を振った。"
    return
