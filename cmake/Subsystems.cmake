# One static library per subsystem folder, named kv_<folder> with '/' turned
# into '_'. A module is a header and a source in the folder; every *.cpp of
# the folder (not of its subfolders) belongs to the library.

set(KV_SUBSYSTEMS "" CACHE INTERNAL "")

function(kv_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow
    -Wnon-virtual-dtor -Wcast-align -Wnull-dereference)
  # GCC 12 warns falsely at -O2 that the standard string's own concatenation
  # (operator+ of a literal and a string, inlined into insert/replace) copies
  # overlapping ranges (-Wrestrict); the debug builds, CI among them, keep the
  # warning as an error, and optimised builds leave out just this one.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${target} PRIVATE $<$<NOT:$<CONFIG:Debug>>:-Wno-restrict>)
  endif()
  if(KV_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

if(KV_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined
    -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

# Coverage instrumentation for libFuzzer in every library; the fuzz programs
# themselves link the fuzzer's own main (tests/fuzz).
if(KV_FUZZ)
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()

function(kv_subsystem folder)
  string(REPLACE "/" "_" name "${folder}")
  file(GLOB sources CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/${folder}/*.cpp")
  if(NOT sources)
    return()
  endif()
  add_library(kv_${name} STATIC ${sources})
  kv_warnings(kv_${name})
  set(KV_SUBSYSTEMS ${KV_SUBSYSTEMS} kv_${name} CACHE INTERNAL "")
endfunction()

# All subsystem libraries together. They call each other (the store calls
# display and file services, which use the store), so they are linked as one
# group that the linker rescans until every reference is resolved.
function(kv_link_all)
  add_library(kv_all INTERFACE)
  string(REPLACE ";" "," group "${KV_SUBSYSTEMS}")
  target_link_libraries(kv_all INTERFACE "$<LINK_GROUP:RESCAN,${group}>" ${CMAKE_DL_LIBS})
endfunction()
