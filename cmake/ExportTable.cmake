# Reads the export table (support/ExportTable.h) and writes module definitions from it, so that
# the DLL's own definition and every import library come from the one list.

set(VEK_EXPORT_TABLE_HEADER ${CMAKE_SOURCE_DIR}/support/ExportTable.h)

# Sets <out> to a list of "ordinal;name" pairs flattened: 1;GetBindingBios;2;...
function(vek_read_export_table out)
  file(READ ${VEK_EXPORT_TABLE_HEADER} header)
  string(REGEX MATCHALL "X\\([0-9]+, [A-Za-z0-9]+, (Binding|Display)," lines "${header}")
  set(entries)
  foreach(line IN LISTS lines)
    string(REGEX MATCH "X\\(([0-9]+), ([A-Za-z0-9]+)," _ "${line}")
    list(APPEND entries ${CMAKE_MATCH_1} ${CMAKE_MATCH_2})
  endforeach()
  list(LENGTH entries count)
  if(NOT count EQUAL 22)
    message(FATAL_ERROR "the export table ${VEK_EXPORT_TABLE_HEADER} lists ${count}/2 exports, not 11")
  endif()
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${VEK_EXPORT_TABLE_HEADER})
  set(${out} ${entries} PARENT_SCOPE)
endfunction()

# Writes a module definition for <library> (the DLL's file name). STYLE is one of
#   ALIASED    Name = Name@4 @n   the 32-bit DLL's own: plain export names for stdcall code
#   DECORATED  Name@4 @n          32-bit import libraries: hosts bind _Name@4 to plain Name
#   PLAIN      Name @n            64-bit, where there is no decoration
function(vek_write_module_definition file library style)
  vek_read_export_table(entries)
  set(text "LIBRARY ${library}\nEXPORTS\n")
  while(entries)
    list(POP_FRONT entries ordinal name)
    if(style STREQUAL "ALIASED")
      string(APPEND text "    ${name} = ${name}@4 @${ordinal}\n")
    elseif(style STREQUAL "DECORATED")
      string(APPEND text "    ${name}@4 @${ordinal}\n")
    elseif(style STREQUAL "PLAIN")
      string(APPEND text "    ${name} @${ordinal}\n")
    else()
      message(FATAL_ERROR "unknown module definition style ${style}")
    endif()
  endwhile()
  file(CONFIGURE OUTPUT ${file} CONTENT "${text}" @ONLY)
endfunction()
