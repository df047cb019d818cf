# Fails the build when a DLL meant to be delay-loaded is in the program's
# ordinary import table. Run with -DOBJDUMP, -DPROGRAM and -DDELAYED (a list).
cmake_policy(SET CMP0057 NEW)
execute_process(COMMAND ${OBJDUMP} -p ${PROGRAM} OUTPUT_VARIABLE dump RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "cannot read the import tables of ${PROGRAM}")
endif()
# objdump lists the ordinary imports under "The Import Tables". The linker
# leaves the delay-import directory entry empty, so the delay-loaded DLLs
# show only as the names their descriptors point to.
string(FIND "${dump}" "The Import Tables" ordinary_at)
if(ordinary_at EQUAL -1)
    message(FATAL_ERROR "${PROGRAM} has no import table")
endif()
string(SUBSTRING "${dump}" ${ordinary_at} -1 ordinary)
string(TOLOWER "${ordinary}" ordinary)
file(STRINGS ${PROGRAM} names REGEX "^[A-Za-z0-9]+\\.dll$")
string(TOLOWER "${names}" names)
foreach(dll ${DELAYED})
    string(FIND "${ordinary}" "dll name: ${dll}" found)
    if(NOT found EQUAL -1)
        message(FATAL_ERROR "${PROGRAM} imports ${dll} at start; it must be delay-loaded (see cmake/*_delay.def)")
    endif()
    if(NOT "${dll}" IN_LIST names)
        message(FATAL_ERROR "${PROGRAM} does not delay-load ${dll}")
    endif()
endforeach()
