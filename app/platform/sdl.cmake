# SDL2 window and terminal backend (platform_sdl), and the SDL-free page-to-pixels presenter
# (platform_present) that tests and benchmarks use on their own.
add_library(platform_present STATIC ${CMAKE_CURRENT_LIST_DIR}/present.cpp)
target_link_libraries(platform_present PUBLIC platform)

find_package(SDL2 REQUIRED)
add_library(platform_sdl STATIC
  ${CMAKE_CURRENT_LIST_DIR}/backend_sdl.cpp
  ${CMAKE_CURRENT_LIST_DIR}/window_sdl.cpp
  ${CMAKE_CURRENT_LIST_DIR}/window_keys.cpp
  ${CMAKE_CURRENT_LIST_DIR}/terminal.cpp
  ${CMAKE_CURRENT_LIST_DIR}/terminal_keys.cpp)
target_link_libraries(platform_sdl PUBLIC platform platform_present)
if(TARGET SDL2::SDL2)
  target_link_libraries(platform_sdl PUBLIC SDL2::SDL2)
else()
  target_include_directories(platform_sdl PUBLIC ${SDL2_INCLUDE_DIRS})
  target_link_libraries(platform_sdl PUBLIC ${SDL2_LIBRARIES})
endif()
