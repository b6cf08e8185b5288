#pragma once
// The size a picture file declares, read from its header before anything is decoded, for every
// format the toolkit's image handlers read: a decoder takes memory by the declared size, so a
// file that declares more than a receiver picture is refused by its header alone.
#include <wx/image.h>

#include <string>

struct DeclaredImage {
    int width = 0;
    int height = 0;
    // Pixels the decoder takes for the whole file: a GIF decodes every frame.
    long long pixels = 0;
};

// The size the header of a file of the given handler type declares. False when the header is cut
// short or unreadable, or the type is not one of the toolkit's handlers; sizes beyond an int are
// held at its largest value.
bool ReadDeclaredImageSize(const std::string& bytes, wxBitmapType type, DeclaredImage& declared);

// The handler the toolkit would pick for the bytes (the first whose format check passes, in the
// order the handlers were added); wxBITMAP_TYPE_INVALID when none.
wxBitmapType ImageHandlerTypeFor(const std::string& bytes);
