#pragma once

#include <QFileDevice>
#include <stdexcept>

/** A failed database statement or file operation; the view's step that met it ends. */
class DatabaseError final : public std::runtime_error
{
public:
    /** What stood in the way, as far as the user can do something about it. */
    enum class Cause
    {
        Other,
        DiskFull,
        ReadOnly, // the file or its folder cannot be written
        NotFound, // the row to write is not there
    };

    explicit DatabaseError(const std::string &what, Cause cause = Cause::Other)
        : std::runtime_error(what), m_cause(cause)
    {}

    [[nodiscard]] Cause cause() const { return m_cause; }

private:
    Cause m_cause;
};

/** What a failed file operation means to the user: Qt reports a full disk as ResourceError. */
[[nodiscard]] inline DatabaseError::Cause fileErrorCause(QFileDevice::FileError error)
{
    switch (error) {
    case QFileDevice::ResourceError:
        return DatabaseError::Cause::DiskFull;
    case QFileDevice::PermissionsError:
    case QFileDevice::OpenError:
        return DatabaseError::Cause::ReadOnly;
    default:
        return DatabaseError::Cause::Other;
    }
}
