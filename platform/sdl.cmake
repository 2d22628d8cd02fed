# The SDL2 window with the terminal (library platform_sdl).
find_package(SDL2 REQUIRED)
add_library(platform_sdl STATIC
  ${CMAKE_CURRENT_LIST_DIR}/backend_sdl.cpp
  ${CMAKE_CURRENT_LIST_DIR}/window_sdl.cpp
  ${CMAKE_CURRENT_LIST_DIR}/window_keys.cpp
  ${CMAKE_CURRENT_LIST_DIR}/terminal.cpp
  ${CMAKE_CURRENT_LIST_DIR}/terminal_echo.cpp
  ${CMAKE_CURRENT_LIST_DIR}/terminal_keys.cpp)
target_link_libraries(platform_sdl PUBLIC platform platform_present platform_posix)
if(TARGET SDL2::SDL2)
  target_link_libraries(platform_sdl PUBLIC SDL2::SDL2)
else()
  target_include_directories(platform_sdl PUBLIC ${SDL2_INCLUDE_DIRS})
  target_link_libraries(platform_sdl PUBLIC ${SDL2_LIBRARIES})
endif()
