# The browser build, included by the top CMakeLists.txt under Emscripten's toolchain (preset web).
#
# Outputs in the build folder:
#   page/            what a web server serves: index.html, frontline.{js,wasm,data}, the web app
#                    manifest, icons and the service worker (with .gz beside each for the server),
#                    and assets/, what the game fetches on first use (the units' figures)
#   frontline-node.js (+ .wasm)   the same program for node, for the command-line tools (simulate)
#
# FL_WEB_LIBS is the prefix tools/web/build-libs.sh made; FL_NATIVE_ASSETS_DIR the native build's
# generated assets, packaged as they are (the generators are native tools, not built here).
set(FL_WEB_LIBS "" CACHE PATH "wasm libraries made by tools/web/build-libs.sh")
set(FL_NATIVE_ASSETS_DIR "" CACHE PATH "the native build's generated assets folder")
if(NOT EXISTS "${FL_WEB_LIBS}/.complete")
  message(FATAL_ERROR "FL_WEB_LIBS (${FL_WEB_LIBS}) holds no wasm libraries; build with ./dev web")
endif()
find_program(FL_PYTHON3 NAMES python3 PATHS /usr/bin NO_DEFAULT_PATH)
if(NOT FL_PYTHON3)
  message(FATAL_ERROR "the browser build needs Debian's python3 (with python3-fonttools)")
endif()

# 3.1.6's libc++ has the coroutines TS only (see engine/coroutine.h); exceptions are on, as the
# code relies on them.
add_compile_options(-fexceptions $<$<COMPILE_LANGUAGE:CXX>:-fcoroutines-ts>
  $<$<COMPILE_LANGUAGE:CXX>:-Wno-deprecated-experimental-coroutine>)
add_link_options(-fexceptions)

list(FILTER FL_SOURCES EXCLUDE REGEX "/src/engine/backend/sdl/run_windowed\\.cpp$")
list(FILTER FL_SOURCES EXCLUDE REGEX "/src/engine/render/font_lookup_fontconfig\\.cpp$")

add_library(frontline_lib STATIC ${FL_SOURCES})
target_include_directories(frontline_lib PUBLIC ${CMAKE_SOURCE_DIR}/src)
target_include_directories(frontline_lib SYSTEM PUBLIC ${FL_WEB_LIBS}/include ${FL_WEB_LIBS}/include/SDL2)
# Inside the program the content and the generated assets sit at /content and /assets of the
# packaged file system.
target_compile_definitions(frontline_lib PUBLIC
  FL_VERSION="${PROJECT_VERSION}"
  FL_SOURCE_DIR=""
  FL_ASSETS_DIR="/assets"
  FMT_HEADER_ONLY)
set(lib ${FL_WEB_LIBS}/lib)
target_link_libraries(frontline_lib PUBLIC
  ${lib}/libSDL2_ttf.a ${lib}/libSDL2_image.a ${lib}/libwebp.a ${lib}/libSDL2_mixer.a ${lib}/libSDL2.a ${lib}/libfreetype.a
  ${lib}/libsqlite3.a)

# The CJK font cut down to the characters the game can show.
set(web_tools ${CMAKE_SOURCE_DIR}/tools/web)
set(web_assets ${CMAKE_BINARY_DIR}/assets)
file(GLOB_RECURSE content_files CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/content/*)
file(GLOB_RECURSE text_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/*.cpp ${CMAKE_SOURCE_DIR}/src/*.h)
add_custom_command(
  OUTPUT ${web_assets}/fonts/ui.otf
  COMMAND ${FL_PYTHON3} ${web_tools}/subset_font.py --content ${CMAKE_SOURCE_DIR}/content
          --sources ${CMAKE_SOURCE_DIR}/src --out ${web_assets}/fonts/ui.otf
  DEPENDS ${web_tools}/subset_font.py ${content_files} ${text_sources}
  COMMENT "Subsetting the CJK font to the game's texts"
  VERBATIM)
add_custom_target(frontline_web_font DEPENDS ${web_assets}/fonts/ui.otf)

set(page ${CMAKE_BINARY_DIR}/page)
file(MAKE_DIRECTORY ${page})
set(preload
  --preload-file ${CMAKE_SOURCE_DIR}/content@/content
  --preload-file ${web_assets}@/assets)
# The native build's generated assets, made smaller for a phone's download (pack_assets.py).
set(FL_WEB_CACHE "" CACHE PATH "folder where packed assets are kept between builds (optional)")
set(packed ${CMAKE_BINARY_DIR}/packed-assets)
set(packed_stamp ${CMAKE_BINARY_DIR}/packed-assets.stamp)
set(native_asset_files "")
if(FL_NATIVE_ASSETS_DIR AND IS_DIRECTORY "${FL_NATIVE_ASSETS_DIR}")
  file(GLOB_RECURSE native_asset_files CONFIGURE_DEPENDS ${FL_NATIVE_ASSETS_DIR}/*)
endif()
set(cache_args "")
if(FL_WEB_CACHE)
  set(cache_args --cache ${FL_WEB_CACHE}/packed-assets)
endif()
add_custom_command(
  OUTPUT ${packed_stamp}
  COMMAND ${FL_PYTHON3} ${web_tools}/pack_assets.py --src "${FL_NATIVE_ASSETS_DIR}" --out ${packed}
          --later ${page}/assets ${cache_args} --stamp ${packed_stamp}
  DEPENDS ${web_tools}/pack_assets.py ${native_asset_files}
  COMMENT "Packing the generated assets for the browser"
  VERBATIM)
add_custom_target(frontline_web_assets DEPENDS ${packed_stamp})
file(MAKE_DIRECTORY ${packed})
list(APPEND preload --preload-file ${packed}@/assets)

string(JOIN " " preload_flags ${preload})

# The page's program.
add_executable(frontline ${CMAKE_SOURCE_DIR}/src/main.cpp)
target_link_libraries(frontline PRIVATE frontline_lib)
add_dependencies(frontline frontline_web_font frontline_web_assets)
set_target_properties(frontline PROPERTIES
  OUTPUT_NAME frontline SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY ${page}
  LINK_DEPENDS "${web_tools}/pre.js;${content_files};${packed_stamp};${web_assets}/fonts/ui.otf")
target_link_options(frontline PRIVATE
  -sENVIRONMENT=web
  -sALLOW_MEMORY_GROWTH=1
  -sINITIAL_MEMORY=67108864
  -sEXIT_RUNTIME=0
  -lidbfs.js
  "-sEXPORTED_RUNTIME_METHODS=['ccall']"
  "SHELL:--pre-js ${web_tools}/pre.js"
  # SDL2's audio needs two library functions kept (a list in a file: no "$" through the shell).
  "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${web_tools}/library_funcs.json"
  "SHELL:${preload_flags}")

# The page around it: index.html, manifest, icons, service worker, compressed copies.
add_custom_command(TARGET frontline POST_BUILD
  COMMAND ${FL_PYTHON3} ${web_tools}/package_page.py --page-src ${web_tools}/page --out ${page}
  COMMENT "Packaging the web page"
  VERBATIM)

# The command-line program under node, with the real file system: simulate and the other
# headless commands, as the native binary runs them.
add_executable(frontline_node ${CMAKE_SOURCE_DIR}/src/main.cpp)
target_link_libraries(frontline_node PRIVATE frontline_lib)
set_target_properties(frontline_node PROPERTIES OUTPUT_NAME frontline-node SUFFIX ".js")
target_link_options(frontline_node PRIVATE
  -sENVIRONMENT=node
  -sNODERAWFS=1
  -sEXIT_RUNTIME=1
  -sALLOW_MEMORY_GROWTH=1
  # node has fetch, which this loader would try on a file path: compile from the file at once.
  -sWASM_ASYNC_COMPILATION=0
  "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${web_tools}/library_funcs.json")
