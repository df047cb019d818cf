# Cross build for Windows with Debian's mingw-w64 toolchain, for the target
# triple FESTLING_MINGW_TRIPLE that the edition's toolchain file names.
# The -posix compilers are needed: GoogleTest uses std::mutex.
string(REGEX MATCH "^[^-]+" processor "${FESTLING_MINGW_TRIPLE}")
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR ${processor})
set(CMAKE_C_COMPILER ${FESTLING_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${FESTLING_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${FESTLING_MINGW_TRIPLE}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${FESTLING_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
