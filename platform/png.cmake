# Writing pages as PNG files through libpng (library platform_png).
find_package(PNG REQUIRED)
add_library(platform_png STATIC ${CMAKE_CURRENT_LIST_DIR}/png_write.cpp)
target_link_libraries(platform_png PUBLIC platform PNG::PNG)
