# Writes the display name map's source from its two data files:
#   cmake -DENGLISH=<file> -DHUNGARIAN=<file> -DOUTPUT=<file.cpp> -P embed.cmake
# Each file holds one "key<TAB>=<TAB>text" line per entry in the code page of
# its language; the map is read with Windows line ends, so each line end
# becomes CR LF.
function(vog_bytes_of file var)
  file(READ ${file} hex HEX)
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  string(REPLACE "0x0a," "0x0d,0x0a," bytes "${bytes}")
  # Sixteen bytes a line keeps the generated source readable.
  string(REPEAT "0x[0-9a-f][0-9a-f]," 16 line)
  string(REGEX REPLACE "(${line})" "\\1\n    " bytes "${bytes}")
  set(${var} "${bytes}" PARENT_SCOPE)
endfunction()

vog_bytes_of(${ENGLISH} english)
vog_bytes_of(${HUNGARIAN} hungarian)
file(WRITE ${OUTPUT}.part
"// Generated from DataProvider/names/*.txt at build time; edit those files.
#include \"stringmap.h\"

namespace vogprovider {
namespace {

const unsigned char kEnglishMap[] = {
    ${english}0};
const unsigned char kHungarianMap[] = {
    ${hungarian}0};

std::string_view Text(const unsigned char* bytes, std::size_t size)
{
    return std::string_view(reinterpret_cast<const char*>(bytes), size - 1);
}

} // namespace

std::string_view NameMapText(bool hungarian)
{
    return hungarian ? Text(kHungarianMap, sizeof kHungarianMap) : Text(kEnglishMap, sizeof kEnglishMap);
}

} // namespace vogprovider
")
# Rewritten only when it changes, so nothing recompiles for nothing.
file(COPY_FILE ${OUTPUT}.part ${OUTPUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUTPUT}.part)
