# The 64-bit edition: PE32+ for x86_64 (see mingw.cmake).
set(FESTLING_MINGW_TRIPLE x86_64-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw.cmake)
