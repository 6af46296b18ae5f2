#include "StoreNames.h"

namespace host {

namespace {

// The five bytes of 0x80-0x9F that code page 1252 leaves undefined. The system converts them to
// and from the control characters of the same number, but they are no characters of the code
// page, and a name holding one shows as a blank in the dialog: such a name is outside it.
bool IsUndefinedByte(unsigned char byte)
{
    return byte == 0x81 || byte == 0x8D || byte == 0x8F || byte == 0x90 || byte == 0x9D;
}

}  // namespace

bool HasUndefinedByte(const std::string& name)
{
    for (const char byte : name) {
        if (IsUndefinedByte(static_cast<unsigned char>(byte))) return true;
    }
    return false;
}

}  // namespace host
