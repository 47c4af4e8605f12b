# The functions with which every folder declares what it builds.

set(VORLEQUIB_APP_FOLDER ${PROJECT_BINARY_DIR}/app)
set(VORLEQUIB_TEST_FOLDER ${PROJECT_BINARY_DIR}/test-programs)
# Windows test programs run under Wine, in a prefix of their own on their own desktop.
if(WIN32)
    set(VORLEQUIB_DESKTOP_OPTIONS --wine)
endif()

# Builds every test program and whatever the journeys need.
add_custom_target(tests)

# A precompiled header only fits code that is compiled with the same definitions, so every target that shares one
# gets these in place of the per-module definitions of Qt.
foreach(module Core Gui Widgets Network Xml DBus)
    if(TARGET Qt6::${module})
        get_target_property(definitions Qt6::${module} INTERFACE_COMPILE_DEFINITIONS)
        list(FILTER definitions EXCLUDE REGEX "^QT_[A-Z]+_LIB$")
        set_target_properties(Qt6::${module} PROPERTIES INTERFACE_COMPILE_DEFINITIONS "${definitions}")
    endif()
endforeach()

set(common_headers
    <algorithm> <array> <chrono> <cmath> <functional> <map> <memory> <mutex> <optional> <set> <span> <stop_token>
    <string> <variant> <vector>
    <QByteArray> <QDateTime> <QDir> <QFile> <QFileInfo> <QHash> <QLocale> <QObject> <QPointer> <QRectF>
    <QRegularExpression> <QString> <QStringList> <QTimer> <QUrl> <QUuid>
    <QBrush> <QColor> <QImage> <QPainterPath> <QTransform>)
file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/Empty.cpp CONTENT "")

add_library(Precompiled OBJECT ${PROJECT_BINARY_DIR}/Empty.cpp)
target_link_libraries(Precompiled PRIVATE Qt6::Gui)
target_precompile_headers(Precompiled PRIVATE ${common_headers})

if(TARGET GoogleTest)
    add_library(PrecompiledForTests OBJECT EXCLUDE_FROM_ALL ${PROJECT_BINARY_DIR}/Empty.cpp)
    target_link_libraries(PrecompiledForTests PRIVATE Qt6::Gui GoogleTest)
    target_compile_options(PrecompiledForTests PRIVATE -O0)
    target_precompile_headers(PrecompiledForTests PRIVATE ${common_headers} <gtest/gtest.h>)
endif()

# The sources in and below FOLDER for the system being built: "...Windows.cpp", "...Linux.cpp" and folders named
# Windows or Linux belong to that system alone. Further arguments are subfolders (relative to FOLDER) left out.
function(vorlequib_sources result folder)
    file(GLOB_RECURSE files CONFIGURE_DEPENDS RELATIVE ${folder} ${folder}/*.cpp ${folder}/*.h)
    if(WIN32)
        set(other Linux)
    else()
        set(other Windows)
    endif()
    list(FILTER files EXCLUDE REGEX "${other}(Tests)?\\.(cpp|h)$|(^|/)${other}/|node_modules/")
    foreach(subfolder IN LISTS ARGN)
        list(FILTER files EXCLUDE REGEX "^${subfolder}/")
    endforeach()
    list(TRANSFORM files PREPEND ${folder}/)
    set(${result} ${files} PARENT_SCOPE)
endfunction()

function(_vorlequib_configure name)
    cmake_parse_arguments(PARSE_ARGV 1 arg "NO_QT" "" "USES;WINDOWS;LINUX")
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} PUBLIC ${arg_USES})
    if(WIN32)
        target_link_libraries(${name} PUBLIC ${arg_WINDOWS})
    else()
        target_link_libraries(${name} PUBLIC ${arg_LINUX})
    endif()
    if(NOT arg_NO_QT)
        target_link_libraries(${name} PUBLIC Qt6::Core)
        target_include_directories(${name} SYSTEM PRIVATE $<TARGET_PROPERTY:Qt6::Gui,INTERFACE_INCLUDE_DIRECTORIES>)
        target_precompile_headers(${name} REUSE_FROM Precompiled)
        # Without the second setting moc would wait until every library that the target uses is linked.
        set_target_properties(${name} PROPERTIES AUTOMOC ON AUTOGEN_ORIGIN_DEPENDS OFF)
    endif()
endfunction()

# vorlequib_library(NAME [NO_QT] [USES targets...] [WINDOWS libraries...] [LINUX libraries...])
# A library of the sources in and below the current folder. If tests/ mirrors the folder, that makes NAME.Tests.
# A subfolder with a CMakeLists.txt of its own is a library of its own, and its files and tests are left out here.
function(vorlequib_library name)
    file(GLOB_RECURSE nested CONFIGURE_DEPENDS RELATIVE ${CMAKE_CURRENT_SOURCE_DIR}
        ${CMAKE_CURRENT_SOURCE_DIR}/*/CMakeLists.txt)
    list(TRANSFORM nested REPLACE "/CMakeLists.txt$" "")
    vorlequib_sources(sources ${CMAKE_CURRENT_SOURCE_DIR} ${nested})
    add_library(${name} STATIC ${sources})
    set_target_properties(${name} PROPERTIES LINKER_LANGUAGE CXX OPTIMIZE_DEPENDENCIES ON)
    _vorlequib_configure(${name} ${ARGN})
    cmake_path(RELATIVE_PATH CMAKE_CURRENT_SOURCE_DIR BASE_DIRECTORY ${PROJECT_SOURCE_DIR}/src OUTPUT_VARIABLE folder)
    vorlequib_tests(${name}.Tests ${PROJECT_SOURCE_DIR}/tests/${folder} USES ${name} LEAVE_OUT ${nested})
endfunction()

# vorlequib_program(NAME [FOLDER below-the-app-folder] SOURCES files... [NO_QT] [WINDOWED] [USES ...] [WINDOWS ...]
#                   [LINUX ...])
# WINDOWED: a program without a console on Windows. It keeps its main(): Qt's own entry point would compile the
# program with a definition that the precompiled header lacks.
function(vorlequib_program name)
    cmake_parse_arguments(PARSE_ARGV 1 arg "NO_QT;WINDOWED" "FOLDER" "SOURCES;USES;WINDOWS;LINUX")
    add_executable(${name} ${arg_SOURCES})
    if(WIN32 AND arg_WINDOWED)
        target_link_options(${name} PRIVATE -mwindows)
    endif()
    if(arg_NO_QT)
        set(no_qt NO_QT)
    endif()
    _vorlequib_configure(${name} ${no_qt} USES ${arg_USES} WINDOWS ${arg_WINDOWS} LINUX ${arg_LINUX})
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${VORLEQUIB_APP_FOLDER}/${arg_FOLDER})
    add_dependencies(${name} AppFolder)
    # Tests start the programs beside them (the hidden web page, the relay, the bridge), so building the tests
    # builds them too.
    add_dependencies(tests ${name})
endfunction()

set(VORLEQUIB_TESTS_WITH_SYSTEM_SOUND Platform.SoundFile.Tests Platform.AgentHost.Tests App.Features.Productivity.Tests)

# vorlequib_tests(NAME FOLDER USES targets... [LEAVE_OUT subfolders...])
# A GoogleTest program of the sources in FOLDER. CTest runs it on a throw-away desktop of its own.
function(vorlequib_tests name folder)
    cmake_parse_arguments(PARSE_ARGV 2 arg "" "" "USES;LEAVE_OUT")
    vorlequib_sources(sources ${folder} ${arg_LEAVE_OUT})
    if(NOT sources OR NOT TARGET GoogleTest)
        return()
    endif()
    add_executable(${name} EXCLUDE_FROM_ALL ${sources})
    target_link_libraries(${name} PRIVATE ${arg_USES} TestSupport)
    target_compile_options(${name} PRIVATE -O0)
    target_precompile_headers(${name} REUSE_FROM PrecompiledForTests)
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${VORLEQUIB_TEST_FOLDER})
    add_dependencies(${name} AppFolder)
    add_dependencies(tests ${name})
    add_test(NAME ${name} COMMAND ${PROJECT_SOURCE_DIR}/tools/desktop ${VORLEQUIB_DESKTOP_OPTIONS} $<TARGET_FILE:${name}>)
    set_tests_properties(${name} PROPERTIES LABELS unit TIMEOUT 300)
    # Those that play and decode sound through GLib, libpulse and Qt Multimedia, whose own allocations the leak
    # checker reports at exit; the suppressions are broad, so no other test program gets them.
    if(VORLEQUIB_SANITIZE AND name IN_LIST VORLEQUIB_TESTS_WITH_SYSTEM_SOUND)
        set_tests_properties(${name} PROPERTIES
            ENVIRONMENT LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/support/leaks.supp)
    endif()
endfunction()
