# Assembles the sample distribution with the built programs, in both forms of data/:
# build/dist (everything in one folder, like a distribution copied to a hard disk) and
# build/disketten/DISK#2 ... DISK#8 (the seven diskettes). Every placeholder named
# like a program is replaced by the program built under that DOS name; the other
# placeholders (overlays, fonts, graphics drivers, tablet files) stay.
# Run as: cmake -DQUELLE=<tree>/data -DBIN=<build>/bin -DZIEL=<build> -P verteilung.cmake
set(programme
    PCL300.EXE=pcl300 PCL150.EXE=pcl150 PIN24A.EXE=pin24a PIN24B.EXE=pin24b
    PIN9WIDE.EXE=pin9wide PIN9.EXE=pin9 HPGLFILE.EXE=hpglfile HPGLLJ.EXE=hpgllj
    HPGLPLOT.EXE=hpglplot HPGLHL8.EXE=hpglhl8 PSPLOT.EXE=psplot HI80.EXE=hi80
    ENTLADE.EXE=entlade MR40.EXE=mr40 MR40EMS.EXE=mr40)

function(zusammenstellen quelle ziel)
  file(REMOVE_RECURSE ${ziel})
  file(COPY ${quelle}/ DESTINATION ${ziel})
  foreach(paar ${programme})
    string(REPLACE "=" ";" paar ${paar})
    list(GET paar 0 dosname)
    list(GET paar 1 programm)
    if(EXISTS ${ziel}/${dosname})
      file(COPY_FILE ${BIN}/${programm} ${ziel}/${dosname})
      file(CHMOD ${ziel}/${dosname} PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE
           GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
    endif()
  endforeach()
endfunction()

zusammenstellen(${QUELLE}/dist ${ZIEL}/dist)
file(WRITE ${ZIEL}/dist/LIESMICH.TXT
  "MERIDA 4.0 - Beispieldistribution mit den gebauten Programmen\r\n\r\n"
  "Die Treiber, ENTLADE.EXE und MR40.EXE/MR40EMS.EXE (ein Stellvertreter des\r\n"
  "CAD-Programms) sind Programme dieses Rechners; die uebrigen Dateien sind\r\n"
  "Platzhalter. Die Kennungen DISK#2 bis DISK#8 stehen fuer die sieben Disketten.\r\n")
foreach(n 2 3 4 5 6 7 8)
  zusammenstellen("${QUELLE}/disketten/DISK#${n}" "${ZIEL}/disketten/DISK#${n}")
endforeach()
