// The size a picture file's header declares, read for every handler's format from any bytes: the
// reader may go nowhere outside the bytes and never loops on a header that points back.
#include "nimbra/picture/PictureOpen.h"

#include <wx/init.h>

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    static wxInitializer wx;
    wxInitAllImageHandlers();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    for (wxBitmapType type : {wxBITMAP_TYPE_BMP, wxBITMAP_TYPE_PNG, wxBITMAP_TYPE_JPEG, wxBITMAP_TYPE_GIF,
                              wxBITMAP_TYPE_PCX, wxBITMAP_TYPE_PNM, wxBITMAP_TYPE_TIFF, wxBITMAP_TYPE_TGA,
                              wxBITMAP_TYPE_IFF, wxBITMAP_TYPE_XPM, wxBITMAP_TYPE_ICO, wxBITMAP_TYPE_CUR,
                              wxBITMAP_TYPE_ANI}) {
        DeclaredImage declared;
        ReadDeclaredImageSize(bytes, type, declared);
    }
    ImageHandlerTypeFor(bytes);
    return 0;
}
