#pragma once
// Identifiers of the tracker's commands, tools and windows. Standard ones (Quit 5006, About 5014,
// help contents 5015, New 5002, Open 5000, OK 5100) are the toolkit's own.
enum CorvaneId {
    ID_TICK_FRAME = 6001, // the ticker's update-UI event at the frame
    ID_TICK_VIEW = 6002,  // the frame's update-UI event for the view's tick

    ID_ABOUT_TEXT = 10002,
    ID_GPSDIAG_RAW = 10007,    // the GPS diagnostics window's raw text
    ID_GPSDIAG_FIRST = 10008,  // its table: row n field f at 10008 + 4(n-1) + f
    ID_GPSDIAG_RMC = 10056,    // its RMC line
    ID_GPSDIAG_STATUS = 10057, // its status list
    ID_ABOUT_PICTURE = 10003,
    ID_REPORT_LABEL = 10058,
    ID_REPORT_PRINT = 10059,
    ID_REPORT_TEXT = 10060,
    ID_FREQ_NOAA15 = 10067, // the frequency dialog's radio boxes, NOAA 15, 17, 18, 19
    ID_FREQ_NOAA17 = 10068,
    ID_FREQ_NOAA18 = 10069,
    ID_FREQ_NOAA19 = 10070,
    ID_FREQ_DEFAULT = 10071,
    ID_GPS_OUTPUT_CHOICE = 10072, // the "GPS Output" dialog's port choice
    ID_GPS_OUTPUT_PORT = 10073,   // and its TCP port field
    ID_SUBMENU = 10074,           // both submenus; nothing answers it
    ID_TUNING_SCOPE = 10076,
    ID_ZOOM = 10077,
    ID_START_RECEIVING = 10078,
    ID_STOP_RECEIVING = 10079,
    ID_GPS_POSITION = 10080,
    ID_MUTE = 10081,
    ID_GPS_DIAGNOSTICS = 10082,
    ID_GPS_OUTPUT = 10083,
    ID_DIAGNOSTIC_MODE = 10084,
    ID_DIAGNOSTIC_ROUTINE = 10085,
    ID_SNR_TEST = 10086, // shown and enabled, answered by nothing
    ID_MUX_A = 10087,
    ID_MUX_B = 10088,
    ID_MUX_BOTH = 10089,
    ID_SET_FREQUENCY = 10090,
    ID_RX_CH1 = 10091,
    ID_RX_CH2 = 10092,
    ID_RX_CH3 = 10093,
    ID_RX_CH4 = 10094,
    ID_MORE_OUTLINES = 10095,
    ID_LESS_OUTLINES = 10096,
    ID_PREDICT_PASSES = 10097,
    ID_UPDATE_ELEMENTS = 10098,
    ID_ELEVATION_0 = 10099,
    ID_ELEVATION_5 = 10100,
    ID_ELEVATION_10 = 10101,
    ID_ELEVATION_15 = 10102,
    ID_ELEVATION_20 = 10103,
    ID_ELEVATION_30 = 10104,
    ID_BLUE_ACTIVE = 10105,
    ID_YELLOW_ACTIVE = 10106,
    ID_GREEN_ACTIVE = 10107,
    ID_RED_ACTIVE = 10108,
};
