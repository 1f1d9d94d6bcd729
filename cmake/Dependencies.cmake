# Every dependency is a Debian 12 package installed by scripts/setup; nothing is downloaded here.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(SDL2 2.26 CONFIG REQUIRED)
find_package(OpenGL REQUIRED COMPONENTS OpenGL EGL)
find_package(OpenAL REQUIRED)
find_package(SQLite3 REQUIRED)
find_package(CURL REQUIRED)
find_package(pugixml CONFIG REQUIRED)
find_package(glm CONFIG REQUIRED)
find_package(nlohmann_json CONFIG REQUIRED)
find_package(CLI11 CONFIG REQUIRED)
find_package(GTest CONFIG)
find_package(benchmark CONFIG)

pkg_check_modules(EPOXY REQUIRED IMPORTED_TARGET epoxy)
pkg_check_modules(BULLET REQUIRED IMPORTED_TARGET bullet)
pkg_check_modules(STB REQUIRED IMPORTED_TARGET stb)
pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
pkg_check_modules(IMGUI REQUIRED IMPORTED_TARGET imgui)

# Recast/Detour ships no CMake or pkg-config files.
find_path(RECAST_INCLUDE_DIR Recast.h PATH_SUFFIXES recastnavigation REQUIRED)
find_library(RECAST_LIBRARY Recast REQUIRED)
find_library(DETOUR_LIBRARY Detour REQUIRED)
find_library(DETOUR_CROWD_LIBRARY DetourCrowd REQUIRED)

# Dear ImGui: the static library already holds the SDL2 and OpenGL3 backends.
add_library(vornek_imgui INTERFACE)
target_include_directories(vornek_imgui SYSTEM INTERFACE ${IMGUI_INCLUDE_DIRS} /usr/include/imgui/backends)
target_link_libraries(vornek_imgui INTERFACE PkgConfig::IMGUI SDL2::SDL2 ${CMAKE_DL_LIBS})

add_library(vornek_recast INTERFACE)
target_include_directories(vornek_recast SYSTEM INTERFACE ${RECAST_INCLUDE_DIR})
target_link_libraries(vornek_recast INTERFACE ${DETOUR_CROWD_LIBRARY} ${DETOUR_LIBRARY} ${RECAST_LIBRARY})

# cpp-httplib crashes unless built with the definitions its pkg-config gives.
add_library(vornek_httplib INTERFACE)
target_include_directories(vornek_httplib SYSTEM INTERFACE ${HTTPLIB_INCLUDE_DIRS})
target_compile_options(vornek_httplib INTERFACE ${HTTPLIB_CFLAGS_OTHER})
target_link_libraries(vornek_httplib INTERFACE PkgConfig::HTTPLIB)

# Everything the platform's .cpp files may include.
add_library(vornek_thirdparty INTERFACE)
target_link_libraries(vornek_thirdparty INTERFACE
  SDL2::SDL2 OpenGL::GL OpenGL::EGL PkgConfig::EPOXY vornek_imgui
  PkgConfig::BULLET vornek_recast OpenAL::OpenAL SQLite::SQLite3 CURL::libcurl
  vornek_httplib pugixml::pugixml PkgConfig::STB glm::glm nlohmann_json::nlohmann_json
  Threads::Threads)

# The executable's command line.
add_library(vornek_app_thirdparty INTERFACE)
target_link_libraries(vornek_app_thirdparty INTERFACE CLI11::CLI11)
