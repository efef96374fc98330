#pragma once

#include <stdexcept>

/** A metadata lookup on an Item with a name that the lookup does not accept. */
class ItemError final : public std::invalid_argument
{
public:
    using std::invalid_argument::invalid_argument;
};
