# Writes the bytes of a compiled resource file (INPUT) as a C++ source (OUTPUT) that defines the
# resources of the module linked into a native program, where the stand-in's loader finds them:
#   cmake -DINPUT=autosig.res -DOUTPUT=ModuleResources.cpp -P EmbedResources.cmake
file(READ ${INPUT} hex HEX)
string(LENGTH "${hex}" cchHex)
math(EXPR cb "${cchHex} / 2")
# Sixteen bytes a line.
string(REPEAT "[0-9a-f]" 32 line)
string(REGEX REPLACE "(${line})" "\\1\n    " hex "${hex}")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
get_filename_component(name ${INPUT} NAME)
file(WRITE ${OUTPUT} "// Made by the build from ${name} (cmake/EmbedResources.cmake): the module's resources, linked
// into a native program as the loader maps them with the module.
#include <cstddef>

extern \"C\" const unsigned char standin_module_resources[] = {
    ${bytes}
};
extern \"C\" const std::size_t standin_module_resources_size = ${cb};
")
