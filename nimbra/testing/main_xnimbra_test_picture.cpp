// Writes a receiver picture of a NOAA 18 pass, as the tracker stores it, for the window tests:
//   xnimbra_test_picture FOLDER NAME ROWS
#include "nimbra/picture/PassPicture_testutil.h"

#include <cstdio>
#include <cstdlib>

namespace {
struct PictureWriter : PictureFolder {
    void TestBody() override {}
    using PictureFolder::Write;
    void Into(const char* folder) { root = folder; }
};
} // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s FOLDER NAME ROWS\n", argv[0]);
        return 2;
    }
    PictureWriter writer;
    writer.Into(argv[1]);
    PassPictureLayout layout;
    layout.rows = std::atoi(argv[3]);
    const std::string path = writer.Write(argv[2], layout);
    std::printf("%s\n", path.c_str());
    return 0;
}
