# The browser build (emcmake, make web): the same layers as the native build, with the
# libraries scripts/web-deps built for emscripten under BIMBOP_WEB_PREFIX, linked into one page
# program. The native-only sources (libcurl's transport and URL parser, the command line, the
# level checker) stay out; app/web defines what they provide in the browser.
set(BIMBOP_WEB_PREFIX "" CACHE PATH "Where scripts/web-deps installed the web libraries")
if(NOT BIMBOP_WEB_PREFIX)
    message(FATAL_ERROR "BIMBOP_WEB_PREFIX is not set: run scripts/web-deps (make web does)")
endif()
list(APPEND CMAKE_FIND_ROOT_PATH ${BIMBOP_WEB_PREFIX})

# Exceptions (the default aborts at the first throw), threads for the upload worker, and tail
# calls for the coroutines' symmetric transfer.
set(web_flags -fexceptions -pthread -mtail-call)
# The coroutine names under std::experimental are deprecated in clang 14, but libc++ 13 has
# no others.
add_compile_options(-Wno-deprecated-experimental-coroutine)
# EM_ASM names its arguments $0, $1...
set_property(SOURCE ${PROJECT_SOURCE_DIR}/src/app/web/web_main.cpp APPEND PROPERTY COMPILE_OPTIONS
    -Wno-dollar-in-identifier-extension)
add_compile_options(${web_flags})
add_link_options(${web_flags})
# libc++ 13 has coroutines only as <experimental/coroutine>: app/web/compat/coroutine gives
# them their standard names.
include_directories(BEFORE SYSTEM ${PROJECT_SOURCE_DIR}/src/app/web/compat)
include_directories(SYSTEM ${BIMBOP_WEB_PREFIX}/include)
# Ahead of emscripten's own SDL 1 headers, which emcc puts on every system include path.
include_directories(BEFORE ${BIMBOP_WEB_PREFIX}/include/SDL2)
include_directories(SYSTEM ${BIMBOP_WEB_PREFIX}/include/freetype2)
# nlohmann/json is headers only: Debian's package's, through a folder that holds nothing else
# (the system's include folder would shadow emscripten's C library).
find_path(BIMBOP_JSON_HEADERS nlohmann/json.hpp PATHS /usr/include NO_CMAKE_FIND_ROOT_PATH REQUIRED)
file(MAKE_DIRECTORY ${PROJECT_BINARY_DIR}/json-headers)
file(CREATE_LINK ${BIMBOP_JSON_HEADERS}/nlohmann ${PROJECT_BINARY_DIR}/json-headers/nlohmann
    SYMBOLIC)
include_directories(SYSTEM ${PROJECT_BINARY_DIR}/json-headers)

find_package(box2d REQUIRED)
set(web_libraries ${BIMBOP_WEB_PREFIX}/lib)

# A public page must not carry AppsFlyer's server-to-server key: the web build has none by
# default (app/web logs why that client is off).
set(ANALYTICS_APPSFLYER_DEFAULT_KEY "" CACHE STRING
    "AppsFlyer developer key that new analytics settings records start with")
set(BIMBOP_ADS_GAME_ID "3715829" CACHE STRING
    "The advertising SDK's game identifier (seven decimal digits)")

function(bimbop_web_layer name folder)
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/${folder}/*.cpp)
    foreach(excluded IN LISTS ARGN)
        list(FILTER sources EXCLUDE REGEX "${excluded}")
    endforeach()
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    if(IS_DIRECTORY ${PROJECT_SOURCE_DIR}/src/${folder}/include)
        target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src/${folder}/include)
    endif()
    target_link_libraries(${name} PRIVATE bimbop_warnings)
endfunction()

bimbop_web_layer(bimbop_engine engine)
target_compile_definitions(bimbop_engine PUBLIC BIMBOP_PRODUCT_NAME="${BIMBOP_PRODUCT_NAME}"
    BIMBOP_VERSION="${PROJECT_VERSION}")
target_link_libraries(bimbop_engine PUBLIC box2d::box2d)
set(BIMBOP_DEFAULT_ASSETS_DIR /assets)
set(BIMBOP_DEFAULT_LOCALE_DIR /locale)
configure_file(${PROJECT_SOURCE_DIR}/src/engine/platform/default_assets_root.cpp.in
    ${PROJECT_BINARY_DIR}/build_tree_assets/default_assets_root.cpp @ONLY)
target_sources(bimbop_engine PRIVATE ${PROJECT_BINARY_DIR}/build_tree_assets/default_assets_root.cpp)

bimbop_web_layer(bimbop_sdk sdk "/curl_transport\\.cpp$" "/endpoint_url_curl\\.cpp$")
target_link_libraries(bimbop_sdk PUBLIC bimbop_engine)
bimbop_web_layer(bimbop_analytics analytics)
target_link_libraries(bimbop_analytics PUBLIC bimbop_sdk)
foreach(level ANALYTICS_LOG ANALYTICS_WARNING ANALYTICS_ERROR ANALYTICS_EXCEPTION)
    target_compile_definitions(bimbop_analytics PUBLIC ${level})
endforeach()
set_property(SOURCE ${PROJECT_SOURCE_DIR}/src/analytics/analytics_module_settings.cpp APPEND
    PROPERTY COMPILE_DEFINITIONS
    ANALYTICS_APPSFLYER_DEFAULT_KEY="${ANALYTICS_APPSFLYER_DEFAULT_KEY}")
bimbop_web_layer(bimbop_game game)
target_compile_definitions(bimbop_game PUBLIC BIMBOP_ADS_GAME_ID="${BIMBOP_ADS_GAME_ID}")
target_link_libraries(bimbop_game PUBLIC bimbop_analytics)
bimbop_web_layer(bimbop_puzzles puzzles)
target_link_libraries(bimbop_puzzles PUBLIC bimbop_game)
# The page plays the game: the scene helpers, the text measuring and the window's drawing,
# input and sound, with the browser's loop in app/web.
bimbop_web_layer(bimbop_app app "/app/command_line/" "/app/level_checker/" "/app/main\\.cpp$"
    "/app/web/web_main\\.cpp$"
    "/app/desktop/(play_command|play_session|desktop_loop|level_shot)\\.cpp$")
target_link_libraries(bimbop_app PUBLIC bimbop_puzzles)
target_compile_definitions(bimbop_app PRIVATE BIMBOP_SOUNDS_DIR="/sounds")

add_executable(bimbop ${PROJECT_SOURCE_DIR}/src/app/web/web_main.cpp)
set_target_properties(bimbop PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/page)
target_link_libraries(bimbop PRIVATE bimbop_warnings -Wl,--start-group bimbop_app bimbop_puzzles
    bimbop_game bimbop_analytics bimbop_sdk bimbop_engine -Wl,--end-group
    ${web_libraries}/libSDL2_ttf.a ${web_libraries}/libfreetype.a
    ${web_libraries}/libSDL2_image.a ${web_libraries}/libSDL2_mixer.a ${web_libraries}/libSDL2.a
    ${web_libraries}/libboost_locale.a ${web_libraries}/libsqlite3.a box2d::box2d)
# What the page loads besides the program: the scenes, art, fonts and settings, the compiled
# catalogues, the sound cues and the music loops, in one package file.
find_program(BIMBOP_MSGFMT msgfmt REQUIRED)
include(${PROJECT_SOURCE_DIR}/cmake/catalogues.cmake)
include(${PROJECT_SOURCE_DIR}/cmake/sounds.cmake)
file(GLOB catalogue_sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/assets/locale/*/bimbop.po)
set(package_root ${PROJECT_BINARY_DIR}/package)
set(compiled_catalogues "")
foreach(source IN LISTS catalogue_sources)
    get_filename_component(folder ${source} DIRECTORY)
    get_filename_component(language ${folder} NAME)
    set(compiled ${package_root}/locale/${language}/LC_MESSAGES/bimbop.mo)
    bimbop_compile_catalogue(${source} ${compiled})
    list(APPEND compiled_catalogues ${compiled})
endforeach()
bimbop_make_sounds(${package_root}/sounds sound_files)
add_custom_target(bimbop_package_files DEPENDS ${compiled_catalogues} ${sound_files})
add_dependencies(bimbop bimbop_package_files)
target_link_options(bimbop PRIVATE
    -sENVIRONMENT=web,worker -sPTHREAD_POOL_SIZE=4 -sALLOW_MEMORY_GROWTH=1
    -sINITIAL_MEMORY=134217728 -sFORCE_FILESYSTEM=1 -lidbfs.js -sEXIT_RUNTIME=0
    -sEXPORTED_RUNTIME_METHODS=FS,IDBFS,ccall,UTF8ToString,addRunDependency,removeRunDependency -sEXPORTED_FUNCTIONS=_main,_malloc,_free
    -sMAX_WEBGL_VERSION=2 -O2
    "SHELL:--preload-file ${PROJECT_SOURCE_DIR}/assets@/assets"
    "SHELL:--preload-file ${package_root}/locale@/locale"
    "SHELL:--preload-file ${package_root}/sounds@/sounds"
    "SHELL:--js-library ${PROJECT_SOURCE_DIR}/src/app/web/browser_library.js")
set_property(TARGET bimbop APPEND PROPERTY LINK_DEPENDS
    ${PROJECT_SOURCE_DIR}/src/app/web/browser_library.js)
