#pragma once

#include <QString>

/** One stored preference. A record whose two fields are both null stands for none. */
struct UserPrefs
{
    QString key;
    QString value;

    [[nodiscard]] bool isUnset() const { return key.isNull() && value.isNull(); }
};
