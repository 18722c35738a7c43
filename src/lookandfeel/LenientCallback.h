#pragma once

#include <functional>
#include <type_traits>
#include <utility>

// A callback member that hands its arguments to owners that want them and
// also accepts owners that ignore them: a callable taking no arguments is
// wrapped so that it is simply called. Empty until assigned; calling an
// empty one is the caller's mistake, so widgets test it first, as they would
// a std::function.
template <typename... Args>
class LenientCallback
{
public:
    LenientCallback() = default;
    LenientCallback (std::nullptr_t) {}

    template <typename F>
    static constexpr bool isOther = !std::is_same_v<std::decay_t<F>, LenientCallback>;

    template <typename F, std::enable_if_t<isOther<F> && std::is_invocable_v<F&, Args...>, int> = 0>
    LenientCallback (F f)
        : fn (std::move (f))
    {
    }

    template <typename F,
              std::enable_if_t<isOther<F> && !std::is_invocable_v<F&, Args...> && std::is_invocable_v<F&>, int> = 0>
    LenientCallback (F f)
        : fn ([g = std::move (f)] (Args...) mutable
              { g(); })
    {
    }

    explicit operator bool() const noexcept { return static_cast<bool> (fn); }

    void operator() (Args... args) const { fn (std::forward<Args> (args)...); }

private:
    std::function<void (Args...)> fn;
};
