#pragma once
// The real marlune-tided as a child process on loopback, and a raw socket client for it.
// Every wait here is bounded.
#include <arpa/inet.h>
#include <chrono>
#include <csignal>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace marlune::tide::test {

struct Child
{
    pid_t pid = -1;
    int out = -1; // read ends of stdout and stderr
    int err = -1;
};

inline Child spawn(std::vector<std::string> args)
{
    int out[2], err[2];
    EXPECT_EQ(pipe(out), 0);
    EXPECT_EQ(pipe(err), 0);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, out[1], 1);
    posix_spawn_file_actions_adddup2(&fa, err[1], 2);
    posix_spawn_file_actions_addclose(&fa, out[0]);
    posix_spawn_file_actions_addclose(&fa, err[0]);
    args.insert(args.begin(), MARLUNE_TIDED);
    std::vector<char *> argv;
    for (auto &a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    Child c;
    EXPECT_EQ(posix_spawn(&c.pid, MARLUNE_TIDED, &fa, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&fa);
    close(out[1]);
    close(err[1]);
    c.out = out[0];
    c.err = err[0];
    return c;
}

/** One line from fd, waiting at most `limit`. */
inline std::string readLine(int fd, std::chrono::milliseconds limit)
{
    std::string line;
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, 100) <= 0)
            continue;
        char ch;
        if (read(fd, &ch, 1) != 1 || ch == '\n')
            break;
        line += ch;
    }
    return line;
}

/** Exit status, waiting at most `limit`; kills the child if it overstays. */
inline int waitExit(pid_t pid, std::chrono::milliseconds limit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    int status = 0;
    while (std::chrono::steady_clock::now() < deadline) {
        if (waitpid(pid, &status, WNOHANG) == pid)
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    return -1;
}

/** A started server: its process and the port it printed; killed when it goes. */
struct Tided
{
    Child child;
    int port = -1;

    explicit Tided(std::vector<std::string> args)
    {
        args.insert(args.begin(), {"--listen", "127.0.0.1:0"});
        child = spawn(std::move(args));
        const std::string line = readLine(child.out, std::chrono::seconds(20));
        const std::string prefix = "listening on 127.0.0.1:";
        if (line.rfind(prefix, 0) == 0)
            port = std::stoi(line.substr(prefix.size()));
        EXPECT_GT(port, 0) << line;
    }
    ~Tided()
    {
        if (child.pid > 0)
            waitExit(child.pid, std::chrono::milliseconds(0));
        close(child.out);
        close(child.err);
    }
    Tided(const Tided &) = delete;
    Tided &operator=(const Tided &) = delete;
};

/** One TCP connection to 127.0.0.1:port; a `receiveBuffer` in bytes makes it a slow reader. */
class RawClient
{
public:
    explicit RawClient(int port, int receiveBuffer = 0)
        : fd_(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0))
    {
        if (receiveBuffer > 0)
            setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(static_cast<uint16_t>(port));
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        connected_ = fd_ >= 0 && connect(fd_, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0;
    }
    ~RawClient()
    {
        if (fd_ >= 0)
            close(fd_);
    }
    RawClient(const RawClient &) = delete;
    RawClient &operator=(const RawClient &) = delete;

    [[nodiscard]] bool connected() const { return connected_; }

    /** Sends all of `data` unless the server closes first or `limit` passes. */
    bool send(std::string_view data, std::chrono::milliseconds limit = std::chrono::seconds(10))
    {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (!data.empty() && std::chrono::steady_clock::now() < deadline) {
            pollfd p{fd_, POLLOUT, 0};
            if (poll(&p, 1, 50) <= 0)
                continue;
            const ssize_t n = ::send(fd_, data.data(), data.size(), MSG_NOSIGNAL);
            if (n <= 0)
                return false;
            data.remove_prefix(static_cast<std::size_t>(n));
        }
        return data.empty();
    }

    /** Reads what arrives until `enough` says so, the server closes, or `limit` passes. */
    template <typename Enough>
    std::string read(Enough enough, std::chrono::milliseconds limit = std::chrono::seconds(10))
    {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (!enough(got_) && !closed_ && std::chrono::steady_clock::now() < deadline) {
            pollfd p{fd_, POLLIN, 0};
            if (poll(&p, 1, 20) <= 0)
                continue;
            char buf[65536];
            const ssize_t n = recv(fd_, buf, sizeof buf, 0);
            if (n <= 0)
                closed_ = true;
            else
                got_.append(buf, static_cast<std::size_t>(n));
        }
        return got_;
    }

    /** Everything until the server closes the connection (or `limit`). */
    std::string readToClose(std::chrono::milliseconds limit = std::chrono::seconds(10))
    {
        return read([](const std::string &) { return false; }, limit);
    }

    /** True when the server closed the connection within `limit`. */
    bool closedWithin(std::chrono::milliseconds limit)
    {
        readToClose(limit);
        return closed_;
    }

private:
    int fd_;
    bool connected_ = false;
    bool closed_ = false;
    std::string got_;
};

/** A parsed answer: status, headers as one block, body by Content-Length. */
struct Answer
{
    int status = 0;
    std::string head;
    std::string body;

    [[nodiscard]] std::string header(const std::string &name) const
    {
        const auto at = head.find("\r\n" + name + ": ");
        if (at == std::string::npos)
            return {};
        const auto from = at + name.size() + 4;
        return head.substr(from, head.find("\r\n", from) - from);
    }
};

/**
 * Splits a stream of answers; `bodiless` marks answers to HEAD requests by position. An
 * incomplete answer at the end is left out.
 */
inline std::vector<Answer> splitAnswers(std::string_view s, std::vector<bool> bodiless = {})
{
    std::vector<Answer> out;
    while (!s.empty()) {
        const auto end = s.find("\r\n\r\n");
        if (end == std::string_view::npos || s.substr(0, 9).find("HTTP/1.") != 0)
            break;
        Answer a;
        a.head = std::string(s.substr(0, end + 2));
        a.status = std::atoi(a.head.c_str() + 9);
        const std::string length = a.header("Content-Length");
        std::size_t size = length.empty() ? 0 : std::stoul(length);
        if (out.size() < bodiless.size() && bodiless[out.size()])
            size = 0;
        if (s.size() < end + 4 + size)
            break;
        a.body = std::string(s.substr(end + 4, size));
        s.remove_prefix(end + 4 + size);
        out.push_back(std::move(a));
    }
    return out;
}

/** Enough for `read`: `n` whole answers. */
inline auto answers(std::size_t n, std::vector<bool> bodiless = {})
{
    return [n, bodiless](const std::string &s) { return splitAnswers(s, bodiless).size() >= n; };
}

} // namespace marlune::tide::test
