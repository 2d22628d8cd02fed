# Backend-independent core and scripted backend.
find_package(PNG REQUIRED)
add_library(platform STATIC
  backend.cpp graphics.cpp raster.cpp font.cpp console.cpp png_write.cpp
  backend_scripted.cpp backend_template.cpp)
target_include_directories(platform PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(platform PUBLIC PNG::PNG)
