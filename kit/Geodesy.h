#pragma once
// Spherical-Earth geodesy shared by the chart view, the tracker's document and the image viewer's
// document (each forwards its members of the same names here). Positions in degrees, north and
// east positive; one degree of arc is 60 nautical miles.

// Sine and cosine of an angle in degrees.
double sind(double degrees);
double cosd(double degrees);
// Arcsine (-90..90) and arccosine (0..180) in degrees.
double dasn(double x);
double dacs(double x);

// Initial course (degrees clockwise from true north, 0..360) and distance (nautical miles) from
// point 1 to point 2.
void GreatCircle(double lat1, double lon1, double lat2, double lon2, double* course, double* distance);

// The position reached from (lat, lon) on a course (degrees) after an arc (degrees of arc: nautical
// miles / 60); the longitude comes back within -180..180.
void GreatCircleProgress(double lat, double lon, double course, double arc, double* latitude,
                         double* longitude);
