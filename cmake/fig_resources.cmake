# The program's FIG resources as the web page's build needs them, read from
# their one home: the numbers from src/core/resource_ids.h, the files from
# the resource script that names them. Configuring again follows either file.
#
# festling_fig_resources(PICTURES ANIMATION) sets PICTURES to "number=file"
# for every FIG but the card animation, in the header's order (the page's
# picture pack), and ANIMATION to the card animation's file (a pack of its
# own).
function(festling_fig_resources pictures_var animation_var)
    set(header ${CMAKE_SOURCE_DIR}/src/core/resource_ids.h)
    set(script ${CMAKE_SOURCE_DIR}/resources/festling.rc)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${header} ${script})
    get_filename_component(script_dir ${script} DIRECTORY)
    file(STRINGS ${script} script_lines REGEX "^[ \t]*IDF_[A-Z0-9_]+[ \t]+FIG[ \t]+\"")
    file(STRINGS ${header} header_lines REGEX "^#define[ \t]+IDF_[A-Z0-9_]+[ \t]+[0-9]+")
    set(pictures)
    set(animation)
    foreach(line ${header_lines})
        string(REGEX MATCH "^#define[ \t]+(IDF_[A-Z0-9_]+)[ \t]+([0-9]+)" matched "${line}")
        set(name ${CMAKE_MATCH_1})
        set(number ${CMAKE_MATCH_2})
        set(file)
        foreach(entry ${script_lines})
            if(entry MATCHES "^[ \t]*${name}[ \t]+FIG[ \t]+\"([^\"]+)\"")
                set(file ${script_dir}/${CMAKE_MATCH_1})
            endif()
        endforeach()
        if(NOT file)
            message(FATAL_ERROR "${script} names no FIG file for ${name} (${header})")
        endif()
        if(name STREQUAL "IDF_CARD_ANIMATION")
            set(animation ${file})
        else()
            list(APPEND pictures ${number}=${file})
        endif()
    endforeach()
    if(NOT animation)
        message(FATAL_ERROR "${header} defines no IDF_CARD_ANIMATION")
    endif()
    set(${pictures_var} ${pictures} PARENT_SCOPE)
    set(${animation_var} ${animation} PARENT_SCOPE)
endfunction()
