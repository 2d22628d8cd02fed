# The web page's backend: its key mapping (library platform_web_keys, portable, tested natively)
# and, in a web build, the backend itself with its JavaScript half (library platform_web).
add_library(platform_web_keys STATIC ${CMAKE_CURRENT_LIST_DIR}/web_keys.cpp)
target_link_libraries(platform_web_keys PUBLIC platform)

if(PATRULATER_WEB)
  add_library(platform_web STATIC ${CMAKE_CURRENT_LIST_DIR}/backend_web.cpp)
  target_link_libraries(platform_web PUBLIC platform platform_present platform_web_keys)
  set(PATRULATER_WEB_JS ${CMAKE_CURRENT_LIST_DIR}/backend_web.js)
  target_link_options(platform_web INTERFACE "SHELL:--js-library ${PATRULATER_WEB_JS}")
  set_property(TARGET platform_web APPEND PROPERTY INTERFACE_LINK_DEPENDS ${PATRULATER_WEB_JS})
endif()
