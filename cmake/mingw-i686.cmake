# The 32-bit edition: PE32 for i686 (see mingw.cmake).
set(FESTLING_MINGW_TRIPLE i686-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw.cmake)
