// The pass text block of a picture: any bytes, as the reader turns them into characters.
#include "nimbra/picture/PictureText.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string text;
    text.reserve(size);
    for (size_t i = 0; i < size && i < 3600; ++i)
        text.push_back(data[i] >= 1 && data[i] <= 127 ? static_cast<char>(data[i]) : 'x');
    const PictureText t = ParsePictureText(text);
    (void)t;
    return 0;
}
