#pragma once
// Command ids of the image viewer that are not the toolkit's own (Open 5000, Exit 5006 and
// About 5014 are).
enum {
    ID_FILE_CLOSE_PICTURE = 10058,
};
