# The web game, built with emscripten (see the "web" preset): the engine, the
# game, the renderer (platform/gl) and audio device (platform/openal) the
# desktop uses too, with the browser's canvas for glyphs, localStorage for the
# store and the html5 API for events (platform/web). Nothing of platform/sdl
# or platform/sqlite. Nothing is fetched: no emscripten ports.
# Built for size: a first visit downloads the whole wasm before its first
# frame, and the browser's GL, not the game's code, is most of a frame. -Oz
# over the whole program (-flto); glm's small functions always inlined (the
# frame's vector maths is most of the code's time, and calls to them cost
# twice that); the link at -Os, which keeps libc's fast memcpy (-Oz links a
# byte loop). No fast-math: a replay of the page's play must hash alike.
foreach(lang C CXX)
  set(CMAKE_${lang}_FLAGS_RELEASE "-Oz -flto -DNDEBUG")
endforeach()
add_link_options(-Os)  # after the -Oz above: the last level wins
set(WEB_INCLUDE ${CMAKE_SOURCE_DIR}/platform/web/include)
# The toolchain's libc++ lacks std coroutine names and bit_cast.
add_compile_options(-isystem ${WEB_INCLUDE} -include ${WEB_INCLUDE}/web_compat.h
  -Wno-deprecated-experimental-coroutine
  # clang 14 only; the physics code ands its comparisons without short cuts on purpose.
  -Wno-bitwise-instead-of-logical)

nursery_sources(PLATFORM_SRC platform platform/core platform/tween platform/physics platform/anim
  platform/ui platform/audio platform/haptics platform/render platform/headless)
include(cmake/BuildIdentityTarget.cmake)
add_library(platform STATIC ${PLATFORM_SRC} ${BUILD_IDENTITY_CPP})
add_dependencies(platform build_identity)
target_include_directories(platform PUBLIC ${CMAKE_SOURCE_DIR})
target_compile_definitions(platform PUBLIC GLM_FORCE_XYZW_ONLY GLM_ENABLE_EXPERIMENTAL GLM_FORCE_INLINE)
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/stbinc)
if(NOT EXISTS ${CMAKE_BINARY_DIR}/stbinc/stb_image_write.h)
  file(CREATE_LINK /usr/include/stb/stb_image_write.h ${CMAKE_BINARY_DIR}/stbinc/stb_image_write.h SYMBOLIC)
endif()
target_include_directories(platform PRIVATE ${CMAKE_BINARY_DIR}/stbinc)
# Header-only libraries from the Debian packages, without the rest of /usr/include.
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/sysinc)
foreach(lib glm nlohmann)
  if(EXISTS /usr/include/${lib} AND NOT EXISTS ${CMAKE_BINARY_DIR}/sysinc/${lib})
    file(CREATE_LINK /usr/include/${lib} ${CMAKE_BINARY_DIR}/sysinc/${lib} SYMBOLIC)
  endif()
endforeach()
target_include_directories(platform SYSTEM PUBLIC ${CMAKE_BINARY_DIR}/sysinc)

nursery_sources(GAME_SRC shell player supplies nursery families economy content)
add_library(game STATIC ${GAME_SRC} ${CMAKE_SOURCE_DIR}/cmake/empty.cpp)
target_link_libraries(game PUBLIC platform)

nursery_sources(GL_SRC platform/gl)
list(REMOVE_ITEM GL_SRC ${CMAKE_SOURCE_DIR}/platform/gl/GlWarmUp.cpp)  # EGL, desktop only
add_library(gl STATIC ${GL_SRC})
target_link_libraries(gl PUBLIC platform)
nursery_sources(OPENAL_SRC platform/openal)
add_library(openal STATIC ${OPENAL_SRC})
target_link_libraries(openal PUBLIC platform)
file(GLOB WEB_OWN CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/platform/web/*.cpp)
add_library(web STATIC ${WEB_OWN})
target_link_libraries(web PUBLIC gl openal)

add_executable(nursery ${CMAKE_SOURCE_DIR}/app/web/main.cpp)
set_property(TARGET nursery APPEND PROPERTY LINK_DEPENDS ${CMAKE_SOURCE_DIR}/platform/web/no_files.js)
target_link_libraries(nursery PRIVATE game web)
set_target_properties(nursery PROPERTIES OUTPUT_NAME nursery SUFFIX .js)
# No file system in the page (the store is localStorage, a recording stays in
# memory): emscripten's would be 50 KB of the script, for nothing. The calls
# on files fail honestly instead (platform/web/no_files.js).
target_link_options(nursery PRIVATE -sUSE_WEBGL2=1 -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
  -sALLOW_MEMORY_GROWTH=1 -sEXIT_RUNTIME=0 -sENVIRONMENT=web -sFILESYSTEM=0
  --js-library ${CMAKE_SOURCE_DIR}/platform/web/no_files.js -lopenal -lhtml5.js
  "-sEXPORTED_FUNCTIONS=_main,_malloc,_free,_nursery_web_flush,_nursery_web_give_up,_nursery_web_probe,_nursery_web_recording,_nursery_web_frames_drawn"
  "-sEXPORTED_RUNTIME_METHODS=UTF8ToString,stringToUTF8,lengthBytesUTF8")
# The page around it, installable and offline, with compressed copies of
# each file (scripts/web-package.py); it takes the icons the desktop build's
# nursery-icons drew into drawn-icons/ (scripts/build-web.sh runs it first).
add_custom_target(webapp ALL
  COMMAND python3 ${CMAKE_SOURCE_DIR}/scripts/web-package.py ${CMAKE_SOURCE_DIR}/platform/web/shell
          $<TARGET_FILE_DIR:nursery>
  VERBATIM)
add_dependencies(webapp nursery)
