// The HTTP client's response-head reader on any bytes: no crash, no read out of bounds.
#include "platform/HttpClient.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    HttpHead head;
    ParseHttpHead(std::string(reinterpret_cast<const char*>(data), size), head);
    return 0;
}
