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

# The sort arrows and the tool bar's picture strip (a picture of 16 by 15
# pixels per button, in the tool bar's order) are image files, compiled into
# the library at build time.
vog_embed_bitmaps(MATREL_BITMAPS_SOURCE
  HEADER ${CMAKE_CURRENT_LIST_DIR}/../src/bitmaps.h
  NAMESPACE matrel::detail
  FILES
    5966=${CMAKE_CURRENT_LIST_DIR}/../res/sort_ascending.bmp
    5967=${CMAKE_CURRENT_LIST_DIR}/../res/sort_descending.bmp
    1001=${CMAKE_CURRENT_LIST_DIR}/../res/grid_toolbar.bmp)
list(APPEND MATREL_GENERATED_SOURCES ${MATREL_BITMAPS_SOURCE})
list(APPEND MATREL_GUI_TESTS
  tests/celltypes_test.cpp)
