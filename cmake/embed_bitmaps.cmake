# Writes the source that compiles a library's bitmaps into it:
#   cmake -DBITMAPS=<id>=<file>,<id>=<file>... -DHEADER=<bitmaps.h> -DNAMESPACE=<namespace>
#         -DOUTPUT=<file.cpp> -P embed_bitmaps.cmake
# Each file is an image file (BMP, PNG) whose bytes the library registers
# as its bitmap resource of that id. The header declares, in the namespace,
# the struct LibraryBitmap {id, bytes, size} and the table kBitmaps of
# kBitmapCount entries that the source defines.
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
"// Generated at build time from the image files; edit those.
#include \"${HEADER}\"

#include <iterator>

namespace ${NAMESPACE} {

namespace {

${arrays}
const LibraryBitmap kTable[] = {
${table}};

} // namespace

const LibraryBitmap* const kBitmaps = kTable;
const std::size_t kBitmapCount = std::size(kTable);

} // namespace ${NAMESPACE}
")
# Rewritten only when it changes, so nothing recompiles for nothing.
file(COPY_FILE ${OUTPUT}.part ${OUTPUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUTPUT}.part)
