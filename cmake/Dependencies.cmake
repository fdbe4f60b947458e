find_package(PkgConfig REQUIRED)
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2 SDL2_image SDL2_mixer SDL2_ttf)
pkg_check_modules(CAIRO REQUIRED IMPORTED_TARGET cairo)
pkg_check_modules(FREETYPE REQUIRED IMPORTED_TARGET freetype2)
find_package(SQLite3 REQUIRED)
find_package(pugixml REQUIRED)
find_package(GTest REQUIRED)
find_package(Threads REQUIRED)

find_path(RAPIDJSON_INCLUDE_DIR rapidjson/document.h REQUIRED)
find_path(STB_INCLUDE_DIR stb_image_write.h PATH_SUFFIXES stb REQUIRED)
find_path(CHIPMUNK_INCLUDE_DIR chipmunk/chipmunk.h REQUIRED)
find_library(CHIPMUNK_LIBRARY chipmunk REQUIRED)
find_path(LAME_INCLUDE_DIR lame/lame.h REQUIRED)
find_library(LAME_LIBRARY mp3lame REQUIRED)

add_library(chipmunk::chipmunk UNKNOWN IMPORTED)
set_target_properties(chipmunk::chipmunk PROPERTIES
  IMPORTED_LOCATION ${CHIPMUNK_LIBRARY}
  INTERFACE_INCLUDE_DIRECTORIES ${CHIPMUNK_INCLUDE_DIR})

# The Java bridge is built wherever a JDK is found. CMake's own list of JDK folders stops
# before JDK 17, so with no JAVA_HOME given we look beside the javac on the PATH (Debian's
# /usr/bin/javac is a chain of links into /usr/lib/jvm/<jdk>/bin). No javac: no bridge.
if(NOT JAVA_HOME AND NOT DEFINED ENV{JAVA_HOME})
  find_program(FISH_JAVAC_ON_PATH javac)
  if(FISH_JAVAC_ON_PATH)
    get_filename_component(_fish_javac "${FISH_JAVAC_ON_PATH}" REALPATH)
    get_filename_component(_fish_jdk "${_fish_javac}" DIRECTORY)
    get_filename_component(_fish_jdk "${_fish_jdk}" DIRECTORY)
    if(EXISTS "${_fish_jdk}/include/jni.h")
      set(JAVA_HOME "${_fish_jdk}")
    endif()
    unset(_fish_javac)
    unset(_fish_jdk)
  endif()
endif()
find_package(JNI QUIET COMPONENTS JVM)
# The same JDK's java and javac run the contract test.
find_package(Java QUIET COMPONENTS Runtime Development)
if(JNI_FOUND)
  # The JVM that loads the game's library supplies every JNI symbol; linking libjvm would
  # only drag the whole VM into every executable and test of the tree.
  set(JNI_LIBRARIES "")
  message(STATUS "Java bridge: JNI headers from ${JAVA_INCLUDE_PATH}")
else()
  message(STATUS "Java bridge: no JDK found, the JNI library and its contract test are left out")
endif()
