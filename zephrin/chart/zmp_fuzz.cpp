// Map files come from another program's folder: any bytes paint without a crash or a write
// outside the field image, whole records only, and reading the file in pieces of any size
// paints the same as painting the bytes at once.
#include "zephrin/chart/MapMosaic.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20))
        return 0;
    static std::vector<unsigned char>* image =
        new std::vector<unsigned char>(size_t(kFieldImageWidth) * kFieldImageHeight * 3, 255);

    CMosaicPainter whole(45, 10, image->data());
    const size_t records = whole.PaintRecords(data, size);
    if (records != size / CMapFile::kRecordBytes || whole.recordsRead != long(records) ||
        whole.pixelsPainted > whole.recordsRead)
        std::abort();

    const int fd = ::memfd_create("zmp", MFD_CLOEXEC);
    if (fd < 0)
        return 0;
    if (size > 0 && ::write(fd, data, size) != ssize_t(size)) {
        ::close(fd);
        return 0;
    }
    ::lseek(fd, 0, SEEK_SET);
    // The read size follows from the input, so cuts fall everywhere across the runs.
    const size_t chunk = 1 + (size > 0 ? data[size - 1] % 40 : 0);
    CMosaicPainter pieces(45, 10, image->data());
    const bool ok = pieces.PaintDescriptor(fd, chunk);
    ::close(fd);
    if (!ok || pieces.recordsRead != whole.recordsRead || pieces.pixelsPainted != whole.pixelsPainted)
        std::abort();
    return 0;
}
