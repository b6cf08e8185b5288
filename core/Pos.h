#pragma once
// A position of the chart document, in degrees; -91 / -181 marks an unset position.
class CPos {
public:
    CPos() = default;
    virtual ~CPos() = default;

    double lat = -91;
    double lon = -181;
};
