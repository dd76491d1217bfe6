# The browser build, configured with emcmake (scripts/web-build.sh does it):
# the game's libraries come from MB_WEB_PREFIX, where scripts/web-deps.sh
# built them from Debian's sources with the browser compiler. The targets
# are the ones the desktop build gets from pkg-config, so the engine, the
# game and the executable build unchanged.
set(MB_WEB_PREFIX "" CACHE PATH "Prefix holding the browser builds of SDL2 and friends (scripts/web-deps.sh)")
if(NOT EXISTS "${MB_WEB_PREFIX}/lib/libSDL2.a")
  message(FATAL_ERROR "MB_WEB_PREFIX (\"${MB_WEB_PREFIX}\") holds no browser SDL2: run scripts/web-deps.sh")
endif()

function(mb_web_library target)
  add_library(${target} INTERFACE IMPORTED GLOBAL)
  set(libs)
  foreach(name ${ARGN})
    list(APPEND libs "${MB_WEB_PREFIX}/lib/lib${name}.a")
  endforeach()
  set_target_properties(${target} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES
                        "${MB_WEB_PREFIX}/include;${MB_WEB_PREFIX}/include/SDL2" INTERFACE_LINK_LIBRARIES "${libs}")
endfunction()
mb_web_library(PkgConfig::SDL2 SDL2)
mb_web_library(PkgConfig::SDL2_IMAGE SDL2_image)
mb_web_library(PkgConfig::SDL2_MIXER SDL2_mixer)
mb_web_library(PkgConfig::SDL2_TTF SDL2_ttf freetype)
mb_web_library(PkgConfig::TINYXML2 tinyxml2)
mb_web_library(nlohmann_json::nlohmann_json)
# No threads in the browser build: the PNG writer's bands run one after the
# other (a thread cannot be started, and one core is all it reports).
add_library(Threads::Threads INTERFACE IMPORTED GLOBAL)
set(ZLIB_INCLUDE_DIR "${MB_WEB_PREFIX}/include" CACHE PATH "" FORCE)
set(ZLIB_LIBRARY "${MB_WEB_PREFIX}/lib/libz.a" CACHE FILEPATH "" FORCE)
find_package(ZLIB REQUIRED)
set(PNG_PNG_INCLUDE_DIR "${MB_WEB_PREFIX}/include" CACHE PATH "" FORCE)
set(PNG_LIBRARY "${MB_WEB_PREFIX}/lib/libpng16.a" CACHE FILEPATH "" FORCE)
find_package(PNG REQUIRED)

# Parse errors in scene files are caught as exceptions.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)

# The page's files: the executable's .js and .wasm beside the page itself.
function(mb_web_page target)
  set_target_properties(${target} PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/page)
  target_link_options(${target} PRIVATE
    -sENVIRONMENT=web
    -sALLOW_MEMORY_GROWTH=1
    -sINITIAL_MEMORY=134217728
    -sFORCE_FILESYSTEM=1
    -sFULL_ES2=1
    -sEXIT_RUNTIME=0
    -lidbfs.js
    # The compiler's page functions SDL's sound calls (a file: the names
    # start with a dollar sign, which the build tool would escape).
    -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_SOURCE_DIR}/web/page-functions.json
    "-sEXPORTED_RUNTIME_METHODS=['FS','IDBFS','addRunDependency','removeRunDependency','ccall']"
    "-sEXPORTED_FUNCTIONS=['_main','_malloc','_free']")
  foreach(file index.html page.js more.html rate.html)
    configure_file(${CMAKE_SOURCE_DIR}/web/${file} ${CMAKE_BINARY_DIR}/page/${file} COPYONLY)
  endforeach()
endfunction()
