#pragma once

namespace orvix {

// A quit that the system asks for and then waits on (macOS: Quit in the application menu,
// logging out, shutting down). The app answers "later", lets its pages settle as its own quit
// key does, and quits; its clean-up and the services' exit then run inside the loop, before
// it agrees, since the system ends the process as soon as it has the answer. Refusing would
// abort a logout or a shutdown. The app's own quit with 0 (its last window closed) takes the
// same way: it asks the system to terminate, so that the system and its web engine see the
// app end as with Quit, and its clean-up runs in the loop before the system ends it. Main
// thread only.
class SystemQuit {
  public:
    // The answer to the system's request.
    enum class Answer {
        now,           // nothing of the app is there to ask: the system may end it at once
        tell_and_wait, // the app is told, and the system waits until it agrees
        wait,          // the app was told already: the system waits still
        clean_up,      // the app quit itself: its clean-up runs, then the system ends it
    };
    // How the loop ends when the app quits.
    enum class Ending {
        stop_loop,          // run() returns the code, and the app cleans up after it
        terminate,          // the system is asked to terminate the app, and asks back
        clean_up_and_agree, // the system ends the process, with status 0
        clean_up_and_exit,  // a failure while the system waited: the process ends with its code
    };

    // The system asks; `app_listens`: the loop runs and the app can be told.
    Answer requested(bool app_listens) {
        if (waiting_) {
            return Answer::wait;
        }
        if (terminating_) {
            waiting_ = true;
            return Answer::clean_up;
        }
        if (!app_listens) {
            return Answer::now;
        }
        waiting_ = true;
        return Answer::tell_and_wait;
    }

    // The app quits with `code`; `loop_runs`: the system can be asked to terminate it.
    Ending quit(int code, bool loop_runs) {
        if (waiting_) {
            return code == 0 ? Ending::clean_up_and_agree : Ending::clean_up_and_exit;
        }
        // A failure keeps its code, which the system's termination would make 0.
        if (code != 0 || !loop_runs || terminating_) {
            return Ending::stop_loop;
        }
        terminating_ = true;
        return Ending::terminate;
    }

  private:
    bool waiting_ = false;
    bool terminating_ = false; // the app asked the system to terminate it
};

} // namespace orvix
