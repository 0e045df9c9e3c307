# Shared build settings and the helpers each folder's CMakeLists.txt uses.

find_program(ZOLT_CCACHE ccache)
if(ZOLT_CCACHE)
  set(CMAKE_CXX_COMPILER_LAUNCHER ${ZOLT_CCACHE})
endif()

add_library(zolt_options INTERFACE)
target_compile_options(zolt_options INTERFACE -Wall -Wextra)
if(ZOLT_WERROR)
  target_compile_options(zolt_options INTERFACE -Werror)
endif()
if(ZOLT_SANITIZE)
  target_compile_options(zolt_options INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer
                                                -fno-sanitize-recover=undefined)
  target_link_options(zolt_options INTERFACE -fsanitize=address,undefined)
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
  else()
    add_library(${target} INTERFACE)
    target_link_libraries(${target} INTERFACE zolt_options ${ARG_DEPS})
  endif()
endfunction()
