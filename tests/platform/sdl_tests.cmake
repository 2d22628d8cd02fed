# Tests of the SDL2 window and the terminal: the pure key mappings (platform_sdl_tests), then the
# real parts (platform_real_tests) driving a probe program in a pseudo-terminal and in an Xvfb
# display. The presenter's pixel work is tested with the core (core_tests.cmake).
add_executable(platform_sdl_tests
  ${CMAKE_CURRENT_LIST_DIR}/window_keys_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/terminal_keys_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/terminal_echo_test.cpp)
target_link_libraries(platform_sdl_tests PRIVATE platform_sdl GTest::gtest_main)
gtest_discover_tests(platform_sdl_tests)

add_executable(platform_probe ${CMAKE_CURRENT_LIST_DIR}/platform_probe.cpp)
target_link_libraries(platform_probe PRIVATE app platform_sdl)

add_executable(platform_real_tests
  ${CMAKE_CURRENT_LIST_DIR}/terminal_pty_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/window_xvfb_test.cpp)
target_link_libraries(platform_real_tests PRIVATE platform_sdl GTest::gtest_main util)
target_compile_definitions(platform_real_tests PRIVATE PROBE_PATH="$<TARGET_FILE:platform_probe>")
add_dependencies(platform_real_tests platform_probe)
gtest_discover_tests(platform_real_tests PROPERTIES TIMEOUT 60)

