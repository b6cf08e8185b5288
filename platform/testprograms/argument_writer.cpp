// Test program: writes its arguments after the first, each ended by a NUL byte, into the file named
// by the first (complete when it appears: written beside it and renamed).
//   platform_argument_writer OUTPUT [ARGUMENT...]
#include <cstdio>
#include <string>

int main(int argc, char** argv)
{
    if (argc < 2)
        return 2;
    const std::string out = argv[1];
    const std::string temp = out + ".tmp";
    FILE* file = std::fopen(temp.c_str(), "wb");
    if (!file)
        return 1;
    for (int i = 2; i < argc; ++i)
        std::fwrite(argv[i], 1, std::string(argv[i]).size() + 1, file);
    if (std::fclose(file) != 0)
        return 1;
    return std::rename(temp.c_str(), out.c_str()) == 0 ? 0 : 1;
}
