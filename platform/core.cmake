# The backend-independent core: pages and palette, the switch of the processor-specific paths,
# the graphics and console operations, the rasterizer and font, the text screen, the scripted
# and template backends (library platform), and the SDL-free page-to-pixels presenter
# (platform_present). Neither needs SDL nor libpng, so a build for the browser takes them as
# they are.
add_library(platform STATIC
  ${CMAKE_CURRENT_LIST_DIR}/page.cpp
  ${CMAKE_CURRENT_LIST_DIR}/vector_path.cpp
  ${CMAKE_CURRENT_LIST_DIR}/huge_block.cpp
  ${CMAKE_CURRENT_LIST_DIR}/backend.cpp
  ${CMAKE_CURRENT_LIST_DIR}/graphics.cpp
  ${CMAKE_CURRENT_LIST_DIR}/raster.cpp
  ${CMAKE_CURRENT_LIST_DIR}/font.cpp
  ${CMAKE_CURRENT_LIST_DIR}/console.cpp
  ${CMAKE_CURRENT_LIST_DIR}/text_screen.cpp
  ${CMAKE_CURRENT_LIST_DIR}/utf8.cpp
  ${CMAKE_CURRENT_LIST_DIR}/backend_scripted.cpp
  ${CMAKE_CURRENT_LIST_DIR}/backend_template.cpp)
target_include_directories(platform PUBLIC ${PROJECT_SOURCE_DIR})

add_library(platform_present STATIC ${CMAKE_CURRENT_LIST_DIR}/present.cpp)
target_link_libraries(platform_present PUBLIC platform)
