# Tests of the core and the scripted backend, with the SDL-free presenter and the switch of the
# vector paths; the tests of each processor-specific path run once on every path the processor
# has.
add_executable(platform_tests
  raster_test.cpp graphics_test.cpp font_test.cpp console_test.cpp png_write_test.cpp
  backend_scripted_test.cpp golden_test.cpp text_screen_test.cpp present_test.cpp vector_path_test.cpp)
target_link_libraries(platform_tests PRIVATE platform platform_present platform_png GTest::gtest_main)
target_compile_definitions(platform_tests PRIVATE PLATFORM_TEST_DIR="${CMAKE_CURRENT_SOURCE_DIR}")
gtest_discover_tests(platform_tests)

# The path in force at the start, as the process finds PATRULATER_VECTOR.
add_test(NAME VectorPath.StartPathFollowsTheEnvironment
  COMMAND platform_tests --gtest_filter=VectorPath.TheStartPathIsTheSettings)
set_tests_properties(VectorPath.StartPathFollowsTheEnvironment PROPERTIES ENVIRONMENT PATRULATER_VECTOR=portable)
