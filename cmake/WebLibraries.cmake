# The browser build's libraries (emcmake; scripts/web.sh passes the folders). SDL2, Bullet and
# Recast/Detour are built from their Debian source packages into CITYGAME_WEB_DEPS; GL is the
# browser's WebGL 2 (OpenGL ES 3.0); nlohmann-json and stb are Debian's headers, stb's
# implementations compiled here (web/stb.c) as Debian's libstb does on the desktop.
if(NOT CITYGAME_WEB_DEPS OR NOT CITYGAME_WEB_BAKED)
  message(FATAL_ERROR "the browser build is made by scripts/web.sh (CITYGAME_WEB_DEPS, CITYGAME_WEB_BAKED)")
endif()
list(APPEND CMAKE_FIND_ROOT_PATH ${CITYGAME_WEB_DEPS})

# Ours, not the stub in emscripten's own sysroot (which asks for its downloadable port).
find_package(SDL2 CONFIG REQUIRED PATHS "${CITYGAME_WEB_DEPS}" NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
find_path(BULLET_INCLUDE_DIR btBulletDynamicsCommon.h PATH_SUFFIXES bullet REQUIRED)
find_library(BULLET_DYNAMICS_LIB BulletDynamics REQUIRED)
find_library(BULLET_COLLISION_LIB BulletCollision REQUIRED)
find_library(BULLET_MATH_LIB LinearMath REQUIRED)
find_path(RECAST_INCLUDE_DIR Recast.h PATH_SUFFIXES recastnavigation REQUIRED)
find_library(RECAST_LIB Recast REQUIRED)
find_library(DETOUR_LIB Detour REQUIRED)
find_library(DETOUR_CROWD_LIB DetourCrowd REQUIRED)
find_library(DETOUR_TILECACHE_LIB DetourTileCache REQUIRED)

# Debian's header-only libraries, seen through a folder of their own (never all of /usr/include,
# whose C library headers are the host's).
set(host_headers "${CMAKE_BINARY_DIR}/host-headers")
file(MAKE_DIRECTORY ${host_headers})
foreach(dir nlohmann stb)
  file(CREATE_LINK /usr/include/${dir} ${host_headers}/${dir} SYMBOLIC)
endforeach()
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json SYSTEM INTERFACE ${host_headers})
add_library(citygame_web_stb STATIC ${CMAKE_SOURCE_DIR}/web/stb.c)
target_include_directories(citygame_web_stb SYSTEM PUBLIC ${host_headers})
target_compile_options(citygame_web_stb PRIVATE -w)

add_library(citygame_web_bullet INTERFACE)
target_include_directories(citygame_web_bullet SYSTEM INTERFACE ${BULLET_INCLUDE_DIR})
target_link_libraries(citygame_web_bullet INTERFACE ${BULLET_DYNAMICS_LIB} ${BULLET_COLLISION_LIB} ${BULLET_MATH_LIB})
# SDL's emscripten back end calls helpers of emscripten's JS library that its own port would
# have asked for; their names start with "$", so they come from a file (the build's shell lines
# would mangle them).
target_link_options(SDL2::SDL2-static INTERFACE "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_SOURCE_DIR}/web/sdl_js_helpers.json")
add_library(citygame_web_gl INTERFACE)
target_link_options(citygame_web_gl INTERFACE "-sMIN_WEBGL_VERSION=2" "-sMAX_WEBGL_VERSION=2")
# No threads in the page (they would need cross-origin isolation); the engine never starts one
# there (hardware_concurrency is 1).
add_library(Threads::Threads INTERFACE IMPORTED)

set(citygame_library_Bullet citygame_web_bullet)
set(citygame_library_Recast ${DETOUR_CROWD_LIB} ${DETOUR_TILECACHE_LIB} ${DETOUR_LIB} ${RECAST_LIB})
set(citygame_library_SDL SDL2::SDL2)
set(citygame_library_GL citygame_web_gl)
set(citygame_library_stb citygame_web_stb)

# What the emscripten's C++ library lacks of C++20 (web/compat/coroutine).
include_directories(SYSTEM ${CMAKE_SOURCE_DIR}/web/compat)
add_compile_options(-Wno-deprecated-experimental-coroutine)  # the shim hands clang the experimental names

# The game throws and catches (bad data, missing files). Emscripten's JS-based exceptions, not
# WebAssembly's own: those run C++ destructors for the exception the browser platform throws to
# leave main with its stack kept (emscripten_set_main_loop), which would destroy the engine.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)

# No shared libraries in the page: the modules are static and linked whole (citygame_runtime).
set(citygame_module_kind STATIC)
set(citygame_other_platform_sources "engine/platform/DesktopPlatform.cpp")

# Where the page's packed file system holds the committed content and the natively baked levels.
set(CITYGAME_WEB_CONTENT_MOUNT "/content")
set(CITYGAME_WEB_BAKED_MOUNT "/baked")
