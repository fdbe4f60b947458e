# The browser build's libraries: static archives that scripts/web-deps.sh built with emcc
# from Debian's sources into FISH_WEB_DEPS. They are linked by path, never by -l names or
# pkg-config, which emcc would turn into its own downloading ports.
if(NOT FISH_WEB_DEPS OR NOT EXISTS "${FISH_WEB_DEPS}/.complete")
  message(FATAL_ERROR "FISH_WEB_DEPS must name the prefix that scripts/web-deps.sh prints")
endif()
set(_web_lib ${FISH_WEB_DEPS}/lib)

# SDL2 first among include folders: emcc's own include path carries SDL1 headers.
add_library(PkgConfig::SDL2 INTERFACE IMPORTED)
set_target_properties(PkgConfig::SDL2 PROPERTIES
  INTERFACE_INCLUDE_DIRECTORIES "${FISH_WEB_DEPS}/include/SDL2;${FISH_WEB_DEPS}/include"
  INTERFACE_LINK_LIBRARIES "${_web_lib}/libSDL2_ttf.a;${_web_lib}/libfreetype.a;${_web_lib}/libSDL2_mixer.a;${_web_lib}/libSDL2_image.a;${_web_lib}/libSDL2.a")

add_library(chipmunk::chipmunk STATIC IMPORTED)
set_target_properties(chipmunk::chipmunk PROPERTIES
  IMPORTED_LOCATION ${_web_lib}/libchipmunk.a INTERFACE_INCLUDE_DIRECTORIES ${FISH_WEB_DEPS}/include)
add_library(SQLite::SQLite3 STATIC IMPORTED)
set_target_properties(SQLite::SQLite3 PROPERTIES
  IMPORTED_LOCATION ${_web_lib}/libsqlite3.a INTERFACE_INCLUDE_DIRECTORIES ${FISH_WEB_DEPS}/include)
add_library(pugixml::pugixml STATIC IMPORTED)
set_target_properties(pugixml::pugixml PROPERTIES
  IMPORTED_LOCATION ${_web_lib}/libpugixml.a INTERFACE_INCLUDE_DIRECTORIES ${FISH_WEB_DEPS}/include)
# SDL's browser build has no threads; the game runs on one.
add_library(Threads::Threads INTERFACE IMPORTED)
set(RAPIDJSON_INCLUDE_DIR ${FISH_WEB_DEPS}/include)
set(JNI_FOUND FALSE)
unset(_web_lib)
