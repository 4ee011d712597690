# game_page_files.cmake -- the game page's files in web/: the page the web build serves beside the
# engine, and the page murvo-pack web publishes with a game
set(MURVO_GAME_PAGE_FILES index.html data_folder.js devices.js dropped_levels.js engine_files.js engine_runner.js
  favicon.svg game_file.js map_link.js picture_fit.js publish_files.js settings_panel.js share_run.js sound_button.js
  touch_controls.js)
