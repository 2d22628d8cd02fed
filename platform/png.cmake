# Writing pages as PNG files through libpng (library platform_png): the tests' reader of golden
# images and writer of diff images, and the benchmarks' baseline for the export's own encoder.
find_package(PNG REQUIRED)
add_library(platform_png STATIC ${CMAKE_CURRENT_LIST_DIR}/png_write.cpp)
target_link_libraries(platform_png PUBLIC platform PNG::PNG)
