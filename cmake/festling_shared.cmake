# What the program's build, the build-machine tools (festling-card,
# reslayout) and the fuzz targets all take from src/: each includes this
# file rather than list it again.
get_filename_component(FESTLING_SRC_DIR ${CMAKE_CURRENT_LIST_DIR}/../src ABSOLUTE)

# The warnings every build of our sources asks for.
set(FESTLING_WARNING_FLAGS -Wall -Wextra -Wno-unused-parameter)

# The executable reader and writer: they work on a byte view, so they build
# for Windows and for the build machine alike.
set(FESTLING_EXE_READER_SOURCES
    ${FESTLING_SRC_DIR}/personalise/pe_image.cpp
    ${FESTLING_SRC_DIR}/personalise/res_tree.cpp
    ${FESTLING_SRC_DIR}/personalise/res_name_text.cpp
    ${FESTLING_SRC_DIR}/personalise/exe_writer.cpp
    ${FESTLING_SRC_DIR}/personalise/pe_checksum.cpp)
