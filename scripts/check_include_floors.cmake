# Fails when a source file includes a folder on its own floor or higher.
#
#   cmake -DVXT_SOURCE_DIR=<repo> -DVXT_FLOORS=<floors> -P scripts/check_include_floors.cmake
#
# VXT_FLOORS is the floor list of the top CMakeLists.txt, lowest first, floors joined by ":"
# and the folders of one floor by ",". A file may include its own folder and the folders of
# lower floors; includes are written from the repository root ("store/u_database.h"), so an
# include without a folder, or of a folder on no floor, is refused as well. Folders that are
# on no floor (tests, bench, fuzz, tools) are not checked: they may include anything.

if(NOT VXT_SOURCE_DIR OR NOT VXT_FLOORS)
    message(FATAL_ERROR "usage: cmake -DVXT_SOURCE_DIR=... -DVXT_FLOORS=... -P ${CMAKE_SCRIPT_MODE_FILE}")
endif()

string(REPLACE ":" ";" floors "${VXT_FLOORS}")
set(level 0)
set(folders)
foreach(floor IN LISTS floors)
    string(REPLACE "," ";" floor "${floor}")
    foreach(folder IN LISTS floor)
        set(floor_of_${folder} ${level})
        list(APPEND folders ${folder})
    endforeach()
    math(EXPR level "${level} + 1")
endforeach()

set(faults 0)
set(checked 0)
foreach(folder IN LISTS folders)
    file(GLOB_RECURSE files RELATIVE "${VXT_SOURCE_DIR}"
         "${VXT_SOURCE_DIR}/${folder}/*.cpp" "${VXT_SOURCE_DIR}/${folder}/*.h")
    foreach(file IN LISTS files)
        math(EXPR checked "${checked} + 1")
        file(STRINGS "${VXT_SOURCE_DIR}/${file}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
        foreach(line IN LISTS lines)
            string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*$" "\\1" included
                   "${line}")
            set(target "")
            if(included MATCHES "^([^/]+)/")
                set(target "${CMAKE_MATCH_1}")
            endif()
            if(target STREQUAL folder)
                continue()
            endif()
            if(target STREQUAL "" OR NOT DEFINED floor_of_${target})
                message("${file}: includes \"${included}\", which is in no floor's folder")
                math(EXPR faults "${faults} + 1")
            elseif(NOT floor_of_${target} LESS floor_of_${folder})
                message("${file}: includes \"${included}\"; ${target}/ is not below ${folder}/")
                math(EXPR faults "${faults} + 1")
            endif()
        endforeach()
    endforeach()
endforeach()

if(checked EQUAL 0)
    message(FATAL_ERROR "no source file found under ${VXT_SOURCE_DIR}")
endif()
if(faults GREATER 0)
    message(FATAL_ERROR "${faults} include(s) against the floors, in ${checked} files")
endif()
message("${checked} files include only their own folder and lower floors")
