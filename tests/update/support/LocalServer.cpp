/*
 * A minimal HTTP/1.1 test server on the loopback interface, built on POSIX sockets. The
 * constructor binds a free port and starts an acceptor thread, which spawns one worker thread per
 * connection. Each worker reads up to the end of the request head, counts the request and looks up
 * a canned Reply by exact path. It then writes a status line, Content-Length and the body,
 * optionally in timed chunks. One mutex guards routes, counts, lastHead and workers. Every loop
 * checks the stopping flag, so the destructor can join all threads.
 */
#include "update/support/LocalServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace update_test
{
LocalServer::LocalServer()
{
    // SOCK_CLOEXEC keeps the socket from being inherited by programs started through exec.
    listener = ::socket (AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int yes = 1;
    ::setsockopt (listener, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof (yes));

    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl (INADDR_LOOPBACK);
    // Port 0 lets the system pick a free port, and getsockname below reads back which one it
    // chose.
    address.sin_port = 0;
    ::bind (listener, reinterpret_cast<sockaddr*> (&address), sizeof (address));
    ::listen (listener, 16);

    socklen_t size = sizeof (address);
    ::getsockname (listener, reinterpret_cast<sockaddr*> (&address), &size);
    listeningPort = ntohs (address.sin_port);

    acceptor = std::thread ([this] { acceptLoop(); });
}

LocalServer::~LocalServer()
{
    // The acceptor is joined before the worker list is taken, so no new worker can be added after
    // the swap.
    stopping = true;
    acceptor.join();
    ::close (listener);

    // Workers are joined outside the mutex because serve locks it while choosing its reply;
    // joining while holding it could block forever.
    std::vector<std::thread> toJoin;
    {
        std::lock_guard<std::mutex> held (mutex);
        toJoin.swap (workers);
    }

    for (auto& worker : toJoin)
        worker.join();
}

void LocalServer::route (const juce::String& path, const Reply& reply)
{
    // Replaced by copy construction: the library's block assignment is not safe for empty blocks.
    std::lock_guard<std::mutex> held (mutex);
    routes.erase (path);
    routes.emplace (path, reply);
}

juce::String LocalServer::address (const juce::String& path) const
{
    return "http://127.0.0.1:" + juce::String (listeningPort) + path;
}

int LocalServer::requestsFor (const juce::String& path) const
{
    std::lock_guard<std::mutex> held (mutex);
    const auto found = counts.find (path);
    // A path that was never requested counts as zero.
    return found == counts.end() ? 0 : found->second;
}

juce::String LocalServer::lastRequestHead() const
{
    std::lock_guard<std::mutex> held (mutex);
    return lastHead;
}

void LocalServer::acceptLoop()
{
    while (!stopping)
    {
        pollfd waiting { listener, POLLIN, 0 };

        // The 20 ms poll timeout limits how long this loop takes to notice stopping.
        if (::poll (&waiting, 1, 20) <= 0)
            continue;

        const auto socket = ::accept4 (listener, nullptr, nullptr, SOCK_CLOEXEC);

        if (socket < 0)
            continue;

        std::lock_guard<std::mutex> held (mutex);
        // The threads are kept rather than detached so the destructor can join them.
        workers.emplace_back ([this, socket] { serve (socket); });
    }
}

bool LocalServer::sendAll (int socket, const void* data, size_t size) const
{
    const auto* bytes = static_cast<const char*> (data);

    while (size > 0)
    {
        if (stopping)
            return false;

        // MSG_NOSIGNAL turns a send to a closed peer into an error return instead of SIGPIPE, so a
        // client that hangs up only ends this reply.
        const auto sent = ::send (socket, bytes, size, MSG_NOSIGNAL);

        if (sent <= 0)
            return false;

        bytes += sent;
        size -= (size_t) sent;
    }

    return true;
}

void LocalServer::serve (int socket)
{
    juce::MemoryBlock request;
    char buffer[4096];

    // Reading stops at the blank line that ends the head; any request body is never read.
    while (!stopping && !request.toString().contains ("\r\n\r\n"))
    {
        pollfd waiting { socket, POLLIN, 0 };

        if (::poll (&waiting, 1, 20) <= 0)
            continue;

        const auto got = ::recv (socket, buffer, sizeof (buffer), 0);

        if (got <= 0)
            break;

        request.append (buffer, (size_t) got);
    }

    const auto head = request.toString();
    // The path is the text between the first two spaces, so "GET /dl/installer HTTP/1.1" gives
    // "/dl/installer". A query string stays in the path and must match a route exactly.
    const auto path = head.fromFirstOccurrenceOf (" ", false, false).upToFirstOccurrenceOf (" ", false, false);
    const auto reply = [&]
    {
        std::lock_guard<std::mutex> held (mutex);
        lastHead = head;
        ++counts[path];

        // The Reply is copied while the lock is held, so the worker can send it even if route
        // replaces the entry meanwhile.
        if (const auto found = routes.find (path); found != routes.end())
            return Reply (found->second);

        Reply notFound;
        notFound.status = 404;
        return notFound;
    }();

    // A stalled reply keeps the connection open with nothing sent until the server stops.
    if (reply.stall)
    {
        while (!stopping)
            juce::Thread::sleep (5);

        ::close (socket);
        return;
    }

    // A non-negative declaredLength announces a length different from the body actually sent. A
    // negative value means the real size is used.
    const auto length = reply.declaredLength >= 0 ? reply.declaredLength : (juce::int64) reply.body.getSize();
    juce::String header;
    header << "HTTP/1.1 " << reply.status << " Reply\r\n"
           << "Content-Length: " << length << "\r\n"
           << "Connection: close\r\n";

    if (reply.location.isNotEmpty())
        header << "Location: " << reply.location << "\r\n";

    header << "\r\n";

    if (sendAll (socket, header.toRawUTF8(), header.getNumBytesAsUTF8()))
    {
        const auto* data = static_cast<const char*> (reply.body.getData());
        const auto total = reply.body.getSize();
        // A chunkBytes of 0 sends the whole body at once. For example, 10000 bytes with chunkBytes
        // 4096 go out as 4096, 4096 and 1808.
        const auto piece = reply.chunkBytes > 0 ? reply.chunkBytes : total;

        for (size_t offset = 0; offset < total && !stopping; offset += piece)
        {
            if (!sendAll (socket, data + offset, std::min (piece, total - offset)))
                break;

            if (reply.chunkDelayMs > 0)
                juce::Thread::sleep (reply.chunkDelayMs);
        }
    }

    ::shutdown (socket, SHUT_WR);
    ::close (socket);
}
} // namespace update_test
