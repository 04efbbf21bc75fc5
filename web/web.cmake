# The web page and the node build of the game, under emscripten.
#
# nidrel.html, .js, .wasm, .data: the page. Its waits give the browser its
# turn (Asyncify); the default rounds are preloaded into /game, the table
# kept in the browser's IndexedDB.
set(WEB_DIR ${CMAKE_SOURCE_DIR}/web)
set_target_properties(nidrel PROPERTIES SUFFIX ".html")
target_link_options(nidrel PRIVATE
  -sASYNCIFY=1 "-sASYNCIFY_IMPORTS=['js_wait']" -sASYNCIFY_STACK_SIZE=65536
  -sEXIT_RUNTIME=1 -sFORCE_FILESYSTEM=1 -sALLOW_MEMORY_GROWTH=1 -lidbfs.js
  # Debian's emcc calls htmlmin wrongly; the page is small as written.
  -sMINIFY_HTML=0
  "-sEXPORTED_RUNTIME_METHODS=['FS']"
  "SHELL:--shell-file ${WEB_DIR}/nidrel.html" "SHELL:--pre-js ${WEB_DIR}/page.js"
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/data@/game"
  "SHELL:--exclude-file *hiscores.dat*" "SHELL:--exclude-file *.doc" "SHELL:--exclude-file *.png")
# The rounds are packed at link time: an edited room or maze links the page again.
file(GLOB WEB_ROUND_FILES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/data/*)
set_property(TARGET nidrel APPEND PROPERTY LINK_DEPENDS ${WEB_DIR}/nidrel.html ${WEB_DIR}/page.js
             ${WEB_ROUND_FILES})

# nidrel-node.js: the same game for node, for the headless driver: the real
# file system and environment, the command line, the exit status.
add_executable(nidrel-node src/frame/main.cpp)
target_link_libraries(nidrel-node PRIVATE nidrel_game)
target_link_options(nidrel-node PRIVATE
  -sENVIRONMENT=node -sNODERAWFS=1 -sEXIT_RUNTIME=1 -sALLOW_MEMORY_GROWTH=1
  "SHELL:--pre-js ${WEB_DIR}/node.js")
set_property(TARGET nidrel-node APPEND PROPERTY LINK_DEPENDS ${WEB_DIR}/node.js)
