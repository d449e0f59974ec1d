#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <fcntl.h>
#include <list>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace vxt::test {

// A TCP relay on 127.0.0.1 between the ODBC driver and a PostgreSQL server on loopback, on a
// thread of its own (the driver waits for the server inside one call). It passes the bytes
// both ways untouched, and can lose a connection where a real network does at its worst:
// after the server has taken a statement and before its answer comes back.
class DatabaseRelay
{
public:
    explicit DatabaseRelay(quint16 serverPort) : serverPort_(serverPort)
    {
        if (pipe2(wake_, O_CLOEXEC) != 0)
            return;
        listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address = loopback(0);
        socklen_t length = sizeof(address);
        if (listener_ < 0 || bind(listener_, reinterpret_cast<sockaddr *>(&address), length) != 0
            || listen(listener_, 16) != 0
            || getsockname(listener_, reinterpret_cast<sockaddr *>(&address), &length) != 0)
            return;
        port_ = ntohs(address.sin_port);
        thread_ = std::thread([this] { run(); });
    }
    ~DatabaseRelay()
    {
        if (thread_.joinable()) {
            stopping_ = true;
            wake();
            thread_.join();
        }
        for (Link &link : links_)
            cut(link);
        for (int fd : {listener_, wake_[0], wake_[1]})
            if (fd >= 0)
                ::close(fd);
    }
    DatabaseRelay(const DatabaseRelay &) = delete;
    DatabaseRelay &operator=(const DatabaseRelay &) = delete;

    bool isListening() const { return port_ != 0; }
    quint16 port() const { return port_; }

    // The next statement whose text holds `text` goes to the server, which runs it to its end
    // (committed, ready for the next statement); then its connection is cut before the
    // statement's answer reaches the driver. Once.
    void cutAfterStatement(const QByteArray &text)
    {
        {
            std::lock_guard lock(mutex_);
            armedText_ = text;
            cutDone_ = false;
        }
        wake();
    }
    bool cutDone() const
    {
        std::lock_guard lock(mutex_);
        return cutDone_;
    }
    // The server out of reach: every connection cut, and each new one closed at once. True
    // once the relay has done it.
    [[nodiscard]] bool refuse()
    {
        std::unique_lock lock(mutex_);
        refusing_ = true;
        refused_ = false;
        wake();
        return refusedSeen_.wait_for(lock, std::chrono::seconds(60), [this] { return refused_; });
    }
    void accept() { refusing_ = false; }

private:
    struct Link
    {
        int client = -1;
        int server = -1;
        QByteArray tail; // the end of what the client sent, for a text split between reads
        bool watched = false; // the armed text went by: the server's answer is read message
                              // by message
        bool holding = false; // the statement has completed: nothing more reaches the client
        QByteArray answer; // server bytes not yet read as whole messages
        bool done = false;
    };

    static sockaddr_in loopback(quint16 port)
    {
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        return address;
    }
    void wake()
    {
        const char byte = 1;
        [[maybe_unused]] const ssize_t written = ::write(wake_[1], &byte, 1);
    }
    static bool sendAll(int fd, const char *data, qsizetype size)
    {
        while (size > 0) {
            const ssize_t sent = ::send(fd, data, size_t(size), MSG_NOSIGNAL);
            if (sent <= 0)
                return false;
            data += sent;
            size -= sent;
        }
        return true;
    }
    static void cut(Link &link)
    {
        for (int *fd : {&link.client, &link.server}) {
            if (*fd >= 0) {
                ::shutdown(*fd, SHUT_RDWR);
                ::close(*fd);
                *fd = -1;
            }
        }
        link.done = true;
    }

    void fromClient(Link &link, const QByteArray &data)
    {
        {
            std::lock_guard lock(mutex_);
            if (!armedText_.isEmpty() && !link.watched) {
                const QByteArray seen = link.tail + data;
                link.tail = seen.right(armedText_.size() - 1);
                if (seen.contains(armedText_)) {
                    link.watched = true;
                    armedText_.clear();
                }
            }
        }
        if (!sendAll(link.server, data.constData(), data.size()))
            cut(link);
    }

    // The server answers a statement only once the driver has read the answer before, so
    // after the armed text the server's bytes start on a message: a type byte and a length
    // that counts itself. The answers before the statement's own completion pass (a driver
    // may prepare it first); its completion and all that follows are held, and the cut
    // comes once the server says it is ready for the next statement.
    void fromServer(Link &link, const QByteArray &data)
    {
        if (!link.watched) {
            if (!sendAll(link.client, data.constData(), data.size()))
                cut(link);
            return;
        }
        link.answer += data;
        while (link.answer.size() >= 5) {
            const auto byte = [&](int i) {
                return quint32(quint8(link.answer.at(i)));
            };
            const qsizetype size
                = 1 + qsizetype(byte(1) << 24 | byte(2) << 16 | byte(3) << 8 | byte(4));
            if (link.answer.size() < size)
                return;
            const char type = link.answer.at(0);
            const QByteArray message = link.answer.left(size);
            link.answer.remove(0, size);
            if (type == 'C')
                link.holding = true;
            if (!link.holding) {
                if (!sendAll(link.client, message.constData(), message.size())) {
                    cut(link);
                    return;
                }
            } else if (type == 'Z') {
                // Said before the cut: the driver wakes at the cut and the test asks at once.
                {
                    std::lock_guard lock(mutex_);
                    cutDone_ = true;
                }
                cut(link);
                return;
            }
        }
    }

    void run()
    {
        char buffer[65536];
        while (!stopping_) {
            if (refusing_) {
                for (Link &link : links_)
                    cut(link);
                std::lock_guard lock(mutex_);
                refused_ = true;
                refusedSeen_.notify_all();
            }
            links_.remove_if([](const Link &link) { return link.done; });
            const std::size_t polledLinks = links_.size();
            std::vector<pollfd> polled {{wake_[0], POLLIN, 0}, {listener_, POLLIN, 0}};
            for (const Link &link : links_) {
                polled.push_back({link.client, POLLIN, 0});
                polled.push_back({link.server, POLLIN, 0});
            }
            if (::poll(polled.data(), polled.size(), -1) < 0)
                continue;
            if (polled[0].revents != 0) [[maybe_unused]]
                const ssize_t drained = ::read(wake_[0], buffer, sizeof buffer);
            if (polled[1].revents & POLLIN) {
                Link link;
                link.client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
                link.server = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
                const sockaddr_in server = loopback(serverPort_);
                if (link.client < 0 || link.server < 0 || refusing_
                    || ::connect(link.server, reinterpret_cast<const sockaddr *>(&server),
                                 sizeof server)
                        != 0)
                    cut(link);
                else
                    links_.push_back(link);
            }
            // A link accepted in this turn was not polled yet: it comes last.
            auto link = links_.begin();
            for (std::size_t i = 0; i < polledLinks; ++i, ++link) {
                const pollfd fromClientFd = polled[2 + 2 * i];
                const pollfd fromServerFd = polled[3 + 2 * i];
                for (const auto &[ready, side] :
                     {std::pair {fromClientFd, 0}, std::pair {fromServerFd, 1}}) {
                    if (link->done || ready.revents == 0)
                        continue;
                    const ssize_t got = ::recv(ready.fd, buffer, sizeof buffer, 0);
                    if (got <= 0) {
                        cut(*link);
                        continue;
                    }
                    const QByteArray data(buffer, got);
                    if (side == 0)
                        fromClient(*link, data);
                    else
                        fromServer(*link, data);
                }
            }
        }
    }

    const quint16 serverPort_;
    quint16 port_ = 0;
    int listener_ = -1;
    int wake_[2] = {-1, -1};
    std::thread thread_;
    std::atomic<bool> stopping_ {false};
    std::atomic<bool> refusing_ {false};
    std::list<Link> links_; // the relay's thread only

    mutable std::mutex mutex_; // guards what follows
    QByteArray armedText_;
    bool cutDone_ = false;
    bool refused_ = false;
    std::condition_variable refusedSeen_;
};

} // namespace vxt::test
