#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace marlune::tide {

struct Options
{
    std::string host = "127.0.0.1";
    int port = 8642;
    std::string harmonics;
    std::string datums; // empty: the default file, which may be missing
    std::string tiles;  // the basemap's MBTiles file
    std::string places; // the place names' table
    int threads = 16;
    /** Scheme, host and optional path prefix for absolute links; empty: links relative. */
    std::string publicUrl;
    /** Connections one client address may hold at once; 0: no cap (behind a proxy). */
    int clientConnections = 32;
    int headerTimeoutSeconds = 10; // from the request line to the end of the headers
    int idleTimeoutSeconds = 30;   // a kept-alive connection with no request
    int sendTimeoutSeconds = 60;   // from an answer's first byte to its last
    /** Memory that answers waiting for slow readers may hold all together. */
    int answerMemoryMiB = 256;
    /** --help: print the usage and stop. */
    bool help = false;
};

/** The one-line usage, for --help and errors. */
[[nodiscard]] std::string_view usage();
/** What each option does, one line each, for --help. */
[[nodiscard]] std::string_view helpText();

/**
 * The build's defaults with MARLUNE_PUBLIC_URL, MARLUNE_TIDED_CLIENT_CONNECTIONS and
 * MARLUNE_TIDED_ANSWER_MEMORY from `env`.
 */
[[nodiscard]] std::optional<Options>
environmentOptions(Options defaults, const std::function<const char *(const char *)> &env,
                   std::string &error);

/**
 * Parses `[--listen HOST:PORT] [--harmonics FILE] [--datums FILE] [--tiles FILE] [--places FILE]
 * [--threads N] [--public-url URL] [--client-connections N] [--header-timeout S]
 * [--idle-timeout S] [--send-timeout S] [--answer-memory MIB] [--help]` over `defaults`;
 * sets `error` on failure.
 */
[[nodiscard]] std::optional<Options> parseOptions(const std::vector<std::string_view> &args,
                                                  Options defaults, std::string &error);
[[nodiscard]] std::optional<Options> parseOptions(const std::vector<std::string_view> &args,
                                                  std::string defaultHarmonics, std::string &error);

} // namespace marlune::tide
