# Builds the MSVC-ABI host program as a Visual Studio project would: compiled by clang for the
# MSVC ABI and linked by lld-link, on x86 with /SAFESEH, as 32-bit projects set it. The host
# needs no C runtime; the import libraries of the system functions it calls come from small
# definitions. The architecture is the including build's (cmake/Architecture.cmake, which it
# must have included).
#
#   vek_add_msvc_host(<name> OUTPUT_DIRECTORY <dir> LIBRARY <VekNativeSupportX32.lib or X64.lib>
#                     INCLUDE_DIRECTORIES <dir>... [BY_PRAGMA] [DEPENDS <target or file>...])
#
# Without BY_PRAGMA the library is given to the linker as an input and /nodefaultlib shuts out
# every library the object names; with it the linker looks up the library that the source names
# with #pragma comment(lib, ...) in the library's directory. Sets <name>_EXECUTABLE.

set(VEK_MSVC_HOST_DIR ${CMAKE_CURRENT_LIST_DIR})
if(NOT VEK_ARCHITECTURE)
  message(FATAL_ERROR "include cmake/Architecture.cmake before tests/wine/msvc/MsvcHost.cmake")
endif()
find_program(VEK_CLANG clang REQUIRED)
find_program(VEK_LLD_LINK lld-link REQUIRED)
find_program(VEK_LLVM_DLLTOOL llvm-dlltool REQUIRED)

function(vek_add_msvc_host name)
  cmake_parse_arguments(PARSE_ARGV 1 host "BY_PRAGMA" "OUTPUT_DIRECTORY;LIBRARY" "INCLUDE_DIRECTORIES;DEPENDS")
  set(work ${CMAKE_CURRENT_BINARY_DIR}/${name}.parts)
  file(MAKE_DIRECTORY ${work})
  set(object ${work}/MsvcHost.obj)
  set(executable ${host_OUTPUT_DIRECTORY}/${name}.exe)

  set(target ${VEK_MSVC_TARGET})
  set(machine ${VEK_COFF_MACHINE})
  set(machine_options)
  if(VEK_ARCHITECTURE STREQUAL "x86")
    set(machine_options /safeseh)
  endif()

  set(system_libraries)
  foreach(system kernel32 ole32)
    set(definition ${VEK_MSVC_HOST_DIR}/${system}.def)
    if(NOT VEK_ARCHITECTURE STREQUAL "x86")
      # x64 and ARM64 names carry no stdcall decoration.
      file(READ ${definition} text)
      string(REGEX REPLACE "@[0-9]+" "" text "${text}")
      set(definition ${work}/${system}.def)
      file(CONFIGURE OUTPUT ${definition} CONTENT "${text}" @ONLY)
    endif()
    set(library ${work}/${system}.lib)
    add_custom_command(OUTPUT ${library}
      COMMAND ${VEK_LLVM_DLLTOOL} -m ${machine} -k -d ${definition} -l ${library}
      DEPENDS ${definition}
      VERBATIM
    )
    list(APPEND system_libraries ${library})
  endforeach()

  set(includes)
  foreach(directory IN LISTS host_INCLUDE_DIRECTORIES)
    list(APPEND includes -I${directory})
  endforeach()
  add_custom_command(OUTPUT ${object}
    COMMAND ${VEK_CLANG} --target=${target} -ffreestanding -O1 -Wall -Wextra -Werror
            ${includes} -MD -MF ${object}.d -c ${VEK_MSVC_HOST_DIR}/MsvcHost.c -o ${object}
    DEPENDS ${VEK_MSVC_HOST_DIR}/MsvcHost.c
    DEPFILE ${object}.d
    VERBATIM
  )

  if(host_BY_PRAGMA)
    get_filename_component(library_directory ${host_LIBRARY} DIRECTORY)
    set(library_options /libpath:${library_directory})
  else()
    set(library_options /nodefaultlib ${host_LIBRARY})
  endif()
  add_custom_command(OUTPUT ${executable}
    COMMAND ${VEK_LLD_LINK} /nologo ${machine_options} /subsystem:console /entry:HostMain /out:${executable}
            ${object} ${system_libraries} ${library_options}
    DEPENDS ${object} ${system_libraries} ${host_LIBRARY} ${host_DEPENDS}
    VERBATIM
  )
  add_custom_target(${name} ALL DEPENDS ${executable})
  set(${name}_EXECUTABLE ${executable} PARENT_SCOPE)
endfunction()
