# Run by the installation (cmake_install.cmake): in the installed distribution, every
# program file the assembled one holds (build/dist, build/disketten/DISK#n) becomes a
# relative link to the installed program.
# Given: merida_links (DOSNAME=path of the installed program under the prefix, ...),
# merida_build (the build tree), merida_data (the data folder under the prefix).
set(root "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
file(GLOB folders LIST_DIRECTORIES true "${merida_build}/dist" "${merida_build}/disketten/DISK#*")
foreach(folder ${folders})
  file(RELATIVE_PATH under "${merida_build}" "${folder}")
  set(into "${root}/${merida_data}/${under}")
  foreach(row ${merida_links})
    string(REPLACE "=" ";" row "${row}")
    list(GET row 0 dos_name)
    list(GET row 1 program)
    if(NOT EXISTS "${folder}/${dos_name}")
      continue()
    endif()
    file(RELATIVE_PATH target "${into}" "${root}/${program}")
    message(STATUS "Installing: ${into}/${dos_name} -> ${target}")
    file(REMOVE "${into}/${dos_name}")
    file(CREATE_LINK "${target}" "${into}/${dos_name}" SYMBOLIC)
    list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${into}/${dos_name}")
  endforeach()
endforeach()
