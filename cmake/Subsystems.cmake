# One static library per subsystem folder, named kv_<folder> with '/' turned
# into '_'. A module is a header and a source in the folder; every *.cpp of
# the folder (not of its subfolders) belongs to the library.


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
endfunction()

# The layers: tests/layers/layers.txt names, for every source folder, the
# folders just below it. Each folder's library links the libraries of those
# folders (and through them everything below), and no other, so a call that
# runs up the layers does not link. The same file holds the includes (the
# layers test).
function(kv_read_layers)
  file(STRINGS "${PROJECT_SOURCE_DIR}/tests/layers/layers.txt" lines)
  set(folders "")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "#.*" "" line "${line}")
    string(STRIP "${line}" line)
    if(line STREQUAL "")
      continue()
    endif()
    string(REGEX MATCH "^([^:]+):(.*)$" matched "${line}")
    if(NOT matched)
      message(FATAL_ERROR "layers.txt: a line is \"folder: folders below\": ${line}")
    endif()
    string(STRIP "${CMAKE_MATCH_1}" folder)
    string(STRIP "${CMAKE_MATCH_2}" below)
    separate_arguments(below)
    list(APPEND folders ${folder})
    set_property(GLOBAL PROPERTY KV_BELOW_${folder} "${below}")
  endforeach()
  set(KV_LAYER_FOLDERS ${folders} PARENT_SCOPE)
endfunction()

# The libraries a folder's library links: those of the folders just below it;
# a folder without sources has no library and passes on the folders below it.
function(kv_layer_libraries folder out)
  get_property(below GLOBAL PROPERTY KV_BELOW_${folder})
  set(libs "")
  foreach(dep IN LISTS below)
    string(REPLACE "/" "_" dname "${dep}")
    if(TARGET kv_${dname})
      list(APPEND libs kv_${dname})
    else()
      kv_layer_libraries(${dep} deeper)
      list(APPEND libs ${deeper})
    endif()
  endforeach()
  set(${out} ${libs} PARENT_SCOPE)
endfunction()

function(kv_link_layers)
  foreach(folder IN LISTS KV_LAYER_FOLDERS)
    string(REPLACE "/" "_" name "${folder}")
    if(TARGET kv_${name})
      kv_layer_libraries(${folder} libs)
      if(libs)
        target_link_libraries(kv_${name} PUBLIC ${libs})
      endif()
    endif()
  endforeach()
endfunction()

# The whole program: the libraries of the folders that no other folder stands
# on (the session's main loop, the plot-file writer), and through them every
# library below. The libraries link as a tree, so nothing is rescanned.
function(kv_link_all)
  add_library(kv_all INTERFACE)
  set(used "")
  foreach(folder IN LISTS KV_LAYER_FOLDERS)
    get_property(below GLOBAL PROPERTY KV_BELOW_${folder})
    list(APPEND used ${below})
  endforeach()
  set(tops "")
  foreach(folder IN LISTS KV_LAYER_FOLDERS)
    string(REPLACE "/" "_" name "${folder}")
    if(NOT folder IN_LIST used AND TARGET kv_${name})
      list(APPEND tops kv_${name})
    endif()
  endforeach()
  target_link_libraries(kv_all INTERFACE ${tops} ${CMAKE_DL_LIBS})
endfunction()
