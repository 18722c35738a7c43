/*
 * Holds a list of rules parsed from JSON and decides for each request whether one of them applies.
 * match() picks the action and counts the request; wait() then blocks the calling thread for that
 * action's delay or hang. One mutex guards the rules, the generation counter and the stop flag;
 * clear() and shutdown() change that state and wake the waiting threads through one condition
 * variable.
 */
#include "FaultInjector.h"

#include "platform/JsonText.h"

#include <chrono>

namespace tamril::service
{
const juce::StringArray& FaultInjector::cannedReplies()
{
    static const juce::StringArray names{"empty", "not_object", "not_json", "fail_job",
                                         "broken_zip", "hostile_zip", "empty_zip", "not_zip"};
    return names;
}

// The rule is built and checked in a local first, so a rejected one leaves the list and id
// untouched.
juce::Result FaultInjector::addRule (const juce::var& v, int& id)
{
    auto* obj = v.getDynamicObject();
    if (obj == nullptr)
        return juce::Result::fail ("a rule must be a JSON object");

    Rule r;
    r.route = v["route"].toString();
    if (!r.route.startsWithChar ('/'))
        return juce::Result::fail ("\"route\" must be a path such as \"/status\"");
    r.method = v["method"].toString().toUpperCase();

    // A missing key or a JSON null takes the fallback; booleans, text and non-finite values are
    // refused before the conversion to int.
    auto number = [&] (const char* key, int fallback, int& out) -> bool
    {
        const auto& x = v[key];
        if (x.isVoid())
        {
            out = fallback;
            return true;
        }
        if (!(x.isInt() || x.isInt64() || x.isDouble()) || !std::isfinite ((double)x))
            return false;
        out = platform::jsonInteger (x);
        return true;
    };
    if (!number ("skip", 0, r.skip) || r.skip < 0)
        return juce::Result::fail ("\"skip\" must be a number of requests");
    if (!number ("times", -1, r.times))
        return juce::Result::fail ("\"times\" must be a number of requests");
    if (!number ("delay_ms", 0, r.action.delayMs) || r.action.delayMs < 0)
        return juce::Result::fail ("\"delay_ms\" must be a number of milliseconds");
    r.action.hang = (bool)v.getProperty ("hang", false);

    if (obj->hasProperty ("status"))
    {
        // The fallback 0 lies outside 100..599, so an explicit null is refused, while a rule
        // without the key leaves status unset.
        int status = 0;
        if (!number ("status", 0, status) || status < 100 || status > 599)
            return juce::Result::fail ("\"status\" must be an HTTP status (100..599)");
        r.action.status = status;
    }
    r.action.body = v["body"].toString();
    if (obj->hasProperty ("content_type"))
        r.action.contentType = v["content_type"].toString();
    r.action.reply = v["reply"].toString();
    r.action.message = v["message"].toString();
    if (r.action.reply.isNotEmpty() && !cannedReplies().contains (r.action.reply))
        return juce::Result::fail ("unknown \"reply\"; one of: " + cannedReplies().joinIntoString (", "));

    std::lock_guard<std::mutex> l (lock);
    r.id = nextId++;
    id = r.id;
    rules.push_back (r);
    return juce::Result::ok();
}

void FaultInjector::clear()
{
    {
        std::lock_guard<std::mutex> l (lock);
        rules.clear();
        // Waiters compare this with the number they started with, so they are released even if new
        // rules arrive before they wake.
        ++generation;
    }
    released.notify_all();
}

void FaultInjector::shutdown()
{
    {
        std::lock_guard<std::mutex> l (lock);
        stopping = true;
    }
    released.notify_all();
}

juce::var FaultInjector::describe() const
{
    std::lock_guard<std::mutex> l (lock);
    juce::Array<juce::var> list;
    for (const auto& r : rules)
    {
        juce::DynamicObject::Ptr o = new juce::DynamicObject();
        o->setProperty ("id", r.id);
        o->setProperty ("route", r.route);
        if (r.method.isNotEmpty())
            o->setProperty ("method", r.method);
        o->setProperty ("skip", r.skip);
        o->setProperty ("times", r.times);
        o->setProperty ("hits", r.hits);
        list.add (juce::var (o.get()));
    }
    juce::DynamicObject::Ptr root = new juce::DynamicObject();
    root->setProperty ("rules", list);
    return juce::var (root.get());
}

// Rules are tried in the order added and the first that applies wins; later ones do not count that
// request. With skip 2 and times 1, requests one and two raise seen to 2 and pass, the third gets
// the action, and the fourth finds hits at 1 and moves on.
std::optional<FaultInjector::Action> FaultInjector::match (const juce::String& method, const juce::String& path)
{
    std::lock_guard<std::mutex> l (lock);
    for (auto& r : rules)
    {
        if (r.method.isNotEmpty() && r.method != method)
            continue;
        // Matches whole path segments: "/status" covers "/status/x" but not "/statusx".
        if (!(path == r.route || path.startsWith (r.route.trimCharactersAtEnd ("/") + "/")))
            continue;
        if (r.times >= 0 && r.hits >= r.times)
            continue;
        if (r.seen++ < r.skip)
            continue;
        ++r.hits;
        return r.action;
    }
    return std::nullopt;
}

void FaultInjector::wait (const Action& action)
{
    std::unique_lock<std::mutex> l (lock);
    // Both waits share this start value, so a clear() during the delay also skips the hang.
    const auto startGeneration = generation;
    auto done = [&]
    { return stopping || generation != startGeneration; };
    if (action.delayMs > 0)
        released.wait_for (l, std::chrono::milliseconds (action.delayMs), done);
    if (action.hang)
        released.wait (l, done);
}
} // namespace tamril::service
