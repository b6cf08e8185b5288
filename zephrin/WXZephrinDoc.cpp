#include "zephrin/WXZephrinDoc.h"

wxIMPLEMENT_DYNAMIC_CLASS(WXZephrinDoc, wxDocument);
