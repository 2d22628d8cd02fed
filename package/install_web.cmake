# Install step of the web page: its four files from PATRULATER_WEB_PAGE (PATRULATER_WEB_DIR in
# the environment names another folder) into PATRULATER_WEB_DEST under the prefix, when the
# folder holds a built page; otherwise a note that the install has none.
if(DEFINED ENV{PATRULATER_WEB_DIR})
  set(PATRULATER_WEB_PAGE "$ENV{PATRULATER_WEB_DIR}")
endif()
set(files index.html page.js patrulater.js patrulater.wasm)
set(missing "")
foreach(f ${files})
  if(NOT EXISTS "${PATRULATER_WEB_PAGE}/${f}")
    list(APPEND missing ${f})
  endif()
endforeach()
if(missing)
  message(STATUS "Web page: not installed, ${PATRULATER_WEB_PAGE} has no built page "
                 "(make web builds it)")
  return()
endif()
list(TRANSFORM files PREPEND "${PATRULATER_WEB_PAGE}/")
file(INSTALL ${files} DESTINATION "${CMAKE_INSTALL_PREFIX}/${PATRULATER_WEB_DEST}")
