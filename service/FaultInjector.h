#pragma once

#include <juce_core/juce_core.h>

#include <condition_variable>
#include <mutex>
#include <optional>
#include <vector>

namespace tamril::service
{
// Rules that make routes misbehave on purpose, so the client's tests can
// meet every failure a real service could show. Only a service started with
// --fault-injection has them; the control routes are documented in
// service/README.md and in --help.
class FaultInjector
{
public:
    // What a matching request gets.
    struct Action
    {
        int delayMs = 0;           // wait first
        bool hang = false;         // never answer (until the rules are cleared or the service stops)
        std::optional<int> status; // answer this status instead of the normal reply
        juce::String body;         // with status: the body
        juce::String contentType = "application/json";
        juce::String reply;   // a canned reply (see README), or empty
        juce::String message; // for reply "fail_job"
    };

    // Parses a rule object; an error text when it is not valid.
    juce::Result addRule (const juce::var& rule, int& id);

    // Removes every rule and releases every hanging request.
    void clear();

    // The rules with their hit counts, as JSON.
    juce::var describe() const;

    // The action for a request (method, path), counting it; nothing when no rule matches.
    std::optional<Action> match (const juce::String& method, const juce::String& path);

    // Waits for the action's delay or hang. A hang ends only when the rules
    // are cleared or the service stops; the request then goes on normally.
    void wait (const Action& action);

    // The canned replies a rule may name.
    static const juce::StringArray& cannedReplies();

    // Releases every wait for good.
    void shutdown();

private:
    struct Rule
    {
        int id = 0;
        juce::String route, method;
        int skip = 0;   // matching requests passed through before the rule applies
        int times = -1; // requests it applies to; -1 = every one
        int seen = 0, hits = 0;
        Action action;
    };

    mutable std::mutex lock;
    std::condition_variable released;
    std::vector<Rule> rules;
    int nextId = 1;
    juce::uint64 generation = 0; // advanced by clear()
    bool stopping = false;
};
} // namespace tamril::service
