#pragma once

#include <stdexcept>

/** A failed database statement or file operation; the view's step that met it ends. */
class DatabaseError final : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};
