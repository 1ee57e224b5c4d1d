# The desktop build's libraries, all from Debian's packages.
find_package(PkgConfig REQUIRED)
find_package(nlohmann_json 3.11 CONFIG REQUIRED)
find_package(SDL2 CONFIG REQUIRED)
pkg_check_modules(BULLET REQUIRED IMPORTED_TARGET bullet)
pkg_check_modules(GLES REQUIRED IMPORTED_TARGET glesv2)
pkg_check_modules(STB REQUIRED IMPORTED_TARGET stb)
find_path(RECAST_INCLUDE_DIR Recast.h PATH_SUFFIXES recastnavigation REQUIRED)
find_library(RECAST_LIB Recast REQUIRED)
find_library(DETOUR_LIB Detour REQUIRED)
find_library(DETOUR_CROWD_LIB DetourCrowd REQUIRED)
find_library(DETOUR_TILECACHE_LIB DetourTileCache REQUIRED)
find_package(Threads REQUIRED)

# The libraries a module map line may name, and their link targets.
set(citygame_library_Bullet PkgConfig::BULLET)
set(citygame_library_Recast ${DETOUR_CROWD_LIB} ${DETOUR_TILECACHE_LIB} ${DETOUR_LIB} ${RECAST_LIB})
set(citygame_library_SDL SDL2::SDL2)
set(citygame_library_GL PkgConfig::GLES)
set(citygame_library_stb PkgConfig::STB)

# Modules are shared libraries (see citygame_runtime); the browser platform's file is not built.
set(citygame_module_kind SHARED)
set(citygame_other_platform_sources "engine/platform/WebPlatform.cpp")
