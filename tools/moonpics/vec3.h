#pragma once

#include <algorithm>
#include <cmath>

struct Vec3
{
    double x = 0, y = 0, z = 0;
};

inline Vec3 operator+(Vec3 a, Vec3 b)
{
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
inline Vec3 operator-(Vec3 a, Vec3 b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
inline Vec3 operator*(Vec3 a, double k)
{
    return {a.x * k, a.y * k, a.z * k};
}
inline double dot(Vec3 a, Vec3 b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
inline Vec3 cross(Vec3 a, Vec3 b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline Vec3 normalized(Vec3 a)
{
    return a * (1.0 / std::sqrt(dot(a, a)));
}

// Unit vector of a selenographic position in degrees, seen from Earth: x east (right), y north
// (up), z toward the viewer.
inline Vec3 fromSelenographic(double latDeg, double lonDeg)
{
    const double rad = M_PI / 180.0;
    const double lat = latDeg * rad, lon = lonDeg * rad;
    return {std::cos(lat) * std::sin(lon), std::sin(lat), std::cos(lat) * std::cos(lon)};
}

// East and north unit vectors of the tangent plane at the unit vector c.
struct TangentFrame
{
    Vec3 centre, east, north;

    explicit TangentFrame(Vec3 c)
        : centre(c), east(normalized(Vec3{c.z, 0, -c.x})), north(cross(c, east))
    {}
    // Offset of p from the centre in radians along the surface, split into east and north.
    void offset(Vec3 p, double &u, double &v) const
    {
        const double e = dot(p, east), n = dot(p, north);
        const double s = std::sqrt(e * e + n * n);
        const double d = std::atan2(s, dot(p, centre));
        u = s > 0 ? d * e / s : 0.0;
        v = s > 0 ? d * n / s : 0.0;
    }
};

inline double smoothstep(double edge0, double edge1, double x)
{
    const double t = std::clamp((x - edge0) / (edge1 - edge0), 0.0, 1.0);
    return t * t * (3.0 - 2.0 * t);
}
