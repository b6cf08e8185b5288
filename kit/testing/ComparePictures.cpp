// nimbra-compare-pictures DRAWING.png REFERENCE.png: the neighbourhood rule of
// PictureNeighbourhood.h for the window tests. Prints the failing pixels each way; exits 0 when
// the pictures pass, 1 when they do not, 2 when a picture cannot be read.
#include "kit/testing/PictureNeighbourhood.h"

#include <wx/init.h>

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: nimbra-compare-pictures DRAWING.png REFERENCE.png\n");
        return 2;
    }
    wxInitializer initializer;
    wxImage::AddHandler(new wxPNGHandler);
    wxImage drawing;
    wxImage reference;
    if (!drawing.LoadFile(argv[1], wxBITMAP_TYPE_PNG) || !reference.LoadFile(argv[2], wxBITMAP_TYPE_PNG)) {
        std::fprintf(stderr, "cannot read the pictures\n");
        return 2;
    }
    const NeighbourhoodComparison c = CompareNeighbourhoods(drawing, reference);
    if (!c.sameSize) {
        std::printf("sizes differ: %dx%d and %dx%d\n", drawing.GetWidth(), drawing.GetHeight(),
                    reference.GetWidth(), reference.GetHeight());
        return 1;
    }
    std::printf("pixels=%ld drawing_outside=%ld reference_outside=%ld allowed=%.0f\n", c.pixels,
                c.drawingOutside, c.referenceOutside, c.pixels * kMaxFailingShare);
    return c.Passes() ? 0 : 1;
}
