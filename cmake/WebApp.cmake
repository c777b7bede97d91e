# The browser build of bridgeherd (included from app/CMakeLists.txt): build/web/ holds index.html,
# bridgeherd.js, bridgeherd.wasm and bridgeherd.data (the asset folder, the UI font and the
# showcase's example bundles, preloaded into the page's file system before main runs).
set(BH_WEB_OUTPUT "${CMAKE_BINARY_DIR}/page" CACHE PATH "Folder of the page (scripts/web: build/web)")
set(web_host "${CMAKE_SOURCE_DIR}/platform/host/web")
set(ui_font /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf)
# The CJK fallback face stays out of the first download: the page fetches it when a text needs it.
set(cjk_font /usr/share/fonts/truetype/wqy/wqy-microhei.ttc)

set_target_properties(bridgeherd PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${BH_WEB_OUTPUT}" SUFFIX ".js")
set_property(TARGET bridgeherd PROPERTY COMPILE_DEFINITIONS BH_SHOWCASE_BUNDLES="/showcase-bundles/Linux")
set_source_files_properties(AssetFolder.cpp PROPERTIES COMPILE_DEFINITIONS BH_SOURCE_ASSETS="/assets")
target_link_options(bridgeherd PRIVATE
  -sENVIRONMENT=web -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB
  -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
  -sEXIT_RUNTIME=0 -sINVOKE_RUN=1
  "-sEXPORTED_RUNTIME_METHODS=['FS','IDBFS','ENV','addRunDependency','removeRunDependency']"
  "-sEXPORTED_FUNCTIONS=['_main','_malloc','_free']"
  -lidbfs.js -lwebsocket.js
  "--js-library=${web_host}/library_bridgeherd.js"
  "--preload-file=${CMAKE_SOURCE_DIR}/assets/resources@/assets/resources"
  "--preload-file=${CMAKE_SOURCE_DIR}/assets/scenes@/assets/scenes"
  "--preload-file=${ui_font}@${ui_font}"
  "--preload-file=${CMAKE_BINARY_DIR}/showcase-bundles/Linux@/showcase-bundles/Linux")
set_property(TARGET bridgeherd APPEND PROPERTY LINK_DEPENDS "${web_host}/library_bridgeherd.js")

# The page of our own (emscripten's HTML shell needs a minifier Debian leaves out).
add_custom_command(TARGET bridgeherd POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E copy "${web_host}/index.html" "${BH_WEB_OUTPUT}/index.html"
  COMMAND ${CMAKE_COMMAND} -E copy "${web_host}/page.js" "${BH_WEB_OUTPUT}/page.js"
  COMMAND ${CMAKE_COMMAND} -E make_directory "${BH_WEB_OUTPUT}/fonts"
  COMMAND ${CMAKE_COMMAND} -E copy "${cjk_font}" "${BH_WEB_OUTPUT}/fonts/wqy-microhei.ttc")
