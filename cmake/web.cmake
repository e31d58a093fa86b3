# What the browser build (Emscripten) needs beyond the compiler: the one JSON header folder staged on
# its own (the system include folder must never be on Emscripten's include path, its C library headers
# would be taken for the browser's), exceptions on (the scene loader and the script runner catch) as
# WebAssembly's own (smaller and faster than exceptions emulated in JavaScript; every engine a phone
# runs has them, and so does node), and the same float rules as the native builds.
set(HAZINE_BUILD_TESTS OFF CACHE BOOL "" FORCE)
set(HAZINE_BUILD_BENCH OFF CACHE BOOL "" FORCE)
set(HAZINE_BUILD_DESKTOP OFF CACHE BOOL "" FORCE)

find_path(HAZINE_JSON_INCLUDE nlohmann/json.hpp PATHS /usr/include NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
if(NOT HAZINE_JSON_INCLUDE)
  message(FATAL_ERROR "nlohmann/json.hpp not found (install nlohmann-json3-dev)")
endif()
set(HAZINE_STAGED_INCLUDE ${CMAKE_BINARY_DIR}/staged-include)
file(COPY ${HAZINE_JSON_INCLUDE}/nlohmann DESTINATION ${HAZINE_STAGED_INCLUDE})
add_library(hazine_json INTERFACE)
target_include_directories(hazine_json SYSTEM INTERFACE ${HAZINE_STAGED_INCLUDE})
add_library(nlohmann_json::nlohmann_json ALIAS hazine_json)

# libc++ 13 has the coroutines only under std::experimental, which clang 14 calls deprecated.
add_compile_options(-fwasm-exceptions -Wno-deprecated-experimental-coroutine)
add_link_options(-fwasm-exceptions)

# Emscripten's link step runs its JavaScript optimizers under the system's node, whose packages (acorn)
# Debian keeps in /usr/share/nodejs.
set_property(GLOBAL PROPERTY RULE_LAUNCH_LINK "${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs")
