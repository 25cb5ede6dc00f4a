# What every DLL and program of the release package gets besides its code: a version
# resource naming the file, and its symbols split off into a debug file beside it in the
# build folder, so that a crash a host team reports can be read while the shipped file
# stays lean.

find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(VEK_COPYRIGHT "Copyright (C) 2026 the VekNativeSupport developers")

# vek_release_file(<target> <description>); the target's file lies in the build folder's top.
function(vek_release_file target description)
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "SHARED_LIBRARY")
    set(file_type 2)
    set(suffix .dll)
  else()
    set(file_type 1)
    set(suffix .exe)
  endif()
  get_target_property(internal_name ${target} OUTPUT_NAME)
  if(NOT internal_name)
    set(internal_name ${target})
  endif()
  set(file_name ${internal_name}${suffix})
  set(resource ${CMAKE_BINARY_DIR}/generated/${target}.version.rc)
  configure_file(${CMAKE_SOURCE_DIR}/cmake/VersionResource.rc.in ${resource} @ONLY)
  target_sources(${target} PRIVATE ${resource})
  # No link time in the header, so that two builds of one commit give the same bytes. The
  # link's map names every object and archive member it took: the release's notices and
  # bill of materials are written from it (tools/release/third_party.py).
  # Zig's linker writes a hash of the contents in place of the time on its own and takes no
  # map. It keeps symbols only in a PDB file, whose paths would make the file's bytes depend
  # on the build folder: the ARM64 files are stripped whole, and a second link of the same
  # inputs leaves FILE.trace.pdb, whose module list stands in for the map.
  if(VEK_ARM64)
    target_link_options(${target} PRIVATE -s)
    set_target_properties(${target} PROPERTIES CXX_LINKER_LAUNCHER
      "${Python3_EXECUTABLE};${CMAKE_SOURCE_DIR}/tools/release/trace_zig_link.py;${CMAKE_BINARY_DIR}/${file_name}.trace.pdb")
    return()
  endif()
  target_link_options(${target} PRIVATE -Wl,--no-insert-timestamp LINKER:-Map=${CMAKE_BINARY_DIR}/${file_name}.map)

  # The debug file keeps the symbols and line tables; the shipped file names it (by its
  # file name and its CRC) in a debug link, which debuggers follow. Both are made from the
  # one link, so the pair always matches. The shipped file is then padded for signing
  # (tools/release/align_pe_file.py says why).
  # objcopy writes the time into the header of a file it rewrites unless SOURCE_DATE_EPOCH
  # names one: 0, as the link leaves it (--no-insert-timestamp).
  set(objcopy ${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=0 ${CMAKE_OBJCOPY})
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${objcopy} --only-keep-debug ${file_name} ${file_name}.debug
    COMMAND ${objcopy} --strip-all --add-gnu-debuglink=${file_name}.debug ${file_name}
    COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tools/release/align_pe_file.py ${file_name}
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
    BYPRODUCTS ${CMAKE_BINARY_DIR}/${file_name}.debug
    VERBATIM)
endfunction()
