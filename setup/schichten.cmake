# The layer check of setup (run by ctest as SetupLayers). LAYERS names setup's layer
# folders from the lowest to the top, LISTED every file the build takes from them (both
# comma-separated). A file's folder is its layer; main.cpp, beside the folders, belongs to
# the top one. A file may include headers of its own folder and of the folders below.
#
# An include is judged by the file it reaches, not by how it is spelt: a quoted name is
# looked up beside the including file first and then under the tree's root (the build's
# one include directory), a name in angle brackets under the root; the path is
# normalised, so "../handlers/x.h", <setup/handlers/x.h> and "setup/store/../handlers/x.h"
# are all the same header. The directive may be spelt "#", "# include" or "%:include",
# across a backslash line break too; an include through a macro cannot be followed and
# is refused.
cmake_minimum_required(VERSION 3.25)
string(REPLACE "," ";" layers "${LAYERS}")
string(REPLACE "," ";" listed "${LISTED}")
list(LENGTH layers top)
math(EXPR top "${top} - 1")
set(root ${SOURCE_DIR})
set(setup_root ${SOURCE_DIR}/setup)

set(faults "")
set(index 0)
foreach(layer ${layers})
  set(level_of_${layer} ${index})
  math(EXPR index "${index} + 1")
endforeach()

# The layer of a path under setup/ ("engine/pfad.h"), or empty when it lies in none.
function(layer_of path out)
  if(path STREQUAL "main.cpp")
    set(${out} ${top} PARENT_SCOPE)
    return()
  endif()
  string(REGEX MATCH "^([^/]+)/[^/]+$" _ "${path}")
  if(CMAKE_MATCH_1 AND DEFINED level_of_${CMAKE_MATCH_1})
    set(${out} ${level_of_${CMAKE_MATCH_1}} PARENT_SCOPE)
  else()
    set(${out} "" PARENT_SCOPE)
  endif()
endfunction()

# The file an include of the file at `from` (absolute) reaches: `name` as written between
# the quotes or brackets, `quoted` true for "...". Empty when it is found nowhere (the
# compiler says so then).
function(reached from name quoted out)
  set(candidates "")
  if(quoted)
    cmake_path(GET from PARENT_PATH dir)
    list(APPEND candidates "${dir}/${name}")
  endif()
  list(APPEND candidates "${root}/${name}")
  foreach(c ${candidates})
    cmake_path(SET c NORMALIZE "${c}")
    if(EXISTS "${c}" AND NOT IS_DIRECTORY "${c}")
      set(${out} "${c}" PARENT_SCOPE)
      return()
    endif()
  endforeach()
  set(${out} "" PARENT_SCOPE)
endfunction()

file(GLOB_RECURSE present RELATIVE ${setup_root} ${setup_root}/*.h ${setup_root}/*.cpp)
foreach(f ${present})
  layer_of(${f} level)
  if(level STREQUAL "")
    string(APPEND faults "setup/${f}: in none of the layer folders (${LAYERS})\n")
    continue()
  endif()
  if(NOT f STREQUAL "main.cpp" AND NOT f IN_LIST listed)
    string(APPEND faults "setup/${f}: not in its folder's list in setup/CMakeLists.txt\n")
  endif()
  file(READ ${setup_root}/${f} text)
  string(REPLACE "\\\n" "" text "${text}")
  string(REGEX MATCHALL "(^|\n)[ \t]*(#|%:)[ \t]*include[^\n]*" directives "${text}")
  foreach(d ${directives})
    string(STRIP "${d}" d)
    if(d MATCHES "include[ \t]*\"([^\"]+)\"")
      set(quoted TRUE)
    elseif(d MATCHES "include[ \t]*<([^>]+)>")
      set(quoted FALSE)
    else()
      string(APPEND faults "setup/${f}: \"${d}\" names no header this check can follow\n")
      continue()
    endif()
    set(name ${CMAKE_MATCH_1})
    reached(${setup_root}/${f} "${name}" ${quoted} header)
    if(header STREQUAL "")
      continue()
    endif()
    cmake_path(IS_PREFIX setup_root "${header}" inside)
    if(NOT inside)
      continue()
    endif()
    cmake_path(RELATIVE_PATH header BASE_DIRECTORY ${setup_root} OUTPUT_VARIABLE header)
    layer_of(${header} below)
    if(below STREQUAL "")
      string(APPEND faults "setup/${f}: includes setup/${header}, which lies in no layer folder\n")
    elseif(below GREATER level)
      string(APPEND faults "setup/${f} (layer ${level}) includes setup/${header} of layer ${below} above it (\"${d}\")\n")
    endif()
  endforeach()
endforeach()

if(faults)
  message(FATAL_ERROR "setup's layers are broken:\n${faults}")
endif()
list(LENGTH present n)
message(STATUS "setup: ${n} files, every include points to its own folder or one below")
