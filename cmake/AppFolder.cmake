# Fills build/PRESET/app with everything but our own programs.

file(MAKE_DIRECTORY ${VORLEQUIB_APP_FOLDER})

# _vorlequib_mirror(SOURCE DESTINATION): keeps a copy of a folder up to date.
function(_vorlequib_mirror source destination)
    file(GLOB_RECURSE files CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${source}/*)
    set(list ${PROJECT_BINARY_DIR}/${source}.list)
    set(stamp ${PROJECT_BINARY_DIR}/${source}.stamp)
    file(CONFIGURE OUTPUT ${list} CONTENT "${files}")
    add_custom_command(OUTPUT ${stamp}
        COMMAND ${CMAKE_COMMAND} -E rm -rf ${VORLEQUIB_APP_FOLDER}/${destination}
        COMMAND ${CMAKE_COMMAND} -E copy_directory ${PROJECT_SOURCE_DIR}/${source} ${VORLEQUIB_APP_FOLDER}/${destination}
        COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
        DEPENDS ${files} ${list}
        COMMENT "Copying ${source}")
endfunction()

_vorlequib_mirror(assets Assets)
_vorlequib_mirror(strings Strings)
add_custom_target(AppFolder ALL DEPENDS ${PROJECT_BINARY_DIR}/assets.stamp ${PROJECT_BINARY_DIR}/strings.stamp)

if(WIN32)
    # _vorlequib_ship(FOLDER files...): stripped copies of libraries, beside the programs and beside the test
    # programs, which Wine runs from their own folder.
    function(_vorlequib_ship folder)
        foreach(destination ${VORLEQUIB_APP_FOLDER} ${VORLEQUIB_TEST_FOLDER})
            file(MAKE_DIRECTORY ${destination}/${folder})
            foreach(file IN LISTS ARGN)
                cmake_path(GET file FILENAME name)
                set(copy ${destination}/${folder}/${name})
                if(${file} IS_NEWER_THAN ${copy})
                    execute_process(COMMAND ${CMAKE_STRIP} -o ${copy} ${file} COMMAND_ERROR_IS_FATAL ANY)
                endif()
            endforeach()
        endforeach()
    endfunction()

    set(qt $ENV{VORLEQUIB_WINDOWS_DEPS})
    foreach(module Core Gui Widgets Network Xml)
        _vorlequib_ship(. ${qt}/bin/Qt6${module}.dll)
    endforeach()
    foreach(kind tls imageformats)
        file(GLOB plugins ${qt}/plugins/${kind}/*.dll)
        _vorlequib_ship(${kind} ${plugins})
    endforeach()
    _vorlequib_ship(platforms ${qt}/plugins/platforms/qwindows.dll)
    set(runtimes)
    foreach(runtime libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll zlib1.dll)
        execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${runtime}
            OUTPUT_VARIABLE path OUTPUT_STRIP_TRAILING_WHITESPACE)
        _vorlequib_ship(. ${path})
        list(APPEND runtimes ${path})
    endforeach()

    # The chat bridge runs from a folder of its own, with the libraries that it loads beside it.
    _vorlequib_ship(WhatsApp ${qt}/bin/Qt6Core.dll ${qt}/bin/Qt6Network.dll ${runtimes})
    file(GLOB tls_plugins ${qt}/plugins/tls/*.dll)
    _vorlequib_ship(WhatsApp/tls ${tls_plugins})
endif()
