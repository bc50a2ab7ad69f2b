# Assembles the sample distribution with the built programs, in both forms of data/:
# build/dist (everything in one folder, like a distribution copied to a hard disk) and
# build/disketten/DISK#2 ... DISK#8 (the seven diskettes). Every placeholder named
# like a program is replaced by the program built under that DOS name, and every driver
# program is in build/dist and on DISK#2, the drivers' diskette, with or without a
# placeholder; the other placeholders (overlays, fonts, graphics drivers, tablet
# files) stay. The programs are DOS programs (build/dos): on Linux merida runs the
# Linux program of the same DOS name in their place.
# Run as: cmake -DQUELLE=<tree>/data -DBIN=<build> -DZIEL=<build>
#   -DPROGRAMME=DOSNAME=file,... -DTREIBER=DOSNAME=file,... -P verteilung.cmake
# (PROGRAMME: every program of the distribution; TREIBER: the driver programs; each
# file relative to BIN, as dos/FORWARD.COM.)
string(REPLACE "," ";" programme "${PROGRAMME}")
string(REPLACE "," ";" treiber "${TREIBER}")
if(NOT treiber)
  message(FATAL_ERROR "verteilung.cmake: no driver programs given (-DTREIBER)")
endif()

# Copies the built program of the pair DOSNAME=program into the folder ziel.
function(einsetzen paar ziel)
  string(REPLACE "=" ";" paar ${paar})
  list(GET paar 0 dosname)
  list(GET paar 1 programm)
  file(COPY_FILE ${BIN}/${programm} ${ziel}/${dosname})
  file(CHMOD ${ziel}/${dosname} PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE
       GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
endfunction()

# The sample folder quelle as ziel, its placeholders of programs replaced; with
# alle_treiber, every driver program besides.
function(zusammenstellen quelle ziel alle_treiber)
  file(REMOVE_RECURSE ${ziel})
  file(COPY ${quelle}/ DESTINATION ${ziel})
  foreach(paar ${programme})
    string(REGEX REPLACE "=.*" "" dosname ${paar})
    if(EXISTS ${ziel}/${dosname})
      einsetzen(${paar} ${ziel})
    endif()
  endforeach()
  if(alle_treiber)
    foreach(paar ${treiber})
      einsetzen(${paar} ${ziel})
    endforeach()
  endif()
endfunction()

zusammenstellen(${QUELLE}/dist ${ZIEL}/dist TRUE)
file(WRITE ${ZIEL}/dist/LIESMICH.TXT
  "MERIDA 4.0 - Beispieldistribution mit den gebauten Programmen\r\n\r\n"
  "Die Treiber, ENTLADE.EXE und MR40.EXE/MR40EMS.EXE (ein Stellvertreter des\r\n"
  "CAD-Programms) sind DOS-Programme: unter DOSBox sprechen sie ueber COM1 mit\r\n"
  "den Treibern des Linux-Rechners, unter Linux startet merida an ihrer Stelle\r\n"
  "das Linux-Programm gleichen Namens. Die uebrigen Dateien sind Platzhalter.\r\n"
  "Die Kennungen DISK#2 bis DISK#8 stehen fuer die sieben Disketten.\r\n")
foreach(n 2 3 4 5 6 7 8)
  string(COMPARE EQUAL ${n} 2 treiberdiskette)
  zusammenstellen("${QUELLE}/disketten/DISK#${n}" "${ZIEL}/disketten/DISK#${n}" ${treiberdiskette})
endforeach()
