#pragma once
// Command identifiers of the chart viewer. The same number goes into the menu item, the tool,
// the pop-up item and the event-table entry; the toolkit's standard identifiers (wxID_NEW 5002,
// wxID_OPEN 5000, wxID_EXIT 5006, wxID_PRINT 5010, wxID_PRINT_SETUP 5011, wxID_PREVIEW 5013,
// wxID_ABOUT 5014, wxID_HELP_CONTENTS 5015, wxID_HELP_CONTEXT 5020, wxID_FILE1.. 5051..) serve the
// standard commands.
enum ZephrinId {
    ID_TICK_FRAME = 6001, // once-a-second tick to the main frame (update-UI event)
    ID_TICK_VIEW = 6002,  // the tick passed on to the current chart view
    ID_GRBCOMBO = 6003,   // GRIB record chooser on the toolbar

    ID_REQUESTGRIB = 10005,
    ID_MAPRESOLUTION = 10024, // submenu only, no handler
    ID_OPENGRIB = 10025,
    ID_RENDER = 10027,
    ID_SOUNDINGS = 10028,
    ID_LEFT3D = 10029,
    ID_RIGHT3D = 10030,
    ID_MOSAIC = 10031,
    ID_TRACK = 10032,
    ID_KEY = 10033,
    ID_USEAIS = 10034,
    ID_RESLOW = 10035,
    ID_RESMED = 10036,
    ID_RESHIGH = 10037,
    ID_POSITION = 10038,
    ID_PLOTTER = 10039,
    ID_GPS = 10040,
    ID_COGSOG = 10041,
    ID_NEXTGRIB = 10042,
    ID_PREVGRIB = 10043,
    ID_ANIMATE = 10044,
    ID_STACK = 10045,
    ID_UTC = 10046,
    ID_VECTOR = 10047,
    ID_BITMAP = 10048,
    ID_CONTOUR = 10049,
    ID_AISENABLE = 10051,
    ID_AISSTATUS = 10052,
    ID_READAIS = 10053,
    ID_CLEARAIS = 10054,
    ID_AISFTP = 10055,
    ID_REQUESTTRACK = 10056,
    ID_YOTREPS = 10057,
    ID_YOTDIS = 10058,
    ID_YOTTRACK = 10059,
    ID_SHOWCROSS = 10060,
    ID_SHOWTRACK = 10061,
    ID_DIVIDER = 10063,
    ID_POINTER = 10064,
    ID_ZOOMIN = 10065,
    ID_ZOOMOUT = 10066,
    ID_ZOOM1X = 10067,
    ID_ZOOM2X = 10068,
    ID_ZOOM3X = 10069,
    ID_ZOOM4X = 10070,
    ID_ZOOM5X = 10071,
    ID_ZOOM6X = 10072,
    ID_ZOOM7X = 10073,
};

// Position of the AIS menu in a chart window's menu bar, taken out when AIS is switched off.
constexpr int AIS_MENU_POSITION = 4;
