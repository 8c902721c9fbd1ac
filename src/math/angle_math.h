// AngleMath: trigonometry in degrees for the game's own code, through the one global gAngleMath.
//
// Every angle crossing the game's interfaces is in degrees; only the matrix builders take radians. The constants
// are kept as the float values the game has always used so that angles computed here repeat exactly.
#pragma once

// Degrees to radians as the game converts them (pi / 180 rounded to a float).
inline constexpr float kDegreesToRadians = 0.017453292f;

class AngleMath {
public:
    // pi as the float 3.1415925.
    float pi = 3.1415925f;

    // sin(degrees * pi * (1/180)), the factor 1/180 taken as the float 0.0055555557.
    float Sin(float degrees) const;
    float Cos(float degrees) const;

    // Compass angle in [0, 360) of the vector from (x1, y1) to (x2, y2), measured from the -y direction turning
    // toward +x: (0,-1) is 0, (1,0) is 90, (0,1) is 180, (-1,0) is 270. A zero vector gives 270.
    float Bearing(float x1, float y1, float x2, float y2) const;
};

extern AngleMath gAngleMath;
