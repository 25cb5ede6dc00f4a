# Reads an export table the way the build does and prints what it read, for the tests of the
# reader on planted tables.
# Usage: cmake -DSOURCE_ROOT=<repo> -DHEADER=<table> -P read_export_table.cmake
include(${SOURCE_ROOT}/cmake/ExportTable.cmake)
set(VEK_EXPORT_TABLE_HEADER ${HEADER})
vek_read_export_table(entries bindings)
list(LENGTH entries length)
math(EXPR count "${length} / 2")
list(GET entries -1 last)
message(STATUS "read ${count} exports, ${bindings} of them bindings, the last ${last}")
