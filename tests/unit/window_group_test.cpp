// The window and web-view groups' commands, answered by the groups themselves on a window that
// records what it is asked: each command of the two lists with its arguments and the operation
// it hands to the window, its refusals (a bad argument, a label that names no window), what the
// shell keeps of it in the window's record, and the runtime window's description.

#include "../window_command_cases.hpp"
#include "acl_app_permissions.hpp"
#include "idle_window.hpp"
#include "orvix/application/shell.hpp"
#include "orvix/command_groups/window.hpp"
#include "orvix/command_groups/window_description.hpp"
#include "orvix/workers/runtime.hpp"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <future>
#include <gtest/gtest.h>
#include <mutex>
#include <thread>

namespace orvix {
namespace {

using nlohmann::json;
using platform::WindowFlag;
namespace op = platform::operation;

// A window that notes each request: operations as values, the others as words.
class RecordingWindow final : public testing::IdleWindow {
  public:
    using IdleWindow::IdleWindow;
    // The scale is 2 and not 1, so that mixing up logical and physical units would show in the
    // numbers. The other fields keep their defaults.
    platform::WindowState state() const override {
        platform::WindowState s;
        s.scale = 2;
        return s;
    }
    void minimize() override { calls.push_back("minimize"); }
    // The two directions get different words, so a test sees which way the window was switched and
    // not merely that it was asked.
    void set_maximized(bool on) override { calls.push_back(on ? "maximize" : "unmaximize"); }
    void set_fullscreen(bool on) override { calls.push_back(on ? "fullscreen" : "windowed"); }
    void close() override { calls.push_back("close"); }
    // Keeps a copy in the order of arrival, so tests can compare whole operations after the
    // command has been answered.
    void apply(const platform::WindowOperation& operation) override {
        operations.push_back(operation);
    }
    // Both lists grow for as long as the window lives. A test that sends several commands clears
    // them first or looks at the last entry.
    std::vector<std::string> calls;
    std::vector<platform::WindowOperation> operations;
};

// The main thread's queue: what the groups hand over waits here until the test runs it.
class QueueLoop final : public platform::EventLoop {
  public:
    // Returns at once and runs no queued task: here the queue moves only when run_posted is
    // called.
    int run(std::function<void()> on_ready) override {
        on_ready();
        return 0;
    }
    void quit(int) override {}
    void on_system_quit(std::function<void()>, std::function<void(int)>) override {}
    Result<std::unique_ptr<platform::Window>>
    create_window(const WindowConfig&, platform::WebViewSetup, platform::WindowEvents) override {
        // No window comes from this loop. The fixture puts its own into windows_ instead.
        return fail("not here");
    }
    std::vector<platform::Monitor> monitors() const override { return {}; }
    std::optional<platform::Monitor> primary_monitor() const override { return {}; }
    std::optional<platform::Monitor> monitor_at(platform::Point) const override { return {}; }
    platform::Point cursor_position() const override { return {}; }
    void post_to_main(std::function<void()> task) override {
        // Tasks may be posted from the runtime's worker threads while the test's thread empties
        // the queue, so both sides take the lock.
        const std::lock_guard lock(mutex_);
        tasks_.push_back(std::move(task));
    }
    // Drops the task, so delayed work does not happen in these tests.
    void run_after(std::chrono::milliseconds, std::function<void()>) override {}
    void install_menu(const Menu&) override {}
    void run_posted() {
        // Goes on until the queue is empty, so a task posted by another task runs in the same
        // call.
        for (;;) {
            std::function<void()> task;
            {
                const std::lock_guard lock(mutex_);
                if (tasks_.empty()) {
                    return;
                }
                // Moved out before the pop, which would otherwise destroy the task while it is
                // still needed.
                task = std::move(tasks_.front());
                tasks_.pop_front();
            }
            // Runs with the lock released. A task that posts another would otherwise lock the same
            // mutex twice on one thread, which std::mutex does not allow.
            task();
        }
    }

  private:
    std::mutex mutex_;
    std::deque<std::function<void()>> tasks_;
};

// Runs both command groups on one recorded window without a shell. The lifecycle's two functions
// stand in for the shell and write down what it would be asked to create or destroy. Tests send
// commands through call() and then look at the window's lists or at created_ and destroyed_.
class WindowGroupTest : public ::testing::Test {
  protected:
    void SetUp() override {
        auto window = std::make_unique<RecordingWindow>("main");
        // Taken before the move below hands the window over to windows_. The pointer stays good
        // because a destroy is merely noted here and does not remove the window.
        window_ = window.get();
        ASSERT_TRUE(windows_.add(std::move(window), WindowConfig{}));
        // Creating reports success without making anything, and destroying notes the label.
        const WindowLifecycle lifecycle{
            [this](const json& description) -> Result<void> {
                created_.push_back(description);
                return {};
            },
            [this](const std::string& label) { destroyed_.push_back(label); }};
        // Both groups get the same lifecycle, so a creation or destruction asked of either ends up
        // in the same lists.
        window_group_ = window_group(windows_, loop_, runtime_, lifecycle);
        webview_group_ = webview_group(windows_, loop_, runtime_, lifecycle);
    }
    // Stops the workers while the loop, the windows and the groups they may be using still exist.
    void TearDown() override { runtime_.stop(); }

    // Calls the command as the bridge does (the part after the bar) and waits for the answer,
    // then runs what was handed to the main thread. Null when the group does not take it.
    std::optional<Reply> call(const std::string& group, const std::string& command,
                              json args = json::object()) {
        Request request;
        request.command = command;
        request.payload = std::move(args);
        // The command comes from the window "main", so one without a `label` argument acts on that
        // window.
        request.window = request.webview = "main";
        // Shared because the callback is stored as a copyable function and a promise can only be
        // moved. It also keeps the promise alive until the last copy of the callback is gone. A
        // second answer to the same request would throw in set_value.
        auto answered = std::make_shared<std::promise<Reply>>();
        auto answer = answered->get_future();
        // The group says at once whether the command is one of its own. The reply itself may come
        // later and from another thread.
        const bool taken = (group == "window" ? window_group_ : webview_group_)(
            request, [answered](Reply reply) { answered->set_value(std::move(reply)); });
        // Returns before the wait: a command that was not taken brings no reply, and the loop
        // below would not end.
        if (!taken) {
            return std::nullopt;
        }
        // A create answers from the main thread's queue: run it while waiting.
        while (answer.wait_for(std::chrono::milliseconds(1)) != std::future_status::ready) {
            // Waiting a millisecond at a time lets the queue be emptied between looks. A plain
            // wait would hang on a reply that is itself a queued task, since this thread is the
            // one that runs the queue.
            loop_.run_posted();
        }
        // A reply can be there before the queue was emptied even once, with the operation still in
        // it. Without this the tests could look at the window too early.
        loop_.run_posted();
        return answer.get();
    }

    QueueLoop loop_;
    Windows windows_;
    // Not owned: windows_ holds the window.
    RecordingWindow* window_ = nullptr;
    std::vector<json> created_;
    std::vector<std::string> destroyed_;
    Handler window_group_, webview_group_;
    Runtime runtime_; // last: its workers stop before the rest goes
};

// The cases come from a table in a header of its own. A setter counts as right when it answers
// with null and hands over exactly one operation, equal to the one in the table.
TEST_F(WindowGroupTest, EachSetterHandsItsOperationToTheWindow) {
    for (const testing::WindowCommandCase& c : testing::window_command_cases()) {
        SCOPED_TRACE(std::string(c.command) + " " + c.args.dump());
        // The window is the same for the whole loop, so an earlier case's operation would
        // otherwise be counted again.
        window_->operations.clear();
        const auto reply = call(c.group, c.command, c.args);
        // Ends the test if the command was not taken, because the next lines read the reply.
        ASSERT_TRUE(reply);
        EXPECT_TRUE(reply->ok) << reply->value;
        EXPECT_EQ(reply->value, nullptr);
        // Has to hold before front() is called, which is undefined on an empty vector.
        ASSERT_EQ(window_->operations.size(), 1U);
        EXPECT_TRUE(window_->operations.front() == c.operation);
    }
}

// The commands part ways here: the first four are calls on the window, destroy goes to the shell
// through the lifecycle, and webview_close asks the window to close.
TEST_F(WindowGroupTest, MaximizeUnmaximizeFullscreenAndDestroyReachTheWindowOrTheShell) {
    for (const auto& [command, args, expected] :
         std::vector<std::tuple<std::string, json, std::string>>{
             {"maximize", json::object(), "maximize"},
             {"unmaximize", json::object(), "unmaximize"},
             {"set_fullscreen", {{"value", true}}, "fullscreen"},
             {"set_fullscreen", {{"value", false}}, "windowed"},
         }) {
        SCOPED_TRACE(command);
        window_->calls.clear();
        EXPECT_TRUE(call("window", command, args)->ok);
        // Compares the whole list, so a second request to the window fails the test as a missing
        // one does.
        EXPECT_EQ(window_->calls, std::vector<std::string>{expected});
    }
    EXPECT_TRUE(call("window", "destroy")->ok);
    // No label was given, so the window that sent the command is the one destroyed.
    EXPECT_EQ(destroyed_, std::vector<std::string>{"main"});
    EXPECT_TRUE(call("webview", "webview_close")->ok);
    // Looks at the last entry because the list still holds "windowed" from the loop's final case.
    EXPECT_EQ(window_->calls.back(), "close");
}

// The size limits are kept: a new minimum leaves the maximum as it was.
TEST_F(WindowGroupTest, SizeLimitsSetApartAreCombined) {
    // Sent first and alone, so the group has to remember 1000 by 800 for the next command, which
    // names just a minimum.
    call("window", "set_max_size", {{"value", {{"width", 1000}, {"height", 800}}}});
    call("window", "set_min_size", {{"value", {{"width", 200}, {"height", 100}}}});
    // The four numbers are the minimum's width and height, then the maximum's. Setting 200 by 100
    // therefore hands over 200, 100, 1000, 800, as one operation carries both limits.
    EXPECT_TRUE(window_->operations.back() ==
                platform::WindowOperation(op::SetSizeLimits{200, 100, 1000, 800}));
    // Null takes the maximum away and leaves the minimum of 200 by 100 in place.
    call("window", "set_max_size", {{"value", nullptr}});
    EXPECT_TRUE(window_->operations.back() ==
                platform::WindowOperation(op::SetSizeLimits{200, 100, {}, {}}));
}

// What the shell answers from its record follows the setters.
TEST_F(WindowGroupTest, TheRecordFollowsTheSetters) {
    // The name makes both commands, for example is_closable and set_closable. The first question
    // gives true, the state of a window added with a default configuration, and the second shows
    // that the setter changed the record.
    for (const char* name : {"maximizable", "minimizable", "closable"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(call("window", std::string("is_") + name)->value, true);
        call("window", std::string("set_") + name, {{"value", false}});
        EXPECT_EQ(call("window", std::string("is_") + name)->value, false);
    }
}

// A command that has to fail, and the exact text it answers with.
struct RefusalCase {
    const char* group;
    const char* command;
    json args;
    const char* message;
};

TEST_F(WindowGroupTest, BadArgumentsAndUnknownWindowsAreRefusedAndNothingIsDone) {
    // The cases go from a missing argument through wrong types and values to a request the web
    // view cannot carry out, and end with labels that name no window. Some values lie just outside
    // what is allowed: a width of 0, a colour part of 256.
    const RefusalCase cases[] = {
        {"window", "set_title", json::object(),
         "invalid args `value` for command `set_title`: command set_title missing required key "
         "value"},
        {"window",
         "set_title",
         {{"value", 5}},
         "invalid args `value` for command `set_title`: invalid type: integer `5`, expected a "
         "borrowed string"},
        {"window",
         "set_size",
         {{"value", {{"width", 0}, {"height", 10}}}},
         "invalid args `value` for command `set_size`: expected an object {width, height} of "
         "numbers above 0"},
        {"window",
         "set_position",
         {{"value", {{"x", 1}, {"y", 2}, {"type", "Metric"}}}},
         "invalid args `value` for command `set_position`: `type` is \"Logical\" or \"Physical\", "
         "not \"Metric\""},
        {"window",
         "set_resizable",
         {{"value", "yes"}},
         "invalid args `value` for command `set_resizable`: invalid type: string \"yes\", "
         "expected a boolean"},
        {"window",
         "set_theme",
         {{"value", "blue"}},
         "invalid args `value` for command `set_theme`: expected one of \"light\", \"dark\" or "
         "null, not \"blue\""},
        {"window",
         "set_background_color",
         {{"color", {256, 0, 0}}},
         "invalid args `color` for command `set_background_color`: expected [r, g, b], [r, g, b, "
         "a] (0 to 255), \"#rrggbb\", \"#rrggbbaa\" or null, not [256,0,0]"},
        {"window",
         "start_resize_dragging",
         {{"value", "Up"}},
         "invalid args `value` for command `start_resize_dragging`: expected one of \"North\", "
         "\"NorthEast\", \"East\", \"SouthEast\", \"South\", \"SouthWest\", \"West\", "
         "\"NorthWest\", not \"Up\""},
        {"webview",
         "set_webview_zoom",
         {{"value", 0}},
         "invalid args `value` for command `set_webview_zoom`: expected a number above 0"},
        {"webview",
         "set_webview_position",
         {{"value", {{"x", 1}, {"y", 2}}}},
         "the web view fills its window: it has no position of its own (move the window with "
         "set_position)"},
        {"window", "set_title", {{"label", "nowhere"}, {"value", "x"}}, "window not found"},
        {"window", "destroy", {{"label", "nowhere"}}, "window not found"},
        {"webview", "set_webview_zoom", {{"label", "nowhere"}, {"value", 2}}, "window not found"},
    };
    for (const RefusalCase& c : cases) {
        SCOPED_TRACE(std::string(c.command) + " " + c.args.dump());
        const auto reply = call(c.group, c.command, c.args);
        // A refused command is still a taken one: there is a reply, and it holds the error. No
        // reply at all would mean that the group does not know the command.
        ASSERT_TRUE(reply);
        EXPECT_FALSE(reply->ok);
        EXPECT_EQ(reply->value, std::string(c.message));
    }
    // Looked at once after the loop, with nothing cleared between the cases, so a single operation
    // from any of them would show.
    EXPECT_TRUE(window_->operations.empty());
    EXPECT_TRUE(destroyed_.empty());
}

// Every command of the two lists is the group's: none is left to "Command … not found".
TEST_F(WindowGroupTest, EveryCommandOfBothListsIsTaken) {
    // Written out by hand: a command added to the group is not covered until its name is added
    // here.
    const char* window_commands[] = {"set_title",
                                     "set_size",
                                     "set_min_size",
                                     "set_max_size",
                                     "set_size_constraints",
                                     "set_position",
                                     "center",
                                     "show",
                                     "hide",
                                     "set_focus",
                                     "maximize",
                                     "unmaximize",
                                     "unminimize",
                                     "set_fullscreen",
                                     "set_always_on_top",
                                     "set_always_on_bottom",
                                     "set_resizable",
                                     "set_maximizable",
                                     "set_minimizable",
                                     "set_closable",
                                     "set_decorations",
                                     "set_shadow",
                                     "set_skip_taskbar",
                                     "set_theme",
                                     "set_background_color",
                                     "request_user_attention",
                                     "set_cursor_icon",
                                     "set_cursor_visible",
                                     "set_cursor_grab",
                                     "set_cursor_position",
                                     "set_ignore_cursor_events",
                                     "set_focusable",
                                     "set_enabled",
                                     "set_visible_on_all_workspaces",
                                     "start_resize_dragging",
                                     "destroy",
                                     "create"};
    const char* webview_commands[] = {"create_webview_window",  "webview_close",
                                      "webview_show",           "webview_hide",
                                      "set_webview_zoom",       "set_webview_background_color",
                                      "set_webview_focus",      "set_webview_size",
                                      "set_webview_position",   "print",
                                      "clear_all_browsing_data"};
    // The two arrays differ in length, and so in type. As spans they fit into one list that a
    // single loop can walk.
    for (const auto& [group, names] :
         {std::pair{"window", std::span<const char* const>(window_commands)},
          std::pair{"webview", std::span<const char* const>(webview_commands)}}) {
        // One set of arguments serves both kinds of command: the label is for those that act on a
        // window, the options for those that create one. Just the presence of a reply is checked,
        // not whether it is a success.
        for (const char* name : names) {
            SCOPED_TRACE(name);
            // A wrong label: taken, and refused by the group itself (create takes none).
            EXPECT_TRUE(call(group, name, {{"label", "nowhere"}, {"options", {{"label", "x"}}}}));
        }
    }
    // A name outside the list gives no reply, which shows that the check above is able to fail.
    EXPECT_FALSE(call("window", "set_title_bar_style"));
}

// The window group's create and the web-view group's create_webview_window lead to the same place.
// The options arrive there as the page gave them, without defaults filled in.
TEST_F(WindowGroupTest, CreateHandsTheDescriptionToTheShell) {
    const json options = {{"label", "second"}, {"url", "second.html"}};
    EXPECT_TRUE(call("window", "create", {{"options", options}})->ok);
    EXPECT_TRUE(call("webview", "create_webview_window", {{"options", options}})->ok);
    // Two entries, one from each command: neither creates twice or drops the request.
    EXPECT_EQ(created_, (std::vector<json>{options, options}));
}

// Options as a page would send them, with the error they lead to.
struct DescriptionCase {
    json options;
    const char* refusal; // null: read
};

TEST(WindowDescription, ReadsTheKeysAndRefusesWhatIsNotTheAppsOwn) {
    // The second label uses the four special characters that are allowed, and its url has a query,
    // which a page's path may carry. Among the refused urls, //example.com/index.html starts like
    // a path but names another host.
    const DescriptionCase cases[] = {
        {{{"label", "second"}}, nullptr},
        {{{"label", "tools/panel:1_a-b"}, {"url", "pages/second.html?x=1"}}, nullptr},
        {json::object(), "invalid window description: `label` is required"},
        {{{"label", "two words"}},
         "window label `two words` may hold only letters, digits and the characters -/:_"},
        {{{"label", "x"}, {"url", "https://example.com/"}},
         "window url `https://example.com/` is not one of the app's pages: give a path such as "
         "\"second.html\""},
        {{{"label", "x"}, {"url", "//example.com/index.html"}},
         "window url `//example.com/index.html` is not one of the app's pages: give a path such "
         "as \"second.html\""},
        {{{"label", "x"}, {"url", "javascript:alert(1)"}},
         "window url `javascript:alert(1)` is not one of the app's pages: give a path such as "
         "\"second.html\""},
        {{{"label", "x"}, {"width", "wide"}},
         "invalid window description: `width` is a number "
         "above 0"},
        {{{"label", "x"}, {"resizable", 1}},
         "invalid window description: `resizable` is a boolean"},
        {{{"label", "x"}, {"x", 10}}, "invalid window description: `x` and `y` go together"},
        {json::array(), "invalid window description: expected an object, not []"},
    };
    for (const DescriptionCase& c : cases) {
        SCOPED_TRACE(c.options.dump());
        const auto read = read_window_description(c.options);
        if (c.refusal == nullptr) {
            EXPECT_TRUE(read) << read.error().message;
        } else {
            // The error can be read only if the description was refused, so the test ends here if
            // it was accepted.
            ASSERT_FALSE(read);
            EXPECT_EQ(read.error().message, c.refusal);
        }
    }
    // One description with many keys, to see where each value goes: part into the window's
    // configuration, the rest into the operations listed in `after`.
    const auto full = read_window_description({{"label", "second"},
                                               {"url", "second.html"},
                                               {"title", "Zwei"},
                                               {"width", 420},
                                               {"height", 240},
                                               {"x", 30},
                                               {"y", 60},
                                               {"minWidth", 200},
                                               {"decorations", false},
                                               {"alwaysOnTop", true}});
    ASSERT_TRUE(full);
    EXPECT_EQ(full->config.label, "second");
    EXPECT_EQ(full->config.url, "second.html");
    EXPECT_EQ(full->config.title, "Zwei");
    EXPECT_EQ(full->config.width, 420);
    EXPECT_EQ(full->config.height, 240);
    EXPECT_FALSE(full->config.decorations);
    // These come in a fixed order and not in that of the keys: x and y are given before minWidth
    // and alwaysOnTop, yet the position is last. A minWidth alone makes a full set of limits, with
    // the other three left empty.
    EXPECT_EQ(full->after, (std::vector<platform::WindowOperation>{
                               op::SetFlag{WindowFlag::always_on_top, true},
                               op::SetSizeLimits{200, {}, {}, {}}, op::SetPosition{30, 60}}));
}

// Tables given to the builder in several calls are merged, and a name in two of them fails the
// start-up before anything is made.
TEST(BuilderCommands, ANameDeclaredInTwoTablesFailsStartUp) {
    // "ping" is in both tables, and "shout" stands before the second one, so the clash has to be
    // found across calls and not just between neighbours.
    Builder builder = Builder::with_defaults()
                          .commands({command("ping", [] { return "pong"; })})
                          .commands({command("shout", [] { return "!"; }),
                                     command("ping", [] { return "again"; })});
    auto shell = Shell::build(std::move(builder), Context{}, std::make_unique<QueueLoop>());
    // The failure comes from build itself; the loop is not run.
    ASSERT_FALSE(shell);
    EXPECT_EQ(shell.error().message, "command `ping` is declared twice");
}

// A thread of the app's may still call the handle as the run ends: once the shell has gone, the
// calls of any thread do nothing and those of the main thread fail.
TEST(RunningAppHandle, OutlivesItsShell) {
    Context context;
    context.permissions = &acl_app::permission_set();
    auto shell =
        Shell::build(Builder::with_defaults(), std::move(context), std::make_unique<QueueLoop>());
    ASSERT_TRUE(shell) << shell.error().message;
    // Taken while the shell exists and used after it has gone, so the object behind it must not be
    // destroyed with the shell.
    RunningApp& app = (*shell)->running();
    // Registered while the shell is there, so that there is a real listener to remove later. An id
    // other than 0 shows that it was accepted.
    const ListenerId id = app.listen("e", [](const Event&) {});
    EXPECT_NE(id, 0U);
    // Destroys the shell through the pointer inside the result. The result itself stays, now
    // holding a null pointer.
    shell->reset();
    // A thread of its own, because these are the calls any thread may make. It is joined in the
    // same statement, so it has finished before the checks below and before `id` goes.
    std::thread([&app, id] {
        app.emit("e", 1);
        app.emit_to("main", "e", 2);
        // The task must be dropped, not kept or run on the spot: if it ran, it would fail the
        // test.
        app.run_on_main([] { ADD_FAILURE() << "ran after the shell went"; });
        app.unlisten(id);
    }).join();
    // The calls that return a result report the end as an error, so a caller can tell it from
    // success, while the list of windows is simply empty.
    EXPECT_EQ(app.open_window({{"label", "late"}}).error().message, "the app has ended");
    EXPECT_EQ(app.window_command("main", "set_title", {{"value", "x"}}).error().message,
              "the app has ended");
    EXPECT_TRUE(app.windows().empty());
}

} // namespace
} // namespace orvix
