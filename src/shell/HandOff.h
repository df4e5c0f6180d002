#pragma once
// A hand-off from one area to another: the caller runs it with its values,
// the area that builds the screen installs the handler at start-up. Neither
// area depends on the other, only on the hand-off declared in the shell.

#include <functional>
#include <utility>

namespace Shell {

template <typename... Args> class HandOff {
public:
    using Handler = std::function<void(Args...)>;

    // Replaces the handler; an empty one uninstalls it.
    void install(Handler handler) { handler_ = std::move(handler); }
    bool installed() const { return static_cast<bool>(handler_); }

    // Runs the installed handler; false when none is installed.
    bool run(Args... args) const
    {
        if (!handler_)
            return false;
        // A copy: the handler may install another one, or end the hand-off.
        Handler h = handler_;
        h(std::forward<Args>(args)...);
        return true;
    }

private:
    Handler handler_;
};

} // namespace Shell
