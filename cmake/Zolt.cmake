# Shared build settings and the helpers each folder's CMakeLists.txt uses.

find_program(ZOLT_CCACHE ccache)
if(ZOLT_CCACHE)
  # The precompiled headers below need these settings to be cached. A compile that uses one hashes the checksum
  # file written next to it (zolt_pch_checksum) in place of the header's 100 MB image, which differs from one
  # build to the next: so every checkout's build still shares the cache.
  set(CMAKE_CXX_COMPILER_LAUNCHER
      env CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime CCACHE_PCH_EXTSUM=1
      ${ZOLT_CCACHE})
endif()

# clang is given a precompiled header as g++ is, by its header (next to which it finds the image), so that the
# compiler cache also writes its path relative to the checkout and every checkout's clang build shares the cache.
if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  set(CMAKE_CXX_COMPILE_OPTIONS_USE_PCH -include <PCH_HEADER>)
endif()

add_library(zolt_options INTERFACE)
target_compile_options(zolt_options INTERFACE -Wall -Wextra)
# clang also asks for the braces of every subobject whose braces an aggregate's initializer leaves out (the
# std::array members of a table of cases); g++ does not, and leaving them out is plain C++.
if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  target_compile_options(zolt_options INTERFACE -Wno-missing-braces)
endif()
if(ZOLT_WERROR)
  target_compile_options(zolt_options INTERFACE -Werror)
endif()
if(ZOLT_SANITIZE)
  target_compile_options(zolt_options INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer
                                                -fno-sanitize-recover=undefined)
  target_link_options(zolt_options INTERFACE -fsanitize=address,undefined)
  # The sanitizers' data holds nearly two million addresses in a test program (every check's place in the
  # source); a position-independent program relocates them all at each start, some 0.05 s of processor time for
  # each of the thousands of test processes. Linked at a fixed address, a test program starts in half the time. The code stays position
  # independent, as Qt requires; the optimised builds that are shipped keep position-independent programs.
  target_link_options(zolt_options INTERFACE -no-pie)
  # A sanitizer's report names functions, files and lines, which line tables give; the full debug information
  # (variables and types, for a debugger) costs about a tenth of the build's compile time and a fifth of its
  # object files, and can be asked for.
  option(ZOLT_FULL_DEBUG_INFO "Full debug information in the sanitizer build (else line tables only)" OFF)
  if(NOT ZOLT_FULL_DEBUG_INFO)
    target_compile_options(zolt_options INTERFACE $<$<CONFIG:Debug>:-g1>)
  endif()
endif()
if(ZOLT_TSAN)
  target_compile_options(zolt_options INTERFACE -fsanitize=thread -O1 -g1 -fno-omit-frame-pointer)
  target_link_options(zolt_options INTERFACE -fsanitize=thread)
endif()
if(ZOLT_FUZZ)
  target_compile_options(zolt_options INTERFACE -fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer
                                                -fno-sanitize-recover=undefined)
  target_link_options(zolt_options INTERFACE -fsanitize=address,undefined)
endif()
target_include_directories(zolt_options INTERFACE ${CMAKE_SOURCE_DIR})
# Only tests and benchmarks read files of the source tree; keeping the path off every other compile line lets
# checkouts in different folders share the compiler cache.
add_library(zolt_source_dir INTERFACE)
target_compile_definitions(zolt_source_dir INTERFACE ZOLT_SOURCE_DIR="${CMAKE_SOURCE_DIR}")

# zolt_library(<target> [DEPS <targets...>])
# Builds every .cpp of the calling folder (not its subfolders named main) into one static library.
# A folder without sources yet becomes an interface library, so that callers can link it already.
function(zolt_library target)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(sources)
    add_library(${target} STATIC ${sources})
    target_link_libraries(${target} PUBLIC zolt_options ${ARG_DEPS})
    zolt_precompile(${target} STD)
  else()
    add_library(${target} INTERFACE)
    target_link_libraries(${target} INTERFACE zolt_options ${ARG_DEPS})
  endif()
endfunction()

# Precompiled headers: the standard library for the system's libraries, the test framework for the test
# programs, Qt for platform/qt and its tests; they save most of what each file pays for those headers.
set(ZOLT_PCH_STD <algorithm> <array> <chrono> <cstdint> <functional> <map> <memory> <optional> <span> <sstream>
                 <string> <string_view> <utility> <variant> <vector>)
set(ZOLT_PCH_TEST ${ZOLT_PCH_STD} <gtest/gtest.h> <filesystem> <fstream>)
set(ZOLT_PCH_QT ${ZOLT_PCH_STD} <QApplication> <QKeyEvent> <QMouseEvent> <QPainter> <QTimer> <QString> <QImage>
                <QDir> <QLineEdit> <QWidget>)
set(ZOLT_PCH_QT_TEST ${ZOLT_PCH_QT} <gtest/gtest.h> <filesystem> <fstream>)

# What a precompiled header's image depends on beyond the compile line: the compiler and the packages whose
# headers it holds. Configuring again when the installed packages change keeps it true.
if(EXISTS /var/lib/dpkg/status)
  set_property(DIRECTORY ${CMAKE_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS /var/lib/dpkg/status)
endif()
execute_process(COMMAND dpkg-query -W "-f=\${Package}=\${Version}\\n" libstdc++*-dev libgtest-dev qt6-base-dev
                OUTPUT_VARIABLE zolt_pch_packages ERROR_QUIET)
set(ZOLT_PCH_INPUTS "${CMAKE_CXX_COMPILER} ${CMAKE_CXX_COMPILER_VERSION}\n${zolt_pch_packages}")

# zolt_pch_checksum(<target> <headers...>): the checksum file the compiler cache hashes for <target>'s
# precompiled header.
function(zolt_pch_checksum target)
  string(JOIN " " headers ${ARGN})
  string(SHA256 sum "${ZOLT_PCH_INPUTS}\n${headers}")
  file(CONFIGURE OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/CMakeFiles/${target}.dir/cmake_pch.hxx${CMAKE_PCH_EXTENSION}.sum
       CONTENT "${sum}\n")
endfunction()

# zolt_precompile(<target> <kind>): gives <target> the precompiled header of <kind> (STD, TEST, QT, QT_TEST).
# The kinds many targets share (STD, TEST) are compiled once, by a small library of their own that the targets
# reuse it from (reusing it from one of them would make every other wait until that one is built and linked);
# their compile flags match. The Qt kinds each have one target, which compiles its own.
function(zolt_precompile target kind)
  if(NOT kind STREQUAL "STD" AND NOT kind STREQUAL "TEST")
    target_precompile_headers(${target} PRIVATE ${ZOLT_PCH_${kind}})
    zolt_pch_checksum(${target} ${ZOLT_PCH_${kind}})
    return()
  endif()
  string(TOLOWER "zolt_pch_${kind}" owner)
  if(NOT TARGET ${owner})
    set(empty ${CMAKE_BINARY_DIR}/zolt_pch_empty.cpp)
    file(CONFIGURE OUTPUT ${empty} CONTENT "// Compiles nothing: its target owns a precompiled header.\n")
    add_library(${owner} OBJECT ${empty})
    target_link_libraries(${owner} PRIVATE zolt_options)
    if(kind STREQUAL "TEST")
      target_link_libraries(${owner} PRIVATE GTest::gtest)
    endif()
    target_precompile_headers(${owner} PRIVATE ${ZOLT_PCH_${kind}})
    zolt_pch_checksum(${owner} ${ZOLT_PCH_${kind}})
  endif()
  target_precompile_headers(${target} REUSE_FROM ${owner})
endfunction()
