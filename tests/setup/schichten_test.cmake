# The layer check of setup held against faults planted in a copy of setup/ and
# tests/setup/: each row adds one line to a file ("plant") or moves a file or folder
# ("move") and says whether the check must refuse the result. CHECK is the check's
# script, SOURCE_DIR the tree, WORK a scratch folder; LAYERS, LISTED and SCREENLESS as
# for the check itself.
cmake_minimum_required(VERSION 3.25)

# name | plant or move | the file (under WORK) | the line, or where it moves to | refused or passed
set(rows
  "nothing planted|plant|setup/store/parameter.cpp||passed"
  "from the root, quoted|plant|setup/store/parameter.cpp|#include \"setup/handlers/finst.h\"|refused"
  "from the root, in angle brackets|plant|setup/store/parameter.cpp|#include <setup/handlers/finst.h>|refused"
  "relative to the file|plant|setup/store/parameter.cpp|#include \"../handlers/finst.h\"|refused"
  "relative, through the root|plant|setup/store/parameter.cpp|#include \"../../setup/handlers/finst.h\"|refused"
  "through a folder below|plant|setup/store/parameter.cpp|#include \"setup/messages/../handlers/finst.h\"|refused"
  "blanks around the directive|plant|setup/store/parameter.cpp|  #  include   <setup/shell/start.h>|refused"
  "digraph|plant|setup/store/parameter.cpp|%:include \"../engine/pfad.h\"|refused"
  "across a line break|plant|setup/store/parameter.cpp|#include \\\n  \"../handlers/finst.h\"|refused"
  "through a macro|plant|setup/store/parameter.cpp|#include FINST_H|refused"
  "into no layer folder|plant|setup/store/parameter.cpp|#include \"../main.cpp\"|refused"
  "relative, a layer below|plant|setup/engine/kopieren.cpp|#include \"../store/auswahl.h\"|passed"
  "in angle brackets, a layer below|plant|setup/handlers/finst.cpp|#include <setup/engine/pfad.h>|passed"
  "beside the file|plant|setup/handlers/finst.cpp|#include \"finst.h\"|passed"
  "the boxes into store/|plant|setup/store/parameter.cpp|#include \"setup/messages/meldung.h\"|refused"
  "the boxes into store/, relative|plant|setup/store/vorgabe.cpp|#include \"../messages/fehler.h\"|refused"
  "the boxes above store/|plant|setup/handlers/finst.cpp|#include <setup/messages/meldung.h>|passed"
  "a test of messages/ among shell's|move|tests/setup/messages/fehler_test.cpp|tests/setup/shell/fehler_test.cpp|refused"
  "a test of store/ among handlers'|move|tests/setup/store/vorgabe_test.cpp|tests/setup/handlers/vorgabe_test.cpp|refused"
  "a test folder of its own|move|tests/setup/engine|tests/setup/install|refused")

set(failed "")
foreach(row ${rows})
  string(REPLACE "|" ";" cells "${row}")
  list(GET cells 0 name)
  list(GET cells 1 action)
  list(GET cells 2 file)
  list(GET cells 3 line)
  list(GET cells 4 expected)
  file(REMOVE_RECURSE ${WORK})
  file(MAKE_DIRECTORY ${WORK}/tests)
  file(COPY ${SOURCE_DIR}/setup DESTINATION ${WORK})
  file(COPY ${SOURCE_DIR}/tests/setup DESTINATION ${WORK}/tests)
  if(action STREQUAL "plant")
    file(APPEND ${WORK}/${file} "\n${line}\n")
  else()
    file(RENAME ${WORK}/${file} ${WORK}/${line})
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${WORK} -DLAYERS=${LAYERS}
                          -DLISTED=${LISTED} -DSCREENLESS=${SCREENLESS} -P ${CHECK}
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
  message(FATAL_ERROR "the layer check judged planted faults wrongly:\n${failed}")
endif()
list(LENGTH rows n)
message(STATUS "the layer check judged ${n} planted faults rightly")
