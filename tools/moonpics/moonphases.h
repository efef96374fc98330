#pragma once

#include <array>

constexpr double kSynodicMonth = 29.53059;

// The moon's age in days that picture k (1..24) shows. The app picks pictures by whole-day age;
// where two ages share a picture, it shows the age between them. 24 is the new moon.
constexpr std::array<double, 24> kPictureAge = {
    1,    2,    3,  4,    5,    6,    7,    8,    9,    10,   11.5, 13.5,
    15.0, 16.0, 17, 17.5, 18.5, 20.5, 22.5, 24.0, 25.5, 27.5, 29.0, 0.0,
};
