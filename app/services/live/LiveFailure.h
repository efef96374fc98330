#pragma once

#include <QString>

/** Why a live source gave nothing, as far as the user can tell the cases apart. */
enum class LiveFault
{
    Offline,    ///< the probe says there is no internet
    NoAnswer,   ///< no connection, no answer in time, or the connection broke
    HttpError,  ///< the service answered with an HTTP error
    Unreadable, ///< an answer that is not the service's format, too large, or sent elsewhere
    Nothing,    ///< the service answered that it has nothing here (no data, no place near)
};

struct LiveFailure
{
    LiveFault fault = LiveFault::NoAnswer;
    int httpStatus = 0;
    /** For the log: what went wrong, in the network's or the parser's words. */
    QString detail;
};

/** What a parser made of an answer: the record, or why it was refused. */
template <typename T> struct Parsed
{
    T value{};
    /** Empty when the answer was accepted. */
    QString error;
    /** The service's own "nothing here" (an error object, an empty list that says so). */
    bool nothing = false;
};
