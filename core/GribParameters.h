#pragma once
// The GRIB parameter numbers (code table 2) the field store keeps, in one place: the store files
// records by them and the chart labels its chooser by them.

// Scalar fields: pressure, geopotential, heights, temperatures, waves, cloud, salinity, the mixed
// layer and the scatterometer observation time (171).
inline constexpr int SCALAR_PARAMETERS[] = {2,  7,   8,   11,  61,  63,  67,  71,  80,
                                            88, 100, 102, 103, 105, 106, 108, 110, 171};

// One of SCALAR_PARAMETERS.
bool IsScalarParameter(int parameter);
// A vector component: wind (33, 34; 190, 191), current (49, 50) or a wave direction (101, 104,
// 107, 109, which stand alone).
bool IsVectorParameter(int parameter);
// The V (north) component of a wind or current pair.
bool IsVComponent(double parameter);
// The vector record that names a time in the chooser: every vector record but a V component.
bool IsLabelledVectorParameter(int parameter);
