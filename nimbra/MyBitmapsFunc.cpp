/*
 * Hands out numbered pictures, each index resolving either to an XPM text array decoded by
 * wxWidgets or to a picture drawn once with PicturePainter and then cached. XpmOf is the one
 * lookup that decides which kind an index is; IsXpmPicture, MyBitmapImage and MyBitmapsFunc all
 * ask it first and fall back to RawPicture only when it answers nullptr. RawPicture builds every
 * drawn picture on its first call into a static vector, with empty placeholders at XPM indexes so
 * that a picture's index is also its position in the vector. It also maps ID_ABOUT_PICTURE onto
 * index 24. The drawing helpers layer shapes, later calls painting over earlier ones, so the order
 * of calls in each case decides what stays visible.
 */
#include "nimbra/MyBitmapsFunc.h"

#include "kit/PicturePainter.h"
#include "nimbra/NimbraIds.h"

#include <wx/xpmdecod.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// ---- Pictures kept as XPM text --------------------------------------------------------------

// clang-format off
const char* const xpm2[] = {
    "24 24 6 1",
    ". c #C0C0C0",
    "r c #E00000",
    "m c #808080",
    "k c #000000",
    "y c #FFFF00",
    "w c #FFFFFF",
    "........................",
    "........................",
    "........................",
    ".rrrrrrrr...............",
    ".rrrrrrrr...............",
    ".rr.....................",
    ".rr.......kkkkkkkkkkkkk.",
    ".rr.......kmmmmmmmmmmmk.",
    ".rr.......kmkkkkkkkkkmk.",
    ".rrrrrr...kmkkkkkkkkkmk.",
    ".rrrrrr...kmmmmmmmmmmmk.",
    ".rr.......kmmmmmmmmmmmk.",
    ".rr.......kmmmmmmmmmmmk.",
    ".rr.......kmmmmmmmmmmmk.",
    ".rr.......kkkkkkkkkkkkk.",
    ".rrrrrrrr...kkkkkkkkk...",
    ".rrrrrrrr...kywwyywwk...",
    "............kywwyywwk...",
    "............kwyywwyyk...",
    "............kwyywwyyk...",
    "............kywwyywwk...",
    "............kywwyywwk...",
    "............kkkkkkkkk...",
    "........................"
};

const char* const xpm4[] = {
    "24 24 5 1",
    ". c #C0C0C0",
    "r c #E00000",
    "m c #808080",
    "k c #000000",
    "y c #FFFF00",
    "........................",
    ".kk...................kk",
    ".kkk.................kkk",
    ".rkkkrrrr...........kkk.",
    ".rrkkkrrr..........kkk..",
    ".rr.kkk...........kkk...",
    ".rr..kkk..kkkkkkkkkkkkk.",
    ".rr...kkk.kmmmmmkkkmmmk.",
    ".rr....kkkkmkkkkkkkkkmk.",
    ".rrrrrr.kkkmkkkkkkkkkmk.",
    ".rrrrrr..kkkmkkkmmmmmmk.",
    ".rr.......kkkkkmmmmmmmk.",
    ".rr.......kkkkmmmmmmmmk.",
    ".rr.......kkkkkmmmmmmmk.",
    ".rr......kkkkkkkkkkkkkk.",
    ".rrrrrrrkkk.kkkkkkkkk...",
    ".rrrrrrkkk..ky.kkk..k...",
    "......kkk...ky..kkk.k...",
    ".....kkk....k.yy.kkkk...",
    "....kkk.....k.yy..kkk...",
    "...kkk......ky..yy.kkk..",
    "..kkk.......ky..yy..kkk.",
    ".kkk........kkkkkkkkkkkk",
    ".kk...................kk"
};

const char* const xpm8[] = {
    "24 24 3 1",
    ". c #C0C0C0",
    "w c #FFFFFF",
    "g c #00A000",
    "........................",
    ".gggggggggggggggggggggg.",
    ".gwwwwgwwwwgwwwwgwwwwgw.",
    ".gwwwwgwwwwgwwwwgwwwwgw.",
    ".gwwwwgwwwwgwwwwgwwwwgw.",
    ".gwwwwgwwwwgwwwwgwwwwgw.",
    ".gggggggggggggggggggggg.",
    ".gwwwwgwwwwgwwwwgwwwwgw.",
    ".gwwwwgwwwwgwwwwgwwwwgw.",
    ".gwwwwgwwwwgwwwwgwwwwgw.",
    ".gwwwwgwwwwgwwwwgwwwwgw.",
    ".gggggggggggggggggggggg.",
    ".gwwwwgwwwwgwwwwgwwwwgw.",
    ".gwwwwgwwwwgwwwwgwwwwgw.",
    ".gwwwwgwwwwgwwwwgwwwwgw.",
    ".gwwwwgwwwwgwwwwgwwwwgw.",
    ".gggggggggggggggggggggg.",
    ".gwwwwgwwwwgwwwwgwwwwgw.",
    ".gwwwwgwwwwgwwwwgwwwwgw.",
    ".gwwwwgwwwwgwwwwgwwwwgw.",
    ".gwwwwgwwwwgwwwwgwwwwgw.",
    ".gggggggggggggggggggggg.",
    ".gwwwwgwwwwgwwwwgwwwwgw.",
    "........................"
};

const char* const xpm9[] = {
    "24 24 4 1",
    ". c #C0C0C0",
    "w c #FFFFFF",
    "g c #00A000",
    "r c #FF0000",
    "........................",
    ".gggggggggggggggggggggg.",
    ".gwwwwgwwwwgwwwwgwwwwgw.",
    ".gwwwwgwwwwgwwwwgwwwwgw.",
    ".gwwwwgwwwwgwwwwgwwwwgw.",
    ".gwwwwgwwwwgwrrrgwwwwgw.",
    ".ggggggggggggrggrrrrggg.",
    ".gwwwwgwwwwgrwwwgwwrwgw.",
    ".gwwwwgwwwwgrwwwgwwwrgw.",
    ".gwwwwgwwwwrwwwwgwwwrgw.",
    ".gwwwwgwwwrrwwwwgwwwrgw.",
    ".gggggggrrgggggggggggrg.",
    ".gwwwwrrwwwgwwwwgwwwwrw.",
    ".gwwwwrwwwwgwwwwgwwwrgw.",
    ".gwwwrgwwwwgwwwwgwwrwgw.",
    ".gwwrwgwwwwgwwwwgwrwwgw.",
    ".gggrggggggggggggrggggg.",
    ".gwwrwgwwwwgwwwrrwwwwgw.",
    ".gwrrrrwwwwgrrrwgwwwwgw.",
    ".gwwwwgrrrrrwwwwgwwwwgw.",
    ".gwwwwgwwwwgwwwwgwwwwgw.",
    ".gggggggggggggggggggggg.",
    ".gwwwwgwwwwgwwwwgwwwwgw.",
    "........................"
};

const char* const xpm12[] = {
    "24 24 4 1",
    ". c #C0C0C0",
    "r c #FF0000",
    "y c #FFFF00",
    "k c #800000",
    "........................",
    "........................",
    "........................",
    "........................",
    "........................",
    "...................rr...",
    "..................rrrr..",
    ".................rrrrr..",
    "................rrr.rr..",
    "...............rrr..rrr.",
    "..............rrrr...rrr",
    ".............rrrrr....rr",
    "............rrr.rrr...rr",
    "...........rrr...rr.....",
    "..........rrr....rrr....",
    ".........rrr......rr....",
    "........rrr.............",
    "....k..rrr..............",
    "..kkykkrr...............",
    "..kyyykr................",
    ".kyyyyyk................",
    "..kyyyk.................",
    "..kkykk.................",
    "....k..................."
};

const char* const xpm13[] = {
    "24 24 2 1",
    ". c #C0C0C0",
    "k c #000000",
    "........................",
    "........................",
    "........kkkkkkkk........",
    "........kkkkkkkk........",
    "......kkkk....kkkk......",
    "......kkkk....kkkk......",
    "..............kkkk......",
    "..............kkkk......",
    "............kkkk........",
    "............kkkk........",
    "..........kkkk..........",
    "..........kkkk..........",
    "..........kkkk..........",
    "..........kkkk..........",
    "........................",
    "........................",
    "..........kkkk..........",
    "..........kkkk..........",
    "..........kkkk..........",
    "..........kkkk..........",
    "........................",
    "........................",
    "........................",
    "........................"
};

const char* const xpm14[] = {
    "24 24 2 1",
    ". c #C0C0C0",
    "k c #000000",
    "........................",
    "........................",
    "..k.....................",
    "..kk....................",
    "..kkk...................",
    "..kkkk..................",
    "..kkkkk........kkkk.....",
    "..kkkkkk......kk..kk....",
    "..kkkkkkk.........kk....",
    "..kkkkkkkk.......kk.....",
    "..kkkkkkkkk.....kk......",
    "..kkkkkkkkkk....kk......",
    "..kkkkkk................",
    "..kkkkkkk.......kk......",
    "..kkk..kk.......kk......",
    "..kk...kkk..............",
    "..k....kkk..............",
    "........kk..............",
    "........kkk.............",
    ".........k..............",
    "........................",
    "........................",
    "........................",
    "........................"
};

const char* const xpm15[] = {
    "24 24 4 1",
    ". c #C0C0C0",
    "k c #000000",
    "m c #808080",
    "w c #FFFFFF",
    "........................",
    "........................",
    "........................",
    "........................",
    "........................",
    ".kkkkkkkkkkkkkkkkkkkkkk.",
    ".kkmmkmmkmmkwwkwwkwwkwk.",
    ".kmmmmmkmmmmwwwwwwwwwwk.",
    ".kmmmmkkmmmmwwwwwwwwwwk.",
    ".kmmmkkkmmmmwwwwwwwwwwk.",
    ".kmmkkkkmmmmwwwwwwwwwwk.",
    ".kmkkkkkmmmmwwwwwwwwwwk.",
    ".kmkkkkkkkkkkkkkkkkkkkk.",
    ".kmmkkkkkkkkkkkkkkkkkkk.",
    ".kmmmkkkmmmmwwwwwwwwwwk.",
    ".kmmmmkkmmmmwwwwwwwwwwk.",
    ".kmmmmmkmmmmwwwwwwwwwwk.",
    ".kkmmkmmkmmkwwkwwkwwkwk.",
    ".kkkkkkkkkkkkkkkkkkkkkk.",
    "........................",
    "........................",
    "........................",
    "........................",
    "........................"
};

const char* const xpm16[] = {
    "24 24 4 1",
    ". c #C0C0C0",
    "b c #2060FF",
    "d c #000080",
    "w c #FFFFFF",
    "........................",
    "........................",
    "........................",
    "........................",
    "........................",
    "........................",
    "........bbbbbbbb........",
    ".......bbdddddddb.....d.",
    "......bbbbbbbbbbb....dd.",
    ".....bwwwbbbbbbbbb..ddd.",
    "....bbwdwbbbbbbbbb.dddd.",
    "...bbbwwwbbbbbbbbbddddd.",
    "...bbbbbbbbbbbbbbbddddd.",
    "....bbbbbbbbbbbbbb.dddd.",
    ".....bbbbbbbbbbbbb..ddd.",
    "......bbbbbbbbbbb....dd.",
    ".......bbbbbbbbbb.....d.",
    "........bbbbbbbb........",
    "........................",
    "........................",
    "........................",
    "........................",
    "........................",
    "........................"
};

const char* const xpm17[] = {
    "24 24 4 1",
    ". c #C0C0C0",
    "k c #000000",
    "m c #808080",
    "w c #FFFFFF",
    "........................",
    "........................",
    "..kkkkkkkmmmmmmmwwwwww..",
    "..kkkkkkkmmmmmmmwwwwww..",
    "..kkkkkkkmmmmmmmwwwwww..",
    "..kkkkkkkmmmmmmmwwwwww..",
    "..kkkkkkkmmmmmmmwwwwww..",
    "..kkkkkkkmmmmmmmwwwwww..",
    "..kkkkkkkmmmmmmmwwwwww..",
    "..kkkkkkkmmmmmmmwwwwww..",
    "..kkkkkkkmmmmmmmwwwwww..",
    "..kkkkkkkmmmmmmmwwwwww..",
    "..kkkkkkkmmmmmmmwwwwww..",
    "..kkkkkkkmmmmmmmwwwwww..",
    "..kkkkkkkmmmmmmmwwwwww..",
    "..kkkkkkkmmmmmmmwwwwww..",
    "..kkkkkkkmmmmmmmwwwwww..",
    "..kkkkkkkmmmmmmmwwwwww..",
    "..kkkkkkkmmmmmmmwwwwww..",
    "..kkkkkkkmmmmmmmwwwwww..",
    "..kkkkkkkmmmmmmmwwwwww..",
    "..kkkkkkkmmmmmmmwwwwww..",
    "........................",
    "........................"
};

const char* const xpm18[] = {
    "24 24 8 1",
    ". c #C0C0C0",
    "k c #000000",
    "r c #FF0000",
    "o c #FF8000",
    "y c #FFFF00",
    "g c #00C000",
    "b c #0000FF",
    "v c #8000C0",
    "........................",
    "........................",
    ".kkkkkkkkkkkkkkkkkkkkkk.",
    ".krrrrrrrrrrrrrrrrrrrrk.",
    ".krrrrrrrrrrrrrrrrrrrrk.",
    ".krrrrrrrrrrrrrrrrrrrrk.",
    ".kooooooooooooooooooook.",
    ".koooookooooooooooooook.",
    ".kooookkooooooooooooook.",
    ".kyyykkkyyyyyyyyyyyyyyk.",
    ".kyykkkkyyyyyyyyyyyyyyk.",
    ".kykkkkkyyyyyyyyyyyyyyk.",
    ".kgkkkkkkkkkkkkkkkkkkkk.",
    ".kggkkkkkkkkkkkkkkkkkkk.",
    ".kgggkkkggggggggggggggk.",
    ".kbbbbkkbbbbbbbbbbbbbbk.",
    ".kbbbbbkbbbbbbbbbbbbbbk.",
    ".kbbbbbbbbbbbbbbbbbbbbk.",
    ".kvvvvvvvvvvvvvvvvvvvvk.",
    ".kvvvvvvvvvvvvvvvvvvvvk.",
    ".kvvvvvvvvvvvvvvvvvvvvk.",
    ".kkkkkkkkkkkkkkkkkkkkkk.",
    "........................",
    "........................"
};

const char* const xpm19[] = {
    "24 24 3 1",
    ". c #C0C0C0",
    "w c #FFFFFF",
    "k c #000000",
    "........................",
    "........................",
    "..kkkkkk................",
    "..kwwwwk................",
    "..kwwwwk................",
    "..kwwwwkkkkkkkkkkkkkk...",
    "..kwwwwkkkkkkkkkkkkkk...",
    "..kkkkkkwwwwwwwwwwwkk...",
    ".....kkwwwwwwwwwwwwkk...",
    ".....kkwwwwwwwwwwwwkk...",
    ".....kkwwwwwwwwwwwwkk...",
    ".....kkwwwwwwwwwwwwkk...",
    ".....kkwwwwwwwwwwwwkk...",
    ".....kkwwwwwwwwwwwwkk...",
    ".....kkwwwwwwwwwwwwkk...",
    ".....kkwwwwwwwwwwwwkk...",
    ".....kkwwwwwwwwwwwwkk...",
    ".....kkwwwwwwwwwwwwkk...",
    ".....kkwwwwwwwwwwwwkk...",
    ".....kkkkkkkkkkkkkkkk...",
    ".....kkkkkkkkkkkkkkkk...",
    "........................",
    "........................",
    "........................"
};

const char* const xpm20[] = {
    "24 24 3 1",
    ". c #C0C0C0",
    "k c #000000",
    "u c #0000C0",
    "........................",
    "........................",
    "........................",
    "........................",
    "..kkkkkk..kkkkkkkk......",
    "..kkkkkk..kkkkkkkk......",
    "........kk..kk....kk....",
    "........kk..kk....kk....",
    "........kk..kk....kk....",
    "........kk..kk....kk....",
    "....kkkk....kk....kk....",
    "....kkkk....kk....kk....",
    "........kk..kk....kk....",
    "........kk..kk....kk....",
    "........kk..kk....kk....",
    "........kk..kk....kk....",
    "..kkkkkk..kkkkkkkk......",
    "..kkkkkk..kkkkkkkk......",
    "........................",
    "........................",
    ".uuuuuuuuuuuuuuuuuuuuuu.",
    ".uuuuuuuuuuuuuuuuuuuuuu.",
    "........................",
    "........................"
};

const char* const xpm23[] = {
    "24 24 3 1",
    ". c #C0C0C0",
    "b c #0000FF",
    "w c #FFFFFF",
    "........................",
    "............b...........",
    "............b...........",
    "............b...........",
    "..........bbbb..........",
    "........bbbbbbbb........",
    ".......bb...b..bb.......",
    "......bb....b...bb......",
    ".....bb.....b....bb.....",
    ".....b......b.....b.....",
    "....bb......b.....bb....",
    "....bb.....www....bb....",
    ".bbbbbbbbbbwwwbbbbbbbbb.",
    "....bb.....www....bb....",
    ".....b......b.....b.....",
    ".....bb.....b....bb.....",
    "......bb....b...bb......",
    ".......bb...b..bb.......",
    "........bbbbbbbb........",
    "..........bbbb..........",
    "............b...........",
    "............b...........",
    "............b...........",
    "........................"
};

const char* const xpm25[] = {
    "24 24 3 1",
    ". c #C0C0C0",
    "y c #FFFF00",
    "k c #000000",
    "........................",
    "........................",
    ".........kkkkkk.........",
    ".......kkyyyyyykk.......",
    ".....kkyyyyyyyyyykk.....",
    "....kkyyyyyyyyyyyykk....",
    "....kyyyyyyyyyyyyyyk....",
    "...kyyyykkyyyykkyyyyk...",
    "...kyyyykkyyyykkyyyyk...",
    "..kyyyyykkyyyykkyyyyyk..",
    "..kyyyyyyyyyyyyyyyyyyk..",
    "..kyyyyyyyyyyyyyyyyyyk..",
    "..kyyyyyyyyyyyyyyyyyyk..",
    "..kyyyyyyyyyyyyyyyyyyk..",
    "..kyyykyyyyyyyyyykyyyk..",
    "...kyykkyyyyyyyykkyyk...",
    "...kyyykkyyyyyykkyyyk...",
    "....kyyykkkkkkkkyyyk....",
    "....kkyyykkkkkkyyykk....",
    ".....kkyyyyyyyyyykk.....",
    ".......kkyyyyyykk.......",
    ".........kkkkkk.........",
    "........................",
    "........................"
};

const char* const xpm26[] = {
    "24 24 4 1",
    ". c #C0C0C0",
    "r c #FF0000",
    "g c #00C000",
    "b c #0000FF",
    "........................",
    "........................",
    "........................",
    "........................",
    "..rrrrrr.gggggg.bbbbbb..",
    "..rrrrrr.gggggg.bbbbbb..",
    "..rrrrrr.gggggg.bbbbbb..",
    "..rrrrrr.gggggg.bbbbbb..",
    "..rrrrrr.gggggg.bbbbbb..",
    "..rrrrrr.gggggg.bbbbbb..",
    "..rrrrrr.gggggg.bbbbbb..",
    "..rrrrrr.gggggg.bbbbbb..",
    "..rrrrrr.gggggg.bbbbbb..",
    "..rrrrrr.gggggg.bbbbbb..",
    "..rrrrrr.gggggg.bbbbbb..",
    "..rrrrrr.gggggg.bbbbbb..",
    "..rrrrrr.gggggg.bbbbbb..",
    "..rrrrrr.gggggg.bbbbbb..",
    "..rrrrrr.gggggg.bbbbbb..",
    "..rrrrrr.gggggg.bbbbbb..",
    "........................",
    "........................",
    "........................",
    "........................"
};

const char* const xpm28[] = {
    "24 24 3 1",
    ". c #C0C0C0",
    "k c #000000",
    "s c #808080",
    "........................",
    "........................",
    "........................",
    "........................",
    ".........kkkk...........",
    ".........kkkks..........",
    ".........kkkks..........",
    ".........kkkks..........",
    ".........kkkks..........",
    ".........kkkks..........",
    "....kkkkkkkkkskkkkk.....",
    "....kkkkkkkkkskkkkks....",
    "....kkkkkkkkkskkkkks....",
    "....kkkkkkkkkskkkkks....",
    ".....sssskkkksssssss....",
    ".........kkkks..........",
    ".........kkkks..........",
    ".........kkkks..........",
    ".........kkkks..........",
    "..........ssss..........",
    "........................",
    "........................",
    "........................",
    "........................"
};

const char* const xpm29[] = {
    "24 24 3 1",
    ". c #C0C0C0",
    "k c #000000",
    "s c #808080",
    "........................",
    "........................",
    "........................",
    "........................",
    "........................",
    "........................",
    "........................",
    "........................",
    "........................",
    "........................",
    "....kkkkkkkkkkkkkkk.....",
    "....kkkkkkkkkkkkkkks....",
    "....kkkkkkkkkkkkkkks....",
    "....kkkkkkkkkkkkkkks....",
    ".....sssssssssssssss....",
    "........................",
    "........................",
    "........................",
    "........................",
    "........................",
    "........................",
    "........................",
    "........................",
    "........................"
};

const char* const xpm30[] = {
    "24 24 4 1",
    "w c #FFFFFF",
    "g c #00B000",
    "b c #0000FF",
    "r c #A00000",
    "gggggggggggggggggggggggg",
    "gwwwwgwwwwgwwwwgwwwwgwww",
    "gwwwwgwwwwgwwwwgwwwwgwww",
    "gwwwwgwwwwgwwwwgwwwwgwww",
    "gwwwwgwwwwgwwwwgwwwwgwww",
    "gggggbbbgggggggggggggggg",
    "gwwwbgwwbwgwwwwgwwwwgwww",
    "gwwbwgwwbwgwwwwgwwwwgwww",
    "gwbwwgwwwbgwwwwgwwwwgwww",
    "gwbwwgwwwwbwwwwgwwwwgwww",
    "gbggggggggbggggggggggggg",
    "rrrrwgwwwwgbwwwgwwwwgwww",
    "bwwwrrwwwwgwbwwgwwwwgwwb",
    "gwwwwgrrwwgwbwwgwwwwgwbw",
    "gwwwwgwwrrgwbwwgwwwwgwbw",
    "ggggggggggrggbggggggggbg",
    "gwwwwgwwwwgrrwbgwwwwgbww",
    "gwwwwgwwwwgwwrbgwwwwbwww",
    "gwwwwgwwwwgwwwrrwwwbgwww",
    "gwwwwgwwwwgwwwwgrrbwgwww",
    "ggggggggggggggggggrrgggg",
    "gwwwwgwwwwgwwwwgwwwwrrrr",
    "gwwwwgwwwwgwwwwgwwwwgwww",
    "gwwwwgwwwwgwwwwgwwwwgwww"
};

// clang-format on

const char* const* XpmOf(unsigned long index)
{
    // Answering nullptr is how every caller tells an index that is not kept as XPM, so an index
    // added here must have no case in Draw. Each index 0 to 36 appears either here (19 of them) or
    // as a case in Draw (the other 18).
    switch (index) {
    case 2: return xpm2;
    case 4: return xpm4;
    case 8: return xpm8;
    case 9: return xpm9;
    case 12: return xpm12;
    case 13: return xpm13;
    case 14: return xpm14;
    case 15: return xpm15;
    case 16: return xpm16;
    case 17: return xpm17;
    case 18: return xpm18;
    case 19: return xpm19;
    case 20: return xpm20;
    case 23: return xpm23;
    case 25: return xpm25;
    case 26: return xpm26;
    case 28: return xpm28;
    case 29: return xpm29;
    case 30: return xpm30;
    default: return nullptr;
    }
}

// ---- Pictures kept as raw RGB bytes ---------------------------------------------------------

using Rgb = PictureRgb;

constexpr Rgb FACE{192, 192, 192}; // the light grey of the tool faces
// Used only as the face of pictures 34 and 35; all other faced pictures use FACE.
constexpr Rgb FACE_198{198, 198, 198};
constexpr Rgb WHITE{255, 255, 255};
constexpr Rgb BLACK{0, 0, 0};
constexpr Rgb DARK{64, 64, 64};
constexpr Rgb GREY{128, 128, 128};
constexpr Rgb BLUE{30, 70, 210};
constexpr Rgb LIGHT_BLUE{110, 160, 250};
constexpr Rgb NAVY{10, 30, 120};
constexpr Rgb YELLOW{250, 210, 40};
constexpr Rgb OCHRE{190, 150, 20};
constexpr Rgb BROWN{120, 80, 40};

// A round blue button with a white arrow pointing at the given angle (degrees, 0 east, clockwise).
void ArrowButton(PicturePainter& p, double angle)
{
    // The smaller blue disc covers all but a one-pixel navy rim of the first, and the offset light
    // blue disc is drawn last so it stays on top as a highlight.
    p.Disc(12, 12, 10.5, NAVY);
    p.Disc(12, 12, 9.5, BLUE);
    p.Disc(10.5, 9.5, 4, LIGHT_BLUE);
    // Degrees become radians here. Because picture y grows downward, a positive angle turns
    // clockwise: for 90, c is 0 and s is 1, so the tip at(7, 0) lands at (12, 19), below the
    // centre, while -90 puts it at (12, 5).
    const double a = angle * M_PI / 180, c = std::cos(a), s = std::sin(a);
    // Maps a point given along the arrow and across it into picture coordinates around the centre
    // (12, 12), rotating by the precomputed cosine and sine.
    auto at = [&](double along, double across) {
        return wxRealPoint(12 + along * c - across * s, 12 + along * s + across * c);
    };
    // The shaft runs from 6 behind the centre to 2 ahead, reaching past the head's base at 1 so
    // that no gap shows between them.
    p.Line(at(-6, 0).x, at(-6, 0).y, at(2, 0).x, at(2, 0).y, WHITE, 3);
    p.Polygon({at(7, 0), at(1, -5), at(1, 5)}, WHITE);
}

// A curved arrow turning back to the left (undo).
void TurnBack(PicturePainter& p, Rgb c, Rgb edge)
{
    // The upper half of a ring, its left end turning down into the head.
    p.Arc(13, 14, 7, 180, 360, edge, 4.4);
    // Each arc piece is stroked twice, first 4.4 wide in the edge colour and then 2.4 wide in the
    // fill colour, leaving about a one-pixel outline on each side; swapping the two calls would
    // hide the fill.
    p.Arc(13, 14, 7, 180, 360, c, 2.4);
    p.Arc(13, 14, 7, 0, 40, edge, 4.4);
    p.Arc(13, 14, 7, 0, 40, c, 2.4);
    // The larger edge triangle goes down first and the smaller fill triangle over it, the same
    // outline trick as for the arcs.
    p.Polygon({{1, 13}, {11, 13}, {6, 20}}, edge);
    p.Polygon({{3, 14}, {9, 14}, {6, 18}}, c);
}

// Draws a lens with a handle toward the lower right; plus selects whether the vertical bar is
// added to the horizontal one.
void Magnifier(PicturePainter& p, bool plus)
{
    // The white disc leaves a 1.5-pixel dark rim of the first disc, and the pale disc offset up
    // and left is a highlight drawn over the glass.
    p.Disc(9.5, 9.5, 7.5, DARK);
    p.Disc(9.5, 9.5, 6, WHITE);
    p.Disc(8, 8, 2, {225, 235, 255});
    p.Line(15, 15, 21, 21, BROWN, 3);
    // The horizontal bar is drawn in every case; the vertical bar of the same size crosses it only
    // when plus is true, turning minus into plus.
    p.FillRect(6, 9, 8, 2, BLACK);
    if (plus)
        p.FillRect(9, 6, 2, 8, BLACK);
}

// Deterministic noise for the photographs.
double Noise(int x, int y)
{
    // Mixes both coordinates into one unsigned value, wrapping on overflow, so the same (x, y)
    // always yields the same number; Noise(0, 0) is 0 because every step keeps zero.
    unsigned v = unsigned(x) * 73856093u ^ unsigned(y) * 19349663u;
    v = (v ^ (v >> 13)) * 1274126177u;
    // Keeping the low 16 bits and dividing by 65535 puts the result in the range 0 to 1, both ends
    // included.
    return double(v & 0xffff) / 65535.0;
}

// A 24 x 24 tool picture on the given face.
template <class Drawing>
PicturePainter OnFace(Rgb face, Drawing draw)
{
    // Takes the drawing as a template argument so any lambda taking a PicturePainter& can be
    // passed; the painter is filled with the face colour before the lambda draws and is returned
    // by value.
    PicturePainter p(24, 24, face);
    draw(p);
    return p;
}

// Builds the picture for one index that is not kept as XPM, each case sizing its own painter;
// callers reach it only through RawPicture, which calls it once per index.
PicturePainter Draw(unsigned long index)
{
    switch (index) {
    // The one picture that is 23 by 23; the back of the folder is drawn before the front so the
    // front overlaps it, and the brown lines then edge the front.
    case 0: { // open folder with a curved arrow, 23 x 23
        PicturePainter p(23, 23, FACE);
        p.Polygon({{1, 8}, {1, 20}, {17, 20}, {17, 8}, {8, 8}, {6, 6}, {2, 6}}, OCHRE);
        p.Polygon({{1, 20}, {5, 11}, {22, 11}, {17, 20}}, YELLOW);
        p.Line(1, 20, 17, 20, BROWN);
        p.Line(17, 20, 22, 11, BROWN);
        p.Arc(15, 8, 5, 180, 330, BLUE, 2);
        p.Polygon({{18, 2}, {22, 6}, {17, 7}}, BLUE);
        return p;
    }
    case 1: { // floppy disk
        PicturePainter p(24, 24, FACE);
        p.FillRect(3, 3, 18, 18, BLUE);
        p.Frame(3, 3, 18, 18, NAVY);
        p.FillRect(7, 3, 10, 7, {200, 200, 210});
        p.FillRect(13, 4, 2, 5, NAVY);
        p.FillRect(6, 13, 12, 8, WHITE);
        // Draws three grey lines, at y 15, 17 and 19, across the white label.
        for (int y = 15; y < 21; y += 2)
            p.Line(7, y, 16, y, GREY);
        return p;
    }
    case 3: { // the earth's limb against black space, with a satellite
        PicturePainter p(24, 24, BLACK);
        // Every pixel is measured from the point (30, 34), outside the picture to the lower right,
        // so only a curved edge of the disc of radius 24 shows; for the pixel (23, 23) the
        // distance is about 12.4, inside the disc.
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 24; ++x) {
                const double d = std::hypot(x + 0.5 - 30, y + 0.5 - 34);
                if (d <= 24) {
                    // Halving the coordinates makes the noise change only every two pixels, so
                    // clouds come out as 2 by 2 blocks.
                    const double cloud = Noise(x / 2, y / 2);
                    // The blue grows from 80 at the disc's centre to 140 at its edge; a pixel at
                    // distance 12 gets 80 + 30 = 110, and its green is half that.
                    const unsigned char g = (unsigned char)(80 + 60 * (d / 24));
                    p.Pixel(x, y, cloud > 0.6 ? Rgb{230, 235, 240} : Rgb{20, (unsigned char)(g / 2), g});
                } else if (d <= 25.5) {
                    p.Pixel(x, y, {120, 170, 255}); // the thin blue atmosphere
                } else if (Noise(x, y) > 0.97) {
                    p.Pixel(x, y, WHITE);
                }
            }
        // The satellite's square body, with a thin panel on either side in row 6.
        p.FillRect(5, 5, 3, 3, {200, 200, 200});
        p.FillRect(1, 6, 4, 1, {60, 90, 200});
        p.FillRect(8, 6, 4, 1, {60, 90, 200});
        return p;
    }
    case 5: { // two overlapping pages
        PicturePainter p(24, 24, FACE);
        // The page at offset 7 is drawn second, so it covers the lower right part of the first
        // page.
        for (int k : {0, 7}) {
            p.FillRect(2 + k, 2 + k, 12, 14, WHITE);
            p.Frame(2 + k, 2 + k, 12, 14, BLACK);
            // Five grey lines per page, at rows 5, 7, 9, 11 and 13 shifted by the page's offset.
            for (int y = 5 + k; y < 14 + k; y += 2)
                p.Line(4 + k, y, 11 + k, y, GREY);
        }
        return p;
    }
    case 6: { // printer
        PicturePainter p(24, 24, FACE);
        p.FillRect(6, 2, 12, 8, WHITE);
        p.Frame(6, 2, 12, 8, DARK);
        p.FillRect(2, 9, 20, 9, {170, 170, 170});
        p.Frame(2, 9, 20, 9, DARK);
        p.FillRect(5, 16, 14, 6, WHITE);
        p.Frame(5, 16, 14, 6, DARK);
        p.FillRect(17, 11, 2, 2, {40, 200, 40});
        return p;
    }
    case 7: { // yellow spanner
        PicturePainter p(24, 24, FACE);
        p.Line(6, 18, 16, 8, OCHRE, 5);
        p.Line(6, 18, 16, 8, YELLOW, 3);
        p.Disc(17.5, 6.5, 5.5, OCHRE);
        p.Disc(17.5, 6.5, 4.5, YELLOW);
        // A polygon in the face colour is painted over the ring to cut the open jaw out of it.
        p.Polygon({{17, 6}, {22, 0}, {24, 0}, {24, 3}, {19, 8}}, FACE);
        p.Disc(4.5, 19.5, 3.5, OCHRE);
        p.Disc(4.5, 19.5, 2.5, YELLOW);
        return p;
    }
    case 10: return OnFace(FACE, [](PicturePainter& p) { ArrowButton(p, -90); });
    case 11: return OnFace(FACE, [](PicturePainter& p) { ArrowButton(p, 90); });
    case 31: return OnFace(FACE, [](PicturePainter& p) { ArrowButton(p, 180); });
    case 32: return OnFace(FACE, [](PicturePainter& p) { ArrowButton(p, 0); });
    case 34: return OnFace(FACE_198, [](PicturePainter& p) { ArrowButton(p, 45); });
    case 35: return OnFace(FACE_198, [](PicturePainter& p) { ArrowButton(p, 135); });
    case 21: return OnFace(FACE, [](PicturePainter& p) { Magnifier(p, true); });
    case 22: return OnFace(FACE, [](PicturePainter& p) { Magnifier(p, false); });
    case 24: { // a tropical storm seen from the satellite, with grid lines
        // The loop below sets every pixel, so the fill colour passed here does not show.
        PicturePainter p(64, 64, {10, 20, 60});
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) {
                // Measures from the pixel's centre to the picture's centre (32, 32), giving the
                // radius and angle that shape the spiral.
                const double dx = x + 0.5 - 32, dy = y + 0.5 - 32;
                const double r = std::hypot(dx, dy);
                const double a = std::atan2(dy, dx);
                // Spiral bands that wind in toward a clear eye.
                const double band = std::sin(a * 2 + r * 0.25) * 0.5 + 0.5;
                // The band value fades with distance through exp(-r / 26) and gets up to 0.25 of
                // blocky noise; 0.1 is taken off, so the result can fall below 0 or rise above 1
                // before the clamp.
                double cloud = band * std::exp(-r / 26) * 1.6 + 0.25 * Noise(x / 2, y / 2) - 0.1;
                // Within 3 pixels of the centre the cloud is fixed at 0.15, whatever the bands
                // give, to make the eye.
                if (r < 3)
                    cloud = 0.15;
                cloud = std::clamp(cloud, 0.0, 1.0);
                // Cloud 0 gives 40 and cloud 1 gives 255; at the centre pixel (31, 31) the radius
                // is about 0.7, so cloud is 0.15, v is 72 and the colour is (72, 72, 102).
                const unsigned char v = (unsigned char)(40 + 215 * cloud);
                // The blue is v plus 30, with std::min keeping it at most 255 once v passes 225.
                p.Pixel(x, y, {v, v, (unsigned char)std::min(255, v + 30)});
            }
        for (int k = 7; k < 64; k += 16) {
            p.Line(k, 0, k, 63, {0, 200, 0});
            p.Line(0, k, 63, k, {0, 200, 0});
        }
        return p;
    }
    case 27: return OnFace(FACE, [](PicturePainter& p) { TurnBack(p, LIGHT_BLUE, NAVY); });
    case 33: return OnFace(FACE, [](PicturePainter& p) { TurnBack(p, {170, 170, 170}, GREY); });
    case 36: { // contour lines on white
        PicturePainter p(24, 24, WHITE);
        // Four circles around (14, 14) with radii 3, 7, 11 and 15, grey for even k and black for
        // odd k.
        for (int k = 0; k < 4; ++k)
            p.Arc(14, 14, 3 + k * 4, 0, 360, k % 2 ? BLACK : GREY, 1.2);
        return p;
    }
    // An empty 0 by 0 picture for any index without a case; RawPicture also uses one as the
    // placeholder at XPM indexes.
    default: return PicturePainter(0, 0, FACE);
    }
}

// The raw pictures are made once and then kept, as constant bytes.
const PicturePainter* RawPicture(unsigned long index)
{
    // Built on the first call only; C++ runs the initializer of a local static once, even when
    // first calls race on several threads.
    static const std::vector<PicturePainter> pictures = [] {
        std::vector<PicturePainter> all;
        for (unsigned long i = 0; i < NIMBRA_PICTURE_COUNT; ++i)
            all.push_back(IsXpmPicture(i) ? PicturePainter(0, 0, FACE) : Draw(i));
        return all;
    }();
    // The About id is turned into 24 before the bounds check, which it would otherwise fail.
    if (index == ID_ABOUT_PICTURE)
        index = 24;
    // Indexes past the end, and XPM indexes whose entry is only a placeholder, give nullptr.
    if (index >= NIMBRA_PICTURE_COUNT || IsXpmPicture(index))
        return nullptr;
    // The pointer refers into the static vector, so it stays valid for the rest of the program.
    return &pictures[index];
}

} // namespace

bool IsXpmPicture(unsigned long index)
{
    // True exactly when XpmOf has an array for the index; ID_ABOUT_PICTURE and any index without a
    // case there give false.
    return XpmOf(index) != nullptr;
}

wxImage MyBitmapImage(unsigned long index)
{
    // XPM pictures are checked first and parsed from their text on every call, giving an image
    // that needs no display.
    if (const char* const* xpm = XpmOf(index))
        return wxXPMDecoder().ReadData(xpm);
    // Drawn pictures, including ID_ABOUT_PICTURE through RawPicture's remapping, come from the
    // cached painter's own image.
    if (const PicturePainter* raw = RawPicture(index))
        return raw->Image();
    // An index that neither lookup knows falls through to a default-constructed, invalid image.
    return wxImage();
}

wxBitmap MyBitmapsFunc(unsigned long index)
{
    // XPM pictures are built directly from their text through wxBitmap's XPM constructor.
    if (const char* const* xpm = XpmOf(index))
        return wxBitmap(xpm);
    if (const PicturePainter* raw = RawPicture(index)) {
        // Wrapped without a copy; the bitmap takes its own pixels.
        const wxImage image(raw->Width(), raw->Height(), const_cast<unsigned char*>(raw->Bytes().data()),
                            true);
        // A depth of -1 asks for the screen's depth; the conversion fills the bitmap's own pixels,
        // so dropping the wrapping image at return leaves the cached bytes untouched.
        return wxBitmap(image, -1);
    }
    // Unknown indexes get wxNullBitmap rather than an empty bitmap.
    return wxNullBitmap;
}
