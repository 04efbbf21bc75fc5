# The web page and the node build of the game, under emscripten.
#
# nidrel.html, .js, .wasm, .data: the page. The game is a factory
# (createNidrel) that page.js, appended to nidrel.js, calls for every game;
# game.js runs inside each instance. Its waits give the browser its turn
# (Asyncify); the default rounds are preloaded into /game. Beside them: the
# manifest, the icons, the manual and the service worker that keeps them all
# for playing offline.
set(WEB_DIR ${CMAKE_SOURCE_DIR}/web)
set(WEB_OUT ${CMAKE_BINARY_DIR})
set_target_properties(nidrel PROPERTIES SUFFIX ".html")
target_link_options(nidrel PRIVATE
  -sASYNCIFY=1 "-sASYNCIFY_IMPORTS=['js_wait']" -sASYNCIFY_STACK_SIZE=65536
  -sMODULARIZE=1 -sEXPORT_NAME=createNidrel
  -sEXIT_RUNTIME=1 -sFORCE_FILESYSTEM=1 -sALLOW_MEMORY_GROWTH=1
  # Debian's emcc calls htmlmin wrongly; the page is small as written.
  -sMINIFY_HTML=0
  "SHELL:--shell-file ${WEB_DIR}/nidrel.html" "SHELL:--pre-js ${WEB_DIR}/game.js"
  "SHELL:--extern-post-js ${WEB_DIR}/page.js"
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/data@/game"
  "SHELL:--exclude-file *hiscores.dat*" "SHELL:--exclude-file *.doc" "SHELL:--exclude-file *.png")
# The rounds are packed at link time: an edited room or maze links the page again.
file(GLOB WEB_ROUND_FILES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/data/*)
set_property(TARGET nidrel APPEND PROPERTY LINK_DEPENDS ${WEB_DIR}/nidrel.html ${WEB_DIR}/page.js
             ${WEB_DIR}/game.js ${WEB_ROUND_FILES})

# nidrel-node.js: the same game for node, for the headless driver: the real
# file system and environment, the command line, the exit status.
add_executable(nidrel-node src/frame/main.cpp)
target_link_libraries(nidrel-node PRIVATE nidrel_game)
target_link_options(nidrel-node PRIVATE
  -sENVIRONMENT=node -sNODERAWFS=1 -sEXIT_RUNTIME=1 -sALLOW_MEMORY_GROWTH=1
  "SHELL:--pre-js ${WEB_DIR}/node.js")
set_property(TARGET nidrel-node APPEND PROPERTY LINK_DEPENDS ${WEB_DIR}/node.js)

# The icons, made as the installed game's are, by the icon maker built for
# node and run in data/; its PNGs are compressed afterwards.
find_program(NODE node REQUIRED)
add_executable(nidrel-icons-node tools/icon/make_icons.cpp)
target_link_libraries(nidrel-icons-node PRIVATE nidrel_game)
target_link_options(nidrel-icons-node PRIVATE
  -sENVIRONMENT=node -sNODERAWFS=1 -sEXIT_RUNTIME=1 -sALLOW_MEMORY_GROWTH=1
  "SHELL:--pre-js ${WEB_DIR}/node.js")
set(WEB_ICONS)
foreach(size 32 64 128 256 512)
  list(APPEND WEB_ICONS icons/nidrel-${size}.png)
endforeach()
list(TRANSFORM WEB_ICONS PREPEND ${WEB_OUT}/ OUTPUT_VARIABLE WEB_ICON_PATHS)
add_custom_command(OUTPUT ${WEB_ICON_PATHS}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${WEB_OUT}/icons
  COMMAND ${NODE} $<TARGET_FILE:nidrel-icons-node> ${WEB_OUT}/icons
  COMMAND ${NODE} ${WEB_DIR}/pack_png.js ${WEB_ICON_PATHS}
  WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}/data
  DEPENDS nidrel-icons-node ${WEB_DIR}/pack_png.js ${CMAKE_SOURCE_DIR}/data/0.0 ${CMAKE_SOURCE_DIR}/data/image.0
  VERBATIM)

# The manifest, and the manual as a page of text.
add_custom_command(OUTPUT ${WEB_OUT}/nidrel.webmanifest ${WEB_OUT}/manual.txt
  COMMAND ${CMAKE_COMMAND} -E copy ${WEB_DIR}/nidrel.webmanifest ${WEB_OUT}/nidrel.webmanifest
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/data/nidrel.doc ${WEB_OUT}/manual.txt
  DEPENDS ${WEB_DIR}/nidrel.webmanifest ${CMAKE_SOURCE_DIR}/data/nidrel.doc
  VERBATIM)

# The service worker, whose version is a digest of the files it keeps.
set(WEB_KEPT nidrel.html nidrel.js nidrel.wasm nidrel.data nidrel.webmanifest manual.txt ${WEB_ICONS})
string(REPLACE ";" "," WEB_KEPT_ARGUMENT "${WEB_KEPT}")
add_custom_command(OUTPUT ${WEB_OUT}/sw.js
  COMMAND ${CMAKE_COMMAND} -DDIR=${WEB_OUT} -DTEMPLATE=${WEB_DIR}/sw.js.in "-DFILES=${WEB_KEPT_ARGUMENT}"
          -P ${WEB_DIR}/offline.cmake
  DEPENDS nidrel ${WEB_ICON_PATHS} ${WEB_OUT}/nidrel.webmanifest ${WEB_OUT}/manual.txt
          ${WEB_DIR}/sw.js.in ${WEB_DIR}/offline.cmake
  VERBATIM)
add_custom_target(nidrel-web-files ALL DEPENDS ${WEB_OUT}/sw.js)
