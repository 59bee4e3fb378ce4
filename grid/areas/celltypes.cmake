# The library's cell types and how its grids turn values into text: the
# number formatting and the drawing object installed for every grid, the
# squeeze of a number too wide for its cell, the sort header with its
# arrows, the numeric and the read-only check-list cells.
list(APPEND MATREL_SOURCES
  src/davedavdrawing.cpp
  src/numberformat.cpp)
list(APPEND MATREL_TESTS
  tests/numberformat_test.cpp)
list(APPEND MATREL_SOURCES
  src/celltypes.cpp)

# The sort arrows are image files, compiled into the library at build time.
set(MATREL_BITMAP_FILES
  5966=${CMAKE_CURRENT_LIST_DIR}/../res/sort_ascending.bmp
  5967=${CMAKE_CURRENT_LIST_DIR}/../res/sort_descending.bmp)
set(MATREL_BITMAPS_SOURCE ${CMAKE_CURRENT_BINARY_DIR}/bitmaps.cpp)
set(bitmap_inputs ${MATREL_BITMAP_FILES})
list(TRANSFORM bitmap_inputs REPLACE "^[0-9]+=" "")
list(JOIN MATREL_BITMAP_FILES "," bitmap_argument)
add_custom_command(
  OUTPUT ${MATREL_BITMAPS_SOURCE}
  COMMAND ${CMAKE_COMMAND} -DBITMAPS=${bitmap_argument} -DHEADER=${CMAKE_CURRENT_LIST_DIR}/../src/bitmaps.h
          -DOUTPUT=${MATREL_BITMAPS_SOURCE} -P ${CMAKE_CURRENT_LIST_DIR}/../res/embed.cmake
  DEPENDS ${bitmap_inputs} ${CMAKE_CURRENT_LIST_DIR}/../res/embed.cmake
  COMMENT "Compiling the grid library's bitmaps")
list(APPEND MATREL_GENERATED_SOURCES ${MATREL_BITMAPS_SOURCE})
list(APPEND MATREL_GUI_TESTS
  tests/celltypes_test.cpp)
