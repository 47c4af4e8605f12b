find_package(Qt6 6.4 REQUIRED COMPONENTS Core Gui Widgets Network Xml)
find_package(Threads REQUIRED)
if(NOT WIN32)
    find_package(Qt6 6.4 REQUIRED COMPONENTS DBus)
    find_package(PkgConfig REQUIRED)
endif()

# vorlequib_import(NAME PACKAGES pkg-config-names... [WINDOWS libraries...])
# Makes the target NAME for a C library: found by pkg-config on Linux, and among what tools/windows-deps built on
# Windows. Without WINDOWS the library is for Linux only, and the target is empty on Windows.
function(vorlequib_import name)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "PACKAGES;WINDOWS")
    if(TARGET ${name})
        return()
    endif()
    add_library(${name} INTERFACE IMPORTED GLOBAL)
    if(NOT WIN32)
        pkg_check_modules(${name}_found REQUIRED QUIET IMPORTED_TARGET GLOBAL ${arg_PACKAGES})
        # _REENTRANT means nothing to glibc and would keep the precompiled header from being used.
        get_target_property(options PkgConfig::${name}_found INTERFACE_COMPILE_OPTIONS)
        if(options)
            list(FILTER options EXCLUDE REGEX "^-D_REENTRANT$")
            set_target_properties(PkgConfig::${name}_found PROPERTIES INTERFACE_COMPILE_OPTIONS "${options}")
        endif()
        target_link_libraries(${name} INTERFACE PkgConfig::${name}_found)
    elseif(arg_WINDOWS)
        target_include_directories(${name} INTERFACE $ENV{VORLEQUIB_WINDOWS_DEPS}/include)
        target_link_directories(${name} INTERFACE $ENV{VORLEQUIB_WINDOWS_DEPS}/lib)
        target_link_libraries(${name} INTERFACE ${arg_WINDOWS})
    endif()
endfunction()

# RapidJSON is headers only. The link keeps the host's other headers out of the cross compiler's sight.
find_path(RAPIDJSON_HEADERS rapidjson/reader.h REQUIRED NO_CMAKE_FIND_ROOT_PATH PATHS /usr/include)
file(MAKE_DIRECTORY ${PROJECT_BINARY_DIR}/rapidjson)
file(CREATE_LINK ${RAPIDJSON_HEADERS}/rapidjson ${PROJECT_BINARY_DIR}/rapidjson/rapidjson SYMBOLIC)
add_library(RapidJson INTERFACE IMPORTED GLOBAL)
target_include_directories(RapidJson INTERFACE ${PROJECT_BINARY_DIR}/rapidjson)

# Debian ships GoogleTest as source, which serves both systems and the sanitizers.
find_path(GOOGLETEST_SOURCE src/gtest-all.cc NO_CMAKE_FIND_ROOT_PATH PATHS /usr/src/googletest/googletest)
if(GOOGLETEST_SOURCE)
    add_library(GoogleTest STATIC EXCLUDE_FROM_ALL ${GOOGLETEST_SOURCE}/src/gtest-all.cc)
    target_include_directories(GoogleTest SYSTEM PUBLIC ${GOOGLETEST_SOURCE}/include PRIVATE ${GOOGLETEST_SOURCE})
    target_compile_options(GoogleTest PRIVATE -w -O0)
    target_link_libraries(GoogleTest PUBLIC Threads::Threads)
endif()

# The X server's client library and the extensions that the Linux back ends use.
if(NOT WIN32)
    vorlequib_import(Xcb PACKAGES xcb xcb-shape xcb-xfixes xcb-randr xcb-xtest xcb-xkb xcb-xinput)
endif()

# SQLite's C library: the system's on Linux, the one built among the Windows dependencies on Windows.
vorlequib_import(Sqlite PACKAGES sqlite3 WINDOWS sqlite3)

# The keyboard's layouts on X11, for turning captured keys into text.
vorlequib_import(XkbCommon PACKAGES xkbcommon xkbcommon-x11)

# The sound server's client library: devices, capture and playback on Linux.
vorlequib_import(PulseAudio PACKAGES libpulse)

# The terminal emulator behind the terminal screen: the system's on Linux, cross-built for Windows.
vorlequib_import(Vterm PACKAGES vterm WINDOWS vterm)

# Voice notes: the Opus codec in the Ogg container, on both systems.
vorlequib_import(OggOpus PACKAGES opus ogg WINDOWS opus ogg)

# QR codes, for linking the chat account.
vorlequib_import(QrEncode PACKAGES libqrencode WINDOWS qrencode)

# The MP3 decoder of the sound-file player on Linux; Media Foundation decodes on Windows.
vorlequib_import(Mpg123 PACKAGES libmpg123)

# ZIP archives: the downloaded video tools and the word-processing documents that the converter reads and
# writes; the system's libzip on Linux, the static one built for Windows.
vorlequib_import(Zip PACKAGES libzip WINDOWS zip z bcrypt)
if(WIN32)
    target_compile_definitions(Zip INTERFACE ZIP_STATIC)
endif()
