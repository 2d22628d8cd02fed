# Tests of the core and the scripted backend.
add_executable(platform_tests
  raster_test.cpp graphics_test.cpp font_test.cpp console_test.cpp png_write_test.cpp
  backend_scripted_test.cpp golden_test.cpp text_screen_test.cpp)
target_link_libraries(platform_tests PRIVATE platform platform_png GTest::gtest_main)
target_compile_definitions(platform_tests PRIVATE PLATFORM_TEST_DIR="${CMAKE_CURRENT_SOURCE_DIR}")
gtest_discover_tests(platform_tests)
