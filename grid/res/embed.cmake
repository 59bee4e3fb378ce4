# Writes the source that compiles the library's bitmaps into it:
#   cmake -DBITMAPS=<id>=<file>,<id>=<file>... -DHEADER=<bitmaps.h> -DOUTPUT=<file.cpp> -P embed.cmake
# Each file is an image file (BMP, PNG) whose bytes the library registers
# as its bitmap resource of that id.
string(REPLACE "," ";" entries "${BITMAPS}")
set(arrays "")
set(table "")
set(index 0)
foreach(entry IN LISTS entries)
  string(REGEX MATCH "^([0-9]+)=(.*)$" matched "${entry}")
  set(id ${CMAKE_MATCH_1})
  set(file ${CMAKE_MATCH_2})
  file(READ ${file} hex HEX)
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  string(REPEAT "0x[0-9a-f][0-9a-f]," 16 line)
  string(REGEX REPLACE "(${line})" "\\1\n    " bytes "${bytes}")
  get_filename_component(name ${file} NAME)
  string(APPEND arrays "// ${name}\nconst unsigned char kBitmap${index}[] = {\n    ${bytes}};\n")
  string(APPEND table "    {${id}, kBitmap${index}, sizeof kBitmap${index}},\n")
  math(EXPR index "${index} + 1")
endforeach()
file(WRITE ${OUTPUT}.part
"// Generated from grid/res at build time; edit the image files there.
#include \"${HEADER}\"

#include <iterator>

namespace matrel::detail {

namespace {

${arrays}
const LibraryBitmap kTable[] = {
${table}};

} // namespace

const LibraryBitmap* const kBitmaps = kTable;
const std::size_t kBitmapCount = std::size(kTable);

} // namespace matrel::detail
")
# Rewritten only when it changes, so nothing recompiles for nothing.
file(COPY_FILE ${OUTPUT}.part ${OUTPUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUTPUT}.part)
