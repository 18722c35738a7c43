// The fault-injection control that client tests use to meet every failure.

#include "service/ServiceHttp.h"
#include "service/ServiceProcess.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace
{
using namespace tamril::test;

// Runs each test against one shared service process and checks that rules posted to /_faults
// change its replies as told. A rule is a JSON object naming a route plus what to do there, such
// as a status, a canned reply, a delay or a hang. Tests post rules through addRule, send ordinary
// requests and compare the answers. Since the process and its port are static and outlive each
// test, TearDown clears the rules so that none reaches the next test.
class ServiceFaults : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        service = std::make_unique<ServiceProcess> (ServiceProcess::Options{true, {}});
        ASSERT_TRUE (service->start());
        // The service is started with port 0 and reports the port it got through its port file, so
        // the number is known only after start() succeeds.
        port = service->getPort();
    }

    static void TearDownTestSuite()
    {
        // The service ends by the signal it handles and must exit cleanly
        // (under a sanitizer this is where its leak check speaks).
        if (service != nullptr)
        {
            // stop() is true for exit status 0 after SIGTERM; a service that had to be killed or
            // died of a signal fails here.
            EXPECT_TRUE (service->stop());
        }
        service.reset();
    }

    void TearDown() override { EXPECT_EQ (del (port, "/_faults").status, 200); }

    static void addRule (const juce::var& rule)
    {
        const auto r = postJson (port, "/_faults", rule);
        // A fatal check leaves only this helper; the calling test runs on with the failure
        // recorded.
        ASSERT_EQ (r.status, 200) << r.body;
    }

    static int zipEntries (const std::string& body)
    {
        // The stream below refers to this block without copying it, so the block must be declared
        // before the zip and outlive it. The zip owns and deletes the stream.
        const juce::MemoryBlock data (body.data(), body.size());
        juce::ZipFile zip (new juce::MemoryInputStream (data, false), true);
        return zip.getNumEntries();
    }

    static std::unique_ptr<ServiceProcess> service;
    static int port;
};

std::unique_ptr<ServiceProcess> ServiceFaults::service;
int ServiceFaults::port = 0;
} // namespace

TEST_F (ServiceFaults, StatusesAndBodies)
{
    addRule (obj ({{"route", "/get_upload_url"}, {"status", 503}}));
    addRule (obj ({{"route", "/process"}, {"status", 504}, {"times", 1}}));
    addRule (obj ({{"route", "/status"}, {"method", "POST"}, {"reply", "empty"}}));
    addRule (obj ({{"route", "/version"}, {"status", 200}, {"body", "{\"latest_version\": \"2.0.0\"}"}}));

    EXPECT_EQ (postJson (port, "/get_upload_url", obj ({{"filename", "a.wav"}})).status, 503);
    // An empty request is really answered with 400, so a 504 can only come from the rule.
    EXPECT_EQ (postJson (port, "/process", obj ({})).status, 504);
    EXPECT_EQ (postJson (port, "/process", obj ({})).status, 400); // "times" 1: the real answer again
    const auto empty = postJson (port, "/status", obj ({{"song_name", "x"}}));
    EXPECT_EQ (empty.status, 200);
    EXPECT_TRUE (empty.body.empty());
    EXPECT_EQ (get (port, "/status").status, 200); // a GET is not matched by a POST rule
    EXPECT_EQ (get (port, "/version").json()["latest_version"].toString(), "2.0.0");
}

TEST_F (ServiceFaults, CannedRepliesForStatusAndDownload)
{
    // Two rules share this route: the first is used up after one reply, then the second answers.
    addRule (obj ({{"route", "/status"}, {"reply", "not_object"}, {"times", 1}}));
    addRule (obj ({{"route", "/status"}, {"reply", "fail_job"}, {"message", "Rate limited (429), try later"}}));
    const auto notObject = postJson (port, "/status", obj ({{"song_name", "x"}}));
    EXPECT_EQ (notObject.status, 200);
    EXPECT_TRUE (notObject.json().isArray());
    const auto failed = postJson (port, "/status", obj ({{"song_name", "12345678_Song"}})).json();
    EXPECT_EQ ((double)failed["progress"], -1.0);
    EXPECT_EQ (failed["message"].toString(), "Rate limited (429), try later");

    struct Case
    {
        const char* reply;
        int entries; // -1: not checked
    };
    // hostile_zip must stay last: rules are cleared only at the start of a pass, so its rule still
    // answers the download after the loop.
    for (const auto& c : {Case{"not_zip", 0}, Case{"empty_zip", 0}, Case{"broken_zip", 0}, Case{"hostile_zip", -1}})
    {
        ASSERT_EQ (del (port, "/_faults").status, 200);
        // The route also matches paths below it, here /download/12345678_Song.
        addRule (obj ({{"route", "/download"}, {"reply", c.reply}}));
        const auto r = get (port, "/download/12345678_Song");
        EXPECT_EQ (r.status, 200) << c.reply;
        EXPECT_FALSE (r.body.empty()) << c.reply;
        if (c.entries >= 0)
        {
            EXPECT_EQ (zipEntries (r.body), c.entries) << c.reply;
        }
    }

    // The hostile archive climbs out of the folder it is unpacked into.
    const auto hostile = get (port, "/download/12345678_Song");
    const juce::MemoryBlock data (hostile.body.data(), hostile.body.size());
    juce::ZipFile zip (new juce::MemoryInputStream (data, false), true);
    bool climbs = false;
    for (int i = 0; i < zip.getNumEntries(); ++i)
        climbs = climbs || zip.getEntry (i)->filename.startsWith ("../");
    EXPECT_TRUE (climbs);
    TempDir target;
    EXPECT_TRUE (zip.uncompressTo (target.get()).failed());
    // An entry starting with ../ would land beside the target folder, so that is where to look.
    EXPECT_FALSE (target.get().getParentDirectory().getChildFile ("TAMRIL_escaped.txt").exists());
}

TEST_F (ServiceFaults, SkipDelayAndHang)
{
    // Skip 1 and times 1 give the real answer, then one 500, then the real answer again.
    addRule (obj ({{"route", "/version"}, {"status", 500}, {"skip", 1}, {"times", 1}}));
    EXPECT_EQ (get (port, "/version").status, 200);
    EXPECT_EQ (get (port, "/version").status, 500);
    EXPECT_EQ (get (port, "/version").status, 200);

    ASSERT_EQ (del (port, "/_faults").status, 200);
    addRule (obj ({{"route", "/version"}, {"delay_ms", 100}}));
    EXPECT_EQ (get (port, "/version").status, 200); // a delay alone still answers normally
    const auto listed = get (port, "/_faults").json();
    EXPECT_EQ ((int)listed["rules"][0]["hits"], 1);

    // A hanging request answers once the rules are cleared.
    ASSERT_EQ (del (port, "/_faults").status, 200);
    addRule (obj ({{"route", "/status"}, {"method", "GET"}, {"hang", true}}));
    // Starts at -1 because 0 already means a request that got no response.
    std::atomic<int> status{-1};
    std::thread waiting ([&]
                         { status = get (port, "/status").status; });
    EXPECT_FALSE (pumpUntil ([&]
                             { return status.load() != -1; },
                             300));
    // Not a fatal check: returning before join() would destroy a running thread and end the whole
    // program.
    EXPECT_EQ (del (port, "/_faults").status, 200);
    EXPECT_TRUE (pumpUntil ([&]
                            { return status.load() != -1; },
                            10000));
    waiting.join();
    EXPECT_EQ (status.load(), 200);
}

TEST_F (ServiceFaults, InvalidRulesAreRefused)
{
    // In turn: no route, a status that is no HTTP status, and an unknown reply name.
    for (const auto& rule : {obj ({{"status", 500}}),
                             obj ({{"route", "/status"}, {"status", 42}}),
                             obj ({{"route", "/status"}, {"reply", "explode"}})})
        EXPECT_EQ (postJson (port, "/_faults", rule).status, 400) << juce::JSON::toString (rule, true);
    EXPECT_EQ (post (port, "/_faults", "[1, 2]").status, 400);
}
