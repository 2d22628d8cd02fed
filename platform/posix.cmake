# The process's own POSIX side for the native programs (library platform_posix): the signals
# that end the program and their clean-ups, the standard streams at start and end. The browser
# build has no use for it.
add_library(platform_posix STATIC
  ${CMAKE_CURRENT_LIST_DIR}/ending_signals.cpp
  ${CMAKE_CURRENT_LIST_DIR}/std_streams.cpp)
target_include_directories(platform_posix PUBLIC ${PROJECT_SOURCE_DIR})
