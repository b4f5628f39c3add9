/*
 * Exercises the update Connection against a LocalServer on this machine: HTTP statuses, redirects
 * that are reported and not followed, a cap on reply size, refused and cancelled requests,
 * downloads checked against an expected size, failed writes and a symbolic link at the target.
 * Each test first sets routes on the server, then makes a fresh Connection for each request,
 * because a cancelled connection refuses any later request. Cancels come from a second thread made
 * by cancelLater, which must be joined before its Connection is destroyed.
 */
#include "update/Connection.h"
#include "update/support/LocalServer.h"
#include "update/support/TempFolder.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>

#include <thread>

using orlensound::update::Connection;
using update_test::LocalServer;
using update_test::Reply;
using update_test::TempFolder;

namespace
{
// The size cap passed to get; "/exact" is exactly this many bytes and "/over" one more, so a body
// at the cap passes and one byte past it fails.
constexpr int mebibyte = 1048576;

// A block of `size` bytes, each set to `fill`.
juce::MemoryBlock bytes (size_t size, char fill = 'x')
{
    juce::MemoryBlock block (size);
    block.fillWith ((juce::uint8) fill);
    return block;
}

// A Reply with the given status; the body is assigned only when it has bytes.
Reply answer (int status, const juce::MemoryBlock& body = {})
{
    Reply reply;
    reply.status = status;

    if (!body.isEmpty()) // the library's block assignment is not safe for empty blocks
        reply.body = body;

    return reply;
}

// Cancels the connection from another thread after a pause, as closing the editor does.
std::thread cancelLater (Connection& connection, int milliseconds)
{
    // The lambda holds the connection by reference, so the caller must join the thread while the
    // connection is still alive.
    return std::thread (
        [&connection, milliseconds]
        {
            juce::Thread::sleep (milliseconds);
            connection.cancel();
        });
}
} // namespace

TEST (ConnectionTest, GetStatusesAndSizeLimit)
{
    LocalServer server;
    server.route ("/list", answer (200, bytes (100, 'a')));
    server.route ("/moved",
                  []
                  {
                      auto reply = answer (301, bytes (10));
                      reply.location = "/list";
                      return reply;
                  }());
    server.route ("/found",
                  []
                  {
                      auto reply = answer (302);
                      reply.location = "/list";
                      return reply;
                  }());
    server.route ("/exact", answer (200, bytes (mebibyte)));
    server.route ("/over", answer (200, bytes (mebibyte + 1)));

    // One request and what it should give back; bodySize is checked only when no error is
    // expected.
    struct Case
    {
        const char* path;
        int status;
        const char* error;
        size_t bodySize;
    };

    // The 301 and 302 cases expect the redirect status and an error together, with no body
    // checked.
    const Case cases[] = {
        { "/list", 200, "", 100 },
        { "/moved", 301, "the update server answered 301", 0 },
        { "/found", 302, "the update server answered 302", 0 },
        { "/missing", 404, "the update server answered 404", 0 },
        { "/exact", 200, "", (size_t) mebibyte },
        { "/over", 200, "the reply was too large", 0 },
    };

    for (const auto& c : cases)
    {
        Connection connection;
        const auto got = connection.get (server.address (c.path), mebibyte);
        EXPECT_EQ (got.status, c.status) << c.path;
        EXPECT_EQ (got.error, juce::String (c.error)) << c.path;

        if (got.error.isEmpty())
        {
            EXPECT_EQ (got.body.getSize(), c.bodySize) << c.path;
        }
    }

    // Redirects are reported, never followed.
    EXPECT_EQ (server.requestsFor ("/list"), 1);

    // A new request on a new connection, so lastRequestHead is this request's head: the GET line
    // and a no-cache header.
    Connection connection;
    connection.get (server.address ("/list"), mebibyte);
    EXPECT_TRUE (server.lastRequestHead().startsWith ("GET /list HTTP/1.1\r\n"));
    EXPECT_TRUE (server.lastRequestHead().containsIgnoreCase ("Cache-Control: no-cache\r\n"));
}

TEST (ConnectionTest, NoServerAndCancelling)
{
    // The server is destroyed when this scope ends, leaving a port number with no listener; the
    // request to it expects status 0, meaning no HTTP answer at all.
    int closedPort = 0;
    {
        LocalServer gone;
        closedPort = gone.port();
    }

    Connection refused;
    const auto noAnswer = refused.get ("http://127.0.0.1:" + juce::String (closedPort) + "/list", mebibyte);
    EXPECT_EQ (noAnswer.status, 0);
    EXPECT_EQ (noAnswer.error, "no answer from the update server (are you online?)");

    LocalServer server;
    // A stalled route never answers, so only the cancel after 200 ms can end the get; the 5000 ms
    // bound shows it did not wait for a time-out.
    Reply stall;
    stall.stall = true;
    server.route ("/stall", stall);

    Connection stalled;
    auto canceller = cancelLater (stalled, 200);
    const auto startedAt = juce::Time::getMillisecondCounter();
    const auto got = stalled.get (server.address ("/stall"), mebibyte);
    // Joined before the checks, so cancel() has run and the thread no longer touches `stalled`.
    canceller.join();

    EXPECT_EQ (got.error, "cancelled");
    EXPECT_LT (juce::Time::getMillisecondCounter() - startedAt, 5000u) << "a cancel must not wait for the time-out";

    // Once cancelled, the connection refuses further requests without connecting.
    EXPECT_EQ (stalled.get (server.address ("/stall"), mebibyte).error, "cancelled");
    // One request in all: the second get on the cancelled connection never reached the server.
    EXPECT_EQ (server.requestsFor ("/stall"), 1);
}

TEST (ConnectionTest, DownloadsCheckTheSize)
{
    LocalServer server;
    const auto body = bytes (200000, 'd');
    server.route ("/exact", answer (200, body));
    server.route ("/over", answer (200, bytes (200001)));

    // The reply declares 2000 bytes but sends 1000, so the download reports that it stopped with
    // both counts in the message.
    auto shortReply = answer (200, bytes (1000));
    shortReply.declaredLength = 2000;
    server.route ("/short", shortReply);

    TempFolder temp ("tslv-connection");

    {
        Connection connection;
        const auto file = temp.folder.getChildFile ("exact.pkg");
        juce::Array<juce::int64> reports;
        // The expected size equals the body; the callback receives the running total and returns
        // true to keep going, so its last report is the full 200000.
        const auto got = connection.download (server.address ("/exact"), file, 200000,
                                              [&] (juce::int64 total)
                                              {
                                                  reports.add (total);
                                                  return true;
                                              });

        EXPECT_EQ (got.error, "");
        EXPECT_EQ (got.status, 200);
        // A download writes to the file, so the returned body stays empty.
        EXPECT_TRUE (got.body.isEmpty());
        juce::MemoryBlock written;
        file.loadFileAsData (written);
        EXPECT_EQ (written, body);
        EXPECT_EQ (reports.getLast(), 200000);

        // The file's permission bits must be 0600.
        EXPECT_EQ (update_test::modeOf (file), 0600u) << "downloads are private to this user";
    }

    {
        Connection connection;
        const auto file = temp.folder.getChildFile ("over.pkg");
        const auto got = connection.download (server.address ("/over"), file, 200000, {});
        EXPECT_EQ (got.error, "the download is larger than the update list says");
        // Part of the body may be on disk, but never more than the expected size.
        EXPECT_LE (file.getSize(), 200000) << "the chunk that goes past the size is never written";
    }

    {
        Connection connection;
        const auto got =
            connection.download (server.address ("/short"), temp.folder.getChildFile ("short.pkg"), 2000, {});
        EXPECT_EQ (got.error, "the download stopped part way (1000 of 2000 bytes)");
    }

    {
        Connection connection;
        const auto got = connection.download (server.address ("/nothing"), temp.folder.getChildFile ("x.pkg"), 10, {});
        EXPECT_EQ (got.status, 404);
        EXPECT_EQ (got.error, "the update server answered 404");
        // A non-200 answer leaves no file behind.
        EXPECT_FALSE (temp.folder.getChildFile ("x.pkg").exists()) << "nothing is written for a failed request";
    }
}

TEST (ConnectionTest, DownloadStopsWhenToldAndRefusesUnsafeTargets)
{
    LocalServer server;
    auto slow = answer (200, bytes (400000));
    // About 25 chunks of 16384 bytes with 5 ms between them, so the transfer lasts over 100 ms and
    // the cancel at 100 ms arrives mid-transfer.
    slow.chunkBytes = 16384;
    slow.chunkDelayMs = 5;
    server.route ("/slow", slow);
    TempFolder temp ("tslv-connection");

    {
        Connection connection;
        const auto got = connection.download (server.address ("/slow"), temp.folder.getChildFile ("a.pkg"), 400000,
                                              [] (auto) { return false; });
        EXPECT_EQ (got.error, "cancelled");
    }

    {
        Connection connection;
        auto canceller = cancelLater (connection, 100);
        const auto got = connection.download (server.address ("/slow"), temp.folder.getChildFile ("b.pkg"), 400000, {});
        canceller.join();
        EXPECT_EQ (got.error, "cancelled");
    }

    {
        // A folder that cannot take the file (here: one that is not there).
        const auto missing = temp.folder.getChildFile ("missing");

        Connection connection;
        const auto got = connection.download (server.address ("/slow"), missing.getChildFile ("c.pkg"), 400000, {});
        // The error names the folder that could not take the file, not the file itself.
        EXPECT_EQ (got.error, "could not write to " + missing.getFullPathName());
    }

    {
        // A link planted at the file's name must not redirect the download.
        const auto victim = temp.folder.getChildFile ("victim.txt");
        victim.replaceWithText ("keep me");
        const auto target = temp.folder.getChildFile ("linked.pkg");
        // Makes `target` a link pointing at `victim`; the download must replace the link with a
        // regular file of the full size and leave victim's text as it was.
        ASSERT_TRUE (victim.createSymbolicLink (target, true));

        Connection connection;
        const auto got = connection.download (server.address ("/slow"), target, 400000, {});
        EXPECT_EQ (got.error, "");
        EXPECT_EQ (victim.loadFileAsString(), "keep me");
        EXPECT_FALSE (target.isSymbolicLink());
        EXPECT_EQ (target.getSize(), 400000);
    }
}

TEST (ConnectionTest, AFailedWriteIsReportedAsSuch)
{
    LocalServer server;
    server.route ("/big", answer (200, bytes (300000)));
    server.route ("/tail", answer (200, bytes (75536))); // a full read, then a tail that waits in the write buffer
    TempFolder temp ("tslv-connection");

    struct Case
    {
        const char* path;
        int size;
        // The soft RLIMIT_FSIZE, in bytes, set for this case.
        rlim_t limit;
    };

    // The second case fails only in the final flush of the write buffer.
    for (const auto& c : { Case { "/big", 300000, 100000 }, Case { "/tail", 75536, 70000 } })
    {
        // Files may not grow past the limit for a moment, as on a full disk.
        rlimit saved {};
        getrlimit (RLIMIT_FSIZE, &saved);
        // With SIGXFSZ ignored, a write past the file size limit fails with an error instead of
        // the signal ending the test process.
        const auto savedHandler = signal (SIGXFSZ, SIG_IGN);
        rlimit small = saved;
        small.rlim_cur = c.limit;
        // Only the soft limit is lowered; the hard limit stays, so setting `saved` back succeeds.
        ASSERT_EQ (setrlimit (RLIMIT_FSIZE, &small), 0);

        Connection connection;
        const auto got = connection.download (
            server.address (c.path), temp.folder.getChildFile (juce::String (c.path).substring (1)), c.size, {});

        // Restored right after the download, before any check, so later cases and tests write
        // files with the normal limit.
        setrlimit (RLIMIT_FSIZE, &saved);
        signal (SIGXFSZ, savedHandler);

        // Both cases expect the same message, whether the failure came in a write during the
        // transfer or in the final flush.
        EXPECT_EQ (got.error, "could not write the download (is the disk full?)") << c.path;
    }
}
