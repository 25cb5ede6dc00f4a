# Reads the export table (support/ExportTable.h) and writes module definitions from it, so that
# the DLL's own definition and every import library come from the one list.

set(VEK_EXPORT_TABLE_HEADER ${CMAKE_SOURCE_DIR}/support/ExportTable.h)

# Sets <out> to a list of "ordinal;name" pairs flattened: 1;GetBindingBios;2;... Every row of
# the table (a line that starts with X( ) must give its ordinal and name in the form the build
# reads, and the ordinals must run 1, 2, 3... in order: a row the build could not read would
# otherwise leave its export out of every module definition without a word. A second argument
# names a variable that receives the number of binding rows.
function(vek_read_export_table out)
  file(READ ${VEK_EXPORT_TABLE_HEADER} header)
  # A row's line continuation is left out: before the list's separator it would escape it.
  string(REGEX MATCHALL "\n[ \t]*X\\([^\n\\]*" rows "${header}")
  list(LENGTH rows row_count)
  set(entries)
  set(bindings 0)
  set(expected 1)
  foreach(row IN LISTS rows)
    string(STRIP "${row}" row)
    if(NOT row MATCHES "^X\\(([0-9]+), ([A-Za-z][A-Za-z0-9]*), (Binding|Display)[,)]")
      message(FATAL_ERROR "${VEK_EXPORT_TABLE_HEADER}: the build cannot read the row \"${row}\" "
                          "(one of ${row_count}); write it as X(<ordinal>, <name>, Binding|Display ...)")
    endif()
    if(NOT CMAKE_MATCH_1 EQUAL expected)
      message(FATAL_ERROR "${VEK_EXPORT_TABLE_HEADER}: ${CMAKE_MATCH_2} has ordinal ${CMAKE_MATCH_1}, "
                          "where ordinal ${expected} comes next")
    endif()
    list(APPEND entries ${CMAKE_MATCH_1} ${CMAKE_MATCH_2})
    if(CMAKE_MATCH_3 STREQUAL "Binding")
      math(EXPR bindings "${bindings} + 1")
    endif()
    math(EXPR expected "${expected} + 1")
  endforeach()
  if(row_count EQUAL 0)
    message(FATAL_ERROR "${VEK_EXPORT_TABLE_HEADER}: no rows X(<ordinal>, <name>, ...) in the export table")
  endif()
  if(NOT CMAKE_SCRIPT_MODE_FILE)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${VEK_EXPORT_TABLE_HEADER})
  endif()
  set(${out} ${entries} PARENT_SCOPE)
  if(ARGC GREATER 1)
    set(${ARGV1} ${bindings} PARENT_SCOPE)
  endif()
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
