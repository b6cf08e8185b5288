// Picture file reader on arbitrary bytes: never crashes or reads outside the input.
#include "passes/picture/PictureFile.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    picture::PictureImage image;
    std::string error;
    if (picture::DecodePictureFile(data, size, image, &error))
        (void)picture::PictureTextBlock(image);
    return 0;
}
