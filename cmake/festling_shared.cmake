# What the program's build, the build-machine tools (festling-card,
# reslayout) and the fuzz targets all take from src/: each includes this
# file rather than list it again.
get_filename_component(FESTLING_SRC_DIR ${CMAKE_CURRENT_LIST_DIR}/../src ABSOLUTE)

# The warnings every build of our sources asks for.
set(FESTLING_WARNING_FLAGS -Wall -Wextra -Wno-unused-parameter)
# What every Windows build of our sources assumes of the headers: the lean
# set, no min/max macros, and the oldest Windows the program runs on.
set(FESTLING_WIN32_DEFINITIONS WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0501 WINVER=0x0501)

# The portable folders (no platform header: checked by scripts/check_layers),
# which Windows, the native sanitizer tests and the browser all build.
set(FESTLING_PORTABLE_DIRS core stage downhill)
set(FESTLING_PORTABLE_SOURCES)
set(FESTLING_PORTABLE_HEADERS)
foreach(dir ${FESTLING_PORTABLE_DIRS})
    file(GLOB dir_sources CONFIGURE_DEPENDS ${FESTLING_SRC_DIR}/${dir}/*.cpp)
    file(GLOB dir_headers CONFIGURE_DEPENDS ${FESTLING_SRC_DIR}/${dir}/*.h)
    list(APPEND FESTLING_PORTABLE_SOURCES ${dir_sources})
    list(APPEND FESTLING_PORTABLE_HEADERS ${dir_headers})
endforeach()

# Nothing a build makes carries the folders it was made in: the checkout's
# path and the build folder's (in __FILE__, in debug and diagnostic text)
# become relative ones, so any checkout of a commit builds the same bytes.
# The build folder may lie inside the checkout; the last matching map wins.
get_filename_component(FESTLING_CHECKOUT_DIR ${CMAKE_CURRENT_LIST_DIR}/.. ABSOLUTE)
set(FESTLING_PATH_MAP_FLAGS -ffile-prefix-map=${FESTLING_CHECKOUT_DIR}/= -ffile-prefix-map=${CMAKE_BINARY_DIR}/=)
foreach(flag ${FESTLING_PATH_MAP_FLAGS})
    add_compile_options($<$<COMPILE_LANGUAGE:C,CXX>:${flag}>)
endforeach()
# Nor does a Windows program's header carry the time it was linked.
if(WIN32)
    add_link_options(-Wl,--no-insert-timestamp)
endif()

# The executable reader and writer: they work on a byte view, so they build
# for Windows and for the build machine alike.
set(FESTLING_EXE_READER_SOURCES
    ${FESTLING_SRC_DIR}/personalise/pe_image.cpp
    ${FESTLING_SRC_DIR}/personalise/res_tree.cpp
    ${FESTLING_SRC_DIR}/personalise/res_name_text.cpp
    ${FESTLING_SRC_DIR}/personalise/exe_writer.cpp
    ${FESTLING_SRC_DIR}/personalise/pe_checksum.cpp)
