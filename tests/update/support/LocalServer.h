#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace update_test
{
// What the server answers on one path.
struct Reply
{
    int status = 200;
    juce::MemoryBlock body;
    juce::int64 declaredLength = -1; // Content-Length when it differs from the body
    juce::String location;           // a Location header for redirects
    bool stall = false;              // read the request and never answer
    size_t chunkBytes = 0;           // send the body in pieces of this size ...
    int chunkDelayMs = 0;            // ... with this pause between them
};

// A small HTTP/1.1 server on 127.0.0.1 that tests start and stop themselves. Each
// connection is served on its own thread and closed after one reply.
class LocalServer
{
public:
    LocalServer();
    ~LocalServer();

    void route (const juce::String& path, const Reply& reply);
    juce::String address (const juce::String& path) const;
    int port() const { return listeningPort; }

    int requestsFor (const juce::String& path) const;
    juce::String lastRequestHead() const;

private:
    void acceptLoop();
    void serve (int socket);
    bool sendAll (int socket, const void* data, size_t size) const;

    int listener = -1;
    int listeningPort = 0;
    std::atomic<bool> stopping { false };
    std::thread acceptor;
    mutable std::mutex mutex;
    std::vector<std::thread> workers;
    std::map<juce::String, Reply> routes;
    std::map<juce::String, int> counts;
    juce::String lastHead;
};
} // namespace update_test
