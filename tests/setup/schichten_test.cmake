# The layer check of setup held against includes planted in a copy of setup/: each row
# adds one line to one file and says whether the check must refuse it. CHECK is the
# check's script, SOURCE_DIR the tree, WORK a scratch folder; LAYERS and LISTED as for
# the check itself.
cmake_minimum_required(VERSION 3.25)

# name | file the line goes into | the line | refused or passed
set(rows
  "nothing planted|store/parameter.cpp||passed"
  "from the root, quoted|store/parameter.cpp|#include \"setup/handlers/finst.h\"|refused"
  "from the root, in angle brackets|store/parameter.cpp|#include <setup/handlers/finst.h>|refused"
  "relative to the file|store/parameter.cpp|#include \"../handlers/finst.h\"|refused"
  "relative, through the root|store/parameter.cpp|#include \"../../setup/handlers/finst.h\"|refused"
  "through a folder below|store/parameter.cpp|#include \"setup/messages/../handlers/finst.h\"|refused"
  "blanks around the directive|store/parameter.cpp|  #  include   <setup/shell/start.h>|refused"
  "digraph|store/parameter.cpp|%:include \"../engine/pfad.h\"|refused"
  "across a line break|store/parameter.cpp|#include \\\n  \"../handlers/finst.h\"|refused"
  "through a macro|store/parameter.cpp|#include FINST_H|refused"
  "into no layer folder|store/parameter.cpp|#include \"../main.cpp\"|refused"
  "relative, a layer below|engine/kopieren.cpp|#include \"../store/auswahl.h\"|passed"
  "in angle brackets, a layer below|handlers/finst.cpp|#include <setup/engine/pfad.h>|passed"
  "beside the file|handlers/finst.cpp|#include \"finst.h\"|passed")

set(failed "")
foreach(row ${rows})
  string(REPLACE "|" ";" cells "${row}")
  list(GET cells 0 name)
  list(GET cells 1 file)
  list(GET cells 2 line)
  list(GET cells 3 expected)
  file(REMOVE_RECURSE ${WORK})
  file(MAKE_DIRECTORY ${WORK})
  file(COPY ${SOURCE_DIR}/setup DESTINATION ${WORK})
  file(APPEND ${WORK}/setup/${file} "\n${line}\n")
  execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${WORK} -DLAYERS=${LAYERS}
                          -DLISTED=${LISTED} -P ${CHECK}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(rc EQUAL 0)
    set(got passed)
  else()
    set(got refused)
  endif()
  if(NOT got STREQUAL expected)
    string(APPEND failed "${name} (${file}: ${line}): ${got}, should be ${expected}\n${out}\n")
  endif()
endforeach()
file(REMOVE_RECURSE ${WORK})
if(failed)
  message(FATAL_ERROR "the layer check judged planted includes wrongly:\n${failed}")
endif()
list(LENGTH rows n)
message(STATUS "the layer check judged ${n} planted includes rightly")
